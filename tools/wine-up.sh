#!/usr/bin/env bash
# Starts Xvfb and a persistent wineserver for a test run and makes sure the
# prefix exists, for each slot (VELMORA_WINE_SLOTS, one unless said; see
# wine-env.sh). `tools/wine-up.sh stop` ends them again.
set -u
source "$(dirname "$0")/wine-env.sh"
mkdir -p "$root/build"

stop_slot() {
  local pidfile="$root/build/xvfb-${DISPLAY#:}.pid"
  # Both are gone when this returns: the next run (make test right after make
  # demo) must not find a display or a server that is still on its way out.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  if [ -f "$pidfile" ]; then
    local pid
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$pidfile"
}

start_slot() {
  # See tools/setup.sh: without the preloader a test now and then dies at random.
  if [ ! -x /usr/lib/wine/wine64-preloader ]; then
    echo "wine: /usr/lib/wine/wine64-preloader is missing (make setup installs it)" >&2
    return 1
  fi
  start_display "$root/build/xvfb-${DISPLAY#:}.pid"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # A new prefix is a copy of a pristine one this machine made earlier with
    # the same Wine, which spares the quarter of a minute Wine takes to make it.
    template=$(wine_prefix_template)
    if [ -f "$template/system.reg" ]; then
      rm -rf "$WINEPREFIX"
      cp -a "$template" "$WINEPREFIX"
    else
      echo "wine: creating the test prefix (first run only)"
      wineboot -i >/dev/null 2>&1
      wineserver -w
      mkdir -p "$(dirname "$template")"
      rm -rf "$template.$$"
      cp -a "$WINEPREFIX" "$template.$$" && mv -T "$template.$$" "$template" 2>/dev/null || rm -rf "$template.$$"
    fi
  fi
  wineserver -p
  wine_prefix_settings
}

for n in $(seq 0 $((${VELMORA_WINE_SLOTS:-1} - 1))); do
  if [ "${1:-}" = stop ]; then
    ( wine_slot "$n"; stop_slot )
  else
    ( wine_slot "$n"; start_slot ) || exit 1
  fi
done
exit 0
