#!/usr/bin/env bash
# Words from outside on Wayland, on mutter's headless compositor (Debian 12: mutter 43) in a
# private D-Bus session, with Qt's native Wayland platform. Three requests, each timed from the
# start of `tarvesk WORD` to the lines outside_probe prints (shown: in its field with the answer;
# answered: and the window active with the keyboard focus there; announced: handed to the screen
# reader):
#   nothing   no program runs; the start opens the window with the word
#   running   the program runs, its window is the active one
#   behind    the program runs, a second program's window (another settings folder) is active;
#             no launcher hands an activation token here
# A headless mutter has a seat without a keyboard: no key reaches a window, and no program can
# set the primary selection (wl-copy says "This seat has no keyboard"), so `--selection` and a
# launcher's token cannot be tried here. "none" means the line did not come within 3 s.
#
#   dbus-run-session -- bash bench/outside/outside-wayland.sh [BUILD_DIR] [SCRATCH]
set -euo pipefail
build=$(realpath "${1:-build}")
scratch=${2:-/tmp/tarvesk-outside-wayland}
probe=$build/bench/outside/outside_probe
import=$build/tools/tarvesk-import
[ -x "$probe" ] || { echo "outside-wayland: build outside_probe first" >&2; exit 1; }
command -v mutter >/dev/null || { echo "outside-wayland: mutter is missing" >&2; exit 1; }
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] ||
    { echo "outside-wayland: run it under dbus-run-session" >&2; exit 1; }
source "$(dirname "$0")/common.sh"
outside_installation "$scratch" "$probe" "$import"
outside_other "$scratch" "$probe"
outside_quiet "$scratch"
pids=($pulse)
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 --wayland-display tarvesk-wl \
    >"$scratch/mutter.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/tarvesk-wl" ] && break; sleep 0.1; done
sleep 1
export WAYLAND_DISPLAY=tarvesk-wl QT_QPA_PLATFORM=wayland
unset DISPLAY

now_ns() { date +%s%N; }
report() { # case word start out skip
    sleep 3
    printf 'wayland case=%s shown_ms=%s answered_ms=%s announced_ms=%s\n' "$1" \
        "$(outside_since "$3" shown "$2" "$4" "$5")" "$(outside_since "$3" answered "$2" "$4" "$5")" \
        "$(outside_since "$3" announced "$2" "$4" "$5")"
}

out=$scratch/running.out
: >"$scratch/later.err"
cd "$folder"
start=$(now_ns)
./outside_probe house >"$out" 2>"$scratch/running.err" &
pids+=($!)
report nothing house "$start" "$out" 0

skip=$(wc -l <"$out")
start=$(now_ns)
./outside_probe Haus 2>>"$scratch/later.err"
report running Haus "$start" "$out" "$skip"

(cd "$other" && exec ./outside_probe Zebra >"$scratch/other.out" 2>"$scratch/other.err") &
pids+=($!)
for _ in $(seq 100); do grep -q '^answered word=Zebra' "$scratch/other.out" && break; sleep 0.1; done
skip=$(wc -l <"$out")
start=$(now_ns)
./outside_probe street 2>>"$scratch/later.err"
report behind street "$start" "$out" "$skip"
echo "what the later starts said: $(sort -u "$scratch/later.err" | tr '\n' ' ')"
