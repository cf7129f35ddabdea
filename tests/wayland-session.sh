#!/usr/bin/env bash
# Runs a program inside a real Wayland compositor started for it alone, headless,
# with XWayland:
#   wayland-session.sh sway|kwin program [arguments...]
# The program gets WAYLAND_DISPLAY, DISPLAY (XWayland's) and, under sway, SWAYSOCK.
# KWin needs a session bus (run this under dbus-run-session); it offers its window
# management protocol to the program through a desktop entry for the program's exact
# path, as an installed copy gets it. sway refuses to run as root: under root it
# runs as nobody, and lets root's X clients onto its XWayland.
set -euo pipefail
compositor=$1; shift
program=$(realpath "$1")

work=$(mktemp -d "${TMPDIR:-/tmp}/vosken-wayland.XXXXXX")
chmod 755 "$work"
compositor_pid=
finish() {
  local status=$?
  if [ -n "$compositor_pid" ]; then
    kill "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
  fi
  if [ "$status" -ne 0 ] && [ -f "$work/compositor.log" ]; then
    echo "--- $compositor's log (last lines)" >&2
    tail -n 40 "$work/compositor.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT

# Waits up to 30 s (a loaded machine starts a compositor slowly) for a file.
wait_for_file() {
  for _ in $(seq 1500); do
    [ -s "$1" ] && return 0
    kill -0 "$compositor_pid" 2>/dev/null || { echo "wayland-session: $compositor ended early" >&2; return 1; }
    sleep 0.02
  done
  echo "wayland-session: $compositor did not come up" >&2
  return 1
}

# The X server's socket folder must be root's (or ours): an XWayland of another
# user would otherwise create it as its own, and a later X server of root refuses it.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p /tmp/.X11-unix
  chown root:root /tmp/.X11-unix
  chmod 1777 /tmp/.X11-unix
fi

# Tells the X display once XWayland is up (the compositor starts this script).
cat > "$work/ready.sh" <<EOF
#!/bin/sh
xhost +si:localuser:$(id -un) >/dev/null 2>&1
echo "\$DISPLAY" > "$work/display.new" && mv "$work/display.new" "$work/display"
EOF
chmod 755 "$work/ready.sh"

case "$compositor" in
  sway)
    runtime=$work/runtime
    mkdir -m 700 "$runtime"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody:nogroup "$runtime"
      chown nobody:nogroup "$work"
      as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    # No focus following the pointer: the tests move it to make "activity".
    cat > "$work/sway.conf" <<EOF
output HEADLESS-1 resolution 1280x800
focus_follows_mouse no
xwayland enable
exec $work/ready.sh
EOF
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
      sway -c "$work/sway.conf" > "$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_for_file "$work/display"
    socket=$(ls "$runtime"/wayland-? | head -n 1)
    export WAYLAND_DISPLAY=$socket
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock | head -n 1)
    export SWAYSOCK
    ;;
  kwin)
    # The packaged binary carries a file capability that a container may refuse;
    # a copy has none.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
    mkdir -p "$applications"
    cat > "$applications/vosken-wayland-test.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Vosken Wayland test
Exec=$program
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_plasma_window_management,org_kde_kwin_fake_input
EOF
    # The program built beside it, which a test may start: KWin reads the entries
    # once its first client connects and may not see one written later.
    if [ -x "$(dirname "$program")/vosken-rarar" ]; then
      cat > "$applications/vosken-wayland-test-program.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Vosken Rarar under test
Exec=$(dirname "$program")/vosken-rarar
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_plasma_window_management
EOF
    fi
    socket=vosken-wayland-$$
    KWIN_COMPOSE=Q "$work/kwin_wayland" --virtual --width 1280 --height 800 --socket "$socket" \
      --no-lockscreen --no-global-shortcuts --no-kactivities --xwayland "$work/ready.sh" \
      > "$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_for_file "$work/display"
    export WAYLAND_DISPLAY=$socket
    unset SWAYSOCK
    ;;
  *)
    echo "wayland-session: unknown compositor $compositor" >&2
    exit 2 ;;
esac
export DISPLAY
DISPLAY=$(cat "$work/display")
export XDG_SESSION_TYPE=wayland

"$@"
