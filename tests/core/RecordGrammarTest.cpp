// The record checker used by the randomised window test: it takes the worked example, refuses
// records with lines out of order, and takes what the program writes in its odd corners.
#include "support/RecordGrammar.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace orv::test {
namespace {

// Gives the example as the bytes a record holds: the test data is stored as UTF-8, the record's
// lines are in code page 1252. A file that cannot be opened gives an empty list, which the check
// for 62 lines in the first test catches.
std::vector<Bytes> exampleRecord() {
    std::ifstream in(std::filesystem::path(ORVALEN_TEST_DATA) / "session" / "example.txt",
                     std::ios::binary);
    std::vector<Bytes> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(utf8ToCp1252(line));
    return lines;
}

// 0-based index of the first line equal to the text. A line that is not found fails the test
// without stopping it and gives lines.size(), so callers name lines that the record at hand
// contains.
std::size_t indexOf(const std::vector<Bytes>& lines, const char* utf8) {
    const auto it = std::find(lines.begin(), lines.end(), W(utf8));
    EXPECT_NE(it, lines.end()) << utf8;
    return static_cast<std::size_t>(it - lines.begin());
}

TEST(RecordGrammar, TakesTheExampleRecordInFullAndInEveryPrefix) {
    const std::vector<Bytes> lines = exampleRecord();
    ASSERT_EQ(lines.size(), 62u);
    RecordGrammar g;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(g.feed(lines[i])) << g.error();
        // Only the end line can close a saved record.
        EXPECT_EQ(g.complete(), i + 1 == lines.size()) << i;
    }
}

TEST(RecordGrammar, ReadsTimeStampsInTheLocalesFormat) {
    LocaleFormat locale;
    locale.hour24 = false;
    locale.amDesignator = W("da manhã");
    std::vector<Bytes> lines = exampleRecord();
    // Puts the designator between the clock and the rest: "10:34:04 59 ds SIM" becomes "10:34:04
    // da manhã 59 ds SIM". The size is tested first, so that l[8] exists; the item line "10:34:25
    // ", nine characters long, is changed too.
    for (Bytes& l : lines)
        if (l.size() > 8 && l[2] == ':' && l[5] == ':' && l[8] == ' ')
            l = l.substr(0, 8) + " " + locale.amDesignator + l.substr(8);
    EXPECT_EQ(RecordGrammar::check(lines, locale), "");
    // The two mismatches must fail: 24-hour stamps under the 12-hour locale, then stamps with a
    // designator under the default locale. Without these checks, a grammar that took both forms
    // everywhere would pass.
    EXPECT_NE(RecordGrammar::check(exampleRecord(), locale), "");
    EXPECT_NE(RecordGrammar::check(lines), "");
}

struct Mutation {
    const char* name;
    // Changes a fresh copy of the example in place; the refusing line is then looked up in the
    // changed copy, not in the original.
    std::function<void(std::vector<Bytes>&)> apply;
    // The 1-based line refused first.
    std::function<std::size_t(const std::vector<Bytes>&)> refused;
};

