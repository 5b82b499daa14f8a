// Every example of the user guide's "Analysing a study" (docs/USER.md), run on a study made here,
// its output checked against the tables read with Python's csv module
// (tests/data/tables/user_guide_examples.py).
#include "StudyFixture.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <locale.h>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> recordLines(const std::string& record) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < record.size();) {
        const std::size_t end = record.find("\r\n", at);
        lines.push_back(record.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// A record of the example session whose final ratings are the given ones.
std::string withFinalRatings(std::string record, int humanismo, int behaviorismo, int psicanalise) {
    const std::string after = record.substr(record.find("ORVALENS FINAIS"));
    std::string changed = after;
    for (const auto& [from, to] :
         {std::pair{std::string("Humanismo: 65"), "Humanismo: " + std::to_string(humanismo)},
          {"Behaviorismo: 50", "Behaviorismo: " + std::to_string(behaviorismo)},
          {W("Psicanálise: 30"), W("Psicanálise: ") + std::to_string(psicanalise)}})
        changed.replace(changed.find(from), from.size(), to);
    return record.substr(0, record.size() - after.size()) + changed;
}

// The example session run with other rates (Humanismo, Behaviorismo, Psicanálise): the header
// gives them, and every block gives the feedback a schedule of that rate holds: of its n items,
// n x rate div 100 CORRETO.
std::string withRates(const std::string& record, const std::array<int, 3>& pct) {
    std::vector<std::string> lines = recordLines(record);
    const std::array<std::string, 3> headings = {"HUMANISMO", "BEHAVIORISMO", W("PSICANÁLISE")};
    const std::array<std::string, 3> header = {"Humanismo: ", "Behaviorismo: ", W("Psicanálise: ")};
    auto isFeedback = [](const std::string& l) {
        return l.size() > 9 &&
               (l.compare(9, 8, "CORRETO ") == 0 || l.compare(9, 7, "ERRADO ") == 0);
    };
    std::array<int, 3> items{};
    int block = -1;
    for (const std::string& l : lines) {
        for (int b = 0; b < 3; ++b)
            if (l == headings[b]) block = b;
        if (block >= 0 && isFeedback(l)) ++items[block];
    }
    std::array<int, 3> given{};
    block = -1;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string& l = lines[n];
        for (int b = 0; b < 3; ++b) {
            if (l == headings[b]) block = b;
            // The header's line of the block: "Humanismo: <file> (50%)".
            if (n < 14 && l.starts_with(header[b]) && l.ends_with("(50%)"))
                l = l.substr(0, l.size() - 5) + "(" + std::to_string(pct[b]) + "%)";
        }
        if (block < 0 || !isFeedback(l)) continue;
        const bool correct = given[block]++ < items[block] * pct[block] / 100;
        l = l.substr(0, 9) +
            (correct ? std::string("CORRETO Muito bem!") : W("ERRADO Preste mais atenção."));
    }
    return joined(lines);
}

bool localeInstalled(const char* name) {
    locale_t l = newlocale(LC_ALL_MASK, name, nullptr);
    if (l == nullptr) return false;
    freelocale(l);
    return true;
}

// A study like a lab's: several sessions, three rate settings, every block as its schedule
// holds; two sessions that did not reach their end.
TEST(UserGuide, EveryExampleOfAnalysingAStudyPrintsWhatTheTablesHold) {
    TempDir dir;
    const struct {
        const char* name;
        std::array<int, 3> pct;
        std::array<int, 3> after;
    } finished[] = {
        {"Ana", {50, 50, 50}, {65, 50, 30}},   {"Bruno", {50, 50, 50}, {80, 40, 35}},
        {"Carla", {50, 50, 50}, {72, 58, 22}}, {"Fabio", {80, 50, 20}, {60, 52, 25}},
        {"Gabi", {80, 50, 20}, {75, 41, 18}},  {"Heitor", {80, 50, 20}, {70, 60, 10}},
        {"Iara", {100, 0, 34}, {90, 30, 20}},
    };
    int n = 0;
    for (const auto& f : finished) {
        const std::string file = std::string(f.name) + std::to_string(++n);
        const std::string record = withFinalRatings(
            withRates(exampleRecord(f.name, "1" + std::to_string(n) + "/03/2026 10:00:00"), f.pct),
            f.after[0], f.after[1], f.after[2]);
        dir.write(file + ".txt", record);
        // Each record names configpadrao.txt, which holds 50% for every block: another setting
        // was typed on the setup page.
        const bool edited = f.pct != std::array<int, 3>{50, 50, 50};
        dir.write(file + ".csv",
                  tableFor(record, file + ".txt", "s" + std::to_string(n), -180, edited ? 1 : 0));
    }
    // Closed at item 2 of block 1, and killed in block 2: neither reached its end.
    dir.write("Davi8.txt", closedRecord("Davi", "18/03/2026 09:00:00", 28));
    dir.write("Eva9.txt", withRates(exampleRecord("Eva", "19/03/2026 09:00:00", 38), {80, 50, 20}));
    const fs::path out = dir.path() / "dados-piloto";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;

    // The readers run in the lab's locale as well as in C.
    for (const char* locale : {"C", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!localeInstalled(locale)) {
            std::cout << "ignorado em " << locale << ": a localidade não está instalada\n";
            continue;
        }
        const CommandRun examples =
            runCommand(std::string("LC_ALL=") + locale + " LANG=" + locale + " " + ORVALEN_PYTHON +
                       " " + ORVALEN_TEST_DATA + "/tables/user_guide_examples.py '" +
                       ORVALEN_USER_GUIDE + "' '" + dir.path().string() + "' 2>&1");
        // What was skipped, and why, shows in the test's output.
        std::cout << locale << ":\n" << examples.output;
        EXPECT_EQ(examples.status, 0) << examples.output;
        EXPECT_NE(examples.output.find("csv: ok"), std::string::npos) << examples.output;
    }
}

} // namespace
} // namespace orv::test
