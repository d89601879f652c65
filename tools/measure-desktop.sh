#!/usr/bin/env bash
# Peak memory and start-up time of the windowed game, drawn offscreen by Mesa's software
# renderer (no display needed). Prints one JSON line.
#
#   tools/measure-desktop.sh [path/to/lumora]      (default: build/lumora)
#
# peak_rss_mb               the largest resident set of an autoplayed run of FRAMES frames
#                           (default 600, ten seconds at the 60 fps cap)
# start_to_first_frame_ms   from starting the program to its first frame finished and shown
#                           (window, context, shaders, designer data, the font, the first frame
#                           with its interface), as the game reports it on standard error when
#                           LUMORA_REPORT_FIRST_FRAME=1; median of 5 runs. null for a build that
#                           does not report it.
# start_to_exit_ms          from starting the program to its exit after one frame (the above
#                           plus closing the window, the sound device and the process); median
#                           of the same 5 runs
set -euo pipefail

lumora=${1:-build/lumora}
frames=${FRAMES:-600}
if [ ! -x "$lumora" ]; then
    echo "measure-desktop: no program at $lumora; build it first or pass its path" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "measure-desktop: /usr/bin/time is missing (apt-get install time)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}

/usr/bin/time -f '%M' -o "$work/rss" \
    "$lumora" --autoplay --seed 1 --frames "$frames" --save-dir "$work/save" >"$work/run.json"
rss_kb=$(tail -n 1 "$work/rss")

median() { sort -n | sed -n 3p; }

firsts=()
exits=()
for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    # The marker is read as it is written (standard error is not buffered), while the program
    # goes on to its exit.
    first=$(LUMORA_REPORT_FIRST_FRAME=1 "$lumora" --autoplay --seed 1 --frames 1 --save-dir "$work/start$i" \
        2>&1 >/dev/null | while IFS= read -r line; do
        if [[ $line == *"first frame shown"* ]]; then
            echo $((($(date +%s%N) - start) / 1000000))
        fi
    done)
    end=$(date +%s%N)
    exits+=($(((end - start) / 1000000)))
    if [ -n "$first" ]; then
        firsts+=("$first")
    fi
done
exit_ms=$(printf '%s\n' "${exits[@]}" | median)
if [ ${#firsts[@]} -eq 5 ]; then
    first_ms=$(printf '%s\n' "${firsts[@]}" | median)
else
    first_ms=null
fi

printf '{"peak_rss_mb":%s,"start_to_first_frame_ms":%s,"start_to_exit_ms":%s,"frames":%s}\n' \
    "$(awk -v kb="$rss_kb" 'BEGIN { printf "%.1f", kb / 1024 }')" "$first_ms" "$exit_ms" "$frames"
