#include "Journal.h"

#include "platform/core/Controls.h"
#include "platform/core/Error.h"
#include "platform/core/Files.h"
#include "platform/core/Machine.h"
#include "session/RecordFile.h"
#include "session/TrialLog.h"

#include <algorithm>

namespace orv {

namespace {

const Bytes kPrefix = ".orvalen-";
const Bytes kSuffix = ".journal";

// The participant as the header's second line has it, for a journal whose name file the disk
// never took: up to the first ", " after the label.
Bytes participantFromHeader(const Bytes& text) {
    const Bytes label = "Participante: ";
    const auto at = text.find("\r\n" + label);
    if (at == Bytes::npos) return Bytes();
    const auto from = at + 2 + label.size();
    const auto end = text.find_first_of(",\r", from);
    return text.substr(from, end == Bytes::npos ? Bytes::npos : end - from);
}

// Whether the table beside a record saved earlier still has to be written. A table of this
// session with all its rows is done. One that does not read, or has fewer rows, was cut short
// where the disk writes in place: it gives way to the whole one. Another session's table under
// the name is left alone, and the session stays without one.
bool tableMissing(const Bytes& path, const TrialTable& table) {
    FileSystem& fs = fileSystem();
    if (!fs.exists(path)) return true;
    Bytes bytes;
    if (fs.read(path, bytes, TMemo::kMaxFileBytes) != FileSystem::ReadResult::Ok) return false;
    const auto read = readTrialTables(bytes);
    const bool ours =
        !read || read->empty() ||
        (read->size() == 1 && read->front().session.sessionId == table.session.sessionId);
    if (!ours) return false;
    if (read && read->front().items.size() >= table.items.size()) return false;
    fs.remove(path);
    return true;
}

// Computer names as systems give them: Windows in capitals, Linux as set, often in small letters
// (one computer that starts either system is one computer).
bool sameComputer(const Bytes& a, const Bytes& b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// Writes the computer and the system beside a journal, whole, as its lines are written (a disk
// may take a write in parts); false, and nothing left, when the disk does not take it all.
bool writeHost(const Bytes& folder, const Bytes& tag, const Bytes& computer) {
    FileSystem& fs = fileSystem();
    const Bytes path = Journal::hostPath(folder, tag);
    const Bytes text = computer + "\r\n" + systemName() + "\r\n";
    fs.remove(path); // one a kill left half written
    FileSystem::Result result = FileSystem::Result::CannotCreate;
    auto file = fs.createHeld(path, result);
    if (!file) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t n = file->writeAt(done, std::string_view(text).substr(done));
        if (n == 0) break;
        done += n;
    }
    file.reset();
    if (done == text.size()) return true;
    fs.remove(path);
    return false;
}

// Marks a session's journal as done, on the disk: the record it gave (empty: none). A journal
// so marked is never saved again, even when it stays because another program holds it open or
// its removal failed. Without the mark (a disk that takes nothing) a journal that stays gives one
// more record, never a lost one.
void markDone(const Bytes& folder, const Bytes& tag, const Bytes& record) {
    static_cast<void>(fileSystem().write(Journal::savedPath(folder, tag), record, false, true));
}

// Removes a session's journal files; the mark goes last, once the journal is gone, and stays
// with one that stays, for a later start to remove.
void removeSession(const Bytes& folder, const Bytes& tag) {
    FileSystem& fs = fileSystem();
    const Bytes mark = Journal::savedPath(folder, tag);
    const Bytes journal = Journal::journalPath(folder, tag);
    fs.remove(Journal::trialsPath(folder, tag));
    fs.remove(journal);
    if (fs.exists(journal)) return;
    fs.remove(Journal::namePath(folder, tag));
    fs.remove(Journal::savingPath(folder, tag));
    fs.remove(Journal::hostPath(folder, tag));
    fs.remove(mark);
}

} // namespace

Journal::Journal() = default;
Journal::~Journal() = default;

Bytes Journal::journalPath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + kSuffix;
}

Bytes Journal::namePath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + ".name";
}

Bytes Journal::savingPath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + ".saving";
}

Bytes Journal::trialsPath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + ".trials";
}

Bytes Journal::savedPath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + ".saved";
}

Bytes Journal::hostPath(const Bytes& folder, const Bytes& tag) {
    return folder + kPrefix + tag + ".host";
}

void Journal::start(const Bytes& programFolder, const Bytes& participant, const MemoLines& record,
                    std::string_view trialLines) {
    programFolder_ = programFolder;
    participant_ = participant;
    started_ = true;
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        pending_ += record.pieces()[static_cast<std::size_t>(i)] + "\r\n";
    trialsPending_ += trialLines;
    flush();
}

