#pragma once

#include "platform/core/Text.h"

#include <optional>
#include <vector>

namespace orv {

// The records a participant of the same name already left in the records folder, so that the
// researcher hears of a returning participant (or a namesake) before the session starts.
namespace earlier {

struct Record {
    Bytes fileName; // as shown (Windows-1252), without the folder
    // The header's date and time of the session, as the record wrote them; nothing when the
    // file's header could not be read.
    std::optional<Bytes> started;
};

// The records of registro/ under the program folder whose file name is the participant's name as
// a record's file name (recordfile::safeName) followed by a number and ".txt", and whose header
// names exactly this participant: "Participante: <name>, " begins its second line. A file of
// that name whose header cannot be read is listed too, without a date: it may well be one. Only
// the start of each file is read. In the order of their numbers; none for an empty name, and
// none when the folder cannot be listed.
[[nodiscard]] std::vector<Record> recordsOf(const Bytes& programFolder, const Bytes& participant);

// The information box's text (Windows-1252) about those records: the name, and each record's
// file and date, the first ten of them.
[[nodiscard]] Bytes notice(const Bytes& participant, const std::vector<Record>& records);

} // namespace earlier

} // namespace orv
