/*
 * Paints two small button icons in code, each on its own fresh transparent square, so no image
 * file is needed.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orv {

namespace {

constexpr int kSize = 18;

QPixmap canvas() {
    QPixmap pm(kSize, kSize);
    // A new pixmap's pixels are undefined until filled; without this the icon's background could
    // show garbage.
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QIcon abortGlyph() {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(14, 14));
    p.drawLine(QPointF(14, 4), QPointF(4, 14));
    return QIcon(pm);
}

QIcon checkGlyph() {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One path rather than two lines, so that the round join applies at the corner (7, 14).
    QPainterPath mark;
    mark.moveTo(3, 9);
    mark.lineTo(7, 14);
    mark.lineTo(15, 4);
    p.drawPath(mark);
    return QIcon(pm);
}

} // namespace orv
