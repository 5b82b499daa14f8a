#pragma once

// Reads a session record back into the trial table's rows: the one reader of the record format.
// It takes what the program saves (a complete session, one closed early, one with the end lines
// of failed saves), what a later start recovers from a journal (no end line), a record cut in
// the middle of a line (the cut line is left out and told), and records written on another
// machine, whose time and date stamps follow that machine's locale. A file that is no record of
// this program is refused with the reason.

#include "session/TrialTable.h"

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
    DateOrder dateOrder = DateOrder::Dmy;
    // Chosen by the user for these records: a date that another order would read differently is
    // then no ambiguity. Otherwise (the order of the reading machine's locale) it is told.
    bool orderChosen = false;
};

struct RecordRead {
    bool accepted = false;
    std::string rejection; // why the file is no record of this program (UTF-8)

    // The rows the record gives: the ms columns stay empty, and the session id is left to the
    // caller. complete and recovered are those of the table.
    TrialTable table;
    // Header fields the table has no column for, in UTF-8.
    std::string configFile, instructionsFile;

    enum class DateState { Read, Ambiguous, Unreadable };
    DateState date = DateState::Unreadable;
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
