/*
 * Turns the steps of a session into a table of rows and, alongside, into text lines from which
 * that table can be built again. Each step method makes an event and hands it to record, which
 * adds the moment, writes the line and calls apply. fromJournal parses such lines and calls the
 * same apply, so a recovered table follows the same rules as a live one. Times are set twice:
 * first from the event's own moment, then from the paint that follows it. A session's first event
 * must come before the others, because it resets the state they share.
 */
#include "TrialLog.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace orv {

namespace {

// A journal line: the event's letter, its moment and its fields, split by ";". In a field, "%",
// ";" and control characters are written as "%" and two hex digits, so that a line never holds a
// line break and a field never holds the separator.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // The sign has to go first: where char is signed, a byte from 0x80 up would compare below
        // 0x20 and be escaped. As it is, "a;b%" becomes "a%3Bb%25" and such bytes pass unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == ';' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

// Takes only the upper-case digits that appendEscaped writes; a lower-case one gives -1 and makes
// the field unreadable.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The inverse of appendEscaped: "%3B" gives 3 * 16 + 11 = 59, the ";". A broken escape makes the
// whole field unreadable instead of passing through as text.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The whole text must be the number: "12x" is refused because the parse stops before the end, and
// a value too large for 64 bits is refused by the error code. On "12x" out has already been set to
// 12, so use it only after true.
bool readInt(std::string_view text, std::int64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// An unknown value becomes an empty field, which keeps it apart from a real 0.
std::string wholeText(const Whole& w) {
    return w ? std::to_string(*w) : std::string();
}

// The index is the value of Press: press() writes by it and apply() turns the found index back
// into a Press. Changing a text makes the presses of existing journals unreadable.
constexpr std::array<std::string_view, 4> kPressCodes = {"SIM", "NAO", "CORRIGIR", "CONFIRMAR"};

// The number of fields each kind of event carries.
int fieldCount(char kind) {
    // Counts the fields after the letter and the moment. An unknown letter gives -1, which no line
    // can match, so apply refuses it.
    switch (kind) {
    case 'S':
        return 18;
    case 'R':
        return 1;
    case 'C':
        return 5;
    case 'K':
        return 1;
    case 'I':
        return 3;
    case 'P':
    case 'F':
        return 2;
    case 'V':
    case 'B':
    case 'E':
    case 'D':
        return 0;
    default:
        return -1;
    }
}

} // namespace

std::string newSessionId() {
    std::random_device device;
    std::array<std::uint32_t, 4> bits{};
    for (auto& b : bits)
        b = static_cast<std::uint32_t>(device());
    // Marked as a random UUID (version 4, variant 1).
    bits[1] = (bits[1] & 0xFFFF0FFFu) | 0x00004000u;
    // Clears the two top bits and sets them to binary 10, so the fourth group of the text begins
    // with 8, 9, a or b.
    bits[2] = (bits[2] & 0x3FFFFFFFu) | 0x80000000u;
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%04x%08x", bits[0], bits[1] >> 16,
                  bits[1] & 0xFFFFu, bits[2] >> 16, bits[2] & 0xFFFFu, bits[3]);
    return text;
}

void TrialLog::record(Event e) {
    // Replaces the 0 the step methods put there. The line and the table get the same moment, so a
    // replay computes the same milliseconds.
    e.at = clock_->monotonicMicroseconds();
    journal_ += e.kind;
    journal_ += ';';
    journal_ += std::to_string(e.at);
    for (const std::string& f : e.fields) {
        journal_ += ';';
        appendEscaped(journal_, f);
    }
    // The break comes last and marks the line as whole: fromJournal drops a line without it.
    journal_ += '\n';
    apply(e);
}

// Hands each line out once and leaves the journal empty, so the caller must add the result to what
// it took before.
std::string TrialLog::takeJournalLines() {
    std::string out;
    out.swap(journal_);
    return out;
}

