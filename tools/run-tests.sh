#!/usr/bin/env bash
# Every test: the native unit tests, the checks of the guide, of the release
# zips and of what the Windows executables import and declare, then the
# suites that drive the real Velmora.exe under Wine. Exits non-zero on any
# failure.
set -u
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
ctest --test-dir "$b/native" --output-on-failure -j2 || status=1
python3 "$here/check-guide.py" || status=1
python3 "$here/check-release.py" "$b" || status=1
python3 "$here/check-executables.py" "$b" || status=1
# Two Wines side by side, each with its own display and prefix: the suites
# spend much of their time waiting for the program, so two at a time finish
# sooner even on two processors.
export VELMORA_WINE_SLOTS=${VELMORA_WINE_SLOTS:-2}
bash "$here/wine-up.sh" || exit 1
trap 'bash "$here/wine-up.sh" stop' EXIT
ctest --test-dir "$b/win64" --output-on-failure -j"$VELMORA_WINE_SLOTS" || status=1
exit $status
