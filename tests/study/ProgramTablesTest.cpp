// The tables the program itself writes beside its records, merged: each must agree with the rows
// the record reader gives, or the merge would leave its measured times out.
#include "StudyFixture.h"

#include "session/Phase.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// A session through the form: setup, first rating, then items answered (some corrected, one
// with a key during its feedback) until `items` are done; closed, or killed when kill is set.
void runSession(Session& s, int items, bool kill) {
    s.random.script = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 417};
    s.create();
    TForm1& f = *s.form;
    f.partnome->Caption = W("Zoé");
    f.partidade->Caption = "30";
    f.partcurso->Caption = "Letras";
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    f.humanbar->setPosition(33);
    s.timers->advance(2345);
    s.run(&TForm1::Button14Click);
    for (int k = 0; k < items; ++k) {
        s.timers->advance(900 + 137 * k);
        s.run(&TForm1::Button16Click);
        if (k % 3 == 1) {
            s.timers->advance(400);
            s.run(&TForm1::corrigirClick);
            s.timers->advance(300);
            s.run(&TForm1::Button17Click);
        }
        s.timers->advance(650);
        s.run(&TForm1::confirmarClick);
        s.timers->advance(1500);
        if (k == 2) s.run(&TForm1::Button17Click); // during the feedback
        s.timers->advance(3600);
    }
    if (kill) {
        s.form.reset();
        FakeServices next;
        next.random.script = {321};
        TForm1 again(next.services(s.dir.folder()));
        // The start recovers the session left behind: its record and its table.
        ASSERT_TRUE(again.dispatch([&] { again.FormCreate(); }));
        return;
    }
    if (f.fase == phase::FinalRating) {
        s.timers->advance(1200);
        s.run(&TForm1::Button14Click);
    }
    ASSERT_TRUE(f.closeRequest());
}

TEST(ProgramTables, AgreeWithTheirRecordsSoTheMergeKeepsTheirTimes) {
    const struct {
        const char* name;
        int items;
        bool kill;
        std::size_t rows; // the items answered, and one shown and not answered
    } cases[] = {
        {"a whole session", 6, false, 6},
        {"closed in the middle of block 2", 3, false, 4},
        {"killed in block 2 and recovered", 3, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        runSession(s, c.items, c.kill);
        const fs::path registro = s.dir.path() / "registro";
        std::size_t tables = 0;
        for (const auto& e : fs::directory_iterator(registro))
            tables += e.path().extension() == ".csv";
        ASSERT_EQ(tables, 1u);

        const fs::path out = s.dir.path() / "saída";
        const DadosRun run = runDados({registro.string(), "-o", out.string()}, s.dir.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err.find("não confere"), std::string::npos) << run.err;
        const auto sessions = csvRecords(TempDir::readPath(out / "sessoes.csv"));
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].at("measured"), "1");
        EXPECT_EQ(sessions[0].at("recovered"), c.kill ? "1" : "0");
        const auto items = csvRecords(TempDir::readPath(out / "itens.csv"));
        ASSERT_EQ(items.size(), c.rows);
        for (std::size_t k = 0; k < static_cast<std::size_t>(c.items); ++k)
            EXPECT_FALSE(items[k].at("first_answer_ms").empty()) << k;
    }
}

} // namespace
} // namespace orv::test
