#!/usr/bin/env bash
# Installs what is missing, builds the three programs (not the tests) without debug
# information into build-release/ (or $DQ_RUN_BUILD_DIR), creates a demo data folder when none
# is configured, and starts DQRUN. DQRUN needs a display (an X or Wayland session, or Xvfb).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DQ_RUN_BUILD_DIR:-$here/build-release}"
DQ_BUILD_DIR="$build" DQ_BUILD_TYPE=Release bash "$here/scripts/build.sh" DQRUN DQCaller dqdata
if [ -x "$build/dqdata" ]; then
  "$build/dqdata" demo-if-unset >/dev/null 2>&1 || true
fi
exec "$build/DQRUN" "$@"
