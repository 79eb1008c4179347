#!/usr/bin/env bash
# Kills writers of the person table several hundred times (outside CI): at chosen points
# inside the index update and at random moments, each kill followed by an open that must
# repair what the writer left. Usage: scripts/crash-loop.sh [kills, default 400] [rounds, default 1]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DQ_BUILD_DIR:-$here/build}"
kills="${1:-400}"
rounds="${2:-1}"
bash "$here/scripts/build.sh" test_customers
export QT_QPA_PLATFORM=offscreen
export DQ_LOCK_TIMEOUT_MS="${DQ_LOCK_TIMEOUT_MS:-10000}"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round: $kills kills"
  DQ_CRASH_KILLS="$kills" DQ_CRASH_SEED="$round" "$build/tests/test_customers" --gtest_filter='PersonCrash.*'
done
