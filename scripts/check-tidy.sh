#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's sources (platform/, session/,
# form/, qt/, study/, app/) and fails on any finding. It reads the compile commands of build/,
# and configures build/ as ./test does when there are none yet.
#
# With --windows it checks the sources only the Windows build compiles (win32/, *_win.cpp), with
# the compile commands of build-windows/ (made by scripts/build-windows.sh) and the MinGW-w64
# headers that build uses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --format
extra=()
if [ "${1:-}" = --windows ]; then
    build=build-windows
    if [ ! -f $build/compile_commands.json ]; then
        echo "tidy: no $build/compile_commands.json; run scripts/build-windows.sh first" >&2
        exit 1
    fi
    mapfile -t sources < <(git ls-files 'platform/*_win.cpp' 'study/*_win.cpp' 'win32/*.cpp' 'app/*_win.cpp')
    # clang reads the cross compiler's C++ library and the MinGW-w64 headers, with its own
    # compiler headers in place of GCC's.
    cxx=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)/include/c++
    extra=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
    for d in "$cxx" "$cxx/x86_64-w64-mingw32" "$cxx/backward" /usr/x86_64-w64-mingw32/include; do
        extra+=("--extra-arg=-isystem$d")
    done
else
    build=build
    if [ ! -f build/compile_commands.json ]; then
        cmake -S . -B build -G Ninja -DORVALEN_WERROR=ON -DORVALEN_GUI=ON -DORVALEN_BENCH=OFF >/dev/null
    fi
    # Every source this platform compiles (not the *_win.cpp files) must have its compile command:
    # a build configured without the window would leave qt/, study/ and app/ unchecked.
    mapfile -t sources < <(git ls-files 'platform/*.cpp' 'session/*.cpp' 'form/*.cpp' 'qt/*.cpp' \
        'study/*.cpp' 'app/*.cpp' | grep -v '_win\.cpp$')
fi
missing=()
for s in "${sources[@]}"; do
    grep -qF "\"file\": \"$PWD/$s\"" $build/compile_commands.json || missing+=("$s")
done
if ((${#missing[@]})); then
    echo "tidy: no compile command in $build/ for: ${missing[*]}" >&2
    [ $build = build ] && echo "tidy: configure build/ with -DORVALEN_GUI=ON" >&2
    exit 1
fi
# One clang-tidy per file, as many at once as CMAKE_BUILD_PARALLEL_LEVEL asks for (else as
# there are cores); each file's findings are printed
# together, without clang-tidy's counts of what it generated and suppressed.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tidy='f=$1 out=$2 build=$3; shift 3; clang-tidy -p "$build" --quiet --warnings-as-errors="*" "$@" "$f" >"$out/$(echo "$f" | tr / _)" 2>&1'
status=0
printf '%s\n' "${sources[@]}" | xargs -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -I{} sh -c "$tidy" sh {} "$out" $build "${extra[@]}" || status=1
counts='^[0-9]+ (warnings?|errors?) generated\.$|^Suppressed [0-9]+ warnings|^Use -(header|system)'
for log in "$out"/*; do
    grep -v -E "$counts" "$log" || true
done
if ((status)); then
    echo "tidy: findings above" >&2
    exit 1
fi
echo "tidy: no findings in ${#sources[@]} files"
