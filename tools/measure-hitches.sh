#!/usr/bin/env bash
# Hitches of the windowed game: a 20-level autoplayed run drawn offscreen by Mesa's software
# renderer, every frame timed by the game itself (LUMORA_FRAME_TIMES), and the longest frame
# against the median. The save folder lies on a real disk (under the build folder unless SAVE_DIR
# says otherwise), since a save on tmpfs costs nothing and would hide the writes.
#
#   tools/measure-hitches.sh [path/to/lumora]      (default: build/lumora)
#
# Prints the game's summary line and one JSON line: frames, median_ms, p99_ms, max_ms,
# max_over_median, and the five longest frames with their numbers. The first frame (start-up,
# timed by tools/measure-desktop.sh) is left out.
#
# Then the same frames split by the screen each one showed, worked out from the run's trace by
# tools/hitches-by-screen.sh, as one JSON line: per screen its frames, median, p99, p99 over the
# level's median (the frames of a level in play) and its three longest frames.
#
# Then, when the benchmarks are built beside the game (bench/desktop_frame_bench), the floor of
# the same sitting: one unchanging level picture shown as many times, each frame timed alike
# (SamePictureAgain), as a second JSON line. Its spread is the machine's and the driver's, not
# the game's; on a shared or busy machine it alone can exceed the game's target.
set -euo pipefail

lumora=${1:-build/lumora}
levels=${LEVELS:-20}
if [ ! -x "$lumora" ]; then
    echo "measure-hitches: no program at $lumora; build it first or pass its path" >&2
    exit 1
fi
base=${SAVE_DIR:-$(dirname "$lumora")}
work=$(mktemp -d "$base/hitches.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ "$(stat -f -c %T "$work")" = tmpfs ]; then
    echo "measure-hitches: $work is on tmpfs; writes there cost nothing (set SAVE_DIR to a real disk)" >&2
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}

LUMORA_FRAME_TIMES="$work/frames.txt" "$lumora" --autoplay --levels "$levels" --seed 1 \
    --save-dir "$work/save" --trace "$work/trace.jsonl" >"$work/run.json" 2>"$work/err.txt"
grep 'frame times' "$work/err.txt" >&2 || true

tail -n +2 "$work/frames.txt" | awk '{ print NR + 1, $1 }' | sort -k2,2 -g >"$work/sorted.txt"
awk -v top="$(sort -k2,2 -gr "$work/sorted.txt" | head -5 | awk '{ printf "%s[%d,%.2f]", (NR > 1 ? "," : ""), $1, $2 }')" '
    { t[NR] = $2 }
    END {
        n = NR
        median = (n % 2 == 1) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
        p = int(n * 0.99); if (p < 1) p = 1
        printf "{\"frames\":%d,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"max_ms\":%.3f,\"max_over_median\":%.2f,\"longest\":[%s]}\n",
            n, median, t[p], t[n], t[n] / median, top
    }' "$work/sorted.txt"

ran=$(grep -o '"frames":[0-9]*' "$work/run.json" | cut -d: -f2)
timed=$(wc -l <"$work/frames.txt")
if [ "$ran" != "$timed" ]; then
    echo "measure-hitches: the game ran ${ran:-no} frames but timed $timed" >&2
    exit 1
fi
"$(dirname "$0")/hitches-by-screen.sh" "$work/frames.txt" "$work/trace.jsonl"

bench=$(dirname "$lumora")/bench/desktop_frame_bench
if [ -x "$bench" ]; then
    "$bench" --benchmark_filter='^SamePictureAgain' >"$work/same.txt" 2>&1 || true
    line=$(grep '^SamePictureAgain' "$work/same.txt" | head -1)
    field() { grep -o "$1=[0-9.e+-]*" <<<"$line" | cut -d= -f2; }
    if [ -n "$line" ]; then
        printf '{"same_picture":{"median_ms":%s,"p99_ms":%s,"max_ms":%s,"max_over_median":%s}}\n' \
            "$(field median_ms)" "$(field p99_ms)" "$(field max_ms)" "$(field max_over_median)"
    else
        echo "measure-hitches: the same-picture loop did not run:" >&2
        tail -n 3 "$work/same.txt" >&2
    fi
fi
