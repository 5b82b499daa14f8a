#include "Journal.h"

#include "engine/RecordFile.h"
#include "platform/core/Controls.h"
#include "platform/core/Error.h"
#include "platform/core/Files.h"

namespace orv {

Bytes Journal::journalPath(const Bytes& registroFolder) {
    return registroFolder + ".orvalen-session.journal";
}

Bytes Journal::namePath(const Bytes& registroFolder) {
    return registroFolder + ".orvalen-session.name";
}

void Journal::start(const Bytes& programFolder, const Bytes& participant, const MemoLines& record) {
    const Bytes dir = programFolder + "registro" + nativeSeparator();
    FileSystem& fs = fileSystem();
    if (!fs.isDirectory(dir)) return;
    path_ = journalPath(dir);
    nameFile_ = namePath(dir);
    fs.write(nameFile_, participant, false, true);
    Bytes text;
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        text += record.pieces()[static_cast<std::size_t>(i)] + "\r\n";
    fs.write(path_, text, false, true);
}

void Journal::append(const Bytes& line) {
    if (!active()) return;
    Bytes data = line;
    data += "\r\n";
    fileSystem().append(path_, data, false);
    dirty_ = true;
}

void Journal::sync() {
    if (!active() || !dirty_) return;
    fileSystem().append(path_, {}, true);
    dirty_ = false;
}

void Journal::discard() {
    if (!active()) return;
    fileSystem().remove(path_);
    fileSystem().remove(nameFile_);
    path_.clear();
    nameFile_.clear();
    syncWanted_ = false;
}

Bytes Journal::recover(const Bytes& programFolder,
                       const std::function<std::int32_t(std::int32_t)>& draw) {
    const Bytes dir = programFolder + "registro" + nativeSeparator();
    FileSystem& fs = fileSystem();
    const Bytes journal = journalPath(dir);
    Bytes text;
    switch (fs.read(journal, text, TMemo::kMaxFileBytes)) {
    case FileSystem::ReadResult::Ok:
        break;
    case FileSystem::ReadResult::TooLarge:
        // Not a record this program wrote: told, and left where it is.
        throw EError::memoCapacity();
    case FileSystem::ReadResult::CannotOpen:
        return Bytes();
    }
    // A name longer than a line of a memo is no participant's name: the record goes without it.
    Bytes participant;
    fs.read(namePath(dir), participant, MemoLines::kMaxReadLength);
    // A line cut short by the crash is kept as it stands, ended like the others.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    // Killed after the record took its name and before the journal went: it is on disk already.
    if (!recordfile::findSaved(programFolder, participant, text).empty()) {
        fs.remove(journal);
        fs.remove(namePath(dir));
        return Bytes();
    }
    const Bytes path = recordfile::save(programFolder, participant, text, draw);
    fs.remove(journal);
    fs.remove(namePath(dir));
    return path;
}

} // namespace orv
