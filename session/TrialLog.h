#pragma once

// The trial table as a session produces it: the form tells the log what happens, at the moments
// it appends the record's lines, and the log keeps one row per item with the record's decisecond
// counts and the times measured on the monotonic clock.
//
// Every event is also written as one journal line (takeJournalLines), so that the table of a
// session cut short is rebuilt from its journal (fromJournal) by the same code that built it
// while the session ran.

#include "platform/core/Services.h"
#include "session/TrialTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A new random session id: 128 bits as 32 hex digits in groups of 8-4-4-4-12.
std::string newSessionId();

// The presses that make an item's record lines.
enum class Press { Sim, Nao, Corrigir, Confirmar };

class TrialLog {
public:
    explicit TrialLog(Clock& clock) : clock_(&clock) {}

    // "Começar": the session's fields as the setup page has them; rows and flags start empty.
    void begin(const TrialSession& fields);
    // A rating page appears (first: "Começar!"; final: when the last blackout ends).
    void ratingsShown(bool final);
    // Its "CONFIRMAR": the three bars and the record's count.
    void ratingsConfirmed(bool final, const std::array<int, 3>& values, std::int32_t ds);
    // A block's heading: the items that follow are its own. order: 1 to 3.
    void blockStarted(int order);
    // An item's line: a new row. onScreen: the item is visible now (the first item of a block);
    // otherwise it waits under the blackout and itemOnScreen() tells when that ends.
    void item(int number, const std::string& text, bool onScreen);
    // The blackout ends: its duration, and the moment the waiting item appears.
    void itemOnScreen();
    // An answer, correction or confirmation line, with the record's count.
    void press(Press what, std::int32_t ds);
    // The feedback line: the pre-feedback ends and the feedback is on screen.
    void feedback(bool correct, const std::string& phrase);
    // The feedback ends and the blackout is on screen: the item's cycle is over.
    void blackoutStarted();
    // The record's end line.
    void ended();
    // The screen changes since the last paint are on the display now: their moments become this
    // one. Without a display (or before its first paint) a change keeps the moment its event was
    // handled.
    void painted();

    const TrialTable& table() const { return table_; }
    // The journal lines of the events since the last call, each ended by LF.
    [[nodiscard]] std::string takeJournalLines();

    // The table of a journal's lines: every complete line in order; a line cut short at the end,
    // or one that does not read, is left out. nullopt when the session's first line is missing.
    [[nodiscard]] static std::optional<TrialTable> fromJournal(std::string_view lines);

private:
    struct Event {
        char kind = 0;
        std::int64_t at = 0; // monotonic microseconds
        std::vector<std::string> fields;
    };
    // Times of one row, on the monotonic clock.
    struct RowTimes {
        std::optional<std::int64_t> shown, confirm, feedback, blackout;
        bool confirmed = false;
        // The last answer before the confirmation: it becomes the final one when confirmed.
        Answer answer = Answer::None;
        Whole answerDs, answerMs;
    };

    // A screen change whose moment the next paint fixes. row: the item's row, or for a rating
    // page 0 (first) or 1 (final).
    struct Change {
        char kind = 0;
        std::size_t row = 0;
    };

    TrialLog() = default;
    void record(Event e);
    bool apply(const Event& e);
    // Sets the moments of a screen change, and the durations that end with it, to `at`.
    void stamp(const Change& c, std::int64_t at);
    void changed(Change c, std::int64_t at);
    Whole since(const std::optional<std::int64_t>& from, std::int64_t at) const;

    Clock* clock_ = nullptr;
    TrialTable table_;
    std::vector<RowTimes> times_;
    std::array<std::optional<std::int64_t>, 2> ratingsShown_; // first, final
    int block_ = 1;
    std::optional<std::size_t> current_;    // the row whose answers come now
    std::optional<std::size_t> blackedOut_; // the row whose blackout is on screen
    std::vector<Change> unpainted_;
    std::string journal_;
};

} // namespace orv
