// A plain X client that changes its window's colour on absolute deadlines or at clicks, for the
// screen probe's self-test: the probe watches it as it watches the program, and the difference
// between the moment a fill was sent and the moment the probe saw it is the probe's own
// resolution.
//
//   orvalen_screen_flipper --changes N --pattern MS,MS,... [--draw fill|image] [--react]
//
// It fills its full-screen window with the first colour, waits for a line on its standard
// input, then makes N changes through three colours, change k + 1 coming the k-th pattern time
// (the pattern repeats) after change k, or with --react one at each mouse release, and writes one
// line per change once done:
//   change <k> <rrggbb> <pixels> <deadline ns> <sent ns> <synced ns>
// on the monotonic clock: deadline the planned moment (with --react, the moment the release was
// read), sent right before XFlush, synced after XSync returned.
//
// --draw fill (the default) has the server fill the whole window. --draw image sends each change
// as a toolkit sends its drawing: an image in memory shared with the server (MIT-SHM), prepared
// before the deadline and put at it; odd changes cover the whole window, even ones a centred
// panel two fifths of its width and height, so that the server's own time for a large and a
// small change can be told apart.
#include "Shared.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

namespace {

using orv::screen::nowNs;
using orv::screen::shiftOf;

constexpr unsigned long kColours[] = {0x000000, 0xFFFFFF, 0x2060C0};

// The pixel of an 0xRRGGBB colour on a true-colour visual.
unsigned long pixelOf(const Visual* v, unsigned long rgb) {
    const auto channel = [](unsigned long value, unsigned long mask) {
        const unsigned long top = mask >> shiftOf(mask);
        return (value * top / 255) << shiftOf(mask);
    };
    return channel(rgb >> 16 & 0xFF, v->red_mask) | channel(rgb >> 8 & 0xFF, v->green_mask) |
           channel(rgb & 0xFF, v->blue_mask);
}

struct Change {
    int k;
    unsigned long rgb;
    long pixels;
    std::int64_t deadline, sent, synced;
};

struct Area {
    int x, y, w, h;
};

// An image of the whole window in memory the server reads itself: a put sends only its place.
class SharedImage {
public:
    SharedImage(Display* dpy, Visual* visual, int depth, int w, int h) : dpy_(dpy) {
        if (!XShmQueryExtension(dpy)) throw std::runtime_error("the server has no MIT-SHM");
        image_ = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &info_, static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!image_) throw std::runtime_error("cannot make a shared image");
        info_.shmid =
            ::shmget(IPC_PRIVATE,
                     static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(h),
                     IPC_CREAT | 0600);
        if (info_.shmid < 0) throw std::runtime_error("cannot get shared memory");
        info_.shmaddr = image_->data = static_cast<char*>(::shmat(info_.shmid, nullptr, 0));
        info_.readOnly = False;
        XShmAttach(dpy, &info_);
        XSync(dpy, False);
        // Gone once both sides have let go of it, whatever happens to the flipper.
        ::shmctl(info_.shmid, IPC_RMID, nullptr);
    }
    ~SharedImage() {
        XShmDetach(dpy_, &info_);
        XSync(dpy_, False);
        XDestroyImage(image_);
        ::shmdt(info_.shmaddr);
    }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    void paint(const Area& a, unsigned long pixel) {
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                XPutPixel(image_, x, y, pixel);
    }
    void put(Window win, GC gc, const Area& a) {
        XShmPutImage(dpy_, win, gc, image_, a.x, a.y, a.x, a.y, static_cast<unsigned>(a.w),
                     static_cast<unsigned>(a.h), False);
    }

private:
    Display* dpy_;
    XShmSegmentInfo info_{};
    XImage* image_ = nullptr;
};

int run(int changes, const std::vector<long>& pattern, bool image, bool react) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) throw std::runtime_error("cannot connect to the X server");
    const int screen = DefaultScreen(dpy);
    Visual* visual = DefaultVisual(dpy, screen);
    if (visual->c_class != TrueColor) throw std::runtime_error("the screen is not true colour");
    const int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
    const Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0,
                                           pixelOf(visual, kColours[0]));
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(dpy, win, StructureNotifyMask | (react ? ButtonPressMask | ButtonReleaseMask : 0));
    XMapWindow(dpy, win);
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == MapNotify) break;
    }
    const GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSetForeground(dpy, gc, pixelOf(visual, kColours[0]));
    XFillRectangle(dpy, win, gc, 0, 0, w, h);
    XSync(dpy, False);

    std::unique_ptr<SharedImage> shared;
    if (image) shared = std::make_unique<SharedImage>(dpy, visual, DefaultDepth(dpy, screen), w, h);
    const Area whole{0, 0, w, h}, panel{w * 3 / 10, h * 3 / 10, w * 2 / 5, h * 2 / 5};

    char go[16];
    if (::read(0, go, sizeof go) <= 0) throw std::runtime_error("no start line on stdin");

    std::vector<Change> log;
    log.reserve(changes);
    std::int64_t deadline = nowNs() + 50'000'000;
    for (int k = 1; k <= changes; ++k) {
        const unsigned long rgb = kColours[k % 3];
        const Area& area = image && k % 2 == 0 ? panel : whole;
        // The image is drawn before the deadline, as a program draws before it flushes.
        if (shared) shared->paint(area, pixelOf(visual, rgb));
        if (react) {
            for (XEvent e;;) {
                XNextEvent(dpy, &e);
                if (e.type == ButtonRelease) break;
            }
            deadline = nowNs();
        } else {
            const timespec at{static_cast<time_t>(deadline / 1'000'000'000),
                              static_cast<long>(deadline % 1'000'000'000)};
            while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
        }
        if (shared) {
            shared->put(win, gc, area);
        } else {
            XSetForeground(dpy, gc, pixelOf(visual, rgb));
            XFillRectangle(dpy, win, gc, 0, 0, w, h);
        }
        // Taken before the change leaves: were the flipper put off between the two, the delay
        // would count against the watcher, never for it.
        const std::int64_t sent = nowNs();
        XFlush(dpy);
        XSync(dpy, False);
        log.push_back({k, rgb, static_cast<long>(area.w) * area.h, deadline, sent, nowNs()});
        deadline += pattern[static_cast<std::size_t>(k - 1) % pattern.size()] * 1'000'000;
    }
    shared.reset();
    for (const Change& c : log)
        std::printf("change %d %06lX %ld %lld %lld %lld\n", c.k, c.rgb, c.pixels,
                    static_cast<long long>(c.deadline), static_cast<long long>(c.sent),
                    static_cast<long long>(c.synced));
    std::fflush(stdout);
    XFreeGC(dpy, gc);
    XCloseDisplay(dpy);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        bool image = false;
        const orv::screen::FlipperOptions o = orv::screen::parseFlipperOptions(
            argc, argv, [&](const std::string& a, const std::string& v) {
                if (a != "--draw" || (v != "fill" && v != "image")) return false;
                image = v == "image";
                return true;
            });
        return run(o.changes, o.pattern, image, o.react);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvalen_screen_flipper: %s\n", e.what());
        return 1;
    }
}
