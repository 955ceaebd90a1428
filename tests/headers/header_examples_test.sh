#!/usr/bin/env bash
# Holds the compiled copies of the header comments' usage examples to their headers: each
# stretch of a test between "// example: HEADER" and "// end example" must appear in that
# header's comments, word for word (layout aside, as the formatter lays out the test). An
# example changed in a header and not in its test, or the other way round, fails here.
# Usage: header_examples_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -t tests < <(grep -rl --include='*.cpp' '^ *// example: ' tests)
if [ ${#tests[@]} -eq 0 ]; then
  echo "header examples: no example copies found under tests/" >&2
  exit 1
fi
fail=0 checked=0
for test in "${tests[@]}"; do
  # One line per copy: the line number, the header, the copy without any white space.
  while IFS=$'\t' read -r line header copy; do
    checked=$((checked + 1))
    if [ ! -f "$header" ]; then
      echo "$test:$line: no header $header" >&2
      fail=1
      continue
    fi
    comments=$(sed -n 's|^ *//||p' "$header" | tr -d ' \t\n')
    if [ -z "$copy" ] || [[ $comments != *"$copy"* ]]; then
      echo "$test:$line: this copy is not an example in $header (as the header has it now)" >&2
      fail=1
    fi
  done < <(awk '
    /^ *\/\/ example: / { if (open) { print FILENAME ":" start ": example not ended" > "/dev/stderr"; exit 2 }
                          open = 1; start = FNR; header = $3; copy = ""; next }
    /^ *\/\/ end example/ { if (open) printf "%d\t%s\t%s\n", start, header, copy; open = 0; next }
    open { gsub(/[ \t]/, ""); copy = copy $0 }
    END { if (open) { print FILENAME ":" start ": example not ended" > "/dev/stderr"; exit 2 } }' "$test")
done
if [ "$fail" -ne 0 ]; then exit 1; fi
echo "header examples: $checked copies match their headers"
