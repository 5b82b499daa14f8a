#!/usr/bin/env python3
"""Runs every example of the user guide's "Analysing a study" in a folder that holds a merge's output
as dados-piloto/, and checks what each prints against the tables read with the csv module. Prints
one line per example: ok, or skipped and why; ends with status 1 at the first wrong output."""
import csv
import importlib.util
import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

readme, work = Path(sys.argv[1]), Path(sys.argv[2])
text = readme.read_text(encoding="utf-8")
section = text[text.index("## Analysing a study"):]
end = section.find("\n## ", 1)
section = section if end < 0 else section[:end]


def example(marker):
    """The indented code block that follows the line holding marker."""
    lines = section[section.index(marker):].split("\n")[1:]
    while lines and not lines[0].strip():
        lines.pop(0)
    block = []
    for line in lines:
        if line.strip() and not line.startswith("      "):
            break
        block.append(line[6:])
    return "\n".join(block).strip("\n") + "\n"


def table(name):
    with open(work / "dados-piloto" / name, encoding="utf-8-sig", newline="") as f:
        return list(csv.DictReader(f, delimiter=";"))


def run(command, code, suffix):
    script = work / ("exemplo" + suffix)
    script.write_text(code, encoding="utf-8")
    done = subprocess.run(command + [str(script)], cwd=work, capture_output=True, text=True)
    if done.returncode != 0:
        fail(command[0], done.stdout + done.stderr)
    return done.stdout


def fail(what, why):
    print(what + ": ERRADO\n" + why)
    sys.exit(1)


itens, sessoes = table("itens.csv"), table("sessoes.csv")
codes = {"humanismo": "Humanismo", "behaviorismo": "Behaviorismo", "psicanalise": "Psicanálise"}

# Python's csv module: always there.
out = run([sys.executable], example("with its own `csv` module"), ".py")
expected = "%d itens de %d sessões\n" % (len(itens), len({i["session_id"] for i in itens}))
if out != expected:
    fail("csv", "deu %r, devia dar %r" % (out, expected))
print("csv: ok")