// apply reads these fields by position, 0 to 17. A new field belongs at the end, with fieldCount
// and the shorter forms in apply adjusted, or existing journals would be misread.
void TrialLog::begin(const TrialSession& s) {
    record({'S',
            0,
            // The start with its offset, as the journals of earlier versions have it.
            {s.sessionId, s.participant, s.age, s.course, s.researcher,
             withUtcOffset(s.start, s.startUtcOffsetMin), s.programVersion, s.itemFile[0],
             s.itemFile[1], s.itemFile[2], wholeText(s.programmedPct[0]),
             wholeText(s.programmedPct[1]), wholeText(s.programmedPct[2]),
             wholeText(s.prefeedbackDs), wholeText(s.feedbackDs), wholeText(s.blackoutDs),
             s.computer, wholeText(s.configEdited)}});
}

void TrialLog::ratingsShown(bool final) {
    record({'R', 0, {final ? "1" : "0"}});
}

void TrialLog::ratingsConfirmed(bool final, const std::array<int, 3>& values, std::int32_t ds) {
    record({'C',
            0,
            {final ? "1" : "0", std::to_string(values[0]), std::to_string(values[1]),
             std::to_string(values[2]), std::to_string(ds)}});
}

void TrialLog::blockStarted(int order) {
    record({'K', 0, {std::to_string(order)}});
}

// With onScreen false the row is made at once, but its time of appearing waits for itemOnScreen.
void TrialLog::item(int number, const std::string& text, bool onScreen) {
    record({'I', 0, {std::to_string(number), text, onScreen ? "1" : "0"}});
}

void TrialLog::itemOnScreen() {
    record({'V', 0, {}});
}

// ds is the caller's own figure and is stored as given; apply works out the milliseconds
// separately, from the moments of the events.
void TrialLog::press(Press what, std::int32_t ds) {
    record(
        {'P', 0, {std::string(kPressCodes[static_cast<std::size_t>(what)]), std::to_string(ds)}});
}

void TrialLog::feedback(bool correct, const std::string& phrase) {
    record({'F', 0, {correct ? "1" : "0", phrase}});
}

void TrialLog::blackoutStarted() {
    record({'B', 0, {}});
}

void TrialLog::ended() {
    record({'E', 0, {}});
}

void TrialLog::painted() {
    // Most paints show no step of the table's (a scroll bar moved, a caret): they are not noted.
    if (!unpainted_.empty()) record({'D', 0, {}});
}

// Whole milliseconds from a moment to another, rounded to the nearest; unknown when the first
// moment is.
Whole TrialLog::since(const std::optional<std::int64_t>& from, std::int64_t at) const {
    if (!from) return std::nullopt;
    const std::int64_t us = at - *from;
    // Halves round away from zero: 1500 gives 2 and -1500 gives -2. Negative spans are turned
    // round first because division truncates toward zero, which would make -1700 come out as -1.
    return us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000);
}

// Sets the time at once, so that it stands even if no paint is noted, and queues the change for
// the paint to set it again.
void TrialLog::changed(Change c, std::int64_t at) {
    stamp(c, at);
    unpainted_.push_back(c);
}

// Runs up to twice for one change, so it only overwrites and never adds up. c.row is an index into
// the items, except for 'R', where 0 is the ratings before and 1 those after.
void TrialLog::stamp(const Change& c, std::int64_t at) {
    if (c.kind == 'R') {
        ratingsShown_[c.row] = at;
        return;
    }
    TrialItem& row = table_.items[c.row];
    RowTimes& t = times_[c.row];
    switch (c.kind) {
    case 'I': // the item appears
        t.shown = at;
        break;
    case 'Q': // "Confirmar" puts up the pre-feedback's black panel
        t.confirm = at;
        break;
    case 'F':
        // Counted from the latest confirmation: with the panel at 2000000 and the feedback at
        // 5016000 microseconds, this is 3016.
        row.prefeedbackMs = since(t.confirm, at);
        t.feedback = at;
        break;
    case 'B':
        row.feedbackMs = since(t.feedback, at);
        t.blackout = at;
        break;
    case 'V': // the blackout after this row ends
        row.blackoutMs = since(t.blackout, at);
        break;
    default:
        break;
    }
}

