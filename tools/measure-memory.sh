#!/usr/bin/env bash
# The windowed game's own memory: its peak resident set in an autoplayed run against a bare
# SDL2 window and OpenGL context (bench/bare_gl_context) with the same settings, same run. The
# game says which context and multisampling it got and at what size; the bare program asks for
# exactly those. Both are drawn offscreen by Mesa's software renderer.
#
#   tools/measure-memory.sh [BUILD_DIR]      (default: build)
#
# FRAMES (default 1800: the first level and the start of the next) sets the game's run; the bare
# context shows as many frames. The sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says
# otherwise, so the music is made and held as on a machine with speakers (without a device the
# game makes no sound at all and would look smaller than it is).
#
# The bare context runs twice: clearing only, and drawing one triangle of a two-line shader each
# frame (--shader). The second is the least any drawing program pays the driver (on Mesa's
# software renderer: LLVM, its working memory and the code it makes), so the game's share over
# it is the part the game's own choices decide.
#
# The game runs once more with no audio device (SDL_AUDIODRIVER naming none), so it makes and
# holds no sound at all: the difference is what the sound costs at the peak.
#
# Prints one JSON line: game_peak_mib, bare_peak_mib, game_own_mib (over the clearing context),
# shader_floor_mib (the shader-drawing context over the clearing one), game_over_floor_mib,
# sound_mib (the game over itself without a device), and the context compared.
set -euo pipefail

build=${1:-build}
frames=${FRAMES:-1800}
lumora=$build/lumora
bare=$build/bench/bare_gl_context
for program in "$lumora" "$bare"; do
    if [ ! -x "$program" ]; then
        echo "measure-memory: no program at $program; build it first (make build)" >&2
        exit 1
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "measure-memory: /usr/bin/time is missing (apt-get install time)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

LUMORA_REPORT_FIRST_FRAME=1 /usr/bin/time -f '%M' -o "$work/game.rss" \
    "$lumora" --autoplay --seed 1 --frames "$frames" --save-dir "$work/save" >/dev/null 2>"$work/game.err"
context=$(grep -o 'first frame shown (.*)' "$work/game.err" | head -1)
if [ -z "$context" ]; then
    echo "measure-memory: the game did not say which context it got" >&2
    exit 1
fi
# "first frame shown (OpenGL 3.3, 4 samples, 540x960)"
samples=$(sed -E 's/.*, ([0-9]+) samples.*/\1/' <<<"$context")
size=$(sed -E 's/.*, ([0-9]+x[0-9]+)\).*/\1/' <<<"$context")
es=()
if [[ $context == *"OpenGL ES"* ]]; then
    es=(--es)
fi
/usr/bin/time -f '%M' -o "$work/bare.rss" "$bare" "${es[@]}" --samples "$samples" --width "${size%x*}" \
    --height "${size#*x}" --frames "$frames" 2>"$work/bare.err"
/usr/bin/time -f '%M' -o "$work/shader.rss" "$bare" "${es[@]}" --samples "$samples" --width "${size%x*}" \
    --height "${size#*x}" --frames "$frames" --shader 2>"$work/shader.err"

SDL_AUDIODRIVER=lumora-no-device /usr/bin/time -f '%M' -o "$work/silent.rss" \
    "$lumora" --autoplay --seed 1 --frames "$frames" --save-dir "$work/silent-save" >/dev/null 2>"$work/silent.err"

game_kb=$(tail -n 1 "$work/game.rss")
silent_kb=$(tail -n 1 "$work/silent.rss")
bare_kb=$(tail -n 1 "$work/bare.rss")
shader_kb=$(tail -n 1 "$work/shader.rss")
awk -v g="$game_kb" -v b="$bare_kb" -v s="$shader_kb" -v q="$silent_kb" -v c="${context#first frame shown (}" \
    -v f="$frames" 'BEGIN {
    sub(/\)$/, "", c)
    printf "{\"game_peak_mib\":%.1f,\"bare_peak_mib\":%.1f,\"game_own_mib\":%.1f,\"shader_floor_mib\":%.1f,", \
        g / 1024, b / 1024, (g - b) / 1024, (s - b) / 1024
    printf "\"game_over_floor_mib\":%.1f,\"sound_mib\":%.1f,", (g - s) / 1024, (g - q) / 1024
    printf "\"context\":\"%s\",\"frames\":%d}\n", c, f
}'
