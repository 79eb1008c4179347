#!/usr/bin/env bash
# Configures and builds into build/ (or $DQ_BUILD_DIR). Called by test.sh and run.sh.
# DQ_BUILD_TYPE picks the build type of a new build folder: RelWithDebInfo (the default, what
# the tests run on) or Release (the same code without debug information, for run.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
build="${DQ_BUILD_DIR:-$here/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/dq-ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths relative to the checkout, so another clone or worktree of the project hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
export CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${DQ_BUILD_TYPE:-RelWithDebInfo}"
fi
jobs="${DQ_JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel "$jobs" --target "$@"
else
  cmake --build "$build" --parallel "$jobs"
fi
