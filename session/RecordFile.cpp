#include "RecordFile.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"

#include <set>
#include <vector>

namespace orv::recordfile {

namespace {

// File names are at most 255 bytes in the platform's encoding (UTF-8 here, where each accented
// letter takes two bytes).
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::size_t kSuffixReserve = 20 + 4; // the number and ".txt"

// What either system refuses in a file name is replaced on both, so that a record's name is the
// same on both and a study folder made on one can be copied to the other (an exFAT stick, a
// share): separators, control characters and Windows' <>:"|?*.
bool replaced(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
    case '/':
    case '\\':
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
        return true;
    default:
        return false;
    }
}

Bytes upperAscii(std::string_view text) {
    Bytes out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The names Windows takes for a device whatever extension follows and in any case: a file of
// such a name cannot be made, and opening one may hang. COM and LPT count the superscript digits
// of Windows-1252 too.
bool deviceName(std::string_view stem) {
    const Bytes upper = upperAscii(stem);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    if (upper.size() != 4 || (!upper.starts_with("COM") && !upper.starts_with("LPT"))) return false;
    const auto digit = static_cast<unsigned char>(upper[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

// The numbers of the records of a name among a folder's entries, with those already known. With
// tables, a number whose table name is taken counts as taken too.
std::set<long long> takenNumbers(const std::vector<Bytes>& entries, const Bytes& name,
                                 std::set<long long> taken, bool tables) {
    for (const Bytes& entry : entries) {
        for (const char* suffixText : {".txt", ".csv"}) {
            const Bytes suffix = suffixText;
            if (suffix == ".csv" && !tables) continue;
            if (entry.size() <= name.size() + suffix.size() || !entry.starts_with(name) ||
                !entry.ends_with(suffix))
                continue;
            const Bytes digits =
                entry.substr(name.size(), entry.size() - name.size() - suffix.size());
            if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0') ||
                digits.find_first_not_of("0123456789") != Bytes::npos)
                continue;
            taken.insert(std::stoll(digits));
        }
    }
    return taken;
}

const Bytes kTempPrefix = ".orvalen-saving-";
const Bytes kTempSuffix = ".tmp";

// The data written whole and flushed under a name of this save alone, so that two programs
// saving at once never meet. The file is held while the save runs, so that a start can tell one
// left behind by a killed save (removeLeftovers) from one in use. Raises "Cannot create file" with
// the path the data is meant for, or "Stream write error".
struct TempFile {
    Bytes path;
    std::unique_ptr<HeldFile> held;
};
TempFile writeTemp(FileSystem& fs, const Bytes& dir, std::string_view data, const Bytes& target) {
    TempFile temp;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) throw EError::cannotCreate(pathText(target));
        temp.path = dir + kTempPrefix + uniqueTag() + kTempSuffix;
        FileSystem::Result created = FileSystem::Result::CannotCreate;
        temp.held = fs.createHeld(temp.path, created);
        if (temp.held) break;
        if (created == FileSystem::Result::Exists) continue;
        throw EError::cannotCreate(pathText(target));
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t n = temp.held->writeAt(done, data.substr(done));
        if (n == 0) break;
        done += n;
    }
    if (done < data.size() || !temp.held->sync()) {
        temp.held.reset();
        fs.remove(temp.path);
        throw EError::streamWrite();
    }
    return temp;
}

// The whole table file, with the record's file name in every row.
std::string tableBytes(const TrialTable& table, const Bytes& recordName) {
    TrialSession session = table.session;
    session.recordFile = recordName;
    std::string out(kUtf8Bom);
    out += trialHeaderRow();
    appendTrialRows(out, session, table.items);
    return out;
}

Bytes saveRecord(const Bytes& folder, const Bytes& participant, std::string_view data,
                 const std::function<std::int32_t(std::int32_t)>& draw,
                 const std::function<void(const Bytes&)>& claiming, bool withTable);

} // namespace

Bytes folderOf(const Bytes& programFolder) {
    return programFolder + "registro" + nativeSeparator();
}

void removeLeftovers(const Bytes& programFolder) {
    FileSystem& fs = fileSystem();
    const Bytes dir = folderOf(programFolder);
    for (const Bytes& entry : fs.list(dir)) {
        if (entry.size() <= kTempPrefix.size() + kTempSuffix.size() ||
            !entry.starts_with(kTempPrefix) || !entry.ends_with(kTempSuffix))
            continue;
        // A save still running holds its file.
        if (const auto leftover = fs.takeHeld(dir + entry)) fs.remove(dir + entry);
    }
}

Bytes safeName(const Bytes& participant) {
    Bytes out;
    std::size_t bytes = 0;
    for (unsigned char c : participant) {
        const std::size_t width = cp1252ToUtf8(Bytes(1, static_cast<char>(c))).size();
        if (bytes + width > kMaxFileNameBytes - kSuffixReserve) break;
        // A leading "." would hide the record from a researcher browsing the folder.
        out += replaced(c) || (out.empty() && c == '.') ? '_' : static_cast<char>(c);
        bytes += width;
    }
    // Windows drops dots and blanks at the end of a name's parts.
    for (auto at = out.size(); at > 0 && (out[at - 1] == '.' || out[at - 1] == ' '); --at)
        out[at - 1] = '_';
    // A device name before the first dot (blanks at its end do not count); without a dot, the
    // number follows the name, and makes one of "COM" and "LPT".
    const auto dot = out.find('.');
    if (dot == Bytes::npos) {
        if (upperAscii(out) == "COM" || upperAscii(out) == "LPT") out += '_';
        return out;
    }
    const auto stemEnd = out.find_last_not_of(' ', dot == 0 ? 0 : dot - 1) + 1;
    if (deviceName(std::string_view(out).substr(0, stemEnd)))
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(stemEnd), '_');
    return out;
}

