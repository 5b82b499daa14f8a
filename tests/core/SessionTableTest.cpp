// The trial table of whole sessions run headless on virtual time: saved beside the record with
// its number, read back and checked against what the session did; recovered with the record after
// a kill; and a table that cannot be written at close.
#include "platform/core/FilesNative.h"
#include "session/TrialTable.h"
#include "support/FailingDisk.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// One item as the participant answers it: the first answer comes wait ms after the item is on
// screen; with a correction, "Corrigir" 500 ms later and "NÃO" 300 ms after that; "Confirmar"
// comes 700 ms after the last answer; then the three steps run (10, 30 and 10 ds).
struct ItemPlan {
    long long wait;
    bool correction;
};

const ItemPlan kPlan[] = {{1234, false}, {2050, true}, {777, false},
                          {1500, true},  {999, false}, {3001, false}};

const char* const kItems[] = {"Cada pessoa busca realizar o seu potencial.",
                              "O crescimento pessoal depende da aceitação.",
                              "O comportamento é selecionado por suas consequências.",
                              "O reforço aumenta a frequência de uma resposta.",
                              "O inconsciente influencia o comportamento.",
                              "Os sonhos expressam desejos reprimidos."};

// Schedules draw CORRETO then ERRADO in every block, phrases the first of each list; the record's
// number is 417.
void scriptDraws(Session& s) {
    s.random.script = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 417};
}

// Setup, first rating (3456 ms), and block 1 with its first item on screen.
void toFirstBlock(Session& s) {
    s.create();
    TForm1& f = *s.form;
    f.partnome->Caption = "Ana";
    f.partidade->Caption = "21";
    f.partcurso->Caption = "Psicologia; noturno";
    f.pesquisador->Caption = W("João");
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    f.humanbar->setPosition(70);
    f.behaviorbar->setPosition(45);
    f.psicabar->setPosition(20);
    s.timers->advance(3456);
    s.run(&TForm1::Button14Click);
}

void answer(Session& s, const ItemPlan& p) {
    s.timers->advance(p.wait);
    s.run(&TForm1::Button16Click);
    if (p.correction) {
        s.timers->advance(500);
        s.run(&TForm1::corrigirClick);
        s.timers->advance(300);
        s.run(&TForm1::Button17Click);
    }
    s.timers->advance(700);
    s.run(&TForm1::confirmarClick);
}

// The row item k of the plan should give, when all its steps ran.
TrialItem expectedRow(int k) {
    const ItemPlan& p = kPlan[k];
    TrialItem r;
    r.approach = kApproaches[static_cast<std::size_t>(k / 2)];
    r.blockOrder = k / 2 + 1;
    r.itemNumber = k % 2 + 1;
    r.itemText = kItems[k];
    r.firstAnswer = Answer::Sim;
    r.finalAnswer = p.correction ? Answer::Nao : Answer::Sim;
    r.corrections = p.correction ? 1 : 0;
    r.pressesAfterConfirm = 0;
    // The milliseconds count from the item on screen; the deciseconds of every item but the
    // first count from the start of the blackout before it (1000 ms earlier).
    const long long finalAt = p.wait + (p.correction ? 800 : 0);
    const long long confirmAt = finalAt + 700;
    const long long dsFrom = k == 0 ? 0 : 1000;
    r.firstAnswerMs = p.wait;
    r.finalAnswerMs = finalAt;
    r.confirmMs = confirmAt;
    r.firstAnswerDs = (dsFrom + p.wait) / 100;
    r.finalAnswerDs = (dsFrom + finalAt) / 100;
    r.confirmDs = (dsFrom + confirmAt) / 100;
    const bool correct = k % 2 == 0;
    r.feedback = correct ? Feedback::Correto : Feedback::Errado;
    r.feedbackPhrase = correct ? "Muito bem!" : "Preste mais atenção.";
    r.prefeedbackMs = 1000;
    r.feedbackMs = 3000;
    r.blackoutMs = 1000;
    return r;
}

TrialSession expectedSession(const Session& s) {
    TrialSession e;
    e.participant = "Ana";
    e.age = "21";
    e.course = "Psicologia; noturno";
    e.researcher = "João";
    e.start = "2026-03-17T10:32:47";
    e.startUtcOffsetMin = -180;
    e.computer = "LAB-02"; // the computer's name the form was given
    e.programVersion = "1.0";
    const std::string folder = cp1252ToUtf8(s.dir.folder());
    e.itemFile = {folder + "humanismo.txt", folder + "behaviorismo.txt",
                  folder + "psicanalise.txt"};
    e.programmedPct = {50, 50, 50};
    e.prefeedbackDs = 10;
    e.feedbackDs = 30;
    e.blackoutDs = 10;
    e.configEdited = 0; // the setup page as configpadrao.txt filled it
    e.before = {{70, 45, 20}, 34, 3456};
    return e;
}

