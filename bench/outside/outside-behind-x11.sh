#!/usr/bin/env bash
# Whether a word from outside brings the running program's window to the front with the keyboard
# focus when another program's window is active and the user was just typing there, under a
# real X11 window manager: mutter 43 (GNOME's) and openbox, each on its own Xvfb. The other window
# is a second program on another settings folder. Two requests: `tarvesk WORD` as from a terminal
# (no token), and with a launcher's startup id (DESKTOP_STARTUP_ID carrying the X server time of
# the launch, as a desktop key binding gives). One line per request:
#   x11 wm=WM case=CASE shown_ms=X answered_ms=Y active_before=other active=ours|other
# (shown: in its field with the answer; answered: with the window active and the focus there;
# "none": not within 3 s; active: whose window is active before and 3 s after the request).
#
#   dbus-run-session -- bash bench/outside/outside-behind-x11.sh [BUILD_DIR] [SCRATCH]
# (mutter wants a D-Bus session of its own.)
set -euo pipefail
build=$(realpath "${1:-build}")
scratch=${2:-/tmp/tarvesk-outside-x11}
probe=$build/bench/outside/outside_probe
import=$build/tools/tarvesk-import
[ -x "$probe" ] || { echo "outside-behind-x11: build outside_probe first" >&2; exit 1; }
for tool in Xvfb xdotool xev xprop dbus-run-session; do
    command -v $tool >/dev/null || { echo "outside-behind-x11: $tool is missing" >&2; exit 1; }
done
source "$(dirname "$0")/common.sh"
outside_installation "$scratch" "$probe" "$import"
outside_other "$scratch" "$probe"
export QT_QPA_PLATFORM=xcb
outside_quiet "$scratch"
pids=($pulse)
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# The X server's time now: the time of a property change on the root window.
xtime() {
    xev -root -event property >"$scratch/xev.out" 2>/dev/null &
    local xev=$!
    sleep 0.3
    xprop -root -f _TARVESK_NOW 8s -set _TARVESK_NOW x
    sleep 0.3
    kill $xev
    grep -o 'time [0-9]*' "$scratch/xev.out" | tail -1 | cut -d' ' -f2
}
whose() { # pid ours theirs
    if [ "$1" = "$2" ]; then echo ours; elif [ "$1" = "$3" ]; then echo other; else echo "pid ${1:-none}"; fi
}

one_wm() { # name command...
    local wm=$1 display=:$((120 + RANDOM % 100)) out=$scratch/ours.out
    shift
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    pids+=($xvfb)
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    "$@" >"$scratch/$wm.log" 2>&1 &
    local manager=$!
    pids+=($manager)
    sleep 2
    (cd "$folder" && exec ./outside_probe house >"$out" 2>"$scratch/ours.err") &
    local ours=$!
    pids+=($ours)
    sleep 3
    (cd "$other" && exec ./outside_probe Zebra >"$scratch/other.out" 2>"$scratch/other.err") &
    local theirs=$!
    pids+=($theirs)
    sleep 3
    local word case token skip start
    for case in terminal launcher; do
        word=$([ $case = terminal ] && echo street || echo apple)
        # The other window has the focus again, and the user types there.
        (cd "$other" && ./outside_probe Zebra 2>/dev/null)
        sleep 1
        xdotool key Right
        sleep 0.3
        token=
        [ $case = launcher ] && token="tarvesk-bench-$$-${case}_TIME$(xtime)"
        local before
        before=$(xdotool getactivewindow getwindowpid 2>/dev/null || true)
        skip=$(wc -l <"$out")
        start=$(date +%s%N)
        (cd "$folder" && DESKTOP_STARTUP_ID=$token ./outside_probe "$word" 2>/dev/null)
        sleep 3
        local active
        active=$(xdotool getactivewindow getwindowpid 2>/dev/null || true)
        printf 'x11 wm=%s case=%s shown_ms=%s answered_ms=%s active_before=%s active=%s\n' \
            "$wm" "$case" "$(outside_since "$start" shown "$word" "$out" "$skip")" \
            "$(outside_since "$start" answered "$word" "$out" "$skip")" \
            "$(whose "$before" $ours $theirs)" "$(whose "$active" $ours $theirs)"
    done
    kill $ours $theirs $manager 2>/dev/null || true
    wait $ours $theirs $manager 2>/dev/null || true
    kill $xvfb
    wait $xvfb 2>/dev/null || true
}

command -v mutter >/dev/null && one_wm mutter mutter --x11 --replace
command -v openbox >/dev/null && one_wm openbox openbox
