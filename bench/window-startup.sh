#!/usr/bin/env bash
# Times the window: from process start to the first painted main window, and
# Compute of the worked trapezoidal profile to a filled, drawn table.
# Runs under a private X server (xvfb-run) with the xcb platform, or under
# the current display when there is one and --here is given.
# Usage: bench/window-startup.sh [build-dir] [runs] [--here]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
runs="${2:-10}"
bin="$dir/app/sluvara"
[ -x "$bin" ] || { echo "build first: scripts/build $dir" >&2; exit 1; }

measure() {
  local i start out paint
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    out=$(QT_QPA_PLATFORM=xcb "$bin" --measure-startup 2>/dev/null)
    paint=$(sed -n 's/^first-paint-epoch-ns //p' <<<"$out")
    echo "startup-ms $(( (paint - start) / 1000 )) $(grep compute <<<"$out")"
  done | sort -n -k2 | awk '
    { s[NR] = $2 / 1000; c[NR] = $5 }
    END {
      n = NR
      printf "first paint after start: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n", s[int((n + 1) / 2)], s[1], s[n], n
      worst = 0; for (i = 1; i <= n; i++) if (c[i] > worst) worst = c[i]
      printf "Compute to filled table: %.3f ms median (worst run median %.3f ms)\n", c[int((n + 1) / 2)], worst
    }'
}

if [ "${3:-}" = "--here" ]; then
  measure
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$dir" "$runs" --here
fi
