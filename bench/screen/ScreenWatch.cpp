/*
 * Turns an X server's damage notices into timestamped pictures of chosen points, and sends clicks
 * and keys to the same server. attach() finds the window, watch() starts its notices and takes the
 * first picture, and pumpUntil() is the one loop that then reads events. The waits in settle(),
 * settleDrawings(), click(), type() and chord() all run through that loop, so frames keep being
 * gathered meanwhile. The loop sorts root window notices into drawings_ and passes the others to
 * readDamage(), which adds a frame when a colour changed.
 */
#include "ScreenWatch.h"

#include "Processes.h"
#include "Shared.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <stdexcept>

namespace orv::screen {

namespace {

// A window can go away between two requests (the program ending): such errors are expected, and
// the request that met one says so by its own result.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

ScreenWatch::ScreenWatch(const std::string& display) {
    // Xlib keeps one error handler for the whole process, not one per connection. Its default
    // handler ends the process, so a window that vanished in mid-request would take the probe with
    // it.
    XSetErrorHandler(ignoreError);
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) throw std::runtime_error("cannot connect to the X server " + display);
    int base = 0, error = 0, major = 1, minor = 1;
    // damageEvent_ receives the number the server gave the extension's first event; pumpUntil()
    // needs it to recognise notices.
    if (!XDamageQueryExtension(dpy_, &damageEvent_, &error) ||
        !XDamageQueryVersion(dpy_, &major, &minor))
        throw std::runtime_error("the X server has no Damage extension");
    if (!XTestQueryExtension(dpy_, &base, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");
    root_ = DefaultRootWindow(dpy_);
}

ScreenWatch::~ScreenWatch() {
    if (damage_) XDamageDestroy(dpy_, damage_);
    if (screenDamage_) XDamageDestroy(dpy_, screenDamage_);
    XCloseDisplay(dpy_);
}

// Looks through the root's direct children every 10 ms until one matches. The deadline is checked
// after a look, so at least one look is made even when it has already passed. Frames and points of
// the earlier window go first, since they mean nothing in the new one.
void ScreenWatch::attach(pid_t pid, std::int64_t deadlineNs) {
    if (damage_) XDamageDestroy(dpy_, damage_);
    damage_ = 0;
    window_ = 0;
    frames_.clear();
    points_.clear();
    const Atom pidAtom = XInternAtom(dpy_, "_NET_WM_PID", False);
    const int screenW = DisplayWidth(dpy_, DefaultScreen(dpy_));
    const int screenH = DisplayHeight(dpy_, DefaultScreen(dpy_));
    XWindowAttributes found{};
    while (!window_) {
        Window rootBack = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy_, root_, &rootBack, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !window_; ++i) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable ||
                    a.width < screenW || a.height < screenH)
                    continue;
                Atom type = 0;
                int format = 0;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                // Xlib hands back format 32 data as an array of longs, even where a long has 64
                // bits, hence the cast to unsigned long rather than to a 32-bit type.
                if (XGetWindowProperty(dpy_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &n, &after, &data) == Success &&
                    data && format == 32 && n == 1 &&
                    static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                    window_ = children[i];
                    found = a;
                }
                // Xlib allocates the data whether or not the process matched, so it is freed on
                // both paths.
                if (data) XFree(data);
            }
            if (children) XFree(children);
        }
        if (window_) break;
        if (nowNs() >= deadlineNs)
            throw std::runtime_error("no full-screen window of process " + std::to_string(pid) +
                                     " appeared");
        const timespec pause{0, 10 * kMs};
        ::nanosleep(&pause, nullptr);
    }
    width_ = found.width;
    height_ = found.height;
    if (found.visual) {
        redMask_ = found.visual->red_mask;
        greenMask_ = found.visual->green_mask;
        blueMask_ = found.visual->blue_mask;
    }
}