bool Journal::open() {
    FileSystem& fs = fileSystem();
    for (const Bytes& folder : {recordfile::folderOf(programFolder_), programFolder_}) {
        if (!fs.isDirectory(folder)) continue;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const Bytes tag = uniqueTag();
            FileSystem::Result result = FileSystem::Result::CannotCreate;
            auto file = fs.createHeld(journalPath(folder, tag), result);
            if (file) {
                folder_ = folder;
                tag_ = tag;
                path_ = journalPath(folder, tag);
                file_ = std::move(file);
                written_ = 0;
                return true;
            }
            if (result != FileSystem::Result::Exists) break;
        }
    }
    return false;
}

void Journal::flush() {
    if (!file_ && !open()) return;
    FileSystem& fs = fileSystem();
    if (!nameWritten_) {
        const Bytes name = namePath(folder_, tag_);
        auto r = fs.write(name, participant_, true, false);
        if (r == FileSystem::Result::Exists) {
            fs.remove(name);
            r = fs.write(name, participant_, true, false);
        }
        if (r == FileSystem::Result::Ok)
            nameWritten_ = true;
        else
            fs.remove(name);
    }
    // Written before the first line, so that no other computer ever sees a journal of this one
    // without it.
    if (!hostWritten_) hostWritten_ = writeHost(folder_, tag_, computer_);
    // Goes on exactly where the last write stopped, so that a line cut short by a full disk is
    // finished before the next one and no two lines ever run together.
    while (!pending_.empty()) {
        const std::size_t done = file_->writeAt(written_, pending_);
        if (done == 0) break;
        written_ += done;
        pending_.erase(0, done);
    }
    if (!pending_.empty()) fellBehind_ = true;
    // The trial table's lines, the same way, in their own file of the same session.
    if (!trialFile_ && !trialsPending_.empty()) {
        FileSystem::Result result = FileSystem::Result::CannotCreate;
        trialFile_ = fs.createHeld(trialsPath(folder_, tag_), result);
        trialsWritten_ = 0;
    }
    while (trialFile_ && !trialsPending_.empty()) {
        const std::size_t done = trialFile_->writeAt(trialsWritten_, trialsPending_);
        if (done == 0) break;
        trialsWritten_ += done;
        trialsPending_.erase(0, done);
    }
}

void Journal::append(const Bytes& line, std::string_view trialLines) {
    if (!active()) return;
    pending_ += line;
    pending_ += "\r\n";
    trialsPending_ += trialLines;
    flush();
    dirty_ = true;
}

void Journal::appendTrials(std::string_view trialLines) {
    if (!active() || trialLines.empty()) return;
    trialsPending_ += trialLines;
    flush();
    dirty_ = true;
}

void Journal::sync() {
    if (!active() || !dirty_) return;
    flush();
    // A sync the disk refused changes nothing here: the lines stay written, and the record in
    // memory is what the normal save writes.
    if (file_) static_cast<void>(file_->sync());
    if (trialFile_) static_cast<void>(trialFile_->sync());
    dirty_ = false;
}

void Journal::noteSaving(const Bytes& recordPath) {
    if (!file_) return;
    FileSystem& fs = fileSystem();
    const Bytes note = savingPath(folder_, tag_);
    fs.remove(note);
    // Without the note a start after a kill saves the record again rather than losing it.
    static_cast<void>(fs.write(note, recordPath, true, false));
}

void Journal::discard(const Bytes& savedRecord) {
    if (file_) {
        // Let go first, so that nothing of this program keeps the files from going; the mark
        // keeps a start that takes the journal meanwhile from saving it again.
        markDone(folder_, tag_, savedRecord);
        trialFile_.reset();
        file_.reset();
        removeSession(folder_, tag_);
    }
    started_ = false;
    path_.clear();
    pending_.clear();
    written_ = 0;
    trialFile_.reset();
    trialsPending_.clear();
    trialsWritten_ = 0;
    nameWritten_ = false;
    hostWritten_ = false;
    dirty_ = false;
    syncWanted_ = false;
}

Journal::Recovery Journal::recover(const Bytes& programFolder,
                                   const std::function<std::int32_t(std::int32_t)>& draw) {
    return recover(programFolder, draw, Scope{});
}

