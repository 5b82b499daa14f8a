// "Começar" tells the researcher of the records a participant of the same name already left, and
// the session goes on as it would have.
#include "session/EarlierRecords.h"
#include "platform/core/Files.h"
#include "session/RecordFile.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orv::test {
namespace {

// The first lines of a record of that participant, as the program writes them.
std::string header(const std::string& participant, const char* started) {
    // The literals and participant are UTF-8 while a record is Windows-1252, so the whole header
    // is converted at once. The start time goes in as given, and the expected boxes repeat it
    // unchanged, whatever its date format.
    return utf8ToCp1252("Orvalen 1.0\r\nParticipante: " + participant +
                        ", 21 anos, Psicologia\r\nPesquisador: Carlos\r\nSessão realizada em: " +
                        started + "\r\n----------------------------------------\r\n");
}

// Runs a whole session from "Começar" to the saved record. The name must already be Windows-1252.
// Clock times and tick count are fixed, so two runs with the same name and draws can be compared
// byte for byte. A failed ASSERT leaves only this helper; the caller goes on.
void shortSession(Session& s, const Bytes& name) {
    TForm1& f = *s.form;
    f.partnome->Caption = name;
    s.clock.set(10, 32, 47);
    ASSERT_TRUE(s.run(&TForm1::BitBtn2Click));
    s.run(&TForm1::Button13Click);
    s.tick(f.duratimer, 30);
    s.clock.set(10, 33, 58);
    s.run(&TForm1::Button14Click);
    s.clock.set(10, 34, 2);
    ASSERT_TRUE(f.closeRequest());
}

TEST(EarlierRecords, TheResearcherIsToldOfEveryRecordOfTheSameName) {
    const Bytes close =
        W("\n\nSe for a mesma pessoa, ela já fez esta tarefa. A sessão pode seguir assim mesmo.");
    struct Case {
        const char* what;
        const char* participant;                                // UTF-8
        std::vector<std::pair<std::string, std::string>> files; // in registro/, UTF-8 name
        Bytes box;                                              // empty: none
    };
    // Puts the start time more than 3000 bytes into the file. It must outlive the table, whose
    // entry keeps only its c_str().
    const std::string longName(3000, 'x');
    // A record counts when its file name is the name plus a number and its header names exactly
    // that participant. The header settles doubtful names: Ana12.txt may be Ana with 12 or Ana1
    // with 2. Order is by number, 3, 417, 1000, where text order would put 1000 first. Ana05.txt
    // is passed over despite a matching header, while Ana5.txt is told although its header cannot
    // be read.
    const Case cases[] = {
        {"no earlier record", "Ana", {}, ""},
        {"one",
         "Ana",
         {{"Ana417.txt", header("Ana", "10/03/2026 09:15:00")}},
         W("Já existe um registro de Ana na pasta de registros:\n\nAna417.txt, sessão de "
           "10/03/2026 09:15:00") +
             close},
        {"several, in the order of their numbers",
         "Ana",
         {{"Ana417.txt", header("Ana", "10/03/2026 09:15:00")},
          {"Ana3.txt", header("Ana", "3/12/2026 2:05:07 PM")},
          {"Ana1000.txt", header("Ana", "11/03/2026 16:40:12")},
          {"Ana3.csv", "a table"}},
         W("Já existem 3 registros de Ana na pasta de registros:\n\nAna3.txt, sessão de "
           "3/12/2026 2:05:07 PM\nAna417.txt, sessão de 10/03/2026 09:15:00\nAna1000.txt, "
           "sessão de 11/03/2026 16:40:12") +
             close},
        {"a longer name that begins with it",
         "Ana",
         {{"Ana Souza12.txt", header("Ana Souza", "10/03/2026 09:15:00")},
          {"Anabela7.txt", header("Anabela", "10/03/2026 09:15:00")}},
         ""},
        {"a shorter name it begins with",
         "Ana Souza",
         {{"Ana7.txt", header("Ana", "10/03/2026 09:15:00")}},
         ""},
        {"a name ending in a digit, whose file name looks like the name's",
         "Ana",
         {{"Ana12.txt", header("Ana1", "10/03/2026 09:15:00")}},
         ""},
        {"another letter case", "ana", {{"Ana7.txt", header("Ana", "10/03/2026 09:15:00")}}, ""},
        {"a file of that name that is no record",
         "Ana",
         {{"Ana5.txt", "nothing of a record"}, {"Ana05.txt", header("Ana", "1/1/2026 1:00")}},
         W("Já existe um registro de Ana na pasta de registros:\n\nAna5.txt, cabeçalho ilegível") +
             close},
        {"a name longer than the first read",
         longName.c_str(),
         {{recordfile::safeName(longName) + "8.txt", header(longName, "10/03/2026 09:15:00")}},
         W("Já existe um registro de ") + longName + W(" na pasta de registros:\n\n") +
             recordfile::safeName(longName) + W("8.txt, sessão de 10/03/2026 09:15:00") + close},
        {"an empty name", "", {{"417.txt", header("", "10/03/2026 09:15:00")}}, ""},
    };

    // Today's record of the session, from an empty records folder.
    Session first;
    // Each session gets the same draws, so the records can match; the last one becomes the number
    // in Ana500.txt.
    first.random.script = {0, 1, 500};
    first.create();
    shortSession(first, "Ana");
    const Bytes today = TempDir::readPath(first.savedRecords().at(0));
    // The record quotes paths in its own temporary folder, so this text has to be swapped before
    // comparing.
    const Bytes firstFolder = pathText(first.dir.folder());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.random.script = {0, 1, 500};
        s.create();
        // Written after the start and before the click, so the box shows that the folder is looked
        // at when "Começar" is pressed.
        for (const auto& [name, bytes] : c.files)
            s.dir.write(pathIn({"registro", name}), bytes);
        // The box comes while the setup page still shows, before the session has begun.
        s.dialogs.whileBoxOpen = [&] {
            EXPECT_EQ(s.form->aabook->activePage(), s.form->config);
            EXPECT_EQ(s.form->fase, phase::Setup);
            EXPECT_EQ(s.form->regmemo->Lines.count(), 0);
        };
        shortSession(s, utf8ToCp1252(c.participant));
        EXPECT_TRUE(s.dialogs.errors.empty());
        if (c.box.empty()) {
            EXPECT_TRUE(s.dialogs.infos.empty());
        } else {
            // Equality with a one-element list also demands a single box, however many records it
            // names.
            EXPECT_EQ(s.dialogs.infos, std::vector<Bytes>{c.box});
        }
        // The session's own record is what it would have been.
        if (std::string(c.participant) == "Ana") {
            // Only these cases share the participant's name with today's record. The std::string
            // makes the test above compare text, not pointers.
            const Bytes saved = TempDir::readPath(s.dir.at({"registro", "Ana500.txt"}));
            Bytes expected = today;
            // The search resumes one character past each replacement, so a path just put in is not
            // matched again at the same place.
            for (std::size_t at = expected.find(firstFolder); at != Bytes::npos;
                 at = expected.find(firstFolder, at + 1))
                expected.replace(at, firstFolder.size(), pathText(s.dir.folder()));
            EXPECT_EQ(saved, expected);
        }
    }
}

