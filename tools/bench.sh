#!/usr/bin/env bash
# `make bench`: the pure layer's conversion against libjpeg's decoding, then
# the whole Velmora.exe process under Wine against libjpeg's decode-only time
# of the same files, side by side in one run.
set -eu
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
echo "== pure layer (native, no window, no files)"
"$b/bench/tests/velmora_bench"
samples="$b/bench/samples"
mkdir -p "$samples"
"$b/bench/tests/velmora_bench" --write-samples "$samples"
echo
echo "== whole process (Velmora.exe /setbg under Wine)"
bash "$here/wine-up.sh"
trap 'bash "$here/wine-up.sh" stop' EXIT
source "$here/wine-env.sh"
win() { winepath -w "$1" 2>/dev/null; }
bash "$here/wine-run.sh" "$b/win64/ProcessBench.exe" "$(win "$b/win64")" \
  "$(win "$samples/photo-800x600.jpg")" "$(win "$samples/photo-6000x4000.jpg")" \
  --smooth "$(win "$samples/photo-6000x4000.jpg")"
