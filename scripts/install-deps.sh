#!/usr/bin/env bash
# Installs the Debian packages Orvalen needs to build, run and test, only those missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libxcb1-dev qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
    qt6-translations-l10n
    libjpeg62-turbo-dev
    libxlsxwriter-dev nettle-dev
    # the report of orvalen-dados is drawn with libharu
    libhpdf-dev
    libgtest-dev libbenchmark-dev poppler-utils
    fonts-dejavu-core
    xvfb xauth
    # the screen probe of the benchmarks watches and clicks the window as an X client
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev libxext-dev
    python3
    # the tests run in the lab's locales too (below)
    locales
    # the workbook's tests read it back as a researcher's script does
    python3-openpyxl
)
# The sanitizer and fuzzing runs build with clang and its libFuzzer runtime; the package check
# runs lintian; the format and tidy checks run clang-format and clang-tidy. The Windows build
# (scripts/build-windows.sh) cross-compiles with MinGW-w64, runs the tests under Wine, and builds
# libjpeg-turbo from Debian's source package (dpkg-dev unpacks it, nasm assembles its SIMD code)
# and googletest from the sources Debian installs. The share check (scripts/check-share.sh) runs
# a Samba server of its own and mounts its share with mount.cifs, or with smbnetfs over FUSE.
case "${1:-}" in
--fuzz) packages+=(clang libclang-rt-14-dev) ;;
--package) packages+=(lintian) ;;
--format) packages+=(clang-format clang-tidy git) ;;
--windows) packages+=(g++-mingw-w64-x86-64-posix wine wine64 nasm dpkg-dev googletest nsis zip
    libz-mingw-w64-dev) ;;
--share) packages+=(samba smbnetfs cifs-utils) ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's source packages, for libjpeg-turbo: an entry of its own in the sources folder, added
# once, when apt knows no source package yet. It names the mirrors and suites this machine's own
# binary entries name, so it works wherever the machine already gets its packages.
if [ "${1:-}" = --windows ] && [ -z "$(apt-cache showsrc libjpeg-turbo 2>/dev/null)" ]; then
    sources=/etc/apt/sources.list.d/orvalen-deb-src.sources
    entries=$("$(dirname "$0")/deb-src-entries.sh")
    if [ -z "$entries" ]; then
        echo "No Debian package source on this machine to take the source packages from" >&2
        exit 1
    fi
    echo "Adding Debian's source packages: $sources"
    printf '%s\n' "$entries" | $sudo tee "$sources" >/dev/null
    $sudo apt-get update -qq
fi

# The study and record tests run in the locales of the labs too, the Brazilian one first: each is
# generated (Debian's locales package, /etc/locale.gen) once, when the C library lacks it.
missing_locales=()
for l in pt_BR.UTF-8 de_DE.UTF-8 en_US.UTF-8; do
    # locale -a names them "pt_BR.utf8"
    if ! locale -a 2>/dev/null | grep -qx "${l%%.*}.utf8"; then missing_locales+=("$l"); fi
done
if ((${#missing_locales[@]})); then
    echo "Generating the locales ${missing_locales[*]}"
    for l in "${missing_locales[@]}"; do
        if grep -qE "^# *$l UTF-8\$" /etc/locale.gen 2>/dev/null; then
            $sudo sed -i -E "s/^# *($l UTF-8)\$/\1/" /etc/locale.gen
        elif ! grep -qE "^$l UTF-8\$" /etc/locale.gen 2>/dev/null; then
            echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
        fi
    done
    $sudo locale-gen >/dev/null
fi