TEST(RecordGrammar, RefusesLinesOutOfOrder) {
    using V = std::vector<Bytes>;
    // indexOf counts from 0, so its result + 1 is the 1-based number of the line found. The case
    // that drops "10:34:25 " returns the bare index of the heading, which is the number of the
    // line just above it: that line is already refused.
    const Mutation mutations[] = {
        {"two header lines swapped", [](V& l) { std::swap(l[1], l[2]); },
         [](const V&) { return std::size_t{2}; }},
        {"a missing header line", [](V& l) { l.erase(l.begin() + 5); },
         [](const V&) { return std::size_t{6}; }},
        {"feedback before its confirmation",
         [](V& l) {
             // After the swap the feedback stands where the confirmation was, so it comes while
             // the answer is still unconfirmed and is the first line refused.
             std::swap(l[indexOf(l, "10:34:10 119 ds CONFIRMAR")],
                       l[indexOf(l, "10:34:11 CORRETO Muito bem!")]);
         },
         [](const V& l) { return indexOf(l, "10:34:11 CORRETO Muito bem!") + 1; }},
        {"a correction with no answer shown",
         [](V& l) { l.erase(l.begin() + static_cast<long>(indexOf(l, "10:34:04 59 ds SIM"))); },
         [](const V& l) { return indexOf(l, "10:34:06 79 ds CORRIGIR") + 1; }},
        // An answer and a confirmation during the feedback are possible from the keyboard, but a
        // second feedback for the same item repeats its verdict.
        {"an answer after a feedback without an item line",
         [](V& l) {
             // With the second item line gone, its answer and confirmation read as keys pressed
             // during the first item's feedback and are taken. That feedback was CORRETO, so the
             // refusal falls on the ERRADO that follows.
             l.erase(l.begin() + static_cast<long>(indexOf(
                                     l, "10:34:14 O crescimento pessoal depende da aceitação.")));
         },
         [](const V& l) { return indexOf(l, "10:34:22 ERRADO Preste mais atenção.") + 1; }},
        {"the next block before the item line that ends the block",
         [](V& l) { l.erase(l.begin() + static_cast<long>(indexOf(l, "10:34:25 "))); },
         [](const V& l) { return indexOf(l, "BEHAVIORISMO"); }},
        {"a line of unknown kind in a block",
         [](V& l) {
             l.insert(l.begin() + static_cast<long>(indexOf(l, "10:34:04 59 ds SIM")) + 1,
                      W("10:34:05 TALVEZ"));
         },
         [](const V& l) { return indexOf(l, "10:34:05 TALVEZ") + 1; }},
        {"a line without a time stamp in a block",
         [](V& l) {
             // The inserted answer is well formed but for its stamp, so the missing stamp is what
             // gets it refused.
             l.insert(l.begin() + static_cast<long>(indexOf(l, "10:34:10 119 ds CONFIRMAR")),
                      W("59 ds SIM"));
         },
         [](const V& l) { return indexOf(l, "59 ds SIM") + 1; }},
        {"a block skipped", [](V& l) { l[indexOf(l, "BEHAVIORISMO")] = W("PSICANÁLISE"); },
         [](const V& l) { return indexOf(l, "PSICANÁLISE") + 1; }},
        {"an end line inside the header",
         [](V& l) { l.insert(l.begin() + 3, W("10:32:50 FIM DA SESSÃO")); },
         [](const V&) { return std::size_t{4}; }},
        {"final ratings after the session ended",
         [](V& l) {
             // The seven lines before the end line are the final ratings. They are copied first
             // because inserting a vector's own range into itself is not allowed. The 62 lines
             // become 69, and size() - 6 = 63 is the first line added.
             const V tail(l.end() - 8, l.end() - 1);
             l.insert(l.end(), tail.begin(), tail.end());
         },
         [](const V& l) { return l.size() - 6; }},
        {"initial ratings cut short",
         [](V& l) { l.erase(l.begin() + static_cast<long>(indexOf(l, "Tempo gasto: 376ds"))); },
         [](const V& l) { return indexOf(l, "ORVALENS INICIAIS") + 5; }},
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.name);
        std::vector<Bytes> lines = exampleRecord();
        m.apply(lines);
        RecordGrammar g;
        // Counts the lines taken before the first refusal, so taken + 1 is the 1-based number of
        // the refused line. If nothing is refused, the check on ok() below fails.
        std::size_t taken = 0;
        for (const Bytes& l : lines) {
            if (!g.feed(l)) break;
            ++taken;
        }
        EXPECT_FALSE(g.ok());
        EXPECT_EQ(taken + 1, m.refused(lines)) << g.error();
    }
}

// ---- records the program writes ------------------------------------------------------------

constexpr void (TForm1::*kSim)() = &TForm1::Button16Click;

