// Any bytes as a session record: the reader either refuses them with a reason or gives rows that
// the trial table writes and reads back unchanged.
#include "session/RecordReader.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    using namespace orv;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the date order.
    RecordReadOptions options;
    if (size > 0) options.dateOrder = static_cast<DateOrder>(data[0] % 3);
    RecordRead r = readRecord(bytes, "registro.txt", options);
    if (r.accepted != r.rejection.empty()) std::abort();
    if (!r.accepted) return 0;
    const TrialSession& s = r.table.session;
    if (s.complete && s.recovered) std::abort();
    if (r.cutMidLine && s.recovered) std::abort();
    if (s.complete && r.endLines == 0) std::abort();
    if (r.notes.size() > 21) std::abort();
    if (!s.start.empty() && r.date == RecordRead::DateState::Unreadable) std::abort();
    // The start is one of the readings, and an ambiguous one has two that differ.
    if (!s.start.empty() &&
        std::find(r.startIn.begin(), r.startIn.end(), s.start) == r.startIn.end())
        std::abort();
    if (r.date == RecordRead::DateState::Ambiguous && !s.start.empty() &&
        std::count_if(r.startIn.begin(), r.startIn.end(),
                      [](const std::string& x) { return !x.empty(); }) < 2)
        std::abort();
    int lastBlock = 0;
    for (const TrialItem& i : r.table.items) {
        if (i.blockOrder < 1 || i.blockOrder > 3 || i.blockOrder < lastBlock || i.itemNumber < 1)
            std::abort();
        lastBlock = i.blockOrder;
        // A confirmed answer is an answer given.
        if (i.finalAnswer != Answer::None && i.firstAnswer == Answer::None) std::abort();
        if (i.finalAnswer != Answer::None && !i.confirmDs) std::abort();
    }
    if (r.table.items.empty()) return 0;
    r.table.session.sessionId = "fuzz";
    const std::string written = trialTableBytes(r.table);
    std::string why;
    const auto back = readTrialTables(written, &why);
    if (!back || back->size() != 1 || trialTableBytes(back->front()) != written) std::abort();
    return 0;
}
