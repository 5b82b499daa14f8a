#pragma once

#include "platform/core/Services.h"
#include "platform/core/Text.h"
#include "session/TrialTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Where a session record is written, and how, so that no record is ever replaced or left
// half-written under a record's name.
namespace recordfile {

// The records folder of a program folder: registro/ inside it, in the platform's form.
Bytes folderOf(const Bytes& programFolder);

// The participant's name as a file name inside the records folder, the same on every system:
// path separators, control characters, <>:"|?*, a leading "." and dots and blanks at the end
// become "_"; a name that Windows would take for a device (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, before any extension, in any case; "COM" and "LPT", which the number would make
// one) gets "_" after it; and the name is cut so that name, number and ".txt" fit a file name.
Bytes safeName(const Bytes& participant);

// Whether records can be saved now: the records folder is there and a file can be made in it.
enum class FolderState { Ready, Missing, NotWritable };
[[nodiscard]] FolderState recordsFolderState(const Bytes& programFolder);

// Removes the temporary files that saves killed before they ended left in the records folder.
void removeLeftovers(const Bytes& programFolder);

// Writes the record as registro/<name><n>.txt. n is drawn from 0 to 999; a name already taken is
// never replaced: the number is drawn again among the free ones, and when all thousand are taken
// the first free number from 1000 on is used. The data goes to a temporary file first and is on
// the disk before it gets its final name; where the disk cannot give a name without replacing,
// the final name is created for the record and written in place (a failed write removes it).
// claiming, when given, hears each name before it is tried. folder and the path returned are in
// the platform's form; raises "Cannot create file %s" with the path of the drawn name, or
// "Stream write error".
[[nodiscard]] Bytes save(const Bytes& folder, const Bytes& participant, std::string_view data,
                         const std::function<std::int32_t(std::int32_t)>& draw,
                         const std::function<void(const Bytes&)>& claiming = {});

// A record saved with its trial table.
struct Saved {
    Bytes record; // the record's path
    Bytes table;  // the table's path; empty when it could not be written
    // Why the table is not beside the record (the text of the EError it met), while the record
    // itself is saved.
    std::optional<std::string> tableFailure;
};

// Saves the record as above and then, when a table is given, the table beside it as
// registro/<name><n>.csv, with the same n: a number is only taken when both names are free. The
// table is written the same way (temporary file, on the disk, then named, never replacing), with
// the record's file name in its record_file column. The record comes first: a table that cannot
// be written leaves the record saved and says why in tableFailure; a record that cannot be
// written raises as above, and no table is written.
[[nodiscard]] Saved save(const Bytes& folder, const Bytes& participant, std::string_view data,
                         const std::function<std::int32_t(std::int32_t)>& draw,
                         const std::function<void(const Bytes&)>& claiming,
                         const TrialTable* table);

// The table's path beside a record: the record's path with ".csv" in place of ".txt".
Bytes tablePathOf(const Bytes& recordPath);

// Writes the table beside a record already saved (its record_file column is the record's file
// name), never replacing a file; raises "Cannot create file %s" with the table's path, or
// "Stream write error". Returns the table's path.
[[nodiscard]] Bytes saveTableBeside(const Bytes& recordPath, const TrialTable& table);

} // namespace recordfile

} // namespace orv
