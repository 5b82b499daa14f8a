// Start-up with a feedback picture of a camera's size: the time it takes to read and decode
// fbfeliz.jpg with the rest of the start-up files, and the memory it takes.
#include "support/Fakes.h"
#include "support/JpegFiles.h"
#include "support/Materials.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv {
namespace {

// A program folder with the small materials and a generated fbfeliz.jpg. Made once per picture,
// since the largest take seconds to encode.
const test::TempDir& folderWith(int width, int height, bool progressive) {
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<test::TempDir>> folders;
    auto& dir = folders[{width, height, progressive}];
    if (!dir) {
        dir = std::make_unique<test::TempDir>();
        test::Materials{}.writeTo(*dir);
        jpegfile::Recipe recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.progressive = progressive;
        recipe.noise = 40; // about as many bytes per pixel as a photo at this quality
        jpegfile::write(dir->path() / "fbfeliz.jpg", recipe);
    }
    return *dir;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it is missing.
long statusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// How far the resident memory grows above where it stood while a new form starts, in MB: the
// picture, the file it came from and the decoder's buffers at their largest together. Measured
// in a child process, which starts again from the parent's memory and shares nothing back;
// -1 when the peak cannot be reset.
double startupPeakGrowthMb(const Bytes& folder) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double grown = -1;
        {
            test::FakeServices services;
            TForm1 form(services.services(folder));
            // Free memory the parent left resident would be reused without being counted: it
            // goes back first. 5 then resets the peak to the present size (Linux 4.0 and later).
            malloc_trim(0);
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5" << std::flush;
            if (clear) {
                const long before = statusKb("VmRSS");
                form.FormCreate();
                grown = static_cast<double>(statusKb("VmHWM") - before) / 1024;
            }
        }
        const bool sent = write(fds[1], &grown, sizeof grown) == sizeof grown;
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    double grown = -1;
    if (pid < 0 || read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return grown;
}

// FormCreate reads both pictures; fbbravo.jpg stays the small sample, so that the figures are the
// size's own.
void StartupWithPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const test::TempDir& dir = folderWith(width, height, state.range(2) != 0);
    test::FakeServices services;
    TForm1 form(services.services(dir.folder()));
    for (auto _ : state) {
        form.FormCreate();
        benchmark::DoNotOptimize(form.feliz->picture.get());
    }
    // A label, not counters: the script reads every benchmark of the program as one CSV table,
    // whose columns the first benchmark fixes, and splits it at every comma.
    constexpr double kMB = 1024.0 * 1024;
    char label[96];
    std::snprintf(label, sizeof label, "file %.1f MB / held %.2f MB / peak %.1f MB",
                  static_cast<double>(std::filesystem::file_size(dir.path() / "fbfeliz.jpg")) / kMB,
                  static_cast<double>(form.feliz->picture->rgb.size()) / kMB,
                  startupPeakGrowthMb(dir.folder()));
    state.SetLabel(label);
}
BENCHMARK(StartupWithPicture)
    ->ArgNames({"width", "height", "progressive"})
    ->Args({121, 121, 0})
    ->Args({8000, 6000, 0})
    ->Args({11500, 11500, 0})
    ->Args({8000, 6000, 1})
    ->Args({11500, 11500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace orv
