#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench), runs every timing case with the machine idle
# and again with one core kept busy by the benchmark itself, and prints one table.
#
#   scripts/bench.sh            full runs: 60 s clock, 100 feedback trials, 2 sessions of 36
#                               items watched on screen, the probe's self-test at their pace
#                               too (about 70 minutes)
#   scripts/bench.sh --quick    short runs of every case (about 6 minutes)
#   scripts/bench.sh --smoke    every case once, a few seconds each: shows that all of them run,
#                               the figures mean little
#
# A case that fails is a row of its own, marked FAILED with its reason, and the others still run;
# the script then ends with status 1 and shows the failed cases' messages after the table.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=full
case "${1:-}" in
"") ;;
--quick) mode=quick ;;
--smoke) mode=smoke ;;
*)
    echo "usage: $0 [--quick | --smoke]" >&2
    exit 2
    ;;
esac
# limit: seconds after which a case that has not finished counts as failed. winPairs: starts of
# the Windows build and of the bare Win32 window, in turns.
# screen: the screen probe's sessions and items per session; fills: its self-test's changes;
# paced: its changes when the self-test keeps a session's pace (none: not run).
case $mode in
full)
    clock=(--seconds 60 --holdup-seconds 20) trials=100 clicks=1000 runs=10 minTime=() limit=1200
    screen=(--runs 2 --trials 36) fills=300 paced=108 winPairs=12
    ;;
quick)
    clock=(--seconds 5 --holdup-seconds 4) trials=5 clicks=200 runs=3 minTime=() limit=300
    screen=(--runs 2 --trials 6) fills=60 paced=0 winPairs=4
    ;;
smoke)
    clock=(--seconds 2 --holdup-seconds 1) trials=1 clicks=20 runs=1 limit=120
    minTime=(--benchmark_min_time=0.01)
    screen=(--runs 1 --trials 3) fills=15 paced=3 winPairs=1
    ;;
esac

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALEN_GUI=ON \
    -DORVALEN_BENCH=ON -DORVALEN_WERROR=ON >/dev/null
cmake --build build-bench --target orvalen orvalen_wavplayback orvalen_bench orvalen_timing \
    orvalen_bare_window orvalen_paint_probe >/dev/null
# The screen probe is built only where the X client libraries are found.
noScreen=""
if ninja -C build-bench -t targets all | grep '^orvalen_screen_probe:' >/dev/null; then
    cmake --build build-bench --target orvalen_screen_probe orvalen_screen_flipper \
        orvalen_screen_qtflipper >/dev/null
    command -v Xvfb >/dev/null || noScreen="not run: Xvfb is not installed"
else
    noScreen="not run: the probe is not built (X11 with Damage, XFixes, XTest and Xext not found)"
fi

b="$PWD/build-bench"
tmp=$(mktemp -d)
rows="$tmp/rows" failures="$tmp/failures"
: >"$rows"
: >"$failures"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# Start-up is also measured on a real X server. The server takes the first free display and
# writes its number once it accepts connections (-displayfd). It must not reset when its last
# client leaves (-noreset): each measured start is the only client, and a server that resets
# accepts the next start's connection in the middle of its reset and closes it at once.
display="" noX=""
if ! command -v Xvfb >/dev/null; then
    noX="not run: Xvfb is not installed"
else
    mkfifo "$tmp/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
        3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    number=""
    read -r -t 30 number <"$tmp/displayfd" || true
    if [ -n "$number" ]; then
        display=":$number"
    else
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
        noX="Xvfb did not start: $(grep -v '^$' "$tmp/xvfb.log" | tail -n1)"
    fi
fi

