#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine, as
# root. Every step checks first, so a second run takes a few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deps=${DEPS:-$here/build/deps}
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build make pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  libz-mingw-w64-dev nasm
  wine wine64 xvfb x11-utils locales
  googletest zlib1g-dev clang libclang-rt-14-dev python3
  fonts-liberation fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
src_list=/etc/apt/sources.list.d/velmora-src.sources
need_src=0
if [ ! -d "$deps/src" ] || [ -z "$(ls -d "$deps"/src/libjpeg-turbo-*/ 2>/dev/null)" ]; then need_src=1; fi
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && [ $need_src = 1 ]; then
  # Source index for libjpeg-turbo: the same archive as the binary packages.
  cat > "$src_list" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_src = 1 ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# libjpeg-turbo from Debian's source package, cross-built static with SIMD.
if [ $need_src = 1 ]; then
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq libjpeg-turbo >/dev/null)
fi
src=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -n 1)
for arch in x86_64 i686; do
  prefix="$deps/$arch"
  [ -f "$prefix/lib/libjpeg.a" ] && continue
  proc=$arch; [ $arch = i686 ] && proc=x86
  rm -rf "$deps/jpeg-build-$arch"
  cmake -S "$src" -B "$deps/jpeg-build-$arch" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$proc \
    -DCMAKE_C_COMPILER=$arch-w64-mingw32-gcc-posix \
    -DCMAKE_RC_COMPILER=$arch-w64-mingw32-windres \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -Wno-dev >"$deps/jpeg-$arch.log" 2>&1 || { cat "$deps/jpeg-$arch.log"; exit 1; }
  cmake --build "$deps/jpeg-build-$arch" --target jpeg-static >>"$deps/jpeg-$arch.log" 2>&1 || { cat "$deps/jpeg-$arch.log"; exit 1; }
  # Install only what we link against: the static library and its headers.
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/jpeg-build-$arch/libjpeg.a" "$prefix/lib/"
  cp "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$deps/jpeg-build-$arch/jconfig.h" "$prefix/include/"
done
# The same source, built natively, serves the fuzz targets and native tests.
prefix="$deps/native"
if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  rm -rf "$deps/jpeg-build-native"
  cmake -S "$src" -B "$deps/jpeg-build-native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DENABLE_SHARED=OFF -DWITH_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -Wno-dev >"$deps/jpeg-native.log" 2>&1 || { cat "$deps/jpeg-native.log"; exit 1; }
  cmake --build "$deps/jpeg-build-native" --target jpeg-static >>"$deps/jpeg-native.log" 2>&1 || { cat "$deps/jpeg-native.log"; exit 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/jpeg-build-native/libjpeg.a" "$prefix/lib/"
  cp "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$deps/jpeg-build-native/jconfig.h" "$prefix/include/"
fi
echo "setup: ready"
