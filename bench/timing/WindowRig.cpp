/*
 * Builds the form and its window over a temporary folder of materials and drives them with
 * simulated mouse clicks. The folder is written before the form is made, and the form before the
 * window that works on it. start() has to come before click() and goTo(), since a click needs a
 * visible widget. Boxes do not stop the run by themselves: they collect in boxes_ until
 * checkNoBoxes() turns the first one into an exception.
 */
#include "WindowRig.h"

#include "support/Materials.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace orv::bench {

WindowRig::WindowRig(int itemsPerBlock, Wakeup wakeup) {
    test::Materials materials = test::Materials::samples();
    materials.humanismo = materials.behaviorismo = materials.psicanalise =
        test::numberedItems(itemsPerBlock);
    materials.sounds = true;
    materials.writeTo(dir_);
    const Bytes folder = dir_.folder();
    form_ = std::make_unique<TForm1>(TForm1::Services{clock_, random_, sound_, boxes_, folder});
    auto ticks = std::make_unique<ProbedTicks>(wakeup);
    // Taken before the move below empties the unique_ptr; ticks() and the destructor reach the
    // hooks through it.
    ticks_ = ticks.get();
    window_ = std::make_unique<Form1Window>(*form_, std::move(ticks));
}

WindowRig::~WindowRig() {
    // The hooks refer to the benchmark's own variables, which are gone by now.
    ticks_->beforeTick = nullptr;
    ticks_->afterTick = nullptr;
    ticks_->periodStarted = nullptr;
    ticks_->shownAt = nullptr;
    // The window was built on a reference to the form, so it goes first.
    window_.reset();
    form_.reset();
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
    // A condition that already holds returns without handling a single event.
    while (!done()) {
        if (late) throw std::runtime_error("the window did not get there in time");
        // This sleeps until something happens; the guard's own timeout is such an event, so the
        // limit is noticed even in an idle window.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void WindowRig::goTo(const std::string& page) {
    click("BitBtn2");
    click("Button13");
    // Both routes share the first two clicks, and "orvalens" stops there; another name ends in the
    // exception below.
    if (page == "tarefa") click("Button14");
    checkNoBoxes();
    if (form_->aabook->activePage()->name() != page)
        throw std::runtime_error("the window is not on page " + page);
}

void WindowRig::checkNoBoxes() const {
    for (const auto* shown : {&boxes_.errors, &boxes_.infos})
        if (!shown->empty())
            throw std::runtime_error("the window showed a box: " + cp1252ToUtf8(shown->front()));
}

} // namespace orv::bench
