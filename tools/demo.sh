#!/usr/bin/env bash
# `make demo`: a demo game folder, a sample picture converted through /setbg,
# a preview of the twelve tiles as the game puts them together, and a
# screenshot of the main window.
set -euo pipefail
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
b=$(cd "$root" && mkdir -p "$b" && cd "$b" && pwd)
demo="$root/build/demo"
game="$demo/Counter-Strike"
background="$game/CSTRIKE/RESOURCE/background"

rm -rf "$demo"
mkdir -p "$background"
: > "$game/hl.exe"
cp "$b/win64/Velmora.exe" "$game/"
"$b/native/demo_images" picture "$demo/sample.jpg"

source "$here/wine-env.sh"
bash "$here/wine-up.sh" >/dev/null
trap 'bash "$here/wine-up.sh" stop' EXIT
winpath() { echo "Z:${1//\//\\}"; }

# "Stock" tiles for the restore command: the sample converted once in colour,
# packed the way the game's own cs16img.ipk is.
printf '[Config]\r\nColors=5\r\nBrightness=0\r\nContrast=1\r\n' > "$game/Velmora.cfg"
(cd "$game" && wine Velmora.exe /setbg "$(winpath "$demo/sample.jpg")")
wine "$b/win64/MakeStockPackage.exe" "$(winpath "$background")" "$(winpath "$game/cs16img.ipk")" >/dev/null
rm -f "$game/Velmora.cfg"

# The main job: the picture becomes the game's background with the settings
# of a first run (the blue palette).
(cd "$game" && wine Velmora.exe /setbg "$(winpath "$demo/sample.jpg")")
"$b/native/demo_images" montage "$background" "$demo/preview.png"
# The windows are unmanaged in the test prefix, so Wine draws their frames and
# captions itself.
wine "$b/win64/WindowShot.exe" "$(winpath "$game/Velmora.exe")" "$(winpath "$demo/window.bmp")" "$(winpath "$demo/settings.bmp")"
"$b/native/demo_images" png "$demo/window.bmp" "$demo/window.png"
"$b/native/demo_images" png "$demo/settings.bmp" "$demo/settings.png"
rm -f "$demo/window.bmp" "$demo/settings.bmp"

echo
echo "Demo game folder:   $game"
echo "Sample picture:     $demo/sample.jpg"
echo "The twelve tiles:   $background"
ls "$background" | sed 's/^/                    /'
echo "Stock package:      $game/cs16img.ipk (made by MakeStockPackage.exe; \"Восстановить картинку\" restores from it)"
echo "Preview as in game: $demo/preview.png"
echo "Main window:        $demo/window.png"
echo "Settings dialog:    $demo/settings.png"
echo "Settings written:   $game/Velmora.cfg"
