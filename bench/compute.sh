#!/usr/bin/env bash
# Whole-process time of every sluvara-cli command that does not draw, on a
# Release build, hyperfine and the commands pinned to one core (hyperfine:
# apt-get install hyperfine). Each should start about as fast as compute:
# the last lines give each command's median over compute's. Not part of the
# test suite.
#
#   bench/compute.sh [OTHER_SLUVARA_CLI]   (also times another build's compute, to compare)
#   RUNS=500 bench/compute.sh              (200 runs each by default)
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
pipe="--diameter 3 --length 100 --slope 0.02 --n 0.013 --inlet concrete-square-headwall --tailwater 1"
printf '%s\n' '{"command": "compute", "shape": "circular", "length": "500", "discharge": "2", "diameter": "1.5", "n": "0.013", "slope": "0.01"}' > "$work/request.jsonl"
printf 'shape,length,discharge,diameter,n,slope\ncircular,500,2,1.5,0.013,0.01\n' > "$work/case.csv"
printf '%s\n' '{"units": "english", "points": [[0, 6], [0, 3], [95, 3], [95, 0], [105, 0], [105, 3], [200, 3], [200, 6]], "roughness": {"left": 0.05, "channel": 0.03, "right": 0.05}, "banks": [95, 105]}' > "$work/section.json"
runs=(-n "compute json" "$cli $args --format json"
      -n "compute flo" "$cli $args --format flo"
      -n "show json" "$cli show $work/example.flo --format json"
      -n "analyze json" "$cli analyze ${args#compute } --format json"
      -n "design" "$cli design --solve depth --discharge 100 $trapezoid"
      -n "rating" "$cli rating --from 10 --to 100 --steps 10 $trapezoid"
      -n "culvert" "$cli culvert $pipe --discharge 150"
      -n "culvert-curve" "$cli culvert-curve $pipe --from 10 --to 200 --steps 100"
      -n "section" "$cli section --section $work/section.json --discharge 300 --slope 0.001"
      -n "serve (one request)" "sh -c '$cli serve < $work/request.jsonl'"
      -n "batch (one case)" "$cli batch $work/case.csv --jobs 1")
if [ $# -ge 1 ]; then
  runs+=(-n "other: compute json" "$1 $args --format json")
fi

# Each command must run as given before it is timed.
for ((i = 2; i < ${#runs[@]}; i += 3)); do
  sh -c "${runs[$i]}" >/dev/null
done

core=$(($(nproc) - 1))
taskset -c "$core" hyperfine -N --warmup 10 --runs "${RUNS:-200}" --export-json "$work/times.json" "${runs[@]}"
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]["median"]
for r in results:
    print(f'{r["command"]:22s} median {r["median"] * 1000:7.3f} ms  {r["median"] / base:5.2f}x compute json')
PY
