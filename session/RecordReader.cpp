/*
 * Turns the bytes of a saved session record back into a table of trials, with notes on what could
 * not be read and a rejection text when the bytes are no such record. readRecord settles the
 * encoding, splits the text into lines and takes one Reader through header, the first rating block
 * and body, in that order, over a shared line index. The header must come first: its start stamp
 * fills the StampFormat by which the stamped lines of the blocks are recognised. Up to the first
 * rating a wrong line rejects the file; after it, trouble no longer does. Lines and phrases are
 * views into the text, so that text has to outlive them.
 */
#include "RecordReader.h"

#include "RecordLines.h"

#include "platform/core/Error.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdio>

namespace orv {

namespace {

// A plain range test, because std::isdigit is undefined for the negative values that accented
// Windows-1252 letters have where char is signed.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The check for empty text is needed because all_of is true of an empty range: without it a
// missing age or count would pass for a number.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// A count the program wrote in decimal: digits only, and few enough to hold.
Whole countOf(std::string_view digits) {
    // Eighteen digits stay below the int64 limit of about 9.2e18, so the loop cannot overflow;
    // nineteen could. Leading zeros count towards the eighteen.
    if (!allDigits(digits) || digits.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// A typed setting the program read with its integer conversion (rates and times).
Whole typedNumber(std::string_view text) {
    // StrToInt raises EError for text it cannot convert. Here that is an expected outcome: the
    // setting is left without a value and reading goes on.
    try {
        return StrToInt(Bytes(text));
    } catch (const EError&) {
        return std::nullopt;
    }
}

std::string utf8(std::string_view cp1252) {
    return cp1252ToUtf8(Bytes(cp1252));
}

// A line as a message may quote it: at most 60 characters, control characters as "?".
std::string quoted(std::string_view line) {
    // The cut is made before the conversion, while one byte is one character. Cutting the UTF-8
    // text instead could split an accented letter in two.
    Bytes s(line.substr(0, 60));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "\"" + utf8(s) + (line.size() > 60 ? "...\"" : "\"");
}

// Takes the index into lines, which starts at 0, and names it as an editor does: index 0 is "linha
// 1".
std::string lineNo(std::size_t index) {
    return "linha " + std::to_string(index + 1);
}

// Has to stay equal to the line of dashes in the records. The header, the rating blocks and the
// body compare whole lines with it, so one dash more or less would reject them all.
const Bytes& separator() {
    static const Bytes line(40, '-');
    return line;
}

// The lines of a text: CR LF, LF and a lone CR each end one. A last piece without a line break
// is cut: it is not returned, and cut says so.
std::vector<std::string_view> splitLines(std::string_view text, bool& cut) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(from, i - from));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    // from stands just past the last line break, so anything left there has no break of its own.
    // "a\r\nb" returns the line "a" and sets cut; a text that ends in a break, or is empty, clears
    // it.
    cut = from < text.size();
    return lines;
}

// ---- Time and date stamps ----------------------------------------------------------------

// How the record's machine wrote its time stamps: learned from the header's stamp and from the
// lines whose ends are fixed texts.
struct StampFormat {
    // This default stays in use when the header's stamp cannot be read.
    Bytes separator = ":";
    bool designatorFirst = false;
    // While this is false afterStamp does not look at the designators at all; once it is true, a
    // line without a known one is not taken as stamped.
    bool twelveHour = false;
    // The order matters to afterStamp, which takes the first match: with "p" and "p m" both known,
    // trying "p" first would leave "m" at the start of the item's text.
    std::vector<Bytes> designators; // longest first
    void addDesignator(const Bytes& d) {
        if (d.empty() || std::find(designators.begin(), designators.end(), d) != designators.end())
            return;
        designators.push_back(d);
        std::stable_sort(designators.begin(), designators.end(),
                         [](const Bytes& a, const Bytes& b) { return a.size() > b.size(); });
    }
};

// Digits as read, not yet checked for range: clockAt accepts 99:99:99, and startStamp does the
// check for the header's stamp.
struct Clock {
    int hour = 0, minute = 0, second = 0;
};

// Length of "H<sep>MM<sep>SS" at pos (the hour in one or two digits), or 0.
std::size_t clockAt(std::string_view s, std::size_t pos, const Bytes& sep, Clock* clock = nullptr) {
    std::size_t i = pos;
    std::size_t n = 0;
    while (i + n < s.size() && n < 2 && isDigit(s[i + n]))
        ++n;
    if (n == 0) return 0;
    Clock c;
    c.hour = std::stoi(std::string(s.substr(i, n)));
    i += n;
    int* parts[] = {&c.minute, &c.second};
    for (int* part : parts) {
        // Both gaps must hold the separator learned from the header. With "." as separator
        // "9.05.09" is a clock of length 7, while "9:05:09" gives 0.
        if (!s.substr(i).starts_with(sep)) return 0;
        i += sep.size();
        // Minutes and seconds take exactly two digits. The length is tested first, so that a line
        // ending inside its clock is not read past its end.
        if (i + 2 > s.size() || !isDigit(s[i]) || !isDigit(s[i + 1])) return 0;
        *part = (s[i] - '0') * 10 + (s[i + 1] - '0');
        i += 2;
    }
    // A third digit would make it no clock.
    if (i < s.size() && isDigit(s[i])) return 0;
    // Written only on success, so a caller's clock is left alone when the text is no clock.
    if (clock) *clock = c;
    return i - pos;
}

// The text after "<time stamp> ", or nothing when the line does not begin with a stamp.
std::optional<std::string_view> afterStamp(std::string_view line, const StampFormat& f) {
    // With a 24-hour clock "14:05:09 Texto" has c = 8, a blank at 8, and the text from 9 on. A
    // line that ends right after that blank gives an empty text, which is not the same as nothing:
    // the body takes it as an item line with no text.
    if (!f.twelveHour) {
        const std::size_t c = clockAt(line, 0, f.separator);
        if (c == 0 || c >= line.size() || line[c] != ' ') return std::nullopt;
        return line.substr(c + 1);
    }
    for (const Bytes& d : f.designators) {
        if (f.designatorFirst) {
            if (!line.starts_with(d) || line.size() <= d.size() || line[d.size()] != ' ') continue;
            // For "PM 2:05:09 Texto" and the designator "PM", at is 3 and c is 7; the blank at 10
            // ends the stamp and the text starts at 11.
            const std::size_t at = d.size() + 1;
            const std::size_t c = clockAt(line, at, f.separator);
            if (c == 0 || at + c >= line.size() || line[at + c] != ' ') continue;
            return line.substr(at + c + 1);
        }
        const std::size_t c = clockAt(line, 0, f.separator);
        // The clock stands before the designator here, so a line without one fails for every
        // designator and the search can end at once.
        if (c == 0 || c >= line.size() || line[c] != ' ') return std::nullopt;
        const std::string_view rest = line.substr(c + 1);
        if (rest.starts_with(d) && rest.size() > d.size() && rest[d.size()] == ' ')
            return rest.substr(d.size() + 1);
    }
    // A designator not in the list leaves the line unstamped, which is why learnDesignators has to
    // run before the body is read.
    return std::nullopt;
}

// What one stamped line is, by the text after its stamp.
struct Step {
    // Text is the default and also the fallback: whatever does not match one of the fixed forms
    // exactly is taken as an item's text.
    enum Kind { Text, Answer, Correction, Confirmation, FeedbackLine, End } kind = Text;
    // Set only for the three kinds of press. In the same way answer belongs to Answer alone, and
    // feedback and phrase to FeedbackLine.
    std::int64_t ds = 0;
    // The type is qualified because the enumerator Answer hides it inside this struct.
    orv::Answer answer = orv::Answer::None;
    orv::Feedback feedback = orv::Feedback::None;
    std::string_view phrase;
};

const Bytes& endText() {
    static const Bytes t = W("FIM DA SESSÃO");
    return t;
}

Step classify(std::string_view rest) {
    Step s;
    // An item's text may itself read like one of these fixed forms. This function cannot tell, so
    // body decides by position, through expectItem and endLineHere.
    if (rest == endText()) {
        s.kind = Step::End;
        return s;
    }
    if (rest.starts_with("CORRETO ") || rest.starts_with("ERRADO ")) {
        s.kind = Step::FeedbackLine;
        s.feedback = rest[0] == 'C' ? Feedback::Correto : Feedback::Errado;
        // 8 and 7 are the lengths of "CORRETO " and "ERRADO ", blank included.
        s.phrase = rest.substr(rest[0] == 'C' ? 8 : 7);
        return s;
    }
    static const Bytes nao = W("NÃO");
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos || !rest.substr(blank).starts_with(" ds ")) return s;
    const Whole ds = countOf(rest.substr(0, blank));
    if (!ds) return s;
    // For "1234 ds SIM" blank is 4, and the word begins 4 further on, past " ds ", at 8. The word
    // has to match to the end of the line, so "1234 ds SIM?" stays a Text.
    const std::string_view word = rest.substr(blank + 4);
    if (word == "SIM" || word == nao) {
        s.kind = Step::Answer;
        s.answer = word == "SIM" ? Answer::Sim : Answer::Nao;
    } else if (word == "CORRIGIR") {
        s.kind = Step::Correction;
    } else if (word == "CONFIRMAR") {
        s.kind = Step::Confirmation;
    } else {
        return s;
    }
    s.ds = *ds;
    return s;
}

// The tail of a line whose end is a fixed text: " <n> ds SIM" and the like, or " FIM DA SESSÃO".
// Where it begins, or npos.
std::size_t fixedTail(std::string_view line) {
    // The extra 1 is the blank before the text, which belongs to the tail, so that what is left of
    // the line ends with the clock or the designator.
    if (line.ends_with(" " + endText())) return line.size() - endText().size() - 1;
    for (const Bytes& word : {Bytes("SIM"), W("NÃO"), Bytes("CORRIGIR"), Bytes("CONFIRMAR")}) {
        const Bytes tail = " ds " + word;
        if (!line.ends_with(tail)) continue;
        std::size_t d = line.size() - tail.size();
        const std::size_t digitsEnd = d;
        while (d > 0 && isDigit(line[d - 1]))
            --d;
        // A tail needs a number with a blank before it. No other word is tried, since a line that
        // ends in one of the four cannot end in another.
        if (d == digitsEnd || d == 0 || line[d - 1] != ' ') return std::string_view::npos;
        return d - 1;
    }
    return std::string_view::npos;
}

// Collects the designators of a 12-hour clock from the lines whose ends are fixed: whatever
// stands between the clock and that end (or before the clock) is one.
void learnDesignators(const std::vector<std::string_view>& lines, std::size_t from,
                      StampFormat& f) {
    // The header shows only the designator of the start. A session begun at 11:50 AM that runs
    // past noon stamps its later lines PM, and without this pass those lines would all be ignored.
    for (std::size_t k = from; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        const std::size_t tail = fixedTail(line);
        if (tail == std::string_view::npos) continue;
        if (!f.designatorFirst) {
            const std::size_t c = clockAt(line, 0, f.separator);
            // Skips lines where nothing stands between clock and tail. In "2:05:09 PM 1234 ds SIM"
            // the clock ends at 7 and the tail begins at 10, so the two characters from 8 on,
            // "PM", are learned.
            if (c == 0 || c + 1 >= tail || line[c] != ' ') continue;
            f.addDesignator(Bytes(line.substr(c + 1, tail - c - 1)));
        } else {
            // With the designator in front its length is unknown, so a clock is tried after each
            // blank, and only one that ends exactly at the tail counts. In "PM 2:05:09 1234 ds
            // SIM" that is q = 3 with length 7, and the tail is at 10.
            for (std::size_t q = 1; q < tail; ++q) {
                if (line[q - 1] != ' ') continue;
                const std::size_t c = clockAt(line, q, f.separator);
                if (c != 0 && q + c == tail) {
                    f.addDesignator(Bytes(line.substr(0, q - 1)));
                    break;
                }
            }
        }
    }
}

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m has to be from 1 to 12, as it indexes the table; dateIn tests the month before it calls this.
int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// A run of digits in the start stamp. pos counts from the start of the stamp; value is -1 when the
// run is longer than nine digits.
struct Run {
    std::size_t pos, len;
    int value;
};

// Day, month and year from three runs of digits in the given order; a two-digit year is of
// this century, as the short date format writes it.
std::optional<Date> dateIn(DateOrder order, const std::array<Run, 3>& r) {
    // "05/03/24" is 5 March 2024 as Dmy, 3 May 2024 as Mdy and 24 March 2005 as Ymd: the year is
    // the first run for Ymd and the last for the other two.
    const Run& y = order == DateOrder::Ymd ? r[0] : r[2];
    const Run& m = order == DateOrder::Mdy ? r[0] : r[1];
    const Run& d = order == DateOrder::Dmy ? r[0] : order == DateOrder::Mdy ? r[1] : r[2];
    // Lengths are tested as well as values, so that a four-digit year cannot stand for a day or a
    // month; this alone often settles the order.
    if (m.len > 2 || d.len > 2 || (y.len != 2 && y.len != 4)) return std::nullopt;
    Date out{y.len == 2 ? 2000 + y.value : y.value, m.value, d.value};
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > daysIn(out.year, out.month) ||
        out.year < 1)
        return std::nullopt;
    return out;
}

