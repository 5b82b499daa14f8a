#pragma once

#include "ScreenWatch.h"

#include <string>
#include <vector>

namespace orv::screen {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    Point centre() const { return {x + w / 2, y + h / 2}; }
};

// What is on screen during an item, told by the watched points.
enum class Step { Other, Item, Confirm, PreFeedback, Feedback, Blackout };
const char* stepName(Step s);

// What the probe needs of the window's design, in page coordinates: where to click, which points
// tell the steps of an item apart, and their colours. Read from the form's own design, so that it
// follows a control that moves.
struct Layout {
    int bookWidth = 0, bookHeight = 0;
    // Where to click, page by page.
    Rect name, start, instructionsStart, ratingsConfirm, sim, confirmar;
    // The watched points, in this order in a frame's colours:
    //  margin   the task page's background beside the feedback panel: only the blackout covers it
    //  frame    the feedback panel's black frame: shown in pre-feedback and feedback
    //  inner    inside the feedback panel beside the picture: its inner white panel is shown only
    //           in feedback; in pre-feedback the black outer panel shows through
    //  confirm  the confirmation panel, above the feedback panel
    Point margin, frame, inner, confirm;
    Rgb page = 0, blackout = 0, outer = 0, white = 0, panel = 0;

    // The watched points in the window, with the page book centred in it.
    std::vector<Point> watched(int windowWidth, int windowHeight) const;
    Point inWindow(Point p, int windowWidth, int windowHeight) const;
    Step classify(const std::vector<Rgb>& colours) const;
};

// The design of a form made with stand-in services: nothing is read or shown.
Layout designLayout();

} // namespace orv::screen
