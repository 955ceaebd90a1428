#!/usr/bin/env bash
# The engine's folders use each other without a circle (render reads assets through the
# resources store, so nothing of assets may include render): every include of another
# folder's file is an edge, and tsort refuses a graph with a loop, naming the folders on it.
# Usage: folders_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
edges=$(grep -rHo --include='*.h' --include='*.cpp' '^#include "engine/[a-z]*/' engine |
  sed -E 's|^engine/([a-z]+)/[^:]*:#include "engine/([a-z]+)/$|\1 \2|' | awk '$1 != $2' | sort -u)
if [ -z "$edges" ]; then
  echo "engine folders: no includes between folders found" >&2
  exit 1
fi
if ! loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null); then
  echo "engine folders include each other in a circle:" >&2
  printf '%s\n' "$loop" >&2
  exit 1
fi
