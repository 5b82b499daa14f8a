#include "WinForm1Window.h"

#include "win32/WinDisplayFlush.h"

#include <cwchar>
#include <utility>

namespace orv {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvalenForm1";
// A call from the loop without delay; wParam: its number.
constexpr UINT kCallNow = WM_APP + 16;

// The program's own icon (its resources, win32/resources/), or the system's where it has none.
HICON programIcon() {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

} // namespace

WinForm1Window::WinForm1Window(TForm1& form, std::unique_ptr<TickSource> ticks,
                               std::function<LocaleFormat()> readLocale)
    : form_(form), readLocale_(std::move(readLocale)) {
    // Once per process.
    [[maybe_unused]] static const bool registered =
        registerWindowClass(kWindowClass, &WinForm1Window::proc, programIcon());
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
    shutdown_ = std::make_unique<WinShutdownRequests>(
        hwnd_, WinShutdownRequests::Close{[this] { return driver_->mayClose(); },
                                          [this] { return driver_->lastChance(); },
                                          [this] { return driver_->closing(); }});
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
    driver_->shown();
    shown_ = true;
    // Not shown at the design's place first: the size timer centres the book, then sync()
    // has the window shown.
    if (!form_.sizetimer.Enabled()) reveal();
}

void WinForm1Window::reveal() {
    if (revealed_ || !hwnd_) return;
    revealed_ = true;
    ShowWindow(hwnd_, SW_SHOW);
    // Every window on it drawn now, in one go, before the loop goes on.
    drawNow(hwnd_);
    SetForegroundWindow(hwnd_);
    // Made active while it was being shown.
    if (GetActiveWindow() == hwnd_) activated();
}

void WinForm1Window::activated() {
    // When the window first becomes active, the focus goes to the first control in tab order that
    // can take it, as an input of its own; Qt gives the focus so by itself.
    if (shown_ && !form_.ActiveControl())
        if (TControl* first = form_.firstFocusable(form_.root()))
            driver_->input([this, first] { form_.setActiveControl(first); });
    // The focus comes back to the model's control, wherever the system left it.
    view_->restoreFocus();
}

void WinForm1Window::placeOnMonitor(const RECT& area) {
    // The monitor's whole area, shown as it is: a maximised pop-up is left at one pixel under
    // Wine without a window manager.
    SetWindowPos(hwnd_, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOACTIVATE);
    takeSize(area.right - area.left, area.bottom - area.top);
}

int WinForm1Window::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void WinForm1Window::takeSize(int width, int height) {
    // Without a frame the outer size is the client's; the book is centred in it, in the model's
    // pixels.
    form_.Form1->Width = view_->scale().toModel(width);
    form_.Form1->Height = view_->scale().toModel(height);
}

void WinForm1Window::scaleChanged(WinScale scale, const RECT& suggested) {
    // The window keeps its monitor's whole area (the system's rectangle for the new scale is for
    // framed windows); everything on it is drawn again at the new scale.
    view_->setScale(scale);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    RECT r = suggested;
    if (GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &mi))
        r = mi.rcMonitor;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(hwnd_, &client);
    takeSize(client.right, client.bottom);
    view_->sync();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void WinForm1Window::sync() {
    if (!hwnd_) return;
    view_->sync();
    // Shown from the loop, once the event that placed the book is done: showing makes the window
    // active, which is an input of its own.
    if (shown_ && !revealed_ && !revealPosted_ && !form_.sizetimer.Enabled()) {
        revealPosted_ = true;
        callLater(0, [this] { reveal(); });
    }
}

bool WinForm1Window::paintNow() {
    return hwnd_ && drawNow(hwnd_);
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
    if (shutdown_ && shutdown_->message(msg, wp, result)) return result;
    switch (msg) {
    case WM_CLOSE:
        // The system's close command (Alt+F4), or "Sair": the form saves the record first.
        if (driver_->mayClose()) DestroyWindow(hwnd_);
        return 0;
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
        if (LOWORD(wp) != WA_INACTIVE) {
            activated();
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        if (readLocale_ && lp && std::wcscmp(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0)
            form_.locale = readLocale_();
        break;
    case WM_SIZE:
        takeSize(LOWORD(lp), HIWORD(lp));
        break;
    case WM_DPICHANGED:
        scaleChanged(WinScale(LOWORD(wp)), *reinterpret_cast<const RECT*>(lp));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

} // namespace orv
