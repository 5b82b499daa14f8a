#pragma once

#include <QScrollBar>

namespace orv {

// A horizontal scroll bar that the arrow keys move when it holds the focus (Qt's own ignores
// them), one small step at a time; Page Up/Down move a large step, Home and End to the ends.
// Its thumb is never narrower than a standard scroll bar is high, as a desktop scroll bar's
// thumb of no page size is: a range of 100 on a wide bar would otherwise leave a sliver.
class ScrollBarWidget : public QScrollBar {
public:
    static constexpr int kThumbWidth = 17;

    explicit ScrollBarWidget(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace orv
