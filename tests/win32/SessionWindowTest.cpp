// A whole session clicked through the real Windows window, with real window messages to the real
// controls, on virtual time: pages, what covers what, keyboard focus, and the record saved when
// the window closes. Needs a display (under Wine, an X server).
#include "WindowInput.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/Phase.h"
#include "support/Materials.h"
#include "support/PressCases.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "support/VirtualTicks.h"
#include "win32/WinText.h"
#include "win32/view/WinForm1Window.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::FakeServices;
using test::VirtualTicks;

using test::pointParam;
using test::pump;

class WinSessionWindow : public ::testing::Test, protected FakeServices {
protected:
    void start(bool withRecordFolder = true) {
        window.reset(); // before the form it draws
        dir = std::make_unique<test::TempDir>();
        test::Materials m;
        m.registro = withRecordFolder;
        m.writeTo(*dir);
        form = std::make_unique<TForm1>(services(dir->folder()));
        auto source = std::make_unique<VirtualTicks>(clock);
        ticks = source.get();
        window = std::make_unique<WinForm1Window>(*form, std::move(source));
        window->finished = [this] { ++finished; };
        // Presses come a second apart unless a test says otherwise: none forms a double-click.
        window->view().inputTime = [this] { return pressTime; };
        window->create();
        window->showOnScreen();
        pump();
        ticks->advance(10); // the book is centred
        pump();
    }

    HWND w(const char* name) const { return window->view().window(name); }
    TControl* c(const char* name) const { return form->find(name); }
    bool visible(const char* name) const { return w(name) && IsWindowVisible(w(name)); }
    // A control's centre on the screen.
    POINT centreOf(const char* name) const {
        RECT r;
        GetWindowRect(w(name), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A point of the page book, on the screen.
    POINT onBook(POINT p) const {
        MapWindowPoints(w("aabook"), nullptr, &p, 1);
        return p;
    }
    // The control that a pointer reaches at a screen point: the topmost one there.
    TControl* reachedAt(POINT p) const { return window->view().control(WindowFromPoint(p)); }
    bool reaches(const char* name) const { return reachedAt(centreOf(name)) == c(name); }
    static bool within(const TControl* t, const TControl* ancestor) {
        for (; t; t = t->parent())
            if (t == ancestor) return true;
        return false;
    }

    // A press of the left button at a screen point, sent to the window the system gives it to.
    void press(POINT at, bool doubleClick = false) {
        HWND top = WindowFromPoint(at);
        ASSERT_NE(top, nullptr);
        POINT local = at;
        ScreenToClient(top, &local);
        SendMessageW(top, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON,
                     pointParam(local));
        pump();
    }
    // The release goes to the window that captured the mouse on the press, if any.
    void release(POINT at) {
        HWND target = GetCapture();
        if (!target) target = WindowFromPoint(at);
        POINT local = at;
        ScreenToClient(target, &local);
        SendMessageW(target, WM_LBUTTONUP, 0, pointParam(local));
        pump();
    }
    // Clicks where the control lies on screen, as a pointer would.
    void click(const char* name) {
        const POINT p = centreOf(name);
        ASSERT_EQ(reachedAt(p), c(name)) << name << " is covered";
        pressTime += 1000;
        press(p);
        release(p);
    }
    // A key pressed and let go on the window that has the keyboard focus.
    void key(WPARAM vk) {
        HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        const auto scan =
            static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
        SendMessageW(focus, WM_KEYDOWN, vk, 1 | (scan << 16));
        if (vk == VK_SPACE) SendMessageW(focus, WM_CHAR, L' ', 1 | (scan << 16));
        SendMessageW(focus, WM_KEYUP, vk, 1 | (scan << 16) | (LPARAM{3} << 30));
        pump();
    }
    void type(const char* name, const wchar_t* text) {
        for (; *text; ++text)
            SendMessageW(w(name), WM_CHAR, *text, 1);
        pump();
    }
    TControl* focused() const { return window->view().control(GetFocus()); }
    // The colour on screen at a point given inside a control.
    COLORREF seen(const char* name, POINT local) const {
        MapWindowPoints(w(name), nullptr, &local, 1);
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, local.x, local.y);
        ReleaseDC(nullptr, screen);
        return colour;
    }
    Bytes lastLine(int back = 0) const {
        return form->regmemo->Lines.get(form->regmemo->Lines.count() - 1 - back);
    }
    std::vector<std::filesystem::path> saved() const {
        std::vector<std::filesystem::path> files;
        const auto folder = dir->path() / "registro";
        if (!std::filesystem::exists(folder)) return files;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".txt") files.push_back(e.path());
        return files;
    }
    // The system's close command, as Alt+F4 gives it: true once the window has gone.
    bool close() {
        SendMessageW(window->hwnd(), WM_CLOSE, 0, 0);
        pump();
        return window->closed();
    }
    // Through the instructions and the first rating to the first item, as a participant clicks.
    void toFirstItem() {
        click("BitBtn2");
        click("Button13");
        click("Button14");
        ASSERT_EQ(form->fase, phase::Humanismo);
    }
    // One item: "SIM", "Confirmar", then the three timed steps.
    void answerItem(bool checkFirstTrial = false);

