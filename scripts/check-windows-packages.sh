#!/usr/bin/env bash
# Makes the Windows packages from a Windows build (build-windows/ unless another folder is given;
# scripts/build-windows.sh builds it) and checks them: each holds exactly the expected files, with
# their SHA256SUMS, and under Wine, in a Wine folder of its own made anew, the installer installs
# them silently, for every user and then for the current user alone, each time with the Start-menu
# entries ("Orvalen", "Orvalen – juntar dados") and an entry among the installed programs; the
# merge's double-click file merges a study folder from the zip and from either installation (as
# the Start-menu entry runs it); and the uninstaller removes exactly what was installed,
# leaving a record folder and any file the program or a researcher put there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-windows}")
scripts/package-windows.sh "$build" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
packages=$build/packages
zip=$packages/orvalen-$version-windows.zip
setup=$packages/orvalen-$version-setup.exe
status=0
fail() {
    echo "$*"
    status=1
}
# Tells how two sorted lists differ, under a title; fails when they do.
compare() { # title expected actual
    if [ "$2" != "$3" ]; then
        fail "$1 differ from the expected list:"
        diff <(echo "$2") <(echo "$3") || true
    fi
}

installed=$( (
    printf '%s\n' orvalen.exe orvalen-dados.exe LEIA-ME.txt COMO-JUNTAR-DADOS.txt juntar-dados.cmd \
        dicionario.txt
    ls samples
) | sort)

top=orvalen-$version
expected_zip=$( (
    echo "$top/"
    echo "$top/registro/"
    echo "$installed" | sed "s|^|$top/|"
) | sort)
compare "The zip's entries" "$expected_zip" "$(unzip -Z1 "$zip" | sort)"
for text in LEIA-ME.txt COMO-JUNTAR-DADOS.txt; do
    if ! unzip -p "$zip" "$top/$text" | head -c 3 | cmp -s - <(printf '\xEF\xBB\xBF'); then
        fail "$text does not start with a byte-order mark"
    fi
done
# The codebook is the one the merge writes: its column notes, one of them that of start.
unzip -p "$zip" "$top/dicionario.txt" | grep -aq '^start' ||
    fail "dicionario.txt does not hold the merge's column notes"

