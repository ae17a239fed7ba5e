#!/usr/bin/env bash
# Whole-process time of sluvara-cli compute and show on a Release build
# (hyperfine: apt-get install hyperfine). Not part of the test suite.
#
#   bench/compute.sh [OTHER_SLUVARA_CLI]   (also times another build, to compare)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v hyperfine >/dev/null; then
  echo "bench/compute.sh needs hyperfine: apt-get install hyperfine" >&2
  exit 1
fi
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"
work="${TMPDIR:-/tmp}/sluvara-compute-bench"
mkdir -p "$work"

args="compute --shape trapezoidal --units english --length 1000 --discharge 100 --width 10 --n 0.013 --slope 0.001 --control-depth 5 --side 2"
"$cli" $args --format flo --output "$work/example.flo"

runs=(-n "compute json" "$cli $args --format json"
      -n "compute flo (profile-file helper)" "$cli $args --format flo"
      -n "show json (profile-file helper)" "$cli show $work/example.flo --format json")
if [ $# -ge 1 ]; then
  runs+=(-n "other: compute json" "$1 $args --format json")
fi
hyperfine -N --warmup 10 --runs 200 "${runs[@]}"
