/*
 * Carries out the session script's actions on a real window and reads back what that window shows.
 * Controls with an HWND are asked through the Windows API, while labels, which have none, are
 * looked up in the view's record of what it has drawn. Input is sent to the window that the system
 * finds at a screen point, or to the one with the focus, and pump() then delivers what was posted
 * in answer. open() has to come first, since the other methods use the form and window it stores.
 * Mouse presses are timed by pressTime_, not by the system's clock.
 */
#include "WinWindowUnderTest.h"

#include "win32/WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace orv::test {

std::unique_ptr<WindowUnderTest> makeWindowUnderTest() {
    return std::make_unique<WinWindowUnderTest>();
}

void WinWindowUnderTest::open(TForm1& form, std::unique_ptr<TickSource> ticks) {
    form_ = &form;
    window_ = std::make_unique<WinForm1Window>(form, std::move(ticks));
    // Both callbacks are set before create(), so they are in place for whatever creating, showing
    // and the first pump bring about.
    window_->finished = [this] { ++finished_; };
    window_->view().inputTime = [this] { return pressTime_; };
    window_->create();
    window_->showOnScreen();
    pump();
}

bool WinWindowUnderTest::isOpen() const {
    return !window_->closed() && IsWindowVisible(window_->hwnd());
}

WindowRect WinWindowUnderTest::frame() const {
    RECT r;
    GetWindowRect(window_->hwnd(), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

WindowRect WinWindowUnderTest::screen() const {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::string WinWindowUnderTest::title() const {
    wchar_t text[64] = {};
    // The 64 units include the closing zero, so a title longer than 63 comes back cut.
    GetWindowTextW(window_->hwnd(), text, 64);
    return utf8FromWide(text);
}

bool WinWindowUnderTest::visible(const char* name) const {
    // IsWindowVisible is also false when a parent window is hidden, so a control on a hidden panel
    // counts as not visible.
    if (w(name)) return IsWindowVisible(w(name));
    // A label is drawn on its parent's surface while both are shown.
    const auto drawn = window_->view().drawn(form_->find(name));
    return drawn && IsWindowVisible(drawn->parent);
}

bool WinWindowUnderTest::enabled(const char* name) const {
    if (w(name)) return IsWindowEnabled(w(name));
    const auto drawn = window_->view().drawn(form_->find(name));
    return drawn && drawn->enabled;
}

WindowRect WinWindowUnderTest::rect(const char* name) const {
    return rectOf(form_->find(name));
}

// The result is in client coordinates of the main window, whichever of the three ways finds it, so
// it can go to onScreen() as it is.
WindowRect WinWindowUnderTest::rectOf(const TControl* c) const {
    if (HWND own = window_->view().window(c)) {
        RECT r;
        GetWindowRect(own, &r);
        // A null source window means screen coordinates, and the RECT is passed as two points, its
        // top left and bottom right corners.
        MapWindowPoints(nullptr, window_->hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    // Drawn on its parent's surface, where the view draws it.
    if (const auto drawn = window_->view().drawn(c)) {
        RECT r = drawn->rect;
        MapWindowPoints(drawn->parent, window_->hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    // Not drawn now: where the model puts it.
    WindowPoint origin;
    if (HWND surface = window_->view().window(c->parent())) {
        POINT o{0, 0};
        MapWindowPoints(surface, window_->hwnd(), &o, 1);
        origin = {o.x, o.y};
    } else {
        // The parent has no window either, so its own place is worked out first and the offsets
        // add up: a parent at 30, 40 and a control at Left 5, Top 6 give 35, 46.
        const WindowRect parent = rectOf(c->parent());
        origin = {parent.left, parent.top};
    }
    return {origin.x + c->Left, origin.y + c->Top, c->Width, c->Height};
}

Bytes WinWindowUnderTest::shownText(const char* name) const {
    // A label's text as it is drawn on its parent.
    if (!w(name)) {
        const auto drawn = window_->view().drawn(form_->find(name));
        return drawn ? cp1252FromWide(drawn->text) : Bytes{};
    }
    // One unit more than the length leaves room for the closing zero. The reported length may be
    // larger than the text, so the string is cut at the first zero afterwards.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w(name))) + 1, L'\0');
    GetWindowTextW(w(name), text.data(), static_cast<int>(text.size()));
    text.resize(std::wcslen(text.c_str()));
    return cp1252FromWide(text);
}

int WinWindowUnderTest::shownPosition(const char* name) const {
    return GetScrollPos(w(name), SB_CTL);
}

Bytes WinWindowUnderTest::tipAt(const char* name) {
    HWND tips = window_->view().tooltips();
    EXPECT_NE(tips, nullptr);
    // The tip the pointer finds at the field's centre, on the window that gets the pointer there.
    const POINT centre = onScreen(rect(name).centre());
    // The hit test wants the point in client coordinates of the window named in hwnd, hence the
    // conversion below. When no tool lies there the message returns zero and the tip is empty.
    TTHITTESTINFOW hit{};
    hit.hwnd = WindowFromPoint(centre);
    hit.pt = centre;
    ScreenToClient(hit.hwnd, &hit.pt);
    // The V2 size leaves out the structure's last field; older common controls refuse the full
    // size.
    hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tips, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit))) return {};
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // A tool is identified by its window and id together, so both are copied from the hit. The
    // text is then asked for in a second call with a buffer of its own.
    tool.hwnd = hit.ti.hwnd;
    tool.uId = hit.ti.uId;
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(std::wcslen(text.c_str()));
    return cp1252FromWide(text);
}

POINT WinWindowUnderTest::onScreen(WindowPoint p) const {
    POINT at{p.x, p.y};
    ClientToScreen(window_->hwnd(), &at);
    return at;
}

// WindowFromPoint passes over hidden and disabled windows and gives the topmost of the rest, so a
// covered control yields whatever covers it.
TControl* WinWindowUnderTest::reachedAt(WindowPoint p) const {
    return window_->view().control(WindowFromPoint(onScreen(p)));
}

TControl* WinWindowUnderTest::focused() const {
    return window_->view().control(GetFocus());
}

// Pixels come from the screen row by row, so anything lying over the window is seen too. The pixel
// at x, y of the rectangle is at index y * width + x.
std::vector<Color> WinWindowUnderTest::seen(const WindowRect& r) {
    const POINT at = onScreen({r.left, r.top});
    HDC screen = GetDC(nullptr);
    std::vector<Color> colours;
    colours.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const COLORREF c = GetPixel(screen, at.x + x, at.y + y);
            // COLORREF keeps red in its lowest byte and Color in its highest: pure red is read as
            // 0x0000FF and stored as 0xFF0000.
            colours.push_back(static_cast<Color>(GetRValue(c)) << 16 |
                              static_cast<Color>(GetGValue(c)) << 8 | GetBValue(c));
        }
    ReleaseDC(nullptr, screen);
    return colours;
}

void WinWindowUnderTest::press(POINT at, bool doubleClick) {
    HWND top = WindowFromPoint(at);
    ASSERT_NE(top, nullptr);
    POINT local = at;
    ScreenToClient(top, &local);
    SendMessageW(top, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON,
                 pointParam(local));
    pump();
}

void WinWindowUnderTest::release(POINT at) {
    HWND target = GetCapture();
    if (!target) target = WindowFromPoint(at);
    POINT local = at;
    ScreenToClient(target, &local);
    SendMessageW(target, WM_LBUTTONUP, 0, pointParam(local));
    pump();
}

void WinWindowUnderTest::click(const char* name) {
    const WindowPoint p = rect(name).centre();
    // A covered or disabled control ends the click here, before any message is sent; otherwise the
    // press would land on another control.
    ASSERT_EQ(reachedAt(p), form_->find(name)) << name << " is covered";
    pressTime_ += 1000;
    press(onScreen(p));
    release(onScreen(p));
}

void WinWindowUnderTest::clickAt(WindowPoint p, std::int64_t ms) {
    // The time is set outright, not added, and later clicks count on from it: after clickAt(p,
    // 5000), click() presses at 6000.
    pressTime_ = static_cast<std::uint64_t>(ms);
    press(onScreen(p));
    release(onScreen(p));
}

void WinWindowUnderTest::doubleClickAt(WindowPoint p) {
    // As the system sends a double-click: press, release, the double-click message, release.
    pressTime_ += 1000;
    press(onScreen(p));
    release(onScreen(p));
    // From a clock of 100000 the presses fall at 101000 and 101100.
    pressTime_ += 100;
    press(onScreen(p), true);
    release(onScreen(p));
}

int WinWindowUnderTest::doubleClickInterval() const {
    return static_cast<int>(GetDoubleClickTime());
}

int WinWindowUnderTest::doubleClickDistance() const {
    // The metric is the full width of a rectangle centred on the first press, so the pointer may
    // move half of it to either side: a width of 4 allows 2.
    return GetSystemMetrics(SM_CXDOUBLECLK) / 2;
}

void WinWindowUnderTest::key(Key k) {
    // Indexed by the value of Key, so the order here must follow that enumeration.
    const WPARAM keys[] = {VK_SPACE, VK_RETURN, VK_TAB, VK_RIGHT};
    const WPARAM vk = keys[static_cast<int>(k)];
    HWND focus = GetFocus();
    if (!focus) focus = window_->hwnd();
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
    // The low word is the repeat count and the scan code starts at bit 16. On the release, bits 30
    // and 31 say that the key was down and is now going up.
    SendMessageW(focus, WM_KEYDOWN, vk, 1 | (scan << 16));
    // These messages do not pass through TranslateMessage, which would make the character from the
    // key, so the space is sent by hand.
    if (vk == VK_SPACE) SendMessageW(focus, WM_CHAR, L' ', 1 | (scan << 16));
    SendMessageW(focus, WM_KEYUP, vk, 1 | (scan << 16) | (LPARAM{3} << 30));
    pump();
}

void WinWindowUnderTest::type(const char* name, std::string_view text) {
    HWND target = name ? w(name) : GetFocus();
    if (!target) target = window_->hwnd();
    // UTF-8 never needs more UTF-16 units than it has bytes, so the byte count is room enough: two
    // bytes for é become one unit, four for an emoji become two.
    std::wstring units(text.size(), L'\0');
    units.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), units.data(),
                            static_cast<int>(units.size()))));
    for (const wchar_t unit : units)
        SendMessageW(target, WM_CHAR, unit, 1);
    pump();
}

void WinWindowUnderTest::caretToEnd(const char* name) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(w(name)));
    // A selection that starts and ends at the text's length is empty, which leaves just the caret
    // there.
    SendMessageW(w(name), EM_SETSEL, end, static_cast<LPARAM>(end));
}

bool WinWindowUnderTest::close() {
    SendMessageW(window_->hwnd(), WM_CLOSE, 0, 0);
    pump();
    return window_->closed();
}

} // namespace orv::test
