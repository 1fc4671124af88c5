#!/usr/bin/env bash
# The suites that drive the real Velmora.exe under Wine, once: the displays
# and the wineservers are started for the run and stopped after it. Extra
# arguments go to ctest. Exits non-zero when a suite fails.
set -u
b=${1:-build}
shift || true
here=$(cd "$(dirname "$0")" && pwd)
# Two Wines side by side, each with its own display and prefix: the suites
# spend much of their time waiting for the program, so two at a time finish
# sooner even on two processors.
export VELMORA_WINE_SLOTS=${VELMORA_WINE_SLOTS:-2}
bash "$here/wine-up.sh" || exit 1
trap 'bash "$here/wine-up.sh" stop' EXIT
ctest --test-dir "$b/win64" --output-on-failure -j"$VELMORA_WINE_SLOTS" "$@"
