/*
 * Checks a session record line by line against the sequences the program can produce. A record
 * does not tell everything, such as how many items a file held, so the checker keeps the set of
 * all states that fit the lines so far. feed() first widens that set with the moves that write no
 * line, then keeps the states that accept the new line; an empty set means an error. Rates and
 * times noted from the header decide which moves are possible later.
 */
#include "RecordGrammar.h"

#include "platform/core/Error.h"
#include "session/RecordLines.h"

#include <algorithm>

namespace orv::test {

namespace {

// The line between the parts of a record.
const Bytes& separator() {
    static const Bytes line(40, '-');
    return line;
}

// The range is half open, and an empty one is false: a field without digits is no number.
bool digits(const Bytes& s, std::size_t from, std::size_t to) {
    if (from >= to || to > s.size()) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool validInt(const Bytes& text) {
    try {
        static_cast<void>(StrToInt(text)); // only whether it raises counts
        return true;
    } catch (const EError&) {
        return false;
    }
}

// Whether l can be line k of the header (0-based).
bool headerLine(int k, const Bytes& l) {
    // An empty label marks a separator line in the header's layout.
    const Bytes label = recordline::headerLabel(static_cast<std::size_t>(k));
    if (label.empty()) return l == separator();
    if (k == 0) return l == label + recordline::kProgramVersion;
    if (!l.starts_with(label)) return false;
    if (k == 1) return l.find(" anos, ") != Bytes::npos;
    // These are the block lines, ending like "name.txt (50%)". The rate may be free text here;
    // noteHeader() works out whether it is a number.
    if (k >= 6 && k <= 8) return l.ends_with("%)") && l.find(" (") != Bytes::npos;
    if (k >= 10) return l.ends_with("ds");
    return true;
}

// Whether l can be line k of a ratings part, the first or the final one.
bool ratingLine(int k, const Bytes& l, bool final) {
    switch (k) {
    case 0:
        return l == (final ? "ORVALENS FINAIS" : "ORVALENS INICIAIS");
    case 1:
    case 2:
    case 3: {
        static const char* const names[] = {"Humanismo: ", "Behaviorismo: ", "Psicanálise: "};
        const Bytes p = W(names[k - 1]);
        return l.starts_with(p) && digits(l, p.size(), l.size());
    }
    case 4:
        // 13 is the length of the label. "Tempo gasto: ds" gives the empty range 13 to 13 and is
        // refused.
        return l.starts_with("Tempo gasto: ") && l.ends_with("ds") && digits(l, 13, l.size() - 2);
    default:
        return l == separator();
    }
}

// The heading a block (3 to 5) starts with.
Bytes heading(int block) {
    static const char* const names[] = {"HUMANISMO", "BEHAVIORISMO", "PSICANÁLISE"};
    // Blocks are numbered 3 to 5; another number would read outside the table.
    return W(names[block - 3]);
}

} // namespace

RecordGrammar::RecordGrammar(LocaleFormat locale) : locale_(std::move(locale)) {
    states_.push_back(State{});
}

// After a refused line the grammar stays failed: further lines return false and the first error is
// kept.
bool RecordGrammar::feed(const Bytes& line) {
    if (!ok()) return false;
    ++read_;
    // Must run before the states move on, because it takes the header line's number from the
    // current state.
    noteHeader(line);
    std::vector<State> next;
    // Silent moves are tried before the line, since they may have happened since the last one was
    // written.
    for (const State& s : closure(states_))
        step(s, line, next);
    normalise(next);
    if (next.empty()) {
        error_ = "line " + std::to_string(read_) + " \"" + cp1252ToUtf8(line) +
                 "\" cannot come after: " + describe(closure(states_));
        states_.clear();
        return false;
    }
    states_ = std::move(next);
    return true;
}

// Closed accepts no further line, so this holds only while the last line read was an accepted end
// line.
bool RecordGrammar::complete() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const State& s) { return s.stage == Stage::Closed; });
}

// Reports the first line that does not fit. A record that breaks off early still passes; whether
// it was closed is a question for complete().
std::string RecordGrammar::check(const std::vector<Bytes>& lines, const LocaleFormat& locale) {
    RecordGrammar g(locale);
    for (const Bytes& l : lines)
        if (!g.feed(l)) return g.error();
    return {};
}