compare "The packages folder's files" "$(printf '%s\n' SHA256SUMS "${zip##*/}" "${setup##*/}" | sort)" \
    "$(ls "$packages" | sort)"
if ! (cd "$packages" && sha256sum --quiet -c SHA256SUMS); then
    fail "SHA256SUMS does not match the packages"
fi

export WINEPREFIX=$build/wine-packages WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
wine wineboot --init >/dev/null 2>&1 || true
wineserver -w
users=$WINEPREFIX/drive_c/users/$(id -un)

# The program of each package starts and knows its version.
runs() { # title program
    local said
    said=$(wine "$2" --version 2>&1 | tr -d '\r' || true)
    [ "$said" = "orvalen $version" ] || fail "$1's orvalen.exe does not run: '$said'"
}
unzipped=$(mktemp -d)
trap 'rm -rf "$unzipped"' EXIT
unzip -q "$zip" -d "$unzipped"
runs "The zip" "$unzipped/$top/orvalen.exe"

# A double-click on juntar-dados.cmd (cmd.exe runs it; its closing pause is given a key) merges
# the study folder's registro\ into a new dados-<date>-<time>\ beside it.
merges() { # title cmd-file study-folder
    local made
    mkdir -p "$3/registro"
    cp tests/data/records/whole-session/*.txt tests/data/records/whole-session/*.csv "$3/registro/"
    echo | LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine cmd /c "$(winepath -w "$2")" >/dev/null 2>&1 ||
        fail "$1: juntar-dados.cmd failed"
    wineserver -w
    made=$(find "$3" -mindepth 1 -maxdepth 1 -type d -name 'dados-*' | head -n 1)
    if [ -z "$made" ] || [ "$(ls "$made" | sort | tr '\n' ' ')" != \
        "avaliacoes.csv dados.xlsx dicionario.txt itens.csv log.txt relatorio.pdf sessoes.csv " ]; then
        fail "$1: juntar-dados.cmd made no dados-... folder with the tables in $3"
    elif ! cmp -s "$made/itens.csv" tests/data/records/whole-session/expected/itens.csv; then
        fail "$1: the merge's itens.csv is not the record case's:"
        diff tests/data/records/whole-session/expected/itens.csv "$made/itens.csv" | head -n 8 || true
        sed -n '1,40p' "$made/log.txt" || true
    fi
    rm -rf "$3/registro" "$made"
}
merges "The zip" "$unzipped/$top/juntar-dados.cmd" "$unzipped/$top"

# One installation and its removal: for every user (Wine runs every program elevated, so a plain
# /S installs for all) or for the current user alone (/CurrentUser, what a user without an
# administrator's rights gets).
installs() { # title installer-options windows-folder folder link registry-key
    local title=$1 options=$2 winfolder=$3 folder=$4 link=$5 key=$6
    # shellcheck disable=SC2086
    wine "$(winepath -w "$setup")" /S $options
    wineserver -w
    runs "$title" "$winfolder\\orvalen.exe"
    files() { [ ! -d "$folder" ] || (cd "$folder" && find . -type f | sed 's|^\./||' | sort); }
    compare "$title: the installed files" "$( (echo "$installed" && echo desinstalar.exe) | sort)" \
        "$(files)"
    [ -f "$link" ] || fail "$title: no Start-menu entry: $link"
    [ -f "${link%/*}/Orvalen – juntar dados.lnk" ] ||
        fail "$title: no Start-menu entry \"Orvalen – juntar dados\""
    # What that entry runs merges Documents\Orvalen\registro, the installed program's study.
    merges "$title" "$folder/juntar-dados.cmd" "$users/Documents/Orvalen"
    uninstall=$( (wine reg query "$key" /v UninstallString 2>/dev/null || true) | tr -d '\r' |
        sed -n 's/.*REG_SZ *//p')
    [ "$uninstall" = "\"$winfolder\\desinstalar.exe\"" ] ||
        fail "$title: the uninstaller is not listed among the installed programs: '$uninstall'"

    # What the program or a researcher may have put in the program's folder.
    mkdir -p "$folder/registro"
    printf 'registro\r\n' >"$folder/registro/Ana7.txt"
    printf 'meu estudo\r\n' >"$folder/meuestudo.txt"
    # The uninstaller copies itself elsewhere and returns at once; the Wine server waits for it.
    wine "$winfolder\\desinstalar.exe" /S
    wineserver -w
    compare "$title: the files left after uninstalling" \
        "$(printf '%s\n' meuestudo.txt registro/Ana7.txt)" "$(files)"
    [ ! -e "$link" ] || fail "$title: the uninstaller left the Start-menu entry"
    [ ! -e "${link%/*}/Orvalen – juntar dados.lnk" ] ||
        fail "$title: the uninstaller left the Start-menu entry \"Orvalen – juntar dados\""
    if wine reg query "$key" >/dev/null 2>&1; then
        fail "$title: the uninstaller left its entry among the installed programs"
    fi
    rm -rf "$folder"
}
entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalen'
installs "For every user" "" 'C:\Program Files\Orvalen' "$WINEPREFIX/drive_c/Program Files/Orvalen" \
    "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalen.lnk" \
    "HKLM\\$entry"
installs "For the current user" /CurrentUser \
    "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Orvalen" "$users/AppData/Local/Programs/Orvalen" \
    "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvalen.lnk" "HKCU\\$entry"
rm -rf "$WINEPREFIX"

[ "$status" = 0 ] && echo "windows packages: the zip and the installer hold what they should"
exit "$status"
