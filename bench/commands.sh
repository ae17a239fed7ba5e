#!/usr/bin/env bash
# Whole-process time of each sluvara-cli command against compute's, on a
# Release build, pinned to one core (hyperfine: apt-get install hyperfine).
# Prints hyperfine's table and each command's median over compute's median.
# culvert and section are timed when the build has them. Not part of the
# test suite.
#
#   bench/commands.sh [RUNS]   (200 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v hyperfine >/dev/null; then
  echo "bench/commands.sh needs hyperfine: apt-get install hyperfine" >&2
  exit 1
fi
runs="${1:-200}"
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"
work="${TMPDIR:-/tmp}/sluvara-commands-bench"
mkdir -p "$work"

channel="--shape trapezoidal --units english --length 1000 --discharge 100 --width 10 --n 0.013 --slope 0.001 --control-depth 5 --side 2"
names=(compute analyze design rating)
commands=("$cli compute $channel --format json"
          "$cli analyze $channel --upstream-depth 0.5 --format json"
          "$cli design --shape circular --solve diameter --discharge 20 --n 0.013 --slope 0.002 --max-depth-ratio 0.8 --format json"
          "$cli rating --shape circular --diameter 3 --n 0.013 --slope 0.001 --from 1 --to 30 --steps 100 --format json")
for extra in culvert section; do
  if "$cli" help "$extra" >/dev/null 2>&1; then
    echo "note: $extra is in this build; add its command line here to time it" >&2
  fi
done

# Each command must run as given before it is timed.
for c in "${commands[@]}"; do
  $c >/dev/null
done

core=$(($(nproc) - 1))
args=()
for i in "${!names[@]}"; do
  args+=(-n "${names[$i]}" "${commands[$i]}")
done
# hyperfine and the commands it starts on one core
taskset -c "$core" hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/times.json" "${args[@]}"
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]["median"]
for r in results:
    print(f'{r["command"]:10s} median {r["median"] * 1000:7.3f} ms  {r["median"] / base:5.2f}x compute')
PY