// Gives false for an event it cannot read. Every such check comes before the first change of
// state, so a refused event leaves the table as it was. An event that is readable but has no row
// to go to gives true.
bool TrialLog::apply(const Event& e) {
    // A session's first line of an earlier version has no computer's name, or no word on the
    // configuration.
    const bool older = e.kind == 'S' && (e.fields.size() == 16 || e.fields.size() == 17);
    const bool withoutComputer = older && e.fields.size() == 16;
    const bool withoutConfiguration = older;
    if (fieldCount(e.kind) != static_cast<int>(e.fields.size()) && !older) return false;
    const auto& f = e.fields;
    if (e.kind == 'S') {
        TrialSession s;
        s.sessionId = f[0];
        s.participant = f[1];
        s.age = f[2];
        s.course = f[3];
        s.researcher = f[4];
        splitIsoTime(f[5], s.start, s.startUtcOffsetMin);
        s.programVersion = f[6];
        for (std::size_t b = 0; b < 3; ++b) {
            s.itemFile[b] = f[7 + b];
            if (!csv::readWhole(f[10 + b], s.programmedPct[b])) return false;
        }
        if (!csv::readWhole(f[13], s.prefeedbackDs) || !csv::readWhole(f[14], s.feedbackDs) ||
            !csv::readWhole(f[15], s.blackoutDs))
            return false;
        if (!withoutComputer) s.computer = f[16];
        if (!withoutConfiguration &&
            (!csv::readWhole(f[17], s.configEdited) ||
             (s.configEdited && *s.configEdited != 0 && *s.configEdited != 1)))
            return false;
        // Another session line drops the rows gathered so far. times_ must be cleared with them,
        // as both are reached by the same index.
        table_ = TrialTable{std::move(s), {}};
        times_.clear();
        ratingsShown_ = {};
        block_ = 1;
        current_.reset();
        blackedOut_.reset();
        unpainted_.clear();
        return true;
    }
    switch (e.kind) {
    case 'R': {
        bool final = false;
        if (!csv::readFlag(f[0], final)) return false;
        changed({'R', final ? 1u : 0u}, e.at);
        return true;
    }
    case 'C': {
        bool final = false;
        std::array<std::int64_t, 4> v{};
        if (!csv::readFlag(f[0], final)) return false;
        for (std::size_t k = 0; k < 4; ++k)
            if (!readInt(f[k + 1], v[k])) return false;
        Ratings& r = final ? table_.session.after : table_.session.before;
        // The first three numbers are the ratings and the fourth is ds: the fields 1;5;3;4;82 give
        // the ratings after the session 5, 3, 4 and ds 82.
        r.value = {v[0], v[1], v[2]};
        r.ds = v[3];
        r.ms = since(ratingsShown_[final ? 1 : 0], e.at);
        return true;
    }
    case 'K': {
        std::int64_t order = 0;
        if (!readInt(f[0], order) || order < 1 || order > 3) return false;
        block_ = static_cast<int>(order);
        // Presses before the block's first item belong to no row. blackedOut_ is kept, so the
        // blackout after the previous block's last item can still be ended by the next 'V'.
        current_.reset();
        return true;
    }
    case 'I': {
        std::int64_t number = 0;
        bool onScreen = false;
        // The upper limit keeps the number within a 32-bit int for the cast below.
        if (!readInt(f[0], number) || number < 1 || number > 1'000'000'000 ||
            !csv::readFlag(f[2], onScreen))
            return false;
        TrialItem row;
        row.approach = kApproaches[static_cast<std::size_t>(block_ - 1)];
        row.blockOrder = block_;
        row.itemNumber = static_cast<int>(number);
        row.itemText = f[1];
        // Both counters must hold a value from the start, since the presses increment them in
        // place.
        row.corrections = 0;
        row.pressesAfterConfirm = 0;
        table_.items.push_back(std::move(row));
        times_.emplace_back();
        current_ = table_.items.size() - 1;
        if (onScreen) changed({'I', *current_}, e.at);
        return true;
    }
    case 'V':
        // One 'V' can do two things: end the blackout of the earlier row and show the item already
        // waiting behind it. An item that was put up at once has its moment and keeps it.
        if (blackedOut_) {
            changed({'V', *blackedOut_}, e.at);
            blackedOut_.reset();
        }
        if (current_ && !times_[*current_].shown) changed({'I', *current_}, e.at);
        return true;
    case 'P': {
        std::int64_t ds = 0;
        std::size_t what = 0;
        while (what < kPressCodes.size() && kPressCodes[what] != f[0])
            ++what;
        if (what == kPressCodes.size() || !readInt(f[1], ds)) return false;
        // A press outside an item (only the keyboard can make one, in the blackout after a
        // block's last item) belongs to no row.
        if (!current_) return true;
        TrialItem& row = table_.items[*current_];
        RowTimes& t = times_[*current_];
        const Whole ms = since(t.shown, e.at);
        const auto press = static_cast<Press>(what);
        if (t.confirmed) {
            // After the confirmation: counted; another confirmation starts the pre-feedback again.
            ++*row.pressesAfterConfirm;
            if (press == Press::Confirmar) changed({'Q', *current_}, e.at);
            return true;
        }
        switch (press) {
        case Press::Sim:
        case Press::Nao: {
            const Answer a = press == Press::Sim ? Answer::Sim : Answer::Nao;
            // The first answer is kept, while t follows the latest. SIM at 12, CORRIGIR, NAO at 30
            // and CONFIRMAR at 41 give first answer Sim at 12, one correction, final answer Nao at
            // 30 and confirmDs 41.
            if (row.firstAnswer == Answer::None) {
                row.firstAnswer = a;
                row.firstAnswerDs = ds;
                row.firstAnswerMs = ms;
            }
            t.answer = a;
            t.answerDs = ds;
            t.answerMs = ms;
            break;
        }
        case Press::Corrigir:
            ++*row.corrections;
            break;
        case Press::Confirmar:
            t.confirmed = true;
            changed({'Q', *current_}, e.at);
            row.finalAnswer = t.answer;
            row.finalAnswerDs = t.answerDs;
            row.finalAnswerMs = t.answerMs;
            row.confirmDs = ds;
            row.confirmMs = ms;
            break;
        }
        return true;
    }
    case 'F': {
        bool correct = false;
        if (!csv::readFlag(f[0], correct)) return false;
        if (!current_) return true;
        TrialItem& row = table_.items[*current_];
        row.feedback = correct ? Feedback::Correto : Feedback::Errado;
        row.feedbackPhrase = f[1];
        changed({'F', *current_}, e.at);
        return true;
    }
    case 'B':
        if (!current_) return true;
        changed({'B', *current_}, e.at);
        // The row moves from current_ to blackedOut_, so the next item can be added before this
        // blackout ends and each still gets its own times.
        blackedOut_ = current_;
        current_.reset();
        return true;
    case 'D':
        // The order of the queue matters: when a confirmation and its feedback wait for one paint,
        // the confirmation's moment must be set before the span is counted from it.
        for (const Change& c : unpainted_)
            stamp(c, e.at);
        unpainted_.clear();
        return true;
    case 'E':
        table_.session.complete = true;
        return true;
    default:
        return false;
    }
}

