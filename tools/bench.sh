#!/usr/bin/env bash
# `make bench`: the pure layer's conversion against libjpeg's decoding, then
# the whole Velmora.exe process under Wine against libjpeg's decode-only time
# of the same files, and on a PNG photo against ImageMagick's time just to
# read it, side by side in one run.
set -eu
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
echo "== pure layer (native, no window, no files)"
"$b/bench/tests/velmora_bench"
samples="$b/bench/samples"
mkdir -p "$samples"
"$b/bench/tests/velmora_bench" --write-samples "$samples"
# The PNG twin of the large photo, and ImageMagick's time just to read it
# (best of 7, less its start on a 1x1 PNG), measured here on the Linux side.
png="$samples/photo-6000x4000.png"
[ -s "$png" ] || convert "$samples/photo-6000x4000.jpg" "$png"
[ -s "$samples/dot.png" ] || convert -size 1x1 xc:white "$samples/dot.png"
magick_ms=$(python3 -c '
import subprocess, sys, time
def best(path):
    times = []
    for _ in range(7):
        start = time.perf_counter()
        subprocess.run(["convert", path, "null:"], check=True)
        times.append(time.perf_counter() - start)
    return min(times)
print("%.1f" % ((best(sys.argv[1]) - best(sys.argv[2])) * 1000))
' "$png" "$samples/dot.png")
echo
echo "== whole process (Velmora.exe /setbg under Wine)"
bash "$here/wine-up.sh"
trap 'bash "$here/wine-up.sh" stop' EXIT
source "$here/wine-env.sh"
win() { winepath -w "$1" 2>/dev/null; }
photo="$(win "$samples/photo-6000x4000.jpg")" restarts="$(win "$samples/photo-6000x4000-restarts.jpg")"
crafted=("$(win "$samples/crafted-2000x1008-444-40MiB.jpg")" "$(win "$samples/crafted-3000x2000-420-60MiB.jpg")"
  "$(win "$samples/crafted-2000x1008-444-40MiB-restarts.jpg")")
hd=HdBackground=1,HdWidth=1920,HdHeight=1080
bash "$here/wine-run.sh" "$b/win64/ProcessBench.exe" "$(win "$b/win64")" \
  "$(win "$samples/photo-800x600.jpg")" "$photo" "$restarts" "${crafted[@]}" \
  "--yardstick=ImageMagick read:$magick_ms" "$(win "$png")" \
  "--settings=smoothed:Smooth=1" "$photo" "$restarts" \
  "--settings=HD 1920x1080:$hd" "$photo" "$restarts" "${crafted[@]}" \
  "--settings=HD 1920x1080 smoothed:$hd,Smooth=1" "$photo" "$restarts"
