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
#   bench/cpu-wakeups.sh [--build DIR] [--seconds N] [--shots DIR] [--only LIST]
#
#   --build DIR    the build folder holding bin/vosken-rarar (default: build)
#   --seconds N    length of each measurement (default: 60)
#   --shots DIR    where the screenshots go (default: a new folder under /tmp)
#   --only LIST    the scenarios to measure, by the names below, separated by commas
#                  (default: all); the steps that lead to them are taken either way
#
# BENCH_ON_MEASURE=COMMAND, when set, is run in the background as each measurement
# starts, with the scenario's name, the process id and the length in seconds (to
# attach a profiler: perf record -p PID, say).
#
# Scenarios, in this order, each measured over N seconds after a short settling time.
# On an empty store:
#   idle                   fresh start on the first screen, nothing running
#   running, mini timer    a 25-minute work phase started from the application menu's
#                          panel, the agenda in front with the floating mini timer
#                          (then paused from the card, so the coach card shows, and
#                          resumed: not measured, photographed)
#   running, covered       the same, another window covering the whole screen
#   running, minimised     the same, the main window minimised
#   running, deep work     the same phase on the deep work screen, brought to the
#                          deep-dive look (tint, bubbles, the ring's glow) by a pause
#                          and a resume while it shows (from the application menu's
#                          panel)
# On a long-used store (bench-long-used-store: 40 projects, 2,000 tasks, 20,000
# session records, 500,000 usage records), a 25-minute work phase started as above:
#   board                  the first project's board, chosen in the sidebar
#   statistics             the statistics screen, chosen in the sidebar
#   agenda, projects, block-list, profile
#                          the agenda, the projects overview, the block list and the
#                          profile, each chosen in the sidebar the same way
#   firefox, chromium      the browser in front of the application, covering the
#                          screen (as in the covered scenario), showing a still
#                          page served on the loopback address (bench-page-server),
#                          on the legitimate list so the guard follows the site it
#                          shows; the accessibility bus is on, as it must be for
#                          that, and the application started after it was switched
#                          on. The browser's own CPU (every process of it) is printed
#                          beside, for information. The browser runs with a fresh
#                          private profile that stays off the network.
#   bare Qt window         the yardstick (bare)
# And what rising bubbles cost on their own, drawn the plain Qt way over the bare
# window (bench-bare-window --bubbles HZ --count N), to set the screens against:
#   bare-bubbles-60        twenty bubbles, 60 frames a second
#   bare-bubbles-30        twenty bubbles, 30 frames a second (the application's rate)
#   bare-one-bubble-30     a single bubble, 30 frames a second: what any frame costs
#   bare-xrender-30        twenty bubbles, 30 frames a second, drawn by the X server
#                          (RENDER: a server-side copy of the window put back with
#                          CopyArea, a picture per size composited): the floor the
#                          screens of a running phase are set against (× XRender)
#   bare-xrender-glow      the floating mini timer's breathing glow alone (its ring and
#                          ticking time blurred at radius 16 and 24, in the brand
#                          colour), drawn by the X server over the bare window
#                          (--glow: the two blurs kept on the server as 8-bit
#                          pictures, the time's part sent again each second, mixed
#                          into a mask and the colour laid through it over the
#                          window's copy, at the application's frame rule): the floor
#                          of the mini timer on X11
#   bare-xrender-both      the twenty bubbles and the glow beneath them, both drawn by
#                          the X server
#   bare-xrender-deepwork  what the deep work screen shows moving during a running work
#                          phase, drawn by the X server over the bare window where that
#                          screen has it (--deepwork): the ring's glow (its track, arc,
#                          label and ticking time blurred at radius 30 and 45, breathing
#                          from 30 % to 70 %, 1.8 s each way; the two blurs kept on the
#                          server as 8-bit pictures, a frame mixing them only over the
#                          32 px squares that moved by half a level, on a 100 ms beat,
#                          once some pixel moves by three levels), the time's glyphs and
#                          their glows changed once a second (each glyph blurred once per
#                          place, at start), the arc growing by a pixel every ~3 s (blurred
#                          again around its end), the glow disc beneath breathing to 1.05
#                          (a picture per step), the status badge's dot breathing to 1.4 (a
#                          picture per twentieth of its swing), and the twenty bubbles as
#                          bare-xrender-30 draws them, all on one 30 Hz beat: the floor of
#                          the deep work screen on X11 (its activity halo is still while
#                          the application itself is in front, as here)
#
# A screen chosen in the sidebar is checked on the screen: its row must take the
# highlight, else the run stops with the screenshot named failed.png. A followed
# browser is checked in the application's log: the site must be read all along.
#
# CPU comes from utime + stime of /proc/PID/stat (every thread, those that ended
# included), for the program and for the private X server over the same seconds
# (what the program asks of the server, drawing above all, costs the user as much as
# its own work): the table gives both and their sum; wakeups are the voluntary and
# involuntary context switches of every thread of /proc/PID/task, sampled each second
# so threads that come and go count.
# Screenshots of the mini timer and of the coach card are saved on the way.
#
# Needs: xvfb-run, openbox, xdotool, xwininfo, xterm, dbus-run-session, dbus-send,
# pulseaudio; firefox-esr and chromium for their scenarios.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/bench/support/private-session.sh"
build="$here/build"
seconds=60
shots=""
only="idle,mini-timer,covered,minimised,deep-work,board,statistics,agenda,projects,block-list,profile,firefox,chromium,bare,bare-bubbles-60,bare-bubbles-30,bare-one-bubble-30,bare-xrender-30,bare-xrender-glow,bare-xrender-both,bare-xrender-deepwork"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,101p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cpu-wakeups: unknown argument $1" >&2; exit 2 ;;
  esac
