#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's connection; its headers stay out of here, since their macros (None, Bool, Status) clash
// with names of the program's headers.
struct _XDisplay;

namespace orv::screen {

// A point in the watched window's own coordinates.
struct Point {
    int x = 0;
    int y = 0;
};

using Rgb = std::uint32_t; // 0xRRGGBB

// One picture of the watched points: when the probe learnt of the damage that brought it (the
// moment the notice was read off the connection), when it had read the points, and their colours
// in the order they are watched.
struct Frame {
    std::int64_t seenNs = 0;
    std::int64_t readNs = 0;
    std::vector<Rgb> colours;
};

// An X client of its own that watches another process's window: Damage sends it a notice with
// the rectangle of every drawing; it then reads the watched points inside those rectangles (a
// one-pixel image each) and keeps a frame whenever one of them changed colour. It clicks and
// types through XTest, as a person at the machine would.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Waits for the process's viewable top-level window (by _NET_WM_PID) as large as the screen.
    void attach(pid_t pid, std::int64_t deadlineNs);
    int width() const { return width_; }
    int height() const { return height_; }
    // Watches the window from now on at the points given, which are read at once; frames of an
    // earlier window are dropped.
    void watch(const std::vector<Point>& points);

    // Reads damage until done() holds (true) or the deadline passes (false).
    bool pumpUntil(std::int64_t deadlineNs, const std::function<bool()>& done = nullptr);
    // Waits until no damage has come for quietMs, counted from the moment given or the last
    // damage after it; with needDamage, at least one damage must come after that moment first.
    // False when that does not happen before the deadline.
    bool settle(std::int64_t afterNs, int quietMs, bool needDamage, std::int64_t deadlineNs);

    // Notices of every drawing anywhere on the screen from now on, whichever window it is in and
    // whether or not one is attached: for timing a start from outside, from before the program
    // exists. A drawing no larger than a caret (3 pixels across or fewer) is not counted, so that
    // a blinking caret does not keep the screen from coming to rest.
    void watchScreen();
    struct Drawings {
        std::int64_t firstNs = 0; // when the first was seen; 0: none yet
        std::int64_t lastNs = 0;
        long count = 0; // rectangles drawn
    };
    const Drawings& drawings() const { return drawings_; }
    // Reads damage until no counted drawing has come for quietMs after at least one; false when
    // that does not happen before the deadline.
    bool settleDrawings(int quietMs, std::int64_t deadlineNs);

    // Every picture since watch(), the first being the points as they were then.
    const std::vector<Frame>& frames() const { return frames_; }

    // Moves the pointer to the point, presses the left button, holds it holdMs (reading damage
    // meanwhile) and releases it; returns the moment the release was sent.
    std::int64_t click(Point p, int holdMs);
    // Types lower-case ASCII letters and digits, key by key.
    void type(const std::string& text);
    // Presses the keys (X key names, "Alt_L", "F4") in order and releases them in reverse.
    void chord(const std::vector<std::string>& keys);

private:
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains(Point p) const {
            return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
        }
    };
    void readDamage(std::int64_t seenNs, const std::vector<Area>& areas);
    // The point's colour, or unread when the window is gone.
    Rgb readPoint(Point p, Rgb unread);

    _XDisplay* dpy_ = nullptr;
    unsigned long root_ = 0;   // Window
    unsigned long window_ = 0; // Window
    unsigned long damage_ = 0; // Damage
    int damageEvent_ = 0;
    int width_ = 0, height_ = 0;
    unsigned long redMask_ = 0xFF0000, greenMask_ = 0xFF00, blueMask_ = 0xFF;
    std::vector<Point> points_;
    std::vector<Frame> frames_;
    std::int64_t lastDamageNs_ = 0;  // when the latest batch of notices was seen
    long damageCount_ = 0;           // batches of notices so far
    unsigned long screenDamage_ = 0; // Damage of the root window, for watchScreen()
    Drawings drawings_;
};

} // namespace orv::screen
