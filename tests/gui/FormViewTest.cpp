// The Qt view on a small model of its own: that its widgets apply what the view rules decide
// (their own cases are in tests/core/ViewRulesTest.cpp, for both toolkits) and that Qt's input
// reaches the model: stacking as Qt finds the widget under a point, text conversion, keys and
// clicks written back to the model, the caret, the pixmap a picture is shown with.
#include "qt/view/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace orv {
namespace {

class SmallForm : public TFormModel {
public:
    SmallForm() {
        form = make<TControl>(Kind::Form, "form", nullptr, 0, 0, 300, 120);
        form->color = clBlack;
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
        check->Caption = "Marcar";
        bar = make<TScrollBar>(Kind::ScrollBar, "bar", form, 100, 100, 100, 20);
        bar->TabOrder = 2;
        combo = make<TComboBox>(Kind::ComboBox, "combo", form, 200, 0, 100, 20);
        combo->TabOrder = 3;
    }
    TControl *form, *a, *label, *b, *store, *name, *combo;
    TMemo* memo;
    TCheckBox* check;
    TScrollBar* bar;
};

class View : public ::testing::Test {
protected:
    View() : view(model, &host) {
        host.resize(300, 120);
        view.runEvent = [this](const std::function<void()>& e) {
            e();
            view.sync();
        };
        view.clicked = [this](TControl& c) { clicks.push_back(&c); };
        view.sync();
        host.show();
    }
    // Typing, character by character, text that need not be ASCII.
    static void type(QWidget* w, const QString& text) {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    TControl* topAt(int x, int y) { return view.control(host.childAt(x, y)); }

    SmallForm model;
    QWidget host;
    FormView view;
    std::vector<TControl*> clicks;
};

TEST_F(View, StacksWindowedControlsAboveDrawnOnesAndFollowsBringToFront) {
    EXPECT_EQ(topAt(55, 50), model.a);
    EXPECT_EQ(topAt(80, 50), model.b);
    EXPECT_EQ(topAt(120, 50), model.b);
    model.a->BringToFront();
    view.sync();
    EXPECT_EQ(topAt(80, 50), model.a);
    EXPECT_EQ(topAt(120, 50), model.b);
}

TEST_F(View, ShowsWindows1252TextAndWritesTypedTextBack) {
    EXPECT_EQ(static_cast<QLabel*>(view.widget(model.label))->text(), QString::fromUtf8("ação"));
    auto* edit = static_cast<QLineEdit*>(view.widget(model.name));
    type(edit, QString::fromUtf8("Zé€ ✓"));
    // The check mark has no place in the code page.
    EXPECT_EQ(model.name->Caption, W("Zé€ ?"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("Zé€ ?"));
}

// A character outside the Basic Multilingual Plane, which Qt delivers in one key event, is one
// "?", in the model and in the field.
TEST_F(View, ACharacterOfTwoUnitsIsOneQuestionMark) {
    auto* edit = static_cast<QLineEdit*>(view.widget(model.name));
    QApplication::setActiveWindow(&host);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    type(edit, "Bia ");
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf8("\xF0\x9F\x98\x80"),
                        Qt::NoModifier);
    type(edit, "x");
    EXPECT_EQ(model.name->Caption, "Bia ?x");
    EXPECT_EQ(edit->text(), "Bia ?x");
    EXPECT_EQ(edit->cursorPosition(), 6);
}

// A character the code page cannot hold shows as its "?" where it was typed, and what is typed
// next follows it.
TEST_F(View, TypingAfterACharacterTheCodePageCannotHoldGoesOnWhereItWas) {
    auto* combo = static_cast<QComboBox*>(view.widget(model.combo));
    const struct {
        TControl* field;
        QLineEdit* edit;
        QWidget* focus;
    } fields[] = {
        {model.name, static_cast<QLineEdit*>(view.widget(model.name)), view.widget(model.name)},
        {model.combo, combo->lineEdit(), combo},
    };
    QApplication::setActiveWindow(&host);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field->name());
        f.focus->setFocus();
        ASSERT_TRUE(f.focus->hasFocus());
        type(f.edit, "ab");
        f.edit->setCursorPosition(1);
        type(f.edit, QString::fromUtf8("\u2713c"));
        EXPECT_EQ(f.field->Caption, "a?cb");
        EXPECT_EQ(f.edit->text(), "a?cb");
        EXPECT_EQ(f.edit->cursorPosition(), 3);
    }
}

