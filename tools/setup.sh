#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine, as
# root. Every step checks first, so a second run takes a few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deps=${DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/cs-velmora/deps-$(cat "$here/tools/setup.sh" "$here/tools/webp-options.sh" | sha256sum | cut -c1-12)}
# One setup at a time per dependency folder: clones built side by side share it.
mkdir -p "$deps"
exec 9>"$deps/.lock"
flock 9
export DEBIAN_FRONTEND=noninteractive

# wine64-preloader is only suggested by wine64, but without it Wine cannot
# reserve the address ranges of a Windows process before the Linux loader and
# its heap take them: about one program start in a thousand then dies before
# the program's entry point ("failed to map the shared user data") or later
# in glibc's heap ("corrupted size vs. prev_size").
packages=(
  cmake ninja-build make pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  libz-mingw-w64-dev nasm
  wine wine64 wine64-preloader xvfb x11-utils locales
  googletest zlib1g-dev clang libclang-rt-14-dev ccache
  fonts-liberation fonts-dejavu-core fonts-wine python3 imagemagick
  webp
)

missing=()
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "installed" { print $1 }' || true)
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
# The libraries built from Debian's source packages, by source package name.
source_packages=(libjpeg-turbo libwebp)
need_src=0
for p in "${source_packages[@]}"; do
  if [ -z "$(ls -d "$deps/src/$p"-*/ 2>/dev/null)" ]; then need_src=1; fi
done

# The source index for the libraries, taken from this machine's own package
# sources: the entries of the archives that serve libjpeg-turbo's binary
# package (Debian's main archive, which serves libwebp's too), with their
# suites, components and keys, as deb-src.
enable_source_index() {
  local archives
  archives=$(apt-cache policy libjpeg62-turbo | awk '$NF == "Packages" { sub(/\/$/, "", $2); print $2 }' | sort -u)
  if [ -z "$archives" ]; then
    echo "setup: no configured package source offers libjpeg62-turbo" >&2
    exit 1
  fi
  local sources=() lists=() f
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && sources+=("$f"); done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  awk -v archives="$archives" '
    BEGIN { RS = ""; FS = "\n"; n = split(archives, a, "\n"); for (i = 1; i <= n; i++) ours[a[i]] = 1 }
    {
      binary = 0; served = 0; enabled = 1; out = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^#/) continue
        if ($i ~ /^Types:/) { binary = ($i ~ /[ \t]deb([ \t]|$)/); out = out "Types: deb-src\n"; continue }
        if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
        if ($i ~ /^URIs:/) {
          m = split(substr($i, 6), uris, /[ \t]+/)
          for (j = 1; j <= m; j++) { u = uris[j]; sub(/\/$/, "", u); if (u in ours) served = 1 }
        }
        out = out $i "\n"
      }
      if (binary && served && enabled) printf "%s\n", out
    }' "${sources[@]}" /dev/null > "$src_list.sources"
  awk -v archives="$archives" '
    BEGIN { n = split(archives, a, "\n"); for (i = 1; i <= n; i++) ours[a[i]] = 1 }
    $1 == "deb" {
      rest = substr($0, index($0, "deb") + 3); line = rest
      sub(/^[ \t]+/, "", rest)
      if (rest ~ /^\[/) rest = substr(rest, index(rest, "]") + 1)
      split(rest, f, /[ \t]+/); if (f[1] == "") { u = f[2] } else { u = f[1] }
      sub(/\/$/, "", u)
      if (u in ours) print "deb-src" line
    }' "${lists[@]}" /dev/null > "$src_list.list"
  [ -s "$src_list.sources" ] || rm -f "$src_list.sources"
  [ -s "$src_list.list" ] || rm -f "$src_list.list"
}
src_list=/etc/apt/sources.list.d/velmora-src
if [ ${#missing[@]} -gt 0 ] || [ $need_src = 1 ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ $need_src = 1 ] && { [ -z "$(apt-cache showsrc libjpeg-turbo 2>/dev/null)" ] ||
                          [ -z "$(apt-cache showsrc libwebp 2>/dev/null)" ]; }; then
  enable_source_index
  apt-get update -qq
fi

# The tests run under a Russian locale (code page 1251) and, for the
# configuration file, under a Western one (code page 1252) too.
need_locales=0
for loc in ru_RU en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8\$"; then
    sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" >> /etc/locale.gen
    need_locales=1
  fi
done
if [ $need_locales = 1 ]; then
  locale-gen >/dev/null
fi

# The sources of the libraries, each fetched once.
mkdir -p "$deps/src"
for p in "${source_packages[@]}"; do
  if [ -z "$(ls -d "$deps/src/$p"-*/ 2>/dev/null)" ]; then
    (cd "$deps/src" && apt-get source -qq "$p" >/dev/null)
  fi
done

# libjpeg-turbo, static with SIMD: cross-built for both Windows targets, and
# natively for the fuzz targets and native tests.
src=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -n 1)
build_jpeg() {   # name prefix cmake-options...
  local build="$deps/jpeg-build-$1" log="$deps/jpeg-$1.log" prefix=$2
  shift 2
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DWITH_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -Wno-dev "$@" >"$log" 2>&1 || { cat "$log"; exit 1; }
  cmake --build "$build" --target jpeg-static >>"$log" 2>&1 || { cat "$log"; exit 1; }
  # Install only what we link against: the static library and its headers.
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$build/libjpeg.a" "$prefix/lib/"
  cp "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$build/jconfig.h" "$prefix/include/"
}
for arch in x86_64 i686; do
  [ -f "$deps/$arch/lib/libjpeg.a" ] && continue
  proc=$arch; [ $arch = i686 ] && proc=x86
  build_jpeg $arch "$deps/$arch" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$proc \
    -DCMAKE_C_COMPILER=$arch-w64-mingw32-gcc-posix -DCMAKE_RC_COMPILER=$arch-w64-mingw32-windres \
    -DCMAKE_INSTALL_PREFIX="$deps/$arch" -DENABLE_STATIC=ON -DREQUIRE_SIMD=ON -DWITH_JAVA=OFF
