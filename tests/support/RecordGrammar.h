#pragma once

// Whether a session record, as far as it goes, has its lines in an order the program can write
// them. The checker follows every state the session may be in: what a line does not tell (an
// item file that could not be read, how many items a block has, a timer step that failed) is kept
// open as several states, so that any record the program can write is accepted and a record it
// cannot write is refused at its first impossible line. The format it checks is written out, line
// by line, in docs/RECORD-FORMAT.md: a change to one is a change to the other.

#include "platform/core/Locale.h"
#include "platform/core/Text.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orv::test {

class RecordGrammar {
public:
    explicit RecordGrammar(LocaleFormat locale = {});

    // Takes the next line. False when no session can write it here; the checker then stays
    // failed and error() tells why.
    bool feed(const Bytes& line);

    bool ok() const { return !states_.empty(); }
    std::size_t linesRead() const { return read_; }
    const std::string& error() const { return error_; }
    // The record may end here as one that was saved: its last line ends the session.
    bool complete() const;

    // The whole record at once: an empty text when it is a possible prefix of a session, else why
    // it is not.
    static std::string check(const std::vector<Bytes>& lines, const LocaleFormat& locale = {});

private:
    enum class Stage {
        Header,
        Initial,
        AfterInitial,
        Switch,
        Trial,
        Ratings6,
        Final,
        EndPage,
        Closed
    };

    // One abstract state of the session. In a block: the feedback step (fbfase), whether the
    // feedback timer runs, whether the confirmation panel is shown, whether the item index has
    // passed the block's items and the drawn schedule (both differ only after a block start that
    // loaded its file but failed on the rate), and the verdict already given for this item.
    struct State {
        Stage stage = Stage::Header;
        int line = 0;  // next line inside the header, a rating block or a block start
        int block = 3; // 3 HUMANISMO, 4 BEHAVIORISMO, 5 PSICANÁLISE
        int fb = 0;
        bool timer = false, panel = false;
        bool pastItems = false, pastDraws = false, same = true;
        int verdict = 0; // 0 none yet, 1 CORRETO, 2 ERRADO
        auto key() const {
            return std::tuple(stage, line, block, fb, timer, panel, pastItems, pastDraws, same,
                              verdict);
        }
        bool operator<(const State& o) const { return key() < o.key(); }
        bool operator==(const State& o) const { return key() == o.key(); }
    };

    // Length of a time stamp at pos in the locale's long time format, or nothing.
    std::optional<std::size_t> clockAt(const Bytes& s, std::size_t pos) const;
    // The text after "<time stamp> ", or nothing when the line does not start with one.
    std::optional<Bytes> afterStamp(const Bytes& s) const;
    // "<stamp> <n> ds <word>"
    bool timedStep(const Bytes& line, const char* word) const;
    bool answer(const Bytes& l) const;
    // 1 CORRETO, 2 ERRADO, 0 no feedback line.
    int feedback(const Bytes& l) const;
    bool endLine(const Bytes& l) const;

    // The item index moves on: each flag that was not yet past may now be.
    static void advance(State s, std::vector<State>& out);
    static void normalise(std::vector<State>& v);

    // The header tells the rates and times, which decide what a block start and each feedback
    // step can do. The header is the only way in, so its state is alone while it is read.
    void noteHeader(const Bytes& line);
    // The states a block start that failed can leave: the file was not read (nothing changes),
    // or it was read and the rate was not a number (new items, the old schedule).
    void failedStart(const State& s, int block, std::vector<State>& out) const;
    // Steps the session takes without writing a line.
    void silent(const State& s, std::vector<State>& out) const;
    std::vector<State> closure(std::vector<State> states) const;
    // The item line that follows a block heading; an empty block shows an empty item.
    void blockStarted(State s, const Bytes& text, std::vector<State>& out) const;
    void step(const State& s, const Bytes& l, std::vector<State>& out) const;
    // "Alt+F4": the end line; the save succeeds and the session is over, or it fails and the
    // session goes on where it was.
    void closing(const State& s, const Bytes& l, std::vector<State>& out) const;
    void trialStep(const State& s, const Bytes& l, std::vector<State>& out) const;
    std::string describe(const std::vector<State>& states) const;

    LocaleFormat locale_;
    std::vector<State> states_;
    std::size_t read_ = 0;
    std::string error_;
    bool rateMayPass_[6] = {false, false, false, true, true, true};
    bool rateMayFail_[6] = {false, false, false, true, true, true};
    bool timeValid_[3] = {true, true, true};
};

} // namespace orv::test
