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
  local pidfile="$root/build/xvfb-${DISPLAY#:}.pid"
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # A new prefix is a copy of a pristine one this machine made earlier with
    # the same Wine, which spares the quarter of a minute Wine takes to make it.
    template=${XDG_CACHE_HOME:-$HOME/.cache}/cs-velmora/wineprefix-$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.~+\n-' _)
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
  # Settings of the test prefix, written on every start so an older prefix gets
  # them too. The first Wine program also starts Wine's own services now,
  # detached from the caller's output, so a test runner that waits for its
  # children's pipes to close is not kept waiting.
  reg_add() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
  # No window manager runs on the virtual display: unmanaged windows spare the
  # wait of about 2 s for one each time a window is hidden.
  reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
  # zlib1.dll comes with Wine (its user32 needs it), not with Windows. The
  # console tool does not load user32, so under Wine too it must start without it.
  reg_add 'HKCU\Software\Wine\AppDefaults\MakeStockPackage.exe\DllOverrides' /v zlib1 /d ''
}

for n in $(seq 0 $((${VELMORA_WINE_SLOTS:-1} - 1))); do
  if [ "${1:-}" = stop ]; then
    ( wine_slot "$n"; stop_slot )
  else
    ( wine_slot "$n"; start_slot ) || exit 1
  fi
done
exit 0
