#!/usr/bin/env bash
# `make demo`: what a player gets. The 64-bit release zip is unpacked and its
# programs go into a demo game folder beside hl.exe, as the guide tells a
# player to do; a sample picture is converted through /setbg, the twelve tiles
# and the HD background of a 1920x1080 screen are put together as the game
# shows them, and the windows are photographed.
# The pictures of the guides (docs/guide/images, and images/en for the English
# one) are refreshed from this run.
set -euo pipefail
b=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
b=$(cd "$root" && mkdir -p "$b" && cd "$b" && pwd)
version=$(tr -d ' \r\n' < "$root/VERSION")
zips=("$b/dist/CS-Velmora-$version-win64.zip" "$b/dist/CS-Velmora-$version-win32.zip")
demo="$b/demo"
game="$demo/Counter-Strike"
background="$game/CSTRIKE/RESOURCE/background"
images="$root/docs/guide/images"

rm -rf "$demo"
mkdir -p "$background"
python3 - "${zips[0]}" "$demo/unpacked" <<'PY'
import sys, zipfile
# Names beyond ASCII are stored in code page 866, as a Russian Windows reads them.
with zipfile.ZipFile(sys.argv[1], metadata_encoding="cp866") as z:
    z.extractall(sys.argv[2])
PY
release="$demo/unpacked/CS-Velmora-$version-win64"
: > "$game/hl.exe"
# A game of today, whose liblist.gam turns the HD background on.
printf '%s\r\n' 'game "Counter-Strike"' 'url_info "www.counter-strike.net"' 'version "1.6"' \
  'type "multiplayer_only"' 'gamedll "dlls\mp.dll"' 'gamedll_linux "dlls/cs.so"' 'hd_background "1"' \
  > "$game/CSTRIKE/liblist.gam"
cp "$release/Velmora.exe" "$game/"
"$b/native/demo_images" picture "$demo/sample.jpg"

# The Wine prefix lives in the build folder too, so that a demo in a folder of
# its own (B=...) leaves the prefix of the tests alone.
export WINEPREFIX=${WINEPREFIX:-$b/wineprefix}
source "$here/wine-env.sh"
bash "$here/wine-up.sh" >/dev/null
trap 'bash "$here/wine-up.sh" stop' EXIT
winpath() { echo "Z:${1//\//\\}"; }

# "Stock" tiles, standing for the game's own: the sample converted once in
# colour into the empty background folder. The main job below packs them into
# cs16img.ipk before it changes them, as it does a game's own background.
printf '[Config]\r\nColors=5\r\nBrightness=0\r\nContrast=1\r\nHdBackground=0\r\n' > "$game/Velmora.cfg"
(cd "$game" && wine Velmora.exe /setbg "$(winpath "$demo/sample.jpg")")
rm -f "$game/Velmora.cfg"
# These tiles are the picture in its own colours as the game shows it: the
# guide's "before" picture.
"$b/native/demo_images" montage "$background" "$demo/picture.jpg"

# The three framings of a picture wider than the screen (12:5), in its own colours.
"$b/native/demo_images" picture "$demo/wide.jpg" 1920 800
for framing in 0 1 2; do
  printf '[Config]\r\nColors=5\r\nBrightness=0\r\nContrast=1\r\nHdBackground=0\r\nFraming=%s\r\n' "$framing" \
    > "$game/Velmora.cfg"
  (cd "$game" && wine Velmora.exe /setbg "$(winpath "$demo/wide.jpg")")
  "$b/native/demo_images" montage "$background" "$demo/framing-$framing.jpg"
done
rm -f "$game/Velmora.cfg"

# The main job: the picture becomes the game's background with the settings
# of a first run (the blue palette), for a player whose screen is 1920x1080
# (this display is smaller): the classic tiles and the HD background.
printf '[Config]\r\nHdWidth=1920\r\nHdHeight=1080\r\n' > "$game/Velmora.cfg"
(cd "$game" && wine Velmora.exe /setbg "$(winpath "$demo/sample.jpg")")
"$b/native/demo_images" montage "$background" "$demo/preview.png"
"$b/native/demo_images" montage "$background" "$demo/preview.jpg"
"$b/native/demo_images" hd-montage "$game/CSTRIKE/RESOURCE" "$demo/preview-hd.jpg"
# Wine draws the window's own frame and caption when no window manager does.
# Its title-bar buttons are glyphs of Wine's own Marlett font (package
# fonts-wine), which this Wine finds only in the prefix's Fonts folder.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
[ -f "$fonts/marlett.ttf" ] || cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
shots=(window menu settings-main settings-tga settings-launch settings-hd)
wine "$b/win64/WindowShot.exe" "$(winpath "$game/Velmora.exe")" \
  "$(winpath "$demo/window.bmp")" "$(winpath "$demo/menu.bmp")" "$(winpath "$demo/settings-main.bmp")" \
  "$(winpath "$demo/settings-tga.bmp")" "$(winpath "$demo/settings-launch.bmp")" "$(winpath "$demo/settings-hd.bmp")"
