// Finding a study's files, reading each, pairing tables with their records and keeping every
// session once.
#include "ContentHash.h"
#include "Study.h"

#include "platform/core/FilesNative.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

namespace orv::study {

namespace fs = std::filesystem;

namespace {

bool validUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80         ? 1
                                : (c >> 5) == 6  ? 2
                                : (c >> 4) == 14 ? 3
                                : (c >> 3) == 30 ? 4
                                                 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A folder that an earlier merge wrote.
bool isOutputFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::exists(dir / "dicionario.txt", ec) && fs::exists(dir / "itens.csv", ec) &&
           fs::exists(dir / "sessoes.csv", ec);
}

std::string itemsText(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " item" : " itens");
}

} // namespace

void Log::add(const char* kind, const std::string& path, const std::string& text, bool bad) {
    entries_.push_back({kind, displayText(path), text});
    if (bad) {
        ++problems_;
        if (problem) problem(line(entries_.back()));
    }
}

std::string Log::line(const Entry& e) {
    if (e.kind.empty()) return e.text;
    std::string out = e.kind;
    out.resize(10, ' ');
    return out + e.path + ": " + e.text;
}

std::vector<std::string> Log::lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(line(e));
    return out;
}

void Log::rewrite(
    const std::function<std::string(const std::string& path, std::string& text)>& shown) {
    for (Entry& e : entries_)
        if (!e.kind.empty()) e.path = shown(e.path, e.text);
}

