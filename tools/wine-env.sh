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
