#!/usr/bin/env bash
# Runs a test program inside a headless GNOME Shell session of its own (Wayland, with
# Xwayland for X11 clients), as a user of GNOME's Wayland session has it:
#   gnome-shell-session.sh with-extension <program> [args]
#       our shell extension installed as the README says, while the shell runs
#       (`cmake --install` of the build tree named by VOSKEN_BUILD_DIR into ~/.local),
#       enabled with the command of the help page, then the shell restarted as a
#       log-out and log-in would; the program starts once the extension is on the
#       session bus.
#   gnome-shell-session.sh without-extension <program> [args]
#       the shell alone; the program starts once the shell is on the bus.
# HOME and the XDG folders must already point into a sandbox (run-test.sh does it):
# the session bus's services (dconf among them) take their environment from here.
# Desktop entries in VOSKEN_TEST_APPLICATIONS (a folder) are put in the sandbox's
# applications folder before the shell starts, so the shell matches windows to them.
# The program's exit status is the script's; the shell's is ignored (it may crash
# when stopped).
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  shift
  variant=$1 work=$2; shift 2
  data_home=${XDG_DATA_HOME:-$HOME/.local/share}
  mkdir -p "$data_home/applications"
  if [ -n "${VOSKEN_TEST_APPLICATIONS:-}" ]; then
    cp "$VOSKEN_TEST_APPLICATIONS"/*.desktop "$data_home/applications/"
  fi
  wait_for=org.gnome.Shell
  shell=""
  stop_shell() {
    [ -n "$shell" ] || return 0
    # Its children first: Xwayland, and any child stuck before it ran its program.
    pkill -KILL -P "$shell" 2>/dev/null || true
    kill -TERM "$shell" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$shell" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$shell" 2>/dev/null || true
    wait "$shell" 2>/dev/null || true
    shell=""
  }
  trap stop_shell EXIT
  # Starts the shell and waits until it is on the bus and its Xwayland answers.
  # Returns 1 when the Xwayland never answers, 2 when the shell never came up.
  start_shell() {
    rm -f "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*
    XDG_SESSION_TYPE=wayland gnome-shell --headless --wayland --wayland-display=vr-test-wl \
        --virtual-monitor 1280x800 >"$work/shell.log" 2>&1 &
    shell=$!
    if ! gdbus wait --session --timeout 30 "$wait_for"; then
      echo "gnome-shell-session: $wait_for did not come on the session bus; the shell's log:" >&2
      cat "$work/shell.log" >&2
      return 2
    fi
    # The services the bus starts reach the shell's display, as in a real session
    # (gnome-extensions asks the shell through one of them, and answers otherwise
    # when it cannot start).
    dbus-update-activation-environment WAYLAND_DISPLAY=vr-test-wl XDG_SESSION_TYPE=wayland
    # X11 clients go to the shell's Xwayland (its display is its first argument).
    xwayland="" auth=""
    for _ in $(seq 1 200); do
      xwayland=$(pgrep -P "$shell" Xwayland || true)
      auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)
      [ -n "$xwayland" ] && [ -n "$auth" ] && break
      sleep 0.05
    done
    if [ -n "$xwayland" ]; then
      export DISPLAY=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | sed -n 2p) XAUTHORITY=$auth
      # Now and then the shell never finishes setting up its Xwayland (a child it
      # forks hangs before running anything), and every X11 client then waits in its
      # connection for good: such a shell is not one to test against.
      if ! timeout 20 xdpyinfo >/dev/null 2>&1; then
        echo "gnome-shell-session: the shell's Xwayland ($DISPLAY) does not answer" >&2
        ps -o pid,ppid,stat,wchan:24,etime,args --ppid "$shell" >&2 || true
        return 1
      fi
    fi
    return 0
  }
  # Starts the shell, again when its Xwayland never answers.
  start_shell_for_good() {
    local attempt started
    for attempt in 1 2 3; do
      started=0
      start_shell || started=$?
      [ "$started" -eq 0 ] && return 0
      stop_shell
      if [ "$started" -eq 2 ] || [ "$attempt" -eq 3 ]; then
        exit 1
      fi
      echo "gnome-shell-session: starting the shell again" >&2
    done
  }
  start_shell_for_good
  if [ "$variant" = with-extension ]; then
    # The user's steps, in their order: the README's install while the shell
    # runs, the help page's command to enable the extension, then a log-out and
    # log-in, which for the shell is a restart.
    cmake --install "$VOSKEN_BUILD_DIR" --prefix "$HOME/.local" >"$work/install.log"
    help=$HOME/.local/share/vosken-rarar/VoskenRarar_VoskenRarar/en.lproj/GnomeShellExtension.html
    enable=$(sed -n 's|^<pre><code>\(gsettings set org.gnome.shell enabled-extensions .*\)</code></pre>$|\1|p' "$help")
    if [ -z "$enable" ]; then
      echo "gnome-shell-session: no command to enable the extension in $help" >&2
      exit 1
    fi
    bash -c "$enable"
    stop_shell
    wait_for=org.voskenrarar.Guard
    start_shell_for_good
  fi
  export WAYLAND_DISPLAY=vr-test-wl
  status=0
  # Bounded below ctest's own limit, so a program that never ends leaves behind where
  # it stood (its threads' stacks, when gdb is there) and the shell's log.
  "$@" &
  program=$!
  ( for _ in $(seq 1 "${VOSKEN_SESSION_PROGRAM_TIMEOUT:-180}"); do
      sleep 1
      kill -0 "$program" 2>/dev/null || exit 0
    done
    if kill -0 "$program" 2>/dev/null; then
      echo "gnome-shell-session: the program did not end in ${VOSKEN_SESSION_PROGRAM_TIMEOUT:-180} s" >&2
      ps -o pid,ppid,stat,wchan:24,etime,args --ppid "$shell" -p "$program" >&2 || true
      if command -v gdb >/dev/null; then
        gdb -p "$program" -batch -ex "thread apply all bt 30" >&2 2>&1 || true
      fi
      kill -ABRT "$program" 2>/dev/null || true
    fi ) &
  watchdog=$!
  wait "$program" || status=$?
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    echo "gnome-shell-session: the shell's log:" >&2
    tail -n 40 "$work/shell.log" >&2
  fi
  exit "$status"
fi

variant=$1; shift
case "$variant" in
  with-extension|without-extension) ;;
  *) echo "gnome-shell-session: unknown variant $variant" >&2; exit 2 ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/vosken-gnome.XXXXXX")
system_bus=""
cleanup() {
  [ -n "$system_bus" ] && kill "$system_bus" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The shell asks the system bus for logind at start and dies without one; a
# private, permissive one stands in for the machine's (a stricter policy makes that
# question hang until the shell gives up).
cat >"$work/system-bus.conf" <<CONF
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system-bus.conf" --nofork --nopidfile &
system_bus=$!
for _ in $(seq 1 100); do
  [ -S "$work/system-bus" ] && break
  sleep 0.02
done
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
unset DISPLAY WAYLAND_DISPLAY
status=0
dbus-run-session -- "$0" --inside "$variant" "$work" "$@" || status=$?
exit "$status"
