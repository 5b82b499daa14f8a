#!/usr/bin/env bash
# Makes the two Windows packages from a Windows build (build-windows/ unless another folder is
# given), into its packages/ folder:
#   orvalen-<version>-windows.zip  the portable folder orvalen-<version>/: orvalen.exe and
#                                  orvalen-dados.exe, the samples, an empty registro/, LEIA-ME.txt,
#                                  the merge's guide (COMO-JUNTAR-DADOS.txt), its double-click
#                                  (juntar-dados.cmd) and its codebook (dicionario.txt); runs from
#                                  anywhere
#   orvalen-<version>-setup.exe    the installer (NSIS), of the same files but registro/
#   SHA256SUMS                     the SHA-256 of both, as sha256sum writes them
# scripts/build-windows.sh --package builds first and then runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-windows}")
scripts/install-deps.sh --windows

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
version=${version:-$(sed -n 's/^project(Orvalen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)}
if [ ! -f "$build/orvalen.exe" ]; then
    echo "$build/orvalen.exe is missing: build the program first" >&2
    exit 1
fi

out=$build/packages
top=orvalen-$version
stage=$out/$top
rm -rf "$out"
mkdir -p "$stage/registro"
# Without their debugging information, which is most of the build's programs.
x86_64-w64-mingw32-strip -o "$stage/orvalen.exe" "$build/orvalen.exe"
x86_64-w64-mingw32-strip -o "$stage/orvalen-dados.exe" "$build/orvalen-dados.exe"
cp samples/* "$stage/"
# Text files for Notepad: CR LF, and a byte-order mark so that the accents read right on every
# Windows.
for text in LEIA-ME.txt COMO-JUNTAR-DADOS.txt; do
    {
        printf '\xEF\xBB\xBF'
        sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "package/windows/$text"
    } >"$stage/$text"
done
# The merge of a study folder with a double-click: ASCII, CR LF, as cmd.exe reads it.
sed -e 's/$/\r/' package/windows/juntar-dados.cmd >"$stage/juntar-dados.cmd"
# The codebook, as orvalen-dados.exe writes it with every merge: from a merge of one of the
# record cases under Wine, in a Wine folder of the build's own.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -d "$WINEPREFIX" ] || wine wineboot --init >/dev/null 2>&1 || true
codebook=$(mktemp -d)
mkdir -p "$codebook/registro"
cp tests/data/records/whole-session/*.txt tests/data/records/whole-session/*.csv "$codebook/registro/"
(cd "$codebook" && LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine "$build/orvalen-dados.exe" registro \
    -o dados >/dev/null)
cp "$codebook/dados/dicionario.txt" "$stage/dicionario.txt"
rm -rf "$codebook"

# The zip keeps the empty registro/ as an entry of its own.
(cd "$out" && TZ=UTC zip -q -r -X "orvalen-$version-windows.zip" "$top")

# The installer's file list, as NSIS macros: what it installs and, by the same names, all that
# its uninstaller removes.
list=$out/files.nsh
{
    echo '!macro InstallFiles'
    (cd "$stage" && find . -maxdepth 1 -type f | sort | sed 's|^\./||') |
        while read -r name; do echo "    File \"$stage/$name\""; done
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage" && find . -maxdepth 1 -type f | sort | sed 's|^\./||') |
        while read -r name; do echo "    Delete \"\$INSTDIR\\$name\""; done
    echo '!macroend'
} >"$list"
makensis -V2 -DVERSION="$version" -DLIST="$list" -DOUTFILE="$out/orvalen-$version-setup.exe" \
    package/windows/orvalen.nsi
rm -rf "$stage" "$list"
# What a lab checks a downloaded package against (sha256sum -c, certutil -hashfile, Get-FileHash).
(cd "$out" && sha256sum "orvalen-$version-windows.zip" "orvalen-$version-setup.exe" >SHA256SUMS)
ls -l "$out"
