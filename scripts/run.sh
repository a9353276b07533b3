#!/usr/bin/env bash
# The run command: installs the Debian packages that are missing, builds the program and the
# dictionary import in build/, makes the default installation in the program's folder when it is
# not there yet, and starts the program from that folder. Without a display it starts the
# program on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "run: $*"; }

say "checking the Debian packages (scripts/deps.sh)"
bash scripts/deps.sh

build=build
say "configuring and building tarvesk and tarvesk-import in $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarvesk tarvesk-import -j"$(nproc)"

# The program reads settings.ini beside itself and intern.data where it is started: both are here.
folder=$(cd "$build/app" && pwd)
# The installation writes settings.ini last: without it, the installation is not complete.
if [ ! -f "$folder/settings.ini" ]; then
    say "making the default installation in $folder (the first time builds the dictionary)"
    bash scripts/install-default.sh "$folder" "$build"
else
    say "the installation in $folder is there"
fi

cd "$folder"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "no display: DISPLAY and WAYLAND_DISPLAY are unset"
    say "starting Tarvesk from $folder on a virtual X server (Xvfb, 1280x1024); nothing can be seen there; Ctrl+C ends it"
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" ./tarvesk
fi
say "starting Tarvesk from $folder"
exec ./tarvesk
