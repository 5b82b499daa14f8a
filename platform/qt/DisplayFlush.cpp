#include "DisplayFlush.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace orv {

void drawNow(QWidget& window) {
    // A widget just shown asks for its first drawing through an event of its own that the loop
    // would deliver only after the event being handled; delivered now, the whole change goes
    // out in one picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
    flushToDisplay();
    awaitDisplay();
}

} // namespace orv
