// What the view does for each kind of control: the widget it makes and the input it sends to the
// model, how it takes the control's colour and caption, and what else it brings up to the model
// after every event. A new kind is drawn by its functions here and its row in the table at the end.
#include "FormViewItem.h"

#include "Glyphs.h"
#include "PanelWidget.h"
#include "ScrollBarWidget.h"
#include "ShapeWidget.h"
#include "platform/core/FieldText.h"
#include "platform/core/ViewRules.h"
#include "qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

namespace {

QPixmap toPixmap(const Picture& pic) {
    const std::size_t row = static_cast<std::size_t>(pic.width) * 3;
    if (pic.empty() || pic.rgb.size() < row * static_cast<std::size_t>(pic.height)) return {};
    QImage img(pic.width, pic.height, QImage::Format_RGB888);
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(img.scanLine(y), pic.rgb.data() + row * static_cast<std::size_t>(y), row);
    return QPixmap::fromImage(img);
}

// An image's widget. It keeps the pixmap of each picture it has shown for as long as the picture
// lives (see PictureCache).
class ImageLabel : public QLabel {
public:
    using QLabel::QLabel;

    void showPicture(const std::shared_ptr<const Picture>& picture) {
        if (!picture) {
            setPixmap(QPixmap());
            return;
        }
        setPixmap(*shown_.of(picture, [](const Picture& p) { return std::optional(toPixmap(p)); }));
    }

private:
    PictureCache<QPixmap> shown_;
};

// A memo's lines as the text widget holds them: joined by "\n".
QString memoText(const MemoLines& lines) {
    Bytes joined;
    joined.reserve(lines.textSize());
    bool first = true;
    for (const Bytes& piece : lines.pieces()) {
        if (!first) joined += '\n';
        joined += piece;
        first = false;
    }
    return fromCp1252(joined);
}

// The editor's text as typed: lines joined by "\n". toPlainText() would also turn every
// non-breaking space into a blank, and so change bytes of a file the researcher never touched.
QString editorText(const QPlainTextEdit& e) {
    QString t = e.document()->toRawText();
    for (QChar& ch : t) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // a frame's start and end, which a plain text never has
        case 0xFDD1:
            ch = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return t;
}

} // namespace

// A member of the view, so that a widget's input can run as the view's event.
struct FormView::Kinds {
    // ---- Surfaces: the form, the page book and its pages, panels, group boxes --------------

    static QWidget* createHost(FormView& v, Item&, QWidget*) { return v.host_; }
    static QWidget* createPlain(FormView&, Item&, QWidget* parent) { return new QWidget(parent); }
    static QWidget* createPanel(FormView&, Item&, QWidget* parent) {
        return new PanelWidget(parent);
    }
    static QWidget* createGroupBox(FormView&, Item&, QWidget* parent) {
        return new QGroupBox(parent);
    }
    static void paintWindow(QWidget* w, const TControl&, QPalette& p, Color colour) {
        p.setColor(QPalette::Window, QColor::fromRgb(colour));
        w->setAutoFillBackground(true);
    }
    static void showTitle(QWidget* w, const TControl&, const QString& t) { w->setWindowTitle(t); }
    static void showPanelCaption(QWidget* w, const TControl&, const QString& t) {
        static_cast<PanelWidget*>(w)->setCaption(t);
    }
    static void updatePanel(Item& it) {
        static_cast<PanelWidget*>(it.widget)->setBorder(it.model->border);
    }
    static void showGroupTitle(QWidget* w, const TControl&, const QString& t) {
        static_cast<QGroupBox*>(w)->setTitle(t);
    }

    // ---- Labels ------------------------------------------------------------------------------

