// Every example of the user guide's "Analysing a study" (docs/USER.md), run on a study made here,
// its output checked against the tables read with Python's csv module
// (tests/data/tables/user_guide_examples.py).
#include "StudyFixture.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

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

TEST(UserGuide, EveryExampleOfAnalysingAStudyPrintsWhatTheTablesHold) {
    TempDir dir;
    const struct {
        const char* name;
        int after[3];
    } finished[] = {{"Ana", {65, 50, 30}}, {"Bruno", {80, 40, 35}}, {"Carla", {72, 58, 22}}};
    int n = 0;
    for (const auto& f : finished) {
        const std::string file = std::string(f.name) + std::to_string(++n);
        const std::string record =
            withFinalRatings(exampleRecord(f.name, "1" + std::to_string(n) + "/03/2026 10:00:00"),
                             f.after[0], f.after[1], f.after[2]);
        dir.write(file + ".txt", record);
        dir.write(file + ".csv", tableFor(record, file + ".txt", "s" + std::to_string(n)));
    }
    // Closed at item 2 of block 1, and killed in block 2: neither reached its end.
    dir.write("Davi7.txt", closedRecord("Davi", "17/03/2026 09:00:00", 28));
    dir.write("Eva8.txt", exampleRecord("Eva", "18/03/2026 09:00:00", 38));
    const fs::path out = dir.path() / "dados-piloto";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;

    const CommandRun examples = runCommand(std::string(ORVALEN_PYTHON) + " " + ORVALEN_TEST_DATA +
                                           "/tables/user_guide_examples.py '" + ORVALEN_USER_GUIDE +
                                           "' '" + dir.path().string() + "' 2>&1");
    // What was skipped, and why, shows in the test's output.
    std::cout << examples.output;
    EXPECT_EQ(examples.status, 0) << examples.output;
    EXPECT_NE(examples.output.find("csv: ok"), std::string::npos) << examples.output;
}

} // namespace
} // namespace orv::test
