#include "QtShutdownRequests.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace orv {

QtShutdownRequests::QtShutdownRequests(std::function<bool()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
    watchSignals();
    // Logout or shutdown: the session is saved before the desktop goes away. A save that fails
    // asks the desktop to wait, as far as it lets us.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            if (!close_() && manager.allowsInteraction()) manager.cancel();
        });
    }
}

QtShutdownRequests::~QtShutdownRequests() = default;

} // namespace orv
