# Sourced by the bench scripts: what they need before they start the application,
# so the user's display, session bus and data are never touched.
#
#   bench_require NAME PROGRAM... -- TOOL...
#                           stops with a message naming the script when a built
#                           program or an installed tool is missing
#   bench_private_display SCRIPT ARG...
#                           runs SCRIPT ARG... again on a private X server (Xvfb,
#                           1400×1000) and a private session bus; returns only in
#                           that second run, where BENCH_PRIVATE_SESSION is set
#   bench_private_session PREFIX
#                           a temporary folder ($work, removed at the end with every
#                           process whose id was added to $pids), a private runtime
#                           folder, no test-only Qt settings, and openbox managing
#                           the windows
#   bench_home_env FOLDER   prints HOME=… XDG_CONFIG_HOME=… XDG_DATA_HOME=…
#                           XDG_CACHE_HOME=… for a home under FOLDER (made here)

bench_require() {
  local name=$1 missing=0
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    if [ ! -x "$1" ]; then
      echo "$name: $1 is missing; build first (cmake --build ${1%/bin/*})" >&2
      missing=1
    fi
    shift
  done
  [ $# -gt 0 ] && shift
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$name: $tool is missing (scripts/install-deps installs it)" >&2
      missing=1
    fi
  done
  [ "$missing" -eq 0 ] || exit 1
}

bench_private_display() {
  [ -n "${BENCH_PRIVATE_SESSION:-}" ] && return 0
  export BENCH_PRIVATE_SESSION=1
  exec xvfb-run -a -s "-screen 0 1400x1000x24" dbus-run-session -- "$@"
}

bench_private_session() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  pids=()
  trap bench_end_session EXIT
  unset QT_QPA_PLATFORM VOSKEN_INSTANT_ANIMATIONS
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  openbox > /dev/null 2>&1 &
  pids+=($!)
  sleep 1 # the window manager takes the screen
}

bench_end_session() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}

bench_home_env() {
  local home=$1
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
  echo "HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache"
}
