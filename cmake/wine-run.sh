#!/usr/bin/env bash
# Runs a Windows program under Wine for CMake and CTest. Now and then Wine fails to start a
# program at all: it prints nothing and fails at once. Such a start is tried once more, so
# that test discovery at build time and each test see the program itself.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err"
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    wine "$@" >"$out" 2>"$err"
    status=$?
fi
cat "$out"
cat "$err" >&2
exit "$status"
