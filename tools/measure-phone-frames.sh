#!/usr/bin/env bash
# The drawn frame at a phone's size on a weak machine: Mesa's software renderer with two
# rasteriser threads, then one, at 1080 x 1920 and at the game's window size. Each run puts the
# level frame beside the bare clear-and-present loop and the plain same-scene renderer, so the
# ratios (vs_clear, vs_naive) come from one run.
#
#   tools/measure-phone-frames.sh [path/to/desktop_frame_bench]   (default: build/bench/...)
set -euo pipefail

bench=${1:-build/bench/desktop_frame_bench}
if [ ! -x "$bench" ]; then
    echo "measure-phone-frames: no program at $bench; build it first (make build) or pass its path" >&2
    exit 1
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}
for threads in 2 1; do
    echo "== LP_NUM_THREADS=$threads"
    LP_NUM_THREADS=$threads "$bench" --benchmark_filter='ClearAndPresent|NaiveFrame|FullFrameOfALevel'
done
