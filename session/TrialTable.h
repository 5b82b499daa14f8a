#pragma once

// The trial table: one row per item of a session, in a file that Excel in any locale, R, pandas
// and SPSS open without an import step. Every row carries the session's fields, so one file is
// complete by itself.
//
// Format: UTF-8 with a byte-order mark; ";" between fields; a field that holds ";", a quote, CR
// or LF is quoted, with each quote doubled; CR LF after every row; whole numbers only (so no
// decimal mark is ever written); an empty field where a value is not known; no "sep=" line.
//
// Texts here are UTF-8. The program's own texts are Windows-1252: cp1252ToUtf8() (Text.h) turns
// a caption into a field.
//
// The rows a record gives are those readRecord() (RecordReader.h) reads from its lines; a table
// written beside a record should hold the same rows, with the session id, the start's UTC offset
// and the measured ms added, so that a merge finds the two in agreement.

#include "platform/core/Services.h"
#include "platform/core/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A whole number that may be unknown (an empty field).
using Whole = std::optional<std::int64_t>;

// The three approaches in the order their blocks run.
enum class Approach { Humanismo = 0, Behaviorismo = 1, Psicanalise = 2 };
constexpr std::array<Approach, 3> kApproaches = {Approach::Humanismo, Approach::Behaviorismo,
                                                 Approach::Psicanalise};
// ASCII code ("humanismo", "behaviorismo", "psicanalise") and the label as the screen shows it
// ("Humanismo", "Behaviorismo", "Psicanálise"), in UTF-8.
std::string_view approachCode(Approach a);
std::string_view approachLabel(Approach a);
std::optional<Approach> approachFromCode(std::string_view code);

enum class Answer { None, Sim, Nao };          // codes "", "SIM", "NAO"
enum class Feedback { None, Correto, Errado }; // codes "", "CORRETO", "ERRADO"
std::string_view answerCode(Answer a);
std::string_view feedbackCode(Feedback f);

// One rating page: the three bar positions (0 to 100) and how long the page took.
struct Ratings {
    std::array<Whole, 3> value; // by Approach
    Whole ds;                   // the record's "Tempo gasto"
    Whole ms;                   // measured by the program; empty when read from a record
    bool operator==(const Ratings&) const = default;
};

// The fields every row of a session repeats.
struct TrialSession {
    std::string sessionId;  // unique: random in the program, derived from the bytes of a record
    std::string recordFile; // the record's file name, without folder
    std::string participant, age, course, researcher; // as typed on the setup page
    // The local time of "Começar", "2026-03-17T10:32:47", always in this one form; empty when
    // the record's date stamp could not be read.
    std::string start;
    // How far that local time was ahead of UTC, in minutes (-180 in Brasília); unknown for a
    // record that has no trial table.
    Whole startUtcOffsetMin;
    std::string programVersion; // "1.0"
    std::string computer;       // the computer that ran it; empty for a record without its table
    bool complete = false;      // the record has its end line
    bool recovered = false;     // saved from the journal at a later start
    std::array<std::string, 3> itemFile;         // each block's item file, as the header names it
    std::array<Whole, 3> programmedPct;          // each block's "% acerto"
    Whole prefeedbackDs, feedbackDs, blackoutDs; // the three programmed times
    // 1 when the item files, rates, instructions file or times of the setup page differed at
    // "Começar" from what the configuration file named in the record held when the program last
    // read or wrote it, 0 when they were the same; unknown when the program never read or wrote
    // that file whole, and for a record without its table.
    Whole configEdited;
    Ratings before, after;
    bool operator==(const TrialSession&) const = default;
};

// The fields of one item: one row of the table.
struct TrialItem {
    Approach approach = Approach::Humanismo;
    int blockOrder = 1; // 1 to 3, the order the block ran in
    int itemNumber = 1; // 1-based, within its block
    std::string itemText;
    Answer firstAnswer = Answer::None, finalAnswer = Answer::None; // final: the one confirmed
    Whole corrections;         // "Corrigir" presses before the confirmation
    Whole pressesAfterConfirm; // answer, correction and confirmation presses after it
    Whole firstAnswerDs, finalAnswerDs, confirmDs; // the record's counts
    Whole firstAnswerMs, finalAnswerMs, confirmMs; // from the paint that showed the item
    Feedback feedback = Feedback::None;
    std::string feedbackPhrase;
    Whole prefeedbackMs, feedbackMs, blackoutMs; // measured on screen, paint to paint
    bool operator==(const TrialItem&) const = default;
};

