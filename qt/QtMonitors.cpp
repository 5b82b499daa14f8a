/*
 * Describes Qt's screens as Monitor records and finds the QScreen of such a record again through
 * its source, the screen's index in Qt's list.
 */
#include "QtMonitors.h"

#include "qt/QtText.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace orv {

std::vector<Monitor> qtMonitors() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<Monitor> monitors;
    for (qsizetype k = 0; k < screens.size(); ++k) {
        const QRect area = screens[k]->geometry();
        monitors.push_back({toCp1252(screens[k]->name()), area.left(), area.top(), area.width(),
                            area.height(), screens[k] == primary, static_cast<std::size_t>(k)});
    }
    return numberMonitors(std::move(monitors));
}

QScreen* qtScreenOf(const Monitor& monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto k = static_cast<qsizetype>(monitor.source);
    // The list is fetched anew, so source may lie past its end: index 1 with one screen left gives
    // nullptr.
    return k < screens.size() ? screens[k] : nullptr;
}

} // namespace orv
