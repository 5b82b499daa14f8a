// The trial table: its exact bytes, its quoting, reading it back with our reader and with
// Python's csv module, and what the reader refuses.
#include "session/TrialTable.h"
#include "platform/core/FilesNative.h"
#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace orv {
namespace {

// Two rows that between them hold full, empty and awkward fields. They belong to humanismo and
// psicanalise; behaviorismo has session values but no row, which matters to the tests that read
// the table back.
TrialTable sampleTable() {
    TrialTable t;
    TrialSession& s = t.session;
    s.sessionId = "3f9c2a7e1b5d4c08";
    s.recordFile = "Ana Souza417.txt";
    s.participant = "Ana; \"Nina\" Souza"; // a delimiter and quotes
    s.age = "21";
    s.course = "Psicologia\r\nnoturno"; // a line break inside a field
    s.researcher = "João";
    s.start = "2026-03-17T10:32:47";
    s.startUtcOffsetMin = -180;
    s.programVersion = "1.0";
    s.computer = "LAB-02";
    s.complete = true;
    // The three entries go by approach: humanismo, behaviorismo, psicanalise. programmedPct and
    // the ratings use the same order.
    s.itemFile = {"C:\\Exp\\humanismo.txt", "behaviorismo.txt", "psican\xC3\xA1lise (2).txt"};
    s.programmedPct = {50, 75, std::nullopt};
    s.prefeedbackDs = 10;
    s.feedbackDs = 30;
    s.blackoutDs = 10;
    s.before = {{70, 45, 20}, 376, 37612};
    // A rating and a time are left unset, so that a gap in the middle of a group has to survive
    // the writing and reading.
    s.after = {{65, std::nullopt, 30}, 229, std::nullopt};

    TrialItem a;
    a.approach = Approach::Humanismo;
    a.blockOrder = 1;
    a.itemNumber = 1;
    a.itemText = "Cada pessoa busca realizar o seu potencial.";
    a.firstAnswer = Answer::Sim;
    a.finalAnswer = Answer::Nao;
    a.corrections = 1;
    a.pressesAfterConfirm = 0;
    // The counts in tenths agree with the milliseconds below, rounded down: 5987 ms is 59, 9950 ms
    // is 99 and 11964 ms is 119.
    a.firstAnswerDs = 59;
    a.finalAnswerDs = 99;
    a.confirmDs = 119;
    a.firstAnswerMs = 5987;
    a.finalAnswerMs = 9950;
    a.confirmMs = 11964;
    a.feedback = Feedback::Correto;
    a.feedbackPhrase = "Muito bem!";
    a.prefeedbackMs = 1001;
    a.feedbackMs = 2999;
    a.blackoutMs = 1000;
    t.items.push_back(a);

    TrialItem b; // an item shown and never answered: every answer field empty
    b.approach = Approach::Psicanalise;
    b.blockOrder = 3;
    b.itemNumber = 12;
    b.itemText = "\"Sonhos\"; desejos";
    t.items.push_back(b);
    return t;
}

// Compares the whole file byte for byte, so a renamed, moved or added column fails here. Most
// fields are left unset to show how each kind is written: an unknown number or text as nothing, a
// flag that is not set as 0.
TEST(TrialTable, WritesBomHeaderAndRowsWithCrLf) {
    TrialTable t;
    t.session.sessionId = "s1";
    t.session.recordFile = "Ana7.txt";
    t.session.participant = "Ana";
    t.session.programVersion = "1.0";
    t.session.recovered = true;
    t.session.programmedPct = {50, 50, 50};
    TrialItem i;
    i.itemText = "Frase";
    i.firstAnswer = i.finalAnswer = Answer::Nao;
    // The only time given. It appears twice in the row, as first_answer_ds and as
    // response_time_ds, because the first item of block 1 has no blackout to take off.
    i.firstAnswerDs = 7;
    i.feedback = Feedback::Errado;
    t.items.push_back(i);

    const std::string bytes = trialTableBytes(t);
    // Spelled out rather than built from trialColumnNames(), so that the test does not simply
    // repeat the code it checks.
    const std::string header =
        "session_id;record_file;participant;age;course;researcher;start;start_utc_offset_min;"
        "program_version;computer;complete;reached_end;"
        "recovered;block_order;approach_code;approach_label;item_file;programmed_pct_correct;"
        "item_number;item_text;first_answer;final_answer;corrections;presses_after_confirm;"
        "first_answer_ds;final_answer_ds;confirm_ds;first_answer_ms;final_answer_ms;confirm_ms;"
        "response_time_ds;response_time_ms;"
        "feedback_code;feedback_correct;feedback_phrase;prefeedback_programmed_ds;prefeedback_ms;"
        "feedback_programmed_ds;feedback_ms;blackout_programmed_ds;blackout_ms;"
        "rating_before_humanismo;rating_before_behaviorismo;rating_before_psicanalise;"
        "rating_before_ds;rating_before_ms;rating_after_humanismo;rating_after_behaviorismo;"
        "rating_after_psicanalise;rating_after_ds;rating_after_ms;config_edited\r\n";
    const std::string row =
        "s1;Ana7.txt;Ana;;;;;;1.0;;0;0;1;1;humanismo;Humanismo;;50;1;Frase;NAO;NAO;;;"
        "7;;;;;;7;;ERRADO;0;;;;;;;;;;;;;;;;;;\r\n";
    // The file opens with the UTF-8 byte order mark, by which spreadsheet programs recognize the
    // encoding of accented text.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + header + row);
}

TEST(TrialTable, QuotesOnlyWhatMustBeQuotedAndDoublesQuotes) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A semicolon, a quote, a CR or an LF brings quotes around the field; commas, blanks and
    // backslashes do not. A lone quote becomes four: two around the field and the one inside
    // doubled.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"comma, stays bare", "comma, stays bare"},
        {" blanks kept ", " blanks kept "},
        {"back\\slash", "back\\slash"},
        {"Psican\xC3\xA1lise", "Psican\xC3\xA1lise"},
    };
    for (const Case& c : cases) {
        std::string out;
        csv::appendField(out, c.text);
        EXPECT_EQ(out, c.field) << c.text;
        // And the parser gives the text back.
        const auto rows = csv::parse(out + ";x\r\n");
        ASSERT_TRUE(rows) << c.text;
        ASSERT_EQ(rows->size(), 1u) << c.text;
        // The second field x shows that the first one ended where it should: if the semicolon of
        // "a;b" had been left bare, the row would have three fields.
        EXPECT_EQ((*rows)[0], (std::vector<std::string>{c.text, "x"}));
    }
}