std::string nameKey(const std::string& utf8) {
    // Windows-1252 holds every letter a record's name can have: the record is in it.
    static const std::string_view plain[] = {
        // 0xC0 to 0xFF
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "x", "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};
    std::string out;
    bool blank = false;
    for (const char c : utf8ToCp1252(utf8)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t' || u == 0xA0) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        if (u >= 0xC0)
            out += plain[u - 0xC0];
        else if (u == 0x8A || u == 0x9A)
            out += 's';
        else if (u == 0x8E || u == 0x9E)
            out += 'z';
        else if (u == 0x8C || u == 0x9C)
            out += "oe";
        else if (u == 0x9F)
            out += 'y';
        else
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::string displayText(const std::string& bytes) {
    return validUtf8(bytes) ? bytes : cp1252ToUtf8(bytes);
}

std::vector<std::string> findInputFiles(const std::vector<std::string>& inputs, Log& log) {
    std::set<std::string> found;
    for (const std::string& input : inputs) {
        std::error_code ec;
        const fs::path root = toNative(input);
        const auto status = fs::status(root, ec);
        if (ec || !fs::exists(status)) {
            log.skipped(input, "não existe");
            continue;
        }
        if (!fs::is_directory(status)) {
            found.insert(input);
            continue;
        }
        if (isOutputFolder(root)) {
            log.skipped(input, "é uma pasta de saída de uma mesclagem anterior");
            continue;
        }
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        if (ec) {
            log.skipped(input, "a pasta não pode ser lida (" + ec.message() + ")");
            continue;
        }
        for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) {
                log.skipped(fromNative(it->path()), "não pode ser lido (" + ec.message() + ")");
                ec.clear();
                continue;
            }
            const fs::path& p = it->path();
            const std::string name = fromNative(p.filename());
            const bool dir = it->is_directory(ec);
            if (name.starts_with('.')) {
                if (name.size() > 8 && name.ends_with(".journal"))
                    log.skipped(fromNative(p),
                                "diário de uma sessão que não terminou: abra o Orvalen "
                                "nesta pasta para recuperá-la como registro");
                if (dir) it.disable_recursion_pending();
                continue;
            }
            if (dir) {
                if (isOutputFolder(p)) {
                    log.skipped(fromNative(p), "é uma pasta de saída de uma mesclagem anterior");
                    it.disable_recursion_pending();
                }
                continue;
            }
            found.insert(fromNative(p));
        }
    }
    return {found.begin(), found.end()};
}

namespace {

struct Reading {
    const ReadOptions& options;
    Log& log;

    // The bytes of a file, or nothing (logged). Only a regular file is opened (a FIFO would
    // hang the merge), and one larger than any record is not read at all. The buffer is
    // reused from file to file: a study has thousands of small files.
    const std::string* bytesOf(const std::string& path) {
        std::error_code ec;
        const fs::path native = toNative(path);
        const auto status = fs::status(native, ec);
        const auto size = ec || !fs::is_regular_file(status) ? 0 : fs::file_size(native, ec);
        if (ec || !fs::is_regular_file(status)) {
            log.skipped(path, "não pode ser lido (não é um arquivo comum, ou falta permissão)");
            return nullptr;
        }
        if (size > options.maxFileBytes) {
            log.skipped(path, "maior que " + std::to_string(options.maxFileBytes >> 20) +
                                  " MB: não é um registro nem uma tabela de itens");
            return nullptr;
        }
        std::FILE* f = openCFile(path, "rb");
        if (!f) {
            log.skipped(path, "não pode ser lido (falta permissão?)");
            return nullptr;
        }
        buffer.resize(static_cast<std::size_t>(size) + 1);
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        // A file that grew since it was measured is read on, up to the limit.
        while (got == buffer.size() && got <= options.maxFileBytes) {
            buffer.resize(buffer.size() * 2);
            got += std::fread(buffer.data() + got, 1, buffer.size() - got, f);
        }
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed) {
            log.skipped(path, "não pode ser lido (erro de leitura)");
            return nullptr;
        }
        if (got > options.maxFileBytes) {
            log.skipped(path, "maior que " + std::to_string(options.maxFileBytes >> 20) +
                                  " MB: não é um registro nem uma tabela de itens");
            return nullptr;
        }
        buffer.resize(got);
        return &buffer;
    }
    std::string buffer;
};

// The header line that the record splits into participant, age and course: the three are free
// text, so the same line may split more than one way.
std::string participantLine(const TrialSession& s) {
    return s.participant + ", " + s.age + " anos, " + s.course;
}

// The record's session fields made comparable with the table's: the id, the ms, the UTC offset
// of the start and the recovered flag are the table's own; a participant line that the table
// splits another way is taken as the table splits it (splitByTable says so), and the item files
// and rates of blocks that the table has no row for are not in it.
TrialSession comparable(const TrialTable& record, const TrialTable& table, bool& splitByTable) {
    TrialSession a = record.session;
    const TrialSession& b = table.session;
    a.sessionId = b.sessionId;
    a.before.ms = b.before.ms;
    a.after.ms = b.after.ms;
    a.recovered = b.recovered;
    a.computer = b.computer;
    a.configEdited = b.configEdited;
    // The table's start is the program's own reading of its clock, with its offset; the record's
    // is a date stamp read in an order that may have been guessed.
    if (!b.start.empty()) a.start = b.start;
    a.startUtcOffsetMin = b.startUtcOffsetMin;
    splitByTable = participantLine(a) == participantLine(b) && a.participant != b.participant;
    if (splitByTable) {
        a.participant = b.participant;
        a.age = b.age;
        a.course = b.course;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const bool rows =
            std::any_of(table.items.begin(), table.items.end(), [&](const TrialItem& i) {
                return static_cast<std::size_t>(i.approach) == k;
            });
        if (!rows) {
            a.itemFile[k] = b.itemFile[k];
            a.programmedPct[k] = b.programmedPct[k];
        }
    }
    return a;
}

TrialItem withoutMs(TrialItem t) {
    t.firstAnswerMs = t.finalAnswerMs = t.confirmMs = std::nullopt;
    t.prefeedbackMs = t.feedbackMs = t.blackoutMs = std::nullopt;
    return t;
}

// Every field a record tells, compared with the table's.
std::optional<std::string> disagreement(const TrialTable& record, const TrialTable& table,
                                        bool& splitByTable) {
    if (!(comparable(record, table, splitByTable) == table.session))
        return std::string("os campos da sessão diferem");
    if (record.items.size() != table.items.size())
        return "o registro tem " + itemsText(record.items.size()) + ", a tabela " +
               itemsText(table.items.size());
    for (std::size_t k = 0; k < record.items.size(); ++k)
        if (!(withoutMs(table.items[k]) == record.items[k]))
            return "o item " + std::to_string(k + 1) + " difere";
    return std::nullopt;
}

// A value the record has must be the table's; one it lacks the table may have.
bool within(const Whole& fromRecord, const Whole& fromTable) {
    return !fromRecord || fromRecord == fromTable;
}

// Whether an item the record holds up to where it stops (its last one, in a record cut short)
// is the start of the table's item: every step the record has, the table has the same.
bool startOf(const TrialItem& r, const TrialItem& t) {
    return r.approach == t.approach && r.blockOrder == t.blockOrder &&
           r.itemNumber == t.itemNumber && r.itemText == t.itemText &&
           (r.firstAnswer == Answer::None || r.firstAnswer == t.firstAnswer) &&
           (r.finalAnswer == Answer::None || r.finalAnswer == t.finalAnswer) &&
           within(r.firstAnswerDs, t.firstAnswerDs) && within(r.finalAnswerDs, t.finalAnswerDs) &&
           within(r.confirmDs, t.confirmDs) && r.corrections <= t.corrections &&
           r.pressesAfterConfirm <= t.pressesAfterConfirm &&
           (r.feedback == Feedback::None ||
            (r.feedback == t.feedback && r.feedbackPhrase == t.feedbackPhrase));
}

// Whether a record without its end line (cut short, or damaged at its end) is the start of the
// table's session: the same session fields and items, the table going on where the record stops.
bool tableGoesOn(const TrialTable& record, const TrialTable& table) {
    if (record.session.complete || record.items.size() > table.items.size()) return false;
    bool split = false;
    TrialSession a = comparable(record, table, split);
    const TrialSession& b = table.session;
    a.complete = b.complete;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!within(a.after.value[k], b.after.value[k])) return false;
        a.after.value[k] = b.after.value[k];
    }
    if (!within(a.after.ds, b.after.ds)) return false;
    a.after.ds = b.after.ds;
    if (!(a == b)) return false;
    for (std::size_t k = 0; k < record.items.size(); ++k) {
        const bool last = k + 1 == record.items.size();
        if (last ? !startOf(record.items[k], table.items[k])
                 : !(withoutMs(table.items[k]) == record.items[k]))
            return false;
    }
    return true;
}

