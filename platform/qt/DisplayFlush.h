#pragma once

namespace orv {

// Hands what the window has drawn to the display server now. Qt sends its drawing requests when
// the event loop next waits; a step's moment on screen is noted only once the server has them.
void flushToDisplay();

} // namespace orv
