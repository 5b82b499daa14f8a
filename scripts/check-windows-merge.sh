#!/usr/bin/env bash
# Merges every case of tests/data/records/ with orvalen-dados.exe under Wine and with the Linux
# build's orvalen-dados, each case in a study folder named outside the ANSI code page
# ("Estudo Δ 山"), both in Portuguese (Brazil), and compares what they wrote byte for byte: the
# three tables, the codebook's column notes, every part of the workbook but its document
# properties (which hold the moment it was made), and the report's text but the moment it was
# made.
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
# The text of a report, its generation paragraph without the moment (see below).
report_text() {
    [ -f "$1" ] || return 1
    local text
    text=$(pdftotext -enc UTF-8 "$1" -) || return 1
    printf '%s\n' "$text" | python3 -c '
import re, sys
text = sys.stdin.read()
paragraph = re.compile(r"Gerado por orvalen-dados (\S+)\s+em\s.*?,\s+a\s+partir\s+de\s"
                       r"(.*?cada\s+arquivo\.)", re.S)
found = paragraph.search(text)
if found is None:
    sys.exit("the report has no generation paragraph")
rest = " ".join(found.group(2).split())
text = (text[:found.start()] + "Gerado por orvalen-dados " + found.group(1) +
        " em (moment), a partir de " + rest + text[found.end():])
sys.stdout.write(text)
'
}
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
    # The report's text, as pdftotext reads it, but for the moment of the merge in its first
    # paragraph ("Gerado por orvalen-dados <version> em <moment>, a partir de ..."): the moment
    # becomes "(moment)", and that paragraph's blanks and line ends one blank each, as a moment
    # of another width may wrap it otherwise. Every other line is compared as it is.
    for side in linux windows; do
        if ! report_text "$study/$name/$side/relatorio.pdf" >"$study/$name/$side.report.txt"; then
            echo "$name: the $side build's relatorio.pdf cannot be read as a report" >&2
            failures=$((failures + 1))
            continue 2
        fi
    done
    if ! cmp -s "$study/$name/linux.report.txt" "$study/$name/windows.report.txt"; then
        echo "$name: relatorio.pdf's text differs between Linux and Windows" >&2
        diff "$study/$name/linux.report.txt" "$study/$name/windows.report.txt" | head -n 10 >&2 ||
            true
        failures=$((failures + 1))
    fi
done
echo "$cases cases merged by both builds in \"Estudo Δ 山\"; $failures differences"
[ "$failures" = 0 ]
