#!/usr/bin/env bash
# Whole-process time of every sluvara-cli command that does not draw, on a
# Release build (hyperfine: apt-get install hyperfine). Each should start
# about as fast as compute. Not part of the test suite.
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

trapezoid="--shape trapezoidal --width 10 --n 0.013 --slope 0.001 --side 2"
printf '%s\n' '{"command": "compute", "shape": "circular", "length": "500", "discharge": "2", "diameter": "1.5", "n": "0.013", "slope": "0.01"}' > "$work/request.jsonl"
printf 'shape,length,discharge,diameter,n,slope\ncircular,500,2,1.5,0.013,0.01\n' > "$work/case.csv"
runs=(-n "compute json" "$cli $args --format json"
      -n "compute flo" "$cli $args --format flo"
      -n "show json" "$cli show $work/example.flo --format json"
      -n "analyze json" "$cli analyze ${args#compute } --format json"
      -n "design" "$cli design --solve depth --discharge 100 $trapezoid"
      -n "rating" "$cli rating --from 10 --to 100 --steps 10 $trapezoid"
      -n "serve (one request)" "sh -c '$cli serve < $work/request.jsonl'"
      -n "batch (one case)" "$cli batch $work/case.csv --jobs 1")
if [ $# -ge 1 ]; then
  runs+=(-n "other: compute json" "$1 $args --format json")
fi
hyperfine -N --warmup 10 --runs 200 "${runs[@]}"
