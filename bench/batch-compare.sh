#!/usr/bin/env bash
# `sluvara-cli batch --jobs 1` of this Release build against another build,
# in alternated runs on one core, on the mix of bench/batch.sh:
#
#   bench/batch-compare.sh OTHER_SLUVARA_CLI [CASES] [RUNS]   (100000 cases, 12 runs)
#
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
build=build-release
work="${TMPDIR:-/tmp}/sluvara-batch-compare"
mkdir -p "$work"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"

# The generator of bench/batch.sh, shared by sourcing would run that bench.
awk -v n="$cases" 'BEGIN {
  print "shape,units,length,discharge,diameter,n,slope,control_depth,side,name"
  for (i = 0; i < n; i++) {
    k = i % 8; v = (i % 97) / 970.0
    q = sprintf("%.3f", 1 + v); rn = sprintf("%.4f", 0.013 + v / 100)
    if (k == 0) printf "trapezoidal,english,1000,%s,10,%s,0.001,5,2,\n", 100 * q, rn
    if (k == 1) printf "trapezoidal,si,300,%s,3,%s,0.02,0,1.5,\n", 10 * q, rn
    if (k == 2) printf "circular,english,1000,%s,4,%s,0.001,3,,\n", 20 * q, rn
    if (k == 3) printf "circular,si,200,%s,1.2,%s,0.03,0,,\n", 1 * q, rn
    if (k == 4) printf "u-shaped,english,1000,%s,3,%s,0.001,2.5,,\n", 10 * q, rn
    if (k == 5) printf "u-shaped,english,500,%s,3,%s,0.02,0,,\n", 20 * q, rn
    if (k == 6) printf "elongated-circular,english,1000,%s,3,%s,0.001,3,1,\n", 15 * q, rn
    if (k == 7) printf "elongated-circular,si,300,%s,1,%s,0.02,0,0.5,\n", 1 * q, rn
  }
}' >"$work/cases.csv"

if ! cmp -s <("$other" batch "$work/cases.csv" --jobs 1) <("$cli" batch "$work/cases.csv" --jobs 1); then
  echo "the two builds print different output" >&2
  exit 1
fi

core=$(($(nproc) - 1))
# seconds CLI: user + system time of one run
seconds() {
  /usr/bin/time -f "%U %S" -o "$work/time.txt" taskset -c "$core" "$1" batch "$work/cases.csv" \
    --jobs 1 >/dev/null || true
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
