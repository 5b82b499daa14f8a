#include "WindowRig.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace orv::bench {

WindowRig::WindowRig(int itemsPerBlock, Wakeup wakeup) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const QDir samples(ORVALEN_SAMPLES);
    for (const QString& name : samples.entryList(QDir::Files))
        QFile::copy(samples.filePath(name), dir_.filePath(name));
    QDir(dir_.path()).mkdir("registro");
    write("configpadrao.txt", "humanismo.txt\r\n50\r\npsicanalise.txt\r\n50\r\nbehaviorismo.txt\r\n"
                              "50\r\ninstrucoes.txt\r\n10\r\n30\r\n10\r\n");
    for (const char* name : {"humanismo.txt", "behaviorismo.txt", "psicanalise.txt"}) {
        std::string items;
        for (int i = 0; i < itemsPerBlock; ++i)
            items += "Frase de teste numero " + std::to_string(i) + ".\r\n";
        write(name, items);
    }
    const Bytes folder = folderPath(dir_.path());
    form_ = std::make_unique<TForm1>(TForm1::Services{clock_, random_, sound_, boxes_, folder});
    auto ticks = std::make_unique<ProbedTicks>(wakeup);
    ticks_ = ticks.get();
    window_ = std::make_unique<Form1Window>(*form_, std::move(ticks));
}

WindowRig::~WindowRig() {
    // The hooks refer to the benchmark's own variables, which are gone by now.
    ticks_->beforeTick = nullptr;
    ticks_->afterTick = nullptr;
    ticks_->periodStarted = nullptr;
    window_.reset();
    form_.reset();
}

void WindowRig::write(const char* name, const std::string& bytes) {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(std::string("cannot write ") + name);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void WindowRig::start() {
    window_->create();
    window_->showOnScreen();
    QApplication::setActiveWindow(window_.get());
    sound_.load();
    runUntil([this] { return !form_->sizetimer.Enabled(); }, std::chrono::seconds(5));
    checkNoBoxes();
}

void WindowRig::click(const char* control) {
    QWidget* w = window_->view().widget(control);
    if (!w || !w->isVisible()) throw std::runtime_error(std::string(control) + " is not shown");
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void WindowRig::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    bool late = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&late] { late = true; });
    guard.start(limit);
    while (!done()) {
        if (late) throw std::runtime_error("the window did not get there in time");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void WindowRig::goTo(const std::string& page) {
    click("BitBtn2");
    click("Button13");
    if (page == "tarefa") click("Button14");
    checkNoBoxes();
    if (form_->aabook->activePage()->name() != page)
        throw std::runtime_error("the window is not on page " + page);
}

void WindowRig::checkNoBoxes() const {
    if (!boxes_.shown.empty())
        throw std::runtime_error("the window showed a box: " + cp1252ToUtf8(boxes_.shown.front()));
}

} // namespace orv::bench