// The one table a file holds.
TrialTable readTable(const fs::path& file) {
    std::string why;
    const auto tables = readTrialTables(TempDir::readPath(file), &why);
    EXPECT_TRUE(tables) << why;
    if (!tables || tables->size() != 1) {
        ADD_FAILURE() << "not one table in " << file;
        return {};
    }
    return tables->front();
}

std::vector<std::string> registro(const Session& s) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(s.dir.path() / "registro"))
        out.push_back(fromNative(e.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

// Another start of the program on the same folder.
struct NextStart {
    FakeServices fakes;
    std::unique_ptr<TForm1> form;
    explicit NextStart(const TempDir& dir, std::int32_t draw = 321) {
        fakes.random.script = {draw};
        form = std::make_unique<TForm1>(fakes.services(dir.folder()));
        // A failed start shows in the dialogs, which the tests read.
        static_cast<void>(form->dispatch([&] { form->FormCreate(); }));
    }
};

TEST(SessionTable, AWholeSessionSavesItsTableBesideTheRecord) {
    Session s;
    scriptDraws(s);
    toFirstBlock(s);
    for (const ItemPlan& p : kPlan) {
        answer(s, p);
        s.timers->advance(5000);
    }
    TForm1& f = *s.form;
    ASSERT_EQ(f.fase, phase::FinalRating);
    f.humanbar->setPosition(65);
    f.behaviorbar->setPosition(50);
    f.psicabar->setPosition(30);
    s.timers->advance(2291);
    s.run(&TForm1::Button14Click);
    ASSERT_TRUE(s.form->closeRequest());
    ASSERT_TRUE(s.dialogs.errors.empty()) << s.dialogs.errors.front();

    EXPECT_EQ(registro(s), (std::vector<std::string>{"Ana417.csv", "Ana417.txt"}));
    EXPECT_EQ(f.savedTablePath(), s.dir.file({"registro", "Ana417.csv"}));
    EXPECT_EQ(s.dir.read(pathIn({"registro", "Ana417.txt"})), f.regmemo->Lines.text());
    const std::string bytes = s.dir.read(pathIn({"registro", "Ana417.csv"}));
    const TrialTable table = readTable(s.dir.at({"registro", "Ana417.csv"}));
    // Written by the project's writer: reading and writing again gives the same bytes.
    EXPECT_EQ(trialTableBytes(table), bytes);

    TrialSession e = expectedSession(s);
    e.sessionId = table.session.sessionId;
    EXPECT_EQ(e.sessionId.size(), 36u);
    e.recordFile = "Ana417.txt";
    e.complete = true;
    e.after = {{65, 50, 30}, 22, 2291};
    EXPECT_EQ(table.session, e);
    std::vector<TrialItem> rows;
    for (int k = 0; k < 6; ++k)
        rows.push_back(expectedRow(k));
    EXPECT_EQ(table.items, rows);
    // The deciseconds are the record's own: each item's answer lines, in order.
    int k = -1;
    std::vector<std::vector<std::pair<long long, Bytes>>> presses(6);
    for (const Bytes& line : s.record()) {
        for (int i = 0; i < 6; ++i)
            if (line.ends_with(" " + W(kItems[i]))) k = i;
        if (const auto ds = line.find(" ds "); ds != Bytes::npos && k >= 0) {
            const auto from = line.rfind(' ', ds - 1) + 1;
            presses[static_cast<std::size_t>(k)].emplace_back(
                std::stoll(line.substr(from, ds - from)), line.substr(ds + 4));
        }
    }
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& p = presses[i];
        ASSERT_EQ(p.size(), kPlan[i].correction ? 4u : 2u);
        EXPECT_EQ(p.front().first, rows[i].firstAnswerDs);
        EXPECT_EQ(p[p.size() - 2].first, rows[i].finalAnswerDs);
        EXPECT_EQ(p.back().first, rows[i].confirmDs);
        EXPECT_EQ(p.back().second, "CONFIRMAR");
    }
}

// Killed in the middle of block 2, with the feedback of its first item on screen: the next start
// saves record and table under one number, the table marked recovered. The journal's last line
// may have been cut short by the kill.
TEST(SessionTable, AKilledSessionIsRecoveredWithItsTable) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "last line cut" : "whole lines");
        auto s = std::make_unique<Session>();
        scriptDraws(*s);
        toFirstBlock(*s);
        for (int k = 0; k < 3; ++k) {
            answer(*s, kPlan[k]);
            s->timers->advance(k < 2 ? 5000 : 1500);
        }
        const Bytes lines = s->form->regmemo->Lines.text();
        s->form.reset(); // killed: no close, no save
        if (cut) {
            for (const auto& e : fs::directory_iterator(s->dir.path() / "registro"))
                if (e.path().extension() == ".trials")
                    std::ofstream(e.path(), std::ios::binary | std::ios::app) << "P;9;SI";
        }

        NextStart next(s->dir);
        EXPECT_TRUE(next.fakes.dialogs.errors.empty());
        EXPECT_EQ(registro(*s), (std::vector<std::string>{"Ana321.csv", "Ana321.txt"}));
        EXPECT_EQ(s->dir.read(pathIn({"registro", "Ana321.txt"})), lines);
        const TrialTable table = readTable(s->dir.at({"registro", "Ana321.csv"}));
        TrialSession e = expectedSession(*s);
        e.sessionId = table.session.sessionId;
        e.recordFile = "Ana321.txt";
        e.recovered = true;
        // Block 3 has no row to carry its item file and rate.
        e.itemFile[2].clear();
        e.programmedPct[2].reset();
        EXPECT_EQ(table.session, e);
        ASSERT_EQ(table.items.size(), 3u);
        EXPECT_EQ(table.items[0], expectedRow(0));
        EXPECT_EQ(table.items[1], expectedRow(1));
        // Feedback on screen: its duration, and the blackout after it, never came.
        TrialItem third = expectedRow(2);
        third.feedbackMs.reset();
        third.blackoutMs.reset();
        EXPECT_EQ(table.items[2], third);
    }
}

