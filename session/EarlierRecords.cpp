/*
 * Finds a participant's earlier records in two steps and words a notice about them. The file name
 * picks the candidates cheaply; the start of each candidate's header then drops those that name
 * someone else. The header has to decide because names can overlap: "Ana12.txt" fits "Ana" with 12
 * and "Ana1" with 2. A header that cannot be read keeps its file in the list, without a date.
 */
#include "EarlierRecords.h"

#include "platform/core/Files.h"
#include "session/RecordFile.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace orv::earlier {

namespace {

// The header's first four lines fit here unless the fields typed into them are very long; the
// second try takes such a header whole.
constexpr std::size_t kFirstRead = 4096;
// Bounds what is read of a large file that has few line ends.
constexpr std::size_t kLongRead = std::size_t{1} << 20;
constexpr std::size_t kShown = 10;

// The number after the name in a record's file name, or nothing when the entry is no record of
// that name: "Ana417.txt" for "Ana" gives 417, "Ana Souza12.txt" and "Ana07.txt" give nothing.
std::optional<long long> numberOf(const Bytes& entry, const Bytes& name) {
    const std::string_view suffix = ".txt";
    // Requiring a longer entry leaves at least one character for the number, so "Ana.txt" is
    // refused, and keeps the length below from wrapping.
    if (entry.size() <= name.size() + suffix.size() || !entry.starts_with(name) ||
        !entry.ends_with(suffix))
        return std::nullopt;
    const Bytes digits = entry.substr(name.size(), entry.size() - name.size() - suffix.size());
    // Eighteen digits always fit a long long, so stoll cannot throw; "0" alone passes.
    if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0') ||
        digits.find_first_not_of("0123456789") != Bytes::npos)
        return std::nullopt;
    return std::stoll(digits);
}

// The first lines of the text, without their line ends; the last one only when it is complete.
std::vector<std::string_view> firstLines(std::string_view text, std::size_t count) {
    // The lines are views into the caller's text and last only while it is unchanged.
    std::vector<std::string_view> lines;
    while (lines.size() < count) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    return lines;
}

enum class Whose { This, Another, Unknown };

struct Header {
    Whose whose = Whose::Unknown;
    std::optional<Bytes> started;
};

Header headerOf(const Bytes& path, const Bytes& participant) {
    FileSystem& fs = fileSystem();
    Bytes start;
    std::vector<std::string_view> lines;
    for (const std::size_t count : {kFirstRead, kLongRead}) {
        if (!fs.readStart(path, start, count)) return {};
        lines = firstLines(start, 4);
        // A read shorter than asked for means the file has ended, so a longer one would bring no
        // more lines. Each read changes start, which is why lines is taken anew.
        if (lines.size() == 4 || start.size() < count) break;
    }
    const Bytes person = W("Participante: ");
    const Bytes session = W("Sessão realizada em: ");
    Header h;
    if (lines.size() < 2 || !lines[1].starts_with(person)) return h;
    // The ", " after the name keeps "Ana" from matching a header for "Ana Souza".
    h.whose = lines[1].starts_with(person + participant + ", ") ? Whose::This : Whose::Another;
    if (lines.size() == 4 && lines[3].starts_with(session))
        h.started = Bytes(lines[3].substr(session.size()));
    return h;
}

} // namespace

std::vector<Record> recordsOf(const Bytes& programFolder, const Bytes& participant) {
    if (participant.empty()) return {};
    FileSystem& fs = fileSystem();
    const Bytes dir = recordfile::folderOf(programFolder);
    // Folder entries are in the platform's form, so the name is converted to match them; the
    // header is compared with participant as it stands.
    const NativePath name = pathFromText(recordfile::safeName(participant));
    std::vector<std::pair<long long, Record>> found;
    for (const Bytes& entry : fs.list(dir)) {
        const std::optional<long long> n = numberOf(entry, name);
        if (!n) continue;
        const Header h = headerOf(dir + entry, participant);
        if (h.whose == Whose::Another) continue;
        found.push_back({*n, {pathText(entry), h.whose == Whose::This ? h.started : std::nullopt}});
    }
    // By number, not by text: Ana9 comes before Ana10.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Record> records;
    records.reserve(found.size());
    for (auto& [n, r] : found)
        records.push_back(std::move(r));
    return records;
}

Bytes notice(const Bytes& participant, const std::vector<Record>& records) {
    Bytes text = records.size() == 1 ? W("Já existe um registro de ") + participant
                                     : W("Já existem ") + std::to_string(records.size()) +
                                           W(" registros de ") + participant;
    text += W(" na pasta de registros:\n");
    for (std::size_t i = 0; i < records.size() && i < kShown; ++i) {
        const Record& r = records[i];
        text += "\n" + r.fileName + ", " +
                (r.started ? W("sessão de ") + *r.started : W("cabeçalho ilegível"));
    }
    // With 12 records, ten are listed and this adds "e mais 2.".
    if (records.size() > kShown)
        text += W("\ne mais ") + std::to_string(records.size() - kShown) + ".";
    text += W("\n\nSe for a mesma pessoa, ela já fez esta tarefa. A sessão pode seguir assim "
              "mesmo.");
    return text;
}

} // namespace orv::earlier
