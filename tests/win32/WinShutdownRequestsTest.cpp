// The end of the user's session as the window is asked for it: the answer to the query and
// whether the window goes when the session ends.
#include "win32/WinShutdownRequests.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace orv {
namespace {

// The two session messages are passed straight to message(), so no session has to end for the
// test. For each row the three callbacks answer from the table and two of them count their calls,
// which shows when each question is put as well as what follows from the answer.
TEST(WinShutdownRequests, TheSessionsEndIsTheWindowsCloseRequest) {
    struct Case {
        const char* what;
        bool mayClose, lastChance, closing; // what the driver answers
        bool ending;                        // WM_ENDSESSION's wParam
        LRESULT answer;                     // to WM_QUERYENDSESSION
        bool destroyed;                     // once WM_ENDSESSION has come
    };
    // In the third row mayClose is false, so the query is answered FALSE; the session ends all the
    // same, the last try saves, and the window goes. In the fourth the session goes on and no last
    // try is made, yet closing is true and the window still goes.
    const Case cases[] = {
        {"saved on the query", true, true, true, true, TRUE, true},
        {"the save failed, the session ends all the same", false, false, false, true, FALSE, false},
        {"the save failed, the last try saves", false, true, false, true, FALSE, true},
        {"saved, but the session goes on", true, true, true, false, TRUE, true},
        {"not saved, and the session goes on", false, true, false, false, FALSE, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A child of HWND_MESSAGE is never shown and gets no broadcasts, so what reaches it comes
        // from the test.
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        int asked = 0, lastTries = 0;
        WinShutdownRequests requests(window, {[&] {
                                                  ++asked;
                                                  return k.mayClose;
                                              },
                                              [&] {
                                                  ++lastTries;
                                                  return k.lastChance;
                                              },
                                              [&] { return k.closing; }});
        // -1 is neither TRUE nor FALSE, so the check after the query fails if message() leaves the
        // result unset.
        LRESULT result = -1;
        EXPECT_FALSE(requests.message(WM_CLOSE, 0, result)) << "not a request to end";
        EXPECT_TRUE(requests.message(WM_QUERYENDSESSION, 0, result));
        EXPECT_EQ(result, k.answer);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(requests.message(WM_ENDSESSION, k.ending ? TRUE : FALSE, result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lastTries, k.ending ? 1 : 0) << "one more try only when the session ends";
        EXPECT_EQ(IsWindow(window) == FALSE, k.destroyed);
        // The rows that expect the window to stay leave it to the test to destroy.
        if (IsWindow(window)) DestroyWindow(window);
    }
}

} // namespace
} // namespace orv
