#!/usr/bin/env bash
# The test command: installs what is missing, checks the formatting, builds, and runs every test
# with CTest against real engines (a throw-away MariaDB server is started and stopped here).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/check-format.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

services=$(mktemp -d /tmp/tarvesk-test.XXXXXX)
cleanup() {
    bash scripts/mariadb-test.sh stop "$services/mariadb" || true
    rm -rf "$services"
}
trap cleanup EXIT
eval "$(bash scripts/mariadb-test.sh start "$services/mariadb")"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
