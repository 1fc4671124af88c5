#!/usr/bin/env bash
# Every test: the native unit tests (those of the code that shares work
# between threads once more with the thread sanitizer), the checks of the
# guide, of the release zips and of what the Windows executables import and
# declare, then the suites that drive the real Velmora.exe under Wine. Exits
# non-zero on any failure.
set -u
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
ctest --test-dir "$b/native" --output-on-failure -j2 || status=1
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$b/tsan/tests/unit_tests" --gtest_brief=1 \
  --gtest_filter='WorkerPool.*:JpegBands.*:TilePackage.PacksTheSameOnThreads:TilePackage.ReadsHdFiles*' || status=1
python3 "$here/check-guide.py" || status=1
python3 "$here/check-release.py" "$b" || status=1
python3 "$here/check-executables.py" "$b" || status=1
bash "$here/wine-suites.sh" "$b" || status=1
exit $status