std::string isoDate(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// From 0xC0 up Windows-1252 holds the accented letters, and with them the multiplication and
// division signs, which pass here too.
bool isLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || u >= 0xC0;
}

// Whether a designator is the morning's (false) or the afternoon's (true), when it tells.
std::optional<bool> afternoon(const Bytes& designator) {
    // Blanks, dots and case are dropped before comparing, so "p. m." becomes "pm" and is the
    // afternoon. An unknown designator gives nothing, and startStamp then leaves the start empty
    // instead of guessing.
    Bytes s;
    for (char c : designator)
        if (isLetter(c)) s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (s == "am" || s == "a" || s == "vorm") return false;
    if (s == "pm" || s == "p" || s == "nachm") return true;
    return std::nullopt;
}

// ---- The header --------------------------------------------------------------------------

struct Reader {
    // References to the caller's objects: a Reader is good only while both are alive.
    const RecordReadOptions& options;
    RecordRead& out;
    std::vector<std::string_view> lines;
    StampFormat stamp;
    // False when the header's last step time is no number. The body then cannot count on an item
    // line after each feedback.
    bool blackoutTimeValid = true;

    // A damaged file may hold a note on every line: past a few, they are only counted.
    static constexpr std::size_t kMaxNotes = 20;
    // Counts the notes past the limit; readRecord turns it into one closing note.
    std::size_t unnoted = 0;
    void note(std::string text) {
        if (out.notes.size() < kMaxNotes)
            out.notes.push_back(std::move(text));
        else
            ++unnoted;
    }

