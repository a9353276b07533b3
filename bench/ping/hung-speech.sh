#!/usr/bin/env bash
# The window's answers while the speech service hangs, measured from outside with _NET_WM_PING
# (window_ping) on a virtual X server with a window manager. A private speech-dispatcher serves
# the program at its start and is then stopped (SIGSTOP: it still takes connections and never
# answers; or SIGKILL with "killed": it is gone); then, as a user would:
#   settings  Alt+T, and at once Alt+U, Ctrl+A, "probe" and Return typed into the settings
#             window: afterwards settings.ini must hold user=probe, or keys were lost;
#   answer    "Antwort vorlesen" on, "house" and "tree" typed into the English field with a
#             pause after each, so that each answer is read aloud.
# One line a scenario: SCENARIO SERVICE longest_unanswered_ms=… pings=… answered=… over_100ms=…
# [keys=arrived|lost].
# An Access dictionary, e.g. /work/shared/fixtures/dict.mdb:
#   bench/ping/hung-speech.sh PROGRAM DICTIONARY.mdb [BUILD-DIR] [hung|killed]
set -euo pipefail
program=$(realpath "${1:?usage: hung-speech.sh PROGRAM DICTIONARY [BUILD-DIR] [hung|killed]}")
dictionary=$(realpath "${2:?dictionary}")
build=${3:-build}
service_end=${4:-hung}
ping=$(realpath "$build/bench/ping/window_ping")

work=$(mktemp -d -t hung-speech-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
fi

run() { # SCENARIO
    local scenario=$1 dir=$work/$1
    mkdir -p "$dir/inst" "$dir/speechd/log" "$dir/run" "$dir/config"
    chmod 700 "$dir/run"
    XDG_CACHE_HOME=$dir/speechd XDG_CONFIG_HOME=$dir/speechd XDG_RUNTIME_DIR=$dir/speechd \
        speech-dispatcher --run-single --communication-method unix_socket \
        --socket-path "$dir/speechd/sock" --log-dir "$dir/speechd/log" \
        --pid-file "$dir/speechd/pid" --timeout 0 >/dev/null 2>&1 &
    local speechd=$!
    pids+=($speechd)
    for _ in $(seq 100); do [ -S "$dir/speechd/sock" ] && break; sleep 0.1; done

    cp "$program" "$dir/inst/tarvesk"
    head -c 24 /dev/urandom | base64 >"$dir/inst/cipher.key"
    head -c 512 /dev/zero >"$dir/inst/intern.data"
    local read_answer=0
    [ "$scenario" = answer ] && read_answer=1
    printf '[Database]\r\nDatabase=ACCESS\r\n[Access]\r\nDatabase=%s\r\n[MySQL]\r\nUser=root\r\n[Text-To-Speech]\r\nReadAnswer=%s\r\n' \
        "$dictionary" "$read_answer" >"$dir/inst/settings.ini"

    (cd "$dir/inst" && SPEECHD_ADDRESS=unix_socket:$dir/speechd/sock SPEECHD_CMD=/bin/false \
        XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config ./tarvesk >"$dir/out" 2>&1) &
    local tarvesk=$!
    pids+=($tarvesk)
    local window
    window=$(xdotool search --sync --onlyvisible --name '^Tarvesk' | head -1)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    sleep 2

    "$ping" "$window" 25 >"$dir/ping" &
    local pinger=$!
    if [ "$service_end" = killed ]; then
        kill -KILL "$speechd"
        wait "$speechd" 2>/dev/null || true
    else
        kill -STOP "$speechd"
    fi
    sleep 0.5
    case $scenario in
    settings)
        xdotool key alt+t
        sleep 0.3
        xdotool key alt+u ctrl+a
        xdotool type --delay 120 probe
        xdotool key Return
        sleep 25
        ;;
    answer)
        xdotool type --delay 120 house
        sleep 2
        xdotool key ctrl+a
        xdotool type --delay 120 tree
        sleep 8
        ;;
    esac
    kill -TERM "$pinger"
    wait "$pinger" || true
    local keys=
    if [ "$scenario" = settings ]; then
        if grep -qi '^user=probe' "$dir/inst/settings.ini"; then keys=" keys=arrived"; else keys=" keys=lost"; fi
    fi
    echo "$scenario $service_end $(cat "$dir/ping")$keys"
    kill -CONT "$speechd" 2>/dev/null || true
    kill "$tarvesk" "$speechd" 2>/dev/null || true
    wait "$tarvesk" 2>/dev/null || true
}

run settings
run answer