done

app="$build/bin/vosken-rarar"
bare="$build/bin/bench-bare-window"
grab="$build/bin/bench-screen-grab"
writer="$build/bin/bench-long-used-store"
page_server="$build/bin/bench-page-server"
wanted() { [[ ",$only," == *",$1,"* ]]; }
for name in ${only//,/ }; do
  case $name in
    idle|mini-timer|covered|minimised|deep-work|board|statistics|firefox|chromium|bare) ;;
    agenda|projects|block-list|profile) ;;
    bare-bubbles-60|bare-bubbles-30|bare-one-bubble-30|bare-xrender-30) ;;
    bare-xrender-glow|bare-xrender-both|bare-xrender-deepwork) ;;
    *) echo "cpu-wakeups: no scenario named $name (--help lists them)" >&2; exit 2 ;;
  esac
done
browsers=()
wanted firefox && browsers+=(firefox-esr)
wanted chromium && browsers+=(chromium)
bench_require cpu-wakeups "$app" "$bare" "$grab" "$writer" "$page_server" -- \
  xvfb-run openbox xdotool xwininfo xterm dbus-run-session dbus-send pulseaudio "${browsers[@]}"

# On a private display and session bus first of all.
if [ -z "${BENCH_PRIVATE_SESSION:-}" ]; then
  [ -n "$shots" ] || shots=$(mktemp -d /tmp/vosken-bench-shots.XXXXXX)
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
fi
bench_private_display "$0" --build "$build" --seconds "$seconds" --shots "$shots" --only "$only"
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
# The private X server: its lock file names it.
display_number=${DISPLAY#*:}
display_number=${display_number%%.*}
read -r xserver < "/tmp/.X$display_number-lock"
[ -r "/proc/$xserver/stat" ] || { echo "cpu-wakeups: cannot read the X server's CPU (pid $xserver)" >&2; exit 1; }

# CPU ticks (user + system) of a process, every thread included.
cpu_ticks() {
  # The command name may hold spaces: the fields after its closing parenthesis.
  local stat
  stat=$(< "/proc/$1/stat")
  stat=${stat##*) }
  set -- $stat
  echo $(( ${12} + ${13} ))
}

# CPU ticks of a process and of every process under it, those that ended and were
# waited for included (a browser is a family of processes that come and go).
tree_cpu_ticks() {
  local root=$1 total=0 stat pid ppid
  declare -A parent=() seen=()
  for stat in /proc/[0-9]*/stat; do
    stat=$(< "$stat") 2> /dev/null || continue
    pid=${stat%% *}
    stat=${stat##*) }
    set -- $stat
    parent[$pid]=$2
  done
  seen[$root]=1
  local grew=1
  while [ "$grew" -eq 1 ]; do
    grew=0
    for pid in "${!parent[@]}"; do
      ppid=${parent[$pid]}
      if [ -z "${seen[$pid]+x}" ] && [ -n "${seen[$ppid]+x}" ]; then
        seen[$pid]=1
        grew=1
      fi
    done
  done
  for pid in "${!seen[@]}"; do
    stat=$(< "/proc/$pid/stat") 2> /dev/null || continue
    stat=${stat##*) }
    set -- $stat
    total=$((total + ${12} + ${13} + ${14} + ${15}))
  done
  echo "$total"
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

# Measures a process over $seconds seconds; prints "cpu-seconds-per-minute
# wakeups-per-second x-server-cpu-seconds-per-minute".
measure() {
  local pid=$1 start_cpu end_cpu line tid count start_x end_x
  declare -A first=() last=()
  while read -r tid count; do first[$tid]=$count; last[$tid]=$count; done < <(switches "$pid")
  start_cpu=$(cpu_ticks "$pid")
  start_x=$(cpu_ticks "$xserver")
  local started=$SECONDS
  while [ $((SECONDS - started)) -lt "$seconds" ]; do
    sleep 1
    while read -r tid count; do
      [ -n "${first[$tid]+x}" ] || first[$tid]=0 # born during the measurement
      last[$tid]=$count
    done < <(switches "$pid")
  done
  end_cpu=$(cpu_ticks "$pid")
  end_x=$(cpu_ticks "$xserver")
  local total=0
  for tid in "${!last[@]}"; do
    total=$((total + last[$tid] - first[$tid]))
  done
  awk -v c=$((end_cpu - start_cpu)) -v x=$((end_x - start_x)) -v hz="$ticks" -v s="$seconds" -v w="$total" \
    'BEGIN { printf "%.3f %.1f %.3f\n", c / hz * 60 / s, w / s, x / hz * 60 / s }'
}

results=()
record() { # name, "cpu wakeups xcpu"
  results+=("$1|$2")
  set -- "$1" $2
  printf '  %-34s %s CPU-s/min (X server %s), %s wakeups/s\n' "$1" "$2" "$4" "$3"
}
# Measures the scenario (its name from the list above) when it was asked for.
scenario() { # name label pid
  wanted "$1" || return 0
  # A profiler can be started on the process as the measurement starts.
  [ -z "${BENCH_ON_MEASURE:-}" ] || "$BENCH_ON_MEASURE" "$1" "$3" "$seconds" &
  record "$2" "$(measure "$3")"
}

settle() { sleep "${1:-5}"; }
shot() { "$grab" "$shots/$1.png" "${@:2}" || echo "cpu-wakeups: no screenshot $1" >&2; }
fail() {
  echo "cpu-wakeups: $1; see the screenshots in $shots" >&2
  shot failed
  exit 1
}

# --- the application ----------------------------------------------------------------
# Where a window's content lies on the screen, and how big it is.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  wx=$(awk '/Absolute upper-left X/ { print $NF }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<< "$info")
  ww=$(awk '/Width:/ { print $NF }' <<< "$info")
  wh=$(awk '/Height:/ { print $NF }' <<< "$info")
}
click() { # x y, from the window's top-left corner
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 0.7
}
click_from_bottom_right() { # dx dy, from the window's bottom-right corner
  click $((ww - $1)) $((wh - $2))
}
expect_log() { # a line the application must have logged by now
  grep -q "$1" "$log" || fail "the application never logged \"$1\""
}
count_log() { grep -c "$1" "$log" || true; }

# Starts the application in a home of its own (made when missing) and waits for its
# window; sets app_pid, window, log and the window's geometry.
app_runs=0
start_app() { # home
  app_runs=$((app_runs + 1))
  log="$work/app-$app_runs.log"
  env $(bench_home_env "$1") "$app" > "$log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Vosken Rarar$' | head -1)
  xdotool windowmove --sync "$window" 60 40 2> /dev/null || true
  settle 8
  geometry "$window"
}
stop_app() {
  kill -TERM "$app_pid"
  wait "$app_pid" 2> /dev/null || true
}

# Opens the application menu's panel (its last entry opens it at the pointer) and
# clicks it at x y from its top-left corner.
click_in_panel() { # x y
  local panel candidate
  click 50 9
  xdotool key Up Return
  sleep 1
  panel=""
  for candidate in $(xdotool search --onlyvisible --pid "$app_pid"); do
    [ "$candidate" = "$window" ] && continue
    panel=$candidate
  done
  [ -n "$panel" ] || fail "the panel did not open"
  geometry "$panel"
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 1
  geometry "$window"
}

# A 25-minute work phase from the application menu's panel: the panel's "25".
start_work_phase() {
  local starts
  starts=$(count_log "AppUsageService: Starting tracking")
  click_in_panel 89 95
  xdotool mousemove $((wx + 600)) $((wy + 400)) # away from the card: no hover
  [ "$(count_log "AppUsageService: Starting tracking")" -gt "$starts" ] || fail "the work phase did not start"
}

# The sidebar's rows, from the window's top-left corner: the left edge of their
# highlight, and the middle of each row.
sidebar_edge=20
row_deep_work=172
row_agenda=235
row_statistics=306
row_projects=271
row_block_list=343
row_profile=799
row_first_project=424
# The colour of a pixel of the window, "R G B".
color_at() { "$grab" --color $((wx + $1)) $((wy + $2)); }
# Chooses a screen in the sidebar and checks that its row took the highlight: the
# row's colour, the pointer away, changes.
choose_in_sidebar() { # name y
  local before after
  xdotool mousemove $((wx + 760)) $((wy + 130))
  sleep 0.5
  before=$(color_at "$sidebar_edge" "$2")
  click 96 "$2"
  xdotool mousemove $((wx + 760)) $((wy + 130)) # no hover tint on the row, nor on a card
  sleep 1
  after=$(color_at "$sidebar_edge" "$2")
  if ! awk -v a="$before" -v b="$after" 'BEGIN {
         split(a, x, " "); split(b, y, " "); d = 0
         for (i = 1; i <= 3; i++) d += (x[i] > y[i] ? x[i] - y[i] : y[i] - x[i])
         exit d < 12
       }'; then
    fail "the $1 row did not take the highlight in the sidebar (its colour $before before, $after after)"
  fi
}

if wanted idle || wanted mini-timer || wanted covered || wanted minimised || wanted deep-work; then
  start_app "$work/home"
  echo "vosken-rarar (pid $app_pid), empty store, ${seconds} s per measurement, screenshots in $shots"
  shot start
  scenario idle "idle" "$app_pid"

  choose_in_sidebar agenda "$row_agenda"
  start_work_phase
  settle
  # The mini timer: 210 wide, 24 from the window's trailing and bottom edges.
  shot mini-timer $((wx + ww - 300)) $((wy + wh - 360)) 300 360
  scenario mini-timer "running, mini timer shown" "$app_pid"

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

  if wanted covered; then
    # Another window in front, covering the whole screen.
    xterm -geometry 300x100+0+0 &
    xterm_pid=$!
    pids+=("$xterm_pid")
    cover=$(xdotool search --sync --onlyvisible --pid "$xterm_pid" | head -1)
    xdotool windowsize --sync "$cover" 100% 100% 2> /dev/null || true
    xdotool windowmove --sync "$cover" 0 0 2> /dev/null || true
    settle
    shot covered
    scenario covered "running, another window in front" "$app_pid"
    kill "$xterm_pid"
    wait "$xterm_pid" 2> /dev/null || true
    settle 2
  fi

  if wanted minimised; then
    xdotool windowminimize --sync "$window"
    settle
    scenario minimised "running, minimised" "$app_pid"
    xdotool windowactivate --sync "$window" 2> /dev/null || xdotool windowmap --sync "$window"
    settle 2
    geometry "$window"
  fi

  if wanted deep-work; then
    # The deep work screen from the sidebar; a pause and a resume while it shows take
    # the phase into the deep-dive look (tint and rising bubbles). They are pressed in
    # the application menu's panel, whose pause button (then resume) stays where it is
    # whatever the screen's card holds; the resume starts the tracking again.
    choose_in_sidebar "deep work" "$row_deep_work"
    starts=$(count_log "AppUsageService: Starting tracking")
    click_in_panel 65 68
    click_in_panel 65 68
    if [ "$(count_log "AppUsageService: Starting tracking")" -le "$starts" ]; then
      fail "the pause and resume were not pressed in the panel"
    fi
    xdotool mousemove $((wx + 1000)) $((wy + 700))
    # The coach's card of the pause stays 8 s: measured once it has gone.
    settle 10
    shot deep-work
    scenario deep-work "running, deep work screen" "$app_pid"
  fi
  stop_app
fi

# --- a long-used store: the board, the statistics, a followed browser ----------------
long_screens=(agenda projects block-list profile)
wanted_long=""
for name in "${long_screens[@]}"; do wanted "$name" && wanted_long=1; done
if wanted board || wanted statistics || [ -n "$wanted_long" ] || [ ${#browsers[@]} -gt 0 ]; then
  long="$work/long"
  echo "writing the long-used store..."
  env $(bench_home_env "$long") "$writer" "$long/.local/share/vosken-rarar" > /dev/null
  # The browsers on the legitimate list, as someone who works in a browser puts them:
  # the guard then follows the site each one shows.
  mkdir -p "$long/.config/vosken-rarar"
  echo '{ "VoskenWhitelistedApps": ["chromium", "firefox-esr"] }' > "$long/.config/vosken-rarar/preferences.json"
  # The accessibility bus on, and its registry running, before any program starts
  # that looks at it (the application and the browsers look once, at start).
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
  a11y=${a11y//[[:space:]]/}
  dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
    org.a11y.atspi.Accessible.GetChildren > /dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true > /dev/null

  start_app "$long"
  echo "vosken-rarar (pid $app_pid), long-used store"
  start_work_phase
  settle 2

  if wanted board; then
    choose_in_sidebar board "$row_first_project"
    settle
    shot board
    scenario board "running, board" "$app_pid"
  fi
  if wanted statistics; then
    choose_in_sidebar statistics "$row_statistics"
    settle
    shot statistics
    scenario statistics "running, statistics" "$app_pid"
  fi
  # The other screens a running phase may be spent on, the same way.
  for name in "${long_screens[@]}"; do
    wanted "$name" || continue
    case $name in
      agenda) row=$row_agenda ;;
      projects) row=$row_projects ;;
      block-list) row=$row_block_list ;;
      profile) row=$row_profile ;;
    esac
    choose_in_sidebar "$name" "$row"
    settle
    shot "$name"
    scenario "$name" "running, $name" "$app_pid"
  done

  if [ ${#browsers[@]} -gt 0 ]; then
    # The page, on the loopback address.
    coproc pages { exec "$page_server"; }
    pids+=("$pages_PID")
    read -r -t 30 port <&"${pages[0]}" || fail "the page server did not start"
    url="http://127.0.0.1:$port/notes"
  fi
  for browser in "${browsers[@]}"; do
    profile="$work/profile-$browser"
    mkdir -p "$profile"
    case $browser in
      firefox-esr)
        name=firefox class=firefox
        # A fresh profile that stays off the network and asks nothing.
        cat > "$profile/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("app.update.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.proxy.type", 0);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("accessibility.force_disabled", 0);
PREFS
        args=(--profile "$profile" --no-remote)
        ;;
      chromium)
        name=chromium class=chromium
        args=(--user-data-dir="$profile" --no-first-run --no-default-browser-check --disable-background-networking
              --disable-component-update --disable-sync --password-store=basic --force-renderer-accessibility)
        # Its sandbox refuses to run as root.
        [ "$(id -u)" -ne 0 ] || args+=(--no-sandbox)
        ;;
    esac
    env GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 "$browser" "${args[@]}" "$url" > /dev/null 2>&1 &
    browser_pid=$!
    pids+=("$browser_pid")
    browser_window=""
    for _ in $(seq 240); do
      browser_window=$(xdotool search --onlyvisible --class "$class" 2> /dev/null | tail -1) || true
      [ -n "$browser_window" ] && break
      sleep 1
    done
    [ -n "$browser_window" ] || fail "$browser never showed a window"
    # In front of the application and over the whole screen, as a user who turns to
    # the browser has it (the same for both browsers, whatever size they open at).
    xdotool windowsize --sync "$browser_window" 100% 100% 2> /dev/null || true
    xdotool windowmove --sync "$browser_window" 0 0 2> /dev/null || true
    follows=""
    for _ in $(seq 60); do
      xdotool windowactivate --sync "$browser_window" 2> /dev/null || true
      sleep 1
      if grep -q "domain via .* 127\.0\.0\.1$" "$log"; then
        follows=1
        break
      fi
    done
    [ -n "$follows" ] || fail "the guard never read the site $browser shows"
    xdotool mousemove 1300 960 # off the page
    settle
    shot "$browser"
    reads=$(count_log "domain via .* 127\.0\.0\.1$")
    started_ticks=$(tree_cpu_ticks "$browser_pid")
    scenario "$name" "running, $browser in front" "$app_pid"
    ended_ticks=$(tree_cpu_ticks "$browser_pid")
    # Still followed all along. Firefox's reads are logged one by one: a read a
    # second (at least one in two). Other browsers are logged when what their read
    # finds changes: the last read logged must still be the site.
    if [ "$name" = firefox ]; then
      now_reads=$(count_log "domain via .* 127\.0\.0\.1$")
      if [ $((now_reads - reads)) -lt $((seconds / 2)) ]; then
        fail "the guard read the site of $browser $((now_reads - reads)) times in $seconds s"
      fi
    else
      last_read=$(grep "AppUsageService: \[.*/AX\] " "$log" | tail -1)
      case "$last_read" in
        *"domain via "*127.0.0.1) ;;
        *) fail "the guard lost the site $browser shows: ${last_read:-no read logged}" ;;
      esac
    fi
    printf '  %-34s %s CPU-s/min (for information)\n' "  $browser itself, every process" \
      "$(awk -v c=$((ended_ticks - started_ticks)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.3f", c / hz * 60 / s }')"
    kill -TERM "$browser_pid" 2> /dev/null || true
    wait "$browser_pid" 2> /dev/null || true
    settle 3
  done
  stop_app
