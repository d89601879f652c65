#!/usr/bin/env bash
# Runs the four fuzz targets side by side for a fixed time each: the designer data loader, the
# stored settings reader, the daily reward time parser and the recording reader. Seeds come from
# tests/fuzz/corpus/ (never written to); what the fuzzer finds goes to the build folder, a crash
# or a hang too.
#   tools/run-fuzz.sh BUILD_FOLDER SECONDS
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds}
root=$(cd "$(dirname "$0")/.." && pwd)

pids=()
for target in designer_data stored_settings daily_reward_time recording; do
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
targets=(designer_data stored_settings daily_reward_time recording)
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$')
    echo "fuzz $target: ${runs:-?} inputs in ${seconds} s, no crash"
  else
    failed=1
    echo "fuzz $target: FAILED; the input is in $build/findings/$target/, the log in $build/$target.log" >&2
    grep -m1 -A12 'ERROR: ' "$build/$target.log" >&2
  fi
done
exit $failed
