#include "RecordFile.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"

#include <vector>

namespace orv::recordfile {

namespace {

// File names are at most 255 bytes in the platform's encoding (UTF-8 here, where each accented
// letter takes two bytes).
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::size_t kSuffixReserve = 20 + 4; // the number and ".txt"

bool replaced(unsigned char c) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return true;
#ifdef _WIN32
    if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
        return true;
#endif
    return false;
}

} // namespace

Bytes safeName(const Bytes& participant) {
    Bytes out;
    std::size_t bytes = 0;
    for (unsigned char c : participant) {
        const std::size_t width = cp1252ToUtf8(Bytes(1, static_cast<char>(c))).size();
        if (bytes + width > kMaxFileNameBytes - kSuffixReserve) break;
        out += replaced(c) ? '_' : static_cast<char>(c);
        bytes += width;
    }
    return out;
}

Bytes save(const Bytes& folder, const Bytes& participant, std::string_view data,
           const std::function<std::int32_t(std::int32_t)>& draw) {
    FileSystem& fs = fileSystem();
    const Bytes dir = folder + "registro" + nativeSeparator();
    const Bytes name = safeName(participant);
    const NativePath fileName = pathFromText(name);
    auto pathOf = [&](long long n) { return dir + fileName + std::to_string(n) + ".txt"; };

    long long n = draw(1000);
    const Bytes firstPath = pathOf(n);
    if (!fs.isDirectory(dir)) throw EError::cannotCreate(pathText(firstPath));

    // Written whole and flushed before it takes a record's name.
    const Bytes temp = dir + ".orvalen-saving.tmp";
    fs.remove(temp);
    switch (fs.write(temp, data, true, true)) {
    case FileSystem::Result::Ok:
        break;
    case FileSystem::Result::WriteError:
        fs.remove(temp);
        throw EError::streamWrite();
    default:
        throw EError::cannotCreate(pathText(firstPath));
    }

    for (int attempt = 0; attempt < 100000; ++attempt) {
        const Bytes path = pathOf(n);
        switch (fs.renameNew(temp, path)) {
        case FileSystem::Result::Ok:
            return path;
        case FileSystem::Result::Exists:
            break;
        default:
            fs.remove(temp);
            throw EError::cannotCreate(pathText(path));
        }
        // Taken: draw again among the free numbers, or go past 999 when none is left.
        std::vector<int> free;
        for (int k = 0; k < 1000; ++k)
            if (!fs.exists(pathOf(k))) free.push_back(k);
        if (!free.empty()) {
            n = free[static_cast<std::size_t>(draw(static_cast<std::int32_t>(free.size())))];
        } else {
            n = n < 1000 ? 1000 : n + 1;
            while (fs.exists(pathOf(n))) ++n;
        }
    }
    fs.remove(temp);
    throw EError::cannotCreate(pathText(pathOf(n)));
}

Bytes findSaved(const Bytes& folder, const Bytes& participant, std::string_view data) {
    FileSystem& fs = fileSystem();
    const Bytes stem =
        folder + "registro" + nativeSeparator() + pathFromText(safeName(participant));
    Bytes held;
    // Every number up to 999, then on from 1000 while the names are taken, as save() uses them.
    for (long long n = 0;; ++n) {
        const Bytes path = stem + std::to_string(n) + ".txt";
        if (!fs.exists(path)) {
            if (n >= 1000) break;
            continue;
        }
        if (fs.read(path, held, data.size()) == FileSystem::ReadResult::Ok && held == data)
            return path;
    }
    return Bytes();
}

} // namespace orv::recordfile
