#!/bin/sh
# Headless frames per second of the game before the speed work and now, in one run.
#
#   tools/measure-headless.sh [NEW_BINARY]
#
# The old binary is the tree just before the first commit of the speed work (the one that brought
# component look-ups by class number, engine/ComponentType). It is built in a throwaway detached
# worktree with its build folder outside the repository, both removed afterwards; set OLD_BINARY
# to a binary built from that commit to skip the build (and OLD_DATA to that commit's data folder
# when the binary cannot find its own). NEW_BINARY defaults to build/lumora.
#
# Both play the same seeded run (60 levels, seed 1, the built-in player, a fresh save folder each
# time). A measurement is REPEAT such runs; RUNS measurements of each binary are taken in turn, so
# that the machine's load falls on both alike. Frames come from the summary lines, CPU time (user +
# system) from /usr/bin/time; the median measurement of each binary counts.
# The save folders live in memory (/dev/shm when there is one; SAVE_ROOT chooses another), so that
# the disk's flushes of the stored settings, the same for both, do not stand in for the game's work.
set -eu

cd "$(dirname "$0")/.."
NEW_BINARY=${1:-build/lumora}
RUNS=${RUNS:-5}
REPEAT=${REPEAT:-5}
LEVELS=${LEVELS:-60}
SEED=${SEED:-1}
JOBS=${JOBS:-4}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumora-headless.XXXXXX")
if [ -z "${SAVE_ROOT:-}" ]; then
    SAVE_ROOT=$scratch
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        SAVE_ROOT=/dev/shm
    fi
fi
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

# REPEAT seeded runs of binary $1 back to back under one /usr/bin/time, which adds up the CPU time
# of them all, well above its hundredth-of-a-second steps (further arguments go to the game):
# prints "frames cpu_seconds" for the lot.
measure() {
    binary=$1
    shift
    /usr/bin/time -f "%U %S" -o "$scratch/time" sh -c '
        scratch=$1 save_root=$2 levels=$3 seed=$4 repeat=$5 binary=$6
        shift 6
        : >"$scratch/summary"
        i=0
        while [ "$i" -lt "$repeat" ]; do
            save=$(mktemp -d "$save_root/lumora-save.XXXXXX")
            "$binary" --headless --autoplay --levels "$levels" --seed "$seed" --save-dir "$save" "$@" \
                >>"$scratch/summary" || exit 1
            rm -rf "$save"
            i=$((i + 1))
        done' sh "$scratch" "$SAVE_ROOT" "$LEVELS" "$SEED" "$REPEAT" "$binary" "$@"
    frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' "$scratch/summary" | awk '{ n += $1 } END { print n }')
    cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$scratch/time")
    echo "$frames $cpu"
}

: >"$scratch/old.runs"
: >"$scratch/new.runs"
i=0
while [ "$i" -lt "$RUNS" ]; do
    if [ -n "${OLD_DATA:-}" ]; then
        measure "$OLD_BINARY" --data "$OLD_DATA" >>"$scratch/old.runs"
    else
        measure "$OLD_BINARY" >>"$scratch/old.runs"
    fi
    measure "$NEW_BINARY" >>"$scratch/new.runs"
    i=$((i + 1))
done

# The median of the runs' frames per second.
median_fps() {
    awk '$2 > 0 { print $1 / $2 }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
old_frames=$(awk -v r="$REPEAT" 'NR == 1 { print $1 / r }' "$scratch/old.runs")
new_frames=$(awk -v r="$REPEAT" 'NR == 1 { print $1 / r }' "$scratch/new.runs")
old_fps=$(median_fps "$scratch/old.runs")
new_fps=$(median_fps "$scratch/new.runs")

echo "save folders in $SAVE_ROOT"
echo "old tree:  $(git log -1 --format=%h "$old_commit")  $old_frames frames a run"
echo "new tree:  $(git rev-parse --short HEAD)  $new_frames frames a run"
if [ "$old_frames" != "$new_frames" ]; then
    echo "(the game has changed since the old tree, so the seeded runs differ in length; frames/s still compare)" >&2
fi
awk -v o="$old_fps" -v n="$new_fps" -v r="$RUNS" 'BEGIN {
    printf "headless frames/s (median of %d measurements, CPU time): old %.0f  new %.0f  new/old %.2f\n", r, o, n, n / o
}'