    // "Participante: <name>, <age> anos, <course>": the fields are free text, so every split is
    // tried and one whose age is a number wins.
    void participant(std::string_view p) {
        // For "A, B, 23 anos, C" the first split gives the age "B, 23", which is no number; the
        // second gives "23", so the name is "A, B" and the course "C". first keeps the earliest
        // split for when no age is a number.
        std::optional<std::pair<std::size_t, std::size_t>> chosen, first;
        for (std::size_t i = p.find(", "); i != std::string_view::npos; i = p.find(", ", i + 1)) {
            for (std::size_t j = p.find(" anos, ", i + 2); j != std::string_view::npos;
                 j = p.find(" anos, ", j + 1)) {
                if (!first) first = std::pair(i, j);
                if (!chosen && allDigits(p.substr(i + 2, j - i - 2))) chosen = std::pair(i, j);
            }
        }
        if (!chosen) chosen = first;
        TrialSession& s = out.table.session;
        if (!chosen) {
            // The whole text goes into the name, so nothing the record says is lost, and age and
            // course stay unset.
            s.participant = utf8(p);
            note("participante, idade e curso não puderam ser separados: " + quoted(p));
            return;
        }
        const auto [i, j] = *chosen;
        s.participant = utf8(p.substr(0, i));
        s.age = utf8(p.substr(i + 2, j - i - 2));
        // 7 is the length of " anos, ".
        s.course = utf8(p.substr(j + 7));
    }

