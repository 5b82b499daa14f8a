#!/usr/bin/env bash
# Builds Orvalen for Windows x86-64 on this Debian machine: the layers (platform/core/, session/,
# form/, win32/), each layer's link check and the tests, into build-windows/
# (orvalen_core_tests.exe, orvalen_win32_tests.exe) and the programs (orvalen.exe,
# orvalen-dados.exe). With --test it
# also runs the tests under Wine: the core's without a display, orvalen-dados.exe's merge of the
# record cases against the Linux build's (build/, made first by ./test), the window's on an Xvfb
# of its own (Wine needs a display to open a window, a message box or a file dialog), the scaled
# window's at three scales. With --package it
# then makes the Windows packages (scripts/package-windows.sh).
#
# libjpeg-turbo, libxlsxwriter and libharu, which Debian builds only for Debian, come from Debian's
# source packages; they and googletest (from the sources Debian installs) are built for Windows once per
# build folder, into build-windows/deps/.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
package=0
for option in "$@"; do
    case "$option" in
    --test) run_tests=1 ;;
    --package) package=1 ;;
    *)
        echo "usage: $0 [--test] [--package]" >&2
        exit 2
        ;;
    esac
done
scripts/install-deps.sh --windows

out=$PWD/build-windows
deps=$out/deps
toolchain=$PWD/cmake/Toolchain-MinGW64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
mkdir -p "$deps"

# Builds a library for Windows with its own CMake and installs it into deps/, once; what it says
# goes to deps/<name>.log, shown when it fails.
build_library() { # name source-folder [cmake options...]
    local name=$1 source=$2 log=$deps/$1.log
    shift 2
    [ -f "$deps/$name.built" ] && return 0
    echo "Building $name for Windows (once per build folder)"
    if ! {
        cmake -S "$source" -B "$deps/$name-build" -G Ninja -Wno-dev \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$deps" "$@" &&
            cmake --build "$deps/$name-build" -j "$jobs" &&
            cmake --install "$deps/$name-build"
    } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "building $name failed; all it said is in $log" >&2
        exit 1
    fi
    touch "$deps/$name.built"
}

if [ ! -f "$deps/libjpeg-turbo.built" ]; then
    echo "Getting Debian's source package of libjpeg-turbo"
    rm -rf "$deps/source"
    mkdir -p "$deps/source"
    if ! (cd "$deps/source" && apt-get source libjpeg-turbo) >"$deps/source.log" 2>&1; then
        cat "$deps/source.log" >&2
        exit 1
    fi
    jpeg_source=$(find "$deps/source" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*')
    build_library libjpeg-turbo "$jpeg_source" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
fi
build_library googletest /usr/src/googletest -DBUILD_GMOCK=OFF
# libxlsxwriter writes orvalen-dados's workbook; it needs zlib, which Debian builds for MinGW-w64
# (libz-mingw-w64-dev), linked in whole.
if [ ! -f "$deps/libxlsxwriter.built" ]; then
    echo "Getting Debian's source package of libxlsxwriter"
    rm -rf "$deps/source-xlsxwriter"
    mkdir -p "$deps/source-xlsxwriter"
    if ! (cd "$deps/source-xlsxwriter" && apt-get source libxlsxwriter) \
        >"$deps/source-xlsxwriter.log" 2>&1; then
        cat "$deps/source-xlsxwriter.log" >&2
        exit 1
    fi
    xlsxwriter_source=$(find "$deps/source-xlsxwriter" -mindepth 1 -maxdepth 1 -type d \
        -name 'libxlsxwriter-*')
    build_library libxlsxwriter "$xlsxwriter_source" -DBUILD_SHARED_LIBS=OFF \
        -DZLIB_USE_STATIC_LIBS=ON
fi
# libharu draws orvalen-dados's report: static, its pages compressed with the same zlib, without
# libpng (the report holds no image). Its source package carries a configuration header made by
# its other build system, which would hide the one its CMake makes (and ask for libpng): it goes.
if [ ! -f "$deps/libharu.built" ]; then
    echo "Getting Debian's source package of libharu"
    rm -rf "$deps/source-haru"
    mkdir -p "$deps/source-haru"
    if ! (cd "$deps/source-haru" && apt-get source libharu) >"$deps/source-haru.log" 2>&1; then
        cat "$deps/source-haru.log" >&2
        exit 1
    fi
    haru_source=$(find "$deps/source-haru" -mindepth 1 -maxdepth 1 -type d -name 'libharu-*')
    rm -f "$haru_source/include/hpdf_config.h"
    build_library libharu "$haru_source" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON \
        -DLIBHPDF_EXAMPLES=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DZLIB_USE_STATIC_LIBS=ON
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$deps" \
    -DORVALEN_WERROR=ON -DORVALEN_GUI=OFF -DORVALEN_BENCH=OFF >/dev/null
cmake --build "$out" -j "$jobs"
if [ "$package" = 1 ]; then scripts/package-windows.sh "$out"; fi
[ "$run_tests" = 1 ] || exit 0

# Wine's own folder for this build, made at the first run; no display, no Mono or Gecko asked for.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -d "$WINEPREFIX" ]; then
    echo "Making Wine's folder $WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 || true
fi
status=0
# Wine's user locale, and so the C runtime's, follows LANG and LC_ALL: the core's tests run in C
# (Wine's en-US) and in the labs' Portuguese (pt-BR, a decimal comma), the window's in Portuguese.
for locale in C.UTF-8 pt_BR.UTF-8; do
    echo "orvalen_core_tests.exe in $locale"
    LANG=$locale LC_ALL=$locale wine "$out/orvalen_core_tests.exe" || status=$?
done
# Wine's desktop process, made without a display, must end first: it would serve the next
# program's windows without one.
wineserver -w
# orvalen-dados.exe against the Linux build's orvalen-dados, on every record case, in a study
# folder named outside the ANSI code page.
scripts/check-windows-merge.sh "$out" build || status=$?
wineserver -w

# The window's tests draw real windows: they run on an X server of their own, on a free display,
# as large as a lab's screen, stopped at the end.
display_fifo=$(mktemp -u)
mkfifo "$display_fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_fifo"' EXIT
read -r display <"$display_fifo"
echo "orvalen_win32_tests.exe in pt_BR.UTF-8"
# The screen's scale as Wine takes it: its LogPixels, read when Wine's server starts. The window's
# tests run at 96 pixels per inch, and those of the scaled window again at 144 and 192, as a lab's
# screen at 150 % and 200 %; the folder is left at 96.
set_screen_scale() { # pixels-per-inch
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -w
}
set_screen_scale 96
DISPLAY=":$display" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine "$out/orvalen_win32_tests.exe" ||
    status=$?
DISPLAY=":$display" wineserver -w
for dpi in 144 192; do
    echo "orvalen_win32_tests.exe's scaled window at $dpi pixels per inch"
    set_screen_scale "$dpi"
    DISPLAY=":$display" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine "$out/orvalen_win32_tests.exe" \
        --gtest_filter='ScaledWindow.*' || status=$?
    DISPLAY=":$display" wineserver -w
done
set_screen_scale 96
exit "$status"