TEST_F(View, APathFieldShowsItsPathUntilItsTextIsTypedOver) {
    auto* edit = static_cast<QLineEdit*>(view.widget(model.name));
    setPath(*model.name, "/lab/\xEC\x8B\xA4\xED\x97\x98/itens.txt");
    view.sync();
    EXPECT_EQ(model.name->Caption, "/lab/?"
                                   "?/itens.txt");
    EXPECT_EQ(edit->text(), QString::fromUtf8("/lab/\xEC\x8B\xA4\xED\x97\x98/itens.txt"));
    // Typed over, the field holds text, which names its own file.
    edit->selectAll();
    type(edit, "/lab/a.txt");
    EXPECT_EQ(model.name->Caption, "/lab/a.txt");
    EXPECT_EQ(pathOf(*model.name), "/lab/a.txt");
}

TEST_F(View, APastedLineBreakBecomesABlankInASingleLineField) {
    auto* edit = static_cast<QLineEdit*>(view.widget(model.name));
    edit->setFocus();
    edit->insert("Ana\r\nSouza\nX"); // what a paste puts in
    EXPECT_EQ(model.name->Caption, "Ana Souza X");
    EXPECT_EQ(edit->text(), "Ana Souza X");
}

TEST_F(View, DrawsAHiddenStoreOnlyOnceItCanBeSeen) {
    model.memo->Lines.setText("um\r\ndois\r\n");
    view.sync();
    auto* memo = static_cast<QPlainTextEdit*>(view.widget(model.memo));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    model.store->setVisible(true);
    view.sync();
    EXPECT_EQ(memo->toPlainText(), "um\ndois\n");
    // A hand edit reaches the model with its line breaks.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "tres");
    EXPECT_EQ(model.memo->Lines.text(), "um\r\ndois\r\ntres");
    EXPECT_EQ(memo->toPlainText(), "um\ndois\ntres");
}

TEST_F(View, ChecksAndScrollsTheModelBeforeTheHandlerRuns) {
    QTest::mouseClick(view.widget(model.check), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(model.check->Checked);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], model.check);
    model.check->Checked = false;
    view.sync();
    EXPECT_FALSE(static_cast<QCheckBox*>(view.widget(model.check))->isChecked());

    auto* bar = static_cast<QScrollBar*>(view.widget(model.bar));
    bar->triggerAction(QAbstractSlider::SliderMove);
    bar->setSliderPosition(37);
    EXPECT_EQ(model.bar->Position, 37);
    model.bar->setPosition(5);
    view.sync();
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(model.bar->Position, 5);
}

// A page book whose second page is first shown after the view was made.
class BookForm : public TFormModel {
public:
    BookForm() {
        form = make<TControl>(Kind::Form, "form", nullptr, 0, 0, 300, 200);
        book = make<TNotebook>(Kind::Notebook, "book", form, 0, 0, 300, 200);
        for (const char* name : {"one", "two"}) {
            TControl* page = make<TControl>(Kind::Page, name, book, 0, 0, 300, 200);
            page->setVisible(book->pages.empty());
            book->pages.push_back(page);
        }
        make<TControl>(Kind::Edit, "start", book->pages[0], 0, 0, 100, 20)->TabOrder = 0;
        TControl* two = book->pages[1];
        panel = make<TControl>(Kind::Panel, "panel", two, 0, 0, 150, 100);
        title = make<TControl>(Kind::Label, "title", panel, 0, 0, 100, 20);
        title->Caption = "Tarefa";
        later = make<TControl>(Kind::Edit, "later", two, 0, 120, 100, 20);
        later->TabOrder = 1;
        sooner = make<TControl>(Kind::Edit, "sooner", two, 0, 150, 100, 20);
        sooner->TabOrder = 0;
        cover = make<TControl>(Kind::Panel, "cover", two, 50, 50, 100, 100);
    }
    TControl *form, *panel, *title, *later, *sooner, *cover;
    TNotebook* book;
};

// Where the Tab key goes from w: the next widget in the focus chain that takes focus by Tab.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->focusPolicy() & Qt::TabFocus) return n;
    return nullptr;
}

