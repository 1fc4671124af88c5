# Sourced by the scripts that run Windows programs: one private Wine prefix
# under build/, a Russian locale (ANSI code page 1251) and a virtual display.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LC_ALL=ru_RU.UTF-8
export LANG=ru_RU.UTF-8
export DISPLAY=${DISPLAY:-:97}
