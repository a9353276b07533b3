#!/usr/bin/env bash
# Checks the run command where there is no display: starts scripts/run.sh without one, waits until
# the program's main window is shown on the virtual X server, says so, and ends the run command.
# Fails when the run command stops first, when the window does not come in time, or when any line
# other than the run command's own reaches the terminal once the program was started.
#   run-check.sh [SECONDS]   (how long the window may take once the program runs; default 120)
set -uo pipefail
cd "$(dirname "$0")/.."
limit=${1:-120}
title="Tarvesk v 1.0b"

say() { echo "run-check: $*"; }

output=$(mktemp /tmp/tarvesk-run-check.XXXXXX)
# A session of its own, so that the run command and everything it started end together.
env -u DISPLAY -u WAYLAND_DISPLAY setsid bash scripts/run.sh </dev/null >"$output" 2>&1 &
run_pid=$!
tail -n +1 -f --pid="$run_pid" "$output" &
tail_pid=$!

finish() {
    local status=$1
    if kill -0 "$run_pid" 2>/dev/null; then
        kill -TERM -- "-$run_pid" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$run_pid" 2>/dev/null
    fi
    wait "$run_pid" 2>/dev/null
    wait "$tail_pid" 2>/dev/null
    if ((status == 0)); then
        # Once the program was started, only the run command's own lines may follow.
        local foreign
        foreign=$(sed -n '/^run: starting Tarvesk/,$p' "$output" | grep -v '^run: ')
        if [ -n "$foreign" ]; then
            say "lines that are not the run command's own reached the terminal:"
            printf '%s\n' "$foreign"
            status=1
        fi
    fi
    rm -f "$output"
    if ((status == 0)); then say "passed"; else say "FAILED"; fi
    exit "$status"
}

# The program's process: one of the run command's session that runs ./tarvesk. Read from /proc,
# as a fresh machine may have no procps before the run command has installed anything.
program_pid() {
    local proc fields
    for proc in /proc/[0-9]*; do
        [ "$(cat "$proc/comm" 2>/dev/null)" = tarvesk ] || continue
        read -ra fields <"$proc/stat" 2>/dev/null || continue
        # The session is the sixth field; the name (third) is tarvesk, without blanks.
        if [ "${fields[5]:-}" = "$run_pid" ]; then
            echo "${proc#/proc/}"
            return 0
        fi
    done
    return 1
}

# Building on a fresh machine takes long: the clock starts when the program runs.
pid=""
while [ -z "$pid" ]; do
    if ! kill -0 "$run_pid" 2>/dev/null; then
        say "the run command ended before the program started"
        finish 1
    fi
    pid=$(program_pid) || pid=""
    [ -n "$pid" ] || sleep 1
done
say "the program runs (process $pid); waiting up to $limit s for its window"

for ((waited = 0; waited < limit * 2; waited++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
        say "the program ended before its window was shown"
        finish 1
    fi
    # The virtual X server's display and key are the program's own environment.
    display=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p')
    auth=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^XAUTHORITY=//p')
    if [ -n "$display" ] &&
        DISPLAY=$display XAUTHORITY=$auth xwininfo -name "$title" 2>/dev/null |
        grep -q 'Map State: IsViewable'; then
        say "the window \"$title\" is shown on the virtual X server $display"
        finish 0
    fi
    sleep 0.5
done
say "no window \"$title\" on the virtual X server after $limit s"
finish 1