// One unusual session: what its files hold, how it is played, and the proof that the record really
// contains the odd lines. Without that proof a session that ran normally would pass and test
// nothing.
struct Corner {
    const char* name;
    std::function<void(Materials&)> materials;
    // Plays the session after the first rating page; the record must then show the corner.
    std::function<void(Session&)> play;
    std::function<bool(const std::vector<Bytes>&)> shows;
    // Runs just after "Começar", for what its check of the setup refuses: a file gone from a
    // share during the session, or a field as earlier versions let it through.
    std::function<void(Session&)> afterStart = [](Session&) {};
};

// A field "Começar" now refuses, and its header line, as the program wrote them before it did:
// records of such setups are still in the labs' folders.
void asEarlierVersionsWrote(Session& s, TControl* TForm1::*field, const char* text, int line,
                            const char* from, const char* to) {
    // The header is already in the memo when this runs, so the field and its header line are
    // changed separately; otherwise the record would show the old value while the session runs on
    // the new one.
    TForm1& f = *s.form;
    (f.*field)->Caption = text;
    Bytes header = f.regmemo->Lines.get(line);
    // The old text must occur in that header line: if find() returns npos, replace() throws
    // std::out_of_range. The line number counts from 0, as Lines does.
    header.replace(header.find(from), std::string_view(from).size(), to);
    f.regmemo->Lines.set(line, header);
}

// Answers Sim, confirms, and lets the three waits pass: 1000, 3000 and 1000 ms are the 10, 30 and
// 10 ds of pre-feedback, feedback and blackout.
void throughOneItem(Session& s) {
    s.run(kSim);
    s.run(&TForm1::confirmarClick);
    s.timers->advance(1000);
    s.timers->advance(3000);
    s.timers->advance(1000);
}

// Counts lines that end in the tail and have something before it, normally the stamp; a line equal
// to the tail does not count.
int countOf(const std::vector<Bytes>& lines, const Bytes& tail) {
    int n = 0;
    for (const Bytes& l : lines)
        n += l.size() > tail.size() && l.ends_with(tail);
    return n;
}

// Position 8 is the blank right after "hh:mm:ss", so the words CORRETO and ERRADO inside an item's
// text are not counted. This holds for 24-hour stamps without a designator.
int feedbacks(const std::vector<Bytes>& lines) {
    int n = 0;
    for (const Bytes& l : lines)
        n += l.find(" CORRETO ") == 8 || l.find(" ERRADO ") == 8;
    return n;
}

// "hh:mm:ss " alone: the item line past a block's last item.
int emptyItems(const std::vector<Bytes>& lines) {
    int n = 0;
    for (const Bytes& l : lines)
        n += l.size() == 9 && l[2] == ':' && l[8] == ' ';
    return n;
}

