// A participant's double-click must not reach what its first click has just uncovered.
//
// After a mouse click that showed or hid something, a press that forms a double-click with that
// click's own press, by the system's rule (within the double-click interval and within the
// double-click distance of it), goes to no control but the one that click pressed: pressed
// anywhere else it is dropped, with the system's double-click message and the release that
// follow it. Every other press passes, however soon it comes: a quick participant's next answer
// is theirs.
//
// Each window feeds it its mouse input before any control sees it; it knows no toolkit.
#pragma once

#include <cstdint>
#include <optional>

namespace orv {

class TControl;

class PressGuard {
public:
    // The system's double-click rule: the interval in ms, and how far apart in pixels, along
    // each axis, two presses may be.
    struct Rule {
        std::uint64_t interval = 0;
        int distanceX = 0;
        int distanceY = 0;
    };
    struct Press {
        std::uint64_t time = 0; // ms, the input's own time stamp
        int x = 0;
        int y = 0;
        const TControl* control = nullptr; // the control under the pointer
    };

    explicit PressGuard(Rule rule) : rule_(rule) {}
    void setRule(Rule rule) { rule_ = rule; }

    // A press, or the system's double-click message that comes with a second press: true when
    // it must be dropped.
    bool press(const Press& p, bool doubleClickMessage);
    // A release: true when its press was dropped.
    bool release();
    // A key or the wheel.
    void otherInput() { releaseLast_ = false; }
    // After the window ran an event: whether it showed or hid a control. A click, that is an
    // event run on the latest release, that did so guards its press.
    void eventRan(bool changedWhatIsShown);

private:
    bool formsDoubleClick(const Press& p, const Press& first) const;

    Rule rule_;
    Press lastPress_;
    std::optional<Press> guard_;
    bool releaseLast_ = false; // the latest input was a mouse release
    bool dropping_ = false;    // a press was dropped: so are its double-click and release
};

} // namespace orv
