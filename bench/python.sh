#!/usr/bin/env bash
# Times the Python module, sluvara-cli serve and examples/dask_sweep.py on a
# Release build (build-release):
#
#   bench/python.sh [CASES [--sweep-only] [--runs N]]
#       (default 100000 cases for the batch timings; --sweep-only: only the
#       200,000-case sweep against batch, and its normal depths checked)
#
# See bench/python_bench.py for what is measured. Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

cases="${1:-100000}"
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLUVARA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target sluvara-cli sluvara_python >/dev/null
python="$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")"
PYTHONPATH="$PWD/$build/python" "${python:-/usr/bin/python3}" bench/python_bench.py \
  --cli "$build/cli/sluvara-cli" --cases "$cases" "${@:2}"
