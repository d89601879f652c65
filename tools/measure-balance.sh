#!/usr/bin/env bash
# The level lab's speed: a balance run of 100 levels x 3 skill tiers x 20 runs on every core,
# beside the same run on one thread (the floor it is spread from), in one sitting.
#
#   tools/measure-balance.sh [build/lumora]
set -euo pipefail
lumora=${1:-build/lumora}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {
  local start end
  start=$(date +%s%N)
  "$lumora" --balance --levels-from 1 --levels-to 100 --runs 20 --out "$out/$1" "${@:2}" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

all=$(run all)
one=$(run one --threads 1)
cores=$(nproc)
awk -v all="$all" -v one="$one" -v cores="$cores" 'BEGIN {
  printf "balance 100 levels x 3 tiers x 20 runs: %.2f s on %d threads, %.2f s on one thread (%.1fx)\n",
         all / 1000, cores, one / 1000, one / (all > 0 ? all : 1) }'
