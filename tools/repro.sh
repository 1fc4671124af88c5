#!/usr/bin/env bash
# `make repro`: the full reproducibility check of the release. Two clean
# clones of the last commit, in two different folders, each build the zips
# from scratch; the zips must be byte for byte the same. It builds everything
# twice, so it is not part of `make test` (which checks the cheap parts).
set -euo pipefail
b=${1:-build}
deps=${2:?deps folder}
root=$(cd "$(dirname "$0")/.." && pwd)
b=$(cd "$root" && mkdir -p "$b" && cd "$b" && pwd)
work="$b/repro"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
# The compiler cache would hand the second clone the first one's objects.
export CCACHE_DISABLE=1
for clone in "one" "two/at/another/depth"; do
  git clone -q --no-hardlinks "$root" "$work/$clone"
  echo "repro: building the zips in $work/$clone"
  make -s -C "$work/$clone" dist DEPS="$deps" >/dev/null
done
status=0
for zip in "$work/one/build/dist/"*.zip; do
  name=$(basename "$zip")
  if cmp -s "$zip" "$work/two/at/another/depth/build/dist/$name"; then
    echo "repro: $name is the same in both builds ($(sha256sum < "$zip" | cut -c1-16)…)"
  else
    echo "repro: $name differs between the two builds"
    status=1
  fi
done
cmp -s "$work/one/build/dist/SHA256SUMS" "$work/two/at/another/depth/build/dist/SHA256SUMS" || status=1
exit $status