std::string extensionOf(const std::string& path) {
    return lower(fromNative(toNative(path).extension()));
}

// The folder and name without extension: a record and its table share it.
std::string stemKey(const std::string& path) {
    const fs::path p = toNative(path);
    return fromNative(p.parent_path() / p.stem());
}

// Whether one copy of a session, without its end line, holds the start of another: whatever
// either was read from (the file's name, the ms of a trial table) left out.
bool beginsWith(const TrialTable& longer, const TrialTable& shorter) {
    auto plain = [](TrialTable t) {
        t.session.recordFile.clear();
        t.session.sessionId.clear();
        t.session.before.ms = t.session.after.ms = std::nullopt;
        for (TrialItem& i : t.items)
            i = withoutMs(i);
        return t;
    };
    return tableGoesOn(plain(shorter), plain(longer));
}

// Where a session was read: its record, or its table when it has no record.
const std::string& whereOf(const Session& s) {
    return s.recordPath.empty() ? s.tablePath : s.recordPath;
}

// Which of two copies of one session to keep: the one with the end line, then the one with
// more items, then the one with the program's table (the ms). Copies alike in all three are
// told apart by their bytes alone, so that neither the name nor the order found decides.
struct CopyChoice {
    bool secondWins = false;
    std::string why;
};
CopyChoice moreComplete(const Session& a, const Session& b) {
    const TrialSession &x = a.table.session, &y = b.table.session;
    if (x.complete != y.complete) return {y.complete, "tem a linha final (FIM DA SESSÃO)"};
    const std::size_t na = a.table.items.size(), nb = b.table.items.size();
    if (na != nb)
        return {nb > na, "tem mais itens (" + std::to_string(std::max(na, nb)) + " contra " +
                             std::to_string(std::min(na, nb)) + ")"};
    if (a.measured != b.measured) return {b.measured, "tem a tabela de itens com os tempos em ms"};
    const auto content = [](const Session& s) {
        return std::tie(s.recordHash, s.table.session.sessionId);
    };
    return {content(b) < content(a), "as cópias são igualmente completas"};
}

