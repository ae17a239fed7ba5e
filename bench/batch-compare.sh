#!/usr/bin/env bash
# `sluvara-cli batch --jobs 1` of this Release build against another build,
# in alternated runs on one core, on the mix of bench/batch.sh:
#
#   bench/batch-compare.sh OTHER_SLUVARA_CLI [CASES] [RUNS] [BATCH OPTIONS...]
#                                           (100000 cases, 12 runs, jsonl)
#
# The options go to both builds' batch (`--format csv` compares a build
# with one whose jsonl objects had fewer members). SLUVARA_BENCH_CPU
# chooses the core (the last one otherwise).
# Prints the median of the runs' time ratios (other / this), the figure to
# quote on a machine whose speed drifts: each pair sees nearly the same
# machine. Checks that both builds print the same bytes. Not part of the
# test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: bench/batch-compare.sh OTHER_SLUVARA_CLI [CASES] [RUNS]" >&2
  exit 1
fi
other="$1"
cases="${2:-100000}"
runs="${3:-12}"
options=("${@:4}")
build=build-release
work="${TMPDIR:-/tmp}/sluvara-batch-compare"
mkdir -p "$work"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"

awk -v n="$cases" -f bench/batch-cases.awk >"$work/cases.csv"

if ! cmp -s <("$other" batch "$work/cases.csv" --jobs 1 "${options[@]}" 2>&1) \
  <("$cli" batch "$work/cases.csv" --jobs 1 "${options[@]}" 2>&1); then
  echo "the two builds print different output" >&2
  exit 1
fi

core="${SLUVARA_BENCH_CPU:-$(($(nproc) - 1))}"
# seconds CLI: user + system time of one run
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" taskset -c "$core" "$1" batch "$work/cases.csv" \
    --jobs 1 "${options[@]}" >/dev/null 2>&1 || true
  tail -n 1 "$work/time.txt" | awk '{ print $1 + $2 }'
}
for ((i = 0; i < runs; i++)); do
  echo "$(seconds "$other") $(seconds "$cli")"
done | awk '{ printf "%.4f\n", $1 / $2 }' | sort -n | awk -v cases="$cases" '
  { ratio[NR] = $1 }
  END {
    m = (NR % 2) ? ratio[(NR + 1) / 2] : (ratio[NR / 2] + ratio[NR / 2 + 1]) / 2
    printf "%d runs of %s cases: median ratio %.2fx (range %.2f..%.2f)\n", NR, cases, m, ratio[1], ratio[NR]
  }'
