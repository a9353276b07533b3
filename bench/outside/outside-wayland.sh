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
mkdir -p "$scratch"
folder=$scratch/sqlite
if [ ! -f "$folder/settings.ini" ]; then
    echo "Making the default installation in $folder ..."
    "$import" --install "$folder" /usr/share/trans/de-en >/dev/null
fi
other=$scratch/other
rm -rf "$other" && mkdir -p "$other"
for f in settings.ini cipher.key intern.data; do cp "$folder/$f" "$other/"; done
ln -sf "$folder/dict.sqlite" "$other/dict.sqlite"
cp "$probe" "$folder/outside_probe"
cp "$probe" "$other/outside_probe"

export XDG_RUNTIME_DIR=$scratch/run
rm -rf "$XDG_RUNTIME_DIR" && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 --wayland-display tarvesk-wl \
    >"$scratch/mutter.log" 2>&1 &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/tarvesk-wl" ] && break; sleep 0.1; done
sleep 1
# As in outside-bench.sh: no speech service, espeak-ng into a private null sink.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=null" --load=module-always-sink >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
export WAYLAND_DISPLAY=tarvesk-wl QT_QPA_PLATFORM=wayland
export SPEECHD_ADDRESS=unix_socket:$scratch/no-speech SPEECHD_CMD=/bin/false
unset DISPLAY

now_ns() { date +%s%N; }
# The ms from $1 (ns) to the first line of kind $2 for word $3 in file $4 after line $5, or none.
since() {
    local line
    line=$(tail -n +"$(($5 + 1))" "$4" | grep -a "^$2 word=$3 " | head -1 || true)
    [ -n "$line" ] || { echo none; return; }
    awk -v s="$1" -v e="${line##*t_ns=}" 'BEGIN { printf "%.1f", (e - s) / 1e6 }'
}
report() { # case word start out skip
    sleep 3
    printf 'wayland case=%s shown_ms=%s answered_ms=%s announced_ms=%s\n' "$1" \
        "$(since "$3" shown "$2" "$4" "$5")" "$(since "$3" answered "$2" "$4" "$5")" \
        "$(since "$3" announced "$2" "$4" "$5")"
}

out=$scratch/running.out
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
