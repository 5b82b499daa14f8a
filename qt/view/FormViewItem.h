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
    enum Flag : unsigned {
        // A notebook page: drawn only while it is its book's page, as large as the book, and its
        // controls made when it is first shown.
        kPage = 1,
        // Takes the size of its text when the control's AutoSize is on.
        kTextSize = 2,
    };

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
    unsigned flags;

    bool page() const { return flags & kPage; }
    bool textSize() const { return flags & kTextSize; }

    // The row of a kind.
    static KindView of(Kind k);
};

struct FormView::Item {
    TControl* model = nullptr;
    QWidget* widget = nullptr;
    KindView kind{};
    std::optional<bool> visible, enabled;
    std::optional<Bytes> caption;
    std::optional<Font> font;
    std::optional<Color> color;
    std::uint64_t revision = ~0ULL; // memo or list text, picture
    std::uint64_t z = ~0ULL;
    std::vector<Bytes> entries; // combo box items
    bool built = true;          // a page's controls are made when it is first shown
};

} // namespace orv
