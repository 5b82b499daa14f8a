#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench), runs every timing case with the machine idle
# and again with one core kept busy by the benchmark itself, and prints one table.
#
#   scripts/bench.sh            full runs: 60 s clock, 100 feedback trials (about 35 minutes)
#   scripts/bench.sh --quick    short runs of every case (about 3 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
if ((quick)); then
    clock=(--seconds 5 --holdup-seconds 4) trials=5 clicks=200 runs=3
else
    clock=(--seconds 60 --holdup-seconds 20) trials=100 clicks=1000 runs=10
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALEN_GUI=ON \
    -DORVALEN_BENCH=ON -DORVALEN_WERROR=ON >/dev/null
cmake --build build-bench --target orvalen orvalen_wavplayback orvalen_bench orvalen_timing \
    orvalen_bare_window orvalen_paint_probe >/dev/null

b="$PWD/build-bench"
tmp=$(mktemp -d)
rows="$tmp/rows" log="$tmp/log"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# Start-up is also measured on a real X server when one can be started. The server takes the
# first free display and writes its number once it accepts connections (-displayfd). It must not
# reset when its last client leaves (-noreset): each measured start is the only client, and a
# server that resets accepts the next start's connection in the middle of its reset and closes it
# at once.
display=""
if command -v Xvfb >/dev/null; then
    mkfifo "$tmp/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
        3>"$tmp/displayfd" >/dev/null 2>&1 &
    xvfb=$!
    number=""
    read -r -t 30 number <"$tmp/displayfd" || true
    [ -n "$number" ] && display=":$number"
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
timing() { QT_QPA_PLATFORM=offscreen "$b/orvalen_timing" "$@" >>"$rows" 2>>"$log" || {
    cat "$log" >&2
    exit 1
}; }
startup=(--runs "$runs" --program "$b/orvalen" --bare "$b/orvalen_bare_window"
    --probe "$b/liborvalen_paint_probe.so")
for load in "" --load; do
    timing clock "${clock[@]}" $load
    timing feedback --trials "$trials" $load
    timing response --clicks "$clicks" $load
    timing startup "${startup[@]}" --platform offscreen $load
    if [ -n "$display" ]; then
        DISPLAY="$display" timing startup "${startup[@]}" --platform xcb $load
    fi
done

# The portable wake-up (the loop's own precise timers), as where there are no timer descriptors.
timing clock "${clock[@]}" --loop-timers
timing feedback --trials "$trials" --loop-timers

# The engine's figures, the whole session once more with its journal on a memory file system.
scale() {
    "$b/orvalen_bench" --benchmark_format=csv "$@" 2>>"$log" | awk -F, -v where="$where" '
        /^name,/ { for (i = 1; i <= NF; i++) col[$i] = i; next }
        col["name"] && NF > 4 {
            name = $col["name"]; gsub(/"/, "", name)
            res = sprintf("%.3f %s (cpu %.3f %s)", $col["real_time"], $col["time_unit"],
                          $col["cpu_time"], $col["time_unit"])
            if ($col["items_per_second"] != "")
                res = res sprintf(", %.3g items/s", $col["items_per_second"])
            label = $col["label"]; gsub(/"/, "", label)
            if (label != "") res = res ", " label
            printf "P4 scale\t%s\tidle, %s\t%s\t-\t-\n", name, where, res
        }' >>"$rows"
}
where="files in ${TMPDIR:-/tmp}" scale
if [ -d /dev/shm ]; then
    TMPDIR=/dev/shm where="files in /dev/shm (tmpfs)" scale --benchmark_filter=WholeSession
fi

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average (1, 5, 15 min): before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Command: scripts/bench.sh $*"
echo "X server for start-up: ${display:-none (offscreen only)}"
echo
{
    printf 'Part\tMeasure\tCase\tResult\tGoal\tMet\n'
    cat "$rows"
} | column -t -s $'\t'