TEST(RecordGrammar, TakesWhatTheProgramWritesInOddSessions) {
    const Corner corners[] = {
        {"a block whose item file is missing", [](Materials&) {},
         [](Session& s) {
             for (int i = 0; i < 4; ++i)
                 throughOneItem(s);
         },
         [](const std::vector<Bytes>& l) {
             // The heading of the dropped block must be absent while four confirmations are
             // present: the session went on to further items instead of stopping at the missing
             // file.
             return std::find(l.begin(), l.end(), W("BEHAVIORISMO")) == l.end() &&
                    countOf(l, W(" ds CONFIRMAR")) == 4;
         },
         [](Session& s) { std::filesystem::remove(s.dir.at({"behaviorismo.txt"})); }},
        {"a first block whose item file is gone after the start", [](Materials&) {},
         [](Session& s) {
             for (int i = 0; i < 4; ++i)
                 throughOneItem(s);
         },
         [](const std::vector<Bytes>& l) {
             return std::find(l.begin(), l.end(), W("HUMANISMO")) == l.end() &&
                    std::find(l.begin(), l.end(), W("BEHAVIORISMO")) != l.end();
         },
         [](Session& s) { std::filesystem::remove(s.dir.at({"humanismo.txt"})); }},
        {"a first block whose rate is no number", [](Materials&) {},
         [](Session& s) {
             for (int i = 0; i < 4; ++i)
                 throughOneItem(s);
         },
         [](const std::vector<Bytes>& l) {
             return std::find(l.begin(), l.end(), W("HUMANISMO")) == l.end() &&
                    std::find(l.begin(), l.end(), W("BEHAVIORISMO")) != l.end();
         },
         [](Session& s) {
             asEarlierVersionsWrote(s, &TForm1::humanperc, "5O", 6, "(50%)", "(5O%)");
         }},
        {"an empty item file", [](Materials& m) { m.behaviorismo = ""; },
         [](Session& s) {
             for (int i = 0; i < 4; ++i)
                 throughOneItem(s);
         },
         [](const std::vector<Bytes>& l) {
             // The block still gets its heading, and the line after it ends in a blank because the
             // item has no text. The next block's heading shows that the session moved on.
             const auto b = std::find(l.begin(), l.end(), W("BEHAVIORISMO"));
             return b != l.end() && b + 1 != l.end() && b[1].ends_with(" ") &&
                    std::find(l.begin(), l.end(), W("PSICANÁLISE")) != l.end();
         }},
        {"a post-feedback time that is no number", [](Materials&) {},
         [](Session& s) {
             for (int i = 0; i < 3; ++i)
                 throughOneItem(s);
         },
         [](const std::vector<Bytes>& l) {
             // Three rounds leave three confirmations but two feedbacks, and the second item's
             // text never appears in the record.
             return countOf(l, W(" ds CONFIRMAR")) == 3 && feedbacks(l) == 2 &&
                    countOf(l, W(" O crescimento pessoal depende da aceitação.")) == 0;
         },
         [](Session& s) {
             asEarlierVersionsWrote(s, &TForm1::tfb3, "x1g", 12, ": 10ds", ": x1gds");
         }},
        {"Confirmar again during the feedback", [](Materials&) {},
         [](Session& s) {
             s.run(kSim);
             s.run(&TForm1::confirmarClick);
             s.timers->advance(1000);
             // The first 1000 ms bring up the feedback, so this confirmation falls inside it. The
             // waits after it lead to a second feedback for the same item, which the counts below
             // require.
             s.run(&TForm1::confirmarClick);
             s.timers->advance(1000);
             s.timers->advance(3000);
             s.timers->advance(1000);
         },
         [](const std::vector<Bytes>& l) {
             return countOf(l, W(" ds CONFIRMAR")) == 2 && feedbacks(l) == 2;
         }},
        {"an answer confirmed during the blackout after the last item",
         [](Materials& m) { m.humanismo = crlf({"Só uma."}); },
         [](Session& s) {
             s.run(kSim);
             s.run(&TForm1::confirmarClick);
             // 4000 ms cover the 1 s of pre-feedback and the 3 s of feedback, so the Não and its
             // confirmation fall in the blackout. They are recorded but bring no second feedback,
             // and the empty item line is written twice.
             s.timers->advance(4000);
             s.run(&TForm1::Button17Click);
             s.run(&TForm1::confirmarClick);
             s.timers->advance(6000);
         },
         [](const std::vector<Bytes>& l) {
             return std::find(l.begin(), l.end(), W("BEHAVIORISMO")) != l.end() &&
                    countOf(l, W(" ds NÃO")) == 1 && emptyItems(l) == 2 && feedbacks(l) == 1;
         }},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        Materials m;
        // The materials are changed before the session is built from them. What must escape the
        // check made by "Começar" waits for afterStart, after BitBtn2Click and before the rating
        // page is passed.
        c.materials(m);
        Session s(m);
        s.create();
        s.run(&TForm1::BitBtn2Click);
        c.afterStart(s);
        s.run(&TForm1::Button13Click);
        s.run(&TForm1::Button14Click);
        c.play(s);
        s.run(&TForm1::FormClose);
        const std::vector<Bytes> record = s.record();
        EXPECT_TRUE(c.shows(record)) << "the session did not reach its corner";
        RecordGrammar g;
        // Lines are fed singly so that a failure names the first refused line; complete() then
        // checks that the record was also closed.
        for (const Bytes& l : record)
            ASSERT_TRUE(g.feed(l)) << g.error();
        EXPECT_TRUE(g.complete());
    }
}

} // namespace
} // namespace orv::test
