#pragma once

#include "platform/core/Controls.h"

#include <QWidget>

namespace orv {

// A filled rectangle with a one-pixel outline.
class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(QWidget* parent) : QWidget(parent) {}
    void setColors(Color fill, Color pen);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Color fill_ = clWhite;
    Color pen_ = clBlack;
};

} // namespace orv
