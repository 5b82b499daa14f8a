// One whole session replayed headless on virtual time: setup, first ratings, three blocks of
// 1,000 items each answered and confirmed through the three feedback steps, final ratings, and
// the record saved at close. The journal writes to disk as in a real session.
#include "support/Fakes.h"
#include "support/Materials.h"
#include "support/VirtualTimers.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace orv {
namespace {

void WholeSession3x1000(benchmark::State& state) {
    constexpr int items = 1000;
    test::TempDir dir;
    test::Materials materials;
    materials.humanismo = materials.behaviorismo = materials.psicanalise =
        test::numberedItems(items);
    materials.writeTo(dir);
    long long lines = 0;
    for (auto _ : state) {
        test::FakeServices fakes;
        TForm1 form(fakes.services(dir.folder()));
        test::VirtualTimers timers(form, &fakes.clock);
        auto run = [&](void (TForm1::*handler)()) {
            form.dispatch([&] { (form.*handler)(); });
            timers.sync();
        };
        run(&TForm1::FormCreate);
        form.partnome->Caption = "Ana";
        run(&TForm1::BitBtn2Click);
        run(&TForm1::Button13Click);
        timers.advance(3000);
        run(&TForm1::Button14Click);
        for (int i = 0; i < 3 * items; ++i) {
            timers.advance(1500);
            run(&TForm1::Button16Click);
            timers.advance(700);
            run(&TForm1::confirmarClick);
            timers.advance(5000);
        }
        if (form.fase != 6) {
            state.SkipWithError("the session did not reach the final ratings");
            break;
        }
        timers.advance(3000);
        run(&TForm1::Button14Click);
        if (!form.closeRequest() || !fakes.dialogs.errors.empty()) {
            state.SkipWithError("the record was not saved");
            break;
        }
        lines = form.regmemo->Lines.count();
        state.PauseTiming();
        std::filesystem::remove(std::string(form.savedRecordPath()));
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(lines) + " record lines");
}
BENCHMARK(WholeSession3x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace orv
