#!/usr/bin/env bash
# Builds every libFuzzer target in tests/fuzz natively with clang, the address
# and undefined-behaviour sanitizers, and runs each for FUZZ_SECONDS seconds
# (default 20). Exits non-zero when any target crashes, leaks, trips a
# sanitizer or fails to build.
#
# A target sets libFuzzer options with a line "// fuzz: -max_len=N ..." in
# its source, after the defaults -max_len=4096 -timeout=30
# -rss_limit_mb=2048. Seeds in tests/fuzz/corpus/<target>/ are read if
# present; what a run finds is kept in <build>/fuzz/corpus/<target>/, and a
# crashing input is saved in <build>/fuzz/artifacts/.
#
# libjpeg and libwebp's decoder are built for the targets with the same
# instrumentation, into <deps>/native-fuzz, from the sources that setup.sh
# fetched.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
b=${1:-build}
mkdir -p "$b"
b=$(cd "$b" && pwd)
out="$b/fuzz"
seconds=${FUZZ_SECONDS:-20}
deps=${DEPS:-$root/build/deps}
case "$deps" in /*) ;; *) deps="$root/$deps" ;; esac

shopt -s nullglob
sources=("$root"/tests/fuzz/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "fuzz: no targets in tests/fuzz"
  exit 0
fi
targets=()
for src in "${sources[@]}"; do
  targets+=("$(basename "$src" .cpp)")
done

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -g -O1"

# libjpeg itself, from the source setup.sh fetched, built with the same
# instrumentation: the sanitizers then check every access inside it and the
# fuzzer sees its branches. Without SIMD, whose assembly neither of them can
# look into. Built once for a given source and flags.
jpeg_src=$(ls -d "$deps"/src/libjpeg-turbo-*/ 2>/dev/null | head -n 1)
if [ -z "$jpeg_src" ]; then
  echo "fuzz: no libjpeg-turbo source in $deps/src (run make setup)" >&2
  exit 1
fi
jpeg_prefix="$deps/native-fuzz"
jpeg_stamp="$jpeg_src|$flags|$(clang --version | head -n 1)"
if [ ! -f "$jpeg_prefix/lib/libjpeg.a" ] || [ "$(cat "$jpeg_prefix/stamp" 2>/dev/null)" != "$jpeg_stamp" ]; then
  echo "fuzz: building libjpeg-turbo with the sanitizers into $jpeg_prefix"
  jpeg_build="$deps/jpeg-build-native-fuzz"
  rm -rf "$jpeg_build" "$jpeg_prefix"
  cmake -S "$jpeg_src" -B "$jpeg_build" -G Ninja -Wno-dev \
    -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    >"$deps/jpeg-native-fuzz.log" 2>&1 || { cat "$deps/jpeg-native-fuzz.log"; exit 1; }
  cmake --build "$jpeg_build" --target jpeg-static >>"$deps/jpeg-native-fuzz.log" 2>&1 ||
    { cat "$deps/jpeg-native-fuzz.log"; exit 1; }
  mkdir -p "$jpeg_prefix/lib" "$jpeg_prefix/include"
  cp "$jpeg_build/libjpeg.a" "$jpeg_prefix/lib/"
  cp "$jpeg_src"/jpeglib.h "$jpeg_src"/jmorecfg.h "$jpeg_src"/jerror.h "$jpeg_build/jconfig.h" "$jpeg_prefix/include/"
  echo "$jpeg_stamp" > "$jpeg_prefix/stamp"
fi

# libwebp's decoder in the same way, into the same folder (after libjpeg,
# whose rebuild empties it). Its SIMD code is C with intrinsics, which the
# sanitizers and the fuzzer see into, so it stays.
webp_src=$(ls -d "$deps"/src/libwebp-*/ 2>/dev/null | head -n 1)
if [ -z "$webp_src" ]; then
  echo "fuzz: no libwebp source in $deps/src (run make setup)" >&2
  exit 1
fi
source "$here/webp-options.sh"
webp_stamp="$webp_src|${webp_options[*]}|$flags|$(clang --version | head -n 1)"
if [ ! -f "$jpeg_prefix/lib/libwebpdecoder.a" ] || [ "$(cat "$jpeg_prefix/stamp-webp" 2>/dev/null)" != "$webp_stamp" ]; then
  echo "fuzz: building libwebp with the sanitizers into $jpeg_prefix"
  webp_build="$deps/webp-build-native-fuzz"
  rm -rf "$webp_build"
  cmake -S "$webp_src" -B "$webp_build" -G Ninja -Wno-dev \
    -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" \
    "${webp_options[@]}" \
    >"$deps/webp-native-fuzz.log" 2>&1 || { cat "$deps/webp-native-fuzz.log"; exit 1; }
  cmake --build "$webp_build" --target webpdecoder >>"$deps/webp-native-fuzz.log" 2>&1 ||
    { cat "$deps/webp-native-fuzz.log"; exit 1; }
  mkdir -p "$jpeg_prefix/lib" "$jpeg_prefix/include/webp"
  cp "$webp_build/libwebpdecoder.a" "$jpeg_prefix/lib/"
  cp "$webp_src"/src/webp/decode.h "$webp_src"/src/webp/types.h "$jpeg_prefix/include/webp/"
  echo "$webp_stamp" > "$jpeg_prefix/stamp-webp"
fi

cmake -S "$root" -B "$out" -G Ninja -Wno-dev \
  -DVELMORA_DEPS="$deps" -DVELMORA_FUZZ=ON -DBUILD_TESTING=ON \
  -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$out" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${targets[@]}"; do
  src="$root/tests/fuzz/$name.cpp"
  options=$(sed -n 's|^// fuzz: ||p' "$src" | head -n1)
  max_len=$(sed -n 's|.*-max_len=\([0-9][0-9]*\).*|\1|p' <<<"$options")
  max_len=${max_len:-4096}
  corpus="$out/corpus/$name"
  mkdir -p "$corpus" "$out/artifacts"
  dirs=("$corpus")
  [ -d "$root/tests/fuzz/corpus/$name" ] && dirs+=("$root/tests/fuzz/corpus/$name")
  log="$out/$name.log"
  echo "fuzz: $name for ${seconds}s, inputs up to $max_len bytes"
  if "$out/tests/$name" -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=2048 $options \
      -artifact_prefix="$out/artifacts/$name-" "${dirs[@]}" >"$log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done )' "$log" | tail -n1 || true
  else
    echo "fuzz: $name FAILED (log: $log)"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran clean"