// A record's start stamp as the merge weighs it against the study's other records.
struct StartStamp {
    std::array<std::string, 3> startIn; // by DateOrder
    std::string shape;                  // RecordRead::stampShape
    std::string text;                   // the date as written, quoted
    bool amPm = false;
    bool fromRecord = false; // false: a table without its record
    std::string folder;
};

std::string orderName(std::size_t o) {
    return std::string(dateOrderText(static_cast<DateOrder>(o)));
}

// The readings other than the one taken, for a log line.
std::string otherReadings(const StartStamp& st, std::size_t taken) {
    std::string out;
    for (std::size_t o = 0; o < 3; ++o) {
        if (o == taken || st.startIn[o].empty() || st.startIn[o] == st.startIn[taken]) continue;
        out += (out.empty() ? "" : "; ") + orderName(o) + " a leria como " +
               st.startIn[o].substr(0, 10);
    }
    return out;
}

// The start of a record whose date the orders read as different days. The record's own date
// and its own trial table settle it where they can (the reader and readStudy took those); what
// is left is decided by the other records of its folder whose stamps are written the same way
// (the same separators, year and clock: one computer's settings), where those whose date is
// certain all agree on one order. Otherwise the order chosen with --ordem-data; otherwise it
// stays ambiguous and is told, read in the likelier order.
void settleDates(std::vector<Session>& sessions, const std::vector<StartStamp>& stamps,
                 const ReadOptions& options, Log& log) {
    struct Evidence {
        std::set<std::size_t> orders;
        std::size_t records = 0;
    };
    std::map<std::string, Evidence> byGroup;
    auto groupOf = [](const StartStamp& st) { return st.folder + '\n' + st.shape; };
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        const StartStamp& st = stamps[k];
        const Session& s = sessions[k];
        if (!st.fromRecord || s.date != StartStatus::Read || s.table.session.start.size() < 10)
            continue;
        // The orders that give the day the session started (its table's, or its one reading).
        std::set<std::size_t> orders;
        for (std::size_t o = 0; o < 3; ++o)
            if (st.startIn[o].size() >= 10 &&
                st.startIn[o].compare(0, 10, s.table.session.start, 0, 10) == 0)
                orders.insert(o);
        if (orders.size() != 1) continue;
        Evidence& e = byGroup[groupOf(st)];
        e.orders.insert(*orders.begin());
        ++e.records;
    }
    const auto asked = static_cast<std::size_t>(options.dateOrder);
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        Session& s = sessions[k];
        const StartStamp& st = stamps[k];
        if (s.date != StartStatus::Ambiguous || !st.fromRecord) continue;
        TrialSession& t = s.table.session;
        // A time that could not be read leaves no start in any order (the reader told why).
        if (std::all_of(st.startIn.begin(), st.startIn.end(),
                        [](const std::string& x) { return x.empty(); })) {
            s.date = StartStatus::Unreadable;
            continue;
        }
        const auto found = byGroup.find(groupOf(st));
        const Evidence none;
        const Evidence& e = found == byGroup.end() ? none : found->second;
        if (e.orders.size() == 1 && !st.startIn[*e.orders.begin()].empty()) {
            const std::size_t o = *e.orders.begin();
            t.start = st.startIn[o];
            s.date = StartStatus::Deduced;
            log.read(s.recordPath,
                     "data de início " + st.text + " lida na ordem " + orderName(o) + ", como " +
                         t.start.substr(0, 10) + ": a de " + std::to_string(e.records) +
                         (e.records == 1 ? " registro" : " registros") +
                         " desta pasta com data e hora escritas do mesmo modo e data certa (" +
                         otherReadings(st, o) + ")");
            continue;
        }
        if (options.orderChosen && !st.startIn[asked].empty()) {
            t.start = st.startIn[asked];
            s.date = StartStatus::Chosen;
            log.read(s.recordPath, "data de início " + st.text +
                                       " ambígua, lida na ordem escolhida com --ordem-data, " +
                                       orderName(asked) + ", como " + t.start.substr(0, 10) + " (" +
                                       otherReadings(st, asked) + ")");
            continue;
        }
        // The likelier order: month first beside a clock of AM and PM (the United States'
        // settings), else the order of this computer's language.
        std::size_t guess = asked;
        std::string because = "a do idioma deste computador";
        if (st.amPm && !st.startIn[static_cast<std::size_t>(DateOrder::Mdy)].empty()) {
            guess = static_cast<std::size_t>(DateOrder::Mdy);
            because = "a mais comum com um relógio de 12 horas com AM e PM, mas não a única";
        }
        for (std::size_t o = 0; st.startIn[guess].empty() && o < 3; ++o)
            if (!st.startIn[o].empty()) guess = o;
        t.start = st.startIn[guess];
        log.warning(s.recordPath,
                    "data de início " + st.text + " ambígua: lida na ordem " + orderName(guess) +
                        " (" + because + ") como " + t.start.substr(0, 10) + ", mas " +
                        otherReadings(st, guess) + "; " +
                        (e.orders.size() > 1
                             ? "os registros desta pasta com data e hora escritas do mesmo modo "
                               "têm datas certas em ordens diferentes"
                             : "nenhum registro desta pasta com data e hora escritas do mesmo "
                               "modo tem data certa") +
                        ": confira e, se preciso, escolha a ordem com --ordem-data");
    }
}

