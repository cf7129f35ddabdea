#!/usr/bin/env bash
# The start-up's work counted in instructions rather than milliseconds, which the load
# of a shared machine does not move: callgrind counts the GUI thread inside main()
# until the first QWidgetRepaintManager::paintAndFlush, and that first paint itself,
# for the bare Qt Widgets window of bench/support, the program with an empty store and
# the program with a long-used store (written by bench-long-used-store), and the bare
# window showing the text of the program's first screen in its fourteen fonts
# (bench-bare-window --text: what that text costs at least), each after one start
# that is not counted, and prints
# millions of instructions "before the first paint + for it". The callgrind files
# stay in OUT for callgrind_annotate (NAME.out.1 before the paint, NAME.out.2 the
# paint); with --shots, a screenshot of each window 6 s after its start too (NAME.png).
#
#   bench/startup-instructions.sh [--build DIR] [--out DIR] [--shots]
#
# Everything runs on a private X server and session bus, in temporary homes
# (bench/support/private-session.sh). Needs: valgrind, xvfb-run, openbox,
# dbus-run-session.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/bench/support/private-session.sh"
build="$here/build"
out=""
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --out) mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    --shots) shots=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "startup-instructions: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out=$(mktemp -d /tmp/vosken-instructions.XXXXXX)

bench_require startup-instructions "$build/bin/vosken-rarar" "$build/bin/bench-bare-window" \
  "$build/bin/bench-long-used-store" "$build/bin/bench-screen-grab" -- valgrind xvfb-run openbox dbus-run-session
bench_private_display "$0" --build "$build" --out "$out" ${shots:+--shots}
bench_private_session vosken-instructions

home_env() { bench_home_env "$work/$1"; }
for name in bare text empty long; do home_env "$name" > /dev/null; done
"$build/bin/bench-long-used-store" "$work/long/.local/share/vosken-rarar" > /dev/null

# One start not counted first, as bench/startup-memory.sh does: the counted one is a
# start like the user's every day (a store already made, the cache folder filled by
# the start before), not the very first.
warm_up() { # name program [argument...]
  local pid name=$1
  shift
  env $(home_env "$name") VOSKEN_REPORT_FIRST_PAINT=1 "$@" > /dev/null 2> "$out/$name.warm-up.log" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 3000); do
    grep -q '^first-paint ' "$out/$name.warm-up.log" && break
    sleep 0.01
  done
  sleep 2 # what comes after the first paint, the cache's writing included
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

count() { # name program [argument...]
  local pid
  rm -f "$out/$1".out*
  warm_up "$@"
  env $(home_env "$1") valgrind --tool=callgrind --toggle-collect=main \
    --dump-before='QWidgetRepaintManager::paintAndFlush()' --dump-after='QWidgetRepaintManager::paintAndFlush()' \
    --callgrind-out-file="$out/$1.out" "${@:2}" > "$out/$1.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 1200); do
    [ -e "$out/$1.out.2" ] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  if [ ! -e "$out/$1.out.2" ]; then
    echo "startup-instructions: $1 never painted; its log: $out/$1.log" >&2
    exit 1
  fi
  if [ -n "$shots" ]; then
    env $(home_env "$1") "${@:2}" > /dev/null 2>&1 &
    pid=$!
    pids+=("$pid")
    sleep 6
    "$build/bin/bench-screen-grab" "$out/$1.png"
    kill -TERM "$pid"
    wait "$pid" 2> /dev/null || true
  fi
  awk '/^summary:/ { print $2 }' "$out/$1.out.1" "$out/$1.out.2" | paste -sd' '
}

printf '%-32s %14s %10s\n' "" "before paint" "paint"
for name in bare text empty long; do
  case $name in
    bare) program=("$build/bin/bench-bare-window") label="bare Qt window" ;;
    text) program=("$build/bin/bench-bare-window" --text) label="bare window, first screen's text" ;;
    empty) program=("$build/bin/vosken-rarar") label="vosken-rarar, empty store" ;;
    long) program=("$build/bin/vosken-rarar") label="vosken-rarar, long-used store" ;;
  esac
  read -r before paint < <(count "$name" "${program[@]}")
  awk -v l="$label" -v b="$before" -v p="$paint" 'BEGIN { printf "%-32s %12.1f M %8.1f M\n", l, b / 1e6, p / 1e6 }'
done
echo "callgrind files: $out"
