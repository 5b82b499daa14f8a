// Any bytes as the trial lines of a journal left behind: the table rebuilt from them must be
// one the table's own writer and reader agree on, the same every time.
#include "session/TrialLog.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    using namespace orv;
    const std::string_view lines(reinterpret_cast<const char*>(data), size);
    const auto table = TrialLog::fromJournal(lines);
    if (!table) return 0;
    if (TrialLog::fromJournal(lines) != table) std::abort();
    for (const TrialItem& item : table->items) {
        if (item.blockOrder < 1 || item.blockOrder > 3) std::abort();
        if (item.approach != kApproaches[static_cast<std::size_t>(item.blockOrder - 1)])
            std::abort();
        if (item.itemNumber < 1) std::abort();
        if (!item.corrections || *item.corrections < 0) std::abort();
        if (!item.pressesAfterConfirm || *item.pressesAfterConfirm < 0) std::abort();
    }
    // Written and read back: the same rows.
    const auto read = readTrialTables(trialTableBytes(*table));
    if (!read || read->size() != (table->items.empty() ? 0u : 1u)) std::abort();
    if (!read->empty() && read->front().items != table->items) std::abort();
    return 0;
}
