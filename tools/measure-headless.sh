#!/bin/sh
# Headless frames per second of the game before the speed work and now, in one run.
#
#   tools/measure-headless.sh [NEW_BINARY]
#
# The old binary is the tree just before the first commit of the speed work (the one that brought
# component look-ups by class number, engine/ComponentType). It is built in a throwaway detached
# worktree with its build folder outside the repository, both removed afterwards; set OLD_BINARY
# to a binary built from that commit to skip the build. NEW_BINARY defaults to build/lumora.
#
# Both play the same seeded run (60 levels, seed 1, the built-in player, a fresh save folder each
# time), RUNS times each, taken in turn so that the machine's load falls on both alike. Frames come
# from the summary line, CPU time (user + system) from /usr/bin/time; the median run of each counts.
set -eu

cd "$(dirname "$0")/.."
NEW_BINARY=${1:-build/lumora}
RUNS=${RUNS:-7}
LEVELS=${LEVELS:-60}
SEED=${SEED:-1}
JOBS=${JOBS:-4}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumora-headless.XXXXXX")
old_tree=""
cleanup() {
    if [ -n "$old_tree" ]; then
        git worktree remove --force "$old_tree" >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

if [ ! -x "$NEW_BINARY" ]; then
    echo "no game binary at $NEW_BINARY (make build)" >&2
    exit 1
fi

first=$(git log --reverse --format=%H -- engine/ComponentType.h | head -n 1)
if [ -z "$first" ]; then
    echo "cannot find the first commit of the speed work" >&2
    exit 1
fi
old_commit=$(git rev-parse "$first^")

if [ -z "${OLD_BINARY:-}" ]; then
    old_tree="$scratch/old-tree"
    git worktree add --detach "$old_tree" "$old_commit" >/dev/null 2>&1
    echo "building the old tree ($(git log -1 --format='%h %s' "$old_commit"))" >&2
    cmake -S "$old_tree" -B "$scratch/old-build" -DCMAKE_BUILD_TYPE=Release -DLUMORA_BENCH=OFF >/dev/null
    cmake --build "$scratch/old-build" -j "$JOBS" --target lumora >/dev/null
    OLD_BINARY="$scratch/old-build/lumora"
fi

# One seeded run: prints "frames cpu_seconds".
measure() {
    save="$scratch/save.$$"
    rm -rf "$save"
    mkdir -p "$save"
    /usr/bin/time -f "%U %S" -o "$scratch/time" \
        "$1" --headless --autoplay --levels "$LEVELS" --seed "$SEED" --save-dir "$save" >"$scratch/summary"
    frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' "$scratch/summary" | tail -n 1)
    cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$scratch/time")
    rm -rf "$save"
    echo "$frames $cpu"
}

: >"$scratch/old.runs"
: >"$scratch/new.runs"
i=0
while [ "$i" -lt "$RUNS" ]; do
    measure "$OLD_BINARY" >>"$scratch/old.runs"
    measure "$NEW_BINARY" >>"$scratch/new.runs"
    i=$((i + 1))
done

# The median of the runs' frames per second.
median_fps() {
    awk '$2 > 0 { print $1 / $2 }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
old_frames=$(awk 'NR == 1 { print $1 }' "$scratch/old.runs")
new_frames=$(awk 'NR == 1 { print $1 }' "$scratch/new.runs")
old_fps=$(median_fps "$scratch/old.runs")
new_fps=$(median_fps "$scratch/new.runs")

echo "old tree:  $(git log -1 --format=%h "$old_commit")  $old_frames frames a run"
echo "new tree:  $(git rev-parse --short HEAD)  $new_frames frames a run"
if [ "$old_frames" != "$new_frames" ]; then
    echo "(the game has changed since the old tree, so the seeded runs differ in length; frames/s still compare)" >&2
fi
awk -v o="$old_fps" -v n="$new_fps" -v r="$RUNS" 'BEGIN {
    printf "headless frames/s (median of %d runs, CPU time): old %.0f  new %.0f  new/old %.2f\n", r, o, n, n / o
}'
