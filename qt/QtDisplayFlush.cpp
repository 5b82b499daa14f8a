#include "QtDisplayFlush.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace orv {

namespace {

// Notes whether any widget was drawn while it lives: every widget's drawing is a paint event.
class PaintWatch : public QObject {
public:
    PaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace

bool drawNow(QWidget& window) {
    const PaintWatch watch;
    // A widget just shown asks for its first drawing through an event of its own that the loop
    // would deliver only after the event being handled; delivered now, the whole change goes
    // out in one picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
    flushToDisplay();
    // A pass that drew nothing (a decisecond tick, ten a second) has no picture to wait for.
    if (!watch.painted()) return false;
    awaitDisplay();
    return true;
}

} // namespace orv
