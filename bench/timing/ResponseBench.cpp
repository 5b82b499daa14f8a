// From a click's mouse event to its record line: "SIM" and "Corrigir" in turn, each appending
// one line to the record (and to the journal on disk).
#include "Benches.h"
#include "CpuLoad.h"
#include "Report.h"
#include "Summary.h"
#include "WindowRig.h"

#include <QCoreApplication>
#include <QEvent>

namespace orv::bench {
namespace {

// Converting to a double keeps the fraction: 1250 microseconds give 1.25.
double msOf(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes when the application receives a mouse release, before any widget sees it.
class ReleaseWatch : public QObject {
public:
    Steady::time_point at{};
    bool seen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // An application filter sees the events of all objects, so others than widgets are
        // skipped; seen keeps the first release until the loop clears it.
        if (e->type() == QEvent::MouseButtonRelease && o->isWidgetType() && !seen) {
            at = Steady::now();
            seen = true;
        }
        // False lets the release go on to its widget, without which no click would follow.
        return false;
    }
};

} // namespace

// The filter and the two wrapped handlers leave their times in local variables. click() delivers
// its mouse events before it returns, so the loop can read them straight after it.
void responseBench(const Options& o) {
    CpuLoad load(o.load);
    WindowRig rig(10, o.loopTimers ? Wakeup::LoopTimer : bestWakeup());
    rig.start();
    TForm1& form = rig.form();
    rig.goTo("tarefa");

    ReleaseWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    std::vector<double> toLine, toDrawn;
    Steady::time_point appended{};
    int lines = 0;
    FormView& view = rig.window().view();
    auto clicked = view.clicked;
    // The handler found here is copied and still called, and the clock is read only once it has
    // returned, with the line appended.
    view.clicked = [&, clicked](TControl& c) {
        clicked(c);
        appended = Steady::now();
    };
    auto runEvent = view.runEvent;
    view.runEvent = [&, runEvent](const std::function<void()>& event) {
        runEvent(event);
        // An event that runs before the release finds seen false, and one with no click handled
        // since the release finds an older appended; neither is counted.
        if (watch.seen && appended > watch.at) toDrawn.push_back(msOf(Steady::now() - watch.at));
    };

    for (int i = 0; i < o.clicks; ++i) {
        lines = form.regmemo->Lines.count();
        watch.seen = false;
        rig.click(i % 2 ? "corrigir" : "Button16");
        // Exactly one new line is accepted, and an appended older than the release means that the
        // click handler did not run this time.
        if (form.regmemo->Lines.count() != lines + 1 || !watch.seen || appended < watch.at)
            throw std::runtime_error("a click did not append its record line");
        toLine.push_back(msOf(appended - watch.at));
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    rig.checkNoBoxes();

    const std::string c = o.loadName();
    const Summary s = Summary::of(toLine);
    const Summary d = Summary::of(toDrawn);
    const std::string n = std::to_string(o.clicks) + " clicks";
    // The goal is tested on the unrounded value: a median of 0.9996 prints as 1.000 ms and still
    // meets it.
    Report::row("Response", "mouse release to record line appended: median, " + n, c,
                Report::ms(s.median, 3), "< 1 ms", Report::met(s.median < 1));
    Report::row("Response", "mouse release to record line appended: max, " + n, c,
                Report::ms(s.max, 3), "< 1 ms", Report::met(s.max < 1));
    Report::row("Response", "mouse release to window brought up to date: median / max", c,
                Report::ms(d.median, 3) + " / " + Report::ms(d.max, 3), "-", "-");
}

} // namespace orv::bench