    std::unique_ptr<test::TempDir> dir; // the program folder
    std::unique_ptr<TForm1> form;
    std::unique_ptr<WinForm1Window> window;
    VirtualTicks* ticks = nullptr;
    std::uint64_t pressTime = 100000;
    int finished = 0;
};

void WinSessionWindow::answerItem(bool checkFirstTrial) {
    ASSERT_TRUE(reaches("Button16")) << "SIM is not reachable";
    click("Button16");
    // The confirmation panel lies over both answers.
    EXPECT_TRUE(within(reachedAt(centreOf("Button16")), c("confirmpanel")));
    EXPECT_TRUE(within(reachedAt(centreOf("Button17")), c("confirmpanel")));

    click("confirmar");
    EXPECT_EQ(focused(), c("confirmar"));
    EXPECT_EQ(seen("fbpanel1", {400, 80}), RGB(0, 0, 0)) << "pre-feedback";
    EXPECT_FALSE(reaches("confirmar"));
    if (checkFirstTrial) {
        // The covered button keeps the focus and still answers the keyboard.
        const int lines = form->regmemo->Lines.count();
        key(VK_SPACE);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + 1);
        EXPECT_EQ(lastLine(), lastLine(1));
    }

    const std::size_t sounds = sound.played.size();
    ticks->advance(1000);
    pump();
    EXPECT_EQ(sound.played.size(), sounds + 1);
    EXPECT_EQ(seen("fbpanel2", {720, 130}), RGB(0xFF, 0xFF, 0xFF)) << "feedback";

    ticks->advance(3000);
    pump();
    EXPECT_EQ(seen("titpanel", {700, 50}), RGB(0, 0, 0)) << "blackout";
    EXPECT_TRUE(within(reachedAt(centreOf("Button16")), c("blackout")));

    ticks->advance(1000);
    pump();
}

