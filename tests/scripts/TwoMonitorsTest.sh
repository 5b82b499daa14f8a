#!/usr/bin/env bash
# The Qt window on a desktop of two monitors: an Xvfb of its own (the first free display, told
# through -displayfd) whose 3840 x 1080 screen is split into two RandR monitors, "links" (the
# primary) and "direita", then
#   - the window tests of tests/monitors/ on it;
#   - the program itself asked for a third monitor: refused before any window opens, naming the
#     two there are.
#   TwoMonitorsTest.sh MONITOR-TESTS PROGRAM
# Exits 77 (skipped) where there is no Xvfb.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$1 program=$2
command -v Xvfb >/dev/null || {
    echo "skipped: Xvfb is not installed"
    exit 77
}
tmp=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 3840x1080x24 -nolisten tcp -noreset 3>"$tmp/displayfd" \
    >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
number=""
read -r -t 30 number <"$tmp/displayfd"
if [ -z "$number" ]; then
    echo "Xvfb did not start: $(tail -n1 "$tmp/xvfb.log")"
    exit 1
fi
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# Under the leak checker (a sanitizer build), the X platform's own libraries are not ours to count.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/xcb-leaks.supp"

echo "monitors on $DISPLAY:"
python3 "$here/set_monitors.py" "*links=1920x1080+0+0" "direita=1920x1080+1920+0" || exit 1

failed=0
"$tests" || failed=1

# The program refuses --tela 2, with status 2, before it loads anything or opens a window.
cp -r "$(dirname "$program")/." "$tmp/programa"
out=$(timeout 20 "$tmp/programa/$(basename "$program")" --tela 2 2>&1 >/dev/null)
rc=$?
expected="orvalen: --tela 2: não há essa tela. Este computador tem 2 telas:
  0: 1920 x 1080 em (0, 0), a principal, links
  1: 1920 x 1080 em (1920, 0), direita"
if [ "$rc" = 2 ] && [ "$(grep -v '^QStandardPaths' <<<"$out")" = "$expected" ]; then
    echo "ok: --tela 2 refused"
else
    echo "FAILED: --tela 2 gave status $rc and:"
    echo "$out"
    failed=1
fi
exit $failed
