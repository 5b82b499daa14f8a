// The cases of tests/data/records/ (its README.md tells how one is laid out): each case's record,
// with its trial table where it has one, read and merged as orvalen-dados reads and merges a
// study, and what that gives compared byte for byte with the files of the case's expected/.
//
// ORVALEN_WRITE_RECORD_CASES=1 orvalen_study_tests --gtest_filter='RecordCases.*' writes the
// inputs of the cases made below and every case's expected/ instead, from what the reader and the
// merge give now: read the difference before committing it.
#include "StudyFixture.h"
#include "support/RecordGrammar.h"

#include "platform/core/FilesNative.h"

#include "study/Outputs.h"
#include "study/Study.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

const fs::path& casesFolder() {
    static const fs::path folder = fs::path(ORVALEN_TEST_DATA) / "records";
    return folder;
}

// The machine that wrote a case's record and merges it, as the case's file `locale` tells:
// "date-order dmy|mdy|ymd" (the order of its short date format) and "clock 24|12-after|12-before"
// (its long time format). Without the file, or a line of it: dmy, 24.
struct CaseLocale {
    DateOrder dateOrder = DateOrder::Dmy;
    LocaleFormat time;
};

std::optional<CaseLocale> readLocale(const fs::path& folder, std::string& error) {
    CaseLocale out;
    if (!fs::exists(folder / "locale")) return out;
    std::istringstream in(TempDir::readPath(folder / "locale"));
    std::string key, value;
    while (in >> key >> value) {
        if (key == "date-order" && dateOrderFromText(value)) {
            out.dateOrder = *dateOrderFromText(value);
        } else if (key == "clock" &&
                   (value == "24" || value == "12-after" || value == "12-before")) {
            out.time.hour24 = value == "24";
            out.time.hourLeadingZero = value == "24";
            out.time.designatorFirst = value == "12-before";
        } else {
            error = "locale: \"" + key + " " + value + "\" is not understood";
            return std::nullopt;
        }
    }
    return out;
}

// The case's own records and tables, as the merge would find them in its folder; expected/ is
// the case's answer, not its input.
std::vector<std::string> caseInputs(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::path& p = e.path();
        if (e.is_regular_file() && (p.extension() == ".txt" || p.extension() == ".csv"))
            files.push_back(fromNative(p));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The lines of a record that end with CR LF; a cut last line is left out.
std::vector<Bytes> completeLines(const std::string& record) {
    std::vector<Bytes> lines;
    for (std::size_t at = 0, end; (end = record.find("\r\n", at)) != std::string::npos;
         at = end + 2)
        lines.push_back(record.substr(at, end - at));
    return lines;
}

// What the merge gives for a case: the tables it writes, by name, and log-lines.txt, the lines
// it logs about the case's files (the folder left out of their paths), CR LF after each.
std::map<std::string, std::string> merged(const fs::path& folder, const CaseLocale& locale) {
    study::Log log;
    study::ReadOptions options;
    options.dateOrder = locale.dateOrder;
    const std::vector<study::Session> sessions = study::readStudy(caseInputs(folder), options, log);
    TempDir out;
    std::array<std::size_t, 3> rows{};
    std::string error;
    EXPECT_TRUE(study::writeCsvTables(out.path().string(), sessions, rows, error)) << error;
    std::map<std::string, std::string> files;
    for (const std::string& name : names(out.path()))
        files[name] = TempDir::readPath(out.path() / name);
    std::string lines;
    const std::string prefix = fromNative(folder / "");
    for (std::string l : log.lines()) {
        for (std::size_t at; (at = l.find(prefix)) != std::string::npos;)
            l.erase(at, prefix.size());
        lines += l + "\r\n";
    }
    files["log-lines.txt"] = lines;
    return files;
}

// Where two texts first differ, by line, for a failure's message.
std::string firstDifference(const std::string& got, const std::string& expected) {
    std::istringstream a(got), b(expected);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, x));
        const bool moreExpected = static_cast<bool>(std::getline(b, y));
        if (!more && !moreExpected) return "they differ";
        if (more != moreExpected || x != y)
            return "line " + std::to_string(line) + ": got\n" + (more ? x : "(nothing)") +
                   "\nexpected\n" + (moreExpected ? y : "(nothing)");
    }
}

// The cases made from the worked example (tests/data/session/example.txt), as the merge's other
// tests make their records: file name and bytes of each input, and the case's locale file.
struct MadeCase {
    const char* folder;
    std::vector<std::pair<std::string, std::string>> files;
    const char* locale; // nullptr: none
};

