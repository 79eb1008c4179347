#!/usr/bin/env bash
# Times cold builds: each in a new build folder with an empty compiler cache of its own (the
# shared cache is neither read nor filled). Prints wall, user and system seconds of each build
# and, from ninja's log, the seconds of the compile and link steps per target.
#
#   scripts/bench-build.sh [programs] [all]        (default: both)
#
#   programs  DQRUN, DQCaller and dqdata as scripts/run.sh builds them (Release, no debug info)
#   all       every target as scripts/test.sh builds it (RelWithDebInfo: tests, benchmarks)
#
# DQ_JOBS        parallel jobs (default: the number of CPUs)
# DQ_BENCH_CPUS  run the build on these CPUs only, as taskset -c takes them (e.g. 0-1)
# DQ_BENCH_TYPE  build type of both builds instead (e.g. RelWithDebInfo, to set the programs
#                beside the tests' build)
# DQ_BENCH_CMAKE_ARGS  more configure arguments (e.g. -DDQ_UNITY=OFF to compare)
# DQ_BENCH_KEEP  1 keeps the build folders and caches (their folder is printed)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh"

modes=("$@")
if [ ${#modes[@]} -eq 0 ]; then modes=(programs all); fi
jobs="${DQ_JOBS:-$(nproc)}"
pin=()
if [ -n "${DQ_BENCH_CPUS:-}" ]; then pin=(taskset -c "$DQ_BENCH_CPUS"); fi

work="$(mktemp -d "${TMPDIR:-/tmp}/dq-bench-build.XXXXXX")"
if [ "${DQ_BENCH_KEEP:-0}" = 1 ]; then
  echo "build folders in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# As scripts/build.sh sets the cache up, but on a private, empty cache folder.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE=5G
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1

# Seconds (wall) of ninja's steps per target: compile steps (object files) and link steps.
per_target() {
  awk -F'\t' '
    !/^#/ {
      secs = ($2 - $1) / 1000; out = $4; t = ""
      if (match(out, /CMakeFiles\/[^\/]+\.dir\//)) {
        t = substr(out, RSTART + 11, RLENGTH - 16)
        if (out ~ /\.o$/) comp[t] += secs; else if (out ~ /\.gch$/) pch[t] += secs; else link[t] += secs
      } else if (out !~ /\.(h|cpp|stamp)$/ && out !~ /autogen/) {
        n = split(out, p, "/"); t = p[n]; sub(/^lib/, "", t); sub(/\.a$/, "", t); link[t] += secs
      }
      if (t != "") seen[t] = 1
    }
    END {
      for (t in seen) {
        printf "  %-18s compile %7.1f s   link %6.1f s", t, comp[t], link[t]
        if (pch[t] > 0) printf "   precompiled header %6.1f s", pch[t]
        printf "\n"
      }
    }' "$1/.ninja_log" | sort -k3 -rn
}

for mode in "${modes[@]}"; do
  case "$mode" in
    programs) type=Release; targets=(DQRUN DQCaller dqdata) ;;
    all) type=RelWithDebInfo; targets=(all) ;;
    *) echo "unknown build: $mode (programs or all)" >&2; exit 2 ;;
  esac
  type="${DQ_BENCH_TYPE:-$type}"
  dir="$work/$mode"
  export CCACHE_DIR="$work/ccache-$mode"
  mkdir -p "$CCACHE_DIR"
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${DQ_BENCH_CMAKE_ARGS:-} \
    >"$work/$mode-configure.log"
  /usr/bin/time -o "$work/$mode.time" -f "%e %U %S" \
    "${pin[@]}" cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}" >"$work/$mode-build.log"
  read -r wall user sys <"$work/$mode.time"
  echo "== $mode ($type, ${targets[*]}; $jobs jobs${DQ_BENCH_CPUS:+ on CPUs $DQ_BENCH_CPUS})"
  printf "  wall %.0f s   user %.0f s   system %.0f s\n" "$wall" "$user" "$sys"
  per_target "$dir"
done