void ScreenWatch::watch(const std::vector<Point>& points) {
    if (damage_) XDamageDestroy(dpy_, damage_);
    frames_.clear();
    // A notice for every drawing, with its rectangle. Notices that only say "something changed
    // since you last looked" would let a drawing that came after the notice be read with it, and
    // so be seen before it happened.
    damage_ = XDamageCreate(dpy_, window_, XDamageReportRawRectangles);
    points_ = points;
    // The notices are in force at the server before the points are first read, so a drawing made
    // during that reading still brings a notice and a later frame.
    XSync(dpy_, False);
    Frame first;
    first.seenNs = nowNs();
    for (Point p : points_)
        first.colours.push_back(readPoint(p, 0));
    first.readNs = nowNs();
    frames_.push_back(first);
}

void ScreenWatch::watchScreen() {
    if (screenDamage_) XDamageDestroy(dpy_, screenDamage_);
    screenDamage_ = XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
    // After the sync, notices of earlier drawings are in Xlib's queue, where the loop below can
    // drop them. It empties the queue whole, so waiting notices of an attached window go too.
    XSync(dpy_, False);
    // Notices of drawings before now are not this start's.
    while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
    }
    drawings_ = {};
}

bool ScreenWatch::settleDrawings(int quietMs, std::int64_t deadlineNs) {
    for (;;) {
        const std::int64_t now = nowNs();
        if (drawings_.count > 0 && now - drawings_.lastNs >= quietMs * kMs) return true;
        if (now >= deadlineNs) return false;
        // With the last drawing at 1000 ms and quietMs 300, the wait runs to 1300 ms; a drawing at
        // 1200 ms ends it early and the next one runs to 1500 ms.
        const std::int64_t wake =
            drawings_.count > 0 ? drawings_.lastNs + quietMs * kMs : deadlineNs;
        const long before = drawings_.count;
        pumpUntil(std::min(wake, deadlineNs), [&] { return drawings_.count != before; });
    }
}

Rgb ScreenWatch::readPoint(Point p, Rgb unread) {
    XImage* im = XGetImage(dpy_, window_, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!im) return unread;
    const unsigned long px = XGetPixel(im, 0, 0);
    XDestroyImage(im);
    // Scales a channel of any width to 0..255. With a mask of 0xF800, top is 31, so a value of 16
    // becomes 16 * 255 / 31 = 131. An empty mask divides by 1 instead of 0.
    auto channel = [px](unsigned long mask) {
        const unsigned long v = (px & mask) >> shiftOf(mask);
        const unsigned long top = mask >> shiftOf(mask);
        return static_cast<Rgb>(top == 0xFF ? v : v * 255 / (top ? top : 1));
    };
    return channel(redMask_) << 16 | channel(greenMask_) << 8 | channel(blueMask_);
}

void ScreenWatch::readDamage(std::int64_t seenNs, const std::vector<Area>& areas) {
    // Counted before the early return and whether or not a colour changes: settle() waits for
    // drawing to stop, not for new frames.
    ++damageCount_;
    lastDamageNs_ = seenNs;
    if (!damage_ || frames_.empty()) return;
    // Only the points that a drawing in hand has touched: a point changed by a later drawing is
    // read when that drawing's own notice comes.
    std::vector<Rgb> colours = frames_.back().colours;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (std::any_of(areas.begin(), areas.end(),
                        [&](const Area& a) { return a.contains(points_[i]); }))
            colours[i] = readPoint(points_[i], colours[i]);
    if (colours == frames_.back().colours) return;
    frames_.push_back({seenNs, nowNs(), std::move(colours)});
}

