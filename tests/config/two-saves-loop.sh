#!/usr/bin/env bash
# Runs the test of two programs saving into one settings folder at once many times in a row, as a
# busy machine runs it, and counts the runs that fail. Too long for the test command; run it
# beside a build to give it the load under which the race showed.
#   bash tests/config/two-saves-loop.sh [BUILD-DIR] [RUNS]
set -uo pipefail

build=${1:-build}
runs=${2:-200}
test=$build/tests/config/config_settings_window_test
[ -x "$test" ] || { echo "two-saves-loop: $test not built" >&2; exit 2; }

log=$(mktemp -t two-saves-XXXXXX.log)
failed=0
for ((i = 1; i <= runs; i++)); do
    if ! QT_QPA_PLATFORM=offscreen "$test" twoProgramsSavingAtOnceNeverMix >"$log" 2>&1; then
        failed=$((failed + 1))
        echo "run $i failed:" >&2
        grep -E 'FAIL|Error|Resource' "$log" >&2
    fi
done
rm -f "$log"
echo "two-saves-loop: $failed of $runs runs failed"
[ "$failed" = 0 ]
