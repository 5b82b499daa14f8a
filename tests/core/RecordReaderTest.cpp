// The record reader: the rows of the worked example, of records the program saved in a session
// driven here, of recovered, cut and odd records, and the refusal of files that are no record.
#include "session/RecordReader.h"
#include "platform/core/FilesNative.h"
#include "session/Blocks.h"
#include "session/Phase.h"
#include "session/RecordLines.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

namespace orv::test {
namespace {

// Folder put in place of the '@' that marks the session folder in the example file, so that the
// header holds Windows paths as a record does.
const Bytes kFolder = "C:\\Experimento\\";

std::vector<Bytes> exampleLines() {
    std::ifstream in(std::filesystem::path(ORVALEN_TEST_DATA) / "session" / "example.txt",
                     std::ios::binary);
    std::vector<Bytes> lines;
    std::string line;
    while (std::getline(in, line)) {
        Bytes l = utf8ToCp1252(line);
        // Replaces the first '@' of a line, if there is one; lines without it pass unchanged.
        if (const auto at = l.find('@'); at != Bytes::npos) l.replace(at, 1, kFolder);
        lines.push_back(l);
    }
    return lines;
}

// Ends each line, the last one included. The reader tells a record cut in the middle of a line
// from one that stops after a whole line, so this final end matters to the tests below.
Bytes joined(const std::vector<Bytes>& lines, const char* end = "\r\n") {
    Bytes out;
    for (const Bytes& l : lines)
        out += l + end;
    return out;
}

// Builds one expected row. Text is UTF-8 here, though the record's bytes are code page 1252, and
// presses after the confirmation are set to 0, not left empty; a test that needs another count
// changes it afterwards.
TrialItem item(Approach a, int block, int number, const char* text, Answer first, int firstDs,
               Answer final, int finalDs, int corrections, int confirmDs, Feedback fb,
               const char* phrase) {
    TrialItem i;
    i.approach = a;
    i.blockOrder = block;
    i.itemNumber = number;
    i.itemText = text;
    i.firstAnswer = first;
    i.firstAnswerDs = firstDs;
    i.finalAnswer = final;
    i.finalAnswerDs = finalDs;
    i.corrections = corrections;
    i.pressesAfterConfirm = 0;
    i.confirmDs = confirmDs;
    i.feedback = fb;
    i.feedbackPhrase = phrase;
    return i;
}

// The expected rows are typed by hand, so a fault in the reader cannot hide in them. The session
// id stays unset, since the record does not give one.
TrialTable exampleTable() {
    TrialTable t;
    TrialSession& s = t.session;
    s.recordFile = "Ana417.txt";
    s.participant = "Ana";
    s.age = "21";
    s.course = "Psicologia";
    s.researcher = "Carlos";
    s.start = "2026-03-17T10:32:47";
    s.programVersion = "1.0";
    s.complete = true;
    s.itemFile = {"C:\\Experimento\\humanismo.txt", "C:\\Experimento\\behaviorismo.txt",
                  "C:\\Experimento\\psicanalise.txt"};
    s.programmedPct = {50, 50, 50};
    s.prefeedbackDs = 10;
    s.feedbackDs = 30;
    s.blackoutDs = 10;
    s.before = {{70, 45, 20}, 376, std::nullopt};
    s.after = {{65, 50, 30}, 229, std::nullopt};
    using A = Answer;
    using F = Feedback;
    const auto H = Approach::Humanismo, B = Approach::Behaviorismo, P = Approach::Psicanalise;
    // The first row shows how steps become columns: SIM at 59 ds, CORRIGIR at 79, NÃO at 99,
    // CONFIRMAR at 119. The first and last answers keep their times, the correction is counted as
    // 1, and its own time is dropped.
    t.items = {
        item(H, 1, 1, "Cada pessoa busca realizar o seu potencial.", A::Sim, 59, A::Nao, 99, 1, 119,
             F::Correto, "Muito bem!"),
        item(H, 1, 2, "O crescimento pessoal depende da aceitação.", A::Sim, 49, A::Sim, 49, 0, 69,
             F::Errado, "Preste mais atenção."),
        item(B, 2, 1, "O comportamento é selecionado por suas consequências.", A::Nao, 59, A::Nao,
             59, 0, 79, F::Correto, "Muito bem!"),
        item(B, 2, 2, "O reforço aumenta a frequência de uma resposta.", A::Nao, 40, A::Nao, 40, 0,
             49, F::Errado, "Preste mais atenção."),
        item(P, 3, 1, "O inconsciente influencia o comportamento.", A::Sim, 58, A::Sim, 58, 0, 68,
             F::Correto, "Muito bem!"),
        item(P, 3, 2, "Os sonhos expressam desejos reprimidos.", A::Sim, 39, A::Sim, 39, 0, 48,
             F::Errado, "Preste mais atenção."),
    };
    return t;
}

TEST(RecordReader, ReadsTheWorkedExampleIntoItsRows) {
    const RecordRead r = readRecord(joined(exampleLines()), "Ana417.txt");
    ASSERT_TRUE(r.accepted) << r.rejection;
    EXPECT_EQ(r.table, exampleTable());
    EXPECT_EQ(r.configFile, "C:\\Experimento\\configpadrao.txt");
    EXPECT_EQ(r.instructionsFile, "C:\\Experimento\\instrucoes.txt");
    // 17/03/2026 has no other reading: no ambiguity even in the order of the reading machine.
    EXPECT_EQ(r.date, RecordRead::DateState::Read);
    EXPECT_EQ(r.endLines, 1);
    EXPECT_FALSE(r.cutMidLine);
    EXPECT_FALSE(r.table.session.recovered);
}

// The same rows, whole, as the trial table file: what a merge writes for this record.
TEST(RecordReader, TheExampleGivesTheStoredTableByteForByte) {
    RecordRead r = readRecord(joined(exampleLines()), "Ana417.txt");
    ASSERT_TRUE(r.accepted) << r.rejection;
    // The message calls front(), which is valid because gtest evaluates it only when the check
    // fails, and then the list is not empty.
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    // Given here because the reader leaves it unset, while the stored table has an id in it;
    // without this line the bytes would differ.
    r.table.session.sessionId = "exemplo";
    const std::string expected =
        TempDir::readPath(std::filesystem::path(ORVALEN_TEST_DATA) / "records" / "example.csv");
    EXPECT_EQ(trialTableBytes(r.table), expected);
}

TEST(RecordReader, LineEndsAndCodePagesGiveTheSameRows) {
    const std::vector<Bytes> lines = exampleLines();
    std::string utf8Text;
    // Turns the record back into UTF-8, as an editor does when it saves the file again. The reader
    // must notice this from the bytes, with or without a BOM.
    for (const Bytes& l : lines)
        utf8Text += cp1252ToUtf8(l) + "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        bool converted;
    } cases[] = {
        {"LF only", joined(lines, "\n"), false},
        {"CR only", joined(lines, "\r"), false},
        {"saved again as UTF-8", utf8Text, true},
        {"saved again as UTF-8 with a BOM", "\xEF\xBB\xBF" + utf8Text, true},
    };
    for (const auto& c : cases) {
        const RecordRead r = readRecord(c.bytes, "Ana417.txt");
        ASSERT_TRUE(r.accepted) << c.name << ": " << r.rejection;
        EXPECT_EQ(r.table, exampleTable()) << c.name;
        // The conversion must be told in a note exactly when it took place, so the two cases that
        // differ in line ends must have no such note.
        const bool told = std::any_of(r.notes.begin(), r.notes.end(), [](const std::string& n) {
            return n.find("UTF-8") != std::string::npos;
        });
        EXPECT_EQ(told, c.converted) << c.name;
    }
}

TEST(RecordReader, ARecordRecoveredFromAJournalHasNoEndLine) {
    std::vector<Bytes> lines = exampleLines();
    // Killed during block 2, after the feedback of its first item.
    const auto at = std::find(lines.begin(), lines.end(), W("10:34:34 CORRETO Muito bem!"));
    // Keeps the feedback line itself and drops the rest, so the record ends after a whole line and
    // has no end line.
    lines.erase(at + 1, lines.end());
    const RecordRead r = readRecord(joined(lines), "Ana12.txt");
    ASSERT_TRUE(r.accepted) << r.rejection;
    EXPECT_FALSE(r.table.session.complete);
    // No end line after a whole last line is what marks a recovered record. The cut record in the
    // next test has no end line either but must not be marked so.
    EXPECT_TRUE(r.table.session.recovered);
    TrialTable expected = exampleTable();
    // Three items remain: the two of the first block and the one of block 2 whose feedback was the
    // last line kept.
    expected.items.resize(3);
    EXPECT_EQ(r.table.items, expected.items);
    EXPECT_EQ(r.table.session.after, Ratings{});
}

TEST(RecordReader, ARecordCutInTheMiddleOfALineLeavesThatLineOut) {
    const Bytes whole = joined(exampleLines());
    const Bytes line = W("10:34:19 49 ds SIM");
    // Keeps 12 characters of the line: the stamp with 8, a blank, "49" and a blank. What is left
    // looks like the start of an answer, but it must not become one.
    const RecordRead r = readRecord(whole.substr(0, whole.find(line) + 12), "Ana417.txt");
    ASSERT_TRUE(r.accepted) << r.rejection;
    EXPECT_TRUE(r.cutMidLine);
    EXPECT_FALSE(r.table.session.complete);
    EXPECT_FALSE(r.table.session.recovered);
    // The second item's own line was whole, so its row exists, with the answer and the
    // confirmation left empty.
    ASSERT_EQ(r.table.items.size(), 2u);
    EXPECT_EQ(r.table.items[1].itemText, "O crescimento pessoal depende da aceitação.");
    EXPECT_EQ(r.table.items[1].firstAnswer, Answer::None);
    EXPECT_FALSE(r.table.items[1].confirmDs);
    EXPECT_TRUE(std::any_of(r.notes.begin(), r.notes.end(), [](const std::string& n) {
        // The note quotes the piece left out, so a user can see what was lost.
        return n.find("\"10:34:19 49") != std::string::npos;
    }));
}

TEST(RecordReader, RefusesFilesThatAreNoRecordWithTheReason) {
    const std::vector<Bytes> lines = exampleLines();
    // Replaces one line, counted from 0, while the reasons count from 1: index 2 is reported as
    // "linha 3", index 7 as "linha 8" and index 16 as "linha 17".
    auto with = [&](std::size_t index, const Bytes& line) {
        std::vector<Bytes> l = lines;
        l[index] = line;
        return joined(l);
    };
    const struct {
        const char* name;
        // The binary case gives its length of 16 because the text contains NUL bytes; built from a
        // plain literal, the string would end at the first of them.
        std::string bytes;
        const char* reason; // a piece of the reason
    } cases[] = {
        {"empty", "", "vazio"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "bin"},
        {"another program", "Relatorio de sessao\r\nParticipante: Ana\r\n", "primeira linha"},
        {"a version that is no number", with(0, "Orvalen Pro"), "primeira linha"},
        {"a header line missing", with(2, "Carlos"), "linha 3"},
        {"no rate in a block line", with(7, W("Behaviorismo: b.txt")), "linha 8"},
        {"initial ratings out of order", with(16, W("Psicanálise: 20")), "linha 17"},
        {"cut inside the first line", "Orval", "primeira linha"},
    };
    for (const auto& c : cases) {
        const RecordRead r = readRecord(c.bytes, "x.txt");
        EXPECT_FALSE(r.accepted) << c.name;
        EXPECT_NE(r.rejection.find(c.reason), std::string::npos) << c.name << ": " << r.rejection;
    }
}

// The header's date stamp: a date that only one order reads is read so, whatever order is
// asked for; one that orders read as different days is read in the order asked for and told.
TEST(RecordReader, ReadsTheStartDateAsItsStampSettlesAndTellsWhatItCannotTell) {
    using S = RecordRead::DateState;
    // Some rows carry more than their comments say. 29/02/2025 does not exist, so the start is
    // unreadable although the shape is known; a stamp without a time has no shape either. 12:05:40
    // AM is 00:05:40, and 10:32:47 p. m. is 22:32:47.
    const struct {
        const char* stamp;
        DateOrder order;
        const char* start;
        S state;
        // In a shape, n is a number of one or two digits and Y a year of four, with the separators
        // kept. Then come 24, 12-after or 12-before for the clock and the designator's place, and
        // the separator of the time.
        const char* shape; // stampShape
        // True in the rows with a plain AM or PM. "p. m." is still read as afternoon, but it does
        // not count as this kind of clock.
        bool amPm;
    } cases[] = {
        {"17/03/2026 10:32:47", DateOrder::Dmy, "2026-03-17T10:32:47", S::Read,
         "n/n/Y 24 :", false},
        // A day above 12 settles the order, whatever order is asked for.
        {"17/03/2026 10:32:47", DateOrder::Mdy, "2026-03-17T10:32:47", S::Read,
         "n/n/Y 24 :", false},
        {"03/04/2026 10:32:47", DateOrder::Dmy, "2026-04-03T10:32:47", S::Ambiguous,
         "n/n/Y 24 :", false},
        {"03/04/2026 10:32:47", DateOrder::Mdy, "2026-03-04T10:32:47", S::Ambiguous,
         "n/n/Y 24 :", false},
        // Both orders read the same day.
        {"04/04/2026 10:32:47", DateOrder::Mdy, "2026-04-04T10:32:47", S::Read,
         "n/n/Y 24 :", false},
        {"3/17/2026 9:05:07", DateOrder::Dmy, "2026-03-17T09:05:07", S::Read, "n/n/Y 24 :", false},
        {"3/17/2026 9:05:07", DateOrder::Mdy, "2026-03-17T09:05:07", S::Read, "n/n/Y 24 :", false},
        {"2026-03-17 10:32:47", DateOrder::Ymd, "2026-03-17T10:32:47", S::Read,
         "Y-n-n 24 :", false},
        {"2026-03-17 10:32:47", DateOrder::Dmy, "2026-03-17T10:32:47", S::Read,
         "Y-n-n 24 :", false},
        // A two-digit year: 17 March 2026, or in year-first order 26 March 2017.
        {"17.03.26 10.32.47", DateOrder::Dmy, "2026-03-17T10:32:47", S::Ambiguous, "n.n.n 24 .",
         false},
        {"17. 3. 2026 10:32:47", DateOrder::Dmy, "2026-03-17T10:32:47", S::Read,
         "n. n. Y 24 :", false},
        {"29/02/2025 10:32:47", DateOrder::Dmy, "", S::Unreadable, "n/n/Y 24 :", false},
        {"29/02/2024 10:32:47", DateOrder::Dmy, "2024-02-29T10:32:47", S::Read,
         "n/n/Y 24 :", false},
        {"17/03/2026 3:05:40 PM", DateOrder::Dmy, "2026-03-17T15:05:40", S::Read,
         "n/n/Y 12-after :", true},
        {"1/4/2027 5:15:04 PM", DateOrder::Mdy, "2027-01-04T17:15:04", S::Ambiguous,
         "n/n/Y 12-after :", true},
        {"17/03/2026 12:05:40 AM", DateOrder::Dmy, "2026-03-17T00:05:40", S::Read,
         "n/n/Y 12-after :", true},
        {"2026-03-17 PM 3:05:40", DateOrder::Ymd, "2026-03-17T15:05:40", S::Read,
         "Y-n-n 12-before :", true},
        {"17/03/2026 10:32:47 p. m.", DateOrder::Dmy, "2026-03-17T22:32:47", S::Read,
         "n/n/Y 12-after :", false},
        {"17/03/2026", DateOrder::Dmy, "", S::Unreadable, "", false},
        {"ontem 10:32:47", DateOrder::Dmy, "", S::Unreadable, "", false},
        {"", DateOrder::Dmy, "", S::Unreadable, "", false},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> lines = exampleLines();
        lines[3] = W("Sessão realizada em: ") + c.stamp;
        RecordReadOptions options;
        options.dateOrder = c.order;
        const RecordRead r = readRecord(joined(lines), "x.txt", options);
        // A start that cannot be read does not refuse the record: the rest of its rows are still
        // of use, so the cases with an empty start must be accepted too.
        ASSERT_TRUE(r.accepted) << c.stamp;
        EXPECT_EQ(r.table.session.start, c.start) << c.stamp;
        EXPECT_EQ(r.date, c.state) << c.stamp;
        EXPECT_EQ(r.stampShape, c.shape) << c.stamp;
        EXPECT_EQ(r.amPmClock, c.amPm) << c.stamp;
        // Every reading is offered: an ambiguous start has two that differ, a settled one only
        // its own day.
        std::set<std::string> readings;
        // Holds the reading of each date order, empty where that order gives no date. The set
        // merges equal ones: 04/04/2026 gives one day in two orders, while 17.03.26 gives
        // 2026-03-17 and 2017-03-26.
        for (const std::string& x : r.startIn)
            if (!x.empty()) readings.insert(x);
        // *c.start is the first character, so it is 0 for an empty start: two readings when
        // ambiguous, one when settled, none when unreadable.
        EXPECT_EQ(readings.size(), c.state == S::Ambiguous ? 2u : *c.start ? 1u : 0u) << c.stamp;
        if (*c.start) {
            EXPECT_TRUE(readings.count(c.start)) << c.stamp;
        }
        // What cannot be read is told. (The lines below the header keep their 24-hour stamps,
        // which a 12-hour header makes unreadable: only the start's notes count here.)
        const bool told = std::any_of(r.notes.begin(), r.notes.end(), [](const std::string& n) {
            return n.find("início") != std::string::npos;
        });
        // The note about the start belongs to unreadable stamps alone. An ambiguous one must not
        // bring it; that is reported through r.date.
        EXPECT_EQ(told, *c.start == 0) << c.stamp;
    }
}

// Time stamps of a 12-hour clock, with the designator before or after, crossing noon: the
// items are found whatever the designators are called.
TEST(RecordReader, FindsTheItemsBehindTimeStampsOfAnyLocale) {
    // The header shows one designator at most, the morning one, so the reader has to cope with an
    // afternoon word that it first meets in the stamps of the items.
    const struct {
        const char* name;
        const char* headerTime; // UTF-8
        std::function<Bytes(const Bytes& clock, bool pm)> stamp;
    } cases[] = {
        {"designator after", "10:32:47 AM",
         [](const Bytes& c, bool pm) { return c + (pm ? " PM" : " AM"); }},
        {"designator before", "AM 10:32:47",
         [](const Bytes& c, bool pm) { return Bytes(pm ? "PM " : "AM ") + c; }},
        {"designators with blanks", "10:32:47 da manhã",
         [](const Bytes& c, bool pm) { return c + (pm ? W(" da tarde") : W(" da manhã")); }},
        {"dots, no leading zero", "10.32.47",
         [](const Bytes& c, bool) {
             // Drops a leading zero of the hour and changes the separators, so the stamp no longer
             // has a fixed width and its parts cannot be found by position.
             Bytes d = c.substr(c[0] == '0' ? 1 : 0);
             std::replace(d.begin(), d.end(), ':', '.');
             return d;
         }},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> lines = exampleLines();
        lines[3] = W("Sessão realizada em: 17/03/2026 ") + W(c.headerTime);
        int n = 0;
        for (Bytes& l : lines) {
            // Passes over lines that do not start with "hh:mm:ss ". The size test keeps l[8] in
            // range and still lets the nine characters of an empty item line through.
            if (l.size() < 9 || l[2] != ':' || l[5] != ':' || l[8] != ' ') continue;
            // From the seventh stamped line on it is afternoon.
            l = c.stamp(l.substr(0, 8), ++n > 6) + l.substr(8);
        }
        const RecordRead r = readRecord(joined(lines), "Ana417.txt");
        ASSERT_TRUE(r.accepted) << c.name;
        // Equal items also show that no part of a designator has slipped into an item's text or a
        // feedback phrase.
        EXPECT_EQ(r.table.items, exampleTable().items) << c.name;
        EXPECT_TRUE(r.table.session.complete) << c.name;
    }
}

// Lines the program writes in its odd corners.
TEST(RecordReader, ReadsTheProgramsOddCorners) {
    const std::vector<Bytes> base = exampleLines();
    // Copies the example and puts the given lines in the place of one line, in the order given.
    // The iterator is taken anew after each erase and insert, because both can invalidate it.
    auto replaced = [&](const char* from, std::initializer_list<const char*> to) {
        std::vector<Bytes> l = base;
        auto at = std::find(l.begin(), l.end(), W(from));
        EXPECT_NE(at, l.end()) << from;
        at = l.erase(at);
        for (const char* t : to)
            at = l.insert(at, W(t)) + 1;
        return l;
    };

    {
        SCOPED_TRACE("keys pressed during the feedback carry the confirmation's count");
        const auto lines =
            replaced("10:34:11 CORRETO Muito bem!",
                     {"10:34:10 119 ds SIM", "10:34:11 CORRETO Muito bem!", "10:34:12 119 ds NÃO",
                      "10:34:13 119 ds CONFIRMAR", "10:34:14 CORRETO Excelente!"});
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        TrialTable expected = exampleTable();
        // The three presses are the SIM before the first feedback and the NÃO and CONFIRMAR after
        // it. The row is otherwise unchanged: the answer stays NÃO at 99 ds and the phrase stays
        // that of the first feedback, not "Excelente!".
        expected.items[0].pressesAfterConfirm = 3;
        EXPECT_EQ(r.table.items, expected.items);
    }
    {
        SCOPED_TRACE("an item whose text looks like a step");
        // Late presses repeat the confirmation's count, which is 119 here. This line says 12, so
        // it must be read as an item whose text happens to look like an answer.
        std::vector<Bytes> lines = replaced("10:34:14 O crescimento pessoal depende da aceitação.",
                                            {"10:34:14 12 ds SIM"});
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.table.items[1].itemText, "12 ds SIM");
        // The time comes from the real answer on the next line, not from the 12 in the item's
        // text.
        EXPECT_EQ(r.table.items[1].firstAnswerDs, 49);
    }
    {
        SCOPED_TRACE("failed saves: end lines in the middle, the session goes on");
        std::vector<Bytes> lines =
            replaced("10:34:14 O crescimento pessoal depende da aceitação.",
                     {"10:34:12 FIM DA SESSÃO", "10:34:13 FIM DA SESSÃO",
                      "10:34:14 O crescimento pessoal depende da aceitação."});
        lines.push_back(W("10:36:09 FIM DA SESSÃO"));
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.table.items, exampleTable().items);
        // One end line from the example, two put in the middle and one added at the end. Those in
        // the middle must neither end the reading nor become items.
        EXPECT_EQ(r.endLines, 4);
        EXPECT_TRUE(r.table.session.complete);
    }
    {
        SCOPED_TRACE("closed in the middle of a block: the item shown and not answered");
        std::vector<Bytes> lines = base;
        const auto at = std::find(lines.begin(), lines.end(), W("10:34:19 49 ds SIM"));
        lines.erase(at, lines.end());
        lines.push_back(W("10:34:20 FIM DA SESSÃO"));
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        // An end line makes the record complete even though the blocks were not finished; complete
        // says how the record was closed, not how far the session went.
        EXPECT_TRUE(r.table.session.complete);
        EXPECT_FALSE(r.table.session.recovered);
        ASSERT_EQ(r.table.items.size(), 2u);
        EXPECT_EQ(r.table.items[1].firstAnswer, Answer::None);
        // Zero and not empty: the item was shown, so its lack of corrections is known.
        EXPECT_EQ(r.table.items[1].corrections, 0);
    }
    {
        SCOPED_TRACE("closed during the blackout after a block's last item");
        std::vector<Bytes> lines = base;
        const auto at = std::find(lines.begin(), lines.end(), W("10:34:25 "));
        // Keeps the empty item line and drops what follows it. Since no answer comes after that
        // line, it closes the block and must not count as a third item.
        lines.erase(at + 1, lines.end());
        lines.push_back(W("10:34:25 FIM DA SESSÃO"));
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.table.items.size(), 2u);
        EXPECT_TRUE(r.table.session.complete);
    }
    {
        SCOPED_TRACE("an empty phrase list, an empty item, typed rates and times");
        std::vector<Bytes> lines =
            replaced("10:34:22 ERRADO Preste mais atenção.", {"10:34:22 ERRADO "});
        // Typed numbers may be hexadecimal: $4B is 4 * 16 + 11 = 75. The file name has brackets of
        // its own, so the rate is taken from the last pair.
        lines[7] = W("Behaviorismo: C:\\a (b).txt ($4B%)");
        lines[8] = W("Psicanálise: p.txt (5 0%)");
        // A blank inside the digits makes the text no number, so the rate is left empty and not
        // read as 5 or 50; the feedback time "3 0ds" is treated the same way.
        lines[11] = W("Tempo feedback: 3 0ds");
        const auto first =
            std::find(lines.begin(), lines.end(),
                      W("10:34:26 O comportamento é selecionado por suas consequências."));
        *first = W("10:34:26 ");
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.table.items[1].feedback, Feedback::Errado);
        EXPECT_EQ(r.table.items[1].feedbackPhrase, "");
        // Here an answer follows the empty line, so it is a real item without text, unlike the
        // empty line that closes a block.
        EXPECT_EQ(r.table.items[2].itemText, "");
        EXPECT_EQ(r.table.items[2].finalAnswer, Answer::Nao);
        EXPECT_EQ(r.table.session.itemFile[1], "C:\\a (b).txt");
        EXPECT_EQ(r.table.session.programmedPct[1], 75);
        EXPECT_EQ(r.table.session.itemFile[2], "p.txt");
        EXPECT_FALSE(r.table.session.programmedPct[2]);
        EXPECT_FALSE(r.table.session.feedbackDs);
        // The unreadable feedback time leaves its neighbour in the header untouched.
        EXPECT_EQ(r.table.session.blackoutDs, 10);
    }
}

