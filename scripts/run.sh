#!/usr/bin/env bash
# Installs what is missing, builds, creates a demo data folder when none is configured,
# and starts DQRUN.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${DQ_BUILD_DIR:-$here/build}"
if [ -x "$build/dqdata" ]; then
  "$build/dqdata" demo-if-unset >/dev/null 2>&1 || true
fi
exec "$build/DQRUN" "$@"
