#!/usr/bin/env bash
# How long the real program stops answering on large content: a day of 5,000 tasks
# (of 50,000), a board of 5,000 tasks (opening it, dropping cards on the next column,
# scrolling a column of 1,667 cards fast), 2,000 projects, a project named by 10,000
# characters with right-to-left, combining and emoji titles, and task sheets with
# descriptions of 1 MB, 100 kB and 10 kB. A freeze is the longest the event loop
# kept a 20 ms timer waiting during an action (the program reports each wait over
# 40 ms when VOSKEN_REPORT_STALLS is set); the waits over 100 ms are counted.
#
# Everything runs on a private X server (Xvfb, openbox) and session bus, in a
# temporary home filled by large-content-store: the user's data are never touched.
#
#   bench/large-content.sh [--build DIR] [--only LIST] [--shots DIR]
#
#   --build DIR   the build folder holding bin/vosken-rarar (default: build)
#   --only LIST   among big-day, big-board, many-projects, long-name, descriptions,
#                 separated by commas (default: all)
#   --shots DIR   where the screenshots go (default: a new folder under /tmp)
#
# BENCH_PERF=1 records each run with perf (call graphs) into the screenshots' folder.
#
# Needs: xvfb-run, openbox, xdotool, xwininfo, dbus-run-session.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/bench/support/private-session.sh"
build="$here/build"
only="big-day,big-board,many-projects,long-name,descriptions"
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --only) only=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "large-content: unknown argument $1" >&2; exit 2 ;;
  esac
done
app="$build/bin/vosken-rarar"
writer="$build/bin/large-content-store"
grab="$build/bin/bench-screen-grab"
bench_require large-content "$app" "$writer" "$grab" -- xvfb-run openbox xdotool xwininfo dbus-run-session

if [ -z "${BENCH_PRIVATE_SESSION:-}" ]; then
  [ -n "$shots" ] || shots=$(mktemp -d /tmp/vosken-large-content.XXXXXX)
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
fi
bench_private_display "$0" --build "$build" --only "$only" --shots "$shots"
bench_private_session vosken-large
wanted() { [[ ",$only," == *",$1,"* ]]; }

geometry() {
  local info
  info=$(xwininfo -id "$1")
  wx=$(awk '/Absolute upper-left X/ { print $NF }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<< "$info")
}
shot() { "$grab" "$shots/$1.png" || true; }

start_app() { # kind
  local home="$work/home-$1"
  mkdir -p "$home"
  env $(bench_home_env "$home") "$writer" "$home/.local/share/vosken-rarar" "$1" > /dev/null
  log="$work/app-$1.log"
  if [ -n "${BENCH_PERF:-}" ]; then
    env $(bench_home_env "$home") VOSKEN_REPORT_STALLS=1 \
      perf record -g -o "$shots/perf-$1.data" "$app" > "$log" 2>&1 &
    sleep 2
    app_pid=$(pgrep -n -f "^$app\$" || true)
  else
    env $(bench_home_env "$home") VOSKEN_REPORT_STALLS=1 "$app" > "$log" 2>&1 &
    app_pid=$!
  fi
  pids+=("$app_pid")
  window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Vosken Rarar$' | head -1)
  xdotool windowmove --sync "$window" 60 40 2> /dev/null || true
  sleep 8
  geometry "$window"
}
stop_app() {
  kill -TERM "$app_pid"
  wait "$app_pid" 2> /dev/null || true
}

# Runs an action, waits `seconds` for what it set going, and prints the longest
# stall reported meanwhile and how many passed 100 ms.
measure() { # label seconds action...
  local label=$1 seconds=$2 from to
  shift 2
  from=$(date +%s%3N)
  "$@"
  sleep "$seconds"
  to=$(date +%s%3N)
  awk -v from="$from" -v to="$to" -v label="$label" '
    $1 == "stall" && $3 >= from && $3 - $2 <= to { n++; if ($2 > worst) worst = $2; if ($2 > 100) over++ }
    END { printf "  %-46s longest stall %4d ms, stalls over 100 ms: %d\n", label, worst, over }' "$log"
}
click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; }
drag() { # from x y, to x y
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((wx + $1 + ($3 - $1) * step / 8)) $((wy + $2 + ($4 - $2) * step / 8))
    sleep 0.05
  done
  xdotool mouseup 1
}
wheel_down() { # x y clicks
  xdotool mousemove --sync $((wx + $1)) $((wy + $2))
  xdotool click --repeat "$3" --delay 8 5
}

# The sidebar's rows, from the window's top-left corner.
row_agenda=235
row_projects=271
row_first_project=424

echo "vosken-rarar: freezes on large content (screenshots in $shots)"
if wanted big-day; then
  start_app big-day
  measure "agenda, 5,000 tasks today of 50,000" 6 click 96 "$row_agenda"
  shot big-day
  measure "agenda, scrolled fast to the end" 8 wheel_down 700 600 400
  stop_app
fi
if wanted big-board; then
  start_app big-board
  measure "board of 5,000 tasks, opening" 6 click 96 "$row_first_project"
  shot big-board
  for n in 1 2 3; do
    measure "board, a drop on the next column ($n)" 4 drag 420 330 760 330
  done
  measure "board, a 1,667-card column scrolled fast" 10 wheel_down 420 600 600
  shot big-board-scrolled
  measure "board, a drop when scrolled deep" 4 drag 420 330 760 330
  stop_app
fi
if wanted many-projects; then
  start_app many-projects
  measure "projects overview, 2,000 projects" 6 click 96 "$row_projects"
  shot many-projects
  measure "projects overview, scrolled fast" 8 wheel_down 700 600 400
  stop_app
fi
if wanted long-name; then
  start_app long-name
  measure "board, 10,000-character name, mixed scripts" 6 click 96 "$row_first_project"
  shot long-name
  stop_app
fi
if wanted descriptions; then
  start_app descriptions
  click 96 "$row_agenda"
  sleep 2
  shot descriptions-agenda
  # The agenda's cards, highest priority first: 1 MB, 1 MB in lines, 100 kB, 10 kB.
  card=0
  for label in "1 MB" "1 MB in lines" "100 kB" "10 kB"; do
    measure "task sheet, $label description, opening" 4 click 500 $((420 + card * 70))
    shot "description-$card"
    xdotool key Escape
    sleep 1
    card=$((card + 1))
  done
  stop_app
fi