for shot in "${shots[@]}"; do
  "$b/native/demo_images" png "$demo/$shot.bmp" "$demo/$shot.png"
  rm -f "$demo/$shot.bmp"
done
# The same windows in English, for the English guide: the settings of the run
# above (the last picture too, which the settings' preview shows and "Apply"
# needs) with the English language, put back as they were after.
mkdir -p "$demo/en"
cp "$game/Velmora.cfg" "$demo/Velmora.cfg.ru"
python3 - "$game/Velmora.cfg" <<'PY'
import sys
path = sys.argv[1]
with open(path, "rb") as f:
    text = f.read()
with open(path, "wb") as f:
    f.write(text.replace(b"[Config]\r\n", b"[Config]\r\nLanguage=en\r\n", 1))
PY
grep -q '^Language=en' "$game/Velmora.cfg"
wine "$b/win64/WindowShot.exe" "$(winpath "$game/Velmora.exe")" \
  "$(winpath "$demo/en/window.bmp")" "$(winpath "$demo/en/menu.bmp")" "$(winpath "$demo/en/settings-main.bmp")" \
  "$(winpath "$demo/en/settings-tga.bmp")" "$(winpath "$demo/en/settings-launch.bmp")" \
  "$(winpath "$demo/en/settings-hd.bmp")"
mv "$demo/Velmora.cfg.ru" "$game/Velmora.cfg"
for shot in "${shots[@]}"; do
  "$b/native/demo_images" png "$demo/en/$shot.bmp" "$demo/en/$shot.png"
  rm -f "$demo/en/$shot.bmp"
done

# The guide's pictures come from this run; git shows whether any changed.
mkdir -p "$images/en"
for shot in "${shots[@]}"; do
  cp "$demo/$shot.png" "$images/$shot.png"
  cp "$demo/en/$shot.png" "$images/en/$shot.png"
done
cp "$demo/preview.jpg" "$images/background.jpg"
cp "$demo/picture.jpg" "$images/picture.jpg"
cp "$demo/preview-hd.jpg" "$images/background-hd.jpg"
cp "$demo/wide.jpg" "$images/framing-picture.jpg"
cp "$demo/framing-0.jpg" "$images/framing-stretch.jpg"
cp "$demo/framing-1.jpg" "$images/framing-fill.jpg"
cp "$demo/framing-2.jpg" "$images/framing-fit.jpg"
changed=$(git -C "$root" status --porcelain -- docs/guide/images 2>/dev/null || true)

echo
echo "Release zips:       ${zips[0]}"
echo "                    ${zips[1]}"
echo "                    (checksums in $b/dist/SHA256SUMS)"
echo "Unpacked 64-bit:    $release"
ls "$release" | sed 's/^/                    /'
echo "Demo game folder:   $game (Velmora.exe from the unpacked zip, beside hl.exe)"
echo "Sample picture:     $demo/sample.jpg"
echo "The twelve tiles:   $background"
ls "$background" | sed 's/^/                    /'
echo "HD background:      $background/velmora_*_loading.tga and $game/CSTRIKE/RESOURCE/HD_Background*Layout.txt"
echo "                    (1920x1080, as liblist.gam's hd_background \"1\" asks), seen in game: $demo/preview-hd.jpg"
echo "Stock package:      $game/cs16img.ipk (the tiles before the first change, packed by Velmora.exe;"
echo "                    \"Восстановить картинку\" restores from it)"
echo "Game's HD layouts:  $game/Velmora-game-hd.ipk (kept before the first HD background; the game had none)"
echo "Undo package:       $game/Velmora-previous.ipk (\"Вернуть предыдущий фон\", Ctrl+Z, puts it back)"
echo "Preview as in game: $demo/preview.png"
echo "Main window:        $demo/window.png (and with its menu open: menu.png)"
echo "Settings dialog:    $demo/settings-main.png, settings-tga.png, settings-launch.png, settings-hd.png"
echo "In English:         $demo/en (the same windows, for the English guide)"
echo "Settings written:   $game/Velmora.cfg"
if [ -n "$changed" ]; then
  echo "Guide pictures:     refreshed in $images; commit them, and 'make dist' puts them into the zips"
else
  echo "Guide pictures:     $images (unchanged by this run)"
fi
