#!/usr/bin/env bash
# Usage: soft_layer_test.sh ENGINE_TESTS WORKDIR
# Runs the engine tests' window cases under a fresh Xvfb. Exit 77: skipped.
tests=$1 work=$2
. "$(dirname "$0")/../../app/xvfb.sh"
"$tests" --gtest_filter='SoftLayerWindow.*:RendererWindow.*' --gtest_brief=1 >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
[ "$status" -eq 0 ] || fail "the window cases failed"
grep -q "SKIPPED" "$work/out.txt" && skip "no accelerated renderer on the display"
echo "PASS"
