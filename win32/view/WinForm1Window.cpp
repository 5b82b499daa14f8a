#include "WinForm1Window.h"

#include <cwchar>
#include <utility>

namespace orv {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvalenForm1";
// A call from the loop without delay; wParam: its number.
constexpr UINT kCallNow = WM_APP + 16;

} // namespace

WinForm1Window::WinForm1Window(TForm1& form, std::unique_ptr<TickSource> ticks,
                               std::function<LocaleFormat()> readLocale)
    : form_(form), readLocale_(std::move(readLocale)) {
    // Once per process.
    [[maybe_unused]] static const bool registered = registerWindowClass(
        kWindowClass, &WinForm1Window::proc, LoadIconW(nullptr, IDI_APPLICATION));
    if (readLocale_) form_.locale = readLocale_();
    // No frame, no title bar: the design's size until the window is shown on its monitor.
    hwnd_ =
        CreateWindowExW(0, kWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, form_.Form1->Width,
                        form_.Form1->Height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    view_ = std::make_unique<WinFormView>(form_, hwnd_);
    driver_ = std::make_unique<FormDriver>(form_, std::move(ticks), static_cast<FormHost&>(*this));
    view_->runEvent = [this](const std::function<void()>& event) { driver_->input(event); };
    view_->clicked = &FormDriver::clicked;
    view_->edited = &FormDriver::edited;
    view_->sync();
}

WinForm1Window::~WinForm1Window() {
    if (hwnd_) {
        // The window goes with its owner: that is no close of the program's.
        finished = nullptr;
        driver_->detach();
        view_->detach();
        DestroyWindow(hwnd_);
    }
}

void WinForm1Window::create() {
    driver_->create();
}

void WinForm1Window::showOnScreen(const std::optional<Monitor>& monitor) {
    RECT area{};
    if (monitor) {
        area = {monitor->left, monitor->top, monitor->left + monitor->width,
                monitor->top + monitor->height};
    } else {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        const POINT origin{0, 0}; // the primary monitor's top left corner
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &mi);
        area = mi.rcMonitor;
    }
    placeOnMonitor(area);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    driver_->shown();
}

void WinForm1Window::placeOnMonitor(const RECT& area) {
    // The monitor's whole area, shown as it is: a maximised pop-up is left at one pixel under
    // Wine without a window manager.
    SetWindowPos(hwnd_, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOACTIVATE);
    form_.Form1->Width = area.right - area.left;
    form_.Form1->Height = area.bottom - area.top;
}

int WinForm1Window::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void WinForm1Window::sync() {
    if (hwnd_) view_->sync();
}

bool WinForm1Window::paintNow() {
    if (!hwnd_ || !IsWindowVisible(hwnd_)) return false;
    // A step's picture is to change at its deadline, and a panel as the click is handled: what
    // changed is drawn now rather than when the loop next finds nothing else to do.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    return true;
}

void WinForm1Window::callLater(int ms, std::function<void()> f) {
    if (!hwnd_) return;
    const UINT_PTR id = nextCall_++;
    calls_.emplace(id, std::move(f));
    if (ms <= 0)
        PostMessageW(hwnd_, kCallNow, id, 0);
    else
        SetTimer(hwnd_, id, static_cast<UINT>(ms), nullptr);
}

void WinForm1Window::called(UINT_PTR id) {
    const auto call = calls_.find(id);
    if (call == calls_.end()) return;
    KillTimer(hwnd_, id);
    const std::function<void()> f = std::move(call->second);
    calls_.erase(call);
    f();
}

void WinForm1Window::closeCommand() {
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

LRESULT WinForm1Window::sessionEnding(bool query, bool ending) {
    // Saved now, as a close saves it: the session may not end before that.
    if (query) return driver_->mayClose() ? TRUE : FALSE;
    // The session ends whatever was answered: one more try, whose failure is shown too.
    if ((ending && driver_->lastChance()) || driver_->closing()) DestroyWindow(hwnd_);
    return 0;
}

LRESULT CALLBACK WinForm1Window::proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<WinForm1Window*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (!self || !self->view_ || self->hwnd_ != w) return DefWindowProcW(w, msg, wp, lp);
    return self->message(msg, wp, lp);
}

LRESULT WinForm1Window::message(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (view_->hostMessage(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_CLOSE:
        // The system's close command (Alt+F4), or "Sair": the form saves the record first.
        if (driver_->mayClose()) DestroyWindow(hwnd_);
        return 0;
    case WM_QUERYENDSESSION:
        return sessionEnding(true, true);
    case WM_ENDSESSION:
        return sessionEnding(false, wp != FALSE);
    case WM_DESTROY:
        for (const auto& call : calls_)
            KillTimer(hwnd_, call.first);
        calls_.clear();
        closed_ = true;
        view_->detach();
        if (finished) finished();
        return 0;
    case WM_NCDESTROY: {
        HWND w = hwnd_;
        hwnd_ = nullptr;
        driver_->detach();
        return DefWindowProcW(w, msg, wp, lp);
    }
    case WM_TIMER:
        if (calls_.count(wp) != 0) {
            called(wp);
            return 0;
        }
        break;
    case kCallNow:
        called(wp);
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the model's control, wherever the system left it.
        if (LOWORD(wp) != WA_INACTIVE) {
            view_->restoreFocus();
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        if (readLocale_ && lp && std::wcscmp(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0)
            form_.locale = readLocale_();
        break;
    case WM_SIZE:
        // Without a frame the outer size is the client's; the book is centred in it.
        form_.Form1->Width = LOWORD(lp);
        form_.Form1->Height = HIWORD(lp);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

} // namespace orv
