#!/usr/bin/env bash
# Runs one Windows program under the test Wine (see wine-env.sh) and passes
# its exit code on. Expects the displays and the wineservers to be up. With
# several slots (VELMORA_WINE_SLOTS, see wine-up.sh) it takes the first free
# one and holds it while the program runs, so programs run side by side never
# share a display, a registry or a desktop folder.
source "$(dirname "$0")/wine-env.sh"
slots=${VELMORA_WINE_SLOTS:-1}
if [ "$slots" -le 1 ]; then
  exec wine "$@"
fi
busy=75
while :; do
  for n in $(seq 0 $((slots - 1))); do
    # flock -o: the lock is not handed down to the program's own children.
    ( wine_slot "$n"; exec flock -n -o -E $busy "$root/build/wine-slot-$n.lock" wine "$@" )
    rc=$?
    [ $rc = $busy ] || exit $rc
  done
  sleep 0.2
done
