// On X requests wait in the connection's buffer until it is flushed; other display servers (and
// the offscreen one of the tests) have nothing to flush.
#include "QtDisplayFlush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orv {

namespace {
// The window's connection to the X server, or none on another display server.
xcb_connection_t* connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

void flushToDisplay() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
}

void awaitDisplay() {
    // The server answers requests in order: its answer to this one comes once it has drawn the
    // pictures sent before it.
    if (xcb_connection_t* c = connection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace orv
