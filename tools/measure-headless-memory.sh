#!/usr/bin/env bash
# Resident memory of a long headless run: samples VmRSS while `lumora --headless --autoplay`
# plays LEVELS level runs, and prints the first, middle and last samples and the peak.
# Usage: tools/measure-headless-memory.sh [LEVELS] [BUILD_DIR]
set -euo pipefail
levels=${1:-1000}
build=${2:-build}
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
"./$build/lumora" --headless --autoplay --levels "$levels" --seed 7 --save-dir "$save" >"$save/summary.json" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && samples+=("$rss")
  sleep 0.5
done
wait "$pid"
n=${#samples[@]}
peak=$(printf '%s\n' "${samples[@]}" | sort -n | tail -1)
echo "samples: $n (every 0.5 s), summary: $(cat "$save/summary.json")"
echo "rss kB: first ${samples[0]}, 10% ${samples[$((n / 10))]}, middle ${samples[$((n / 2))]}, last ${samples[$((n - 1))]}, peak $peak"