    // "Sessão realizada em: <date stamp> <time stamp>": the time is the last three runs of
    // digits, the date the three before; what stands around them tells the clock's format.
    void startStamp(std::string_view t) {
        std::vector<Run> runs;
        for (std::size_t i = 0; i < t.size();) {
            if (!isDigit(t[i])) {
                ++i;
                continue;
            }
            std::size_t n = 0;
            while (i + n < t.size() && isDigit(t[i + n]))
                ++n;
            // Nine digits fit an int; std::stoi would throw on a much longer run. The -1 never
            // becomes part of a date or time, because the checks on length refuse such a run.
            runs.push_back({i, n, n <= 9 ? std::stoi(std::string(t.substr(i, n))) : -1});
            i += n;
        }
        const std::string shown = quoted(t);
        if (runs.size() < 3) {
            note("data e hora de início ilegíveis: " + shown);
            return;
        }
        const Run& h = runs[runs.size() - 3];
        const Run& m = runs[runs.size() - 2];
        const Run& sec = runs[runs.size() - 1];
        const std::string_view sep1 = t.substr(h.pos + h.len, m.pos - h.pos - h.len);
        const std::string_view sep2 = t.substr(m.pos + m.len, sec.pos - m.pos - m.len);
        if (h.len > 2 || m.len != 2 || sec.len != 2 || sep1 != sep2 || sep1.empty() ||
            sep1.find(' ') != std::string_view::npos) {
            note("hora de início ilegível: " + shown);
            return;
        }
        // Set before the values are checked: the lines of the blocks need the separator even when
        // this hour or date turns out unreadable.
        stamp.separator = Bytes(sep1);
        Clock clock{h.value, m.value, sec.value};
        // A designator after the time, or before it (between the date and the time).
        std::optional<Bytes> designator;
        const std::string_view after = t.substr(sec.pos + sec.len);
        // Where the run before the hour ends, or 0 when the time stands alone, so that before is
        // just the text between date and time.
        const std::size_t dateEnd =
            runs.size() >= 4 ? runs[runs.size() - 4].pos + runs[runs.size() - 4].len : 0;
        std::string_view before = t.substr(dateEnd, h.pos - dateEnd);
        if (!after.empty()) {
            if (after[0] != ' ' || after.size() < 2) {
                note("hora de início ilegível: " + shown);
                return;
            }
            designator = Bytes(after.substr(1));
        } else if (before.ends_with(" ")) {
            before.remove_suffix(1);
            // Leaves only what starts with a letter. In "05/03/2024 PM 2:05:09" it finds "PM"; in
            // "2024. 05. 03. 14:05:09" only the date's last dot is there, which is dropped, and
            // the clock counts as 24-hour.
            while (!before.empty() && !isLetter(before.front()))
                before.remove_prefix(1);
            if (!before.empty()) {
                designator = Bytes(before);
                stamp.designatorFirst = true;
            }
        }
        if (designator) {
            stamp.twelveHour = true;
            stamp.addDesignator(*designator);
        }
        // A 12-hour clock runs from 1 to 12, so an hour of 0 or 14 beside a designator is refused.
        const bool timeOk = clock.minute < 60 && clock.second < 60 &&
                            (designator ? clock.hour >= 1 && clock.hour <= 12 : clock.hour < 24);
        std::optional<int> hour24;
        if (timeOk && !designator) {
            hour24 = clock.hour;
        } else if (timeOk) {
            // The remainder makes 12 count as 0: 12 AM is 0, 2 PM is 14 and 12 PM is 12.
            if (const auto pm = afternoon(*designator))
                hour24 = clock.hour % 12 + (*pm ? 12 : 0);
            else
                note("hora de início com indicador de manhã/tarde desconhecido \"" +
                     utf8(*designator) + "\": " + shown);
        } else {
            note("hora de início ilegível: " + shown);
        }

        // The date: the three runs before the time.
        if (runs.size() != 6) {
            // A date with its month in words has two runs, not three, and ends here. The clock's
            // format is already learned by now, so the blocks can still be read.
            note("data de início ilegível (não tem dia, mês e ano): " + shown);
            out.date = RecordRead::DateState::Unreadable;
            return;
        }
        const std::array<Run, 3> r = {runs[0], runs[1], runs[2]};
        const std::string dateText = quoted(t.substr(0, runs[2].pos + runs[2].len));
        out.startText = dateText;
        // The shape: what stands between the date's numbers, "Y" for a four-digit one and "n"
        // for the others; then the clock.
        std::string shape;
        for (std::size_t k = 0; k < 3; ++k) {
            if (k)
                shape += utf8(
                    t.substr(r[k - 1].pos + r[k - 1].len, r[k].pos - r[k - 1].pos - r[k - 1].len));
            shape += r[k].len == 4 ? "Y" : "n";
        }
        // "05/03/2024 14:05:09" has the shape "n/n/Y 24 :", and "05/03/2024 2:05:09 PM" has "n/n/Y
        // 12-after :".
        shape += designator ? (stamp.designatorFirst ? " 12-before " : " 12-after ") : " 24 ";
        shape += utf8(sep1);
        out.stampShape = shape;
        if (designator) {
            // Just these two letters: "p. m." and the like are other languages' designators.
            Bytes d = *designator;
            for (char& c : d)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out.amPmClock = d == "AM" || d == "PM";
        }
        std::array<std::optional<Date>, 3> readings;
        std::optional<Date> first;
        bool differ = false;
        for (DateOrder o : {DateOrder::Dmy, DateOrder::Mdy, DateOrder::Ymd}) {
            const auto d = dateIn(o, r);
            // The order's own value is the index, here and in startIn, so the three orders have to
            // be numbered 0 to 2.
            readings[static_cast<std::size_t>(o)] = d;
            if (!d) continue;
            // Comparing with the first reading is enough. "05/03/2024" is 5 March or 3 May and so
            // ambiguous; "25/03/2024" has one valid reading, and "04/04/2024" has two that agree,
            // so both count as read.
            if (first && !(*first == *d)) differ = true;
            if (!first) first = d;
        }
        if (!first) {
            out.date = RecordRead::DateState::Unreadable;
            note("data de início " + dateText +
                 " ilegível em qualquer ordem de dia, mês e ano: "
                 "início deixado vazio");
            return;
        }
        out.date = differ ? RecordRead::DateState::Ambiguous : RecordRead::DateState::Read;
        // The order asked for wins when it gives a valid date; otherwise the first valid one is
        // taken, trying Dmy, Mdy and Ymd in turn.
        const auto asked = readings[static_cast<std::size_t>(options.dateOrder)];
        const Date chosen = asked ? *asked : *first;
        // Without a usable hour no start is written, not even the date alone, but the state of the
        // date set above stays.
        if (!hour24) return;
        char buf[32];
        std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", *hour24, clock.minute, clock.second);
        for (std::size_t o = 0; o < 3; ++o)
            if (readings[o]) out.startIn[o] = isoDate(*readings[o]) + buf;
        out.table.session.start = isoDate(chosen) + buf;
    }

