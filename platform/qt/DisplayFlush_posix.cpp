// On X requests wait in the connection's buffer until it is flushed; other display servers (and
// the offscreen one of the tests) have nothing to flush.
#include "DisplayFlush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orv {

void flushToDisplay() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

void awaitDisplay() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    // The server answers requests in order: its answer to this one comes once it has drawn the
    // pictures sent before it.
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace orv
