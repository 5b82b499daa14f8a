#!/usr/bin/env bash
# Installs the Debian packages Orvalen needs to build, run and test, only those missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libxcb1-dev qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
    qt6-translations-l10n
    libjpeg62-turbo-dev
    libxlsxwriter-dev
    libgtest-dev libbenchmark-dev poppler-utils
    fonts-dejavu-core
    xvfb xauth
    # the screen probe of the benchmarks watches and clicks the window as an X client
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev libxext-dev
    python3
)
# The sanitizer and fuzzing runs build with clang and its libFuzzer runtime; the package check
# runs lintian; the format and tidy checks run clang-format and clang-tidy.
case "${1:-}" in
--fuzz) packages+=(clang libclang-rt-14-dev) ;;
--package) packages+=(lintian) ;;
--format) packages+=(clang-format clang-tidy git) ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