TEST_F(WinSessionWindow, RunsAWholeSessionFromSetupToTheSavedRecord) {
    start();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    RECT frame;
    GetWindowRect(window->hwnd(), &frame);
    EXPECT_EQ(frame.right - frame.left, screenW);
    EXPECT_EQ(frame.bottom - frame.top, screenH);
    const POINT book = onBook({0, 0});
    EXPECT_EQ(book.x, (screenW - 777) / 2);
    EXPECT_EQ(book.y, (screenH - 553) / 2);
    EXPECT_TRUE(visible("config"));
    wchar_t title[64] = {};
    GetWindowTextW(window->hwnd(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Orvalen 1.0");
    EXPECT_EQ(seen("aabook", {-2, -2}), RGB(0, 0, 0)) << "black around the book";

    type("partnome", L"Ana");
    EXPECT_EQ(c("partnome")->Caption, "Ana");

    click("BitBtn2");
    EXPECT_TRUE(visible("instru"));
    EXPECT_FALSE(visible("config"));
    EXPECT_EQ(focused(), c("Button13"));

    click("Button13");
    EXPECT_TRUE(visible("orvalens"));
    EXPECT_EQ(focused(), c("humanbar"));
    key(VK_RIGHT);
    key(VK_RIGHT);
    EXPECT_EQ(form->humanbar->Position, 2);
    EXPECT_EQ(GetScrollPos(w("humanbar"), SB_CTL), 2);
    for (const char* next : {"behaviorbar", "psicabar", "Button14"}) {
        key(VK_TAB);
        EXPECT_EQ(focused(), c(next));
    }

    click("Button14");
    EXPECT_TRUE(visible("tarefa"));
    EXPECT_EQ(focused(), c("Button16"));
    EXPECT_FALSE(visible("confirmpanel"));
    EXPECT_FALSE(visible("fbpanel1"));
    EXPECT_EQ(seen("tarefa", {5, 300}), RGB(0xFF, 0xFF, 0xFF));

    const COLORREF bands[] = {RGB(0xEB, 0xF7, 0xFE), RGB(0xFA, 0xF8, 0xD3), RGB(0xFE, 0xE0, 0xE3)};
    for (int block = 0; block < 3; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(form->fase, phase::Humanismo + block);
        EXPECT_EQ(seen("titpanel", {700, 50}), bands[block]);
        answerItem(block == 0);
        answerItem();
    }

    EXPECT_EQ(form->fase, phase::FinalRating);
    EXPECT_TRUE(visible("orvalens"));
    EXPECT_EQ(form->humanbar->Position, 0);
    EXPECT_EQ(GetScrollPos(w("humanbar"), SB_CTL), 0);
    click("Button14");
    EXPECT_TRUE(visible("end"));
    EXPECT_EQ(seen("end", {2, 2}), RGB(0, 0, 0));

    EXPECT_TRUE(close());
    EXPECT_EQ(finished, 1);
    const auto files = saved();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("Ana", 0), 0u);
    // The Qt window's test writes this record too, byte for byte.
    EXPECT_EQ(readWholeFile(fromNative(files[0])),
              test::recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "window-session" /
                                       "Ana1.txt",
                                   dir->folder()))
        << "the record differs from the one the Qt window writes";
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WinSessionWindow, AFailedSaveKeepsTheWindowOpenUntilTheRecordCanBeWritten) {
    start(false);
    type("partnome", L"Bia");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());

    EXPECT_FALSE(close());
    EXPECT_TRUE(IsWindowVisible(window->hwnd()));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Cannot create file"), Bytes::npos);
    // The session goes on behind the error.
    click("Button16");
    EXPECT_TRUE(visible("confirmpanel"));

    dir->mkdir("registro");
    EXPECT_TRUE(close());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(saved().size(), 1u);
}

// A covered button that kept the keyboard focus still answers its key; once its panel is gone,
// it no longer holds the focus.
TEST_F(WinSessionWindow, KeyboardPressesOfACoveredButton) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    const int first = form->regmemo->Lines.count();

    // SIM under the confirmation panel: one more answer line.
    click("Button16");
    ASSERT_EQ(focused(), c("Button16"));
    ASSERT_FALSE(reaches("Button16"));
    key(VK_SPACE);
    EXPECT_EQ(form->regmemo->Lines.count(), first + 2);
    EXPECT_EQ(lastLine(), lastLine(1));

    // Confirmar during pre-feedback, by Enter: one more confirmation line, nothing else.
    click("confirmar");
    key(VK_RETURN);
    EXPECT_EQ(form->regmemo->Lines.count(), first + 4);
    EXPECT_EQ(lastLine(), lastLine(1));
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    ticks->advance(1000);
    pump();
    EXPECT_EQ(form->fbfase, step::Feedback);

    // During the feedback: back to pre-feedback, then the same kind again with a new draw.
    key(VK_SPACE);
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    EXPECT_FALSE(visible("fbpanel2"));
    ticks->advance(1000);
    pump();
    EXPECT_EQ(form->fbfase, step::Feedback);
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0], sound.played[1]);

    // The blackout hides the panel: the key reaches no button of it.
    ticks->advance(3000);
    pump();
    EXPECT_EQ(form->fbfase, step::Blackout);
    EXPECT_NE(focused(), c("confirmar"));
    const int lines = form->regmemo->Lines.count();
    key(VK_SPACE);
    key(VK_RETURN);
    EXPECT_EQ(form->regmemo->Lines.count(), lines);
    EXPECT_EQ(form->fbfase, step::Blackout);
}

