/*
 * Repaints the panel from its stored border and caption: the setters store a changed value and ask
 * for an update, and the paint handler draws the bevel first and the caption over it.
 */
#include "PanelWidget.h"

#include <QPainter>

namespace orv {

namespace {

const QColor highlight(0xFF, 0xFF, 0xFF);
const QColor shadow(0xA0, 0xA0, 0xA0);

// The second colour is drawn last, so it takes the top-right and bottom-left corners. QRect's
// right() and bottom() are the last pixels inside: a 100 x 20 panel has its lines at 99 and 19.
void bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

void PanelWidget::setBorder(Border b) {
    if (b == border_) return;
    border_ = b;
    update();
}

void PanelWidget::setCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    update();
}

void PanelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    switch (border_) {
    case Border::Raised:
        bevel(p, r, highlight, shadow);
        break;
    case Border::Lowered:
    case Border::Sunken:
        bevel(p, r, shadow, highlight);
        break;
    case Border::LoweredRaised:
        bevel(p, r, shadow, highlight);
        // The second ring lies one pixel further in, so the two bevels sit side by side instead of
        // covering each other.
        bevel(p, r.adjusted(1, 1, -1, -1), highlight, shadow);
        break;
    case Border::None:
    case Border::RightLine: // bevels only
        break;
    }
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

} // namespace orv