// Sessions that share a participant name: each is told in the log, with the others and whether
// age, course and computer match too. A computer is compared only where both sessions name it
// (a record without its table does not). A line names a few of the others and counts the rest.
void markSameNames(std::vector<Session>& sessions, Log& log) {
    struct Person {
        std::string age, course, computer;
    };
    std::vector<Person> people;
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        const TrialSession& t = sessions[k].table.session;
        people.push_back({nameKey(t.age), nameKey(t.course), nameKey(t.computer)});
        const std::string key = nameKey(t.participant);
        if (!key.empty()) byName[key].push_back(k);
    }
    constexpr std::size_t kNamed = 5;
    for (const auto& [name, group] : byName) {
        if (group.size() < 2) continue;
        for (const std::size_t k : group) {
            const Person& a = people[k];
            struct List {
                std::string text;
                std::size_t count = 0;
            } same, other;
            for (const std::size_t j : group) {
                if (j == k) continue;
                const Person& b = people[j];
                const bool alike =
                    a.age == b.age && a.course == b.course &&
                    (a.computer.empty() || b.computer.empty() || a.computer == b.computer);
                List& list = alike ? same : other;
                if (++list.count <= kNamed)
                    list.text += (list.count > 1 ? ", " : "") + displayText(whereOf(sessions[j]));
            }
            for (List* list : {&same, &other})
                if (list->count > kNamed)
                    list->text += " e mais " + std::to_string(list->count - kNamed);
            Session& s = sessions[k];
            s.sameName = same.count ? Session::SameName::Repeat : Session::SameName::Namesake;
            std::string text = "o mesmo nome de participante que " +
                               std::to_string(group.size() - 1) +
                               (group.size() == 2 ? " outra sessão" : " outras sessões") + ": ";
            if (same.count)
                text += "com a mesma idade e o mesmo curso, e nenhum outro computador, " +
                        same.text +
                        " (provavelmente a mesma pessoa numa sessão repetida: confira antes de "
                        "analisar)";
            if (same.count && other.count) text += "; ";
            if (other.count)
                text += "com outra idade, outro curso ou outro computador, " + other.text +
                        " (provavelmente outra pessoa com o mesmo nome)";
            log.warning(whereOf(s), text);
        }
    }
}

} // namespace

