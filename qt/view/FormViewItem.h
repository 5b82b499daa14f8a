#pragma once

// The view's record of one control, and what the view does for each kind of control. Shared by
// the view's generic part (FormView.cpp) and its per-kind part (FormViewKinds.cpp) only.
#include "FormView.h"

#include <QPalette>
#include <QString>

namespace orv {

// What the view does for one kind of control: one row of the table in FormViewKinds.cpp. A
// function left empty does nothing for that kind.
struct FormView::KindView {
    // Makes the control's widget on parent and sends the widget's input to the model.
    QWidget* (*create)(FormView& view, Item& it, QWidget* parent);
    // Gives the widget the control's colour: in the palette p, which the widget then takes, or
    // otherwise.
    void (*paint)(QWidget* w, const TControl& c, QPalette& p, Color colour);
    // Shows the control's caption, when it has changed.
    void (*caption)(QWidget* w, const TControl& c, const QString& text);
    // Brings the rest of the widget up to the model after every event, setting only what differs
    // from what the widget shows.
    void (*update)(Item& it);
    // Shows the content the view's rules found changed (platform/core/ViewRules.h): a combo
    // box's items, a memo's or a list's text, a picture.
    void (*content)(Item& it);

    // The row of a kind.
    static KindView of(Kind k);
};

struct FormView::Item : ShownControl {
    QWidget* widget = nullptr;
    KindView kind{};
};

} // namespace orv