// The table cannot be written at close: the record stays saved, the window closes (saving again
// would make a second record), the error box says so, and the next start writes the table
// beside the record from the journal.
TEST(SessionTable, ATableThatCannotBeWrittenAtCloseFollowsAtTheNextStart) {
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "table name refused" : "disk full after the record");
        auto s = std::make_unique<Session>();
        s->random.script = {0, 1, 0, 417}; // block 1's schedule, one phrase, the record's number
        toFirstBlock(*s);
        answer(*s, kPlan[0]);
        s->timers->advance(5000);
        {
            FailingDisk disk;
            if (refuse)
                disk.refusesName = [](const Bytes& to) { return to.ends_with(".csv"); };
            else
                disk.fullOnceNamed = [](const Bytes& to) { return to.ends_with(".txt"); };
            ScopedFileSystem use(disk);
            EXPECT_TRUE(s->form->closeRequest());
        }
        const Bytes lines = s->form->regmemo->Lines.text();
        EXPECT_EQ(s->form->savedRecordPath(), s->dir.file({"registro", "Ana417.txt"}));
        EXPECT_TRUE(s->form->savedTablePath().empty());
        EXPECT_EQ(s->dir.read(pathIn({"registro", "Ana417.txt"})), lines);
        ASSERT_EQ(s->dialogs.errors.size(), 1u);
        EXPECT_NE(s->dialogs.errors[0].find(s->dir.file({"registro", "Ana417.txt"})), Bytes::npos);
        EXPECT_NE(s->dialogs.errors[0].find(W("tabela de itens não pôde ser salva")), Bytes::npos);
        // The journal stays for the table.
        const auto left = registro(*s);
        EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                [](const std::string& n) { return n.ends_with(".trials"); }),
                  1);
        s->form.reset(); // the program ends

        NextStart next(s->dir);
        EXPECT_TRUE(next.fakes.dialogs.errors.empty());
        ASSERT_EQ(next.fakes.dialogs.infos.size(), 1u);
        EXPECT_NE(next.fakes.dialogs.infos[0].find(s->dir.file({"registro", "Ana417.csv"})),
                  Bytes::npos);
        EXPECT_EQ(registro(*s), (std::vector<std::string>{"Ana417.csv", "Ana417.txt"}));
        EXPECT_EQ(s->dir.read(pathIn({"registro", "Ana417.txt"})), lines);
        const TrialTable table = readTable(s->dir.at({"registro", "Ana417.csv"}));
        EXPECT_EQ(table.session.recordFile, "Ana417.txt");
        EXPECT_TRUE(table.session.complete);
        EXPECT_TRUE(table.session.recovered);
        ASSERT_EQ(table.items.size(), 2u);
        EXPECT_EQ(table.items[0], expectedRow(0));
        EXPECT_EQ(table.items[1].itemText, kItems[1]);
        EXPECT_EQ(table.items[1].firstAnswer, Answer::None);
        // Nothing more to do at the start after that.
        NextStart third(s->dir);
        EXPECT_TRUE(third.fakes.dialogs.infos.empty());
        EXPECT_EQ(registro(*s).size(), 2u);
    }
}

