/*
 * Draws the rectangle over the widget's whole area in the two stored colours, repainting only when
 * one changes.
 */
#include "ShapeWidget.h"

#include <QPainter>

namespace orv {

void ShapeWidget::setColors(Color fill, Color pen) {
    if (fill == fill_ && pen == pen_) return;
    fill_ = fill;
    pen_ = pen;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor::fromRgb(pen_));
    p.setBrush(QColor::fromRgb(fill_));
    // The outline falls one pixel beyond the given size: 49 x 19 fills a 50 x 20 widget exactly.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace orv
