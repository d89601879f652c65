#!/usr/bin/env bash
# The game binary's own level frame at a phone's size on a weak machine: Mesa's software
# renderer on THREADS rasteriser threads (default 1) at 1080 x 1920, offscreen. A seeded
# autoplayed run steps 1/60 s a frame, so a run of 700 frames and one of 300 play the same
# frames up to the 300th; the difference of their wall times over 400 is what one frame of
# level 1 in play costs, start-up and exit cancelled out. Beside it, in the same sitting, the
# bare window and context of the same size (bench/bare_gl_context) the same way: the floor.
#
#   tools/measure-game-frame.sh [BUILD_DIR]      (default: build)
#
# RUNS (default 3) pairs of runs, interleaved with the bare ones; prints one JSON line with the
# median of each: level_frame_ms, bare_frame_ms, and every run's figure.
set -euo pipefail

build=${1:-build}
runs=${RUNS:-3}
threads=${THREADS:-1}
lumora=$build/lumora
bare=$build/bench/bare_gl_context
for program in "$lumora" "$bare"; do
    if [ ! -x "$program" ]; then
        echo "measure-game-frame: no program at $program; build it first (make build)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LP_NUM_THREADS=$threads

# Microseconds one run of the command takes, start to exit.
wall() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# The bare context asks for the samples a pixel the game got.
samples=$(LUMORA_REPORT_FIRST_FRAME=1 "$lumora" --size 1080x1920 --frames 1 --save-dir "$work/probe" 2>&1 >/dev/null |
    sed -nE 's/.*first frame shown \(.*, ([0-9]+) samples.*/\1/p' | head -1)
if [ -z "$samples" ]; then
    echo "measure-game-frame: the game did not say which context it got" >&2
    exit 1
fi

game=()
floor=()
for i in $(seq "$runs"); do
    short=$(wall "$lumora" --size 1080x1920 --autoplay --seed 1 --frames 300 --save-dir "$work/s$i")
    long=$(wall "$lumora" --size 1080x1920 --autoplay --seed 1 --frames 700 --save-dir "$work/l$i")
    game+=("$(awk -v a="$short" -v b="$long" 'BEGIN { printf "%.2f", (b - a) / 400 / 1000 }')")
    short=$(wall "$bare" --samples "$samples" --width 1080 --height 1920 --frames 300)
    long=$(wall "$bare" --samples "$samples" --width 1080 --height 1920 --frames 700)
    floor+=("$(awk -v a="$short" -v b="$long" 'BEGIN { printf "%.2f", (b - a) / 400 / 1000 }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
join() { local IFS=,; echo "$*"; }
printf '{"threads":%d,"samples":%d,"level_frame_ms":%s,"bare_frame_ms":%s,"level_runs":[%s],"bare_runs":[%s]}\n' \
    "$threads" "$samples" "$(median "${game[@]}")" "$(median "${floor[@]}")" "$(join "${game[@]}")" "$(join "${floor[@]}")"
