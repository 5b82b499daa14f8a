#pragma once

// What a merge writes: the three tables (itens.csv, sessoes.csv, avaliacoes.csv), the same three
// as sheets of dados.xlsx, and the codebook that explains every column.

#include "Study.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orv::study {

// A session's figures per block, for sessoes.csv and the report.
struct BlockSummary {
    std::int64_t items = 0;     // rows of the block
    std::int64_t feedbacks = 0; // items that reached their feedback
    std::int64_t correto = 0;
    std::int64_t confirmed = 0; // items with a confirmed answer
    std::int64_t sim = 0;       // confirmed answers SIM
    Whole medianFirstAnswerDs, medianFirstAnswerMs;
    Whole medianResponseDs, medianResponseMs; // from the item's appearance, every item alike
    // The session went on past the block (a later block, or the final rating): every item of
    // the block was shown and got its feedback. A block cut short, or the last one a session
    // reached before it stopped, is partial.
    bool complete = false;
    // For a complete block with a known rate: the CORRETO its schedule holds, and whether the
    // block gave that many.
    Whole scheduledCorreto;
    bool matchesSchedule() const { return !scheduledCorreto || *scheduledCorreto == correto; }
};
struct SessionSummary {
    std::array<BlockSummary, 3> blocks; // by Approach
    std::int64_t items = 0;
    Whole simPct; // SIM among the confirmed answers of the session, whole %
};
SessionSummary summarize(const Session& session);

// The CORRETO entries of a block's schedule: (items x rate) div 100 in 32-bit arithmetic, no
// fewer than none and no more than the items.
std::int64_t scheduledCorreto(std::int64_t items, std::int64_t percent);

// The columns of sessoes.csv and avaliacoes.csv, for the writers and the codebook.
const std::vector<ColumnNote>& sessionColumnNotes();
const std::vector<ColumnNote>& ratingColumnNotes();

// What the codebook and the report say about the merge itself.
struct MergeInfo {
    std::string generated; // ISO 8601 with the offset
    std::string version;   // of this program
    DateOrder dateOrder = DateOrder::Dmy;
    bool orderChosen = false;
    std::string orderSource; // how the order was found, in Portuguese
    std::vector<std::string> inputs;
    bool pseudonyms = false; // codes in place of the participants' names
};

// Writes itens.csv, sessoes.csv, avaliacoes.csv, dados.xlsx and dicionario.txt into folder
// (which exists and is empty), the workbook on a thread of its own. False with the reason in
// error when a file cannot be written; what was written is then the caller's to remove.
bool writeTables(const std::string& folder, const std::vector<Session>& sessions,
                 const MergeInfo& info, Log& log, std::string& error);

// Its two parts: the three CSV files (rows: how many each got), and the workbook (leftOut: the
// item rows past the last row a sheet can have, which only itens.csv holds).
bool writeCsvTables(const std::string& folder, const std::vector<Session>& sessions,
                    std::array<std::size_t, 3>& rows, std::string& error);
bool writeWorkbook(const std::string& folder, const std::vector<Session>& sessions,
                   const MergeInfo& info, std::size_t& leftOut, std::string& error);

// The codebook's text (UTF-8 with a byte-order mark, CR LF).
std::string codebook(const MergeInfo& info);

} // namespace orv::study
