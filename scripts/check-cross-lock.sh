#!/usr/bin/env bash
# A Linux program and a Windows program (under Wine) on one folder see each other's hold on a
# file, as a running session's journal is held: each system's orvalen_hold_file holds a file
# while the other's tries to take it, then lets it go and the other takes it. Needs build/ (as
# ./test makes it) and build-windows/ (as scripts/build-windows.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$PWD/build/orvalen_hold_file
windows=$PWD/build-windows/orvalen_hold_file.exe
for tool in "$linux" "$windows"; do
    if [ ! -x "$tool" ]; then
        echo "cross-lock: no $tool; build with ./test and scripts/build-windows.sh first" >&2
        exit 1
    fi
done
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -d "$WINEPREFIX" ]; then wine wineboot --init >/dev/null 2>&1 || true; fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

# Runs one of the tools: linux|windows, hold|take, the file (a Linux path). The Windows one ends
# its lines with CR LF.
tool() {
    local system=$1 mode=$2 file=$3
    if [ "$system" = linux ]; then
        "$linux" "$mode" "$file"
    else
        wine "$windows" "$mode" "$(winepath -w "$file")"
    fi
}

expect() { # what, wanted, got
    set -- "$1" "$2" "${3%$'\r'}"
    if [ "$2" = "$3" ]; then
        echo "cross-lock: $1: $3"
    else
        echo "cross-lock: $1: wanted \"$2\", got \"$3\"" >&2
        failures=$((failures + 1))
    fi
}

for holder in linux windows; do
    other=windows
    [ "$holder" = windows ] && other=linux
    file=$folder/.orvalen-$holder.journal
    # The holder keeps the file while its standard input, a pipe of this script, stays open.
    coproc HOLDER { tool "$holder" hold "$file"; }
    # Bash forgets a coprocess's variables once it has ended, which may be before the wait.
    holder_pid=$HOLDER_PID holder_in=${HOLDER[1]} holder_out=${HOLDER[0]}
    said=""
    read -r said <&"$holder_out" || true
    expect "the $holder program holds a new file" holding "$said"
    expect "the $other program while the $holder one holds it" held \
        "$(tool "$other" take "$file" || true)"
    eval "exec ${holder_in}>&-"
    wait "$holder_pid" || true
    expect "the $other program once the $holder one has let it go" taken \
        "$(tool "$other" take "$file" || true)"
done
wineserver -w
if ((failures)); then
    echo "cross-lock: $failures of the checks failed" >&2
    exit 1
fi
echo "cross-lock: a Linux and a Windows program see each other's hold"