Journal::Recovery Journal::recover(const Bytes& programFolder,
                                   const std::function<std::int32_t(std::int32_t)>& draw,
                                   const Scope& scope) {
    FileSystem& fs = fileSystem();
    Recovery out;
    recordfile::removeLeftovers(programFolder);
    for (const Bytes& folder : {recordfile::folderOf(programFolder), programFolder}) {
        for (const Bytes& entry : fs.list(folder)) {
            if (entry.size() <= kPrefix.size() + kSuffix.size() || !entry.starts_with(kPrefix) ||
                !entry.ends_with(kSuffix))
                continue;
            const Bytes tag =
                entry.substr(kPrefix.size(), entry.size() - kPrefix.size() - kSuffix.size());
            const Bytes journal = journalPath(folder, tag);
            // Saved already (the journal stayed after its save): only removed.
            if (fs.exists(savedPath(folder, tag))) {
                removeSession(folder, tag);
                continue;
            }
            // Another computer's: its program may run there still.
            Bytes host;
            if (!scope.everyComputer && !scope.computer.empty() &&
                fs.read(hostPath(folder, tag), host, MemoLines::kMaxReadLength) ==
                    FileSystem::ReadResult::Ok) {
                const Bytes computer = host.substr(0, host.find_first_of("\r\n"));
                if (!computer.empty() && !sameComputer(computer, scope.computer)) {
                    const auto changed = fs.modifiedSeconds(journal);
                    if (changed && scope.nowSeconds - *changed > kLongestSessionSeconds)
                        out.elsewhere.push_back({computer, journal});
                    continue;
                }
            }
            // Held by a running program (or by another start recovering it): not ours.
            auto held = fs.takeHeld(journal);
            if (!held) continue;
            // Done with: marked with the record it gave (empty: none), let go, removed.
            auto forget = [&](const Bytes& record) {
                markDone(folder, tag, record);
                held.reset();
                removeSession(folder, tag);
            };
            // Larger than any record this program writes: told, and left where it is.
            const auto size = held->size();
            if (size && *size > TMemo::kMaxFileBytes) {
                if (!out.failure) out.failure = EError::memoCapacity().message();
                continue;
            }
            Bytes text;
            if (!held->readAll(text)) {
                if (!out.failure) out.failure = EError::cannotOpen(journal).message();
                continue;
            }
            // Every complete line and nothing else: a line the disk did not take whole is not
            // the participant's data.
            const auto lastEnd = text.rfind('\n');
            text.resize(lastEnd == Bytes::npos ? 0 : lastEnd + 1);
            if (text.empty()) {
                forget(Bytes());
                continue;
            }
            constexpr auto kOk = FileSystem::ReadResult::Ok;
            // The trial table, when the session journaled one: every complete event line.
            std::optional<TrialTable> table;
            Bytes trialLines;
            if (fs.read(trialsPath(folder, tag), trialLines, TMemo::kMaxFileBytes) == kOk) {
                table = TrialLog::fromJournal(trialLines);
                if (table) table->session.recovered = true;
            }
            // Killed in the middle of its save: the record may already be on disk.
            Bytes claimed, onDisk;
            if (fs.read(savingPath(folder, tag), claimed, MemoLines::kMaxReadLength) == kOk &&
                !claimed.empty() && fs.read(claimed, onDisk, TMemo::kMaxFileBytes) == kOk) {
                if (onDisk.starts_with(text)) {
                    // Its table follows it, unless it is there already.
                    if (table && tableMissing(recordfile::tablePathOf(claimed), *table)) {
                        try {
                            out.tables.push_back(recordfile::saveTableBeside(claimed, *table));
                        } catch (const EError& e) {
                            if (!out.failure) out.failure = e.message();
                            continue;
                        }
                    }
                    forget(claimed);
                    continue;
                }
                // Written in place and cut short: that half record gives way to the whole one.
                if (text.starts_with(onDisk)) fs.remove(claimed);
            }
            Bytes participant;
            // A name longer than a line of a memo is no participant's name.
            if (fs.read(namePath(folder, tag), participant, MemoLines::kMaxReadLength) != kOk)
                participant = participantFromHeader("\r\n" + text);
            const Bytes note = savingPath(folder, tag);
            Bytes record;
            try {
                const recordfile::Saved saved = recordfile::save(
                    programFolder, participant, text, draw,
                    [&](const Bytes& path) {
                        fs.remove(note);
                        // Without the note, a kill now means one more record, never a lost one.
                        static_cast<void>(fs.write(note, path, true, false));
                    },
                    table ? &*table : nullptr);
                out.saved.push_back(saved.record);
                record = saved.record;
                // The record is saved; the journal stays for its table, which the next start
                // writes beside it.
                if (saved.tableFailure) {
                    if (!out.failure) out.failure = *saved.tableFailure;
                    continue;
                }
            } catch (const EError& e) {
                if (!out.failure) out.failure = e.message();
                continue;
            }
            forget(record);
        }
    }
    return out;
}

} // namespace orv