std::optional<TrialTable> TrialLog::fromJournal(std::string_view lines) {
    // Needs no clock, because the moments come from the lines and record is not called.
    TrialLog log;
    bool begun = false;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        // Even a tail that looks readable is dropped: "P;900;SIM;4" may be the start of a line
        // ending in 41.
        if (end == std::string_view::npos) break; // cut short
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end + 1);
        // Fields split by ";", then read.
        std::vector<std::string_view> parts;
        for (std::size_t from = 0;;) {
            // Splitting comes before unescaping, so a "%3B" inside a field is not taken for a
            // separator. Empty fields are kept, which holds the later ones in their positions.
            const std::size_t stop = line.find(';', from);
            parts.push_back(line.substr(from, stop == std::string_view::npos ? stop : stop - from));
            if (stop == std::string_view::npos) break;
            from = stop + 1;
        }
        if (parts.size() < 2 || parts[0].size() != 1) continue;
        Event e;
        e.kind = parts[0][0];
        if (!readInt(parts[1], e.at)) continue;
        bool readable = true;
        for (std::size_t k = 2; k < parts.size() && readable; ++k) {
            auto field = unescape(parts[k]);
            if (field)
                e.fields.push_back(std::move(*field));
            else
                readable = false;
        }
        // An unreadable line is skipped and reading goes on. Until a session line has been
        // accepted, other events have no session to belong to.
        if (!readable || (!begun && e.kind != 'S')) continue;
        if (log.apply(e) && e.kind == 'S') begun = true;
    }
    if (!begun) return std::nullopt;
    return std::move(log.table_);
}

} // namespace orv
