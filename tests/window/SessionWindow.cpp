/*
 * Runs whole sessions of the form in a window, over a temporary study folder and with virtual
 * time. start() must come first: it builds the folder, the form, the tick source and the window
 * that the rest uses. Time moves only through advance(), so each stage of an item can be looked at
 * while it lasts. toFirstItem() then leads to the first item and answerItem() takes one item from
 * the answer to the end of its blackout.
 */
#include "SessionWindow.h"

#include "session/Phase.h"
#include "support/JpegFiles.h"
#include "support/Materials.h"

namespace orv::test {

void SessionWindow::start(bool withRecordFolder, const std::function<void(const Bytes&)>& before) {
    // The old window goes first, because it still points to the form that is replaced below.
    window.reset();
    dir = std::make_unique<TempDir>();
    Materials m;
    // The two feedback pictures are left out here and written below in plain yellow and red,
    // colours that a single pixel can confirm.
    m.happyPicture = m.angryPicture = false;
    m.registro = withRecordFolder;
    m.writeTo(dir->path());
    for (const auto& [name, colour] :
         {std::pair{"fbfeliz.jpg", 0xFFFF00}, {"fbbravo.jpg", 0xFF0000}}) {
        jpegfile::Recipe plain;
        plain.width = plain.height = 121;
        plain.plainRgb = colour;
        jpegfile::write(dir->path() / name, plain);
    }
    // The files are in place and the form does not exist yet, so a test can still change what the
    // form will find.
    if (before) before(dir->folder());
    form = std::make_unique<TForm1>(services(dir->folder()));
    auto source = std::make_unique<VirtualTicks>(clock);
    // The window takes ownership of the source; this pointer is good only as long as that window
    // lives.
    ticks = source.get();
    window = makeWindowUnderTest();
    window->open(*form, std::move(source));
    advance(10); // the book is centred
}

Color SessionWindow::seen(const char* name, WindowPoint local) const {
    const WindowRect r = window->rect(name);
    return window->seen({r.left + local.x, r.top + local.y, 1, 1}).at(0);
}

void SessionWindow::advance(int ms) {
    ticks->advance(ms);
    // The pump lets the window handle what the ticks posted, repainting included, before anything
    // is looked at.
    window->pump();
}

std::vector<std::filesystem::path> SessionWindow::saved(const std::string& prefix) const {
    std::vector<std::filesystem::path> files;
    const auto folder = dir->path() / "registro";
    // Iterating a folder that does not exist would throw; no folder simply means no files.
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::u8string name = e.path().filename().u8string();
        if (e.path().extension() == ".txt" &&
            name.starts_with(std::u8string(prefix.begin(), prefix.end())))
            files.push_back(e.path());
    }
    return files;
}

void SessionWindow::toFirstItem() {
    window->click("BitBtn2");
    window->click("Button13");
    window->click("Button14");
    ASSERT_EQ(form->fase, phase::Humanismo);
}

void SessionWindow::answerItem(bool checkFirstTrial) {
    ASSERT_TRUE(reaches("Button16")) << "SIM is not reachable";
    window->click("Button16");
    // The confirmation panel lies over both answers.
    EXPECT_TRUE(window->rect("confirmpanel").contains(window->rect("Button16")));
    EXPECT_TRUE(within(window->reachedAt(centreOf("Button16")), c("confirmpanel")));
    EXPECT_TRUE(within(window->reachedAt(centreOf("Button17")), c("confirmpanel")));

    window->click("confirmar");
    EXPECT_EQ(window->focused(), c("confirmar"));
    EXPECT_EQ(seen("fbpanel1", {400, 80}), 0x000000u) << "pre-feedback";
    EXPECT_FALSE(reaches("confirmar"));
    if (checkFirstTrial) {
        // The covered button keeps the focus and still answers the keyboard.
        const int lines = form->regmemo->Lines.count();
        window->key(Key::Space);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + 1);
        EXPECT_EQ(lastLine(), lastLine(1));
    }

    // Counted just before the second passes, so exactly one sound must start within it.
    const std::size_t sounds = sound.played.size();
    advance(1000);
    EXPECT_EQ(sound.played.size(), sounds + 1);
    EXPECT_EQ(seen("fbpanel2", {720, 130}), 0xFFFFFFu) << "feedback";
    // JPEG does not keep colours exactly, so the check takes ranges. Strong red with little blue
    // fits both the yellow and the red picture.
    const Color face = seen("fbpic", {60, 60});
    EXPECT_TRUE((face >> 16 & 0xFF) > 200 && (face & 0xFF) < 60)
        << "feedback picture: " << std::hex << face;

    advance(3000);
    EXPECT_EQ(seen("titpanel", {700, 50}), 0x000000u) << "blackout";
    EXPECT_TRUE(within(window->reachedAt(centreOf("Button16")), c("blackout")));

    // The blackout's second ends here, 5000 ms after the confirmation: 1000 before the feedback,
    // 3000 of feedback and 1000 of blackout.
    advance(1000);
}

} // namespace orv::test