// The lines as the session layer writes them, with typed fields of every kind: the reader is
// the other half of the same format.
TEST(RecordReader, ReadsWhatTheRecordLinesSay) {
    // The fields contain the marks that the format itself uses: a comma in the name, a semicolon
    // and quotes, brackets in paths. The percentages cover a leading blank, hexadecimal and plain
    // text.
    recordline::Header h;
    h.participant = W("Souza, Ana");
    h.age = "19";
    h.course = W("Psicologia; noturno");
    h.researcher = W("Dr. \"Zé\"");
    h.date = "17/03/2026";
    h.time = "23:59:59";
    h.configFile = W("D:\\Lab (2)\\configpadrão.txt");
    h.humanFile = "h (1).txt";
    h.humanPercent = " 60";
    h.behaviorFile = "b.txt";
    h.behaviorPercent = "$4B";
    h.psicaFile = "p.txt";
    h.psicaPercent = "abc";
    h.instructionsFile = "i.txt";
    h.preFeedback = "5";
    h.feedback = "x";
    h.postFeedback = "0";
    std::vector<Bytes> lines = recordline::header(h);
    auto add = [&](const std::vector<Bytes>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    // The three ratings are followed by the time taken in ds; false writes the initial block and
    // true, further down, the final one.
    add(recordline::ratingBlock(false, {10, 20, 30, 44}));
    lines.push_back(W(blockSettings(phase::Humanismo).heading));
    // The clock has passed midnight since the header's 23:59:59. The item's times must come from
    // the ds counts, which do not depend on the stamps.
    lines.push_back(recordline::item("00:00:01", W("Primeira frase")));
    lines.push_back(recordline::answer("00:00:03", 20, recordline::kNao));
    lines.push_back(recordline::answer("00:00:04", 31, recordline::kCorrigir));
    lines.push_back(recordline::answer("00:00:05", 40, recordline::kSim));
    lines.push_back(recordline::answer("00:00:06", 52, recordline::kConfirmar));
    lines.push_back(recordline::feedback("00:00:07", "ERRADO", W("Atenção")));
    // An empty item line closes the block. The final ratings follow directly, although two of the
    // blocks never ran.
    lines.push_back(recordline::item("00:00:08", ""));
    add(recordline::ratingBlock(true, {90, 80, 70, 12}));
    lines.push_back(recordline::end("00:01:00"));

    const RecordRead r = readRecord(joined(lines), "Souza, Ana4.txt", {DateOrder::Dmy});
    ASSERT_TRUE(r.accepted) << r.rejection;
    const TrialSession& s = r.table.session;
    EXPECT_EQ(s.participant, "Souza, Ana");
    EXPECT_EQ(s.age, "19");
    EXPECT_EQ(s.course, "Psicologia; noturno");
    EXPECT_EQ(s.researcher, "Dr. \"Zé\"");
    EXPECT_EQ(s.start, "2026-03-17T23:59:59");
    EXPECT_EQ(r.configFile, "D:\\Lab (2)\\configpadrão.txt");
    EXPECT_EQ(s.itemFile, (std::array<std::string, 3>{"h (1).txt", "b.txt", "p.txt"}));
    // " 60" gives 60, "$4B" gives 75 and "abc" gives no value. Likewise "x" leaves the feedback
    // time empty, while the "0" of the last wait is kept as a real zero.
    EXPECT_EQ(s.programmedPct, (std::array<Whole, 3>{60, 75, std::nullopt}));
    EXPECT_EQ(s.prefeedbackDs, 5);
    EXPECT_FALSE(s.feedbackDs);
    EXPECT_EQ(s.blackoutDs, 0);
    EXPECT_EQ(s.before, (Ratings{{10, 20, 30}, 44, std::nullopt}));
    EXPECT_EQ(s.after, (Ratings{{90, 80, 70}, 12, std::nullopt}));
    EXPECT_TRUE(s.complete);
    ASSERT_EQ(r.table.items.size(), 1u);
    // NÃO at 20 ds is the first answer, CORRIGIR at 31 the one correction, SIM at 40 the final
    // answer and CONFIRMAR at 52 the confirmation.
    EXPECT_EQ(r.table.items[0], item(Approach::Humanismo, 1, 1, "Primeira frase", Answer::Nao, 20,
                                     Answer::Sim, 40, 1, 52, Feedback::Errado, "Atenção"));
}

TEST(RecordReader, SplitsTheParticipantLineWhereTheAgeIsANumber) {
    // The line reads "name, age anos, course", and both name and course may contain commas. The
    // split falls at the first age that is a number, so "Letras, 2 anos, noturno" stays whole.
    // With no such age, "vinte" is still taken as the age.
    const struct {
        const char* line;
        const char *name, *age, *course;
    } cases[] = {
        {"Ana, 21 anos, Psicologia", "Ana", "21", "Psicologia"},
        {",  anos, Psicologia", "", "", "Psicologia"},
        {"Souza, Ana, 21 anos, Psicologia", "Souza, Ana", "21", "Psicologia"},
        {"Ana, 21 anos, Letras, 2 anos, noturno", "Ana", "21", "Letras, 2 anos, noturno"},
        {"Ana, vinte anos, Psicologia", "Ana", "vinte", "Psicologia"},
        {"Ana Souza, 21 anos, ", "Ana Souza", "21", ""},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> lines = exampleLines();
        lines[1] = W("Participante: ") + W(c.line);
        const RecordRead r = readRecord(joined(lines), "x.txt");
        ASSERT_TRUE(r.accepted) << c.line;
        EXPECT_EQ(r.table.session.participant, c.name) << c.line;
        EXPECT_EQ(r.table.session.age, c.age) << c.line;
        EXPECT_EQ(r.table.session.course, c.course) << c.line;
    }
}

// A session driven through the form, with corrections, keys during the feedback and a close in
// the last block: the rows read from the saved record are what happened.
TEST(RecordReader, GivesTheRowsOfWhatHappenedInASessionTheProgramSaved) {
    Materials m;
    m.humanismo = crlf({"H um", "H dois; com \"aspas\"", "H três"});
    m.behaviorismo = crlf({"B um", "", "B três"}); // an empty line is an item too
    m.psicanalise = crlf({"P um", "P dois", "P três", "P quatro"});
    Session s(m, "estudo com espaços");
    s.create();
    TForm1& f = *s.form;
    f.partnome->Caption = W("Zoé");
    f.partidade->Caption = "30";
    f.partcurso->Caption = W("Letras; noturno");
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    f.humanbar->setPosition(12);
    // 2345 ms on the rating page are recorded as 23 ds: the rest of 45 ms is dropped, not rounded.
    s.timers->advance(2345);
    s.run(&TForm1::Button14Click);

    // The seed is fixed, and the standard defines the sequence of this generator, so the session
    // is the same in each run and a failure can be repeated.
    std::mt19937 random(7);
    std::vector<TrialItem> expected;
    int blockOrder = 0;
    std::int32_t lastFase = phase::Setup;
    int number = 0;
    // Ten items: the session is closed during the third block.
    for (int k = 0; k < 10; ++k) {
        // A change of phase means that a new block has begun. Starting from Setup makes the first
        // item open block 1 in the same way.
        if (f.fase != lastFase) {
            lastFase = f.fase;
            ++blockOrder;
            number = 0;
        }
        TrialItem it;
        // Relies on kApproaches having the order of the phase numbers, counted from Humanismo.
        it.approach = kApproaches[static_cast<std::size_t>(f.fase - phase::Humanismo)];
        it.blockOrder = blockOrder;
        it.itemNumber = ++number;
        it.itemText = cp1252ToUtf8(f.itemcap->Caption);
        // Set to 0 because these fields can be empty, and the additions further down need a value
        // to add to.
        it.corrections = 0;
        it.pressesAfterConfirm = 0;
        // One to three answers, so an item has at most two corrections.
        const int answers = 1 + static_cast<int>(random() % 3);
        for (int a = 0; a < answers; ++a) {
            if (a > 0) {
                s.timers->advance(static_cast<long long>(random() % 700));
                s.run(&TForm1::corrigirClick);
                *it.corrections += 1;
            }
            s.timers->advance(200 + static_cast<long long>(random() % 3000));
            const bool sim = random() % 2;
            s.run(sim ? &TForm1::Button16Click : &TForm1::Button17Click);
            if (a == 0) {
                it.firstAnswer = sim ? Answer::Sim : Answer::Nao;
                // Read from the form right after the press, before time moves on: it is the count
                // the program used for this answer, not one worked out from the waits above.
                it.firstAnswerDs = f.temporesp;
            }
            it.finalAnswer = sim ? Answer::Sim : Answer::Nao;
            it.finalAnswerDs = f.temporesp;
        }
        s.timers->advance(static_cast<long long>(random() % 900));
        s.run(&TForm1::confirmarClick);
        it.confirmDs = f.temporesp;
        if (k == 9) { // closed during the pre-feedback of the tenth item
            // The item goes into the expected rows without a verdict or phrase, since the session
            // closes before its feedback appears.
            expected.push_back(it);
            break;
        }
        // The pre-feedback takes 1000 ms, so 1500 ms lands 500 ms into the feedback, while verdict
        // and phrase can still be read from the form.
        s.timers->advance(1500); // the feedback is shown
        it.feedback = f.CORRETOERRADO->Caption == "CORRETO" ? Feedback::Correto : Feedback::Errado;
        it.feedbackPhrase = cp1252ToUtf8(f.fbcaption->Caption);
        if (k == 4) { // a key pressed during the feedback
            // This press is Sim whatever the item's answer was. The expected answer and times stay
            // as they are and only the count of late presses grows.
            s.run(&TForm1::Button16Click);
            *it.pressesAfterConfirm += 1;
        }
        // Together with the 1500 ms above this makes 5100 ms, just past the 5000 ms of the three
        // waits, so the next item is showing when the loop starts again.
        s.timers->advance(3600); // past the blackout: the next item is shown
        expected.push_back(it);
    }
    ASSERT_TRUE(f.closeRequest());
    const auto saved = s.savedRecords();
    // Exactly one file must have been saved, which also makes saved[0] valid below.
    ASSERT_EQ(saved.size(), 1u);
    const RecordRead r =
        readRecord(TempDir::readPath(saved[0]), fromNative(saved[0].filename()), {DateOrder::Dmy});
    ASSERT_TRUE(r.accepted) << r.rejection;
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    EXPECT_EQ(r.table.items, expected);
    const TrialSession& t = r.table.session;
    EXPECT_EQ(t.participant, "Zoé");
    EXPECT_EQ(t.course, "Letras; noturno");
    EXPECT_EQ(t.recordFile, fromNative(saved[0].filename()));
    EXPECT_EQ(t.before.value[0], 12);
    EXPECT_EQ(t.before.ds, 23);
    EXPECT_EQ(t.start, "2026-03-17T10:32:47");
    EXPECT_TRUE(t.complete);
    // The session was closed before the final ratings, so they are empty although the record
    // counts as complete.
    EXPECT_EQ(t.after, Ratings{});
}

TEST(RecordReader, DateOrdersByNameAndByShortDateFormat) {
    EXPECT_EQ(dateOrderFromText("mdy"), DateOrder::Mdy);
    // The names are taken in lower case only; capitals give no order.
    EXPECT_FALSE(dateOrderFromText("DMY"));
    // The order follows from where day, month and year first stand in the format, not from how
    // often a letter is repeated. A format with the year alone gives no order.
    const struct {
        const char* format;
        std::optional<DateOrder> order;
    } cases[] = {
        {"dd/MM/yyyy", DateOrder::Dmy},     {"M/d/yy", DateOrder::Mdy},
        {"yyyy-MM-dd", DateOrder::Ymd},     {"d.M.yyyy", DateOrder::Dmy},
        {"'Tag' dd.MM.yy", DateOrder::Dmy}, {"yyyy", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateOrderOfFormat(c.format), c.order) << c.format;
}

} // namespace
} // namespace orv::test
