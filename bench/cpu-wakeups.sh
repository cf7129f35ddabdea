#!/usr/bin/env bash
# What the application costs a laptop: CPU seconds per minute and wakeups per second
# of the real program, driven as a user drives it, beside a bare Qt Widgets window
# built with the same flags.
#
# It runs everything on a private X server (Xvfb, with openbox as the window manager),
# a private session bus and a private sound server (a PulseAudio null sink, so the
# tick sounds open a real stream), in a temporary home: the user's data and desktop
# are never touched.
#
#   bench/cpu-wakeups.sh [--build DIR] [--seconds N] [--shots DIR]
#
#   --build DIR    the build folder holding bin/vosken-rarar (default: build)
#   --seconds N    length of each measurement (default: 60)
#   --shots DIR    where the screenshots go (default: a new folder under /tmp)
#
# Scenarios, in this order, each measured over N seconds after a short settling time:
#   idle                   fresh start on the first screen, nothing running
#   running, mini timer    a 25-minute work phase started from the application menu's
#                          panel, the agenda in front with the floating mini timer
#                          (then paused from the card, so the coach card shows, and
#                          resumed: not measured, photographed)
#   running, covered       the same, another window covering the whole screen
#   running, minimised     the same, the main window minimised
#   running, deep work     the same phase on the deep work screen, brought to the
#                          deep-dive look (tint, bubbles, the ring's glow) by a pause
#                          and a resume from its own controls
#   bare Qt window         the yardstick
#
# CPU comes from utime + stime of /proc/PID/stat (every thread, those that ended
# included); wakeups are the voluntary and involuntary context switches of every
# thread of /proc/PID/task, sampled each second so threads that come and go count.
# Screenshots of the mini timer and of the coach card are saved on the way.
#
# Needs: xvfb-run, openbox, xdotool, xwininfo, xterm, dbus-run-session, pulseaudio.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/bench/support/private-session.sh"
build="$here/build"
seconds=60
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    -h|--help) sed -n '2,35p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cpu-wakeups: unknown argument $1" >&2; exit 2 ;;
  esac
done

app="$build/bin/vosken-rarar"
bare="$build/bin/bench-bare-window"
grab="$build/bin/bench-screen-grab"
bench_require cpu-wakeups "$app" "$bare" "$grab" -- \
  xvfb-run openbox xdotool xwininfo xterm dbus-run-session pulseaudio

# On a private display and session bus first of all.
if [ -z "${BENCH_PRIVATE_SESSION:-}" ]; then
  [ -n "$shots" ] || shots=$(mktemp -d /tmp/vosken-bench-shots.XXXXXX)
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
fi
bench_private_display "$0" --build "$build" --seconds "$seconds" --shots "$shots"
bench_private_session vosken-bench
export $(bench_home_env "$work/home")

pulseaudio -n --daemonize=no --disable-shm=yes --use-pid-file=no --exit-idle-time=-1 --log-level=error \
  --load="module-null-sink sink_name=bench" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse-native" \
  > /dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/pulse-native" ] && break
  sleep 0.1
done

ticks=$(getconf CLK_TCK)

# CPU ticks (user + system) of a process, every thread included.
cpu_ticks() {
  # The command name may hold spaces: the fields after its closing parenthesis.
  local stat
  stat=$(< "/proc/$1/stat")
  stat=${stat##*) }
  set -- $stat
  echo $(( ${12} + ${13} ))
}

# "tid switches" for every thread of a process.
switches() {
  local status tid v n
  for status in /proc/"$1"/task/*/status; do
    tid=${status%/status}
    tid=${tid##*/}
    v=0 n=0
    while read -r key value; do
      case "$key" in
        voluntary_ctxt_switches:) v=$value ;;
        nonvoluntary_ctxt_switches:) n=$value ;;
      esac
    done < "$status" 2> /dev/null || continue
    echo "$tid $((v + n))"
  done
}

# Measures a process over $seconds seconds; prints "cpu-seconds-per-minute wakeups-per-second".
measure() {
  local pid=$1 start_cpu end_cpu line tid count
  declare -A first=() last=()
  while read -r tid count; do first[$tid]=$count; last[$tid]=$count; done < <(switches "$pid")
  start_cpu=$(cpu_ticks "$pid")
  local started=$SECONDS
  while [ $((SECONDS - started)) -lt "$seconds" ]; do
    sleep 1
    while read -r tid count; do
      [ -n "${first[$tid]+x}" ] || first[$tid]=0 # born during the measurement
      last[$tid]=$count
    done < <(switches "$pid")
  done
  end_cpu=$(cpu_ticks "$pid")
  local total=0
  for tid in "${!last[@]}"; do
    total=$((total + last[$tid] - first[$tid]))
  done
  awk -v c=$((end_cpu - start_cpu)) -v hz="$ticks" -v s="$seconds" -v w="$total" \
    'BEGIN { printf "%.3f %.1f\n", c / hz * 60 / s, w / s }'
}

