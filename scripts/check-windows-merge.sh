#!/usr/bin/env bash
# Merges every case of tests/data/records/ with orvalen-dados.exe under Wine and with the Linux
# build's orvalen-dados, each case in a study folder named outside the ANSI code page
# ("Estudo Δ 山"), both in Portuguese (Brazil), and compares what they wrote byte for byte: the
# three tables, the codebook's column notes, and every part of the workbook but its
# document properties (which hold the moment it was made).
# scripts/check-windows-merge.sh <build-windows> <build> (Wine's prefix and display as set by
# scripts/build-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
windows=${1:?the Windows build folder}
linux=${2:?the Linux build folder}
[ -x "$linux/orvalen-dados" ] || {
    echo "no $linux/orvalen-dados: build Linux first (./test)" >&2
    exit 1
}
linux_dados=$(realpath "$linux/orvalen-dados")
windows_dados=$(realpath "$windows/orvalen-dados.exe")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
study="$work/Estudo Δ 山"
failures=0
cases=0
for case in tests/data/records/*/; do
    name=$(basename "$case")
    mkdir -p "$study/$name/registro"
    find "$case" -maxdepth 1 -type f \( -name '*.txt' -o -name '*.csv' \) \
        -exec cp {} "$study/$name/registro/" \;
    # The case's machine orders its dates as the locale file says; both builds are told so.
    order=()
    if [ -f "$case/locale" ] && grep -q '^date-order ' "$case/locale"; then
        order=(--ordem-data "$(sed -n 's/^date-order //p' "$case/locale")")
    fi
    (cd "$study/$name" &&
        LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$linux_dados" registro \
            -o linux "${order[@]}" >/dev/null 2>&1) || true
    (cd "$study/$name" &&
        LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 wine "$windows_dados" registro \
            -o windows "${order[@]}" >/dev/null 2>&1) || true
    cases=$((cases + 1))
    for side in linux windows; do
        if [ ! -d "$study/$name/$side" ]; then
            echo "$name: the $side build wrote no output folder" >&2
            failures=$((failures + 1))
            continue 2
        fi
    done
    for file in itens.csv sessoes.csv avaliacoes.csv; do
        if ! cmp -s "$study/$name/linux/$file" "$study/$name/windows/$file"; then
            echo "$name: $file differs between Linux and Windows" >&2
            diff <(tr ';' '\n' <"$study/$name/linux/$file") \
                <(tr ';' '\n' <"$study/$name/windows/$file") | head -n 10 >&2 || true
            failures=$((failures + 1))
        fi
    done
    # The codebook, but for its line with the moment of the merge.
    if ! cmp -s <(grep -av '^Gerado' "$study/$name/linux/dicionario.txt") \
        <(grep -av '^Gerado' "$study/$name/windows/dicionario.txt"); then
        echo "$name: dicionario.txt differs between Linux and Windows" >&2
        diff <(grep -av '^Gerado' "$study/$name/linux/dicionario.txt") \
            <(grep -av '^Gerado' "$study/$name/windows/dicionario.txt") | head -n 10 >&2 || true
        failures=$((failures + 1))
    fi
    if ! python3 - "$study/$name/linux/dados.xlsx" "$study/$name/windows/dados.xlsx" <<'PY'; then
import sys, zipfile
books = [zipfile.ZipFile(p) for p in sys.argv[1:]]
parts = [sorted(n for n in b.namelist() if not n.startswith("docProps/")) for b in books]
if parts[0] != parts[1]:
    sys.exit("the workbooks hold different parts")
differ = [n for n in parts[0] if books[0].read(n) != books[1].read(n)]
if differ:
    sys.exit("dados.xlsx differs in " + ", ".join(differ))
PY
        echo "$name: the workbooks differ between Linux and Windows" >&2
        failures=$((failures + 1))
    fi
done
echo "$cases cases merged by both builds in \"Estudo Δ 山\"; $failures differences"
[ "$failures" = 0 ]
