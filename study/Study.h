#pragma once

// A study as the merge finds it on disk: every session once, read from its record, its trial
// table or both, and a log of every file read, skipped or merged once.

#include "session/RecordReader.h"
#include "session/TrialTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::study {

// How a session's start was found (start_status in sessoes.csv).
enum class StartStatus {
    Read,       // from its trial table, or from a record's date that only one order reads
    Deduced,    // in the order of the other records of its folder written the same way
    Chosen,     // ambiguous, read in the order given with --ordem-data
    Ambiguous,  // ambiguous and nothing settles it: read in the likelier order, and told
    Unreadable, // start is empty
};

struct Session {
    TrialTable table;
    std::string configFile, instructionsFile; // from the record's header; empty without one
    std::string recordPath, tablePath;        // where it was read (UTF-8); empty when not
    std::string recordHash;                   // SHA-256 of the record's bytes, in hex
    bool measured = false; // its rows come from a trial table, with the program's ms columns
    StartStatus date = StartStatus::Read;
    // Other sessions of the study have the same participant name (nameKey): None when none does;
    // Repeat when one of them also has the same age and course and no other computer (likely
    // the same person again); Namesake when each differs in one of those (likely another
    // person of the same name).
    enum class SameName { None, Repeat, Namesake };
    SameName sameName = SameName::None;
};

// A participant name as the merge compares it: without case, accents and surrounding blanks,
// each run of blanks inside made one blank ("  ANA  Sousa" and "ana sousa" are one name;
// "Ana" and "Ana Sousa" are two).
std::string nameKey(const std::string& utf8);

// One line per file and per decision, in the order they were taken; the problems are also
// handed to problem() as they come (the command prints them on stderr).
class Log {
public:
    std::function<void(const std::string&)> problem;

    void read(const std::string& path, const std::string& what) { add("LIDO", path, what, false); }
    void skipped(const std::string& path, const std::string& why) {
        add("IGNORADO", path, why, true);
    }
    void merged(const std::string& path, const std::string& why) {
        add("DUPLICADO", path, why, false);
    }
    void warning(const std::string& path, const std::string& what) {
        add("AVISO", path, what, true);
    }
    void info(const std::string& text) { entries_.push_back({"", "", text}); }

    // The lines, each as "KIND      path: text" (or the text alone).
    std::vector<std::string> lines() const;
    std::size_t problems() const { return problems_; }
    // Gives every line's path and text anew: shown(path, text) changes the text in place and
    // returns what stands for the path.
    void
    rewrite(const std::function<std::string(const std::string& path, std::string& text)>& shown);

private:
    struct Entry {
        std::string kind, path, text;
    };
    void add(const char* kind, const std::string& path, const std::string& text, bool bad);
    static std::string line(const Entry& e);
    std::vector<Entry> entries_;
    std::size_t problems_ = 0;
};

struct ReadOptions {
    // The order for the dates that nothing else settles: chosen with --ordem-data (orderChosen),
    // or this computer's, which then only tells the likelier reading of what stays ambiguous.
    DateOrder dateOrder = DateOrder::Dmy;
    bool orderChosen = false;
    // No record or table is this large: a larger file is not read at all.
    std::uint64_t maxFileBytes = std::uint64_t{256} << 20;
};

// The files that the inputs name: a folder is searched with its sub-folders, leaving out hidden
// entries (the journals of running sessions among them) and the output folders of earlier
// merges; each is logged. Paths as given, sorted, each once.
std::vector<std::string> findInputFiles(const std::vector<std::string>& inputs, Log& log);

// Reads every file: records (.txt) and trial tables (.csv); a table beside its record (the same
// name) gives that session its ms columns and id. A session found twice (the same id or the
// same record bytes) is kept once. progress hears (files done, files in all).
std::vector<Session> readStudy(const std::vector<std::string>& files, const ReadOptions& options,
                               Log& log,
                               const std::function<void(std::size_t, std::size_t)>& progress = {});

// A path or a name as valid UTF-8: bytes that are no UTF-8 are taken as Windows-1252.
std::string displayText(const std::string& bytes);

} // namespace orv::study
