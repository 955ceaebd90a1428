#!/usr/bin/env bash
# The game's files use each other without a circle. A header and the sources that belong to
# it are one unit: its own .cpp, and a .cpp without a header of its own that includes it first
# and begins with its name (GameViewControllerKept.cpp belongs to GameViewController). Every
# include of another unit's header is an edge, and tsort refuses a graph with a loop, naming
# the units on it. A piece that needs the controller reaches it through a narrow interface
# the controller implements (PieceEvents), never by including it.
# Usage: game_units_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
unit_of() {
  local file=$1 unit=${1%.*} first
  if [[ $file == *.cpp && ! -f $unit.h ]]; then
    first=$(grep -m1 '^#include "' "$file" | sed -nE 's|^#include "(game/.*)\.h"$|\1|p')
    if [[ -n $first && $(basename "$unit") == "$(basename "$first")"* ]]; then unit=$first; fi
  fi
  echo "$unit"
}
edges=$(find game -name '*.h' -o -name '*.cpp' | sort | while read -r file; do
  unit=$(unit_of "$file")
  sed -nE 's|^#include "(game/[^"]*)\.h"$|\1|p' "$file" | while read -r dep; do
    if [[ $dep != "$unit" ]]; then echo "$unit $dep"; fi
  done
done | sort -u)
if [ -z "$edges" ]; then
  echo "game units: no includes between units found" >&2
  exit 1
fi
if ! loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null); then
  echo "game units include each other in a circle:" >&2
  printf '%s\n' "$loop" >&2
  exit 1
fi
