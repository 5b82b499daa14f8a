// A change is drawn before drawNow returns, not when the loop next finds nothing else to do.
#include "win32/WinDisplayFlush.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace orv {
namespace {

// Shared by the parent and the child, which have the same window procedure, so a paint of either
// one counts.
int paints = 0;

LRESULT CALLBACK countingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++paints;
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it Windows would keep generating
        // WM_PAINT and the count would run on.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

TEST(WinDisplayFlush, AChangeIsDrawnBeforeTheLoopRunsAgain) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = countingProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"OrvalenFlushTest";
    ASSERT_NE(RegisterClassW(&cls), 0);
    // Created without WS_VISIBLE, so the first drawNow meets a hidden window.
    HWND top = CreateWindowExW(0, L"OrvalenFlushTest", L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(top, nullptr);
    HWND child = CreateWindowExW(0, L"OrvalenFlushTest", L"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50,
                                 top, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);

    // Hidden: nothing is on screen, nothing is drawn.
    paints = 0;
    InvalidateRect(top, nullptr, FALSE);
    EXPECT_FALSE(drawNow(top));
    EXPECT_EQ(paints, 0);

    ShowWindow(top, SW_SHOWNOACTIVATE);
    // Draws what showing the windows left pending, so that the count below holds only the child's
    // invalidation.
    drawNow(top);
    paints = 0;
    InvalidateRect(child, nullptr, FALSE);
    EXPECT_TRUE(drawNow(top));
    EXPECT_EQ(paints, 1) << "the child's change, before the loop runs";
    // The count is not reset: it stays at 1, and the result is true even with nothing left to
    // paint.
    EXPECT_TRUE(drawNow(top));
    EXPECT_EQ(paints, 1) << "nothing more had changed";

    // Destroys the child too.
    DestroyWindow(top);
    EXPECT_FALSE(drawNow(nullptr));
}

} // namespace
} // namespace orv