// The order matters: drain the queue, read the points, ask done(), then look at the deadline. A
// condition met by the last batch therefore still returns true when the time has run out.
bool ScreenWatch::pumpUntil(std::int64_t deadlineNs, const std::function<bool()>& done) {
    const int fd = ConnectionNumber(dpy_);
    for (;;) {
        // Every notice in hand, then one read of the points they touched. A notice that came in
        // while the last points were being read waited in the queue: it is seen now.
        std::vector<Area> areas;
        std::int64_t seen = 0;
        while (XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type != damageEvent_ + XDamageNotify) continue;
            const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            const XRectangle& r = notice.area;
            if (screenDamage_ && notice.damage == screenDamage_) {
                // Either side being thin is enough: a 2 x 20 caret is skipped and so is a 500 x 3
                // line, while 4 x 4 is counted.
                if (r.width <= 3 || r.height <= 3) continue;
                const std::int64_t at = nowNs();
                if (drawings_.count++ == 0) drawings_.firstNs = at;
                drawings_.lastNs = at;
                continue;
            }
            // The batch takes the time of its first notice, before any point is read, so the
            // reading time does not enter seenNs.
            if (areas.empty()) seen = nowNs();
            areas.push_back({r.x, r.y, r.width, r.height});
        }
        if (!areas.empty()) readDamage(seen, areas);
        if (done && done()) return true;
        const std::int64_t left = deadlineNs - nowNs();
        if (left <= 0) return false;
        // Notices read off the connection while the points were being read wait in Xlib's
        // queue, where polling the connection would not find them.
        if (XQLength(dpy_) > 0) continue;
        pollfd p{fd, POLLIN, 0};
        const timespec wait{static_cast<time_t>(left / 1'000'000'000),
                            static_cast<long>(left % 1'000'000'000)};
        // A signal is no failure: revents is still 0, and the loop goes round and works out the
        // time left afresh.
        if (::ppoll(&p, 1, &wait, nullptr) < 0 && errno != EINTR)
            throw std::runtime_error("lost the X connection");
        if (p.revents & (POLLHUP | POLLERR)) throw std::runtime_error("lost the X connection");
    }
}

bool ScreenWatch::settle(std::int64_t afterNs, int quietMs, bool needDamage,
                         std::int64_t deadlineNs) {
    for (;;) {
        const std::int64_t now = nowNs();
        const bool damaged = lastDamageNs_ > afterNs;
        // Quiet counts from the later of the two moments. With afterNs at 1000 ms, quietMs 300 and
        // damage at 1200 ms, it returns true from 1500 ms on; without damage, and none needed,
        // from 1300 ms.
        const std::int64_t quietSince = damaged ? lastDamageNs_ : afterNs;
        const bool ready = damaged || !needDamage;
        if (ready && now - quietSince >= quietMs * kMs) return true;
        if (now >= deadlineNs) return false;
        const std::int64_t wake = ready ? quietSince + quietMs * kMs : deadlineNs;
        const long before = damageCount_;
        pumpUntil(std::min(wake, deadlineNs), [&] { return damageCount_ != before; });
    }
}

std::int64_t ScreenWatch::click(Point p, int holdMs) {
    int rx = 0, ry = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates, while the point is in the window's own.
    XTranslateCoordinates(dpy_, window_, root_, p.x, p.y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    // Xlib buffers requests; the flush sends the press now, so that the hold is counted from here.
    XFlush(dpy_);
    pumpUntil(nowNs() + holdMs * kMs);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
    return nowNs();
}

void ScreenWatch::type(const std::string& text) {
    for (char c : text) {
        // Keysyms are looked up by name, and a letter's or digit's name is the character itself. A
        // space or a punctuation mark has a longer name, so it throws, after the characters before
        // it have been sent. Shift is not pressed.
        const KeySym sym = XStringToKeysym(std::string(1, c).c_str());
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        if (sym == NoSymbol || code == 0) throw std::runtime_error(std::string("no key for ") + c);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        XFlush(dpy_);
        pumpUntil(nowNs() + 20 * kMs);
    }
}

void ScreenWatch::chord(const std::vector<std::string>& keys) {
    // Every name is resolved before the first press, so an unknown one throws with no key left
    // down.
    std::vector<KeyCode> codes;
    for (const std::string& k : keys) {
        const KeySym sym = XStringToKeysym(k.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
        if (code == 0) throw std::runtime_error("no key " + k);
        codes.push_back(code);
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XFlush(dpy_);
    pumpUntil(nowNs() + 40 * kMs);
    // For Alt_L and F4 this lets go of F4 first, so the modifier is down for the whole of the
    // other key's stroke.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(dpy_, *it, False, CurrentTime);
    XFlush(dpy_);
}

} // namespace orv::screen
