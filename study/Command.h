#pragma once

// The command orvalen-dados: reads a study's records and trial tables and writes its tables, its
// workbook, its codebook, its report and a log into a new folder.

#include "session/RecordReader.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::study {

struct Session;
struct MergeInfo;

struct Arguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::vector<std::string> inputs; // folders and files; none: the study's registro/
    std::string output;              // empty: a new folder named after the moment
    std::optional<DateOrder> dateOrder;
    bool pseudonyms = false; // --pseudonimos: codes in place of names, the key apart
    std::string error;       // for Action::Error, in Portuguese
};
// The arguments after the program's name.
Arguments parseArguments(const std::vector<std::string>& args);
std::string helpText();

// What the command needs from the machine it runs on.
struct Environment {
    std::string version;
    std::string defaultInput;             // the registro/ folder of the study folder
    std::string workingFolder = ".";      // where a new output folder goes when -o is not given
    std::optional<DateOrder> localeOrder; // of the machine's short date format, if it tells
    std::string localeName;               // "pt_BR", for the log
    std::string now;       // ISO 8601 with the offset: the codebook's and the log's date
    std::string stamp;     // "20260317-103247": the default output folder's name
    bool terminal = false; // stderr is a terminal: a merge that takes a while shows progress
    std::function<void(const std::string&)> out, err;
    // Draws relatorio.pdf at the path, or says why not in error; a build that draws no report
    // leaves it empty, and the log says so.
    std::function<bool(const std::string& path, const std::vector<Session>& sessions,
                       const MergeInfo& info, std::string& error)>
        report;
};

// Runs the merge: 0 when the outputs were written, 1 when nothing could be merged or written
// (then no output folder is left), 2 for arguments it does not take.
int runMerge(const Arguments& args, const Environment& env);

} // namespace orv::study
