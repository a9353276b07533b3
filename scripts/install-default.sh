#!/usr/bin/env bash
# The default installation in DIR, the program's folder: the dictionary dict.sqlite built from
# Debian's Ding word list (package trans-de-en), settings.ini naming it, intern.data with two
# empty passwords and cipher.key. Only missing files are made; existing ones stay as they are,
# except a dict.sqlite written by an earlier import (an older format stamp), which is built again.
#   install-default.sh DIR [BUILD-FOLDER]   (default build folder: build)
set -euo pipefail
dir=${1:?usage: install-default.sh DIR [BUILD-FOLDER]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target tarvesk-import -j"$(nproc)" >/dev/null

ding=/usr/share/trans/de-en
if [ ! -e "$dir/dict.sqlite" ] && [ ! -r "$ding" ]; then
    echo "install-default: $ding is missing; install Debian's trans-de-en (scripts/deps.sh)" >&2
    exit 1
fi
exec "$build/tools/tarvesk-import" --install "$dir" "$ding"