FolderState recordsFolderState(const Bytes& programFolder) {
    FileSystem& fs = fileSystem();
    const Bytes dir = folderOf(programFolder);
    if (!fs.isDirectory(dir)) return FolderState::Missing;
    return canCreateFileIn(dir) ? FolderState::Ready : FolderState::NotWritable;
}

namespace {

Bytes saveRecord(const Bytes& folder, const Bytes& participant, std::string_view data,
                 const std::function<std::int32_t(std::int32_t)>& draw,
                 const std::function<void(const Bytes&)>& claiming, bool withTable) {
    FileSystem& fs = fileSystem();
    const Bytes dir = folderOf(folder);
    const Bytes name = safeName(participant);
    const NativePath fileName = pathFromText(name);
    auto pathOf = [&](long long n) { return dir + fileName + std::to_string(n) + ".txt"; };

    long long n = draw(1000);
    const Bytes firstPath = pathOf(n);
    if (!fs.isDirectory(dir)) throw EError::cannotCreate(pathText(firstPath));

    TempFile temp = writeTemp(fs, dir, data, firstPath);

    // Where no name can be given without replacing, the record is written straight under a
    // name that is created for it alone; the journal stays until that is done.
    bool inPlace = false;
    std::set<long long> refused;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        Bytes path = pathOf(n);
        FileSystem::Result r = FileSystem::Result::Exists;
        // A number whose table name is taken (a table left without its record) is not taken
        // for the record either: the two always share their number.
        if (!withTable || !fs.exists(tablePathOf(path))) {
            if (claiming) claiming(path);
            if (!inPlace) {
                r = fs.renameNew(temp.path, path);
                if (r == FileSystem::Result::Unsupported) {
                    temp.held.reset();
                    fs.remove(temp.path);
                    inPlace = true;
                }
            }
            if (inPlace) {
                r = fs.write(path, data, true, true);
                if (r == FileSystem::Result::WriteError) {
                    fs.remove(path); // never half a record under a record's name
                    throw EError::streamWrite();
                }
            }
        }
        switch (r) {
        case FileSystem::Result::Ok:
            return path;
        case FileSystem::Result::Exists:
            break;
        default:
            if (!inPlace) fs.remove(temp.path);
            throw EError::cannotCreate(pathText(path));
        }
        // Taken: draw again among the free numbers, or go past 999 when none is left. One
        // listing of the folder tells which are taken (a lookup per name is slow on FAT and on
        // network shares); a name the disk refused counts as taken whatever the listing says.
        refused.insert(n);
        const std::set<long long> taken = takenNumbers(fs.list(dir), fileName, refused, withTable);
        std::vector<int> free;
        for (int k = 0; k < 1000; ++k)
            if (!taken.count(k)) free.push_back(k);
        if (!free.empty()) {
            n = free[static_cast<std::size_t>(draw(static_cast<std::int32_t>(free.size())))];
        } else {
            n = 1000;
            while (taken.count(n))
                ++n;
        }
    }
    if (!inPlace) fs.remove(temp.path);
    throw EError::cannotCreate(pathText(pathOf(n)));
}

} // namespace

Bytes save(const Bytes& folder, const Bytes& participant, std::string_view data,
           const std::function<std::int32_t(std::int32_t)>& draw,
           const std::function<void(const Bytes&)>& claiming) {
    return saveRecord(folder, participant, data, draw, claiming, false);
}

Saved save(const Bytes& folder, const Bytes& participant, std::string_view data,
           const std::function<std::int32_t(std::int32_t)>& draw,
           const std::function<void(const Bytes&)>& claiming, const TrialTable* table) {
    Saved out;
    out.record = saveRecord(folder, participant, data, draw, claiming, table != nullptr);
    if (!table) return out;
    try {
        out.table = saveTableBeside(out.record, *table);
    } catch (const EError& e) {
        out.tableFailure = e.message();
    }
    return out;
}

Bytes tablePathOf(const Bytes& recordPath) {
    const Bytes suffix = ".txt";
    const bool named = recordPath.ends_with(suffix);
    return (named ? recordPath.substr(0, recordPath.size() - suffix.size()) : recordPath) + ".csv";
}

Bytes saveTableBeside(const Bytes& recordPath, const TrialTable& table) {
    FileSystem& fs = fileSystem();
    Bytes path = tablePathOf(recordPath);
    const std::size_t slash = recordPath.rfind(nativeSeparator());
    const Bytes dir = slash == Bytes::npos ? Bytes() : recordPath.substr(0, slash + 1);
    const std::string data = tableBytes(table, recordPath.substr(dir.size()));

    TempFile temp = writeTemp(fs, dir, data, path);
    FileSystem::Result r = fs.renameNew(temp.path, path);
    if (r == FileSystem::Result::Unsupported) {
        temp.held.reset();
        fs.remove(temp.path);
        r = fs.write(path, data, true, true);
        if (r == FileSystem::Result::WriteError) {
            fs.remove(path); // never half a table under a table's name
            throw EError::streamWrite();
        }
        if (r == FileSystem::Result::Ok) return path;
        throw EError::cannotCreate(pathText(path));
    }
    if (r == FileSystem::Result::Ok) return path;
    temp.held.reset();
    fs.remove(temp.path);
    throw EError::cannotCreate(pathText(path));
}

} // namespace orv::recordfile
