#pragma once

class QWidget;

namespace orv {

// Draws what has changed in the window and hands it to the display server now, in one picture.
// Left to itself Qt draws a change at its next update request, up to 5 ms later, and a widget
// just shown only after that.
void drawNow(QWidget& window);

// Hands what is waiting for the display server to it now. Qt's backing store flushes the
// connection after a drawing it hands over, but not when it draws nothing or synchronises a resize
// with the window manager instead; a step's moment on screen is noted only once the server has
// its drawing.
void flushToDisplay();

} // namespace orv
