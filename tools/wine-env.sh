# Sourced by the scripts that run Windows programs: one private Wine prefix
# under build/, a Russian locale (ANSI code page 1251) unless VELMORA_LOCALE
# names another (en_US.UTF-8 gives code page 1252), and a virtual display.
# Wine takes the code page from the locale as each program starts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installs, and no winemenubuilder: Wine starts it whenever a
# program saves a shortcut, to mirror it on the Linux desktop, and as it runs
# on its own it rewrites the shell folders in the registry under a later test.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
export LC_ALL=${VELMORA_LOCALE:-ru_RU.UTF-8}
export LANG=$LC_ALL
# VELMORA_MESSAGES gives Windows' display language a locale of its own (Wine
# takes it from LC_MESSAGES), the code page staying that of VELMORA_LOCALE.
if [ -n "${VELMORA_MESSAGES:-}" ]; then
  unset LC_ALL
  export LC_MESSAGES=$VELMORA_MESSAGES
fi
export DISPLAY=${DISPLAY:-:97}
# A test run may use several Wines side by side ("slots", VELMORA_WINE_SLOTS):
# slot 0 is the display and prefix above, slot n a display 100·n further on
# and the prefix with "-n" after its name. wine_slot n switches to slot n.
wine_slot() {
  export VELMORA_WINE_SLOT=$1
  if [ "$1" -gt 0 ]; then
    export DISPLAY=":$(( ${DISPLAY#:} + 100 * $1 ))" WINEPREFIX="$WINEPREFIX-$1"
  fi
}

# The pristine prefix this machine made with this Wine, of which a new test
# prefix is a copy (see wine-up.sh).
wine_prefix_template() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/cs-velmora/wineprefix-$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.~+\n-' _)"
}

# Starts a virtual display on $DISPLAY unless one answers there already, and
# writes its process number to the file $1.
start_display() {
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$1"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
}

# Settings of a test prefix, written on every start so an older prefix gets
# them too. The first Wine program also starts Wine's own services now,
# detached from the caller's output, so a test runner that waits for its
# children's pipes to close is not kept waiting. Expects the wineserver up.
wine_prefix_settings() {
  reg_add() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
  # No window manager runs on the virtual display: unmanaged windows spare the
  # wait of about 2 s for one each time a window is hidden.
  reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
  # zlib1.dll comes with Wine (its user32 needs it), not with Windows. The
  # console tool does not load user32, so under Wine too it must start without it.
  reg_add 'HKCU\Software\Wine\AppDefaults\MakeStockPackage.exe\DllOverrides' /v zlib1 /d ''
}