TEST(TrialTable, ParsesRowsAsRfc4180WithSemicolons) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // The byte order mark is a literal of its own because a hex escape takes every hex digit that
    // follows: joined to "a;b", \xBF would swallow the a. A final line break adds no row, while a
    // final semicolon does add an empty field.
    const Case cases[] = {
        {"bom skipped",
         "\xEF\xBB\xBF"
         "a;b\r\n1;2\r\n",
         {{"a", "b"}, {"1", "2"}}},
        {"no bom, LF only", "a;b\n1;2\n", {{"a", "b"}, {"1", "2"}}},
        {"no final line break", "a;b\r\n1;2", {{"a", "b"}, {"1", "2"}}},
        {"empty fields", ";;\r\n", {{"", "", ""}}},
        {"empty last field at the end", "a;", {{"a", ""}}},
        {"quoted line break", "\"x\r\ny\";z\r\n", {{"x\r\ny", "z"}}},
        {"quoted empty", "\"\";\"\"\"\"\r\n", {{"", "\""}}},
    };
    for (const Case& c : cases) {
        const auto rows = csv::parse(c.bytes);
        ASSERT_TRUE(rows) << c.name;
        EXPECT_EQ(*rows, c.rows) << c.name;
    }
    // Three broken quotings: one never closed, one that starts inside a bare field, and text after
    // a closing quote. Each must give no rows and a reason.
    for (const char* bad : {"\"open", "a\"b;c", "\"x\"y;z"}) {
        std::string why;
        EXPECT_FALSE(csv::parse(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(TrialTable, ReadsBackWhatItWrote) {
    const TrialTable t = sampleTable();
    std::string why;
    const auto read = readTrialTables(trialTableBytes(t), &why);
    ASSERT_TRUE(read) << why;
    ASSERT_EQ(read->size(), 1u);
    // The block columns of a block without a row are not in the file.
    TrialTable expected = t;
    // Index 1 is behaviorismo. Its file name and its 75 percent are written only in rows of its
    // own block, and sampleTable has none. Its ratings do come back, since every row carries the
    // ratings of all three approaches.
    expected.session.itemFile[1].clear();
    expected.session.programmedPct[1].reset();
    EXPECT_EQ((*read)[0], expected);
}

// Rows are grouped by session_id, not by lying next to each other, and the sessions come in the
// order of their first rows.
TEST(TrialTable, ReadsManySessionsFromOneFileInTheOrderTheyCome) {
    TrialTable a = sampleTable();
    TrialTable b = sampleTable();
    b.session.sessionId = "other";
    b.session.participant = "Bruno";
    b.items.resize(1);
    std::string bytes = trialTableBytes(a);
    // Adds rows without a second header, so one file can hold the sessions one after another.
    appendTrialRows(bytes, b.session, b.items);
    // This row comes after the other session's and repeats an item already there. It still joins
    // the first session, which makes 2 + 1 = 3 rows.
    appendTrialRows(bytes, a.session, {a.items[0]}); // a third row of the first session
    const auto read = readTrialTables(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].session.sessionId, a.session.sessionId);
    EXPECT_EQ((*read)[0].items.size(), 3u);
    EXPECT_EQ((*read)[1].session.participant, "Bruno");
    EXPECT_EQ((*read)[1].items.size(), 1u);
}

TEST(TrialTable, FindsColumnsByNameInAnyOrder) {
    // The unknown column is passed over, and so is the blank line at the end.
    const std::string bytes = "extra;item_number;approach_code;session_id;age\r\n"
                              "x;4;behaviorismo;s9;33\r\n\r\n";
    std::string why;
    const auto read = readTrialTables(bytes, &why);
    ASSERT_TRUE(read) << why;
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].session.sessionId, "s9");
    EXPECT_EQ((*read)[0].session.age, "33");
    ASSERT_EQ((*read)[0].items.size(), 1u);
    EXPECT_EQ((*read)[0].items[0].itemNumber, 4);
    EXPECT_EQ((*read)[0].items[0].approach, Approach::Behaviorismo);
    // A column the header lacks leaves its field unset rather than 0.
    EXPECT_FALSE((*read)[0].items[0].confirmDs);
}

