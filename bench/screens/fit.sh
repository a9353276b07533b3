#!/usr/bin/env bash
# Every window of the program on three screens, as a laptop, a common and a large desktop show
# them: bench_screens on a virtual X server of each size with openbox framing the windows.
#   bench/screens/fit.sh BENCH_SCREENS OUTPUT_FOLDER [DICTIONARY WORD VERB]
# Writes the PNG files into one folder per screen and prints bench_screens' table for all three.
set -euo pipefail

if [ $# -ne 2 ] && [ $# -ne 5 ]; then
    echo "usage: fit.sh BENCH_SCREENS OUTPUT_FOLDER [DICTIONARY WORD VERB]" >&2
    exit 2
fi
bench=$(realpath "$1")
output=$2
shift 2

echo "| screen | case | window | size | on screen | hidden controls | cut lines |"
echo "|---|---|---|---|---|---|---|"
for screen in 1024x768 1366x768 1920x1080; do
    mkdir -p "$output/$screen"
    # openbox frames the windows as a desktop does; the bench waits for each window itself.
    xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" \
        sh -c 'openbox --sm-disable >/dev/null 2>&1 & manager=$!
               sleep 1
               "$@"; status=$?
               kill $manager
               exit $status' fit "$bench" "$output/$screen" "$@" |
        grep -v '^| screen\|^|---' | sed "s/^windows=/$screen: windows=/"
done
