#pragma once

class QWidget;

namespace orv {

// Draws what has changed in the window and hands it to the display server now, in one picture.
// Left to itself Qt draws a change at its next update request, up to 5 ms later, and a widget
// just shown only after that.
void drawNow(QWidget& window);

// Hands what the window has drawn to the display server now. Qt sends its drawing requests when
// the event loop next waits; a step's moment on screen is noted only once the server has them.
void flushToDisplay();

} // namespace orv
