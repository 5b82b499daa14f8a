#pragma once

// Reads a session record back into the trial table's rows: the one reader of the record format.
// It takes what the program saves (a complete session, one closed early, one with the end lines
// of failed saves), what a later start recovers from a journal (no end line), a record cut in
// the middle of a line (the cut line is left out and told), and records written on another
// machine, whose time and date stamps follow that machine's locale. A file that is no record of
// this program is refused with the reason.

#include "session/TrialTable.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The order of day, month and year in a record's date stamp.
enum class DateOrder { Dmy, Mdy, Ymd };
std::optional<DateOrder> dateOrderFromText(std::string_view text); // "dmy", "mdy", "ymd"
std::string_view dateOrderText(DateOrder order);
// The order of a short date format: "dd/MM/yyyy" gives Dmy, "M/d/yy" Mdy, "yyyy-MM-dd" Ymd.
std::optional<DateOrder> dateOrderOfFormat(std::string_view shortDateFormat);

struct RecordReadOptions {
    // The order a date is read in when its stamp alone does not settle it (03/04/2026): the
    // record still says it is ambiguous. A date that only one order can read (17/03/2026) is read
    // in that order, whatever this says.
    DateOrder dateOrder = DateOrder::Dmy;
};

struct RecordRead {
    bool accepted = false;
    std::string rejection; // why the file is no record of this program (UTF-8)

    // The rows the record gives: the ms columns stay empty, and the session id is left to the
    // caller. complete and recovered are those of the table.
    TrialTable table;
    // Header fields the table has no column for, in UTF-8.
    std::string configFile, instructionsFile;

    // Read: every order that reads the start's date reads the same day. Ambiguous: orders read
    // it as different days (start has it in the order asked for). Unreadable: no order reads it
    // (start is empty).
    enum class DateState { Read, Ambiguous, Unreadable };
    DateState date = DateState::Unreadable;
    // The start as each order reads it, by DateOrder; empty where that order cannot read it.
    std::array<std::string, 3> startIn;
    // How the start's stamp is written, its digits left out: the date's separators and which of
    // its numbers has four digits, the clock's kind (24 hours, designator after or before) and
    // its separator. Records written with one computer's settings share it.
    std::string stampShape;
    // The clock has 12 hours with the designators AM and PM.
    bool amPmClock = false;
    std::string startText;   // the start's date as the header writes it, quoted, for a log
    bool cutMidLine = false; // the last line had no line break and was left out
    int endLines = 0;        // "FIM DA SESSÃO" lines: more than one after failed saves
    // Everything worth a line in a log, in Portuguese (UTF-8): the date's reading, lines left
    // out, a record stored in UTF-8.
    std::vector<std::string> notes;
};

// fileName: the record's file name without folder, in UTF-8 (it becomes record_file).
RecordRead readRecord(std::string_view bytes, std::string_view fileName,
                      const RecordReadOptions& options = {});

} // namespace orv