// Whether the session ran as its configuration file says: the setup page at "Começar" against
// what the file named there held when the program last read or wrote it.
TEST(SessionTable, SaysWhetherTheSetupPageDifferedFromTheConfigurationFile) {
    Materials timesOnly; // a file whose times the page never gets: its instructions are missing
    timesOnly.config = crlf({"humanismo.txt", "50", "psicanalise.txt", "50", "behaviorismo.txt",
                             "50", "instrucoes.txt", "12", "31", "9"});
    timesOnly.instrucoes = std::nullopt;
    Materials noConfiguration;
    noConfiguration.config = std::nullopt;
    struct Case {
        const char* what;
        Materials materials;
        std::function<void(Session&)> setup;
        Whole edited;
    };
    const auto rate = [](Session& s) { s.form->humanperc->Caption = "80"; };
    const Case cases[] = {
        {"the page as configpadrao.txt filled it", {}, [](Session&) {}, 0},
        {"a rate typed", {}, rate, 1},
        {"a time typed", {}, [](Session& s) { s.form->tfb2->Caption = "25"; }, 1},
        {"another item file chosen",
         {},
         [](Session& s) {
             s.dialogs.answers = {s.dir.folder() + "behaviorismo.txt"};
             s.run(&TForm1::Button4Click);
         },
         1},
        {"a rate typed, then saved",
         {},
         [&](Session& s) {
             rate(s);
             s.run(&TForm1::Button2Click);
         },
         0},
        // The store holds the page's values then, but the file does not.
        {"a rate typed, saving as another file cancelled",
         {},
         [&](Session& s) {
             rate(s);
             s.dialogs.answers = {std::nullopt};
             s.run(&TForm1::Button1Click);
         },
         1},
        {"a rate typed, saved as another file",
         {},
         [&](Session& s) {
             rate(s);
             s.dialogs.answers = {s.dir.folder() + "outra.txt"};
             s.run(&TForm1::Button1Click);
         },
         0},
        // The file keeps a bare name, which names the file of the program's folder.
        {"an item file of another folder, saved",
         {},
         [](Session& s) {
             fs::create_directories(s.dir.path() / "outra");
             fs::copy_file(s.dir.path() / "humanismo.txt", s.dir.at({"outra", "humanismo.txt"}));
             s.dialogs.answers = {s.dir.file({"outra", "humanismo.txt"})};
             s.run(&TForm1::Button4Click);
             s.run(&TForm1::Button2Click);
         },
         1},
        {"another configuration opened",
         {},
         [](Session& s) {
             s.dir.write("c2.txt",
                         crlf({"humanismo.txt", "80", "psicanalise.txt", "20", "behaviorismo.txt",
                               "50", "instrucoes.txt", "10", "30", "10"}));
             s.dialogs.answers = {s.dir.folder() + "c2.txt"};
             s.run(&TForm1::Button3Click);
         },
         0},
        // The page keeps the values of configpadrao.txt and names the file it could not read.
        {"a configuration that cannot be opened",
         {},
         [](Session& s) {
             s.dialogs.answers = {s.dir.folder() + "nada.txt"};
             s.run(&TForm1::Button3Click);
         },
         std::nullopt},
        // The instructions come back before "Começar", which refuses a setup without them.
        {"the times of a file whose loading stopped before them", timesOnly,
         [](Session& s) { s.dir.write("instrucoes.txt", crlf({"Leia com calma."})); }, 1},
        // The first block's file chosen by hand, for a session to run.
        {"no configuration file at start", noConfiguration,
         [](Session& s) {
             s.dialogs.answers = {s.dir.folder() + "humanismo.txt"};
             s.run(&TForm1::Button4Click);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.materials);
        s.create();
        c.setup(s);
        TForm1& f = *s.form;
        f.partnome->Caption = "Ana";
        s.run(&TForm1::BitBtn2Click);
        s.run(&TForm1::Button13Click);
        s.timers->advance(1000);
        s.run(&TForm1::Button14Click);
        ASSERT_TRUE(f.closeRequest());
        ASSERT_FALSE(f.savedTablePath().empty());
        EXPECT_EQ(readTable(toNative(f.savedTablePath())).session.configEdited, c.edited);
    }
}

} // namespace
} // namespace orv::test