    // "<label>: <file> (<rate>%)": the file name is free text, so the rate is the last split
    // that gives a whole number.
    void block(std::size_t k, std::string_view rest) {
        TrialSession& s = out.table.session;
        // Drops the "%)" at the end. The caller has checked that it is there and that a " ("
        // stands before it.
        rest.remove_suffix(2);
        std::size_t fallback = std::string_view::npos;
        // The test for 0 ends the search: at - 1 would wrap round to npos there, and rfind would
        // start again from the end for ever.
        for (std::size_t at = rest.rfind(" ("); at != std::string_view::npos;
             at = at == 0 ? std::string_view::npos : rest.rfind(" (", at - 1)) {
            if (fallback == std::string_view::npos) fallback = at;
            // From "lista (2).txt (70%)" the last " (" leaves "70", which is a number, so the file
            // is "lista (2).txt". Searching from the front would have stopped at "(2).txt".
            const Whole rate = typedNumber(rest.substr(at + 2));
            if (rate) {
                s.itemFile[k] = utf8(rest.substr(0, at));
                s.programmedPct[k] = rate;
                return;
            }
        }
        // No split gave a number: the name ends at the last " (" and the rate stays without a
        // value.
        s.itemFile[k] = utf8(rest.substr(0, fallback));
    }

    // Returns false only for a rejected file. A text that ends inside the header returns true with
    // i at the end of lines, so what was read is kept and the caller skips the ratings.
    bool header(std::size_t& i) {
        TrialSession& s = out.table.session;
        for (std::size_t k = 0; k < recordline::kHeaderLines; ++k, ++i) {
            if (i >= lines.size()) {
                note("o registro termina no cabeçalho, na " + lineNo(i));
                return true;
            }
            const std::string_view l = lines[i];
            const Bytes prefix = recordline::headerLabel(k);
            bool ok = !prefix.empty() ? l.starts_with(prefix) : l == separator();
            const std::string_view rest = ok ? l.substr(prefix.size()) : std::string_view();
            // The indexes are positions in kHeaderLabels: 6 to 8 are the item files with their
            // rates, 10 to 12 the step times. Moving a label there means changing these tests and
            // the switch below.
            if (ok && k >= 6 && k <= 8)
                ok = rest.ends_with("%)") && rest.find(" (") != std::string_view::npos;
            if (ok && k >= 10 && k <= 12) ok = rest.ends_with("ds");
            // The version has to begin with a digit, so that some other text starting with
            // "Orvalen " is not taken for a record.
            if (ok && k == 0) ok = allDigits(rest.substr(0, 1));
            if (!ok) {
                out.rejection =
                    k == 0 ? "não é um registro do Orvalen: a primeira linha é " + quoted(l)
                           : "não é um registro do Orvalen: a " + lineNo(i) + ", " + quoted(l) +
                                 ", devia ser " +
                                 (!prefix.empty() ? quoted(prefix) + "..."
                                                  : std::string("a linha de hífens"));
                return false;
            }
            switch (k) {
            case 0:
                s.programVersion = utf8(rest);
                break;
            case 1:
                participant(rest);
                break;
            case 2:
                s.researcher = utf8(rest);
                break;
            case 3:
                startStamp(rest);
                break;
            case 5:
                out.configFile = utf8(rest);
                break;
            case 6:
            case 7:
            case 8:
                block(k - 6, rest);
                break;
            case 9:
                out.instructionsFile = utf8(rest);
                break;
            case 10:
            case 11:
            case 12: {
                // Only the "ds" is required. A time that is no number does not reject the file,
                // since the header holds the setting as it was typed.
                const Whole t = typedNumber(rest.substr(0, rest.size() - 2));
                (k == 10 ? s.prefeedbackDs : k == 11 ? s.feedbackDs : s.blackoutDs) = t;
                if (k == 12) blackoutTimeValid = t.has_value();
                break;
            }
            default:
                break;
            }
        }
        return true;
    }

