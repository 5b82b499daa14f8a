#pragma once

#include "platform/core/LineList.h"
#include "platform/core/Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

class HeldFile;

// A copy of the session record on disk while the session runs, so that a killed program, a lost
// display or a shutdown does not lose the participant's data. Beside it, in a second file, go the
// trial table's events (TrialLog's journal lines), written with the record line they belong to;
// the recovery rebuilds the table from them. Each session has a journal of its
// own, held by its program while it runs, so that another program started on the same folder
// leaves it alone. Each line reaches the file whole or is finished before the next one; sync()
// puts them on the disk, at moments that cost the participant nothing. Write failures never
// disturb the session: what the disk refused is kept in memory and written as soon as it can
// be, and the record in memory is what the normal save writes.
class Journal {
public:
    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts the journal with the lines the record already has. It lies in the records folder,
    // or beside the program while that folder is missing or cannot be written.
    void start(const Bytes& programFolder, const Bytes& participant, const MemoLines& record,
               std::string_view trialLines = {});
    // The computer the session runs on, as the system names it (UTF-8), written beside the
    // journal with the system's name so that a start on another computer leaves it alone. Set
    // before start().
    void setComputer(const Bytes& computer) { computer_ = computer; }
    // A record line, and the trial table's journal lines that go with it.
    void append(const Bytes& line, std::string_view trialLines = {});
    // Trial table lines that go with no record line (the moment a step reached the screen).
    void appendTrials(std::string_view trialLines);
    // Asks for the lines written so far to be put on the disk; the window does it once the
    // screen of the moment is drawn, so the wait for the disk never shows.
    void requestSync() { syncWanted_ = active() && dirty_; }
    // The request, once: the caller then syncs when it suits the screen.
    [[nodiscard]] bool takeSyncRequest() {
        const bool wanted = syncWanted_;
        syncWanted_ = false;
        return wanted;
    }
    void sync();
    // Notes the name the record is about to take, so that a start after a kill in the middle
    // of the save can tell that the record is already on disk.
    void noteSaving(const Bytes& recordPath);
    // Removes the journal once the record is saved (savedRecord names it), or when the session
    // does not need one (empty). The journal is first marked as done, with the record's name, so
    // that a journal which stays (another program holds it open, or the removal fails) is only
    // removed by a later start, never saved again.
    void discard(const Bytes& savedRecord = Bytes());
    bool active() const { return started_; }
    // Whether, once the journal was on the disk, a line had to wait in memory because the disk
    // (a share that went away, a full disk) did not take it: a kill in that time would have lost
    // it. The record in memory still has every line.
    bool fellBehind() const { return fellBehind_; }
    // The journal's file; empty while the disk has not taken it yet.
    const Bytes& path() const { return path_; }

    // The files of one session's journal in a folder, by the session's tag.
    static Bytes journalPath(const Bytes& folder, const Bytes& tag);
    static Bytes namePath(const Bytes& folder, const Bytes& tag);
    static Bytes savingPath(const Bytes& folder, const Bytes& tag);
    static Bytes trialsPath(const Bytes& folder, const Bytes& tag);
    // The mark of a journal whose session is saved (or needs no record): the record's path.
    static Bytes savedPath(const Bytes& folder, const Bytes& tag);
    // The computer and the system that write the journal, a line each.
    static Bytes hostPath(const Bytes& folder, const Bytes& tag);

    // No session lasts longer: a journal of another computer unchanged for longer is one that
    // computer left behind.
    static constexpr std::int64_t kLongestSessionSeconds = std::int64_t{24} * 60 * 60;

    struct Recovery {
        std::vector<Bytes> saved;     // the records made from journals left behind
        std::vector<Bytes> tables;    // trial tables written beside records saved earlier
        std::optional<Bytes> failure; // what kept a journal from being saved (it stays)
        // Journals of other computers, unchanged for longer than any session lasts, left alone.
        struct Elsewhere {
            Bytes computer; // UTF-8
            Bytes journal;
        };
        std::vector<Elsewhere> elsewhere;
    };
    // Which journals a start takes. computer: this one (empty: every journal counts as this
    // computer's, as before journals named theirs); everyComputer: other computers' too, as
    // when asked for on the command line; nowSeconds: the time now, in seconds since 1970 (UTC).
    struct Scope {
        Bytes computer;
        bool everyComputer = false;
        std::int64_t nowSeconds = 0;
    };
    // Turns every journal left behind by an earlier run, and held by no running program, into a
    // record under the normal naming rule, with its trial table (marked recovered) when the
    // journal has one. An empty journal is removed without a record; one whose record is already
    // on disk gets its table written beside that record when the table is missing or cut short,
    // and is removed. A journal stays, and failure says why, while its record or table cannot be
    // written. A journal marked as saved is only removed. A journal that names another computer
    // is that computer's to recover (its program may be running there, and a share need not pass
    // its lock on): it is left alone unless the scope takes every computer, and named in
    // elsewhere once unchanged for longer than any session lasts. A journal that names no
    // computer (an earlier version's) counts as this computer's.
    [[nodiscard]] static Recovery recover(const Bytes& programFolder,
                                          const std::function<std::int32_t(std::int32_t)>& draw,
                                          const Scope& scope);
    // Every journal as this computer's.
    [[nodiscard]] static Recovery recover(const Bytes& programFolder,
                                          const std::function<std::int32_t(std::int32_t)>& draw);

private:
    void flush();
    bool open();

    bool started_ = false;
    Bytes programFolder_;
    Bytes participant_;
    Bytes folder_;
    Bytes tag_;
    Bytes path_;
    std::unique_ptr<HeldFile> file_;
    std::uint64_t written_ = 0; // bytes of the file that hold journal lines or part of one
    Bytes pending_;             // what the disk has not taken yet, in order
    // The same for the trial table's lines.
    std::unique_ptr<HeldFile> trialFile_;
    std::uint64_t trialsWritten_ = 0;
    std::string trialsPending_;
    bool nameWritten_ = false;
    Bytes computer_;
    bool hostWritten_ = false;
    bool dirty_ = false;
    bool syncWanted_ = false;
    bool fellBehind_ = false;
};

} // namespace orv
