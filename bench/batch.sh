#!/usr/bin/env bash
# Throughput and peak memory of `sluvara-cli batch` on a Release build.
#
#   bench/batch.sh [CASES]     (default 200000; the memory run uses 1000000)
#
# Generates CASES rows mixing the four shapes, mild and steep, both unit
# systems, then times jsonl output with --jobs 1, 8 and one per core, and the
# peak resident memory of a 1,000,000-case run and of a run of long rows.
# Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

cases="${1:-200000}"
memory_cases=1000000
build=build-release
work="${TMPDIR:-/tmp}/sluvara-batch-bench"
mkdir -p "$work"

if [ ! -x /usr/bin/time ]; then
  echo "bench/batch.sh needs GNU time (/usr/bin/time): apt-get install time" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"

# The bench's mix of cases (bench/batch-cases.awk).
generate() {
  awk -v n="$1" -f bench/batch-cases.awk
}

generate "$cases" >"$work/cases.csv"
generate "$memory_cases" >"$work/cases-1m.csv"
# Rows of 16 kB (a long channel name, json-escaped to 6 bytes a byte).
generate 20000 | awk 'BEGIN { c = sprintf("%c", 1); n = ""; for (i = 0; i < 16384; i++) n = n c }
  NR == 1 { print; next } { sub(/,$/, "," n); print }' >"$work/cases-long.csv"

# run JOBS FILE: prints "seconds peak_kb"
run() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$cli" batch "$2" --format jsonl --jobs "$1" --quiet >/dev/null || [ $? -eq 4 ]
  cat "$work/time.txt"
}

cores=$(nproc)
refused=$("$cli" batch "$work/cases.csv" --format csv --jobs 8 --quiet 2>&1 >/dev/null | wc -l)
echo "cases: $cases ($refused refused or failed)"
for jobs in 1 8 "$cores"; do
  read -r seconds peak < <(run "$jobs" "$work/cases.csv")
  rate=$(awk -v n="$cases" -v s="$seconds" 'BEGIN { printf "%.0f", n / s }')
  echo "jobs $jobs: ${seconds} s, $rate profiles/s, peak ${peak} kB"
  eval "rate_$jobs=$rate"
done
awk -v a="$rate_1" -v b="$rate_8" 'BEGIN { printf "speed-up with 8 jobs: %.2fx\n", b / a }'

for jobs in 1 "$cores"; do
  read -r seconds peak < <(run "$jobs" "$work/cases-1m.csv")
  rate=$(awk -v n="$memory_cases" -v s="$seconds" 'BEGIN { printf "%.0f", n / s }')
  echo "1,000,000 cases, jobs $jobs: ${seconds} s, $rate profiles/s, peak ${peak} kB ($(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MB)"
  eval "rate_m$jobs=$rate"
done
awk -v a="$rate_m1" -v b="$(eval echo \$rate_m$cores)" -v j="$cores" \
  'BEGIN { printf "speed-up with %d jobs (1,000,000 cases): %.2fx\n", j, b / a }'

read -r seconds peak < <(run "$cores" "$work/cases-long.csv")
echo "20,000 rows of 16 kB, jobs $cores: ${seconds} s, peak ${peak} kB ($(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MB)"
