// Preloaded into a Qt program that is being timed: when the program has painted its first
// window, writes the monotonic clock's reading (ns) to the descriptor named by
// ORVALEN_PAINT_PROBE_FD and ends the process at once.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

int probeFd = -1;

void reportAndExit() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    ::dprintf(probeFd, "%lld\n", ts.tv_sec * 1'000'000'000LL + ts.tv_nsec);
    ::_exit(0);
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
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
