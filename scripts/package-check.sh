#!/usr/bin/env bash
# Builds the Debian package and the portable folder from build/ (configured here when missing),
# checks that each holds exactly the expected files and runs lintian on the package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DORVALEN_WERROR=ON -DORVALEN_GUI=ON -DORVALEN_BENCH=OFF >/dev/null
fi
cmake --build build --target orvalen orvalen-dados orvalen_wavplayback orvalen_package_files
out=build/packages
rm -rf "$out"
mkdir -p "$out"
(cd build && cpack -G DEB -B "$PWD/packages" >/dev/null && cpack -G TGZ -B "$PWD/packages" >/dev/null)

deb=$(ls "$out"/orvalen_*.deb)
tgz=$(ls "$out"/orvalen-*-portatil.tar.gz)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
status=0

samples=$(cd samples && ls | sort)
expected_deb=$(
    {
        printf '%s\n' ./usr/bin/orvalen ./usr/libexec/orvalen/orvalen \
            ./usr/bin/orvalen-dados ./usr/libexec/orvalen/orvalen-dados \
            ./usr/libexec/orvalen/liborvalen_wavplayback.so ./usr/share/applications/orvalen.desktop \
            ./usr/share/doc/orvalen/changelog.gz ./usr/share/doc/orvalen/copyright \
            ./usr/share/icons/hicolor/scalable/apps/orvalen.svg ./usr/share/man/man1/orvalen.1.gz \
            ./usr/share/man/man1/orvalen-dados.1.gz
        for f in $samples; do echo "./usr/share/orvalen/amostras/$f"; done
    } | sort
)
actual_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$actual_deb" != "$expected_deb" ]; then
    echo "The Debian package's files differ from the expected list:"
    diff <(echo "$expected_deb") <(echo "$actual_deb") || true
    status=1
fi
for program in orvalen orvalen-dados; do
    link=$(dpkg-deb -c "$deb" | awk -v p="./usr/bin/$program" '$6 == p {print $8}')
    if [ "$link" != "../libexec/orvalen/$program" ]; then
        echo "/usr/bin/$program should link to ../libexec/orvalen/$program, not '$link'"
        status=1
    fi
done
if [ "$(dpkg-deb -f "$deb" Version)" != "$version" ]; then
    echo "The package's version is not the project's ($version)"
    status=1
fi
if ! dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    ! dpkg-deb -f "$deb" Depends | grep -q 'libxlsxwriter' ||
    ! dpkg-deb -f "$deb" Depends | grep -q 'libhpdf'; then
    echo "The package's dependencies were not computed from its libraries"
    status=1
fi

top=orvalen-$version-portatil
expected_tgz=$(
    {
        printf '%s\n' "$top/orvalen" "$top/orvalen-dados" "$top/liborvalen_wavplayback.so" \
            "$top/registro/"
        for f in $samples; do echo "$top/$f"; done
    } | sort
)
actual_tgz=$(tar -tzf "$tgz" | grep -v '/$' | sort; tar -tzf "$tgz" | grep -x "$top/registro/")
actual_tgz=$(echo "$actual_tgz" | sort)
if [ "$actual_tgz" != "$expected_tgz" ]; then
    echo "The portable folder's files differ from the expected list:"
    diff <(echo "$expected_tgz") <(echo "$actual_tgz") || true
    status=1
fi

echo "lintian $(basename "$deb"):"
if ! lintian --fail-on error --info "$deb"; then
    status=1
fi
[ "$status" -eq 0 ] && echo "Packages in $out: $(basename "$deb"), $(basename "$tgz")"
exit "$status"