    // A rating block from its title line on; false when a line is not the one it should be.
    bool ratings(std::size_t& i, Ratings& r, const char* title, bool final) {
        static const char* const names[] = {"Humanismo: ", "Behaviorismo: ", "Psicanálise: "};
        // Six lines: the title, three positions, the time and the separator. i moves past a line
        // only once it is accepted, so on failure it still points at the line that broke the
        // block.
        for (std::size_t k = 0; k < 6; ++k, ++i) {
            if (i >= lines.size()) {
                // Running out of lines is no failure: the values read so far stay and the caller
                // goes on.
                note(std::string("o registro termina na avaliação ") +
                     (final ? "final" : "inicial") + ", na " + lineNo(i));
                return true;
            }
            const std::string_view l = lines[i];
            bool ok = true;
            if (k == 0) {
                ok = l == title;
            } else if (k <= 3) {
                const Bytes p = W(names[k - 1]);
                const Whole v = l.starts_with(p) ? countOf(l.substr(p.size())) : std::nullopt;
                ok = v.has_value();
                r.value[k - 1] = v;
            } else if (k == 4) {
                // 13 is the length of "Tempo gasto: " and 15 adds the "ds", so "Tempo gasto:
                // 123ds", 18 long, leaves 3 digits. The two tests before it make the line at least
                // 15 long, so the subtraction cannot wrap.
                const Whole v = l.starts_with("Tempo gasto: ") && l.ends_with("ds")
                                    ? countOf(l.substr(13, l.size() - 15))
                                    : std::nullopt;
                ok = v.has_value();
                r.ds = v;
            } else {
                ok = l == separator();
            }
            if (!ok) {
                // The first rating is part of what makes a file a record, so a wrong line there
                // rejects it. By the final one the items are already read, and a note is enough.
                if (!final)
                    out.rejection = "não é um registro do Orvalen: a " + lineNo(i) + ", " +
                                    quoted(l) + ", não é da avaliação inicial";
                else
                    note("avaliação final incompleta: a " + lineNo(i) + " não é dela");
                return false;
            }
        }
        return true;
    }

    // ---- The blocks --------------------------------------------------------------------------

    struct Open {
        TrialItem row;
        // The answer standing now. It becomes the final answer only when a confirmation comes, so
        // an item left unconfirmed has no final answer.
        Answer lastAnswer = Answer::None;
        Whole lastDs;
        bool confirmed = false;
        bool feedback = false;
    };

