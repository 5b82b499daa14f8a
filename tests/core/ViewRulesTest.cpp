// What every toolkit's view shows of the model, told to a sink that records what it is asked to
// apply: the rules hold for both windows because both views call them.
#include "platform/core/ViewRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace {

class SmallForm : public TFormModel {
public:
    SmallForm() {
        form = make<TControl>(Kind::Form, "form", nullptr, 0, 0, 300, 120);
        a = make<TControl>(Kind::Panel, "a", form, 0, 0, 100, 100);
        // Listed after a and overlapping it, but drawn on the form's surface: below a.
        label = make<TControl>(Kind::Label, "label", form, 50, 0, 100, 100);
        label->Caption = W("ação");
        b = make<TControl>(Kind::Panel, "b", form, 60, 0, 100, 100);
        store = make<TControl>(Kind::Panel, "store", form, 200, 0, 100, 100);
        store->setVisible(false);
        memo = make<TMemo>(Kind::Memo, "memo", store, 0, 0, 100, 100);
        name = make<TControl>(Kind::Edit, "name", form, 200, 100, 100, 20);
        name->TabOrder = 0;
        check = make<TCheckBox>(Kind::CheckBox, "check", form, 0, 100, 100, 20);
        check->TabOrder = 1;
        combo = make<TComboBox>(Kind::ComboBox, "combo", form, 200, 0, 100, 20);
        combo->TabOrder = 2;
        image = make<TImage>(Kind::Image, "image", form, 0, 0, 20, 20);
        book = make<TNotebook>(Kind::Notebook, "book", form, 10, 10, 280, 90);
        for (const char* page : {"one", "two"}) {
            TControl* p = make<TControl>(Kind::Page, page, book, 1, 2, 280, 90);
            p->setVisible(book->pages.empty());
            book->pages.push_back(p);
        }
        filler = make<TControl>(Kind::Panel, "filler", book->pages[1], 5, 5, 10, 10);
        filler->AlignClient = true;
        list = make<TListBox>(Kind::ListBox, "list", book->pages[1], 0, 0, 50, 50);
    }
    TControl *form, *a, *label, *b, *store, *name, *filler;
    TMemo* memo;
    TCheckBox* check;
    TComboBox* combo;
    TImage* image;
    TNotebook* book;
    TListBox* list;
};

// Writes down, one line each, what the rules tell it to apply.
class RecordingSink : public ViewSink {
public:
    std::vector<std::string> told;
    // What the toolkit measures of an AutoSize label's text; none: it cannot.
    std::optional<ViewRect> extent = ViewRect{0, 0, 42, 13};
    std::set<const TControl*> windowless;
    bool activeWindow = true;
    const TControl* focused = nullptr;

    std::vector<std::string> take() { return std::exchange(told, {}); }

    void setVisible(ShownControl& s, bool v) override { note(s, v ? "shown" : "hidden"); }
    void setEnabled(ShownControl& s, bool e) override { note(s, e ? "enabled" : "disabled"); }
    void applyFont(ShownControl& s, const Font& f) override {
        note(s, "font " + f.name + " " + std::to_string(f.height) + (f.bold ? " bold" : ""));
    }
    void applyColours(ShownControl& s, const Font& f, Color c) override {
        note(s, "colours " + hex(c) + " ink " + hex(f.color));
    }
    void showCaption(ShownControl& s, bool asPath) override {
        note(s, (asPath ? "path " : "caption ") + (asPath ? s.model->path : s.model->Caption));
    }
    void update(ShownControl&) override {} // called at every sync: the kind's own diff
    void showContent(ShownControl& s) override { note(s, "content"); }
    std::optional<ViewRect> textExtent(ShownControl&) override { return extent; }
    ViewRect hostArea() override { return {0, 0, 640, 480}; }
    void place(ShownControl& s, const ViewRect& r) override {
        note(s, "place " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.width) + " " + std::to_string(r.height));
    }
    void restack(ShownControl& s, const std::vector<TControl*>& bottomFirst) override {
        std::string order = "stack";
        for (const TControl* c : bottomFirst)
            order += " " + c->name();
        note(s, order);
    }
    bool canFocus(const TControl& c) override { return !windowless.contains(&c); }
    bool focusElsewhere(const TControl& c) override { return activeWindow && focused != &c; }
    void focus(const TControl& c) override {
        focused = &c;
        told.push_back("focus " + c.name());
    }

private:
    void note(const ShownControl& s, const std::string& what) {
        told.push_back(s.model->name() + ": " + what);
    }
    static std::string hex(Color c) {
        char text[8];
        std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
        return text;
    }
};

