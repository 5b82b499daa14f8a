// Preloaded into a Qt program that is being timed: when the program has painted its first
// window, writes the monotonic clock's reading (ns) to the descriptor named by
// ORVALEN_PAINT_PROBE_FD and ends the process, at once or ORVALEN_PAINT_PROBE_SETTLE_MS later
// (to see the memory of the work the program does once its window is up).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

int probeFd = -1;
int settleMs = 0;

void reportAndExit() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    ::dprintf(probeFd, "%lld\n", ts.tv_sec * 1'000'000'000LL + ts.tv_nsec);
    if (settleMs <= 0) ::_exit(0);
    QTimer::singleShot(settleMs, [] { ::_exit(0); });
}

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!seen_ && e->type() == QEvent::Paint && o->isWidgetType()) {
            seen_ = true;
            // Every widget of the window is painted and flushed in the same pass; report after it.
            QTimer::singleShot(0, [] { reportAndExit(); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void install() {
    const char* fd = std::getenv("ORVALEN_PAINT_PROBE_FD");
    if (!fd) return;
    probeFd = std::atoi(fd);
    if (const char* settle = std::getenv("ORVALEN_PAINT_PROBE_SETTLE_MS"))
        settleMs = std::atoi(settle);
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