    // Walks the remaining lines with three pieces of state: cur is the item being filled, approach
    // is set only inside a block, and expectItem says that the next stamped line is due to be an
    // item. Lines that fit nowhere are noted and skipped.
    void body(std::size_t i) {
        std::optional<Open> cur;
        std::optional<Approach> approach;
        int blockOrder = 0;
        int count = 0;
        // Item texts are free, and one that reads "12 ds SIM" looks just like an answer. When this
        // is set, position decides before the line's form does.
        bool expectItem = false;
        // Cleared on each line, even an ignored one, so the session counts as complete only when
        // an end line is the very last.
        bool lastWasEnd = false;
        // In the order of kApproaches, which is indexed by the position found here.
        static const Bytes headings[] = {W("HUMANISMO"), W("BEHAVIORISMO"), W("PSICANÁLISE")};

        auto finish = [&] {
            if (!cur) return;
            // The empty item line after a block's last item is no item, and nor are keys
            // pressed during the blackout that follows it.
            if (cur->row.itemText.empty() && !cur->confirmed && !cur->feedback)
                --count;
            else
                out.table.items.push_back(std::move(cur->row));
            cur.reset();
        };
        auto startItem = [&](std::string_view text, std::size_t at) {
            // Comes before the test for a block, so that the item before is stored even when this
            // line is ignored.
            finish();
            if (!approach) {
                note(lineNo(at) + " ignorada: um item fora de um bloco");
                return;
            }
            cur.emplace();
            TrialItem& r = cur->row;
            r.approach = *approach;
            r.blockOrder = blockOrder;
            r.itemNumber = ++count;
            r.itemText = utf8(text);
            // Both counters need a value from the start, because they are later raised through the
            // dereferenced optional.
            r.corrections = 0;
            r.pressesAfterConfirm = 0;
        };
        // A press made after the item was confirmed (from the keyboard, during its feedback):
        // it carries the count of the confirmation, which stops until the next item.
        auto latePress = [&](const Step& s) {
            // After a confirmation at 57 ds, "57 ds SIM" is a late press, while "60 ds SIM" where
            // an item is due is read as that item's text.
            return cur && cur->confirmed &&
                   (s.kind == Step::Answer || s.kind == Step::Correction ||
                    s.kind == Step::Confirmation) &&
                   cur->row.confirmDs == s.ds;
        };
        // Where an item line is due, "FIM DA SESSÃO" is the end line unless what follows the
        // run of end lines answers an item.
        auto endLineHere = [&](std::size_t at) {
            std::size_t k = at + 1;
            while (k < lines.size()) {
                const auto rest = afterStamp(lines[k], stamp);
                if (!rest || classify(*rest).kind != Step::End) break;
                ++k;
            }
            if (k >= lines.size()) return true;
            const auto rest = afterStamp(lines[k], stamp);
            // A separator, a heading or another line without a stamp cannot answer an item, so the
            // line asked about is an end line.
            if (!rest) return true;
            const Step next = classify(*rest);
            const bool press = next.kind == Step::Answer || next.kind == Step::Correction ||
                               next.kind == Step::Confirmation;
            // A fresh press after the run means that an item was on the screen, and so "FIM DA
            // SESSÃO" was its text. A late press belongs to the item before and proves nothing.
            return !press || latePress(next);
        };

        for (; i < lines.size(); ++i) {
            const std::string_view l = lines[i];
            lastWasEnd = false;
            if (l == separator()) {
                finish();
                // Outside a block until the next heading: a stamped text found there is noted, not
                // stored as an item.
                approach.reset();
                expectItem = false;
                continue;
            }
            const auto heading = std::find(std::begin(headings), std::end(headings), l);
            if (heading != std::end(headings)) {
                finish();
                if (blockOrder == 3) {
                    note(lineNo(i) + " ignorada: um quarto bloco");
                    approach.reset();
                    expectItem = false;
                    continue;
                }
                approach = kApproaches[static_cast<std::size_t>(heading - std::begin(headings))];
                ++blockOrder;
                count = 0;
                expectItem = true;
                continue;
            }
            if (l == "ORVALENS FINAIS") {
                finish();
                approach.reset();
                expectItem = false;
                // Read up to the line after the block, or up to the line that broke it, which is
                // then read again as what it is.
                ratings(i, out.table.session.after, "ORVALENS FINAIS", true);
                // Makes up for the loop's own step. The title has just matched, so ratings has
                // moved at least one line on and the loop cannot come back to the same title.
                --i;
                continue;
            }
            const auto rest = afterStamp(l, stamp);
            if (!rest) {
                note(lineNo(i) + " ignorada: " + quoted(l));
                continue;
            }
            const Step s = classify(*rest);
            if (expectItem) {
                if (latePress(s)) {
                    *cur->row.pressesAfterConfirm += 1;
                    // A second confirmation starts the pre-feedback again: a feedback comes.
                    if (s.kind == Step::Confirmation) expectItem = false;
                    continue;
                }
                if (s.kind == Step::End && endLineHere(i)) {
                    ++out.endLines;
                    lastWasEnd = true;
                    continue;
                }
                // The raw text is used, not its classification, so an item may read like a
                // feedback or an answer.
                startItem(*rest, i);
                expectItem = false;
                continue;
            }
            switch (s.kind) {
            case Step::End:
                ++out.endLines;
                lastWasEnd = true;
                break;
            case Step::Text:
                // No item was due, but this happens when the next item does not follow a feedback
                // line. Starting a new one also closes the one before.
                startItem(*rest, i);
                break;
            case Step::FeedbackLine:
                if (!cur) {
                    note(lineNo(i) + " ignorada: um feedback fora de um item");
                    break;
                }
                // A second confirmation can bring a second feedback; the first one stays in the
                // row.
                if (!cur->feedback) {
                    cur->row.feedback = s.feedback;
                    cur->row.feedbackPhrase = utf8(s.phrase);
                }
                cur->feedback = true;
                // The next item's line comes at the end of the feedback, unless the blackout's
                // time is no number: then the next item is shown without a line.
                expectItem = blackoutTimeValid;
                break;
            default: {
                if (!cur) {
                    note(lineNo(i) + " ignorada: uma resposta fora de um item");
                    break;
                }
                Open& o = *cur;
                // Presses after the confirmation are only counted, so they cannot change the
                // answers, the corrections or the confirmed time.
                if (o.confirmed) {
                    *o.row.pressesAfterConfirm += 1;
                } else if (s.kind == Step::Answer) {
                    // For SIM at 30, CORRIGIR at 45, NÃO at 52 and CONFIRMAR at 57 the row gets
                    // first answer SIM at 30, one correction, final answer NÃO at 52 and
                    // confirmation at 57.
                    if (o.row.firstAnswer == Answer::None) {
                        o.row.firstAnswer = s.answer;
                        o.row.firstAnswerDs = s.ds;
                    }
                    o.lastAnswer = s.answer;
                    o.lastDs = s.ds;
                } else if (s.kind == Step::Correction) {
                    *o.row.corrections += 1;
                } else {
                    o.confirmed = true;
                    o.row.confirmDs = s.ds;
                    o.row.finalAnswer = o.lastAnswer;
                    o.row.finalAnswerDs = o.lastDs;
                }
                break;
            }
            }
        }
        // Stores the item still open when the text ends, as in a session that stopped in the
        // middle of a block.
        finish();
        out.table.session.complete = lastWasEnd;
        if (!blackoutTimeValid)
            note("o tempo pós-feedback não é um número: os itens depois do primeiro de cada bloco "
                 "não têm linha própria e podem estar juntos no mesmo item");
    }
};

