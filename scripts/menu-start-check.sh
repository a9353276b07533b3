#!/usr/bin/env bash
# Starts the program as a menu does, from the home folder with the menu entry's Exec line, and
# waits up to 60 s for its main window to be shown on the X server; then ends it. Standard
# error of the program goes to ~/tarvesk.err. Run under xvfb-run by package-check.sh.
#   menu-start-check.sh EXEC-LINE
set -uo pipefail
cd "$HOME"
# The Exec line of this entry has no field codes: split as the shell splits words.
# shellcheck disable=SC2086
$1 2>"$HOME/tarvesk.err" &
pid=$!
for _ in $(seq 120); do
    # Qt also names its hidden 1x1 leader window "Tarvesk": only a mapped one can be seen.
    for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Tarvesk.*/\1/p'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            echo "window: $(xwininfo -id "$id" | grep -E 'xwininfo:|Width:|Height:' | tr -s ' \n' ' ')"
            kill "$pid"
            wait "$pid"
            exit 0
        fi
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended early:"
        cat "$HOME/tarvesk.err"
        exit 1
    fi
    sleep 0.5
done
echo "no window named Tarvesk shown within 60 s"
kill "$pid"
exit 1