# pandas: each approach's complete blocks against their schedules (the CORRETO each schedule
# held, counted here from the items and the rate); the sessions that did not reach their end;
# program_version read as text.
def scheduled(items, pct):
    """The CORRETO a block's schedule holds: items x rate div 100, from 0 to the items."""
    return min(max(items * pct // 100, 0), items)


settings = {tuple(s["programmed_pct_correct_" + a] for a in codes) for s in sessoes}
if len(settings) < 2:
    fail("estudo", "o estudo do teste precisa de sessões com taxas diferentes: %s" % settings)
if importlib.util.find_spec("pandas") is None:
    print("pandas: ignorado: o módulo pandas não está instalado para " + sys.executable)
else:
    code = example("- **Python** (pandas):")
    code += 'print("program_version", repr(sessoes.program_version.iloc[0]))\n'
    out = run([sys.executable], code, ".py").splitlines()
    for line, a in zip(out, codes):
        done = [s for s in sessoes if s["block_complete_" + a] == "1"]
        given = sum(int(s["correto_" + a]) for s in done)
        held = [scheduled(int(s["items_" + a]), int(s["programmed_pct_correct_" + a]))
                for s in done]
        off = sum(int(s["correto_" + a]) != k for s, k in zip(done, held))
        want = "%s %d blocos completos, %d fora do esquema; CORRETO dados %d de %d" % (
            a, len(done), off, given, sum(held))
        if line != want:
            fail("pandas", "%r, devia ser %r" % (line, want))
    # The two lists, each with its header line: the sessions that did not reach their end, then
    # those whose setup page differed from their configuration file.
    lists = "\n".join(out[3:-1])
    second = re.search(r"^\s+participant\s+config_file$", lists, re.M)
    if not second:
        fail("pandas", "sem a lista das configurações mudadas:\n" + lists)
    for listed, belongs in ((lists[:second.start()], lambda s: s["reached_end"] == "0" or s["recovered"] == "1"),
                            (lists[second.start():], lambda s: s["config_edited"] == "1")):
        for s in sessoes:
            shown = re.search(r"\b%s\b" % s["participant"], listed) is not None
            if shown != belongs(s):
                fail("pandas", "%s %s na lista:\n%s" % (s["participant"], "" if shown else "não", listed))
    if not any(s["config_edited"] == "1" for s in sessoes):
        fail("estudo", "nenhuma sessão do estudo do teste mudou a configuração")
    if out[-1] != "program_version '1.0'":
        fail("pandas", out[-1])
    print("pandas: ok")

# Excel: the two median formulas, read as Excel reads them (MEDIAN of the numbers of one column
# in the rows whose other column holds the label; an empty or text cell is no number), on the
# workbook's own itens sheet: each label's median must be that of the table.
def column_index(letters):
    n = 0
    for c in letters:
        n = n * 26 + ord(c) - ord("A") + 1
    return n - 1


if importlib.util.find_spec("openpyxl") is None:
    print("Excel: ignorado: o módulo openpyxl não está instalado para " + sys.executable)
else:
    import openpyxl
    formula = example("copy B1 to B2 and B3:").strip()
    shape = re.fullmatch(r'=MED\(SE\(\(itens!([A-Z]+):\1=A1\)\*\(itens!([A-Z]+):\2<>""\);'
                         r'itens!\2:\2\)\)', formula)
    if not shape:
        fail("Excel", "fórmula inesperada: " + formula)
    label_col, value_col = shape.groups()
    other = re.search(r"`(=MED\(FILTRO\([^`]*)`", section)
    if not other or other.group(1) != '=MED(FILTRO(itens!%s:%s;(itens!%s:%s=A1)*(itens!%s:%s<>"")))' % (
            value_col, value_col, label_col, label_col, value_col, value_col):
        fail("Excel", "a fórmula com FILTRO não usa as mesmas colunas: %r" % (other and other.group(1)))
    labels = re.search(r"type `([^`]+)`, `([^`]+)` and `([^`]+)` in A1, A2", section)
    if not labels or list(labels.groups()) != list(codes.values()):
        fail("Excel", "os rótulos de A1 a A3 não são os dos blocos")
    book = openpyxl.load_workbook(work / "dados-piloto" / "dados.xlsx", read_only=True)
    rows = list(book["itens"].iter_rows(values_only=True))
    l, v = column_index(label_col), column_index(value_col)
    if rows[0][l] != "approach_label" or rows[0][v] != "response_time_ds":
        fail("Excel", "as colunas %s e %s são %s e %s" % (label_col, value_col, rows[0][l], rows[0][v]))
    for a, label in codes.items():
        cells = [r[v] for r in rows[1:] if r[l] == label and r[v] is not None]
        if any(not isinstance(c, (int, float)) or isinstance(c, bool) for c in cells):
            fail("Excel", "%s: células que não são números: %r" % (label, cells))
        times = [int(i["response_time_ds"]) for i in itens
                 if i["approach_code"] == a and i["response_time_ds"]]
        if not cells or statistics.median(cells) != statistics.median(times):
            fail("Excel", "mediana de %s: %s, devia ser %s" % (
                label, cells and statistics.median(cells), statistics.median(times)))
    print("Excel: ok")

# R: the median response per block, and one paired t-test per approach with the mean of the
# paired differences.
def r_packages(*names):
    """Why R cannot run an example that needs each package; None where it can."""
    if shutil.which("Rscript") is None:
        return {n: "Rscript não está instalado" for n in names}
    found = subprocess.run(["Rscript", "-e", "cat(sapply(commandArgs(TRUE), requireNamespace, "
                            "quietly = TRUE))", *names], capture_output=True, text=True)
    return {n: None if ok == "TRUE" else "o pacote %s não está instalado" % n
            for n, ok in zip(names, found.stdout.split() + ["FALSE"] * len(names))}


r_missing = r_packages("readr", "readxl")
why = r_missing["readr"]
if why:
    print("R: ignorado: " + why)
else:
    code = example("- **R**:")
    code += 'cat("program_version", class(itens$program_version), itens$program_version[1], "\\n")\n'
    # Outside a UTF-8 locale R prints an accented letter as its code point, <U+00E1>.
    out = re.sub(r"<U\+([0-9A-F]{4})>", lambda m: chr(int(m.group(1), 16)),
                 run(["Rscript"], code, ".R"))
    if not out.endswith("program_version character 1.0 \n"):
        fail("R", "program_version não foi lida como texto\n" + out)
    for a, label in codes.items():
        times = [int(i["response_time_ds"]) for i in itens
                 if i["approach_code"] == a and i["response_time_ds"]]
        found = re.search(r"^\d+\s+%s\s+(\S+)$" % label, out, re.M)
        if not found or float(found.group(1)) != statistics.median(times):
            fail("R", "mediana de %s: devia ser %s\n%s" % (label, statistics.median(times), out))
    # The paired differences of the sessions of the example's rate setting only, the rates taken
    # from sessoes.csv; avaliacoes.csv must give every rating its session's rates.
    ratings = table("avaliacoes.csv")
    rates = {s["session_id"]: {a: s["programmed_pct_correct_" + a] for a in codes} for s in sessoes}
    for r in ratings:
        beside = {a: r["programmed_pct_correct_" + a] for a in codes}
        if beside != rates[r["session_id"]]:
            fail("R", "avaliacoes.csv dá %s à sessão %s de taxas %s" % (
                beside, r["session_id"], rates[r["session_id"]]))
    setting = dict(re.findall(r"programmed_pct_correct_(\w+) == (\d+)", example("- **R**:")))
    if sorted(setting) != sorted(codes):
        fail("R", "o exemplo não escolhe as três taxas: %s" % setting)

    def mean_differences(chosen):
        means = []
        for a in sorted(codes):
            pairs = {}
            for r in ratings:
                if r["approach_code"] == a and chosen(r["session_id"]):
                    pairs.setdefault(r["session_id"], {})[r["moment"]] = int(r["value"])
            d = [p["after"] - p["before"] for p in pairs.values() if len(p) == 2]
            means.append(statistics.mean(d))
        return means

    means = mean_differences(lambda s: rates[s] == setting)
    # The study must tell one setting from all the sessions pooled, or the check proves nothing.
    if mean_differences(lambda s: True) == means:
        fail("estudo", "as médias de todas as sessões são as mesmas de uma programação só")
    got = [float(v) for v in re.findall(r"mean (?:of the )?difference[s]?\s*\n\s*(\S+)", out)]
    # R prints seven significant digits.
    if out.count("Paired t-test") != 3 or len(got) != 3 or any(
            abs(g - m) > 1e-5 for g, m in zip(got, means)):
        fail("R", "médias das diferenças %s, deviam ser %s\n%s" % (got, means, out))
    print("R: ok")

# readxl: program_version of the workbook's sessoes sheet, text in every session.
why = r_missing["readxl"]
if why:
    print("readxl: ignorado: " + why)
else:
    out = run(["Rscript"], example("with readxl,"), ".R")
    if out.split() != ["1.0", str(len(sessoes))]:
        fail("readxl", "devia contar %d sessões com a versão 1.0:\n%s" % (len(sessoes), out))
    print("readxl: ok")
