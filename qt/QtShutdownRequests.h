#pragma once

#include <QObject>

#include <functional>

namespace orv {

// Turns the requests to end the program that do not come through the window (SIGTERM, SIGINT,
// SIGHUP, and the desktop's logout or shutdown) into the window's own close request, so that a
// running session is saved as on Alt+F4.
class QtShutdownRequests : public QObject {
    Q_OBJECT
public:
    // close hands the request to the window and answers whether the window has closed; the
    // window decides when it is safe to act on it.
    explicit QtShutdownRequests(std::function<bool()> close, QObject* parent = nullptr);
    ~QtShutdownRequests() override;

private:
    // Turns the system's signals to end the program into close requests, where it sends them.
    void watchSignals();

    std::function<bool()> close_;
};

} // namespace orv
