#pragma once

// The view's record of one control, and what the view does for each kind of control. Shared by
// the view's generic part (WinFormView.cpp) and its per-kind part (WinFormViewKinds.cpp) only.
#include "WinFormView.h"

#include <optional>
#include <string>

namespace orv {

// A model colour (0xRRGGBB) as GDI takes it.
inline COLORREF rgbOf(Color c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// What the view does for one kind of control: one row of the table in WinFormViewKinds.cpp. A
// function left empty does nothing for that kind.
struct WinFormView::KindView {
    enum Flag : unsigned {
        // A window of the view's own class, which draws itself and what lies on it.
        kSurface = 1,
        // No window: drawn on its parent's surface (labels, shapes, bevels, images).
        kDrawn = 2,
        // A combo box, whose window reaches down over its drop-down list.
        kDropDown = 4,
    };

    // Makes the control's window on parent (none for a drawn kind).
    HWND (*create)(WinFormView& view, Item& it, HWND parent);
    // Shows the control's caption, when it has changed.
    void (*caption)(WinFormView& view, Item& it, const std::wstring& text);
    // Brings the rest of the window up to the model after every event, setting only what differs
    // from what the window shows.
    void (*update)(WinFormView& view, Item& it);
    // Shows the content the view's rules found changed (platform/core/ViewRules.h): a combo
    // box's items, a memo's or a list's text, a picture.
    void (*content)(WinFormView& view, Item& it);
    // Draws a surface, or a drawn control at its place r on its parent's surface.
    void (*paint)(WinFormView& view, const Item& it, HDC dc, const RECT& r);
    // A notification the control's window sends its parent (WM_COMMAND's code, or WM_HSCROLL's
    // request when scroll is true).
    void (*notify)(WinFormView& view, Item& it, HWND from, int code, bool scroll);
    // The background brush and ink of a native control (WM_CTLCOLOR...); empty: the system's.
    HBRUSH (*colours)(WinFormView& view, Item& it, HDC dc);
    unsigned flags;

    bool surface() const { return flags & kSurface; }
    bool drawn() const { return flags & kDrawn; }
    bool dropDown() const { return flags & kDropDown; }

    // The row of a kind.
    static KindView of(Kind k);
};

struct WinFormView::Item : ShownControl {
    HWND window = nullptr; // none for a drawn control
    KindView kind{};
    std::optional<RECT> rect;      // in the parent's client area
    std::optional<unsigned> style; // kind-specific: label layout, memo border, read-only ...
    std::wstring text;             // a drawn label: the text it draws
    bool shownNow = false;         // a drawn control: whether it is drawn
    bool tip = false;              // a path field's tooltip has been made
    // An AutoSize label's text in its font, measured again only when either has changed.
    std::optional<SIZE> textExtent;
};

// A native control's window, or a part of one (a combo box's field), and its class's own
// procedure.
struct WinFormView::Hook {
    WinFormView* view = nullptr;
    Item* item = nullptr;
    WNDPROC native = nullptr;
};

} // namespace orv