std::vector<MadeCase> madeCases() {
    const std::string whole = exampleRecord("Ana", "17/03/2026 10:32:47");
    // Killed during block 2, after the feedback of its first item: the record a later start
    // recovers from the journal, with the table it rebuilds.
    const std::string recovered = exampleRecord("Bruno", "18/03/2026 14:05:09", 38);
    // Closed during the blackout after block 1.
    const std::string closed = closedRecord("Carla", "16/03/2026 16:45:00", 32);
    const std::string davi = exampleRecord("Davi", "18/03/2026 09:10:11");
    const std::string joao = exampleRecord("João Conceição", "19/03/2026 08:00:00");
    const std::string lara = exampleRecord("Lara", "04/01/2027 10:32:47");
    return {
        {"whole-session",
         {{"Ana417.txt", whole}, {"Ana417.csv", tableFor(whole, "Ana417.txt", "s-ana")}},
         nullptr},
        {"recovered",
         {{"Bruno12.txt", recovered},
          {"Bruno12.csv", tableFor(recovered, "Bruno12.txt", "s-bruno")}},
         nullptr},
        {"closed-early",
         {{"Carla5.txt", closed}, {"Carla5.csv", tableFor(closed, "Carla5.txt", "s-carla")}},
         nullptr},
        // A copy cut short inside the stamp of the answer to item 2.
        {"cut-mid-line", {{"Davi8.txt", davi.substr(0, davi.find("10:34:19 49") + 7)}}, nullptr},
        // The name in the record in Windows-1252, in the file names and the table in UTF-8.
        {"non-ascii-name",
         {{"João Conceição3.txt", joao},
          {"João Conceição3.csv", tableFor(joao, "João Conceição3.txt", "s-joao")}},
         nullptr},
        {"without-table", {{"Elisa6.txt", exampleRecord("Elisa", "20/03/2026 11:15:30")}}, nullptr},
        {"dates-dmy",
         {{"Gustavo2.txt", exampleRecord("Gustavo", "17.03.2026 10:32:47")}},
         "date-order dmy\n"},
        {"dates-mdy",
         {{"Helen9.txt", withDesignators(exampleRecord("Helen", "3/17/2026 10:32:47 AM"))}},
         "date-order mdy\nclock 12-after\n"},
        {"dates-ymd",
         {{"Ingrid4.txt", exampleRecord("Ingrid", "2026-03-17 10:32:47")}},
         "date-order ymd\n"},
        // The 3rd of April, or in another order the 4th of March.
        {"dates-ambiguous",
         {{"Jonas7.txt", exampleRecord("Jonas", "03/04/2026 10:32:47")}},
         "date-order dmy\n"},
        // The 4th of January or the 1st of April, settled by the table's start.
        {"dates-from-table",
         {{"Lara3.txt", lara}, {"Lara3.csv", tableFor(lara, "Lara3.txt", "s-lara")}},
         nullptr},
        // Written with a clock of AM and PM, merged on a computer whose order is day first:
        // month first is likelier, and told.
        {"dates-ambiguous-12-hour",
         {{"Mel5.txt", withDesignators(exampleRecord("Mel", "1/4/2027 10:32:47 AM"))}},
         "date-order dmy\nclock 12-after\n"},
    };
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void writeMadeCases() {
    for (const MadeCase& c : madeCases()) {
        const fs::path folder = casesFolder() / c.folder;
        fs::create_directories(folder);
        for (const auto& [name, bytes] : c.files)
            writeFile(folder / toNative(name), bytes);
        if (c.locale) writeFile(folder / "locale", c.locale);
    }
}

TEST(RecordCases, EachCaseGivesItsExpectedTablesByteForByte) {
    const bool writing = std::getenv("ORVALEN_WRITE_RECORD_CASES") != nullptr;
    if (writing) writeMadeCases();
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(casesFolder()))
        if (e.is_directory()) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    ASSERT_GE(folders.size(), madeCases().size());

    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.filename().string());
        std::string error;
        const auto locale = readLocale(folder, error);
        ASSERT_TRUE(locale) << error;
        // Each record is one the program can write, as far as its complete lines go.
        bool records = false;
        for (const std::string& input : caseInputs(folder)) {
            if (!input.ends_with(".txt")) continue;
            records = true;
            const std::string record = TempDir::readPath(toNative(input));
            EXPECT_EQ(RecordGrammar::check(completeLines(record), locale->time), "") << input;
        }
        EXPECT_TRUE(records) << "a case has a record";

        const std::map<std::string, std::string> got = merged(folder, *locale);
        const fs::path expected = folder / "expected";
        if (writing) {
            fs::remove_all(expected);
            fs::create_directory(expected);
            for (const auto& [name, bytes] : got)
                writeFile(expected / name, bytes);
        }
        std::set<std::string> gotNames;
        for (const auto& [name, bytes] : got)
            gotNames.insert(name);
        // Every file the merge writes is compared, whole.
        EXPECT_EQ(names(expected), gotNames);
        for (const auto& [name, bytes] : got) {
            if (!fs::exists(expected / name)) continue;
            const std::string want = TempDir::readPath(expected / name);
            EXPECT_TRUE(bytes == want) << name << ", " << firstDifference(bytes, want);
        }
    }
}

} // namespace
} // namespace orv::test
