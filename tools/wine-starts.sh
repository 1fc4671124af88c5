#!/usr/bin/env bash
# tools/wine-starts.sh WORKERS STARTS: starts `Velmora.exe /setbg` on a small
# picture STARTS times in each of WORKERS throwaway game folders side by side
# (build first with `make build`), each worker with a Wine prefix and a
# display of its own, and lists every start that did not end with code 0 in
# silence. Wine's own errors are shown (err channel), so a start that dies in
# Wine says where. A rare death of a Wine process is found here in minutes,
# where the suites need hours to meet it.
set -u
workers=${1:?usage: tools/wine-starts.sh WORKERS STARTS}
starts=${2:?usage: tools/wine-starts.sh WORKERS STARTS}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
b=${B:-build}
exe="$root/$b/win64"
work="$root/$b/wine-starts"
rm -rf "$work"
mkdir -p "$work"
export WINEDEBUG=-all,err+all
template=$(wine_prefix_template)
if [ ! -f "$template/system.reg" ]; then
  echo "no pristine Wine prefix yet: run the Wine suites once first" >&2
  exit 1
fi

worker() {
  local w=$1 game="$work/game-$1" failures=0
  export WINEPREFIX="$work/prefix-$w" DISPLAY=":$((600 + w))"
  cp -a "$template" "$WINEPREFIX"
  start_display "$work/xvfb-$w.pid"
  wineserver -p
  wine_prefix_settings
  mkdir -p "$game/cstrike/resource/background"
  cp "$exe/FakeHl.exe" "$game/hl.exe"
  cp "$exe/Velmora.exe" "$game/"
  convert -size 64x48 gradient:red-blue "$game/picture.jpg"
  local picture
  picture=$(winepath -w "$game/picture.jpg" 2>/dev/null)
  for i in $(seq "$starts"); do
    local out="$work/w$w-$i.log"
    # A start that hangs is ended after two minutes (exit code 124).
    timeout 120 wine "$game/Velmora.exe" /setbg "$picture" >"$out" 2>&1 </dev/null
    local rc=$?
    if [ $rc != 0 ] || [ -s "$out" ]; then
      failures=$((failures + 1))
      echo "worker $w, start $i: exit code $rc: $(head -c 400 "$out" | tr '\n' ' ')"
    else
      rm -f "$out"
    fi
  done
  wineserver -k 2>/dev/null
  kill "$(cat "$work/xvfb-$w.pid" 2>/dev/null)" 2>/dev/null
  echo "$failures" > "$work/w$w.failures"
}

for w in $(seq "$workers"); do worker "$w" & done
wait
failed=$(cat "$work"/w*.failures | awk '{ s += $1 } END { print s + 0 }')
echo "$failed of $((workers * starts)) starts failed"
[ "$failed" = 0 ]
