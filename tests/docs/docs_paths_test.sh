#!/usr/bin/env bash
# Every path of the repository a page quotes exists: each code span (`...`) of the pages that
# starts with one of the repository's folders names a file or folder that is there, and each
# relative link ([...](x.md)) a file beside the page. A path with a placeholder
# (`tests/<layer>/...`) is held to what comes before it, a pattern (`engine/core/FloatChars.*`)
# must match a file, and a file named without its extension (`engine/ui/LineBreaks`) is one
# of that stem.
# Usage: docs_paths_test.sh SOURCE_DIR PAGE...
set -euo pipefail
set -f # the paths are words to check, not patterns for the shell to expand
root=$1
shift
folders='app|assets|bench|docs|engine|examples|framework|fuzz|game|packaging|scripts|tests|tools|web'
status=0
for page in "$@"; do
  [ -f "$root/$page" ] || { echo "$page: no such page" >&2; status=1; continue; }
  # Code spans, which may run over a line break; fenced blocks left out.
  spans=$(sed '/^```/,/^```/d' "$root/$page" | tr '\n' ' ' | awk 'BEGIN { RS = "`" } NR % 2 == 0')
  paths=$(printf '%s\n' "$spans" | awk '{ print $1 }' | grep -E "^($folders)/" || true)
  links=$(grep -oE '\]\([^)#:]+\)' "$root/$page" | sed -E 's/^\]\(//; s/\)$//' || true)
  for path in $paths; do
    path=${path%%[,.;:)]}
    path=${path%%<*}
    path=${path%%...*}
    case $path in
      *'*'*) found=$(compgen -G "$root/$path" || true) ;;
      *) [ -e "$root/$path" ] && found=yes || found=$(compgen -G "$root/$path.*" || true) ;;
    esac
    if [ -n "$found" ]; then continue; fi
    echo "$page: \`$path\` is not in the repository" >&2
    status=1
  done
  for link in $links; do
    [ -e "$(dirname "$root/$page")/$link" ] && continue
    echo "$page: link ($link) leads nowhere" >&2
    status=1
  done
done
exit $status