    static QWidget* createLabel(FormView&, Item&, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    static void paintLabel(QWidget* w, const TControl& c, QPalette& p, Color colour) {
        p.setColor(QPalette::Window, QColor::fromRgb(colour));
        w->setAutoFillBackground(!c.Transparent);
    }
    static void showLabelText(QWidget* w, const TControl&, const QString& t) {
        static_cast<QLabel*>(w)->setText(t);
    }
    static void updateLabel(Item& it) {
        const TControl& c = *it.model;
        auto* l = static_cast<QLabel*>(it.widget);
        const Qt::Alignment a =
            Qt::AlignTop | (c.Alignment == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft);
        if (l->alignment() != a) l->setAlignment(a);
        if (l->wordWrap() != c.WordWrap) l->setWordWrap(c.WordWrap);
    }

    // ---- Text fields: edits and combo boxes --------------------------------------------------

    // A field's text as the rules of platform/core/FieldText.h read it.
    static std::u16string_view units(const QString& s) {
        return {QStringView(s).utf16(), static_cast<std::size_t>(s.size())};
    }
    // Text typed into a one-line field.
    static void typed(FormView& v, Item& it, const QString& t) {
        const Bytes b = fieldTyped(it, units(t));
        if (it.model->CaptionHint) it.widget->setToolTip(t);
        TControl* m = it.model;
        v.input([m, b] { m->Caption = b; });
    }
    static QWidget* createEdit(FormView& v, Item& it, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        connect(e, &QLineEdit::textEdited, &v, [&v, &it](const QString& t) { typed(v, it, t); });
        return e;
    }
    static QWidget* createComboBox(FormView& v, Item& it, QWidget* parent) {
        auto* cb = new QComboBox(parent);
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setMaxVisibleItems(8);
        connect(cb, &QComboBox::editTextChanged, &v,
                [&v, &it](const QString& t) { typed(v, it, t); });
        return cb;
    }
    // Fields, memos and lists fill their text area with the control's colour.
    static void paintBase(QWidget*, const TControl&, QPalette& p, Color colour) {
        p.setColor(QPalette::Base, QColor::fromRgb(colour));
    }
    // Shows a one-line field's text. Where the field has the focus and the text is what it holds
    // as the model keeps it (a character typed that the code page cannot hold has become "?"),
    // the cursor stays after the same characters, so that what is typed next goes where it was
    // typed.
    static void showFieldText(QLineEdit* edit, bool focused, const QString& t) {
        const QString shown = edit->text();
        const auto cursor = static_cast<std::size_t>(edit->cursorPosition());
        edit->setText(t);
        if (!focused) return;
        if (const auto at = fieldCaret(units(shown), cursor, units(t)))
            edit->setCursorPosition(static_cast<int>(*at));
    }
    static void showEditText(QWidget* w, const TControl& c, const QString& t) {
        // Show a long path from its start, as a field the researcher has not touched.
        auto* edit = static_cast<QLineEdit*>(w);
        showFieldText(edit, edit->hasFocus(), t);
        if (!edit->hasFocus()) edit->setCursorPosition(0);
        if (c.CaptionHint) edit->setToolTip(t);
    }
    static void showComboText(QWidget* w, const TControl&, const QString& t) {
        auto* combo = static_cast<QComboBox*>(w);
        showFieldText(combo->lineEdit(), combo->hasFocus(), t);
    }
    static void showComboItems(Item& it) {
        auto& combo = static_cast<TComboBox&>(*it.model);
        auto* cb = static_cast<QComboBox*>(it.widget);
        cb->clear();
        for (const Bytes& item : combo.Items)
            cb->addItem(fromCp1252(item));
        cb->setEditText(fromCp1252(combo.Caption));
    }

    // ---- Memos and list boxes ----------------------------------------------------------------

    static QWidget* createMemo(FormView& v, Item& it, QWidget* parent) {
        auto* m = new QPlainTextEdit(parent);
        m->setTabChangesFocus(true);
        connect(m, &QPlainTextEdit::textChanged, &v, [&v, &it, m] {
            const Bytes b = toCp1252(editorText(*m));
            v.input([&v, &it, b] { memoEdited(it, b, v.edited); });
        });
        return m;
    }
    static void updateMemo(Item& it) {
        auto& memo = static_cast<TMemo&>(*it.model);
        auto* e = static_cast<QPlainTextEdit*>(it.widget);
        if (e->isReadOnly() != memo.ReadOnly) e->setReadOnly(memo.ReadOnly);
        const auto wrap = memo.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
        if (e->lineWrapMode() != wrap) e->setLineWrapMode(wrap);
        const auto h = memo.HScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        const auto v = memo.VScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (e->horizontalScrollBarPolicy() != h) e->setHorizontalScrollBarPolicy(h);
        if (e->verticalScrollBarPolicy() != v) e->setVerticalScrollBarPolicy(v);
        const auto shape = memo.border == Border::None ? QFrame::NoFrame : QFrame::StyledPanel;
        if (e->frameShape() != shape) e->setFrameShape(shape);
    }
    static void showMemoText(Item& it) {
        const auto& memo = static_cast<const TMemo&>(*it.model);
        static_cast<QPlainTextEdit*>(it.widget)->setPlainText(memoText(memo.Lines));
    }
    static QWidget* createListBox(FormView&, Item&, QWidget* parent) {
        return new QListWidget(parent);
    }
    static void showListLines(Item& it) {
        const auto& list = static_cast<const TListBox&>(*it.model);
        auto* lw = static_cast<QListWidget*>(it.widget);
        lw->clear();
        for (const Bytes& line : list.Items.lines())
            lw->addItem(fromCp1252(line));
    }

    // ---- Check boxes and buttons -------------------------------------------------------------

    // A click runs the control's handler, a check box's once it is ticked in the model.
    static void sendClicks(FormView& v, QAbstractButton* b, TControl& c) {
        connect(b, &QAbstractButton::clicked, &v,
                [&v, &c] { v.input([&v, &c] { pressed(c, v.clicked); }); });
    }
    static QWidget* createCheckBox(FormView& v, Item& it, QWidget* parent) {
        auto* cb = new QCheckBox(parent);
        sendClicks(v, cb, *it.model);
        return cb;
    }
    // Buttons fill with the Button role; a check box shows its parent's colour instead.
    static void paintCheckBox(QWidget* w, const TControl&, QPalette& p, Color colour) {
        w->setBackgroundRole(QPalette::Window);
        p.setColor(QPalette::Window, QColor::fromRgb(colour));
        w->setAutoFillBackground(true);
    }
    static void updateCheckBox(Item& it) {
        auto* cb = static_cast<QCheckBox*>(it.widget);
        const bool on = static_cast<const TCheckBox&>(*it.model).Checked;
        if (cb->isChecked() != on) cb->setChecked(on);
    }
    static QWidget* createButton(FormView& v, Item& it, QWidget* parent) {
        auto* b = new QPushButton(parent);
        // Enter presses a focused button, as Space does.
        b->setAutoDefault(true);
        sendClicks(v, b, *it.model);
        return b;
    }
    static QWidget* createBitBtn(FormView& v, Item& it, QWidget* parent) {
        auto* b = static_cast<QPushButton*>(createButton(v, it, parent));
        const auto glyph = static_cast<const TBitBtn&>(*it.model).glyph;
        if (glyph != TBitBtn::Glyph::None) {
            b->setIcon(glyph == TBitBtn::Glyph::Abort ? abortGlyph() : checkGlyph());
            b->setIconSize(QSize(18, 18));
        }
        return b;
    }
    static QWidget* createSpeedButton(FormView& v, Item& it, QWidget* parent) {
        auto* b = new QToolButton(parent);
        b->setAutoRaise(true);
        sendClicks(v, b, *it.model);
        return b;
    }
    static void showButtonText(QWidget* w, const TControl&, const QString& t) {
        static_cast<QAbstractButton*>(w)->setText(t);
    }

    // ---- Pictures and lines: images, shapes, bevels -------------------------------------------

    static QWidget* createImage(FormView&, Item&, QWidget* parent) {
        auto* l = new ImageLabel(parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    static void showImagePicture(Item& it) {
        const auto& image = static_cast<const TImage&>(*it.model);
        static_cast<ImageLabel*>(it.widget)->showPicture(image.picture);
    }
    static QWidget* createShape(FormView&, Item&, QWidget* parent) {
        return new ShapeWidget(parent);
    }
    static void paintShape(QWidget* w, const TControl& c, QPalette&, Color colour) {
        static_cast<ShapeWidget*>(w)->setColors(colour, static_cast<const TShape&>(c).pen);
    }
    static QWidget* createBevel(FormView&, Item& it, QWidget* parent) {
        if (it.model->border == Border::RightLine) {
            // A lowered line along the right edge of the bevel's box.
            auto* box = new QWidget(parent);
            auto* layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addStretch();
            auto* line = new QFrame(box);
            line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            line->setFixedWidth(2);
            layout->addWidget(line);
            return box;
        }
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return f;
    }

    // ---- Scroll bars -------------------------------------------------------------------------

    static QWidget* createScrollBar(FormView& v, Item& it, QWidget* parent) {
        auto* s = new ScrollBarWidget(parent);
        s->setTracking(true);
        TControl& c = *it.model;
        connect(s, &QScrollBar::valueChanged, &v, [&v, &c](int pos) {
            v.input([&c, pos] { static_cast<TScrollBar&>(c).setPosition(pos); });
        });
        return s;
    }
    static void updateScrollBar(Item& it) {
        auto& bar = static_cast<const TScrollBar&>(*it.model);
        auto* s = static_cast<QScrollBar*>(it.widget);
        if (s->minimum() != bar.Min || s->maximum() != bar.Max) s->setRange(bar.Min, bar.Max);
        if (s->singleStep() != bar.SmallChange) s->setSingleStep(bar.SmallChange);
        if (s->pageStep() != bar.LargeChange) s->setPageStep(bar.LargeChange);
        if (s->value() != bar.Position) s->setValue(bar.Position);
    }

    // ---- The table ---------------------------------------------------------------------------

    // Every kind's row; the compiler names a kind that has none. Buttons, images, bevels and
    // scroll bars keep the style's colours.
    static KindView row(Kind k) {
        using enum Kind;
        // clang-format off
        switch (k) {
        //                        create             paint          caption           update           content
        case Form:        return {createHost,        paintWindow,   showTitle,        nullptr,         nullptr};
        case Notebook:
        case Page:        return {createPlain,       paintWindow,   nullptr,          nullptr,         nullptr};
        case Panel:       return {createPanel,       paintWindow,   showPanelCaption, updatePanel,     nullptr};
        case GroupBox:    return {createGroupBox,    paintWindow,   showGroupTitle,   nullptr,         nullptr};
        case Label:       return {createLabel,       paintLabel,    showLabelText,    updateLabel,     nullptr};
        case Edit:        return {createEdit,        paintBase,     showEditText,     nullptr,         nullptr};
        case Memo:        return {createMemo,        paintBase,     nullptr,          updateMemo,      showMemoText};
        case ComboBox:    return {createComboBox,    paintBase,     showComboText,    nullptr,         showComboItems};
        case CheckBox:    return {createCheckBox,    paintCheckBox, showButtonText,   updateCheckBox,  nullptr};
        case Button:      return {createButton,      nullptr,       showButtonText,   nullptr,         nullptr};
        case BitBtn:      return {createBitBtn,      nullptr,       showButtonText,   nullptr,         nullptr};
        case SpeedButton: return {createSpeedButton, nullptr,       showButtonText,   nullptr,         nullptr};
        case Image:       return {createImage,       nullptr,       nullptr,          nullptr,         showImagePicture};
        case Shape:       return {createShape,       paintShape,    nullptr,          nullptr,         nullptr};
        case Bevel:       return {createBevel,       nullptr,       nullptr,          nullptr,         nullptr};
        case ScrollBar:   return {createScrollBar,   nullptr,       nullptr,          updateScrollBar, nullptr};
        case ListBox:     return {createListBox,     paintBase,     nullptr,          nullptr,         showListLines};
        }
        // clang-format on
        return {createPlain, nullptr, nullptr, nullptr, nullptr};
    }
};

FormView::KindView FormView::KindView::of(Kind k) {
    return Kinds::row(k);
}

} // namespace orv
