// One whole session replayed headless on virtual time: setup, first ratings, three blocks of
// 1,000 items each answered and confirmed through the three feedback steps, final ratings, and
// the record saved at close. The journal writes to disk as in a real session. Then the save at
// close alone, with its trial table, and what the table adds to one record line of the journal.
#include "session/Journal.h"
#include "session/Phase.h"
#include "session/TrialLog.h"
#include "support/Fakes.h"
#include "support/Materials.h"
#include "support/VirtualTimers.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace orv {
namespace {

constexpr int kItems = 1000;

void writeMaterials(const test::TempDir& dir) {
    test::Materials materials;
    materials.humanismo = materials.behaviorismo = materials.psicanalise =
        test::numberedItems(kItems);
    materials.writeTo(dir);
}

// From the start to the final rating confirmed: every item answered SIM and confirmed. False
// when the session did not get there.
bool runToTheEndPage(TForm1& form, test::VirtualTimers& timers) {
    auto run = [&](void (TForm1::*handler)()) {
        // Whether the session got there is checked at its end page.
        static_cast<void>(form.dispatch([&] { (form.*handler)(); }));
        timers.sync();
    };
    run(&TForm1::FormCreate);
    form.partnome->Caption = "Ana";
    run(&TForm1::BitBtn2Click);
    run(&TForm1::Button13Click);
    timers.advance(3000);
    run(&TForm1::Button14Click);
    for (int i = 0; i < 3 * kItems; ++i) {
        timers.advance(1500);
        run(&TForm1::Button16Click);
        timers.advance(700);
        run(&TForm1::confirmarClick);
        timers.advance(5000);
    }
    if (form.fase != phase::FinalRating) return false;
    timers.advance(3000);
    run(&TForm1::Button14Click);
    return true;
}

void removeSaved(const TForm1& form) {
    std::filesystem::remove(std::string(form.savedRecordPath()));
    std::filesystem::remove(std::string(form.savedTablePath()));
}

void WholeSession3x1000(benchmark::State& state) {
    test::TempDir dir;
    writeMaterials(dir);
    long long lines = 0;
    for (auto _ : state) {
        test::FakeServices fakes;
        TForm1 form(fakes.services(dir.folder()));
        test::VirtualTimers timers(form, &fakes.clock);
        if (!runToTheEndPage(form, timers)) {
            state.SkipWithError("the session did not reach the final ratings");
            break;
        }
        if (!form.closeRequest() || !fakes.dialogs.errors.empty()) {
            state.SkipWithError("the record was not saved");
            break;
        }
        lines = form.regmemo->Lines.count();
        state.PauseTiming();
        removeSaved(form);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(lines) + " record lines");
}
BENCHMARK(WholeSession3x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same session run untimed; timed is only the close: the end line, the record and its trial
// table of 3,000 rows written and put on the disk, and the journal removed.
void SaveAtClose3x1000(benchmark::State& state) {
    test::TempDir dir;
    writeMaterials(dir);
    std::uintmax_t recordBytes = 0, tableBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::FakeServices fakes;
        TForm1 form(fakes.services(dir.folder()));
        test::VirtualTimers timers(form, &fakes.clock);
        if (!runToTheEndPage(form, timers)) {
            state.SkipWithError("the session did not reach the final ratings");
            break;
        }
        state.ResumeTiming();

        const bool closed = form.closeRequest();

        state.PauseTiming();
        if (!closed || !fakes.dialogs.errors.empty() || form.savedTablePath().empty()) {
            state.SkipWithError("record and table were not saved");
            break;
        }
        recordBytes = std::filesystem::file_size(std::string(form.savedRecordPath()));
        tableBytes = std::filesystem::file_size(std::string(form.savedTablePath()));
        removeSaved(form);
        state.ResumeTiming();
    }
    state.SetLabel("record " + std::to_string(recordBytes / 1024) + " KiB, table " +
                   std::to_string(tableBytes / 1024) + " KiB");
}
BENCHMARK(SaveAtClose3x1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One record line through the journal, as a tick or a click appends it: alone, and with the trial
// event that goes with it (kept in memory by the log, written by the same flush).
void JournalLine(benchmark::State& state) {
    const bool withEvent = state.range(0) != 0;
    test::TempDir dir;
    dir.mkdir("registro");
    test::FakeClock clock;
    TrialLog log(clock);
    log.begin(TrialSession{});
    log.blockStarted(1);
    log.item(1, "Uma frase de teste de tamanho comum para um item.", true);
    Journal journal;
    journal.start(dir.folder(), "Ana", MemoLines(), log.takeJournalLines());
    const Bytes line = "10:34:11 CORRETO Muito bem!";
    for (auto _ : state) {
        if (withEvent) {
            log.feedback(true, "Muito bem!");
            journal.append(line, log.takeJournalLines());
        } else {
            journal.append(line);
        }
    }
    journal.discard();
    state.SetLabel(withEvent ? "record line and trial event" : "record line");
}
BENCHMARK(JournalLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
