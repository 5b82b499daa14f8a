#pragma once

class QWidget;

namespace orv {

// Draws what has changed in the window and hands it to the display server now, in one picture,
// and returns once the server has drawn it (awaitDisplay). Returns whether anything was drawn;
// when nothing was, it returns at once.
// Left to itself Qt draws a change at its next update request, up to 5 ms later, and a widget
// just shown only after that.
bool drawNow(QWidget& window);

// Hands what is waiting for the display server to it now. Qt's backing store flushes the
// connection after a drawing it hands over, but not when it draws nothing or synchronises a resize
// with the window manager instead; a step's moment on screen is noted only once the server has
// its drawing.
void flushToDisplay();

// Waits until the display server has carried out what it was handed. Until then the picture is
// not on screen, and a whole page takes the server longer than a panel: a step timed only to its
// hand-over would show longer or shorter than noted by the difference.
void awaitDisplay();

} // namespace orv
