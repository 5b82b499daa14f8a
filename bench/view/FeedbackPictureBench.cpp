// The window's part of the feedback step: fbpic takes the kind's picture and the view brings its
// widgets up to the model, with pictures of a camera's size in fbfeliz.jpg and fbbravo.jpg.
#include "qt/view/FormView.h"
#include "support/Fakes.h"
#include "support/JpegFiles.h"
#include "support/Materials.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace orv {
namespace {

void FeedbackPicture(benchmark::State& state) {
    test::TempDir dir;
    test::Materials m;
    m.happyPicture = m.angryPicture = false;
    m.writeTo(dir);
    jpegfile::Recipe recipe;
    recipe.width = static_cast<int>(state.range(0));
    recipe.height = static_cast<int>(state.range(1));
    recipe.noise = 40; // about as many bytes per pixel as a photo
    jpegfile::write(dir.path() / "fbfeliz.jpg", recipe);
    recipe.seed = 2;
    jpegfile::write(dir.path() / "fbbravo.jpg", recipe);

    test::FakeServices services;
    TForm1 form(services.services(dir.folder()));
    form.FormCreate();
    form.selectPage(*form.aabook, "tarefa");
    form.fbpanel1->setVisible(true);
    form.fbpanel2->setVisible(true);
    QWidget host;
    FormView view(form, &host);
    view.sync();

    // CORRETO and ERRADO in turn, as a session's schedule mixes them.
    bool correct = false;
    for (auto _ : state) {
        correct = !correct;
        form.fbpic->assign((correct ? form.feliz : form.bravo)->picture);
        view.sync();
    }
}
BENCHMARK(FeedbackPicture)
    ->ArgNames({"width", "height"})
    ->Args({121, 121})
    ->Args({8000, 6000})
    ->Args({11500, 11500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace orv

int main(int argc, char** argv) {
    // Widgets need a display server only to be shown; these are never shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
