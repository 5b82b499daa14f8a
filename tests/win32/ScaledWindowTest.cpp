// The window at the monitor's scale: the form model stays in pixels at 96 per inch, the window
// draws it at the scale of the system it runs on. scripts/build-windows.sh runs these tests at
// 96, 144 and 192 pixels per inch (Wine's LogPixels) on a 1920 x 1080 screen; the expected
// figures are the Qt window's on that screen at the same scales (QT_SCALE_FACTOR 1, 1.5, 2).
#include "WindowInput.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/Phase.h"
#include "support/Materials.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "support/VirtualTicks.h"
#include "win32/view/WinForm1Window.h"
#include "win32/view/WinScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace orv {
namespace {

// Where the Qt window puts the page book on a 1920 x 1080 screen, in the screen's pixels, and
// the height of the window's font (Verdana, 11 pixels at 96 per inch) there.
struct AtScale {
    int dpi;
    RECT book;
    int fontHeight;
};
// At 192 the book is higher than the screen: the Qt window, too, puts its top 12 pixels above
// the screen's (a model top of -6).
const AtScale kQtWindow[] = {
    {96, {571, 263, 571 + 777, 263 + 553}, -11},
    {144, {377, 125, 377 + 1165, 125 + 829}, -17},
    {192, {182, -12, 182 + 1554, -12 + 1106}, -22},
};

const AtScale* qtWindowAt(int dpi) {
    for (const AtScale& s : kQtWindow)
        if (s.dpi == dpi) return &s;
    return nullptr;
}

using test::pointParam;
using test::pump;

class ScaledWindow : public ::testing::Test, protected test::FakeServices {
protected:
    void SetUp() override {
        if (GetSystemMetrics(SM_CXSCREEN) != 1920 || GetSystemMetrics(SM_CYSCREEN) != 1080)
            GTEST_SKIP() << "the figures are those of a 1920 x 1080 screen";
        test::Materials().writeTo(dir);
        form = std::make_unique<TForm1>(services(dir.folder()));
        auto source = std::make_unique<test::VirtualTicks>(clock);
        ticks = source.get();
        window = std::make_unique<WinForm1Window>(*form, std::move(source));
        window->view().inputTime = [this] { return pressTime; };
        window->create();
        window->showOnScreen();
        pump();
        ticks->advance(10); // the book is centred
        pump();
        // The system's scale, as the screen gives it, not as the window took it.
        HDC screen = GetDC(nullptr);
        scale = WinScale(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
        expected = qtWindowAt(scale.dpi());
        ASSERT_NE(expected, nullptr) << "no figures for " << scale.dpi() << " pixels per inch";
        EXPECT_EQ(window->view().scale().dpi(), scale.dpi()) << "the window missed the scale";
    }
    void TearDown() override {
        window.reset(); // before the form it draws
    }

    HWND w(const char* name) const { return window->view().window(name); }
    // Where a control is on the screen: its window, or where it is drawn on its parent.
    RECT screenRect(const char* name) const {
        RECT r;
        if (const auto drawn = window->view().drawn(form->find(name))) {
            r = drawn->rect;
            MapWindowPoints(drawn->parent, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            GetWindowRect(w(name), &r);
        }
        return r;
    }
    // The screen point of a point given in model pixels inside a control with a window.
    POINT onScreen(const char* name, POINT model) const {
        POINT p{scale.toScreen(model.x), scale.toScreen(model.y)};
        MapWindowPoints(w(name), nullptr, &p, 1);
        return p;
    }
    // The centre of a control as the model has it, on the screen: the control's place summed up
    // through its parents to the page book, scaled, from the book's corner.
    POINT modelCentre(const char* name) const {
        const TControl* c = form->find(name);
        POINT p{c->Width / 2, c->Height / 2};
        for (; c && c != form->aabook; c = c->parent())
            if (c->kind() != Kind::Page) {
                p.x += c->Left;
                p.y += c->Top;
            }
        return onScreen("aabook", p);
    }
    COLORREF seen(POINT p) const {
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        return colour;
    }
    // A click at the model's centre of a control, sent where the system sends it: the control
    // must be there on the screen.
    void click(const char* name) {
        const POINT at = modelCentre(name);
        HWND top = WindowFromPoint(at);
        ASSERT_EQ(window->view().control(top), form->find(name))
            << name << " is not at " << at.x << ", " << at.y;
        pressTime += 1000;
        POINT local = at;
        ScreenToClient(top, &local);
        SendMessageW(top, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(local));
        pump();
        HWND target = GetCapture() ? GetCapture() : WindowFromPoint(at);
        local = at;
        ScreenToClient(target, &local);
        SendMessageW(target, WM_LBUTTONUP, 0, pointParam(local));
        pump();
    }
    void key(WPARAM vk) {
        HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        SendMessageW(focus, WM_KEYDOWN, vk, 1);
        if (vk == VK_SPACE) SendMessageW(focus, WM_CHAR, L' ', 1);
        SendMessageW(focus, WM_KEYUP, vk, 1 | (LPARAM{3} << 30));
        pump();
    }
    int fontHeightOf(const char* name) const {
        const auto drawn = window->view().drawn(form->find(name));
        auto font =
            drawn ? drawn->font : reinterpret_cast<HFONT>(SendMessageW(w(name), WM_GETFONT, 0, 0));
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        return lf.lfHeight;
    }

    test::TempDir dir;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<WinForm1Window> window;
    test::VirtualTicks* ticks = nullptr;
    std::uint64_t pressTime = 100000;
    WinScale scale;
    const AtScale* expected = nullptr;
};

void expectRect(const RECT& seen, const RECT& wanted, const char* what) {
    EXPECT_EQ(seen.left, wanted.left) << what;
    EXPECT_EQ(seen.top, wanted.top) << what;
    EXPECT_EQ(seen.right - seen.left, wanted.right - wanted.left) << what << "'s width";
    EXPECT_EQ(seen.bottom - seen.top, wanted.bottom - wanted.top) << what << "'s height";
}

TEST_F(ScaledWindow, PageBookIsWhereTheQtWindowPutsItAtTheSameScale) {
    // The model stays at 96 pixels per inch: the book's design size, the screen in its pixels.
    EXPECT_EQ(form->aabook->Width, 777);
    EXPECT_EQ(form->aabook->Height, 553);
    EXPECT_EQ(form->Form1->Width, scale.toModel(1920));
    EXPECT_EQ(form->Form1->Height, scale.toModel(1080));
    expectRect(screenRect("aabook"), expected->book, "the page book");
    // Its page fills it to the pixel, and the window's font is scaled with it.
    expectRect(screenRect("config"), expected->book, "the setup page");
    EXPECT_EQ(fontHeightOf("partnome"), expected->fontHeight);
    EXPECT_EQ(fontHeightOf("Label4"), expected->fontHeight);
    // Around the book the window is black.
    EXPECT_EQ(seen({expected->book.left - 1, 540}), RGB(0, 0, 0));
}

TEST_F(ScaledWindow, EveryControlOfTheSetupPageIsWhereTheModelPutsItScaled) {
    // Each control lies at its model place scaled from the book's corner, whatever
    // panels and group boxes it lies in.
    for (const char* name : {"GroupBox1", "partnome", "Label4", "BitBtn2", "Panel1"}) {
        SCOPED_TRACE(name);
        const TControl* c = form->find(name);
        const RECT r = screenRect(name);
        const POINT centre = modelCentre(name);
        EXPECT_LE(std::abs((r.left + r.right) / 2 - centre.x), 2);
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - centre.y), 2);
        if (!c->AutoSize) {
            EXPECT_LE(std::abs(r.right - r.left - scale.toScreen(c->Width)), 1);
            EXPECT_LE(std::abs(r.bottom - r.top - scale.toScreen(c->Height)), 1);
        }
    }
}

TEST_F(ScaledWindow, PicturesAreDrawnAtTheScaleEachPixelAsABlock) {
    // The logo on the setup page: each of its pixels where the model's pixel lands on the
    // screen, none smoothed into its neighbours.
    const auto& image = *form->Image1;
    ASSERT_TRUE(image.picture);
    const Picture& p = *image.picture;
    int compared = 0;
    for (int y = 0; y < p.height; y += 5)
        for (int x = 0; x < p.width; x += 7) {
            const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 3;
            const COLORREF model = RGB(p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]);
            // The middle of the model's pixel, in the screen's pixels.
            POINT middle{image.Left * scale.dpi() + (2 * x + 1) * scale.dpi() / 2,
                         image.Top * scale.dpi() + (2 * y + 1) * scale.dpi() / 2};
            middle = {middle.x / WinScale::kModelDpi, middle.y / WinScale::kModelDpi};
            MapWindowPoints(w("Panel1"), nullptr, &middle, 1);
            ASSERT_EQ(seen(middle), model) << "the logo's pixel " << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, 100);
}

