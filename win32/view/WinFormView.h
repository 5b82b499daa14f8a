#pragma once

#include "platform/core/Controls.h"
#include "platform/core/PressGuard.h"
#include "platform/core/ViewRules.h"
#include "win32/view/WinScale.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Registers a window class of the program's, with the arrow cursor; false when it cannot be.
bool registerWindowClass(const wchar_t* name, WNDPROC proc, HICON icon = nullptr);

// Draws a form model with native Windows controls, one child window per windowed control, and
// turns the user's input into events on the model. Panels, pages and the page book are windows of
// the view's own class; labels, shapes, bevels and images are drawn on their parent's surface,
// below every windowed control of that parent. The view
// changes the model only inside runEvent, and shows the model only in sync(), which the owner
// calls after every event.
class WinFormView : private ViewTree {
public:
    // Runs one event (the model change of a piece of input) and redraws.
    std::function<void(const std::function<void()>&)> runEvent;
    // Inside an event: the control's click handler (after a check box has been toggled).
    std::function<void(TControl&)> clicked;
    // Inside an event: a memo's text was changed by hand (the model already holds it).
    std::function<void(TControl&)> edited;
    // The time stamp of the mouse input being handled, in ms, for the double-click rule: the
    // message's own time (GetMessageTime) unless set.
    std::function<std::uint64_t()> inputTime;

    // The form's own control is drawn on host, a top-level window the owner makes and places;
    // the owner's window procedure hands every message to message() first. The windows are made
    // by the first sync.
    WinFormView(TFormModel& form, HWND host);
    ~WinFormView();
    WinFormView(const WinFormView&) = delete;
    WinFormView& operator=(const WinFormView&) = delete;

    // Brings every window up to the model: all changes of one event appear together.
    void sync();
    // Gives the keyboard focus back to the model's control (the window was activated again).
    void restoreFocus();
    // The windows are going: no more input reaches the model.
    void detach() { runEvent = nullptr; }

    // Null for a control drawn on its parent, or on a page that has not been shown yet, and
    // before the first sync.
    HWND window(const TControl* c) const;
    HWND window(const std::string& name) const;
    // What a control drawn on its parent's surface shows there: its place in the parent's client
    // area (screen pixels) and, for a label, its text, its font and whether it is drawn enabled.
    struct Drawn {
        HWND parent;
        RECT rect;
        std::wstring text;
        HFONT font;
        bool enabled;
    };
    // None for a control with a window of its own, or one not drawn now.
    std::optional<Drawn> drawn(const TControl* c) const;
    // The control that a window, or a part inside it, draws.
    TControl* control(HWND w) const;

    // The scale the model is drawn at: its monitor's, from the start.
    const WinScale& scale() const { return scale_; }
    // The monitor's scale has changed (WM_DPICHANGED): every position, size and font is set
    // again at the next sync().
    void setScale(WinScale scale);

    // The tooltips of the path fields: each shows its whole path, the field only its start.
    HWND tooltips() const { return tips_; }

    // A message of the host window: true when the view has handled it, with its result.
    bool hostMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

private:
    struct Item;
    struct Hook;
    // What the view does for each kind of control: one row per kind (WinFormViewKinds.cpp).
    struct KindView;
    struct Kinds;
    // Applies what the view's rules find changed to the windows.
    class Sink;

    static LRESULT CALLBACK surfaceProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK nativeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    // Every message of every window of the view's, before the window's own procedure.
    bool message(Item& it, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool mouse(Item& it, HWND w, UINT msg, LPARAM lp);
    bool key(Item& it, UINT msg, WPARAM wp);
    LRESULT colours(HWND child, HDC dc, bool& handled);

    ShownControl& make(TControl& c, ShownControl* parent) override;
    void childrenMade(ShownControl& s) override;
    void syncRecord(ShownControl& s) override;
    // Makes a window of the view's own class, or a native control, for it.
    HWND makeSurface(Item& it, HWND parent, DWORD style = 0);
    HWND makeNative(Item& it, HWND parent, const wchar_t* cls, DWORD style, DWORD exStyle = 0);
    // Gives a window of the view's its record, which the window procedures find it by.
    Hook& attach(Item& it, HWND w);
    // Attaches a native control's window and sends its messages through the view first.
    void hook(Item& it, HWND w);
    void input(const std::function<void()>& event);
    void moveFocus(bool back);
    void syncItem(Item& it);
    // Where a control the rules placed at r (model pixels) stands on the screen.
    RECT screenRect(const Item& it, const ViewRect& r) const;
    // Sets a control's window where r (screen pixels) says, or draws a drawn control there.
    void place(Item& it, const RECT& r);
    // Gives a control's window its font.
    void applyFont(Item& it, const Font& f);
    // A control drawn on its parent's surface has changed: that part of the parent is drawn again.
    void redrawOnParent(const Item& it, const RECT& r);
    // The surface of a page, panel, book or window, with what is drawn on it, on dc.
    void paintSurface(const Item& it, HDC dc);
    // Shows text as the tooltip of a path field, enabled or not.
    void setTip(Item& it, const std::wstring& text);
    HFONT fontFor(const Font& f);
    std::string fontKey(const Font& f) const;
    HBRUSH brushFor(Color c);

    TFormModel& form_;
    HWND host_;
    WinScale scale_;
    std::vector<std::unique_ptr<Item>> items_; // parents before children
    std::vector<std::unique_ptr<Hook>> hooks_;
    std::map<const TControl*, Item*> byControl_;
    std::map<HWND, Item*> byWindow_;
    std::map<std::string, HFONT> fonts_;
    std::map<Color, HBRUSH> brushes_;
    HWND tips_ = nullptr;
    bool syncing_ = false;
    FocusRule focus_;
    // Keeps a double-click from reaching what its first click uncovered.
    PressGuard pressGuard_{{}};
    // GetMessageTime() wraps after 49 days: its readings are carried on in 64 bits.
    std::uint32_t lastMessageTime_ = 0;
    std::uint64_t messageTime_ = 0;
};

} // namespace orv
