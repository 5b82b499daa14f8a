// What the view does for each kind of control: the window it makes and the input it sends to the
// model, how it takes the control's colour and caption, how it draws what the view draws itself,
// and what else it brings up to the model after every event. A new kind is drawn by its functions
// here and its row in the table at the end.
#include "WinFormViewItem.h"

#include "platform/core/FieldText.h"
#include "platform/core/ViewRules.h"
#include "win32/WinText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

namespace {

// A control's text colour: its font's, or the system's grey while it cannot be used.
COLORREF inkOf(const TControl& c) {
    return c.enabledChain() ? rgbOf(c.effectiveFont().color) : GetSysColor(COLOR_GRAYTEXT);
}

std::wstring windowText(HWND w) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    const int n = GetWindowTextW(w, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void band(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    SetBkColor(dc, colour);
    const RECT r{left, top, right, bottom};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A frame a model pixel wide (w screen pixels), its top and left edges in one colour and its
// bottom and right in another.
void bevel(HDC dc, const RECT& r, int w, COLORREF topLeft, COLORREF bottomRight) {
    const COLORREF before = GetBkColor(dc);
    band(dc, r.left, r.top, r.right, r.top + w, topLeft);
    band(dc, r.left, r.top, r.left + w, r.bottom - w, topLeft);
    band(dc, r.left, r.bottom - w, r.right, r.bottom, bottomRight);
    band(dc, r.right - w, r.top, r.right, r.bottom, bottomRight);
    SetBkColor(dc, before);
}

const COLORREF kHighlight = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kShadow = RGB(0xA0, 0xA0, 0xA0);

// A picture as a device-independent bitmap: rows of blue, green, red, each row padded to four
// bytes. Kept for as long as the picture lives (see PictureCache).
struct Dib {
    BITMAPINFO info{};
    std::vector<std::uint8_t> bits;
};

std::optional<Dib> toDib(const Picture& p) {
    const std::size_t row = static_cast<std::size_t>(p.width) * 3;
    if (p.empty() || p.rgb.size() < row * static_cast<std::size_t>(p.height)) return std::nullopt;
    Dib d;
    d.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    d.info.bmiHeader.biWidth = p.width;
    d.info.bmiHeader.biHeight = -p.height; // rows top to bottom
    d.info.bmiHeader.biPlanes = 1;
    d.info.bmiHeader.biBitCount = 24;
    d.info.bmiHeader.biCompression = BI_RGB;
    const std::size_t stride = (row + 3) & ~std::size_t{3};
    d.bits.assign(stride * static_cast<std::size_t>(p.height), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(p.height); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(p.width); ++x) {
            const std::uint8_t* from = &p.rgb[y * row + x * 3];
            std::uint8_t* to = &d.bits[y * stride + x * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    return d;
}

const Dib* dibOf(const std::shared_ptr<const Picture>& picture) {
    static PictureCache<Dib> made;
    return made.of(picture, toDib);
}

// The glyph of a bitmap button, 18 x 18 model pixels with its top left at x, y: a red cross or a
// green check.
void drawGlyph(HDC dc, const WinScale& scale, TBitBtn::Glyph glyph, int x, int y) {
    const bool abort = glyph == TBitBtn::Glyph::Abort;
    LOGBRUSH brush{BS_SOLID, abort ? RGB(0xC0, 0, 0) : RGB(0, 0x80, 0), 0};
    // Solid, with round ends and joins: the flags of those are zero.
    HPEN pen =
        ExtCreatePen(PS_GEOMETRIC, static_cast<DWORD>(scale.lineWidth(3)), &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    const auto at = [&](int dx, int dy) {
        return POINT{x + scale.toScreen(dx), y + scale.toScreen(dy)};
    };
    if (abort) {
        const POINT a = at(4, 4), b = at(14, 14), c = at(14, 4), d = at(4, 14);
        line(dc, a.x, a.y, b.x, b.y);
        line(dc, c.x, c.y, d.x, d.y);
    } else {
        const POINT mark[] = {at(3, 9), at(7, 14), at(15, 4)};
        Polyline(dc, mark, 3);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// A member of the view, so that a window's input can run as the view's event.
struct WinFormView::Kinds {
    // ---- Surfaces: the form, the page book and its pages, panels, group boxes --------------

    static HWND createHost(WinFormView& v, Item&, HWND) { return v.host_; }
    static HWND createSurface(WinFormView& v, Item& it, HWND parent) {
        return v.makeSurface(it, parent);
    }
    static HWND createGroupBox(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN);
    }
    static void paintFill(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        FillRect(dc, &r, v.brushFor(it.model->effectiveColor()));
    }
    static void paintPanel(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        paintFill(v, it, dc, r);
        const int w = v.scale_.lineWidth(1);
        switch (it.model->border) {
        case Border::Raised:
            bevel(dc, r, w, kHighlight, kShadow);
            break;
        case Border::Lowered:
        case Border::Sunken:
            bevel(dc, r, w, kShadow, kHighlight);
            break;
        case Border::LoweredRaised: {
            bevel(dc, r, w, kShadow, kHighlight);
            const RECT inner{r.left + w, r.top + w, r.right - w, r.bottom - w};
            bevel(dc, inner, w, kHighlight, kShadow);
            break;
        }
        case Border::None:
        case Border::RightLine: // bevels only
            break;
        }
        const TControl& c = *it.model;
        if (c.Caption.empty()) return;
        const std::wstring text = wideFromCp1252(c.Caption);
        HGDIOBJ old = SelectObject(dc, v.fontFor(c.effectiveFont()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, rgbOf(c.effectiveFont().color));
        RECT box = r;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    static void redrawPanel(WinFormView&, Item& it, const std::wstring&) {
        InvalidateRect(it.window, nullptr, FALSE);
    }
    static void updatePanel(WinFormView&, Item& it) {
        const auto border = static_cast<unsigned>(it.model->border);
        if (it.style == border) return;
        it.style = border;
        InvalidateRect(it.window, nullptr, FALSE);
    }
    static void setText(WinFormView&, Item& it, const std::wstring& t) {
        SetWindowTextW(it.window, t.c_str());
    }
    // The control's own colour behind its text, in its font's colour.
    static HBRUSH ownColour(WinFormView& v, Item& it, HDC dc) {
        const TControl& c = *it.model;
        SetTextColor(dc, inkOf(c));
        SetBkColor(dc, rgbOf(c.effectiveColor()));
        return v.brushFor(c.effectiveColor());
    }

    // ---- Labels ------------------------------------------------------------------------------

    // Drawn on the parent's surface as a static text control lays its text out: tabs expanded,
    // broken at words where the label wraps (a centred one always does), no prefix character.
    static unsigned labelFormat(const TControl& c) {
        const unsigned common = DT_NOPREFIX | DT_EXPANDTABS;
        if (c.Alignment == TextAlign::Center) return common | DT_CENTER | DT_WORDBREAK;
        return c.WordWrap ? common | DT_LEFT | DT_WORDBREAK : common | DT_LEFT;
    }
    static void redrawDrawn(WinFormView& v, const Item& it) {
        if (it.rect && it.shownNow) v.redrawOnParent(it, *it.rect);
    }
    static void showLabelText(WinFormView& v, Item& it, const std::wstring& t) {
        it.text = t;
        redrawDrawn(v, it);
    }
    static void updateLabel(WinFormView& v, Item& it) {
        const unsigned format = labelFormat(*it.model);
        if (it.style == format) return;
        it.style = format;
        redrawDrawn(v, it);
    }
    // Its own colour behind the text unless it is transparent, where what lies under it on the
    // parent shows; the system's grey while the label itself is disabled.
    static void paintLabel(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        const TControl& c = *it.model;
        if (!c.Transparent) FillRect(dc, &r, v.brushFor(c.effectiveColor()));
        if (it.text.empty()) return;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, it.enabled.value_or(true) ? rgbOf(c.effectiveFont().color)
                                                   : GetSysColor(COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, v.fontFor(c.effectiveFont()));
        RECT box = r;
        DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &box,
                  it.style.value_or(labelFormat(c)));
        SelectObject(dc, old);
    }

    // ---- Text fields: edits and combo boxes --------------------------------------------------

    // A field's text as the rules of platform/core/FieldText.h read it: UTF-16 on Windows too.
    static std::u16string units(const std::wstring& s) { return {s.begin(), s.end()}; }
    // Text typed into a one-line field.
    static void typed(WinFormView& v, Item& it, const std::wstring& t) {
        // A character outside the Basic Multilingual Plane comes in two key messages.
        const Bytes b = fieldTyped(it, units(t));
        if (it.model->CaptionHint) v.setTip(it, t);
        TControl* m = it.model;
        v.input([m, b] { m->Caption = b; });
    }
    static HWND createEdit(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
    }
    static void editChanged(WinFormView& v, Item& it, HWND from, int code, bool) {
        if (code == EN_CHANGE) typed(v, it, windowText(from));
    }
    // Shows a one-line field's text on its window, whose edit field is field. Where the field has
    // the focus and the text is what it holds as the model keeps it (a character typed that the
    // code page cannot hold has become "?"), the caret stays after the same characters, so that
    // what is typed next goes where it was typed.
    static void showFieldText(HWND window, HWND field, const std::wstring& t) {
        if (!field || GetFocus() != field) {
            SetWindowTextW(window, t.c_str());
            return;
        }
        const std::wstring shown = windowText(field);
        DWORD caret = 0;
        SendMessageW(field, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        SetWindowTextW(window, t.c_str());
        if (const auto at = fieldCaret(units(shown), caret, units(t)))
            SendMessageW(field, EM_SETSEL, *at, static_cast<LPARAM>(*at));
    }
    static void showEditText(WinFormView& v, Item& it, const std::wstring& t) {
        showFieldText(it.window, it.window, t);
        // A long path shows from its start, as a field the researcher has not touched.
        if (GetFocus() != it.window) SendMessageW(it.window, EM_SETSEL, 0, 0);
        if (it.model->CaptionHint) v.setTip(it, t);
    }
    static HWND createComboBox(WinFormView& v, Item& it, HWND parent) {
        HWND w = v.makeNative(it, parent, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL);
        // The field inside takes the keys and the focus: it is the control's too.
        if (HWND field = GetWindow(w, GW_CHILD)) v.hook(it, field);
        return w;
    }
    static void showComboText(WinFormView&, Item& it, const std::wstring& t) {
        showFieldText(it.window, GetWindow(it.window, GW_CHILD), t);
    }
    static void comboChanged(WinFormView& v, Item& it, HWND from, int code, bool) {
        if (code == CBN_EDITCHANGE) {
            typed(v, it, windowText(from));
        } else if (code == CBN_SELCHANGE) {
            const auto index = SendMessageW(from, CB_GETCURSEL, 0, 0);
            if (index == CB_ERR) return;
            std::wstring text(
                static_cast<std::size_t>(SendMessageW(from, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
            const auto n =
                SendMessageW(from, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
            typed(v, it, text);
        }
    }
    static void showComboItems(WinFormView&, Item& it) {
        const auto& combo = static_cast<const TComboBox&>(*it.model);
        SendMessageW(it.window, CB_RESETCONTENT, 0, 0);
        for (const Bytes& item : combo.Items) {
            const std::wstring text = wideFromCp1252(item);
            SendMessageW(it.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SetWindowTextW(it.window, wideFromCp1252(combo.Caption).c_str());
    }

    // ---- Memos and list boxes ----------------------------------------------------------------

    static HWND createMemo(WinFormView& v, Item& it, HWND parent) {
        const auto& memo = static_cast<const TMemo&>(*it.model);
        DWORD style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP;
        if (!memo.WordWrap) style |= ES_AUTOHSCROLL;
        if (memo.HScroll) style |= WS_HSCROLL;
        if (memo.VScroll) style |= WS_VSCROLL;
        HWND w = v.makeNative(it, parent, L"EDIT", style,
                              memo.border == Border::None ? 0 : WS_EX_CLIENTEDGE);
        SendMessageW(w, EM_SETLIMITTEXT, 0, 0); // as much as the memo's own capacity
        return w;
    }
    static void memoChanged(WinFormView& v, Item& it, HWND from, int code, bool) {
        if (code != EN_CHANGE) return;
        const Bytes b = cp1252FromWide(windowText(from));
        v.input([&v, &it, b] { memoEdited(it, b, v.edited); });
    }
    static void updateMemo(WinFormView&, Item& it) {
        auto& memo = static_cast<TMemo&>(*it.model);
        const unsigned readOnly = memo.ReadOnly ? 1 : 0;
        if (it.style != readOnly) {
            SendMessageW(it.window, EM_SETREADONLY, readOnly, 0);
            it.style = readOnly;
        }
    }
    static void showMemoText(WinFormView&, Item& it) {
        const auto& memo = static_cast<const TMemo&>(*it.model);
        // The edit control holds the lines joined by CR LF, as the model's whole text is.
        SetWindowTextW(it.window, wideFromCp1252(memo.Lines.text()).c_str());
    }
    static HWND createListBox(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"LISTBOX", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                            WS_EX_CLIENTEDGE);
    }
    static void showListLines(WinFormView&, Item& it) {
        const auto& list = static_cast<const TListBox&>(*it.model);
        SendMessageW(it.window, WM_SETREDRAW, FALSE, 0);
        SendMessageW(it.window, LB_RESETCONTENT, 0, 0);
        for (const Bytes& entry : list.Items.lines()) {
            const std::wstring text = wideFromCp1252(entry);
            SendMessageW(it.window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(it.window, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(it.window, nullptr, TRUE);
    }

    // ---- Check boxes and buttons -------------------------------------------------------------

    // A click runs the control's handler, a check box's once it is ticked in the model.
    static void buttonClicked(WinFormView& v, Item& it, HWND, int code, bool) {
        if (code != BN_CLICKED) return;
        TControl* c = it.model;
        v.input([&v, c] { pressed(*c, v.clicked); });
    }
    static HWND createCheckBox(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"BUTTON", BS_CHECKBOX | WS_TABSTOP);
    }
    static void updateCheckBox(WinFormView&, Item& it) {
        const bool on = static_cast<const TCheckBox&>(*it.model).Checked;
        const bool shownOn = SendMessageW(it.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (on != shownOn)
            SendMessageW(it.window, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    static HWND createButton(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
    }
    static HWND createSpeedButton(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"BUTTON", BS_PUSHBUTTON | BS_FLAT);
    }
    // A bitmap button draws its glyph beside its caption itself.
    static HWND createBitBtn(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP);
    }
    static void setButtonText(WinFormView&, Item& it, const std::wstring& t) {
        SetWindowTextW(it.window, t.c_str());
        InvalidateRect(it.window, nullptr, FALSE);
    }
    static void paintBitBtn(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        const auto state = static_cast<UINT>(SendMessageW(it.window, BM_GETSTATE, 0, 0));
        const bool pushed = state & BST_PUSHED;
        RECT face = r;
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        const TControl& c = *it.model;
        const std::wstring text = windowText(it.window);
        HGDIOBJ old = SelectObject(dc, v.fontFor(c.effectiveFont()));
        RECT size{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size,
                  DT_CALCRECT | DT_SINGLELINE);
        const auto glyph = static_cast<const TBitBtn&>(c).glyph;
        const int glyphWidth = glyph == TBitBtn::Glyph::None ? 0 : v.scale_.toScreen(18 + 4);
        const int shift = pushed ? 1 : 0;
        int x = (r.left + r.right - (glyphWidth + size.right)) / 2 + shift;
        const int y = (r.top + r.bottom) / 2 + shift;
        if (glyph != TBitBtn::Glyph::None) {
            drawGlyph(dc, v.scale_, glyph, x, y - v.scale_.toScreen(9));
            x += glyphWidth;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, inkOf(c));
        RECT box{x, y - size.bottom / 2, x + size.right, y - size.bottom / 2 + size.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE);
        SelectObject(dc, old);
        if (GetFocus() == it.window) {
            const int inset = v.scale_.toScreen(4);
            RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
            DrawFocusRect(dc, &focus);
        }
    }

    // ---- Pictures and lines: images, shapes, bevels -------------------------------------------

    static HWND none(WinFormView&, Item&, HWND) { return nullptr; }
    static void showImagePicture(WinFormView& v, Item& it) {
        if (it.rect && it.shownNow) v.redrawOnParent(it, *it.rect);
    }
    // Drawn at its own size in model pixels from the top left, cut at the control's edges: at
    // the monitor's scale, each pixel of the picture as a block of the screen's.
    static void paintImage(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        const auto& image = static_cast<const TImage&>(*it.model);
        if (!image.picture) return;
        const Dib* d = dibOf(image.picture);
        if (!d) return;
        const int w = image.picture->width, h = image.picture->height;
        const int previous = SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, r.left, r.top, v.scale_.toScreen(w), v.scale_.toScreen(h), 0, 0, w, h,
                      d->bits.data(), &d->info, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, previous);
    }
    // A filled rectangle with a one-pixel outline.
    static void paintShape(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        HPEN pen = CreatePen(PS_INSIDEFRAME, v.scale_.lineWidth(1),
                             rgbOf(static_cast<const TShape&>(*it.model).pen));
        HGDIOBJ oldBrush = SelectObject(dc, v.brushFor(it.model->effectiveColor()));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // A sunken box, or a sunken line along the right edge of the bevel's box: a shadow line with
    // a highlight beside it.
    static void paintBevel(WinFormView& v, const Item& it, HDC dc, const RECT& r) {
        const int w = v.scale_.lineWidth(1);
        if (it.model->border == Border::RightLine) {
            const RECT edge{r.right - 2 * w, r.top, r.right, r.bottom};
            bevel(dc, edge, w, kShadow, kHighlight);
            return;
        }
        const RECT outer{r.left, r.top, r.right - w, r.bottom - w};
        const RECT inner{r.left + w, r.top + w, r.right, r.bottom};
        bevel(dc, inner, w, kHighlight, kHighlight);
        bevel(dc, outer, w, kShadow, kShadow);
    }

    // ---- Scroll bars -------------------------------------------------------------------------

    static HWND createScrollBar(WinFormView& v, Item& it, HWND parent) {
        return v.makeNative(it, parent, L"SCROLLBAR", SBS_HORZ | WS_TABSTOP);
    }
    static void scrolled(WinFormView& v, Item& it, HWND from, int request, bool scroll) {
        if (!scroll) return;
        auto& bar = static_cast<TScrollBar&>(*it.model);
        int pos = bar.Position;
        switch (request) {
        case SB_LINELEFT:
            pos -= bar.SmallChange;
            break;
        case SB_LINERIGHT:
            pos += bar.SmallChange;
            break;
        case SB_PAGELEFT:
            pos -= bar.LargeChange;
            break;
        case SB_PAGERIGHT:
            pos += bar.LargeChange;
            break;
        case SB_LEFT:
            pos = bar.Min;
            break;
        case SB_RIGHT:
            pos = bar.Max;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(from, SB_CTL, &si);
            pos = si.nTrackPos;
            break;
        }
        default:
            return;
        }
        if (pos == bar.Position) return;
        TScrollBar* b = &bar;
        v.input([b, pos] { b->setPosition(pos); });
    }
    static void updateScrollBar(WinFormView&, Item& it) {
        const auto& bar = static_cast<const TScrollBar&>(*it.model);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_POS;
        GetScrollInfo(it.window, SB_CTL, &si);
        if (si.nMin == bar.Min && si.nMax == bar.Max && si.nPos == bar.Position) return;
        si.nMin = bar.Min;
        si.nMax = bar.Max;
        si.nPos = bar.Position;
        SetScrollInfo(it.window, SB_CTL, &si, TRUE);
    }

    // ---- The table ---------------------------------------------------------------------------

    // Every kind's row; the compiler names a kind that has none. Buttons and scroll bars keep the
    // system's colours.
    static KindView row(Kind k) {
        using enum Kind;
        constexpr unsigned surface = KindView::kSurface, drawn = KindView::kDrawn,
                           dropDown = KindView::kDropDown;
        // clang-format off
        switch (k) {
        //                        create             caption        update           content           paint        notify         colours       flags
        case Form:        return {createHost,        setText,       nullptr,         nullptr,          paintFill,   nullptr,       nullptr,      surface};
        case Notebook:
        case Page:        return {createSurface,     nullptr,       nullptr,         nullptr,          paintFill,   nullptr,       nullptr,      surface};
        case Panel:       return {createSurface,     redrawPanel,   updatePanel,     nullptr,          paintPanel,  nullptr,       nullptr,      surface};
        case GroupBox:    return {createGroupBox,    setText,       nullptr,         nullptr,          paintFill,   nullptr,       ownColour,    0};
        case Label:       return {none,              showLabelText, updateLabel,     nullptr,          paintLabel,  nullptr,       nullptr,      drawn};
        case Edit:        return {createEdit,        showEditText,  nullptr,         nullptr,          nullptr,     editChanged,   ownColour,    0};
        case Memo:        return {createMemo,        nullptr,       updateMemo,      showMemoText,     nullptr,     memoChanged,   ownColour,    0};
        case ComboBox:    return {createComboBox,    showComboText, nullptr,         showComboItems,   nullptr,     comboChanged,  ownColour,    dropDown};
        case CheckBox:    return {createCheckBox,    setText,       updateCheckBox,  nullptr,          nullptr,     buttonClicked, ownColour,    0};
        case Button:      return {createButton,      setText,       nullptr,         nullptr,          nullptr,     buttonClicked, nullptr,      0};
        case BitBtn:      return {createBitBtn,      setButtonText, nullptr,         nullptr,          paintBitBtn, buttonClicked, nullptr,      0};
        case SpeedButton: return {createSpeedButton, setText,       nullptr,         nullptr,          nullptr,     buttonClicked, nullptr,      0};
        case Image:       return {none,              nullptr,       nullptr,         showImagePicture, paintImage,  nullptr,       nullptr,      drawn};
        case Shape:       return {none,              nullptr,       nullptr,         nullptr,          paintShape,  nullptr,       nullptr,      drawn};
        case Bevel:       return {none,              nullptr,       nullptr,         nullptr,          paintBevel,  nullptr,       nullptr,      drawn};
        case ScrollBar:   return {createScrollBar,   nullptr,       updateScrollBar, nullptr,          nullptr,     scrolled,      nullptr,      0};
        case ListBox:     return {createListBox,     nullptr,       nullptr,         showListLines,    nullptr,     nullptr,       ownColour,    0};
        }
        // clang-format on
        return {none, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, drawn};
    }
};

WinFormView::KindView WinFormView::KindView::of(Kind k) {
    return Kinds::row(k);
}

} // namespace orv