// A whole session clicked at the model's places through the scaled window writes the record the
// window writes at 96 pixels per inch, and the Qt window at any scale.
TEST_F(ScaledWindow, AWholeSessionWritesTheSameRecord) {
    for (const wchar_t* ch = L"Ana"; *ch; ++ch)
        SendMessageW(w("partnome"), WM_CHAR, *ch, 1);
    pump();
    ASSERT_NO_FATAL_FAILURE(click("BitBtn2"));
    ASSERT_NO_FATAL_FAILURE(click("Button13"));
    ASSERT_EQ(window->view().control(GetFocus()), form->humanbar);
    key(VK_RIGHT);
    key(VK_RIGHT);
    ASSERT_NO_FATAL_FAILURE(click("Button14"));
    for (int block = 0; block < 3; ++block)
        for (int item = 0; item < 2; ++item) {
            SCOPED_TRACE(block * 2 + item);
            ASSERT_EQ(form->fase, phase::Humanismo + block);
            ASSERT_NO_FATAL_FAILURE(click("Button16"));
            ASSERT_NO_FATAL_FAILURE(click("confirmar"));
            // Covered by the pre-feedback, the button still answers the keyboard.
            if (block == 0 && item == 0) key(VK_SPACE);
            for (const int ms : {1000, 3000, 1000}) {
                ticks->advance(ms);
                pump();
            }
        }
    ASSERT_EQ(form->fase, phase::FinalRating);
    ASSERT_NO_FATAL_FAILURE(click("Button14"));
    SendMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    pump();
    ASSERT_TRUE(window->closed());
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "registro"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readWholeFile(fromNative(files[0])),
              test::recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "window-session" /
                                       "Ana1.txt",
                                   dir.folder()));
}

