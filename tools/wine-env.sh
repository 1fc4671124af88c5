# Sourced by the scripts that run Windows programs: one private Wine prefix
# under build/, a Russian locale (ANSI code page 1251) and a virtual display.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installs, and no winemenubuilder: Wine starts it whenever a
# program saves a shortcut, to mirror it on the Linux desktop, and as it runs
# on its own it rewrites the shell folders in the registry under a later test.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
export LC_ALL=ru_RU.UTF-8
export LANG=ru_RU.UTF-8
export DISPLAY=${DISPLAY:-:97}