std::vector<Session> readStudy(const std::vector<std::string>& files, const ReadOptions& options,
                               Log& log,
                               const std::function<void(std::size_t, std::size_t)>& progress) {
    Reading reading{options, log, {}};
    std::size_t done = 0;
    auto step = [&] {
        ++done;
        if (progress) progress(done, files.size());
    };

    // Tables first, so that each record finds its own.
    struct Table {
        std::string path;
        std::vector<TrialTable> sessions;
        bool paired = false;
    };
    std::vector<Table> tables;
    std::unordered_map<std::string, std::size_t> tableByStem;
    for (const std::string& path : files) {
        if (extensionOf(path) != ".csv") continue;
        step();
        const auto bytes = reading.bytesOf(path);
        if (!bytes) continue;
        std::string why;
        auto read = readTrialTables(*bytes, &why);
        if (!read) {
            log.skipped(path, "não é uma tabela de itens do Orvalen: " + why);
            continue;
        }
        if (read->empty()) {
            log.skipped(path, "tabela de itens sem linhas");
            continue;
        }
        tableByStem.emplace(stemKey(path), tables.size());
        tables.push_back({path, std::move(*read), false});
    }

    std::vector<Session> sessions;
    std::vector<StartStamp> stamps; // one per session
    for (const std::string& path : files) {
        const std::string ext = extensionOf(path);
        if (ext == ".csv") continue;
        step();
        if (ext != ".txt") {
            log.skipped(path, "não é um registro (.txt) nem uma tabela de itens (.csv)");
            continue;
        }
        const auto bytes = reading.bytesOf(path);
        if (!bytes) continue;
        RecordReadOptions ro;
        ro.dateOrder = options.dateOrder;
        RecordRead r = readRecord(*bytes, displayText(fromNative(toNative(path).filename())), ro);
        if (!r.accepted) {
            log.skipped(path, r.rejection);
            continue;
        }
        for (const std::string& n : r.notes)
            log.warning(path, n);
        Session s;
        s.recordHash = sha256Hex(*bytes);
        s.table = std::move(r.table);
        s.table.session.sessionId = "r" + s.recordHash.substr(0, 16);
        s.configFile = std::move(r.configFile);
        s.instructionsFile = std::move(r.instructionsFile);
        s.recordPath = path;
        s.date = r.date == RecordRead::DateState::Read        ? StartStatus::Read
                 : r.date == RecordRead::DateState::Ambiguous ? StartStatus::Ambiguous
                                                              : StartStatus::Unreadable;
        StartStamp stampOf{r.startIn, r.stampShape, r.startText, r.amPmClock, true, ""};
        stampOf.folder = fromNative(toNative(path).parent_path());
        std::string what = "registro, " + itemsText(s.table.items.size());
        if (s.table.session.recovered) what += ", recuperado do diário";
        if (!s.table.session.complete && !s.table.session.recovered) what += ", incompleto";

        // Its own table, written beside it by the program.
        const auto t = tableByStem.find(stemKey(path));
        if (t != tableByStem.end()) {
            Table& table = tables[t->second];
            table.paired = true;
            bool splitByTable = false;
            auto why = table.sessions.size() == 1
                           ? disagreement(s.table, table.sessions.front(), splitByTable)
                           : std::optional<std::string>("a tabela tem mais de uma sessão");
            if (why && table.sessions.size() == 1 && tableGoesOn(s.table, table.sessions.front())) {
                log.warning(table.path,
                            "o registro ao lado para antes da tabela (" + *why +
                                "; a tabela, da mesma sessão, tem tudo o que o registro tem e "
                                "continua): usados os dados da tabela, com " +
                                itemsText(table.sessions.front().items.size()));
                why.reset();
            } else if (!why && splitByTable) {
                log.read(table.path, "participante, idade e curso lidos da tabela: a linha "
                                     "\"Participante:\" do registro se divide de mais de um "
                                     "modo");
            }
            if (why) {
                log.warning(table.path, "não confere com o registro ao lado (" + *why +
                                            "): usados só os dados do registro, sem os tempos "
                                            "em ms");
            } else {
                const TrialSession header = std::move(s.table.session);
                s.table = std::move(table.sessions.front());
                TrialSession& kept = s.table.session;
                if (kept.start.empty())
                    kept.start = header.start;
                else
                    s.date = StartStatus::Read; // the program's clock, no order guessed
                // The table names a block's item file and rate only in its rows: the blocks a
                // session did not reach are named by the record's header.
                for (std::size_t k = 0; k < 3; ++k) {
                    if (kept.itemFile[k].empty()) kept.itemFile[k] = header.itemFile[k];
                    if (!kept.programmedPct[k]) kept.programmedPct[k] = header.programmedPct[k];
                }
                s.tablePath = table.path;
                s.measured = true;
                what +=
                    ", com a tabela " + displayText(fromNative(toNative(table.path).filename()));
            }
        }
        if (!s.measured)
            what += ", sem a tabela de itens ao lado: sem tempos em ms nem diferença para UTC";
        log.read(path, what);
        stamps.push_back(std::move(stampOf));
        sessions.push_back(std::move(s));
    }

    // Tables without a record: their rows are all there is of those sessions.
    for (Table& table : tables) {
        if (table.paired) continue;
        for (TrialTable& t : table.sessions) {
            Session s;
            s.table = std::move(t);
            s.tablePath = table.path;
            s.measured = true;
            s.date = s.table.session.start.empty() ? StartStatus::Unreadable : StartStatus::Read;
            log.read(table.path, "tabela de itens sem registro ao lado, sessão " +
                                     s.table.session.sessionId + ", " +
                                     itemsText(s.table.items.size()));
            sessions.push_back(std::move(s));
            stamps.emplace_back();
        }
    }
    settleDates(sessions, stamps, options, log);

    // Each session once: by id, by the bytes of its record, and as the start of another copy (a
    // record without its end line, from a journal, whose every line another record of the same
    // participant and start has: two files of one session, even without their tables). Of two
    // copies the more complete is kept, whatever their names and the order they were found in.
    std::vector<Session> kept;
    std::unordered_map<std::string, std::size_t> byId, byHash;
    std::unordered_map<std::string, std::vector<std::size_t>> byStart;
    auto startKey = [](const Session& s) {
        const TrialSession& t = s.table.session;
        return t.start.empty() ? std::string() : t.participant + '\n' + t.start;
    };
    for (Session& s : sessions) {
        std::optional<std::size_t> same;
        std::string how;
        if (const auto it = byId.find(s.table.session.sessionId); it != byId.end()) {
            same = it->second;
            how = "mesmo id de sessão";
        } else if (!s.recordHash.empty()) {
            if (const auto h = byHash.find(s.recordHash); h != byHash.end()) {
                same = h->second;
                how = "mesmos bytes de registro";
            }
        }
        const std::string key = startKey(s);
        if (!same && !key.empty()) {
            if (const auto b = byStart.find(key); b != byStart.end()) {
                for (const std::size_t k : b->second) {
                    const TrialTable& other = kept[k].table;
                    if (beginsWith(other, s.table) || beginsWith(s.table, other)) {
                        same = k;
                        how = "mesmo início, e uma cópia é o começo da outra";
                        break;
                    }
                }
            }
        }
        if (!same) {
            byId.emplace(s.table.session.sessionId, kept.size());
            if (!s.recordHash.empty()) byHash.emplace(s.recordHash, kept.size());
            if (!key.empty()) byStart[key].push_back(kept.size());
            kept.push_back(std::move(s));
            continue;
        }
        Session& first = kept[*same];
        byId.emplace(s.table.session.sessionId, *same);
        if (!s.recordHash.empty()) byHash.emplace(s.recordHash, *same);
        const CopyChoice choice = moreComplete(first, s);
        Session& winner = choice.secondWins ? s : first;
        const Session& loser = choice.secondWins ? first : s;
        log.merged(whereOf(loser),
                   "a mesma sessão que " + displayText(whereOf(winner)) + " (" + how +
                       "): mantida a cópia " +
                       displayText(fromNative(toNative(whereOf(winner)).filename())) + ": " +
                       choice.why);
        if (choice.secondWins) {
            if (s.recordHash.empty()) s.recordHash = first.recordHash;
            first = std::move(s);
        }
    }

    markSameNames(kept, log);

    std::stable_sort(kept.begin(), kept.end(), [](const Session& a, const Session& b) {
        const TrialSession &x = a.table.session, &y = b.table.session;
        // Sessions without a start go last.
        if (x.start.empty() != y.start.empty()) return y.start.empty();
        return std::tie(x.start, x.participant, x.recordFile, x.sessionId) <
               std::tie(y.start, y.participant, y.recordFile, y.sessionId);
    });
    return kept;
}

} // namespace orv::study
