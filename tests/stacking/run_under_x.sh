#!/usr/bin/env bash
# Runs a test program on an X server of its own with a window manager, as a user's desk is:
# Xvfb (1366 x 768, on a display number it picks itself) and openbox on it. The program runs
# with QT_QPA_PLATFORM=xcb and DISPLAY set to that server; both are stopped afterwards.
# Works without any display of the caller's (CI). Usage: run_under_x.sh PROGRAM [ARGS...]
set -u
program="$1"
shift

for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run_under_x: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
xpid=""
wmpid=""
stop() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT

# -displayfd: the server takes the first free display number and writes it to the pipe, so
# runs side by side never share a server.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xpid=$!
display=""
if ! read -r -t 20 display <"$work/displayfd" || [ -z "$display" ]; then
  echo "run_under_x: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wmpid=$!
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "run_under_x: openbox did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$program" "$@"
rc=$?
# A window manager that went away mid-run fails every later test; say why it went.
if ! kill -0 "$wmpid" 2>/dev/null; then
  echo "run_under_x: openbox stopped during the run; its log:" >&2
  cat "$work/openbox.log" >&2
  [ $rc -eq 0 ] && rc=1
fi
exit $rc