TEST(TrialTable, RefusesWhatIsNoTrialTable) {
    // A short header is enough for the reader, so each bad row below can differ from a good one in
    // a single point.
    const std::string head = "session_id;approach_code;item_number;confirm_ds;complete\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Numbers must be plain whole ones, without a blank or a decimal mark; the comma in "1,5" is
    // no delimiter here, so it reaches the number. Session fields must agree in all rows of a
    // session, and an item file in all rows of its block: humanismo may not go from a.txt to
    // b.txt, though behaviorismo may have b.txt.
    const Case cases[] = {
        {"empty file", ""},
        {"no session_id column", "approach_code;item_number\r\nhumanismo;1\r\n"},
        {"a row with a field too few", head + "s;humanismo;1;5\r\n"},
        {"a decimal mark", head + "s;humanismo;1;1,5;1\r\n"},
        {"a decimal point", head + "s;humanismo;1;1.5;1\r\n"},
        {"a blank in a number", head + "s;humanismo;1; 5;1\r\n"},
        {"an unknown approach", head + "s;gestalt;1;5;1\r\n"},
        {"item number 0", head + "s;humanismo;0;5;1\r\n"},
        {"a flag that is no flag", head + "s;humanismo;1;5;yes\r\n"},
        {"a session field that changes", head + "s;humanismo;1;5;1\r\ns;humanismo;2;5;0\r\n"},
        {"a block's item file that changes",
         "session_id;approach_code;item_number;item_file\r\ns;humanismo;1;a.txt\r\n"
         "s;behaviorismo;1;b.txt\r\ns;humanismo;2;b.txt\r\n"},
        {"a quote left open", head + "s;humanismo;1;5;\"1\r\n"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(readTrialTables(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(TrialTable, WritesTimesInIso8601WithTheirOffset) {
    // The 999 ms are dropped, not rounded up: the texts below all end in second 04.
    const DateTime t{2026, 3, 7, 9, 5, 4, 999};
    // The offset is in minutes: 330 is 5 h 30 min and gives +05:30. With -30 the hours are 0, so
    // the sign has to come from the whole offset, not from the hours. Without an offset the time
    // stands alone.
    const struct {
        std::optional<int> offset;
        const char* text;
    } cases[] = {
        {-180, "2026-03-07T09:05:04-03:00"}, {0, "2026-03-07T09:05:04+00:00"},
        {330, "2026-03-07T09:05:04+05:30"},  {-570, "2026-03-07T09:05:04-09:30"},
        {-30, "2026-03-07T09:05:04-00:30"},  {std::nullopt, "2026-03-07T09:05:04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isoTime(t, c.offset), c.text) << c.text;
}

// The response time counts from the item's appearance for every item: measured, or the
// record's count less the blackout it includes (all items but the first of block 1).
TEST(TrialTable, ResponseTimesCountFromTheItemsAppearance) {
    const struct {
        const char* name;
        int block, number;
        Whole ds, ms, blackout;
        // A measured time wins and is cut to tenths: 3922 ms gives 39, and 99 ms gives 0. Without
        // one, the blackout is taken off the record's count: 49 - 10 = 39, or 57 - 5 = 52. The
        // first item of block 1 keeps its 59. If the blackout is unknown, so is the result.
        Whole responseDs;
    } cases[] = {
        {"measured", 2, 3, 49, 3922, 10, 39},
        {"measured, first of block 1", 1, 1, 59, 5987, 10, 59},
        {"measured, under 100 ms", 1, 2, 10, 99, 10, 0},
        {"from the record, first of block 1", 1, 1, 59, {}, 10, 59},
        {"from the record, second of block 1", 1, 2, 49, {}, 10, 39},
        {"from the record, first of block 2", 2, 1, 57, {}, 5, 52},
        {"from the record, the blackout no number", 1, 2, 49, {}, {}, {}},
        {"no answer", 3, 4, {}, {}, 10, {}},
    };
    for (const auto& c : cases) {
        TrialTable t;
        t.session.sessionId = "s1";
        t.session.blackoutDs = c.blackout;
        TrialItem i;
        i.blockOrder = c.block;
        i.itemNumber = c.number;
        i.firstAnswerDs = c.ds;
        i.firstAnswerMs = c.ms;
        t.items.push_back(i);
        EXPECT_EQ(responseTimeDs(t.session, i), c.responseDs) << c.name;
        EXPECT_EQ(responseTimeMs(i), c.ms) << c.name;
        // In the file, beside the record's count.
        const auto rows = csv::parse(trialTableBytes(t));
        // The header and one row; column below reads the second without checking again.
        ASSERT_TRUE(rows && rows->size() == 2) << c.name;
        const auto& names = trialColumnNames();
        // Finds a field by its column's place in trialColumnNames(). The name must be one of
        // those, or the index would run past the row.
        const auto column = [&](std::string_view name) {
            return (*rows)[1][static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                                       names.begin())];
        };
        std::string expected;
        // Written by the same function as the file's numbers, so an unset value is compared as an
        // empty field.
        csv::appendWhole(expected, c.responseDs);
        EXPECT_EQ(column("response_time_ds"), expected) << c.name;
        // appendWhole adds to the string, so the tenths must go before the milliseconds are
        // written.
        expected.clear();
        csv::appendWhole(expected, c.ms);
        EXPECT_EQ(column("response_time_ms"), expected) << c.name;
    }
}

// A table's start is the local time alone, its offset in a column of its own; the tables of
// earlier versions wrote both into start, and are read the same.
TEST(TrialTable, ReadsTheStartAndItsOffsetFromEitherForm) {
    // With two columns the offset is a number of minutes and may be empty. With start alone it is
    // taken from the end of the time and removed from it: "-03:00" becomes -180, "+05:30" becomes
    // 330. An offset of +00:00 is a known 0, not an unset one.
    const struct {
        const char* header;
        const char* fields;
        const char* start;
        Whole offset;
    } cases[] = {
        {"start;start_utc_offset_min", "2026-03-17T10:32:47;-180", "2026-03-17T10:32:47", -180},
        {"start;start_utc_offset_min", "2026-03-17T10:32:47;", "2026-03-17T10:32:47", {}},
        {"start", "2026-03-17T10:32:47-03:00", "2026-03-17T10:32:47", -180},
        {"start", "2026-03-17T10:32:47+05:30", "2026-03-17T10:32:47", 330},
        {"start", "2026-03-17T10:32:47+00:00", "2026-03-17T10:32:47", 0},
        {"start", "2026-03-17T10:32:47", "2026-03-17T10:32:47", {}},
        {"start", "", "", {}},
    };
    for (const auto& c : cases) {
        const std::string bytes = std::string("session_id;item_number;approach_code;") + c.header +
                                  "\r\ns1;1;humanismo;" + c.fields + "\r\n";
        std::string why;
        const auto tables = readTrialTables(bytes, &why);
        ASSERT_TRUE(tables) << c.fields << ": " << why;
        EXPECT_EQ(tables->front().session.start, c.start) << c.fields;
        EXPECT_EQ(tables->front().session.startUtcOffsetMin, c.offset) << c.fields;
        // Written again, in the one form.
        const std::string again = trialTableBytes(tables->front());
        // The semicolons on both sides show that no offset is left attached to the start when the
        // table is written again.
        EXPECT_NE(again.find(std::string(";") + c.start + ";"), std::string::npos) << again;
    }
}

// Python's csv module, as a researcher's script would read the file.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Taken as unsigned: where char is signed, the bytes of accented letters would be negative,
    // and the shift would give an index before the digits.
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(TrialTable, PythonsCsvModuleReadsTheSameFields) {
    const std::string python = ORVALEN_PYTHON;
    // A system without Python skips the test instead of failing it, as the interpreter is only a
    // second reader to compare with.
    if (python.empty() || !std::filesystem::is_regular_file(toNative(python)))
        GTEST_SKIP() << "no Python for this system to read the table with (\"" << python
                     << "\"); name one with -DORVALEN_PYTHON3=<path>";
    const TrialTable t = sampleTable();
    // The accents in the folder's name and the blank in the file's name also test that such a path
    // reaches the program whole.
    test::TempDir dir("tabela com acentuação");
    dir.write("Ana Souza417.csv", trialTableBytes(t));
    const std::string script =
        fromNative(std::filesystem::path(ORVALEN_TEST_DATA) / "tables" / "csv_fields.py");
    const auto [status, got] = test::runProgram(python, {script, dir.file({"Ana Souza417.csv"})});
    ASSERT_EQ(status, 0) << got;

    // Every field our parser sees, hex-encoded, one row per line: Python must see the same.
    const auto rows = csv::parse(trialTableBytes(t));
    ASSERT_TRUE(rows);
    // In hex, no field can hold a blank or a line break, so these can separate fields and rows
    // without doubt. An empty field is simply nothing between two blanks.
    std::string expected;
    for (const auto& row : *rows) {
        for (std::size_t k = 0; k < row.size(); ++k)
            expected += (k ? " " : "") + hex(row[k]);
        expected += "\n";
    }
    EXPECT_EQ(got, expected);
    // And what the fields are, spelled out for two of them.
    EXPECT_NE(got.find(hex("Ana; \"Nina\" Souza")), std::string::npos);
    // Both bytes of the line break inside the field must arrive; a reader that turned CR LF into
    // LF would fail here.
    EXPECT_NE(got.find(hex("Psicologia\r\nnoturno")), std::string::npos);
}

} // namespace
} // namespace orv
