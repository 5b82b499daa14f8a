// A bare Qt window for the screen probe's self-test. It draws and hands over each change with the
// program's own call (orv::drawNow), with nothing else of the program in it: what the probe sees of
// it is the floor that Qt and the X server set under the program's figures.
//
//   orvalen_screen_qtflipper --changes N --pattern MS,MS,... [--react]
//
// A page of the page book's size (777 x 553) lies centred in the full-screen window, and a panel
// of the feedback panel's size (729 x 137) centred on the page. Odd changes give the whole page a
// new colour with the panel hidden, as a blackout or a new item does; even ones show the panel in
// a new colour, as a step's panel does. It waits for a line on its standard input, then makes N
// changes: change k + 1 the k-th pattern time (the pattern repeats) after change k, or, with
// --react, one at each mouse release. Once done it writes one line per change, as the plain
// flipper does:
//   change <k> <rrggbb> <pixels> <deadline ns> <sent ns> <synced ns>
// deadline is the planned moment (with --react, the moment the release was handled), sent the
// moment the program's call returned, once the server had drawn the change, as the program notes
// a step, and synced the moment one more round trip to the server came back after it.
#include "Shared.h"
#include "qt/QtDisplayFlush.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using orv::screen::nowNs;

constexpr QRgb kColours[] = {0x000000, 0xFFFFFF, 0x2060C0};
constexpr QSize kPage(777, 553), kPanel(729, 137);
// A deadline is waited for on the loop's timer up to this much before it, then slept to.
constexpr std::int64_t kWakeEarlyNs = 3'000'000;

struct Change {
    int k;
    QRgb rgb;
    long pixels;
    std::int64_t deadline, sent, synced;
};

void fill(QWidget* w, QRgb rgb) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(rgb));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void sleepUntil(std::int64_t ns) {
    const timespec at{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

class FlipWindow : public QWidget {
public:
    FlipWindow(int changes, std::vector<long> pattern, bool react)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), changes_(changes),
          pattern_(std::move(pattern)), react_(react), page_(new QWidget(this)),
          panel_(new QWidget(page_)) {
        fill(this, kColours[0]);
        fill(page_, kColours[0]);
        page_->resize(kPage);
        panel_->setGeometry(QRect(
            QPoint((kPage.width() - kPanel.width()) / 2, (kPage.height() - kPanel.height()) / 2),
            kPanel));
        panel_->hide();
        // The clicks are the window's: the page and the panel let them through.
        page_->setAttribute(Qt::WA_TransparentForMouseEvents);
        log_.reserve(static_cast<std::size_t>(changes));
    }

    static xcb_connection_t* connection() {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }
    const std::vector<Change>& log() const { return log_; }

    void start() {
        if (react_) {
            listening_ = true;
            return;
        }
        deadline_ = nowNs() + 50'000'000;
        scheduleNext();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        page_->move((width() - kPage.width()) / 2, (height() - kPage.height()) / 2);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (listening_)
            change(nowNs());
        else
            QWidget::mouseReleaseEvent(e);
    }

private:
    void scheduleNext() {
        const std::int64_t wait = std::max<std::int64_t>(0, deadline_ - kWakeEarlyNs - nowNs());
        QTimer::singleShot(static_cast<int>(wait / 1'000'000), Qt::PreciseTimer, this, [this] {
            sleepUntil(deadline_);
            change(deadline_);
            const std::size_t k = log_.size() - 1;
            deadline_ += pattern_[k % pattern_.size()] * 1'000'000;
            if (log_.size() < static_cast<std::size_t>(changes_)) scheduleNext();
        });
    }

    void change(std::int64_t deadline) {
        const int k = static_cast<int>(log_.size()) + 1;
        const QRgb rgb = kColours[k % 3];
        const bool page = k % 2 == 1;
        if (page) {
            panel_->hide();
            fill(page_, rgb);
        } else {
            fill(panel_, rgb);
            panel_->show();
        }
        // As the program's window hands a change over.
        orv::drawNow(*this);
        const std::int64_t sent = nowNs();
        orv::awaitDisplay();
        const QSize size = page ? kPage : kPanel;
        log_.push_back(
            {k, rgb, static_cast<long>(size.width()) * size.height(), deadline, sent, nowNs()});
        if (log_.size() == static_cast<std::size_t>(changes_)) {
            listening_ = false;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

    int changes_;
    std::vector<long> pattern_;
    bool react_;
    QWidget* page_;
    QWidget* panel_;
    bool listening_ = false;
    std::int64_t deadline_ = 0;
    std::vector<Change> log_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    orv::screen::FlipperOptions o;
    try {
        o = orv::screen::parseFlipperOptions(argc, argv);
        if (!FlipWindow::connection()) throw std::runtime_error("not on an X server");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvalen_screen_qtflipper: %s\n", e.what());
        return 1;
    }

    FlipWindow window(o.changes, o.pattern, o.react);
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
    window.showFullScreen();
    QSocketNotifier go(0, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &window, [&] {
        go.setEnabled(false);
        char line[16];
        if (::read(0, line, sizeof line) <= 0) {
            std::fprintf(stderr, "orvalen_screen_qtflipper: no start line on stdin\n");
            QCoreApplication::exit(1);
            return;
        }
        window.start();
    });
    const int status = app.exec();
    for (const Change& c : window.log())
        std::printf("change %d %06X %ld %lld %lld %lld\n", c.k, c.rgb & 0xFFFFFFu, c.pixels,
                    static_cast<long long>(c.deadline), static_cast<long long>(c.sent),
                    static_cast<long long>(c.synced));
    std::fflush(stdout);
    return status;
}