TEST_F(WinSessionWindow, ClosingBeforeTheFirstRatingSavesNothing) {
    start();
    click("BitBtn2");
    EXPECT_TRUE(close());
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(dialogs.errors.empty());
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
        finished = 0;
        start(k.recordFolder);
        type("partnome", L"Caio");
        ASSERT_NO_FATAL_FAILURE(toFirstItem());
        EXPECT_EQ(SendMessageW(window->hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), k.answer);
        EXPECT_EQ(saved().size(), k.savedFiles) << "saved on the query";
        SendMessageW(window->hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        pump();
        EXPECT_EQ(saved().size(), k.savedFiles);
        EXPECT_EQ(dialogs.errors.size(), k.errors);
        for (const Bytes& e : dialogs.errors)
            EXPECT_NE(e.find("Cannot create file"), Bytes::npos);
        EXPECT_EQ(window->closed(), k.closed);
        EXPECT_EQ(finished, k.closed ? 1 : 0);
    }
}

// A request to end the user's session while a handler's box is open waits for the box: the
// record is saved once the handler is done, not inside it.
TEST_F(WinSessionWindow, TheEndOfTheSessionWhileABoxIsOpenSavesAfterIt) {
    start();
    type("partnome", L"Caio");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    LRESULT answer = TRUE;
    // The box of a failing editor save stands in for any box a handler opens.
    dialogs.whileBoxOpen = [&] {
        answer = SendMessageW(window->hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        EXPECT_TRUE(saved().empty()) << "saved inside the box";
    };
    window->runEvent([&] { form->Button12Click(); });
    dialogs.whileBoxOpen = nullptr;
    EXPECT_EQ(answer, FALSE) << "the session may not end while the box is open";
    EXPECT_FALSE(window->closed());
    pump();
    EXPECT_TRUE(window->closed());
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

// The design wires a hand edit of the item editor to its line count.
TEST_F(WinSessionWindow, TypingInTheItemEditorCountsItsLines) {
    start();
    click("CheckBox1");
    ASSERT_TRUE(IsWindowEnabled(w("itensmemo")));
    type("itensmemo", L"um\rdois");
    EXPECT_EQ(c("itemlinecount")->Caption, "2 itens");
    wchar_t shown[32] = {};
    GetWindowTextW(w("itemlinecount"), shown, 32);
    EXPECT_EQ(std::wstring(shown), L"2 itens");
}

// The bytes an edited file holds are saved as they were read, whatever the edit control makes
// of them on screen: the code page's holes, a non-breaking space, the euro sign. A NUL ends the
// text and a lone CR or LF ends a line, as loading does.
TEST_F(WinSessionWindow, TypingInAnEditorKeepsTheOtherBytesOfItsFile) {
    start();
    click("CheckBox1");
    const Bytes path = dir->folder() + "bytes.txt";
    for (const int b : {0x00, 0x09, 0x0A, 0x0D, 0x1A, 0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xA0,
                        0xAD, 0xE7, 0xFF}) {
        const Bytes held = Bytes("a") + static_cast<char>(b) + "z\r\nfim";
        writeWholeFile(path, held);
        dialogs.answers.push_back(path);
        click("Button7");
        ASSERT_TRUE(dialogs.errors.empty()) << b;
        HWND editor = w("instrumemo1");
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(editor));
        SendMessageW(editor, EM_SETSEL, end, static_cast<LPARAM>(end));
        type("instrumemo1", L"x");
        click("Button9");
        Bytes expected = held + "x";
        if (b == 0) expected = "ax";
        if (b == '\r' || b == '\n') expected = "a\r\nz\r\nfimx";
        EXPECT_EQ(readWholeFile(path), expected) << "byte " << b;
    }
}

// A path field shows its start; the whole path, as set or as typed, is its tooltip, which the
// pointer finds on a disabled field too.
TEST_F(WinSessionWindow, PathFieldsShowTheWholePathAsTheirTooltip) {
    start();
    HWND tips = window->view().tooltips();
    ASSERT_NE(tips, nullptr);
    // The tip the pointer finds at the field's centre, on the window that gets the pointer there.
    const auto tipAt = [&](const char* field) {
        const POINT centre = centreOf(field);
        TTHITTESTINFOW hit{};
        hit.hwnd = WindowFromPoint(centre);
        hit.pt = centre;
        ScreenToClient(hit.hwnd, &hit.pt);
        hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
        if (!SendMessageW(tips, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit))) return Bytes();
        std::wstring text(1024, L'\0');
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = hit.ti.hwnd;
        tool.uId = hit.ti.uId;
        tool.lpszText = text.data();
        SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        text.resize(std::wcslen(text.c_str()));
        return cp1252FromWide(text);
    };
    for (const char* field :
         {"instrufile", "humanfile", "psicafile", "behaviorfile", "configfile", "itensfile"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(tipAt(field), c(field)->Caption);
    }
    EXPECT_FALSE(IsWindowEnabled(w("humanfile")));
    EXPECT_TRUE(tipAt("humanfile").ends_with("humanismo.txt"));

    type("configfile", L"x");
    EXPECT_EQ(tipAt("configfile"), c("configfile")->Caption);
    c("itensfile")->Caption = W("/pasta/de/itens/longa/lista é.txt");
    window->runEvent([] {});
    EXPECT_EQ(tipAt("itensfile"), W("/pasta/de/itens/longa/lista é.txt"));
}

// A double-click on a button that changes the page or shows a panel is one click: its second
// press does not reach the control the first click uncovered under the pointer. A click after the
// double-click interval does.
TEST_F(WinSessionWindow, ADoubleClickDoesNotSkipAStep) {
    for (const test::DoubleClickCase& k : test::doubleClickCases()) {
        SCOPED_TRACE(k.pressed);
        start();
        for (const char* name : k.before)
            click(name);
        const POINT at = onBook({k.at.x, k.at.y});
        ASSERT_EQ(reachedAt(at), c(k.pressed));

        // As the system sends a double-click: press, release, the double-click message, release.
        pressTime += 1000;
        press(at);
        release(at);
        pressTime += 100;
        press(at, true);
        release(at);
        EXPECT_FALSE(visible(k.shows)) << "the second press reached " << k.uncovered;
        ASSERT_EQ(reachedAt(at), c(k.uncovered)) << "the second press had a control to reach";

        pressTime += 1000;
        press(at);
        release(at);
        EXPECT_TRUE(visible(k.shows)) << "a later click goes through";
    }
}

// A quick participant's next press counts, wherever a double-click could not have put it: only a
// press within the system's double-click interval and distance of the click that uncovered a
// control is kept from it.
TEST_F(WinSessionWindow, AQuickPressElsewhereIsNotTakenForADoubleClick) {
    const auto interval = static_cast<int>(GetDoubleClickTime());
    const int distance = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    ASSERT_GT(interval, 250);
    ASSERT_GE(distance, 1);
    for (const test::QuickPressCase& k : test::quickPressCases(interval, distance)) {
        SCOPED_TRACE(k.what);
        start();
        ASSERT_NO_FATAL_FAILURE(toFirstItem());
        const std::uint64_t first = pressTime + 1000;
        int lines = 0;
        for (const test::QuickPressCase::Click& each : k.clicks) {
            const POINT at = onBook({each.at.x, each.at.y});
            lines = form->regmemo->Lines.count();
            pressTime = first + static_cast<std::uint64_t>(each.ms);
            press(at);
            release(at);
        }
        EXPECT_EQ(visible(k.shows), k.goesThrough);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + (k.goesThrough ? 1 : 0))
            << "the last press's line in the record";
    }
}

} // namespace
} // namespace orv