TEST(ViewOfABook, MakesAPageWhenItIsFirstShownWithItsStackingAndTabOrder) {
    BookForm model;
    QWidget host;
    host.resize(300, 200);
    FormView view(model, &host);
    view.sync();
    host.show();
    EXPECT_NE(view.widget("start"), nullptr);
    EXPECT_EQ(view.widget(model.title), nullptr);
    EXPECT_EQ(view.widget(model.later), nullptr);

    model.title->Caption = "Tarefa 1";
    model.selectPage(*model.book, "two");
    view.sync();
    ASSERT_NE(view.widget(model.title), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(view.widget(model.title))->text(), "Tarefa 1");
    EXPECT_TRUE(view.widget(model.title)->isVisible());
    EXPECT_FALSE(view.widget("start")->isVisible());
    // The cover lies over the panel it overlaps, as the model orders them.
    EXPECT_EQ(view.control(host.childAt(100, 75)), model.cover);
    EXPECT_EQ(view.control(host.childAt(20, 30)), model.panel);
    // Tab goes in the page's tab order, not the order the controls were made in.
    EXPECT_EQ(nextTabStop(view.widget(model.sooner)), view.widget(model.later));

    // Back to the first page and again to the second: the widgets made are kept.
    QWidget* title = view.widget(model.title);
    model.selectPage(*model.book, "one");
    view.sync();
    EXPECT_FALSE(title->isVisible());
    model.selectPage(*model.book, "two");
    view.sync();
    EXPECT_EQ(view.widget(model.title), title);
    EXPECT_TRUE(title->isVisible());
}

// An image alone on a form: the pictures it is given in turn.
class ImageForm : public TFormModel {
public:
    ImageForm() {
        form = make<TControl>(Kind::Form, "form", nullptr, 0, 0, 40, 40);
        image = make<TImage>(Kind::Image, "image", form, 0, 0, 20, 20);
    }
    TControl* form;
    TImage* image;
};

Picture plainPicture(QColor colour) {
    Picture p;
    p.width = p.height = 4;
    for (int i = 0; i < 16; ++i)
        p.rgb.insert(p.rgb.end(), {static_cast<std::uint8_t>(colour.red()),
                                   static_cast<std::uint8_t>(colour.green()),
                                   static_cast<std::uint8_t>(colour.blue())});
    return p;
}

std::shared_ptr<const Picture> shared(QColor colour) {
    return std::make_shared<const Picture>(plainPicture(colour));
}

// A picture made in one place, which it leaves when it goes: the next one made there has the
// gone one's address, as the heap may give it.
std::shared_ptr<const Picture> inTheSlot(QColor colour) {
    alignas(Picture) static unsigned char slot[sizeof(Picture)];
    const Picture* p = new (slot) Picture(plainPicture(colour));
    return std::shared_ptr<const Picture>(p, [](const Picture* gone) { gone->~Picture(); });
}

// The feedback picture takes one of two pictures at every feedback: a picture shown before is
// not converted again while it lives (the same pixmap is shown), and one that has gone is
// forgotten, so that a new picture at its address shows as itself.
TEST(ViewOfAnImage, ConvertsAPictureOnceWhileItLives) {
    ImageForm model;
    QWidget host;
    FormView view(model, &host);
    view.sync();
    auto* label = static_cast<QLabel*>(view.widget(model.image));
    const auto shown = [&](std::shared_ptr<const Picture> p) {
        model.image->assign(std::move(p));
        view.sync();
        return label->pixmap();
    };
    const auto colourOf = [](const QPixmap& p) { return p.toImage().pixelColor(2, 2); };

    auto yellow = inTheSlot(Qt::yellow);
    const auto red = shared(Qt::red);
    const QPixmap first = shown(yellow);
    EXPECT_EQ(colourOf(first), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(shown(red)), QColor(Qt::red));
    const QPixmap again = shown(yellow);
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "converted again";
    EXPECT_EQ(colourOf(again), QColor(Qt::yellow));

    shown(red);
    const Picture* gone = yellow.get();
    yellow.reset();
    const auto blue = inTheSlot(Qt::blue);
    ASSERT_EQ(blue.get(), gone);
    EXPECT_EQ(colourOf(shown(blue)), QColor(Qt::blue));
    EXPECT_TRUE(shown(nullptr).isNull());
}

} // namespace
} // namespace orv
