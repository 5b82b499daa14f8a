#pragma once

#include "platform/core/LineList.h"
#include "platform/core/Text.h"

#include <cstdint>
#include <functional>

namespace orv {

// A copy of the session record on disk while the session runs, so that a killed program, a lost
// display or a shutdown does not lose the participant's data. Each line reaches the file as it
// is appended; sync() puts it on the disk, at moments that cost the participant nothing. Write
// failures never disturb the session: the record in memory is what the normal save writes.
class Journal {
public:
    // Starts the journal in the records folder with the lines the record already has.
    void start(const Bytes& programFolder, const Bytes& participant, const MemoLines& record);
    void append(const Bytes& line);
    // Asks for the lines written so far to be put on the disk; the window does it once the
    // screen of the moment is drawn, so the wait for the disk never shows.
    void requestSync() { syncWanted_ = active() && dirty_; }
    // The request, once: the caller then syncs when it suits the screen.
    bool takeSyncRequest() {
        const bool wanted = syncWanted_;
        syncWanted_ = false;
        return wanted;
    }
    void sync();
    // Removes the journal once the record is saved, or when the session does not need one.
    void discard();
    bool active() const { return !path_.empty(); }
    const Bytes& path() const { return path_; }

    // The journal's file names in a records folder.
    static Bytes journalPath(const Bytes& registroFolder);
    static Bytes namePath(const Bytes& registroFolder);

    // Turns a journal left behind by an earlier run into a record under the normal naming rule.
    // Returns the recovered record's path, or an empty text when there was nothing to recover.
    static Bytes recover(const Bytes& programFolder,
                         const std::function<std::int32_t(std::int32_t)>& draw);

private:
    Bytes path_;
    Bytes nameFile_;
    bool dirty_ = false;
    bool syncWanted_ = false;
};

} // namespace orv