// The view of a form: one record per control, synced as a toolkit's view syncs after an event.
class Rules : public ::testing::Test {
protected:
    Rules() {
        for (const auto& c : model.controls())
            shown[c.get()].model = c.get();
    }
    ShownControl& of(TControl* c) { return shown.at(c); }
    // Brings every control up to the model and gives what the sink was told.
    std::vector<std::string> sync() {
        for (const auto& c : model.controls())
            syncControl(of(c.get()), sink);
        for (const auto& c : model.controls())
            restackChildren(of(c.get()), sink);
        focus.sync(model, sink);
        return sink.take();
    }
    // What one control's sync tells the sink.
    std::vector<std::string> sync(TControl* c) {
        syncControl(of(c), sink);
        return sink.take();
    }

    SmallForm model;
    std::map<const TControl*, ShownControl> shown;
    RecordingSink sink;
    FocusRule focus;
};

using Told = std::vector<std::string>;

TEST_F(Rules, TheFirstSyncTellsEverythingOnceAndTheNextOnlyWhatChanged) {
    EXPECT_EQ(sync(model.name), (Told{"name: shown", "name: enabled", "name: font Verdana -11 bold",
                                      "name: colours F0F0F0 ink 000000", "name: caption ",
                                      "name: place 200 100 100 20"}));
    EXPECT_EQ(sync(model.name), Told{});
    sync();
    EXPECT_EQ(sync(), Told{});
}