done
if [ ! -f "$deps/native/lib/libjpeg.a" ]; then
  build_jpeg native "$deps/native" -DCMAKE_POSITION_INDEPENDENT_CODE=ON
fi

# libwebp's decoder alone (no encoder, no tools), static: cross-built for both
# Windows targets and natively for the unit tests. The fuzz targets get their
# own instrumented build from tools/fuzz.sh.
webp_src=$(ls -d "$deps"/src/libwebp-*/ | head -n 1)
source "$here/tools/webp-options.sh"
build_webp() {   # build-folder prefix cmake-options...
  local build=$1 prefix=$2
  shift 2
  rm -rf "$build"
  cmake -S "$webp_src" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release "${webp_options[@]}" "$@" \
    >"$build.log" 2>&1 ||
    { cat "$build.log"; exit 1; }
  cmake --build "$build" --target webpdecoder >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
  # Only what we link against: the decoder library and its headers.
  mkdir -p "$prefix/lib" "$prefix/include/webp"
  cp "$webp_src"/src/webp/decode.h "$webp_src"/src/webp/types.h "$prefix/include/webp/"
  cp "$build/libwebpdecoder.a" "$prefix/lib/"
}
for arch in x86_64 i686; do
  [ -f "$deps/$arch/lib/libwebpdecoder.a" ] && continue
  proc=$arch; [ $arch = i686 ] && proc=x86
  build_webp "$deps/webp-build-$arch" "$deps/$arch" \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$proc \
    -DCMAKE_C_COMPILER=$arch-w64-mingw32-gcc-posix -DCMAKE_RC_COMPILER=$arch-w64-mingw32-windres
done
if [ ! -f "$deps/native/lib/libwebpdecoder.a" ]; then
  build_webp "$deps/webp-build-native" "$deps/native" -DCMAKE_POSITION_INDEPENDENT_CODE=ON
fi
echo "setup: ready"
