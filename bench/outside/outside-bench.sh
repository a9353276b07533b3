#!/usr/bin/env bash
# Words from outside, measured as a user meets them: a word is put into the primary selection
# (xsel), `tarvesk --selection` runs, and the time is taken until the answer is shown with the
# keyboard focus in its field, and until it is handed to the screen reader (outside_probe says
# when; the answer waits for the window's pause after typing, as a typed word's does). Two cases
# on the default installation (the full Ding dictionary in SQLite), each RUNS times:
#   running   the program runs already; the later start hands the request over
#   nothing   no program runs; the start opens the window with the word
# The output ends with one line per case, the medians:
#   outside case=running ms=X announced_ms=Y
#   outside case=nothing ms=X announced_ms=Y
#
#   bash bench/outside/outside-bench.sh [BUILD_DIR] [SCRATCH] [RUNS]
# Without a display it starts its own Xvfb.
set -euo pipefail
build=$(realpath "${1:-build}")
scratch=${2:-/tmp/tarvesk-outside-bench}
runs=${3:-10}
probe=$build/bench/outside/outside_probe
import=$build/tools/tarvesk-import
[ -x "$probe" ] || { echo "outside-bench: build outside_probe first" >&2; exit 1; }
command -v xsel >/dev/null || { echo "outside-bench: xsel is missing (scripts/deps.sh)" >&2; exit 1; }
source "$(dirname "$0")/common.sh"
outside_installation "$scratch" "$probe" "$import"

if [ -z "${DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export QT_QPA_PLATFORM=xcb
outside_quiet "$scratch"

words=(house Straße Haus street apple Zebra household Übung)
now_ns() { date +%s%N; }
# The time from $1 (ns) to the line of kind $4 (answered, announced) for $2 in file $3 after its
# first $5 lines, waited for; "timeout" when it does not come.
answered_ms() {
    local ms
    for _ in $(seq 300); do
        ms=$(outside_since "$1" "${4:-answered}" "$2" "$3" "${5:-0}")
        [ "$ms" = none ] || { echo "$ms"; return; }
        sleep 0.02
    done
    echo timeout
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

cd "$folder"
results_nothing=()
said_nothing=()
for i in $(seq "$runs"); do
    word=${words[$(( (i - 1) % ${#words[@]} ))]}
    printf '%s' "$word" | xsel -p -i
    out=$scratch/nothing.out
    : >"$out"
    start=$(now_ns)
    TARVESK_BENCH_ONCE=1 ./outside_probe --selection >"$out" 2>>"$scratch/nothing.err" &
    pid=$!
    ms=$(answered_ms "$start" "$word" "$out")
    said=$(answered_ms "$start" "$word" "$out" announced)
    # It closes once the answer is announced, and saves as it closes: it is given time for that,
    # and one that never answered is ended here.
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
    kill $pid 2>/dev/null || true
    wait $pid || true
    echo "nothing start $i: $word shown $ms ms, announced $said ms"
    results_nothing+=("$ms")
    said_nothing+=("$said")
done

out=$scratch/running.out
: >"$out"
./outside_probe >"$out" 2>"$scratch/running.err" &
running=$!
trap 'kill $running $pulse 2>/dev/null; kill ${xvfb:-0} 2>/dev/null' EXIT
for _ in $(seq 100); do [ -S .tarvesk.socket ] && break; sleep 0.1; done
sleep 1
results_running=()
said_running=()
for i in $(seq "$runs"); do
    word=${words[$(( i % ${#words[@]} ))]}
    printf '%s' "$word" | xsel -p -i
    skip=$(wc -l <"$out")
    start=$(now_ns)
    ./outside_probe --selection 2>>"$scratch/later.err"
    ms=$(answered_ms "$start" "$word" "$out" answered "$skip")
    said=$(answered_ms "$start" "$word" "$out" announced "$skip")
    echo "running start $i: $word shown $ms ms, announced $said ms"
    results_running+=("$ms")
    said_running+=("$said")
    sleep 0.6
done
kill $running 2>/dev/null || true

med() { printf '%s\n' "$@" | grep -v timeout | median; }
printf 'outside case=running ms=%s announced_ms=%s\n' "$(med "${results_running[@]}")" \
    "$(med "${said_running[@]}")"
printf 'outside case=nothing ms=%s announced_ms=%s\n' "$(med "${results_nothing[@]}")" \
    "$(med "${said_nothing[@]}")"