// Returns the length of the clock text at pos. With ":" as separator, "10:32:47" gives 8;
// "9:05:00" gives 7, or nothing when the locale writes a leading zero.
std::optional<std::size_t> RecordGrammar::clockAt(const Bytes& s, std::size_t pos) const {
    std::size_t i = pos;
    std::size_t n = 0;
    while (i + n < s.size() && n < 2 && s[i + n] >= '0' && s[i + n] <= '9')
        ++n;
    if (n == 0 || (locale_.hourLeadingZero && n != 2)) return std::nullopt;
    const int hour = std::stoi(s.substr(i, n));
    if (locale_.hour24 ? hour > 23 : (hour < 1 || hour > 12)) return std::nullopt;
    i += n;
    // Runs once for the minutes and once for the seconds, both two digits and at most 59.
    for (int part = 0; part < 2; ++part) {
        if (!s.substr(i).starts_with(locale_.timeSeparator)) return std::nullopt;
        i += locale_.timeSeparator.size();
        if (!digits(s, i, i + 2) || s[i] > '5') return std::nullopt;
        i += 2;
    }
    return i - pos;
}

// Returns what follows the time and one space: "10:32:47 15 ds SIM" gives "15 ds SIM". "10:32:47 "
// gives an empty text, which differs from nothing, the answer for a line without a stamp.
std::optional<Bytes> RecordGrammar::afterStamp(const Bytes& s) const {
    std::size_t i = 0;
    if (locale_.hour24) {
        const auto c = clockAt(s, 0);
        if (!c) return std::nullopt;
        i = *c;
    } else {
        bool found = false;
        // A 12-hour stamp needs one of the two designators, before or after the clock as the
        // locale has it: "PM 10:32:47" or "10:32:47 PM".
        for (const Bytes& d : {locale_.amDesignator, locale_.pmDesignator}) {
            if (locale_.designatorFirst) {
                if (!s.starts_with(d + " ")) continue;
                const auto c = clockAt(s, d.size() + 1);
                if (c) i = d.size() + 1 + *c, found = true;
            } else if (const auto c = clockAt(s, 0);
                       c && s.compare(*c, d.size() + 1, " " + d) == 0) {
                i = *c + 1 + d.size(), found = true;
            }
            if (found) break;
        }
        if (!found) return std::nullopt;
    }
    if (i >= s.size() || s[i] != ' ') return std::nullopt;
    return s.substr(i + 1);
}

bool RecordGrammar::timedStep(const Bytes& line, const char* word) const {
    const auto rest = afterStamp(line);
    if (!rest) return false;
    const Bytes tail = " ds " + W(word);
    // For "15 ds SIM" the tail is " ds SIM", which leaves "15" to be checked for digits.
    return rest->ends_with(tail) && digits(*rest, 0, rest->size() - tail.size());
}

bool RecordGrammar::answer(const Bytes& l) const {
    return timedStep(l, "SIM") || timedStep(l, "NÃO");
}

// Returns 1 for a correct verdict, 2 for a wrong one and 0 for any other line. The space after the
// word is required, as the phrase follows it.
int RecordGrammar::feedback(const Bytes& l) const {
    const auto rest = afterStamp(l);
    if (!rest) return 0;
    if (rest->starts_with("CORRETO ")) return 1;
    if (rest->starts_with("ERRADO ")) return 2;
    return 0;
}

bool RecordGrammar::endLine(const Bytes& l) const {
    const auto rest = afterStamp(l);
    return rest && *rest == W("FIM DA SESSÃO");
}

void RecordGrammar::noteHeader(const Bytes& line) {
    if (states_.size() != 1 || states_[0].stage != Stage::Header) return;
    const int k = states_[0].line;
    if (k >= 6 && k <= 8 && line.ends_with("%)")) {
        // "<name>: <file> (<rate>%)", where file and rate are free text: every split counts.
        const int block = k == 6 ? 3 : k == 7 ? 4 : 5;
        rateMayPass_[block] = rateMayFail_[block] = false;
        // For "a (b).txt (50%)" the first split gives "b).txt (50", no number, and the second
        // gives "50". Both flags are then set and both outcomes stay possible.
        for (std::size_t at = line.find(" ("); at != Bytes::npos; at = line.find(" (", at + 1)) {
            if (at + 2 > line.size() - 2) break;
            const bool valid = validInt(line.substr(at + 2, line.size() - 2 - (at + 2)));
            (valid ? rateMayPass_ : rateMayFail_)[block] = true;
        }
    }
    static const char* const times[] = {
        "Tempo pré-feedback: ", "Tempo feedback: ", "Tempo pós-feedback: "};
    if (k >= 10 && k <= 12) {
        const Bytes p = W(times[k - 10]);
        // The size test keeps label and unit from overlapping, so the length taken below cannot
        // wrap round.
        if (line.starts_with(p) && line.ends_with("ds") && line.size() >= p.size() + 2)
            timeValid_[k - 10] = validInt(line.substr(p.size(), line.size() - p.size() - 2));
    }
}

