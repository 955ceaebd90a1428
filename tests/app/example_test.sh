#!/usr/bin/env bash
# Usage: example_test.sh FACEFALL ASSETS SCRIPT
# Runs an example script headless in a fresh temporary folder (its working directory and
# save folder), so the files it writes land there; passes when the game exits with 0.
set -u
game=$1 assets=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/facefall-example.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$game" --headless --assets "$assets" --save-dir "$work/save" --script "$script"