results=()
record() { # name, "cpu wakeups"
  results+=("$1|$2")
  printf '  %-34s %s CPU-s/min, %s wakeups/s\n' "$1" ${2% *} ${2#* }
}

settle() { sleep "${1:-5}"; }
shot() { "$grab" "$shots/$1.png" "${@:2}" || echo "cpu-wakeups: no screenshot $1" >&2; }

# --- the application ----------------------------------------------------------------
log="$work/app.log"
"$app" > "$log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Vosken Rarar$' | head -1)
xdotool windowmove --sync "$window" 60 40 2> /dev/null || true
settle 8

# Where the window's content lies on the screen, and how big it is.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  wx=$(awk '/Absolute upper-left X/ { print $NF }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<< "$info")
  ww=$(awk '/Width:/ { print $NF }' <<< "$info")
  wh=$(awk '/Height:/ { print $NF }' <<< "$info")
}
geometry "$window"
click() { # x y, from the window's top-left corner
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 0.7
}
click_from_bottom_right() { # dx dy, from the window's bottom-right corner
  click $((ww - $1)) $((wh - $2))
}
expect_log() { # a line the application must have logged by now
  if ! grep -q "$1" "$log"; then
    echo "cpu-wakeups: the application never logged \"$1\"; see the screenshots in $shots" >&2
    shot failed
    exit 1
  fi
}

echo "vosken-rarar (pid $app_pid), ${seconds} s per measurement, screenshots in $shots"
shot start
record "idle" "$(measure "$app_pid")"

# The agenda, from the sidebar.
click 96 235
# A 25-minute work phase from the application menu's panel: the menu, its last entry
# (the panel, opened at the pointer), then the panel's "25".
click 50 9
xdotool key Up Return
sleep 1
panel=""
for candidate in $(xdotool search --onlyvisible --pid "$app_pid"); do
  [ "$candidate" = "$window" ] && continue
  panel=$candidate
done
if [ -z "$panel" ]; then
  echo "cpu-wakeups: the panel did not open" >&2
  shot failed
  exit 1
fi
geometry "$panel"
px=$wx py=$wy
xdotool mousemove --sync $((px + 89)) $((py + 95)) click 1
sleep 1
geometry "$window"
xdotool mousemove $((wx + 600)) $((wy + 400)) # away from the card: no hover
expect_log "AppUsageService: Starting tracking"
settle
# The mini timer: 210 wide, 24 from the window's trailing and bottom edges.
shot mini-timer $((wx + ww - 300)) $((wy + wh - 360)) 300 360
record "running, mini timer shown" "$(measure "$app_pid")"

# Pause from the mini timer: the coach card comes up over it.
click_from_bottom_right 150 56
sleep 1.5
shot coach-card $((wx + ww - 500)) $((wy + wh - 360)) 500 360
expect_log "AppUsageService: Stopping tracking"
# Close the card, then resume.
click_from_bottom_right 50 95
sleep 1
click_from_bottom_right 150 56
xdotool mousemove $((wx + 600)) $((wy + 400))
settle 2
shot mini-timer-resumed $((wx + ww - 300)) $((wy + wh - 360)) 300 360

# Another window in front, covering the whole screen.
xterm -geometry 300x100+0+0 &
xterm_pid=$!
pids+=("$xterm_pid")
cover=$(xdotool search --sync --onlyvisible --pid "$xterm_pid" | head -1)
xdotool windowsize --sync "$cover" 100% 100% 2> /dev/null || true
xdotool windowmove --sync "$cover" 0 0 2> /dev/null || true
settle
shot covered
record "running, another window in front" "$(measure "$app_pid")"
kill "$xterm_pid"
wait "$xterm_pid" 2> /dev/null || true
settle 2

xdotool windowminimize --sync "$window"
settle
record "running, minimised" "$(measure "$app_pid")"

# Back on screen, the deep work screen from the sidebar; a pause and a resume from its
# controls take the phase into the deep-dive look (tint and rising bubbles).
xdotool windowactivate --sync "$window" 2> /dev/null || xdotool windowmap --sync "$window"
settle 2
geometry "$window"
click 96 172
sleep 1
# The pause button, under the all-done panel of a phase with no task; the resume
# starts the tracking again.
starts=$(grep -c "AppUsageService: Starting tracking" "$log")
click 644 671
sleep 1
click 644 671
if [ "$(grep -c "AppUsageService: Starting tracking" "$log")" -le "$starts" ]; then
  echo "cpu-wakeups: the deep work screen's pause and resume were not pressed; see the screenshots in $shots" >&2
  shot failed
  exit 1
fi
xdotool mousemove $((wx + 1000)) $((wy + 700))
# The coach's card of the pause stays 8 s: measured once it has gone.
settle 10
shot deep-work
record "running, deep work screen" "$(measure "$app_pid")"

kill -TERM "$app_pid"
wait "$app_pid" 2> /dev/null || true

# --- the yardstick ------------------------------------------------------------------
"$bare" > /dev/null 2>&1 &
bare_pid=$!
pids+=("$bare_pid")
xdotool search --sync --onlyvisible --pid "$bare_pid" > /dev/null
settle
record "bare Qt window" "$(measure "$bare_pid")"

echo
printf '%-34s %14s %10s %12s\n' "" "CPU-s/minute" "% of core" "wakeups/s"
for row in "${results[@]}"; do
  name=${row%%|*}
  values=${row#*|}
  cpu=${values% *}
  wakeups=${values#* }
  printf '%-34s %14s %10s %12s\n' "$name" "$cpu" "$(awk -v c="$cpu" 'BEGIN { printf "%.2f", c / 60 * 100 }')" "$wakeups"
done