void RecordGrammar::advance(State s, std::vector<State>& out) {
    // The verdict belongs to the item being left; the next one may get either.
    s.verdict = 0;
    // Items and draws were made together here and have the same length, so they run out at the
    // same moment: two outcomes, not four.
    if (s.same) {
        out.push_back(s);
        if (!s.pastItems) {
            s.pastItems = s.pastDraws = true;
            out.push_back(s);
        }
        return;
    }
    for (bool items : {false, true})
        for (bool draws : {false, true}) {
            // Once past the end there is no way back. With pastItems set and pastDraws not, two of
            // the four combinations remain.
            if ((s.pastItems && !items) || (s.pastDraws && !draws)) continue;
            State t = s;
            t.pastItems = items;
            t.pastDraws = draws;
            out.push_back(t);
        }
}

void RecordGrammar::failedStart(const State& s, int block, std::vector<State>& out) const {
    // The start may fail with the items and draws left as they were. The block number also stays
    // the old one.
    out.push_back(s);
    if (!rateMayFail_[block]) return;
    // With a bad rate the new items may be in place while the old draws remain. The two lists then
    // no longer match in length, so same is cleared and the new list may be empty or not.
    for (bool items : {false, true}) {
        State t = s;
        t.same = false;
        t.pastItems = items;
        out.push_back(t);
    }
}

// Adds the states reachable from s without a line in the record. The steps in fb are: 0 no
// feedback running, 1 confirmed, 2 feedback given, 3 next item announced.
void RecordGrammar::silent(const State& s, std::vector<State>& out) const {
    if (s.stage == Stage::AfterInitial) {
        // "Confirmar" on the first rating page, and the first block does not start: the
        // confirmation panel is still shown, the stores are empty.
        State t;
        t.stage = Stage::Trial;
        t.block = 3;
        t.panel = true;
        t.pastItems = t.pastDraws = true;
        failedStart(t, 3, out);
        return;
    }
    // The remaining silent moves are made by the timer, so nothing happens while it is off.
    if (s.stage != Stage::Trial || !s.timer) return;
    if (s.fb == 3) {
        State t = s;
        t.fb = 0;
        t.timer = false;
        // Items remain, so the next trial simply waits for an answer.
        if (!t.pastItems) {
            out.push_back(t);
        } else if (t.block == 5) {
            State r;
            r.stage = Stage::Ratings6;
            out.push_back(r);
        } else {
            // Both branches can apply: even a good rate does not guarantee that the block starts,
            // so the failed start is added regardless.
            if (rateMayPass_[t.block + 1]) {
                State sw = t;
                sw.stage = Stage::Switch;
                sw.line = 0;
                sw.block = t.block + 1;
                out.push_back(sw);
            }
            failedStart(t, t.block + 1, out);
        }
    } else if (s.fb == 2 && !timeValid_[2]) {
        // The post-feedback time is no number: the item moves on, no line, the timer runs on.
        State t = s;
        t.panel = false;
        t.fb = 0;
        advance(t, out);
    } else if (s.fb == 1 && timeValid_[1] && s.pastDraws) {
        // No drawn verdict for this index: the step fails after moving on.
        State t = s;
        t.fb = 2;
        out.push_back(t);
    }
}

std::vector<RecordGrammar::State> RecordGrammar::closure(std::vector<State> states) const {
    normalise(states);
    // The list grows while it is walked, so moves that follow from other silent moves are found
    // too. It ends because states already present are not added again.
    for (std::size_t i = 0; i < states.size(); ++i) {
        // A separate list is needed: silent() holds a reference into states, which a push_back
        // could invalidate.
        std::vector<State> more;
        silent(states[i], more);
        for (const State& m : more)
            if (std::find(states.begin(), states.end(), m) == states.end()) states.push_back(m);
    }
    return states;
}

