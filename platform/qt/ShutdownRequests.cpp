#include "ShutdownRequests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orv {

namespace {

#ifndef _WIN32
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the loop reads the byte and closes the window.
extern "C" void onShutdownSignal(int sig) {
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
#endif

} // namespace

ShutdownRequests::ShutdownRequests(std::function<bool()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
#ifndef _WIN32
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction sa {};
        sa.sa_handler = onShutdownSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &sa, nullptr);
    }
    if (signalPipe[0] >= 0) {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ShutdownRequests::onSignal);
    }
#endif
    // Logout or shutdown: the session is saved before the desktop goes away. A save that fails
    // asks the desktop to wait, as far as it lets us.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            if (!close_() && manager.allowsInteraction()) manager.cancel();
        });
    }
}

ShutdownRequests::~ShutdownRequests() = default;

void ShutdownRequests::onSignal() {
#ifndef _WIN32
    char byte;
    // The window ends the program itself once it has closed; a close that cannot save keeps it.
    if (::read(signalPipe[0], &byte, 1) == 1) close_();
#endif
}

} // namespace orv
