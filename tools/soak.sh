#!/usr/bin/env bash
# tools/soak.sh N [--busy]: runs the Wine suites N times in a row, as
# `make test` runs them (build first with `make build`), and lists every
# failure with its log. --busy keeps one processor busy meanwhile, as another
# build would. A suite that fails once in N is a failing suite.
set -u
rounds=${1:?usage: tools/soak.sh N [--busy]}
busy=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
b=${B:-build}
logs="$root/$b/soak"
rm -rf "$logs"
mkdir -p "$logs"
if [ "$busy" = --busy ]; then
  ( while :; do :; done ) &
  spinner=$!
  trap 'kill $spinner 2>/dev/null' EXIT
fi
failed=0
for round in $(seq 1 "$rounds"); do
  log="$logs/round-$round.log"
  start=$SECONDS
  if bash "$here/wine-suites.sh" "$b" > "$log" 2>&1; then
    echo "round $round: passed ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    echo "round $round: FAILED ($((SECONDS - start)) s), log $log"
    grep -E '^\s+[0-9]+ - e2e_' "$log" | sed 's/^/    /'
    grep -E '(Failure|FAILED  \]|Timeout)' "$log" | head -20 | sed 's/^/    /'
  fi
done
echo "$((rounds - failed)) of $rounds rounds passed; logs in $logs"
[ "$failed" = 0 ]