void RecordGrammar::normalise(std::vector<State>& v) {
    // unique() drops only neighbours, hence the sort.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Enters the block's first trial; text is what the record shows as its first item.
void RecordGrammar::blockStarted(State s, const Bytes& text, std::vector<State>& out) const {
    s.stage = Stage::Trial;
    s.line = 0;
    s.fb = 0;
    s.timer = false;
    // A started block has a schedule made for its own items, so both lists have one length.
    s.same = true;
    s.verdict = 0;
    s.pastItems = s.pastDraws = false;
    out.push_back(s);
    // An empty text can be an empty first item or a block without items, so both readings are
    // kept.
    if (text.empty()) {
        s.pastItems = s.pastDraws = true;
        out.push_back(s);
    }
}

void RecordGrammar::step(const State& s, const Bytes& l, std::vector<State>& out) const {
    State t = s;
    switch (s.stage) {
    case Stage::Header:
        if (!headerLine(s.line, l)) return;
        if (++t.line == 14) t = State{Stage::Initial};
        out.push_back(t);
        return;
    case Stage::Initial:
        if (!ratingLine(s.line, l, false)) return;
        if (++t.line == 6) t = State{Stage::AfterInitial};
        out.push_back(t);
        return;
    case Stage::AfterInitial:
        if (l == heading(3) && rateMayPass_[3]) {
            t.stage = Stage::Switch;
            t.line = 2;
            t.block = 3;
            t.panel = false;
            out.push_back(t);
        }
        return;
    case Stage::Switch:
        if (s.line == 0 && l == separator()) {
            t.line = 1;
            out.push_back(t);
        } else if (s.line == 1 && l == heading(s.block)) {
            t.line = 2;
            out.push_back(t);
        } else if (s.line == 2) {
            // The third line of a switch carries a stamp and the first item's text.
            if (const auto text = afterStamp(l)) blockStarted(t, *text, out);
        }
        return;
    case Stage::Trial:
        trialStep(s, l, out);
        return;
    case Stage::Ratings6:
        if (l == separator()) out.push_back(State{Stage::Final, 1});
        break;
    case Stage::Final:
        if (!ratingLine(s.line - 1, l, true)) return;
        if (++t.line == 7) t = State{Stage::EndPage};
        out.push_back(t);
        return;
    case Stage::EndPage:
        break;
    case Stage::Closed:
        return;
    }
    // Reached from the final rating page and the end page, where the session may be closed. A
    // trial calls closing() itself; in the other stages an end line gets no such reading.
    closing(s, l, out);
}

void RecordGrammar::closing(const State& s, const Bytes& l, std::vector<State>& out) const {
    if (!endLine(l)) return;
    // The open state is kept beside Closed, so more lines may follow an end line.
    out.push_back(s);
    out.push_back(State{Stage::Closed});
}

// Item texts are free, so one line can have several readings: at step 2, a stamped "15 ds SIM" is
// an answer or the next item's text. Each reading that fits adds its own state, and t is set back
// to s in between.
void RecordGrammar::trialStep(const State& s, const Bytes& l, std::vector<State>& out) const {
    closing(s, l, out);
    State t = s;
    // SIM / NÃO: always within reach of the keyboard on the task page.
    if (answer(l)) {
        t.panel = true;
        out.push_back(t);
        t = s;
    }
    if (s.panel && timedStep(l, "CORRIGIR")) {
        t.panel = false;
        out.push_back(t);
        t = s;
    }
    // Confirming is accepted at any step while the panel shows, and starts again from step 1 with
    // the verdict kept.
    if (s.panel && timeValid_[0] && timedStep(l, "CONFIRMAR")) {
        t.fb = 1;
        t.timer = true;
        out.push_back(t);
        t = s;
    }
    // A second confirmation of the same item can bring a second feedback line. It must repeat the
    // verdict: CORRETO followed by ERRADO is refused until advance() has cleared it.
    if (const int v = feedback(l); v && s.timer && s.fb == 1 && timeValid_[1] && !s.pastDraws &&
                                   (s.verdict == 0 || s.verdict == v)) {
        t.fb = 2;
        t.verdict = v;
        out.push_back(t);
        t = s;
    }
    if (s.timer && s.fb == 2 && timeValid_[2]) {
        if (const auto text = afterStamp(l)) {
            t.panel = false;
            t.fb = 3;
            std::vector<State> moved;
            advance(t, moved);
            // Past the last item there is no text to show, so that reading needs an empty one. A
            // state still within the items accepts any text, even an empty one.
            for (const State& m : moved)
                if (!m.pastItems || text->empty()) out.push_back(m);
        }
    }
}

std::string RecordGrammar::describe(const std::vector<State>& states) const {
    // Indexed by the value of Stage, so the names must stay in the enum's order.
    static const char* const stages[] = {"header",        "initial ratings", "first block start",
                                         "block start",   "block",           "final rating page",
                                         "final ratings", "end page",        "closed session"};
    std::string out;
    for (const State& s : states) {
        if (!out.empty()) out += "; ";
        out += stages[static_cast<int>(s.stage)];
        if (s.stage == Stage::Header || s.stage == Stage::Initial || s.stage == Stage::Switch ||
            s.stage == Stage::Final)
            out.append(" line ").append(std::to_string(s.line + 1));
        // Appended piece by piece: "literal" + string trips a false -Wrestrict of GCC 12 at -O3.
        if (s.stage == Stage::Trial || s.stage == Stage::Switch)
            out.append(" ").append(cp1252ToUtf8(heading(s.block)));
        if (s.stage == Stage::Trial)
            out += " (step " + std::to_string(s.fb) + (s.timer ? ", timer" : "") +
                   (s.panel ? ", panel" : "") + (s.pastItems ? ", past items" : "") +
                   (s.pastDraws ? ", past schedule" : "") + ")";
    }
    return out.empty() ? "nothing (a failed record)" : out;
}

} // namespace orv::test