TEST_F(Rules, EachChangeOfAControlIsToldAlone) {
    sync();
    const struct {
        const char* what;
        std::function<void()> change;
        Told told;
    } cases[] = {
        {"hidden", [&] { model.name->setVisible(false); }, {"name: hidden"}},
        {"shown again", [&] { model.name->setVisible(true); }, {"name: shown"}},
        {"disabled", [&] { model.name->Enabled = false; }, {"name: disabled"}},
        {"a colour", [&] { model.name->color = clRed; }, {"name: colours FF0000 ink 000000"}},
        {"the same colour again", [&] { model.name->color = clRed; }, {}},
        {"the font's colour: the font and the ink",
         [&] { model.name->setFontColor(clGreen); },
         {"name: font Verdana -11 bold", "name: colours FF0000 ink 008000"}},
        {"the text", [&] { model.name->Caption = "Ana"; }, {"name: caption Ana"}},
        {"moved", [&] { model.name->Left = 7; }, {"name: place 7 100 100 20"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        EXPECT_EQ(sync(model.name), k.told);
    }
}

TEST_F(Rules, AControlIsShownByItsOwnStateAndAPageOnlyWhileItIsItsBooksPage) {
    EXPECT_TRUE(drawnNow(*model.name));
    EXPECT_FALSE(drawnNow(*model.store));
    // A memo on a hidden panel is shown as far as its own state goes: its window goes with the
    // panel's.
    EXPECT_TRUE(drawnNow(*model.memo));
    EXPECT_TRUE(drawnNow(*model.book->pages[0]));
    EXPECT_FALSE(drawnNow(*model.book->pages[1]));
    sync();
    model.selectPage(*model.book, "two");
    const Told told = sync();
    EXPECT_NE(std::find(told.begin(), told.end(), "one: hidden"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "two: shown"), told.end());
}

TEST_F(Rules, WhereAControlStands) {
    auto* autoLabel = model.label;
    autoLabel->AutoSize = true;
    const struct {
        const char* what;
        TControl* control;
        std::optional<ViewRect> extent;
        ViewRect place;
    } cases[] = {
        {"its own box", model.name, {}, {200, 100, 100, 20}},
        {"a page: as large as its book", model.book->pages[1], {}, {0, 0, 280, 90}},
        {"filling its page", model.filler, {}, {0, 0, 280, 90}},
        {"an AutoSize label: its text's size", autoLabel, ViewRect{0, 0, 42, 13}, {50, 0, 42, 13}},
        {"an AutoSize label the toolkit cannot measure", autoLabel, {}, {50, 0, 100, 100}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(placeOf(*k.control, {0, 0, 640, 480}, [&] { return k.extent; }), k.place);
    }
    // A control of the form that fills it fills the host window.
    model.a->AlignClient = true;
    EXPECT_EQ(placeOf(*model.a, {0, 0, 640, 480}, [] { return std::nullopt; }),
              (ViewRect{0, 0, 640, 480}));
    // Only a label takes its text's size.
    model.name->AutoSize = true;
    EXPECT_EQ(placeOf(*model.name, {},
                      [] {
                          return ViewRect{0, 0, 1, 1};
                      }),
              (ViewRect{200, 100, 100, 20}));
}

TEST_F(Rules, WindowedControlsLieAboveDrawnOnesAndFollowBringToFront) {
    const auto names = [](const std::vector<TControl*>& order) {
        std::string s;
        for (const TControl* c : order)
            s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(stackingOf(*model.form)), "label image a b store name check combo book ");
    const Told first = sync();
    EXPECT_NE(std::find(first.begin(), first.end(),
                        "form: stack label image a b store name check combo book"),
              first.end());
    EXPECT_EQ(sync(), Told{}) << "stacked again without a change";
    model.a->BringToFront();
    EXPECT_EQ(sync(), Told{"form: stack label image b store name check combo book a"});
}

TEST_F(Rules, TheFocusFollowsTheModel) {
    sync();
    model.name->SetFocus();
    EXPECT_EQ(sync(), Told{"focus name"});
    // The toolkit moved it on its own (a focused window hidden): the model's control gets it.
    sink.focused = model.check;
    EXPECT_EQ(sync(), Told{"focus name"});
    // While another window is active, only a move of the model's moves it.
    sink.focused = model.check;
    sink.activeWindow = false;
    EXPECT_EQ(sync(), Told{});
    model.combo->SetFocus();
    EXPECT_EQ(sync(), Told{"focus combo"});
    // A control without a window of its own is not given it.
    sink.windowless.insert(model.name);
    model.name->SetFocus();
    EXPECT_EQ(sync(), Told{});
}

TEST_F(Rules, TypedTextIsKeptAsTheModelKeepsIt) {
    sync();
    const struct {
        const char* what;
        std::u16string held;
        Bytes kept;
        bool shownAgain; // the next sync gives the field the model's text
    } cases[] = {
        {"Windows-1252", u"Zé€", W("Zé€"), false},
        {"a character the code page cannot hold", u"Zé€ ✓", W("Zé€ ?"), true},
        {"a pasted line break", u"Ana\r\nSouza", "Ana Souza", true},
        {"the first half of a pair, the second to come", u"Bia \xD83D", "Bia ?", false},
        {"the whole pair", u"Bia \U0001F600", "Bia ?", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Bytes kept = fieldTyped(of(model.name), k.held);
        EXPECT_EQ(kept, k.kept);
        model.name->Caption = kept; // the event
        EXPECT_EQ(sync(model.name), k.shownAgain ? Told{"name: caption " + kept} : Told{});
    }
}

TEST_F(Rules, APathFieldShowsItsPathUntilItsTextIsTypedOver) {
    sync();
    setPath(*model.name, "itens.txt");
    EXPECT_EQ(sync(model.name), Told{"name: path itens.txt"});
    model.name->Caption = fieldTyped(of(model.name), u"outro.txt");
    EXPECT_EQ(sync(model.name), Told{});
    EXPECT_FALSE(showsPath(*model.name));
}

TEST_F(Rules, ACheckBoxIsTickedBeforeItsHandlerRunsAndAButtonIsNot) {
    std::vector<std::string> seen;
    const auto clicked = [&](TControl& c) {
        seen.push_back(c.name() + (model.check->Checked ? " ticked" : " clear"));
    };
    pressed(*model.check, clicked);
    pressed(*model.a, clicked);
    pressed(*model.check, clicked);
    EXPECT_EQ(seen, (Told{"check ticked", "a ticked", "check clear"}));
    pressed(*model.check, nullptr);
    EXPECT_TRUE(model.check->Checked);
}

TEST_F(Rules, AHandEditedMemoIsNotDrawnAgain) {
    model.store->setVisible(true);
    sync();
    std::vector<TControl*> edited;
    memoEdited(of(model.memo), "um\r\ndois", [&](TControl& c) { edited.push_back(&c); });
    EXPECT_EQ(model.memo->Lines.text(), "um\r\ndois");
    EXPECT_EQ(edited, std::vector<TControl*>{model.memo});
    EXPECT_EQ(sync(model.memo), Told{}) << "drawing it again would lose the caret";
    model.memo->Lines.setText("tres");
    EXPECT_EQ(sync(model.memo), Told{"memo: content"});
}

TEST_F(Rules, AHiddenStoreIsDrawnOnlyOnceItCanBeSeen) {
    sync();
    model.memo->Lines.setText("um\r\ndois\r\n");
    model.list->Items.assign({"a", "b"});
    EXPECT_EQ(sync(model.memo), Told{});
    EXPECT_EQ(sync(model.list), Told{});
    model.store->setVisible(true);
    EXPECT_EQ(sync(model.memo), Told{"memo: content"});
    model.selectPage(*model.book, "two");
    EXPECT_EQ(sync(model.list), Told{"list: content"});
    EXPECT_EQ(sync(model.list), Told{});
}

TEST_F(Rules, ComboItemsAndPicturesAreShownWhenTheyChange) {
    sync();
    model.combo->Items = {"um", "dois"};
    EXPECT_EQ(sync(model.combo), Told{"combo: content"});
    model.combo->Items = {"um", "dois"};
    EXPECT_EQ(sync(model.combo), Told{});
    model.combo->Items.push_back("tres");
    EXPECT_EQ(sync(model.combo), Told{"combo: content"});

    model.image->assign(std::make_shared<const Picture>());
    EXPECT_EQ(sync(model.image), Told{"image: content"});
    EXPECT_EQ(sync(model.image), Told{});
    model.image->assign(nullptr);
    EXPECT_EQ(sync(model.image), Told{"image: content"});
}

Picture plainPicture(std::uint8_t grey) {
    Picture p;
    p.width = p.height = 2;
    p.rgb.assign(12, grey);
    return p;
}

// A view's walk at each sync, written down: what it makes, inside what, and what it syncs.
class RecordingTree : public ViewTree {
public:
    std::vector<std::string> done;

    std::vector<std::string> sync(TControl& root, ViewSink& sink) {
        if (syncTree(root, sink)) done.emplace_back("pages made");
        return std::exchange(done, {});
    }

protected:
    ShownControl& make(TControl& c, ShownControl* parent) override {
        ShownControl& s = records_[&c];
        s.model = &c;
        done.push_back("make " + c.name() + (parent ? " in " + parent->model->name() : ""));
        return s;
    }
    void childrenMade(ShownControl& s) override { done.push_back("made " + s.model->name()); }
    void syncRecord(ShownControl& s) override { done.push_back("sync " + s.model->name()); }

private:
    std::map<const TControl*, ShownControl> records_;
};

// The first sync makes each control once, parents first, and a page's controls only once it is
// shown; a sync compares only the controls made before it, each once.
TEST(ViewTree, MakesEachControlOnceAndAPagesControlsWhenItIsFirstShown) {
    SmallForm model;
    RecordingSink sink;
    RecordingTree tree;
    EXPECT_EQ(tree.sync(*model.form, sink),
              (Told{"make form",          "make a in form",     "made a",     "make label in form",
                    "made label",         "make b in form",     "made b",     "make store in form",
                    "make memo in store", "made memo",          "made store", "make name in form",
                    "made name",          "make check in form", "made check", "make combo in form",
                    "made combo",         "make image in form", "made image", "make book in form",
                    "make one in book",   "make two in book",   "made book",  "made form",
                    "made one",           "pages made"}));
    const Told everyone{"sync form", "sync a",    "sync label", "sync b",     "sync store",
                        "sync memo", "sync name", "sync check", "sync combo", "sync image",
                        "sync book", "sync one",  "sync two"};
    EXPECT_EQ(tree.controlSyncs(), tree.controlsMade());
    EXPECT_EQ(tree.sync(*model.form, sink), everyone);
    // The second page comes into view: its controls are made, and only the others compared.
    model.book->pages[0]->setVisible(false);
    model.book->pages[1]->setVisible(true);
    model.book->pageIndex = 1;
    Told second{"make filler in two", "made filler", "make list in two", "made list", "made two"};
    second.insert(second.end(), everyone.begin(), everyone.end());
    second.emplace_back("pages made");
    EXPECT_EQ(tree.sync(*model.form, sink), second);
}

// A picture made in one place, which it leaves when it goes: the next one made there has the
// gone one's address, as the heap may give it.
std::shared_ptr<const Picture> inTheSlot(std::uint8_t grey) {
    alignas(Picture) static unsigned char slot[sizeof(Picture)];
    const Picture* p = new (slot) Picture(plainPicture(grey));
    return std::shared_ptr<const Picture>(p, [](const Picture* gone) { gone->~Picture(); });
}

// The feedback picture takes one of two pictures at every feedback: a picture shown before is
// not converted again while it lives, and one that has gone is forgotten, so that a new picture
// at its address shows as itself.
TEST(PictureCache, ConvertsAPictureOnceWhileItLives) {
    PictureCache<int> cache;
    int made = 0;
    const auto convert = [&](const Picture& p) -> std::optional<int> {
        ++made;
        if (p.rgb.empty()) return std::nullopt;
        return p.rgb[0];
    };
    auto yellow = inTheSlot(200);
    const auto red = std::make_shared<const Picture>(plainPicture(100));
    EXPECT_EQ(*cache.of(yellow, convert), 200);
    EXPECT_EQ(*cache.of(red, convert), 100);
    EXPECT_EQ(*cache.of(yellow, convert), 200);
    EXPECT_EQ(made, 2) << "converted again";

    const Picture* gone = yellow.get();
    yellow.reset();
    const auto blue = inTheSlot(50);
    ASSERT_EQ(blue.get(), gone);
    EXPECT_EQ(*cache.of(blue, convert), 50);
    EXPECT_EQ(made, 3);

    // What cannot be converted is not kept: it is tried again.
    const auto empty = std::make_shared<const Picture>();
    EXPECT_EQ(cache.of(empty, convert), nullptr);
    EXPECT_EQ(cache.of(empty, convert), nullptr);
    EXPECT_EQ(made, 5);
}

} // namespace
} // namespace orv
