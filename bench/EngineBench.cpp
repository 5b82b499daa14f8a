// Schedule building, record saving, block start and the search for earlier records of a name, at
// sizes far beyond a real session.
#include "platform/core/FastRandom.h"
#include "session/EarlierRecords.h"
#include "support/Fakes.h"
#include "support/Materials.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>

namespace orv {
namespace {

// A form in an empty program folder; the program's own generator, since shuffling is measured.
struct Bench {
    test::TempDir dir;
    test::FakeClock clock;
    FastRandom random;
    test::RecordingSound sound;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    Bench() {
        dir.mkdir("registro");
        form =
            std::make_unique<TForm1>(TForm1::Services{clock, random, sound, dialogs, dir.folder()});
        form->pastaprog = dir.folder();
    }
};

void MontaSequencia(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    std::vector<Bytes> items(static_cast<std::size_t>(n), "item");
    b.form->memo2count->Lines.assignLines(items);
    b.form->percacerto = 50;
    for (auto _ : state) {
        b.form->MontaSequencia();
        benchmark::DoNotOptimize(b.form->ListR->Items.count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MontaSequencia)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void StdShuffle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> v(static_cast<std::size_t>(n));
    std::mt19937_64 engine(1);
    for (auto _ : state) {
        std::iota(v.begin(), v.end(), 0);
        std::shuffle(v.begin(), v.end(), engine);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(StdShuffle)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Appending 100,000 record lines and saving them as the window's close does.
void SaveRecord100k(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 100000; ++i)
        b.form->regmemo->Lines.append("10:34:04 " + std::to_string(i) + " ds SIM");
    b.form->fase = phase::Humanismo;
    for (auto _ : state) {
        b.form->FormClose();
        state.PauseTiming();
        std::filesystem::remove(std::string(b.form->savedRecordPath()));
        state.ResumeTiming();
    }
}
BENCHMARK(SaveRecord100k)->Unit(benchmark::kMillisecond);

// The first "CONFIRMAR": loading a block of 100,000 items and drawing its schedule.
void BlockStart100k(benchmark::State& state) {
    Bench b;
    b.dir.write("itens.txt", test::numberedItems(100000));
    b.form->humanfile->Caption = b.form->pastaprog + "itens.txt";
    for (auto _ : state) {
        state.PauseTiming();
        b.form->fase = phase::FirstRating;
        state.ResumeTiming();
        static_cast<void>(b.form->dispatch([&] { b.form->Button14Click(); })); // timed, not judged
        benchmark::DoNotOptimize(b.form->ListR->Items.count());
    }
}
BENCHMARK(BlockStart100k)->Unit(benchmark::kMillisecond);

// "Começar" looking for the records of the participant's name in a records folder of n records
// (of 30 KB each), one in a thousand of that name.
void EarlierRecordsOfAName(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    const std::string rest = "\r\n" + std::string(30000, 'x');
    for (int i = 0; i < n; ++i) {
        const std::string name = i % 1000 == 0 ? "Ana" : "Participante " + std::to_string(i);
        b.dir.write(test::pathIn({"registro", name + std::to_string(i) + ".txt"}),
                    "Orvalen 1.0\r\nParticipante: " + name +
                        ", 21 anos, Psicologia\r\nPesquisador: Carlos\r\nSess\xE3o realizada em: "
                        "10/03/2026 09:15:00" +
                        rest);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(earlier::recordsOf(b.dir.folder(), "Ana").size());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(EarlierRecordsOfAName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv

BENCHMARK_MAIN();
