#!/usr/bin/env bash
# The run command: installs the Debian packages that are missing, builds the program, its lookups
# in a terminal and the dictionary import in build/, makes the default installation in the
# program's folder when it is not there yet, and starts the program from that folder. Without a display it starts the
# program on a virtual X server with a virtual sound sink, its messages kept in a log file.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "run: $*"; }

say "checking the Debian packages (scripts/deps.sh)"
bash scripts/deps.sh

build=build
say "configuring and building tarvesk, tarvesk-lookup and tarvesk-import in $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarvesk tarvesk-lookup tarvesk-import -j"$(nproc)"

# The program reads settings.ini beside itself and intern.data where it is started: both are here,
# and so is tarvesk-lookup, which finds them as the program does.
folder=$(cd "$build/app" && pwd)
# The installation writes settings.ini last: without it, the installation is not complete.
if [ ! -f "$folder/settings.ini" ]; then
    say "making the default installation in $folder (the first time builds the dictionary)"
    bash scripts/install-default.sh "$folder" "$build"
elif [ -f "$folder/dict.sqlite" ] &&
    [ "$("$build/tools/tarvesk-import" --check "$folder/dict.sqlite" 2>/dev/null || echo 0)" -lt \
        "$("$build/tools/tarvesk-import" --format-version)" ]; then
    # Written by an earlier import: built again, replaced only when complete; when that fails the
    # old one stays and works as before.
    say "the dictionary in $folder is of an older format: building it again"
    bash scripts/install-default.sh "$folder" "$build"
else
    say "the installation in $folder is there"
fi

cd "$folder"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    say "starting Tarvesk from $folder"
    exec ./tarvesk
fi

say "no display: DISPLAY and WAYLAND_DISPLAY are unset"
# As on a desktop, the program gets a sound server too: a private PulseAudio whose only sink is a
# null sink, in a private runtime folder that also holds the speech service it may start.
runtime=$(mktemp -d /tmp/tarvesk-run.XXXXXX)
log=$folder/tarvesk.log
pulse_pid=""
cleanup() {
    local pidfile=$runtime/speech-dispatcher/pid/speech-dispatcher.pid
    if [ -s "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
    if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; fi
    if [ -n "$pulse_pid" ]; then wait "$pulse_pid" 2>/dev/null || true; fi
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER=unix:$runtime/pulse/native PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_COOKIE=$runtime/pulse/cookie PULSE_STATE_PATH=$runtime/pulse/state
mkdir -p "$runtime/pulse"
# --pdeathsig: the sound server ends with this script even when the script is killed.
setpriv --pdeathsig TERM pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr --log-level=error \
    -L "module-null-sink sink_name=tarvesk" \
    -L "module-native-protocol-unix socket=$runtime/pulse/native auth-anonymous=1 auth-cookie-enabled=0" \
    </dev/null >/dev/null 2>"$runtime/pulseaudio.log" &
pulse_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/pulse/native" ] && break
    if ! kill -0 "$pulse_pid" 2>/dev/null; then
        say "the virtual sound server did not start: $(cat "$runtime/pulseaudio.log")" >&2
        exit 1
    fi
    sleep 0.1
done
[ -S "$runtime/pulse/native" ] || { say "the virtual sound server did not start in time" >&2; exit 1; }

say "starting Tarvesk from $folder on a virtual X server (Xvfb, 1280x1024) with a virtual sound sink (PulseAudio, null sink); nothing can be seen or heard there; Ctrl+C ends it"
say "the program's own messages go to $log"
status=0
# In braces, so that the shell's own note of a program ended by a signal goes to the log too.
{ xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" ./tarvesk; } >"$log" 2>&1 ||
    status=$?
say "Tarvesk ended (exit status $status)"
exit "$status"
