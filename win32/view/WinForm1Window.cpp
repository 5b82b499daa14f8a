#include "WinForm1Window.h"

#include "session/Journal.h"

#include <cwchar>

namespace orv {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvalenForm1";
// Long enough for the step's screen to be drawn, short against a blackout of a decisecond or more.
constexpr UINT kJournalSyncDelayMs = 30;
constexpr UINT_PTR kJournalSyncTimer = 1;

} // namespace

WinForm1Window::WinForm1Window(TForm1& form, std::unique_ptr<TickSource> ticks,
                               std::function<LocaleFormat()> readLocale)
    : form_(form), ticks_(std::move(ticks)), readLocale_(std::move(readLocale)) {
    // Once per process.
    [[maybe_unused]] static const bool registered = registerWindowClass(
        kWindowClass, &WinForm1Window::proc, LoadIconW(nullptr, IDI_APPLICATION));
    if (readLocale_) form_.locale = readLocale_();
    // No frame, no title bar: the design's size until the window is shown on its monitor.
    hwnd_ =
        CreateWindowExW(0, kWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, form_.Form1->Width,
                        form_.Form1->Height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    view_ = std::make_unique<WinFormView>(form_, hwnd_);
    // Input goes through the tick source, so that a period it starts counts from the input.
    view_->runEvent = [this](const std::function<void()>& event) {
        ticks_->input([&] { runEvent(event); });
    };
    view_->clicked = [](TControl& c) {
        if (c.OnClick) c.OnClick();
    };
    view_->edited = [](TControl& c) {
        if (c.OnChange) c.OnChange();
    };
    ticks_->attach({
        {&form_.sizetimer, [this] { runEvent([this] { form_.sizetimerTimer(); }); }},
        {&form_.duratimer, [this] { runEvent([this] { form_.duratimerTimer(); }); }},
        {&form_.Timer1, [this] { runEvent([this] { form_.Timer1Timer(); }); },
         [this] { return form_.fbfase; }},
    });
    view_->sync();
}

WinForm1Window::~WinForm1Window() {
    if (hwnd_) {
        // The window goes with its owner: that is no close of the program's.
        finished = nullptr;
        closing_ = true;
        view_->detach();
        DestroyWindow(hwnd_);
    }
}

void WinForm1Window::create() {
    runEvent([this] { form_.FormCreate(); });
}

void WinForm1Window::showOnScreen() {
    // The monitor's whole area, shown as it is: a maximised pop-up is left at one pixel under
    // Wine without a window manager.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& r = mi.rcMonitor;
    SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE);
    form_.Form1->Width = r.right - r.left;
    form_.Form1->Height = r.bottom - r.top;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // The timers start with the full-screen window, so that the book is centred in it.
    ticking_ = true;
    afterEvent();
}

int WinForm1Window::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void WinForm1Window::runEvent(const std::function<void()>& event) {
    // A failed handler has shown its error box; the redraw shows what it did before it failed.
    running([&] { static_cast<void>(form_.dispatch(event)); });
    afterEvent();
}

void WinForm1Window::running(const std::function<void()>& event) {
    ++eventsUnderWay_;
    event();
    --eventsUnderWay_;
    // A request to end that came while a box was open is acted on from the loop, once nothing
    // runs.
    if (eventsUnderWay_ == 0 && closePending_ && hwnd_) {
        closePending_ = false;
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
}

void WinForm1Window::afterEvent() {
    if (!hwnd_) return;
    view_->sync();
    paintNow();
    if (ticking_) ticks_->update();
    // The journal goes to the disk a moment after the blackout is on screen, not before it.
    if (form_.journal().takeSyncRequest())
        SetTimer(hwnd_, kJournalSyncTimer, kJournalSyncDelayMs, nullptr);
    if (form_.terminated() && !closing_) {
        // "Sair" closed the form: the window follows, from the loop, once this input is done.
        closing_ = true;
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
}

void WinForm1Window::paintNow() {
    if (!IsWindowVisible(hwnd_)) return;
    // A step's picture is to change at its deadline, and a panel as the click is handled: what
    // changed is drawn now rather than when the loop next finds nothing else to do.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    ticks_->shown();
    form_.screenShown();
}

bool WinForm1Window::closeRequest() {
    bool closes = false;
    running([&] { static_cast<void>(form_.dispatch([&] { closes = form_.closeRequest(); })); });
    view_->sync();
    return closes;
}

bool WinForm1Window::mayClose() {
    if (closing_) return true;
    // A box is open: the record is saved once it is closed, and the window stays until then.
    if (eventsUnderWay_ > 0) {
        closePending_ = true;
        return false;
    }
    // A failed save has shown its error and keeps the window with the session.
    if (!closeRequest()) return false;
    closing_ = true;
    return true;
}

LRESULT WinForm1Window::sessionEnding(bool query, bool ending) {
    // Saved now, as a close saves it: the session may not end before that.
    if (query) return mayClose() ? TRUE : FALSE;
    // The session ends whatever was answered: one more try, whose failure is shown too.
    if (ending && !closing_ && eventsUnderWay_ == 0 && closeRequest()) closing_ = true;
    if (closing_) DestroyWindow(hwnd_);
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
        if (mayClose()) DestroyWindow(hwnd_);
        return 0;
    case WM_QUERYENDSESSION:
        return sessionEnding(true, true);
    case WM_ENDSESSION:
        return sessionEnding(false, wp != FALSE);
    case WM_DESTROY:
        KillTimer(hwnd_, kJournalSyncTimer);
        closed_ = true;
        view_->detach();
        if (finished) finished();
        return 0;
    case WM_NCDESTROY: {
        HWND w = hwnd_;
        hwnd_ = nullptr;
        return DefWindowProcW(w, msg, wp, lp);
    }
    case WM_TIMER:
        if (wp == kJournalSyncTimer) {
            KillTimer(hwnd_, kJournalSyncTimer);
            form_.journal().sync();
            return 0;
        }
        break;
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
