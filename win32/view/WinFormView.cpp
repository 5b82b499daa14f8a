// The view's generic part: making the windows, input, and bringing every window up to the model
// after each event. What differs by kind of control is in WinFormViewKinds.cpp.
#include "WinFormViewItem.h"

#include "platform/core/FieldText.h"
#include "win32/WinText.h"

#include <commctrl.h>

#include <string>

namespace orv {

namespace {

constexpr wchar_t kSurfaceClass[] = L"OrvalenSurface";

// Where the model puts a control, in model pixels.
RECT modelRect(const TControl& c) {
    return {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height};
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A one-line edit control (a field, a combo box's text) takes a pasted text only up to its first
// line break. A paste with line breaks goes in whole instead, a blank for each break, as the
// model keeps it; any other paste is the control's own.
bool pasteOnOneLine(HWND w) {
    wchar_t kind[16] = {};
    GetClassNameW(w, kind, 16);
    if (lstrcmpiW(kind, L"Edit") != 0 || (GetWindowLongPtrW(w, GWL_STYLE) & ES_MULTILINE) != 0)
        return false;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(w)) return false;
    std::u16string pasted;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const char16_t*>(GlobalLock(data))) {
            pasted = text;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (pasted.find_first_of(u"\r\n") == std::u16string::npos) return false;
    const std::u16string line = pastedLine(pasted);
    SendMessageW(w, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
    return true;
}

} // namespace

class WinFormView::Sink final : public ViewSink {
public:
    explicit Sink(WinFormView& view) : v_(view) {}

    static Item& item(ShownControl& s) { return static_cast<Item&>(s); }

    void setVisible(ShownControl& s, bool visible) override {
        Item& it = item(s);
        if (it.window) {
            ShowWindow(it.window, visible ? SW_SHOWNA : SW_HIDE);
            return;
        }
        it.shownNow = visible;
        if (it.rect) v_.redrawOnParent(it, *it.rect);
    }
    void setEnabled(ShownControl& s, bool enabled) override {
        Item& it = item(s);
        if (!it.window) {
            // A drawn label's ink.
            if (it.rect && it.shownNow) v_.redrawOnParent(it, *it.rect);
            return;
        }
        if (it.model->parent()) EnableWindow(it.window, enabled);
    }
    void applyFont(ShownControl& s, const Font& font) override { v_.applyFont(item(s), font); }
    void applyColours(ShownControl& s, const Font&, Color) override {
        Item& it = item(s);
        if (it.window)
            InvalidateRect(it.window, nullptr, TRUE);
        else if (it.rect)
            v_.redrawOnParent(it, *it.rect);
    }
    void showCaption(ShownControl& s, bool asPath) override {
        Item& it = item(s);
        it.textExtent.reset();
        // Placed again: the text's size on the screen may change where the model's does not.
        it.place.reset();
        if (!it.kind.caption) return;
        const TControl& c = *it.model;
        it.kind.caption(v_, it, asPath ? wideFromPath(c.path) : wideFromCp1252(c.Caption));
    }
    void update(ShownControl& s) override {
        Item& it = item(s);
        if (it.kind.update) it.kind.update(v_, it);
    }
    void showContent(ShownControl& s) override {
        Item& it = item(s);
        if (it.kind.content) it.kind.content(v_, it);
    }
    std::optional<ViewRect> textExtent(ShownControl& s) override {
        Item& it = item(s);
        // As large as the text in the label's font; applyFont() and showCaption() have dropped
        // the measure when the font or the text changed.
        if (!it.textExtent) {
            const TControl& c = *it.model;
            const std::wstring text = wideFromCp1252(c.Caption);
            HDC dc = GetDC(v_.host_);
            HGDIOBJ old = SelectObject(dc, v_.fontFor(c.effectiveFont()));
            RECT size{0, 0, 0, 0};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size,
                      DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
            SelectObject(dc, old);
            ReleaseDC(v_.host_, dc);
            it.textExtent = SIZE{size.right, size.bottom};
        }
        // In the model's pixels, as the rules lay out.
        return ViewRect{0, 0, v_.scale_.toModel(it.textExtent->cx),
                        v_.scale_.toModel(it.textExtent->cy)};
    }
    ViewRect hostArea() override {
        RECT r;
        GetClientRect(v_.host_, &r);
        return {v_.scale_.toModel(r.left), v_.scale_.toModel(r.top),
                v_.scale_.toModel(r.right - r.left), v_.scale_.toModel(r.bottom - r.top)};
    }
    // The rules' place, in the model's pixels, on the screen at the monitor's scale.
    void place(ShownControl& s, const ViewRect& r) override {
        Item& it = item(s);
        v_.place(it, v_.screenRect(it, r));
    }
    // The topmost window first: each one goes under the one before.
    void restack(ShownControl&, const std::vector<TControl*>& bottomFirst) override {
        HWND above = HWND_TOP;
        for (auto child = bottomFirst.rbegin(); child != bottomFirst.rend(); ++child) {
            HWND w = v_.window(*child);
            if (!w) continue;
            SetWindowPos(w, above, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            above = w;
        }
    }
    bool canFocus(const TControl& c) override { return v_.window(&c) != nullptr; }
    bool focusElsewhere(const TControl& c) override {
        return GetActiveWindow() == v_.host_ && v_.control(GetFocus()) != &c;
    }
    void focus(const TControl& c) override { SetFocus(v_.window(&c)); }

private:
    WinFormView& v_;
};

bool registerWindowClass(const wchar_t* name, WNDPROC proc, HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

WinFormView::WinFormView(TFormModel& form, HWND host)
    : form_(form), host_(host), scale_(WinScale::of(host)) {
    // Once per process.
    [[maybe_unused]] static const bool registered =
        registerWindowClass(kSurfaceClass, &WinFormView::surfaceProc);
}

WinFormView::~WinFormView() {
    // The windows are gone with the host by now, or go with it: only the view's own GDI objects
    // are let go here.
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
    for (auto& [colour, brush] : brushes_)
        DeleteObject(brush);
}

HWND WinFormView::window(const TControl* c) const {
    auto it = byControl_.find(c);
    return it == byControl_.end() ? nullptr : it->second->window;
}

HWND WinFormView::window(const std::string& name) const {
    return window(form_.find(name));
}

std::optional<WinFormView::Drawn> WinFormView::drawn(const TControl* c) const {
    auto found = byControl_.find(c);
    if (found == byControl_.end()) return std::nullopt;
    const Item& it = *found->second;
    HWND parent = c && c->parent() ? window(c->parent()) : nullptr;
    if (it.window || !it.shownNow || !it.rect || !parent) return std::nullopt;
    const auto font = it.font ? fonts_.find(fontKey(*it.font)) : fonts_.end();
    return Drawn{parent, *it.rect, it.text, font == fonts_.end() ? nullptr : font->second,
                 it.enabled.value_or(true)};
}

TControl* WinFormView::control(HWND w) const {
    for (; w; w = GetParent(w)) {
        auto it = byWindow_.find(w);
        if (it != byWindow_.end()) return it->second->model;
        if (w == host_) break;
    }
    return nullptr;
}

void WinFormView::setScale(WinScale scale) {
    if (scale.dpi() == scale_.dpi()) return;
    scale_ = scale;
    for (auto& it : items_) {
        it->font.reset();
        it->place.reset();
        it->rect.reset();
        it->textExtent.reset();
    }
    if (tips_) SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, scale_.toScreen(600));
}

std::string WinFormView::fontKey(const Font& f) const {
    return f.name + '/' + std::to_string(f.height) + (f.bold ? "b" : "") + (f.italic ? "i" : "") +
           '@' + std::to_string(scale_.dpi());
}

HFONT WinFormView::fontFor(const Font& f) {
    // The fonts of another scale stay until the view goes: a window may still hold one.
    const std::string key = fontKey(f);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::wstring face = wideFromCp1252(f.name);
    HFONT font =
        CreateFontW(scale_.fontHeight(f.height), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic,
                    FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    fonts_[key] = font;
    return font;
}

void WinFormView::setTip(Item& it, const std::wstring& text) {
    if (!tips_) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, host_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        // A long path is broken over lines rather than run off the screen.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, scale_.toScreen(600));
    }
    std::wstring shown = text;
    // One tip for the field itself, and one for its place on the window the pointer reaches
    // there when the field is disabled: its parent, or below a group box, which lets the pointer
    // through, the group box's own parent.
    HWND under = GetParent(it.window);
    for (const TControl* p = it.model->parent(); p && p->kind() == Kind::GroupBox; p = p->parent())
        under = GetParent(under);
    TTTOOLINFOW field{};
    field.cbSize = TTTOOLINFOW_V2_SIZE;
    field.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    field.hwnd = GetParent(it.window);
    field.uId = reinterpret_cast<UINT_PTR>(it.window);
    field.lpszText = shown.data();
    TTTOOLINFOW place = field;
    place.uFlags = TTF_SUBCLASS;
    place.hwnd = under;
    place.uId = reinterpret_cast<UINT_PTR>(&it);
    GetWindowRect(it.window, &place.rect);
    MapWindowPoints(nullptr, under, reinterpret_cast<POINT*>(&place.rect), 2);
    const UINT message = it.tip ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW;
    SendMessageW(tips_, message, 0, reinterpret_cast<LPARAM>(&field));
    SendMessageW(tips_, message, 0, reinterpret_cast<LPARAM>(&place));
    it.tip = true;
}

HBRUSH WinFormView::brushFor(Color c) {
    auto it = brushes_.find(c);
    if (it != brushes_.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(rgbOf(c));
    brushes_[c] = brush;
    return brush;
}

// ---- Making the windows ------------------------------------------------------------------------

ShownControl& WinFormView::make(TControl& c, ShownControl* parent) {
    auto owned = std::make_unique<Item>();
    Item& it = *owned;
    it.model = &c;
    it.kind = KindView::of(c.kind());
    byControl_[&c] = &it;
    items_.push_back(std::move(owned));
    it.window = it.kind.create(*this, it, parent ? static_cast<Item*>(parent)->window : nullptr);
    if (it.window) byWindow_[it.window] = &it;
    syncItem(it);
    return it;
}

void WinFormView::childrenMade(ShownControl& s) {
    // Controls drawn on the parent's surface lie below every windowed sibling; the windows are
    // stacked in the order made, which restackChildren() keeps up to the model.
    s.z = ~0ULL;
    Sink sink(*this);
    restackChildren(s, sink);
}

void WinFormView::syncRecord(ShownControl& s) {
    syncItem(static_cast<Item&>(s));
}

HWND WinFormView::makeSurface(Item& it, HWND parent, DWORD style) {
    const RECT r = scale_.toScreen(modelRect(*it.model));
    HWND w = CreateWindowExW(
        0, kSurfaceClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | style, r.left, r.top,
        r.right - r.left, r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    attach(it, w);
    return w;
}

HWND WinFormView::makeNative(Item& it, HWND parent, const wchar_t* cls, DWORD style,
                             DWORD exStyle) {
    const RECT r = scale_.toScreen(modelRect(*it.model));
    HWND w = CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_CLIPSIBLINGS | style, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    hook(it, w);
    return w;
}

WinFormView::Hook& WinFormView::attach(Item& it, HWND w) {
    auto h = std::make_unique<Hook>();
    h->view = this;
    h->item = &it;
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h.get()));
    hooks_.push_back(std::move(h));
    return *hooks_.back();
}

void WinFormView::hook(Item& it, HWND w) {
    Hook& h = attach(it, w);
    h.native = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinFormView::nativeProc)));
    if (w != it.window) byWindow_[w] = &it;
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT CALLBACK WinFormView::surfaceProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    auto* h = reinterpret_cast<Hook*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    LRESULT result = 0;
    if (h && h->item->window == w && h->view->message(*h->item, w, msg, wp, lp, result))
        return result;
    return DefWindowProcW(w, msg, wp, lp);
}

LRESULT CALLBACK WinFormView::nativeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    auto* h = reinterpret_cast<Hook*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    LRESULT result = 0;
    if (h->view->message(*h->item, w, msg, wp, lp, result)) return result;
    return CallWindowProcW(h->native, w, msg, wp, lp);
}

