// The workbook orvalen-dados writes, run as a lab runs it: under the C library's numeric
// settings of a Portuguese or German locale, where a decimal comma would break every number of
// its XML.
#include "StudyFixture.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale.h>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// A small study: a complete session with its table (starts in the workbook as date-times), a
// session recovered from its journal without one, and a table whose record is missing.
struct Study {
    TempDir dir{"estudo"};
    fs::path registro = dir.path() / "registro";

    Study() {
        fs::create_directories(registro);
        const std::string ana = exampleRecord("Ana", "17/03/2026 10:32:47");
        put("Ana417.txt", ana);
        put("Ana417.csv", tableFor(ana, "Ana417.txt", "s-ana"));
        put("Bruno12.txt", exampleRecord("Bruno", "18/03/2026 14:05:09", 38));
        const std::string carla = exampleRecord("Carla", "16/03/2026 16:45:00");
        put("Carla5.csv", tableFor(carla, "Carla5.txt", "s-carla"));
    }
    void put(const std::string& name, const std::string& bytes) const {
        dir.write((fs::path("registro") / name).string(), bytes);
    }

    // The real command, with only the locale variables given (the others unset), into a folder
    // of its own; what it printed when it failed.
    fs::path merge(const std::string& name, const std::string& variables) const {
        const fs::path out = dir.path() / name;
        const CommandRun run = runCommand(
            "env -u LANG -u LANGUAGE -u LC_ALL -u LC_NUMERIC -u LC_TIME " + variables + " " +
            ORVALEN_DADOS + " '" + registro.string() + "' -o '" + out.string() + "' 2>&1");
        EXPECT_EQ(run.status, 0) << variables << ": " << run.output;
        return out;
    }
};

CommandRun readBook(const fs::path& out, const char* what) {
    return runCommand(std::string(ORVALEN_PYTHON) + " " + ORVALEN_TEST_DATA +
                      "/tables/workbook_cells.py '" + out.string() + "' " + what + " 2>&1");
}

bool generated(const char* locale) {
    const locale_t l = newlocale(LC_ALL_MASK, locale, nullptr);
    if (l) freelocale(l);
    return l != nullptr;
}

struct LocaleCase {
    const char* variables;
    const char* locale; // the one the case needs on this machine
};

const LocaleCase kLocales[] = {
    {"LANG=pt_BR.UTF-8", "pt_BR.UTF-8"},
    {"LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8", "pt_BR.UTF-8"},
    {"LC_ALL=de_DE.UTF-8", "de_DE.UTF-8"},
    {"LANG=C LC_NUMERIC=pt_BR.UTF-8", "pt_BR.UTF-8"},
    {"LANG=de_DE.UTF-8 LC_NUMERIC=pt_BR.UTF-8", "de_DE.UTF-8"},
};

// Every part of the workbook, byte for byte, is the one the C locale gives, and every value of a
// cell is a number as the file format writes it.
TEST(Workbook, EveryPartIsTheSameInEveryLocale) {
    const Study study;
    const CommandRun c = readBook(study.merge("C", "LANG=C"), "parts");
    ASSERT_EQ(c.status, 0) << c.output;
    ASSERT_NE(c.output.find("xl/worksheets/sheet2.xml "), std::string::npos) << c.output;
    EXPECT_EQ(c.output.find("bad "), std::string::npos) << c.output;
    int k = 0;
    for (const LocaleCase& l : kLocales) {
        SCOPED_TRACE(l.variables);
        ASSERT_TRUE(generated(l.locale))
            << l.locale << " is not generated on this machine (scripts/install-deps.sh does it)";
        const CommandRun got =
            readBook(study.merge("saida" + std::to_string(++k), l.variables), "parts");
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.output, c.output);
    }
}

// What openpyxl reads from the workbook made in the lab's locale: every cell as its table has
// it, the starts as date-times equal to the tables' starts.
TEST(Workbook, OpenpyxlReadsEveryCellAsTheTablesHaveIt) {
    const Study study;
    ASSERT_TRUE(generated("pt_BR.UTF-8"))
        << "pt_BR.UTF-8 is not generated on this machine (scripts/install-deps.sh does it)";
    for (const char* variables : {"LANG=C", "LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8"}) {
        SCOPED_TRACE(variables);
        const CommandRun got =
            readBook(study.merge(variables[5] == 'C' ? "C" : "pt", variables), "cells");
        if (got.status == 3) GTEST_SKIP() << got.output;
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.output, "itens rows 16 of 16 date-times: start 15/15\n"
                              "sessoes rows 4 of 4 date-times: start 3/3\n"
                              "avaliacoes rows 16 of 16 date-times: none\n");
    }
}

} // namespace
} // namespace orv::test
