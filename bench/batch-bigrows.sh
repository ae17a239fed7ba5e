#!/usr/bin/env bash
# Peak memory of `sluvara-cli batch` when every row is huge (plain names, and
# names json must escape byte by byte), and how fast the commands give up on
# endless input (show, batch and serve of /dev/zero), on a Release build.
#
#   bench/batch-bigrows.sh [ROWS]   (default 3000 rows, each with a 1 MB name)
#
# The memory must stay flat whatever --jobs; show and batch of /dev/zero must
# end at once. Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

rows="${1:-3000}"
build=build-release
work="${TMPDIR:-/tmp}/sluvara-batch-bigrows"
mkdir -p "$work"

if [ ! -x /usr/bin/time ]; then
  echo "bench/batch-bigrows.sh needs GNU time (/usr/bin/time): apt-get install time" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target sluvara-cli >/dev/null
cli="$build/cli/sluvara-cli"

name=$(head -c 1000000 /dev/zero | tr '\0' x)
{
  echo "shape,units,length,discharge,diameter,n,slope,control_depth,side,name"
  for ((i = 0; i < rows; i++)); do echo "trapezoidal,,1000,100,10,0.013,0.001,5,2,$name"; done
} >"$work/bigrows.csv"
echo "input: $rows rows, $(du -m "$work/bigrows.csv" | cut -f1) MB"

for jobs in ${SLUVARA_BENCH_JOBS:-1 $(nproc) 64}; do
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$cli" batch "$work/bigrows.csv" --jobs "$jobs" >/dev/null
  read -r seconds peak <"$work/time.txt"
  echo "jobs $jobs: ${seconds} s, peak $(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }') MB"
done

# The json worst case: every byte of the name escaped in six.
name=$(head -c 1000000 /dev/zero | tr '\0' '\001')
{
  echo "shape,units,length,discharge,diameter,n,slope,control_depth,side,name"
  for ((i = 0; i < rows / 10; i++)); do echo "trapezoidal,,1000,100,10,0.013,0.001,5,2,$name"; done
} >"$work/escaped.csv"
for jobs in ${SLUVARA_BENCH_JOBS:-1 $(nproc) 64}; do
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$cli" batch "$work/escaped.csv" --jobs "$jobs" >/dev/null
  read -r seconds peak <"$work/time.txt"
  echo "escaped names, jobs $jobs: ${seconds} s, peak $(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }') MB"
done
rm -f "$work/escaped.csv"

for command in "show /dev/zero" "batch /dev/zero" "serve"; do
  /usr/bin/time -f "%e %M" -o "$work/time.txt" $cli $command </dev/zero >/dev/null 2>&1 || true
  read -r seconds peak < <(tail -n 1 "$work/time.txt")
  echo "$command: ${seconds} s, peak $(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }') MB"
done
rm -f "$work/bigrows.csv"