bool WinFormView::hostMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (items_.empty()) return false; // before the first sync
    return message(*items_.front(), host_, msg, wp, lp, result);
}

bool WinFormView::message(Item& it, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return mouse(it, w, msg, lp);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
        pressGuard_.otherInput();
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        return key(it, msg, wp);
    case WM_PASTE:
        return pasteOnOneLine(w);
    case WM_SETFOCUS:
        if (!syncing_ && isTabStop(*it.model) && it.model != form_.ActiveControl()) {
            TControl* c = it.model;
            input([this, c] { form_.setActiveControl(c); });
        }
        return false;
    case WM_COMMAND:
    case WM_HSCROLL: {
        auto from = reinterpret_cast<HWND>(lp);
        auto found = byWindow_.find(from);
        // A part of the control itself (a combo box's field) tells the control, not the view.
        if (!from || found == byWindow_.end() || found->second == &it) return false;
        Item& child = *found->second;
        if (child.kind.notify && !syncing_) {
            const bool scroll = msg == WM_HSCROLL;
            child.kind.notify(*this, child, from, scroll ? LOWORD(wp) : HIWORD(wp), scroll);
        }
        result = 0;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: {
        bool handled = false;
        result = colours(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), handled);
        return handled;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        auto found = byWindow_.find(d->hwndItem);
        if (found == byWindow_.end() || !found->second->kind.paint) return false;
        found->second->kind.paint(*this, *found->second, d->hDC, d->rcItem);
        result = TRUE;
        return true;
    }
    case WM_ERASEBKGND:
        if (it.kind.surface()) {
            result = 1; // drawn whole in WM_PAINT, without a blank picture first
            return true;
        }
        if (it.model->kind() == Kind::GroupBox) {
            // The box draws its frame and title over its colour and what lies on it.
            paintSurface(it, reinterpret_cast<HDC>(wp));
            result = 1;
            return true;
        }
        return false;
    case WM_PAINT: {
        if (!it.kind.surface()) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        // Drawn off screen and handed over in one piece, so that no half-drawn page is seen.
        RECT r;
        GetClientRect(w, &r);
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right, r.bottom);
        HGDIOBJ old = SelectObject(mem, bitmap);
        // Only what is handed over is drawn: a label's new text redraws its own place.
        IntersectClipRect(mem, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                          ps.rcPaint.bottom);
        paintSurface(it, mem);
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        EndPaint(w, &ps);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

bool WinFormView::mouse(Item&, HWND w, UINT msg, LPARAM lp) {
    if (msg == WM_LBUTTONUP) return pressGuard_.release();
    std::uint64_t time = 0;
    if (inputTime) {
        time = inputTime();
    } else {
        const auto now = static_cast<std::uint32_t>(GetMessageTime());
        messageTime_ += now - lastMessageTime_;
        lastMessageTime_ = now;
        time = messageTime_;
    }
    // The point in the host's client area, as every press is compared with the one before, and
    // the distance that still makes a double-click, both in model pixels.
    const int distanceX = scale_.toModel(GetSystemMetrics(SM_CXDOUBLECLK)) / 2;
    const int distanceY = scale_.toModel(GetSystemMetrics(SM_CYDOUBLECLK)) / 2;
    pressGuard_.setRule({GetDoubleClickTime(), distanceX, distanceY});
    POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    MapWindowPoints(w, host_, &at, 1);
    at = scale_.toModel(at);
    // The second press of a double-click comes as the double-click message alone: it is a press
    // like the first.
    return pressGuard_.press({time, at.x, at.y, control(w)}, false);
}

bool WinFormView::key(Item& it, UINT msg, WPARAM wp) {
    if (msg != WM_CHAR) pressGuard_.otherInput();
    const bool button = it.model->kind() == Kind::Button || it.model->kind() == Kind::BitBtn ||
                        it.model->kind() == Kind::SpeedButton;
    if (msg == WM_CHAR) {
        // Tab moves the focus, and Enter presses a button: neither is typed.
        return wp == L'\t' || (button && wp == L'\r');
    }
    if (msg != WM_KEYDOWN) return false;
    if (wp == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        moveFocus(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (wp == VK_RETURN && button) {
        // Enter presses a focused button, as Space does.
        TControl* c = it.model;
        input([this, c] { pressed(*c, clicked); });
        return true;
    }
    return false;
}

void WinFormView::moveFocus(bool back) {
    const std::vector<TControl*> stops = form_.tabList(form_.root());
    if (stops.empty()) return;
    const auto n = static_cast<long long>(stops.size());
    long long at = -1;
    for (long long i = 0; i < n; ++i)
        if (stops[static_cast<std::size_t>(i)] == form_.ActiveControl()) at = i;
    long long next = 0;
    if (at < 0)
        next = back ? n - 1 : 0;
    else
        next = ((at + (back ? -1 : 1)) % n + n) % n;
    TControl* c = stops[static_cast<std::size_t>(next)];
    input([this, c] { form_.setActiveControl(c); });
}

LRESULT WinFormView::colours(HWND child, HDC dc, bool& handled) {
    auto found = byWindow_.find(child);
    if (found == byWindow_.end()) return 0;
    Item& it = *found->second;
    if (!it.kind.colours) return 0;
    handled = true;
    return reinterpret_cast<LRESULT>(it.kind.colours(*this, it, dc));
}

void WinFormView::input(const std::function<void()>& event) {
    if (syncing_ || !runEvent) return;
    const std::uint64_t before = form_.visibilityRevision();
    runEvent(event);
    pressGuard_.eventRan(form_.visibilityRevision() != before);
}

// ---- Bringing the windows up to the model ------------------------------------------------------

void WinFormView::sync() {
    syncing_ = true;
    Sink sink(*this);
    syncTree(*form_.root(), sink);
    focus_.sync(form_, sink);
    syncing_ = false;
}

void WinFormView::syncItem(Item& it) {
    Sink sink(*this);
    syncControl(it, sink);
}

void WinFormView::applyFont(Item& it, const Font& f) {
    it.textExtent.reset();
    it.place.reset(); // placed again: the text's size may have changed
    if (it.window)
        SendMessageW(it.window, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(f)), 0);
    else if (it.rect && it.shownNow)
        redrawOnParent(it, *it.rect); // a drawn label in its new font
}

RECT WinFormView::screenRect(const Item& it, const ViewRect& r) const {
    const TControl& c = *it.model;
    if ((c.AlignClient || isPage(c)) && c.parent()) {
        // The parent's whole client area as it is on the screen, so that no rounding of the
        // scale leaves a seam between them.
        RECT area;
        if (!c.parent()->parent()) {
            GetClientRect(host_, &area);
            return area;
        }
        auto parent = byControl_.find(c.parent());
        if (parent != byControl_.end() && parent->second->rect) {
            const RECT& p = *parent->second->rect;
            return RECT{0, 0, p.right - p.left, p.bottom - p.top};
        }
    }
    RECT screen = scale_.toScreen(RECT{r.left, r.top, r.left + r.width, r.top + r.height});
    if (c.AutoSize && takesTextSize(c) && it.textExtent) {
        // A label's text as measured in its font on the screen, not rounded through the model.
        screen.right = screen.left + it.textExtent->cx;
        screen.bottom = screen.top + it.textExtent->cy;
    }
    return screen;
}

void WinFormView::place(Item& it, const RECT& r) {
    if (it.rect && sameRect(*it.rect, r)) return;
    const std::optional<RECT> before = it.rect;
    it.rect = r;
    // What fills this control takes its size on the screen (screenRect): placed again.
    if (!before || before->right - before->left != r.right - r.left ||
        before->bottom - before->top != r.bottom - r.top)
        for (const TControl* child : it.model->children())
            if (child->AlignClient || isPage(*child))
                if (auto found = byControl_.find(child); found != byControl_.end())
                    found->second->place.reset();
    if (!it.window) {
        if (before) redrawOnParent(it, *before);
        redrawOnParent(it, r);
        return;
    }
    int height = r.bottom - r.top;
    // A combo box's window holds its list too, eight entries high.
    if (it.kind.dropDown()) height += scale_.toScreen(8 * 16);
    MoveWindow(it.window, r.left, r.top, r.right - r.left, height, TRUE);
}

void WinFormView::redrawOnParent(const Item& it, const RECT& r) {
    if (!it.model->parent()) return;
    HWND parent = window(it.model->parent());
    if (!parent) return;
    // The transparent labels above the control take the parent's picture as their background.
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void WinFormView::restoreFocus() {
    syncing_ = true;
    TControl* active = form_.ActiveControl();
    HWND want = active ? window(active) : nullptr;
    SetFocus(want ? want : host_);
    syncing_ = false;
}

void WinFormView::paintSurface(const Item& it, HDC dc) {
    RECT r;
    GetClientRect(it.window, &r);
    if (it.kind.paint) it.kind.paint(*this, it, dc, r);
    // What lies on the surface without a window of its own, bottom first.
    RECT clip;
    const bool clipped = GetClipBox(dc, &clip) != NULLREGION;
    for (const TControl* child : it.model->children()) {
        auto found = byControl_.find(child);
        if (found == byControl_.end()) continue;
        const Item& drawn = *found->second;
        if (!drawn.kind.drawn() || !drawn.shownNow || !drawn.rect || !drawn.kind.paint) continue;
        RECT common;
        if (!clipped || !IntersectRect(&common, &clip, &*drawn.rect)) continue;
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, drawn.rect->left, drawn.rect->top, drawn.rect->right,
                          drawn.rect->bottom);
        drawn.kind.paint(*this, drawn, dc, *drawn.rect);
        RestoreDC(dc, saved);
    }
}

} // namespace orv
