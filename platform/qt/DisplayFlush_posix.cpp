// On X requests wait in the connection's buffer until it is flushed; other display servers (and
// the offscreen one of the tests) have nothing to flush.
#include "DisplayFlush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace orv {

void flushToDisplay() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

} // namespace orv
