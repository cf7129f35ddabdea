#!/usr/bin/env bash
# What the application costs before the user can work: the time from starting the
# program to its first painted main window, and its resident memory 10 s after the
# start, each beside the bare Qt Widgets window built with the same flags, in the
# same run, with an empty store and with a long-used one (2,000 tasks, 20,000
# session records, 500,000 usage records, written by bench-long-used-store through
# the store's own code). The bare window showing the text of the application's first
# screen in its fourteen fonts (bench-bare-window --text) runs beside them too: what
# that text costs at least on this stack. A first-ever start (a new home each time: no
# store, no preferences, no kept start-up pictures) is measured beside the later
# starts on the empty store, which find all three made by the start before.
#
# Everything runs on a private X server (Xvfb, openbox as the window manager) and a
# private session bus, in a temporary home: the user's data are never touched.
# The three programs take turns, run after run, so a change in the machine's load
# falls on all of them; one warm-up round is not counted. Medians are printed.
#
#   bench/startup-memory.sh [--build DIR] [--beside DIR] [--runs N]
#
#   --build DIR    the build folder holding bin/vosken-rarar (default: build)
#   --beside DIR   another build (a folder holding bin/vosken-rarar, e.g. an older
#                  one), measured in the same turns with the same stores, to compare
#   --runs N       counted runs of each program (default: 7)
#
# The first paint is what the programs print on standard error when
# VOSKEN_REPORT_FIRST_PAINT is set (src/app/FirstPaintReport.h), against the clock
# read just before starting them; memory is VmRSS of /proc/PID/status.
#
# Needs: xvfb-run, openbox, dbus-run-session.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/bench/support/private-session.sh"
build="$here/build"
runs=7
beside=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --beside) beside=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "startup-memory: unknown argument $1" >&2; exit 2 ;;
  esac
done

app="$build/bin/vosken-rarar"
bare="$build/bin/bench-bare-window"
writer="$build/bin/bench-long-used-store"
bench_require startup-memory "$app" "$bare" "$writer" ${beside:+"$beside/bin/vosken-rarar"} -- xvfb-run openbox \
  dbus-run-session
bench_private_display "$0" --build "$build" ${beside:+--beside "$beside"} --runs "$runs"
bench_private_session vosken-startup

# A home of its own for each case, under $work/NAME.
home_env() { bench_home_env "$work/$1"; }
home_env empty > /dev/null
home_env long > /dev/null
home_env bare > /dev/null
home_env text > /dev/null
home_env first > /dev/null
echo "writing the long-used store..."
"$writer" "$work/long/.local/share/vosken-rarar"
cases="bare text first empty long"
if [ -n "$beside" ]; then
  # The other build gets homes of its own holding the same stores.
  cp -a "$work/empty" "$work/beside-empty"
  cp -a "$work/long" "$work/beside-long"
  cases="bare text first empty long beside-empty beside-long"
fi

# Starts a program in a case's home; prints "milliseconds-to-first-paint resident-kB".
measure() { # case program [argument...]
  local log="$work/$1.log" start painted pid rss
  : > "$log"
  # A first-ever start finds nothing a start before it left.
  if [ "$1" = first ]; then
    rm -rf "${work:?}/first"
    home_env first > /dev/null
  fi
  start=$(date +%s%3N)
  env $(home_env "$1") VOSKEN_REPORT_FIRST_PAINT=1 "${@:2}" > /dev/null 2> "$log" &
  pid=$!
  pids+=("$pid")
  # No polling for the first paint meanwhile: a check every few milliseconds (a
  # process started each time) competes with the start it measures, and made the
  # bare window's first paint a third slower. The log is read once the 10 s are up.
  sleep 10
  painted=$(awk '/^first-paint / { print $2; exit }' "$log")
  if [ -z "$painted" ]; then
    echo "startup-memory: $1 never painted; its log:" >&2
    cat "$log" >&2
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" 2> /dev/null || true
  echo "$((painted - start)) $rss"
}

declare -A paint=() memory=()
for round in $(seq 0 "$runs"); do
  for name in $cases; do
    case $name in
      bare) program=("$bare") ;;
      text) program=("$bare" --text) ;;
      beside-*) program=("$beside/bin/vosken-rarar") ;;
      *) program=("$app") ;;
    esac
    read -r ms kb < <(measure "$name" "${program[@]}")
    if [ "$round" -gt 0 ]; then
      paint[$name]+="$ms "
      memory[$name]+="$kb "
    fi
    printf '  round %d %-6s %5d ms %8d kB\n' "$round" "$name" "$ms" "$kb"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
printf '%-34s %16s %8s %16s %8s\n' "" "first paint (ms)" "× bare" "memory (MB)" "× bare"
bare_ms=$(median <<< "${paint[bare]}")
bare_kb=$(median <<< "${memory[bare]}")
for name in $cases; do
  ms=$(median <<< "${paint[$name]}")
  kb=$(median <<< "${memory[$name]}")
  case $name in
    bare) label="bare Qt window" ;;
    text) label="bare window, first screen's text" ;;
    first) label="vosken-rarar, first-ever start" ;;
    empty) label="vosken-rarar, empty store" ;;
    long) label="vosken-rarar, long-used store" ;;
    beside-empty) label="beside, empty store" ;;
    beside-long) label="beside, long-used store" ;;
  esac
  awk -v l="$label" -v ms="$ms" -v kb="$kb" -v bms="$bare_ms" -v bkb="$bare_kb" \
    'BEGIN { printf "%-34s %16d %8.2f %16.1f %8.2f\n", l, ms, ms / bms, kb / 1024, kb / bkb }'
done
