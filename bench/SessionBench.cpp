// One whole session replayed headless on virtual time: setup, first ratings, three blocks of
// 1,000 items each answered and confirmed through the three feedback steps, final ratings, and
// the record saved at close. The journal writes to disk as in a real session.
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/VirtualTimers.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace orv {
namespace {

// The pictures are the samples' own, from the source tree (an absolute path, so that the
// benchmark runs from any directory).
const std::filesystem::path samples = ORVALEN_SAMPLES;

void writeMaterials(const test::TempDir& dir, int items) {
    dir.write("configpadrao.txt", "humanismo.txt\r\n50\r\npsicanalise.txt\r\n50\r\n"
                                  "behaviorismo.txt\r\n50\r\ninstrucoes.txt\r\n10\r\n30\r\n10\r\n");
    for (const char* name : {"humanismo.txt", "behaviorismo.txt", "psicanalise.txt"}) {
        std::string text;
        for (int i = 0; i < items; ++i)
            text += std::string(name, 3) + " frase de teste numero " + std::to_string(i) + ".\r\n";
        dir.write(name, text);
    }
    dir.write("instrucoes.txt", "Leia cada frase com atencao.\r\n");
    dir.write("correto.txt", "Muito bem!\r\n");
    dir.write("errado.txt", "Preste mais atencao.\r\n");
    for (const char* name : {"fbfeliz.jpg", "fbbravo.jpg"})
        std::filesystem::copy_file(samples / name, dir.path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    dir.mkdir("registro");
}

void WholeSession3x1000(benchmark::State& state) {
    constexpr int items = 1000;
    test::TempDir dir;
    writeMaterials(dir, items);
    long long lines = 0;
    for (auto _ : state) {
        test::FakeClock clock;
        test::ScriptedRandom random;
        test::RecordingSound sound;
        test::ScriptedDialogs dialogs;
        TForm1 form({clock, random, sound, dialogs, dir.folder()});
        test::VirtualTimers timers(form, &clock);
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
        if (!form.closeRequest() || !dialogs.errors.empty()) {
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
