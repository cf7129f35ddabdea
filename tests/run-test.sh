#!/usr/bin/env bash
# Runs one test program in a sandbox of its own: temporary HOME and XDG folders
# (nothing of the user's is read or written), offscreen Qt unless it gets a virtual
# X server, and no session bus unless it gets a private one.
set -euo pipefail
mode=$1; shift

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/vosken-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
# Runs the test and ends with its status. Not exec: the shell must outlive the test
# for the sandbox to be removed.
run() {
  local status=0
  "$@" || status=$?
  exit "$status"
}
mkdir -p "$sandbox"/{home,config,data,cache,runtime}
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export XDG_DATA_DIRS="${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export QTEST_DISABLE_STACK_DUMP=1
export TZ="${TZ:-Europe/Paris}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE WAYLAND_DISPLAY

case "$mode" in
  plain)
    export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
    unset DISPLAY
    run "$@" ;;
  dbus)
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
    run dbus-run-session -- "$@" ;;
  xvfb)
    export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:
    run xvfb-run -a -s "-screen 0 1280x1024x24" "$@" ;;
  xvfb-dbus)
    export QT_QPA_PLATFORM=xcb
    run xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$@" ;;
  sway|sway-xcb|kwin|kwin-xcb|kwin-home)
    # A real compositor of its own, with a private session bus; Qt on Wayland, or
    # on xcb under the compositor's XWayland. kwin-home: the user's data folder is
    # the default one, ~/.local/share, as on a desktop that sets none (so what
    # `cmake --install build --prefix ~/.local` installs is where KWin looks).
    case "$mode" in
      *-xcb) export QT_QPA_PLATFORM=xcb ;;
      *) export QT_QPA_PLATFORM=wayland ;;
    esac
    if [ "$mode" = kwin-home ]; then
      unset XDG_DATA_HOME
      mode=kwin
    fi
    unset DISPLAY SWAYSOCK
    run dbus-run-session -- "$(dirname "$0")/wayland-session.sh" "${mode%-xcb}" "$@" ;;
  gnome-shell|gnome-shell-without-extension)
    # A headless GNOME Shell session of its own, with its Xwayland for Qt. The
    # user's data folder is the default one, ~/.local/share, where the README's
    # install puts the shell extension.
    export QT_QPA_PLATFORM=xcb
    unset DISPLAY XDG_DATA_HOME
    variant=with-extension
    [ "$mode" = gnome-shell ] || variant=without-extension
    run "$(dirname "$0")/gnome-shell-session.sh" "$variant" "$@" ;;
  *)
    echo "run-test.sh: unknown mode $mode" >&2; exit 2 ;;
esac