// The monitor's scale changes while the session runs (the user changes it, or the window meets
// a monitor of another scale): everything is drawn again at the new scale, the model untouched.
TEST_F(ScaledWindow, FollowsAChangeOfTheMonitorsScale) {
    const RECT before = screenRect("aabook");
    const int other = scale.dpi() == 96 ? 192 : 96;
    RECT monitor{0, 0, 1920, 1080};
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(other, other),
                 reinterpret_cast<LPARAM>(&monitor));
    pump();
    const AtScale& then = *qtWindowAt(other);
    EXPECT_EQ(window->view().scale().dpi(), other);
    const RECT book = screenRect("aabook");
    // The book keeps its place in the model, and takes the size it has at the new scale.
    EXPECT_EQ(book.left, MulDiv(form->aabook->Left, other, 96));
    EXPECT_EQ(book.right - book.left, then.book.right - then.book.left);
    EXPECT_EQ(book.bottom - book.top, then.book.bottom - then.book.top);
    EXPECT_EQ(fontHeightOf("partnome"), then.fontHeight);
    EXPECT_EQ(form->Form1->Width, MulDiv(1920, 96, other));
    EXPECT_EQ(form->aabook->Width, 777);

    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(scale.dpi(), scale.dpi()),
                 reinterpret_cast<LPARAM>(&monitor));
    pump();
    expectRect(screenRect("aabook"), before, "the book back at the first scale");
    EXPECT_EQ(fontHeightOf("partnome"), expected->fontHeight);
}

} // namespace
} // namespace orv
