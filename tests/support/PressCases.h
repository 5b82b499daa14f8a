#pragma once

// The cases of the double-click rule that every window's test drives through its own window, so
// that each toolkit is held to the same presses: points on the page book, times in ms, and the
// controls and pages by name.

#include <string>
#include <vector>

namespace orv::test {

struct BookPoint {
    int x = 0;
    int y = 0;
};

// A double-click on a control whose click uncovers another under the pointer.
struct DoubleClickCase {
    std::vector<const char*> before; // clicked one by one first
    const char* pressed;
    BookPoint at; // where the pressed control and the uncovered one overlap
    const char* uncovered;
    const char* shows; // what the uncovered control's click shows
};

inline std::vector<DoubleClickCase> doubleClickCases() {
    return {
        {{}, "BitBtn2", {700, 530}, "Button13", "orvalens"},
        {{"BitBtn2"}, "Button13", {400, 520}, "Button14", "tarefa"},
        {{"BitBtn2", "Button13", "Button14"}, "Button17", {350, 436}, "confirmar", "fbpanel1"},
    };
}

// Presses on the first item, after its "NÃO", each a click at a moment after the first.
struct QuickPressCase {
    struct Click {
        BookPoint at;
        int ms; // after the case's first press
    };
    std::string what;
    std::vector<Click> clicks;
    const char* shows; // what the last click shows when it goes through
    bool goesThrough;
};

// interval: the system's double-click interval in ms; away: a distance in pixels within its
// double-click distance.
inline std::vector<QuickPressCase> quickPressCases(int interval, int away) {
    // Where "NÃO" and the "Confirmar" it uncovers overlap, the centres of the confirmation
    // panel's buttons, and the centre of "NÃO".
    const BookPoint overlap{350, 436}, confirmar{332, 428}, corrigir{444, 428}, nao{381, 444};
    return {
        {"Confirmar at its own place, 150 ms after NÃO",
         {{overlap, 0}, {confirmar, 150}},
         "fbpanel1",
         true},
        {"the same spot, 150 ms after NÃO", {{overlap, 0}, {overlap, 150}}, "fbpanel1", false},
        {std::to_string(away) + " px away, 150 ms after NÃO",
         {{overlap, 0}, {{overlap.x + away, overlap.y}, 150}},
         "fbpanel1",
         false},
        {"the same spot, after the interval",
         {{overlap, 0}, {overlap, interval + 1}},
         "fbpanel1",
         true},
        {"NÃO at its own place, 250 ms after Corrigir",
         {{overlap, 0}, {corrigir, 1000}, {nao, 1250}},
         "confirmpanel",
         true},
    };
}

} // namespace orv::test
