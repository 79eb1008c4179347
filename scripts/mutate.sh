#!/usr/bin/env bash
# Long seeded damage run over DBF, SMT and NSX files (tests/xbase/test_mutation.cpp) in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Not part of CI, which runs a few seeds.
#
#   scripts/mutate.sh [seeds] [first seed]      (defaults: 2000 seeds from 0)
#
# DQ_BUILD_DIR (default build-asan) and DQ_JOBS as for build.sh; DQ_MUTATION_TIMEOUT_MS is the
# time-out of one case (default 60000 here: sanitizer builds are slower).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DQ_BUILD_DIR:-$here/build-asan}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDQ_SANITIZE=ON
fi
DQ_BUILD_DIR="$build" bash "$here/scripts/build.sh" test_xbase
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen DQ_LOCK_TIMEOUT_MS=2000
export DQ_MUTATION_SEEDS="${1:-2000}" DQ_MUTATION_FIRST="${2:-0}"
export DQ_MUTATION_TIMEOUT_MS="${DQ_MUTATION_TIMEOUT_MS:-60000}"
export DQ_NSX_FUZZ_SEEDS="${DQ_NSX_FUZZ_SEEDS:-4000}"
exec "$build/tests/test_xbase" --gtest_filter='MutationRun.*:NsxCorrupt.*:DamagedFiles.*'
