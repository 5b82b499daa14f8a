#pragma once

#include <QScrollBar>

namespace orv {

// A horizontal scroll bar that the arrow keys move when it holds the focus (Qt's own ignores
// them), one small step at a time; Page Up/Down move a large step, Home and End to the ends.
class ScrollBarWidget : public QScrollBar {
public:
    explicit ScrollBarWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace orv