bool hasUtf8Header(const std::vector<std::string_view>& lines) {
    // These labels are UTF-8 and each has an accented letter, which is one byte in Windows-1252
    // and two here, so a record in its usual encoding cannot match them.
    for (const char* label : {"Sessão realizada em: ", "Configuração: ", "Psicanálise: "})
        for (std::size_t k = 0; k < lines.size() && k < 20; ++k)
            if (lines[k].starts_with(label)) return true;
    return false;
}

} // namespace

std::optional<DateOrder> dateOrderFromText(std::string_view text) {
    // Exact lower-case words only, the same three that dateOrderText gives, so the two functions
    // undo each other.
    if (text == "dmy") return DateOrder::Dmy;
    if (text == "mdy") return DateOrder::Mdy;
    if (text == "ymd") return DateOrder::Ymd;
    return std::nullopt;
}

std::string_view dateOrderText(DateOrder order) {
    return order == DateOrder::Dmy ? "dmy" : order == DateOrder::Mdy ? "mdy" : "ymd";
}

std::optional<DateOrder> dateOrderOfFormat(std::string_view format) {
    // Keeps the first appearance of each letter: "dd/MM/yyyy" gives "dmy". A format that lacks one
    // of the three, or has another order such as "yyyy/dd/MM", matches nothing below.
    std::string seen;
    bool quoted = false;
    char quote = 0;
    for (char c : format) {
        // Quoted text is literal: in "d 'de' MMMM 'de' yyyy" the letters of "de" are not fields.
        // Only the same kind of quote ends it.
        if (quoted) {
            if (c == quote) quoted = false;
            continue;
        }
        if (c == '\'' || c == '"') {
            quoted = true;
            quote = c;
            continue;
        }
        const char k = c == 'd' ? 'd' : (c == 'M' || c == 'm') ? 'm' : c == 'y' ? 'y' : '\0';
        if (k && seen.find(k) == std::string::npos) seen += k;
    }
    if (seen == "dmy") return DateOrder::Dmy;
    if (seen == "mdy") return DateOrder::Mdy;
    if (seen == "ymd") return DateOrder::Ymd;
    return std::nullopt;
}

RecordRead readRecord(std::string_view bytes, std::string_view fileName,
                      const RecordReadOptions& options) {
    RecordRead out;
    out.table.session.recordFile = std::string(fileName);
    if (bytes.empty()) {
        out.rejection = "arquivo vazio";
        return out;
    }
    // A Windows-1252 or UTF-8 record holds no null bytes. Text saved as UTF-16 does, and is turned
    // away here as well.
    if (bytes.find('\0') != std::string_view::npos) {
        out.rejection = "arquivo binário (tem bytes nulos): não é um registro do Orvalen";
        return out;
    }
    Reader r{options, out, {}, {}};
    // A record opened and saved again by an editor may have become UTF-8.
    Bytes converted;
    bool cut = false;
    if (bytes.starts_with(kUtf8Bom)) {
        // The mark is cut off before converting, or the first line would not begin with its label.
        converted = utf8ToCp1252(std::string(bytes.substr(kUtf8Bom.size())));
        r.note("o registro está em UTF-8 (com BOM), não em Windows-1252: foi convertido");
    } else if (hasUtf8Header(splitLines(bytes.substr(0, 4096), cut))) {
        converted = utf8ToCp1252(std::string(bytes));
        r.note("o registro está em UTF-8, não em Windows-1252: foi convertido");
    }
    // The lines are views into this text, so converted is declared outside the branches and lives
    // until the function returns.
    const std::string_view text = converted.empty() ? bytes : std::string_view(converted);
    // Also sets cut afresh, replacing what the look at the first 4096 bytes left in it.
    r.lines = splitLines(text, cut);
    out.cutMidLine = cut;
    if (r.lines.empty()) {
        out.rejection = "não é um registro do Orvalen: termina no meio da primeira linha";
        return out;
    }

    // Shared by all the stages: 14 header lines and 6 rating lines bring it to 20, the least that
    // counts as a whole start below.
    std::size_t i = 0;
    if (!r.header(i)) return out;
    // Skipped when the header used up all the lines; such a file is still accepted, with its note.
    if (i < r.lines.size() && !r.ratings(i, out.table.session.before, "ORVALENS INICIAIS", false))
        return out;
    out.accepted = true;
    // A journal holds the header and the first rating from its start on: a record that ends
    // before them was cut by something else.
    const bool wholeStart = i <= r.lines.size() && i >= 20;
    if (cut) {
        const std::size_t end = text.find_last_of("\r\n");
        r.note("o registro termina no meio de uma linha; a linha cortada foi deixada de fora: " +
               quoted(text.substr(end == std::string_view::npos ? 0 : end + 1)));
    }
    // Has to come after the header, which tells whether the clock has 12 hours and where the
    // designator stands, and before the body, which needs the full list.
    if (r.stamp.twelveHour) learnDesignators(r.lines, i, r.stamp);
    r.body(i);
    // Recovered means that the end line is missing though the text stops at a line break and has
    // its whole start. A text cut inside a line, or before the first rating is over, is neither
    // complete nor recovered.
    out.table.session.recovered = !out.table.session.complete && !cut && wholeStart;
    // Added directly to the list, because note would only count it once the limit is reached.
    if (r.unnoted)
        out.notes.push_back("e mais " + std::to_string(r.unnoted) + " avisos como esses");
    return out;
}

} // namespace orv
