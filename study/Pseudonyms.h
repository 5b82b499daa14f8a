#pragma once

// Sharing a study without its participants' names: a code (P001, P002 ...) in place of every name
// in the tables, the workbook, the report and the log, and a key from code to name and files that
// is written apart from them.

#include "Study.h"

#include <string>
#include <vector>

namespace orv::study {

struct KeyRow {
    std::string code;        // P001, or "arquivo 3" for a file that gave no session
    std::string participant; // the name, as typed; empty for such a file
    std::string file;        // the file's path, as read
};

// Gives every participant a code, in the order the sessions come (one name and age, one code:
// namesakes of different ages get two), and
// puts it in place of the name; the sessions' file names, which hold the names, are left empty.
// The log's lines get the codes in place of the names and of the paths of every file. Returns
// the key.
std::vector<KeyRow> pseudonymize(std::vector<Session>& sessions, Log& log);

// The key as a CSV file (UTF-8 with BOM, ";", CR LF): code, participant, file.
std::string keyTable(const std::vector<KeyRow>& key);

} // namespace orv::study
