#!/usr/bin/env bash
# Starts Xvfb and a persistent wineserver for a test run and makes sure the
# prefix exists. `tools/wine-up.sh stop` ends both again.
set -u
source "$(dirname "$0")/wine-env.sh"
display_no=${DISPLAY#:}
pidfile="$root/build/xvfb-$display_no.pid"
if [ "${1:-}" = stop ]; then
  wineserver -k 2>/dev/null
  [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  rm -f "$pidfile"
  exit 0
fi
mkdir -p "$root/build"
if ! xdpyinfo >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  echo $! > "$pidfile"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine: creating the test prefix (first run only)"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
wineserver -p
# Start Wine's own services now, detached from the caller's output, so a test
# runner that waits for its children's pipes to close is not kept waiting.
wine cmd /c exit </dev/null >/dev/null 2>&1
