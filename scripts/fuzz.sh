#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs one of them for a while:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# The target starts from its seed corpus (tests/*/fuzz/corpus/NAME for the target fuzz_NAME)
# and keeps what it finds in build-fuzz/corpus/TARGET; a crash leaves its input in
# build-fuzz/crashes/TARGET. The seed corpus in the tree is only read.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 2)); then
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2

build=build-fuzz
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
mkdir -p "$build"
# Two runs started together must not build in one folder at the same time.
exec 9>"$build/.build-lock"
flock 9
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESK_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" >/dev/null
cmake --build "$build" --target "$target" -j2
exec 9>&-

binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
if [ -z "$binary" ]; then
    echo "fuzz: no fuzz target $target was built" >&2
    exit 1
fi
seeds=$(find tests -type d -path "*/fuzz/corpus/${target#fuzz_}" | head -n 1)
work="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$work" "$crashes"

exec "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$@" "$work" ${seeds:+"$seeds"}
