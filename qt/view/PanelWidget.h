#pragma once

#include "platform/core/Controls.h"

#include <QWidget>

namespace orv {

// A panel: its colour, its one-pixel bevels and a caption centred across and down.
class PanelWidget : public QWidget {
public:
    explicit PanelWidget(QWidget* parent) : QWidget(parent) {}
    void setBorder(Border b);
    void setCaption(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Border border_ = Border::None;
    QString caption_;
};

} // namespace orv
