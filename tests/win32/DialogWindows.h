#pragma once

// The system's boxes and dialogs as a test finds and answers them: they run their own modal loop
// on the thread that opened them, so the test acts from inside that loop, from a timer message.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {

// The open boxes and dialogs (class #32770) of the calling thread.
inline std::vector<HWND> dialogsOfThisThread() {
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The texts of a dialog's child windows, in their order.
inline std::vector<std::wstring> childTexts(HWND dialog) {
    std::vector<std::wstring> texts;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(windowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Calls answer with the first box or dialog the calling thread opens, from inside its modal
// loop: the loop dispatches the thread's timer messages, which look for it every 10 ms. Any box
// or dialog opened after it is counted and cancelled.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(HWND)> answer) : answer_(std::move(answer)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 10, &DialogAnswer::look);
    }
    ~DialogAnswer() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    bool answered() const { return !seen_.empty(); }
    // Boxes and dialogs opened besides the one answered.
    std::size_t others() const { return seen_.empty() ? 0 : seen_.size() - 1; }

private:
    static DialogAnswer*& current() {
        static DialogAnswer* answer = nullptr;
        return answer;
    }
    static void CALLBACK look(HWND, UINT, UINT_PTR, DWORD) {
        DialogAnswer* self = current();
        if (!self) return;
        for (const HWND open : dialogsOfThisThread()) {
            bool known = false;
            for (const HWND seen : self->seen_)
                known = known || seen == open;
            if (known) continue;
            self->seen_.push_back(open);
            if (self->seen_.size() == 1)
                self->answer_(open);
            else
                PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
        }
    }

    std::function<void(HWND)> answer_;
    UINT_PTR timer_ = 0;
    std::vector<HWND> seen_;
};

} // namespace orv::test