fi

# --- the yardsticks -----------------------------------------------------------------
yardstick() { # name label [bench-bare-window arguments]
  wanted "$1" || return 0
  "$bare" "${@:3}" > /dev/null 2>&1 &
  bare_pid=$!
  pids+=("$bare_pid")
  xdotool search --sync --onlyvisible --pid "$bare_pid" > /dev/null
  settle
  scenario "$1" "$2" "$bare_pid"
  kill -TERM "$bare_pid"
  wait "$bare_pid" 2> /dev/null || true
}
yardstick bare "bare Qt window"
yardstick bare-bubbles-60 "bare, 20 bubbles at 60 Hz" --bubbles 60
yardstick bare-bubbles-30 "bare, 20 bubbles at 30 Hz" --bubbles 30
yardstick bare-one-bubble-30 "bare, 1 bubble at 30 Hz" --bubbles 30 --count 1
yardstick bare-xrender-30 "bare, 20 bubbles by the X server" --bubbles 30 --xrender
yardstick bare-xrender-glow "bare, mini timer glow by X server" --glow
yardstick bare-xrender-both "bare, glow + bubbles by X server" --bubbles 30 --xrender --glow
yardstick bare-xrender-deepwork "bare, deep work by the X server" --bubbles 30 --xrender --deepwork

# The screens against the X server's bubbles, both sides counted, when measured.
floor=""
for row in "${results[@]}"; do
  if [ "${row%%|*}" = "bare, 20 bubbles by the X server" ]; then
    set -- ${row#*|}
    floor=$(awk -v c="$1" -v x="$3" 'BEGIN { print c + x }')
  fi
done
echo
echo "CPU-s/minute of the program and of the X server; × XRender: their sum against the"
echo "twenty bubbles the X server draws over the bare window, in this run"
printf '%-34s %9s %9s %9s %10s %10s\n' "" "program" "X server" "together" "× XRender" "wakeups/s"
for row in "${results[@]}"; do
  name=${row%%|*}
  set -- ${row#*|}
  together=$(awk -v c="$1" -v x="$3" 'BEGIN { printf "%.3f", c + x }')
  ratio=$(awk -v t="$together" -v f="$floor" 'BEGIN { if (f > 0) printf "%.2f", t / f; else printf "-" }')
  printf '%-34s %9s %9s %9s %10s %10s\n' "$name" "$1" "$3" "$together" "$ratio" "$2"
done
