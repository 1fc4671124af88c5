#!/usr/bin/env bash
# Runs one Windows program under the test Wine (see wine-env.sh) and passes
# its exit code on. Expects the display and the wineserver to be up.
source "$(dirname "$0")/wine-env.sh"
exec wine "$@"
