#!/usr/bin/env bash
# Checks that every #include of the game's own files points down the layers of DESIGN.md, or
# sideways inside one layer: a file may include its own folder and the folders listed for it
# below. The includes that the game's own cross-calls need beyond that are listed in EXCEPTIONS,
# each with its reason. Prints every include that breaks the rules and exits with 1.
#
#   tools/check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

GAME="gameplay screens services characters ads"
DRAWING="render interface capture synth"

# The layer rules: a folder, and the folders it may include besides its own.
declare -A MAY_INCLUDE=(
  [lab]="app desktop web houseads $DRAWING scenes $GAME engine"
  [app]="desktop web houseads $DRAWING scenes $GAME engine"
  [desktop]="$DRAWING engine"
  [web]="$DRAWING engine"
  [houseads]="$DRAWING engine"
  [render]="engine"
  [interface]="render engine"
  [capture]="render engine"
  [synth]="engine"
  [scenes]="$GAME engine"
  [gameplay]="$GAME engine"
  [screens]="$GAME engine"
  [services]="$GAME engine"
  [characters]="$GAME engine"
  [ads]="$GAME engine"
  [engine]=""
)

# Includes allowed beyond the rules: "including file -> included file", with the reason above.
EXCEPTIONS=(
  # The house ads stage the game's own content: its characters, platforms and name from the
  # designer data, through the same interface factory as the game's screens, and they write
  # their notifications to the game's trace.
  "houseads/AdTrace.h -> gameplay/GameTrace.h"
  "houseads/HouseAdStage.cpp -> scenes/DesignerData.h"
  "houseads/HouseAdStage.cpp -> scenes/Palette.h"
  "houseads/HouseAdStage.cpp -> scenes/UiFactory.h"
  "houseads/HouseAdStage.h -> scenes/HouseAdSettings.h"
  "houseads/HouseAds.cpp -> scenes/DesignerData.h"
  "houseads/HousePrimaryAdNetwork.h -> scenes/HouseAdSettings.h"
  "houseads/HouseSecondaryAdNetwork.h -> scenes/HouseAdSettings.h"
  # The program starts the designers' balance runs when asked for them; the lab itself plays on
  # the headless host below it.
  "app/main.cpp -> lab/Balance.h"
)

is_exception() {
  local pair="$1 -> $2" e
  for e in "${EXCEPTIONS[@]}"; do
    [ "$e" = "$pair" ] && return 0
  done
  return 1
}

allowed() {
  local from="$1" to="$2" f
  [ "$from" = "$to" ] && return 0
  for f in ${MAY_INCLUDE[$from]}; do
    [ "$f" = "$to" ] && return 0
  done
  return 1
}

INCLUDE='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
failures=0
for folder in "${!MAY_INCLUDE[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    [[ "${rest#*:}" =~ $INCLUDE ]] || continue
    included="${BASH_REMATCH[1]}"
    target="${included%%/*}"
    # Only the game's own folders are checked; system and library headers pass.
    [ "$target" != "$included" ] && [ -n "${MAY_INCLUDE[$target]+set}" ] || continue
    if ! allowed "$folder" "$target" && ! is_exception "$file" "$included"; then
      echo "$file:$line: includes $included, but $folder/ may use only: $folder ${MAY_INCLUDE[$folder]}" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp' \
             --include='*.c' --include='*.inc' || true)
done

# An exception that no longer matches an include is stale: the rules have caught up with it.
for e in "${EXCEPTIONS[@]}"; do
  file="${e%% -> *}"
  included="${e#* -> }"
  if ! grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$included\"" "$file" 2>/dev/null; then
    echo "tools/check-includes.sh: the exception \"$e\" matches no include any more; remove it" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "tools/check-includes.sh: $failures include(s) break the layer rules (see DESIGN.md and docs/ARCHITECTURE.md)" >&2
  exit 1
fi