// A record of the name that cannot be read at all (a folder in its place, say) may be one: it is
// told, without a date.
TEST(EarlierRecords, AnUnreadableFileOfTheNameIsToldWithoutADate) {
    Session s;
    s.create();
    s.dir.mkdir(pathIn({"registro", "Ana9.txt"}));
    s.form->partnome->Caption = "Ana";
    // The unreadable entry must not stop the session from starting.
    ASSERT_TRUE(s.run(&TForm1::BitBtn2Click));
    ASSERT_EQ(s.dialogs.infos.size(), 1u);
    // The closing line break shows that no date follows.
    EXPECT_NE(s.dialogs.infos[0].find(W("\n\nAna9.txt, cabeçalho ilegível\n")), Bytes::npos);
}

// More than ten are counted past the tenth.
TEST(EarlierRecords, ManyRecordsShowTheFirstTenAndACount) {
    TempDir dir;
    dir.mkdir("registro");
    // Numbers 0 to 11: the notice lists Ana0 to Ana9 and counts the other two.
    for (int n = 0; n < 12; ++n)
        dir.write(pathIn({"registro", "Ana" + std::to_string(n) + ".txt"}),
                  header("Ana", "10/03/2026 09:15:00"));
    // The search returns all twelve; the cut to ten is made by the notice.
    const auto records = earlier::recordsOf(dir.folder(), "Ana");
    ASSERT_EQ(records.size(), 12u);
    const Bytes text = earlier::notice("Ana", records);
    EXPECT_NE(text.find(W("Já existem 12 registros de Ana")), Bytes::npos);
    EXPECT_NE(text.find(W("\nAna9.txt, sessão de 10/03/2026 09:15:00\ne mais 2.\n")), Bytes::npos);
    // This also checks the order: sorted as text, Ana10.txt would come third, ahead of Ana2.txt,
    // and be listed.
    EXPECT_EQ(text.find("Ana10.txt"), Bytes::npos);
}

} // namespace
} // namespace orv::test
