#!/usr/bin/env bash
# Runs every test again built with AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
# target for a short, bounded time on its corpus. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALEN_SANITIZE=ON \
    -DORVALEN_WERROR=ON -DORVALEN_GUI=ON -DORVALEN_BENCH=OFF >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVALEN_FUZZ=ON -DORVALEN_GUI=OFF -DORVALEN_BENCH=OFF >/dev/null
cmake --build build-fuzz --target linelistfuzz strtointfuzz jpegfuzz wavfuzz configfuzz \
    trialjournalfuzz recordreaderfuzz
seconds="${FUZZ_SECONDS:-20}"
for target in linelist strtoint jpeg wav config trialjournal recordreader; do
    work="$(mktemp -d)"
    echo "fuzzing $target for ${seconds}s"
    build-fuzz/${target}fuzz "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 2>&1 | tail -n 3
    rm -rf "$work"
done