struct TrialTable {
    TrialSession session;
    std::vector<TrialItem> items;
    bool operator==(const TrialTable&) const = default;
};

// Whether the session reached its end: the final rating was confirmed. A session closed before
// its end also has the end line (complete), so complete does not tell it.
bool reachedEnd(const TrialSession& session);

// The first answer's time from the moment the item appeared on screen, the same for every item
// (the record's count runs from the blackout before the item, except for the first item of
// block 1). In ms as the program measured it; in ds as the whole 100 ms periods of that, or, for
// an item read from a record alone, the record's count less the programmed blackout it includes
// (within 1 ds). Unknown without a first answer, or without the blackout's time.
Whole responseTimeMs(const TrialItem& item);
Whole responseTimeDs(const TrialSession& session, const TrialItem& item);

// The column names, in file order: ASCII, lower case, one list for the writer, the reader and
// the codebook.
const std::vector<std::string_view>& trialColumnNames();

// What one column holds, for the codebook: its unit and how it is counted (Portuguese, UTF-8),
// and how a spreadsheet should take it: a number; text that is a number when it is a whole
// number (an age as typed); a date and time ("2026-03-17T10:32:47").
enum class ColumnKind { Text, Number, TextOrNumber, DateTime };
struct ColumnNote {
    std::string_view name;
    std::string_view unit;
    std::string_view text;
    ColumnKind kind = ColumnKind::Text;
};
const std::vector<ColumnNote>& trialColumnNotes();

// The value of one column of an item's row, as it is, unquoted (empty when unknown); column is
// an index into trialColumnNames().
void appendTrialValue(std::string& out, std::size_t column, const TrialSession& session,
                      const TrialItem& item);

// A local time in ISO 8601, "2026-03-17T10:32:47-03:00": with its distance from UTC in minutes
// when it is known, always as a sign, hours and minutes ("+00:00" in UTC itself), and without
// it when it is not. A table's time column holds the local time alone, its offset in a column
// of its own.
std::string isoTime(const DateTime& local, std::optional<int> utcOffsetMinutes);
// A local time "2026-03-17T10:32:47" with its offset added, as isoTime writes it.
std::string withUtcOffset(std::string_view local, const Whole& utcOffsetMinutes);
// Splits such a time into the local time and its offset in minutes; a text without an offset is
// the local time alone, its offset unknown.
void splitIsoTime(std::string_view text, std::string& local, Whole& utcOffsetMinutes);

// The whole file: byte-order mark, the header row and one row per item.
[[nodiscard]] std::string trialTableBytes(const TrialTable& table);

// Pieces for writing many sessions into one file.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
std::string trialHeaderRow(); // with its CR LF
void appendTrialRows(std::string& out, const TrialSession& session,
                     const std::vector<TrialItem>& items);

// The fields of the file format, for other tables written the same way.
namespace csv {
void appendField(std::string& out, std::string_view text); // quoted only when it must be
void appendWhole(std::string& out, const Whole& value);    // empty when unknown
// A whole number field as appendWhole writes it (empty: unknown); false when it is not one.
bool readWhole(std::string_view text, Whole& out);
// A 1/0 field; false when it is neither.
bool readFlag(std::string_view text, bool& out);
inline constexpr std::string_view kRowEnd = "\r\n";
inline constexpr char kDelimiter = ';';

// Reads a file a row at a time (RFC 4180 with ";"; a byte-order mark is skipped; CR LF, LF or a
// lone CR ends a row). next() fills row, reusing its strings, and is false at the end or at a
// quote left open or a stray quote (then failed() and error() tell).
class RowReader {
public:
    explicit RowReader(std::string_view bytes);
    bool next(std::vector<std::string>& row);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::string error_;
};

// The whole file's rows at once; nullopt, with why in error, where RowReader fails.
[[nodiscard]] std::optional<std::vector<std::vector<std::string>>>
parse(std::string_view bytes, std::string* error = nullptr);
} // namespace csv

// Reads a trial table (or several sessions' rows in one file, as a merge writes them) into one
// table per session, in the order they first appear. Columns are found by name, in any order;
// unknown columns are ignored, a missing one stays empty. nullopt, with why in error, when the
// file is no trial table: no session_id or item_number column, a row whose field count differs
// from the header's, a value that is not of its column's kind, or two rows of one session that
// disagree on a session field.
[[nodiscard]] std::optional<std::vector<TrialTable>> readTrialTables(std::string_view bytes,
                                                                     std::string* error = nullptr);

} // namespace orv