# Runs one case, its rows going to the table. One that fails or does not finish in time leaves a
# row saying so, with the last line of its messages as the reason.
#   run PART CASE COMMAND...
failed=0
run() {
    local part=$1 what=$2 rc=0 reason
    shift 2
    "$@" >>"$rows" 2>"$tmp/err" || rc=$?
    ((rc == 0)) && return 0
    failed=$((failed + 1))
    reason=$(grep -v '^$' "$tmp/err" | tail -n1 | tr '\t' ' ')
    if ((rc == 124)); then
        reason="not finished within $limit s"
    elif ((rc > 128)); then
        reason="ended by SIG$(kill -l $((rc - 128)))"
    fi
    printf '%s\t%s\t%s\tFAILED: %s\t-\tFAILED\n' "$part" "whole case" "$what" \
        "${reason:-exit status $rc}" >>"$rows"
    {
        echo "== $part, $what (exit status $rc):"
        tail -n 20 "$tmp/err"
    } >>"$failures"
}
timing() {
    QT_QPA_PLATFORM=offscreen timeout -k 10 "$limit" "$b/orvalen_timing" "$@"
}
# The screen probe starts an Xvfb of its own, at a lab screen's 1024 x 768.
probe() {
    timeout -k 10 "$limit" "$b/orvalen_screen_probe" "$@"
}
skipped() { printf '%s\t%s\t%s\t%s\t-\t-\n' "$1" "whole case" "$2" "$3" >>"$rows"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
startup=(--runs "$runs" --program "$b/orvalen" --bare "$b/orvalen_bare_window"
    --probe "$b/liborvalen_paint_probe.so")
run "P3 start-up" "idle, offscreen" timing first-sync --platform offscreen
for load in "" --load; do
    name=$([ -n "$load" ] && echo loaded || echo idle)
    run "P1 ds clock" "$name" timing clock "${clock[@]}" $load
    run "P2 feedback" "$name" timing feedback --trials "$trials" $load
    run "Response" "$name" timing response --clicks "$clicks" $load
    run "P3 start-up" "$name, offscreen" timing startup "${startup[@]}" --platform offscreen $load
    if [ -n "$display" ]; then
        DISPLAY="$display" run "P3 start-up" "$name, xcb" \
            timing startup "${startup[@]}" --platform xcb $load
    else
        skipped "P3 start-up" "$name, xcb" "$noX"
    fi
    if [ -z "$noScreen" ]; then
        run "Screen" "$name, self-test" probe selftest --flipper "$b/orvalen_screen_flipper" \
            --qt-flipper "$b/orvalen_screen_qtflipper" --changes "$fills" $load
        # The same at the sessions' own pace: their floor, with the machine as idle between steps.
        if ((paced)); then
            run "Screen" "$name, self-test at a session's pace" probe selftest --session-pace \
                --flipper "$b/orvalen_screen_flipper" --qt-flipper "$b/orvalen_screen_qtflipper" \
                --changes "$paced" $load
        fi
        run "Screen" "$name, sessions" probe session --program "$b/orvalen" "${screen[@]}" $load
    else
        skipped "Screen" "$name" "$noScreen"
    fi
done

# The Windows build's start-up under Wine, beside a bare Win32 full-screen window, both watched
# from outside on the same X server (Wine's drawing through X, not a Windows PC's). It uses the
# build of scripts/build-windows.sh, brought up to date here, and that build's Wine folder.
win="$PWD/build-windows"
noWin=""
if [ -n "$noScreen" ]; then
    noWin="$noScreen"
elif [ -z "$display" ]; then
    noWin="$noX"
elif ! command -v wine >/dev/null; then
    noWin="not run: Wine is not installed"
elif [ ! -f "$win/build.ninja" ] || [ ! -d "$win/wine" ]; then
    noWin="not run: no Windows build with its Wine folder (scripts/build-windows.sh --test makes it)"
elif ! cmake --build "$win" --target orvalen orvalen_bare_window >"$tmp/win-build.log" 2>&1; then
    noWin="not run: the Windows build failed: $(tail -n1 "$tmp/win-build.log")"
fi
if [ -z "$noWin" ]; then
    WINEPREFIX="$win/wine" WINEDLLOVERRIDES="mscoree,mshtml=" run "P3 start-up" \
        "Windows build under Wine, idle" probe startup --display "$display" --wine wine \
        --program "$win/orvalen.exe" --bare "$win/orvalen_bare_window.exe" --runs "$winPairs"
    DISPLAY="$display" WINEPREFIX="$win/wine" wineserver -w || true
else
    skipped "P3 start-up" "Windows build under Wine" "$noWin"
fi

# The portable wake-up (the loop's own precise timers), as where there are no timer descriptors.
run "P1 ds clock" "idle, loop timers" timing clock "${clock[@]}" --loop-timers
run "P2 feedback" "idle, loop timers" timing feedback --trials "$trials" --loop-timers

# The engine's figures, the whole session once more with its journal on a memory file system.
# The rows of the benchmarks that finished are kept when a later one fails.
#   scale WHERE [BENCHMARK OPTIONS...]
scale() {
    local where=$1 rc=0
    shift
    timeout -k 10 "$limit" "$b/orvalen_bench" --benchmark_format=csv "${minTime[@]}" "$@" \
        >"$tmp/csv" || rc=$?
    awk -F, -v where="$where" '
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
        }' "$tmp/csv"
    return $rc
}
files="files in ${TMPDIR:-/tmp}"
run "P4 scale" "idle, $files" scale "$files"
if [ -d /dev/shm ]; then
    files="files in /dev/shm (tmpfs)"
    TMPDIR=/dev/shm run "P4 scale" "idle, $files" scale "$files" --benchmark_filter=WholeSession
fi

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average (1, 5, 15 min): before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Command: scripts/bench.sh $*"
echo "X server for start-up: ${display:-none ($noX)}"
echo "Screen probe: ${noScreen:-on an Xvfb of its own at 1024 x 768}"
echo
{
    printf 'Part\tMeasure\tCase\tResult\tGoal\tMet\n'
    cat "$rows"
} | column -t -s $'\t'

if ((failed)); then
    echo
    echo "$failed case(s) FAILED; their last messages:"
    cat "$failures"
    exit 1
fi
