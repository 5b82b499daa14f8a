// What only the Windows window has to show beside the session script every window runs
// (tests/window): the end of the user's session, typing and pasting into the edit controls, and
// the Enter key on a button, with real window messages to the real controls. Needs a display
// (under Wine, an X server).
#include "window/SessionWindow.h"
#include "session/Phase.h"
#include "win32/WinText.h"
#include "win32/WinWindowUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>

namespace orv::test {
namespace {

class WinSessionWindow : public SessionWindow {
protected:
    WinWindowUnderTest& win() const { return static_cast<WinWindowUnderTest&>(*window); }
    HWND w(const char* name) const { return win().w(name); }
    HWND hwnd() const { return win().window().hwnd(); }
    void type(const char* name, const wchar_t* text) {
        for (; *text; ++text)
            SendMessageW(w(name), WM_CHAR, *text, 1);
        pump();
    }
};

// A label has no window: it is drawn on its parent's surface, and drawn again there when its
// caption, colour or visibility changes.
TEST_F(WinSessionWindow, ALabelIsDrawnOnItsParentAndFollowsTheModel) {
    start();
    TControl* label = c("Label4");
    EXPECT_EQ(w("Label4"), nullptr);
    const WindowRect place = window->rect("Label4");
    const auto inked = [&](Color ink) {
        const std::vector<Color> seen = window->seen(place);
        return std::count(seen.begin(), seen.end(), ink);
    };
    const Color ink = label->effectiveFont().color;
    EXPECT_GT(inked(ink), 10) << "Nome is not drawn";
    const auto change = [&](const std::function<void()>& f) {
        window->runEvent(f);
        pump();
    };
    change([&] { label->setFontColor(0x0000FF); });
    EXPECT_GT(inked(0x0000FF), 10);
    EXPECT_EQ(inked(ink), 0);
    change([&] { label->Caption = ""; });
    EXPECT_EQ(inked(0x0000FF), 0) << "the old caption is left on the screen";
    EXPECT_EQ(window->shownText("Label4"), "");
    change([&] { label->Caption = "Nome"; });
    EXPECT_GT(inked(0x0000FF), 10);
    change([&] { label->setVisible(false); });
    EXPECT_FALSE(window->visible("Label4"));
    EXPECT_EQ(inked(0x0000FF), 0) << "a hidden label is still drawn";
}

// Enter on the focused button presses it as Space does, covered or not.
TEST_F(WinSessionWindow, EnterPressesTheFocusedButton) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    window->click("Button16");
    const int first = form->regmemo->Lines.count();
    window->click("confirmar");
    ASSERT_EQ(window->focused(), c("confirmar"));
    ASSERT_FALSE(reaches("confirmar"));
    window->key(Key::Return);
    EXPECT_EQ(form->regmemo->Lines.count(), first + 2);
    EXPECT_EQ(lastLine(), lastLine(1));
    EXPECT_EQ(form->fbfase, step::PreFeedback);
}

// The user's session ends (log off, shut down): the record is saved as a close saves it. A save
// that fails is shown and asks the system to wait; if the session ends all the same, one more
// try is made and its failure is shown too.
TEST_F(WinSessionWindow, TheEndOfTheUsersSessionSavesTheRecord) {
    struct Case {
        const char* what;
        bool recordFolder;
        LRESULT answer;
        std::size_t savedFiles;
        std::size_t errors; // after the query and after the end
        bool closed;
    };
    const Case cases[] = {
        {"a record that can be saved", true, TRUE, 1, 0, true},
        {"no records folder", false, FALSE, 0, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        start(k.recordFolder);
        window->type("partnome", "Caio");
        ASSERT_NO_FATAL_FAILURE(toFirstItem());
        EXPECT_EQ(SendMessageW(hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), k.answer);
        EXPECT_EQ(saved().size(), k.savedFiles) << "saved on the query";
        SendMessageW(hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        pump();
        EXPECT_EQ(saved().size(), k.savedFiles);
        EXPECT_EQ(dialogs.errors.size(), k.errors);
        for (const Bytes& e : dialogs.errors)
            EXPECT_NE(e.find("Cannot create file"), Bytes::npos);
        EXPECT_EQ(win().window().closed(), k.closed);
        EXPECT_EQ(window->finished(), k.closed ? 1 : 0);
    }
}

// A request to end the user's session while a handler's box is open waits for the box: the
// record is saved once the handler is done, not inside it.
TEST_F(WinSessionWindow, TheEndOfTheSessionWhileABoxIsOpenSavesAfterIt) {
    start();
    window->type("partnome", "Caio");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    LRESULT answer = TRUE;
    // The box of a failing editor save stands in for any box a handler opens.
    dialogs.whileBoxOpen = [&] {
        answer = SendMessageW(hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        EXPECT_TRUE(saved().empty()) << "saved inside the box";
    };
    window->runEvent([&] { form->Button12Click(); });
    dialogs.whileBoxOpen = nullptr;
    EXPECT_EQ(answer, FALSE) << "the session may not end while the box is open";
    EXPECT_FALSE(win().window().closed());
    pump();
    EXPECT_TRUE(win().window().closed());
    EXPECT_EQ(saved().size(), 1u);
}

// What is typed into a field reaches the model as Windows-1252 text, a character the code page
// cannot hold as "?" where it was typed, with what is typed after it following it.
TEST_F(WinSessionWindow, TypingInAFieldGivesTheModelItsText) {
    start();
    const struct {
        const char* field;
        bool comboBox;
        const wchar_t* typed;
        Bytes expected;
    } cases[] = {
        {"partnome", false, L"Jo\u00E3o \u0413", W("João ?")},
        {"partnome", false, L"Zo\u00EB \u0141ukasz", W("Zoë ?ukasz")},
        {"partidade", false, L"21", "21"},
        {"pesquisador", true, L"Cl\u00E1udia", W("Cláudia")},
        {"pesquisador", true, L"\u0141ucja", "?ucja"},
        {"partcurso", true, L"Pedagogia \u20AC", W("Pedagogia €")},
        // One "?" for each character, however many units it takes.
        {"partnome", false, L"\u0395\u03BB\u03AD\u03BD\u03B7", "?????"},
        {"partnome", false, L"\u5C71\u7530\u592A\u90CE", "????"},
        {"partnome", false, L"Bia \U0001F600", "Bia ?"},
        {"pesquisador", true, L"\U0001F600 Bia", "? Bia"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        SetFocus(w(k.field));
        // Typed over the whole text the field holds.
        if (k.comboBox)
            SendMessageW(w(k.field), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        else
            SendMessageW(w(k.field), EM_SETSEL, 0, -1);
        type(k.field, k.typed);
        EXPECT_EQ(c(k.field)->Caption, k.expected);
        // The field shows what the model keeps.
        wchar_t shown[64] = {};
        GetWindowTextW(w(k.field), shown, 64);
        EXPECT_EQ(shown, wideFromCp1252(k.expected));
    }
}

// A text with line breaks pasted into a one-line field: a blank for each break, as on Qt, where
// the edit control alone would keep the text only up to the first break.
TEST_F(WinSessionWindow, PastingLineBreaksIntoAFieldGivesBlanks) {
    start();
    const struct {
        const char* field;
        bool comboBox;
        const wchar_t* pasted;
        Bytes expected;
    } cases[] = {
        {"partnome", false, L"Ana\r\nSouza", "Ana Souza"},
        {"partnome", false, L"Jo\u00E3o\nLima\rX", W("João Lima X")},
        {"partnome", false, L"Bia", "Bia"},
        {"pesquisador", true, L"Carlos\r\nAlberto", "Carlos Alberto"},
        {"partcurso", true, L"Psicologia\n", "Psicologia "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        const std::size_t bytes = (wcslen(k.pasted) + 1) * sizeof(wchar_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ASSERT_TRUE(data);
        std::memcpy(GlobalLock(data), k.pasted, bytes);
        GlobalUnlock(data);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, data));
        CloseClipboard();
        SetFocus(w(k.field));
        // Pasted over the whole text the field holds, as Ctrl+V has the control do.
        if (k.comboBox)
            SendMessageW(w(k.field), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        else
            SendMessageW(w(k.field), EM_SETSEL, 0, -1);
        SendMessageW(w(k.field), WM_PASTE, 0, 0);
        EXPECT_EQ(c(k.field)->Caption, k.expected);
    }
}

} // namespace
} // namespace orv::test
