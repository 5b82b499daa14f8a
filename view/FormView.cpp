/*
 * Shows a model form in Qt widgets and carries the user's input back to the model. Building makes
 * a widget for a control, sync copies into the widgets what has changed in the model, and the
 * widgets' signals go through input, which hands them to runEvent. The flag syncing_ keeps the two
 * directions apart, so that a value written by sync does not return as input. An Item remembers
 * what was last written, so an unchanged property costs a comparison and no redrawing. An event
 * filter guards against the second press of a double click when the first click has changed what
 * is visible.
 */
#include "FormView.h"

#include "Glyphs.h"
#include "PanelWidget.h"
#include "ScrollBarWidget.h"
#include "ShapeWidget.h"
#include "platform/core/Files.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace orv {

// The link between a control and its widget, with the values last written there. The empty
// optionals differ from any value, so the first sync writes them. Both maps and the signal
// handlers point at an Item, so it must keep its address for as long as its widget lives.
struct FormView::Item {
    TControl* model = nullptr;
    QWidget* widget = nullptr;
    std::optional<bool> visible, enabled;
    std::optional<Bytes> caption;
    std::optional<Font> font;
    std::optional<Color> color;
    std::uint64_t revision = ~0ULL; // memo or list text, picture
    std::uint64_t z = ~0ULL;
    std::vector<Bytes> entries; // combo box items
    bool built = true;          // a page's controls are made when it is first shown
};

namespace {

// Covers the fields that toQFont and syncLook use. A field added to Font has to be compared here
// too, or its change is not drawn.
bool sameFont(const Font& a, const Font& b) {
    return a.name == b.name && a.height == b.height && a.bold == b.bold && a.italic == b.italic &&
           a.color == b.color;
}

// Verdana where installed, else the closest sans font the system has.
QString familyFor(const std::string& name) {
    // Kept for the life of the program, so the font database is asked once for a name.
    static std::map<std::string, QString> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    QString family = QString::fromStdString(name);
    if (!QFontDatabase::hasFamily(family)) {
        family = QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))
                     ? QStringLiteral("DejaVu Sans")
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    cache[name] = family;
    return family;
}

QFont toQFont(const Font& f) {
    QFont q(familyFor(f.name));
    // A negative height is a size in pixels, a positive one in points: -13 gives 13 pixels, 10
    // gives 10 points. Zero keeps Qt's default size, as Qt takes no size of 0.
    if (f.height < 0)
        q.setPixelSize(-f.height);
    else if (f.height > 0)
        q.setPointSize(f.height);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

// Every role set explicitly, so that a widget takes nothing from its parent's palette.
QPalette fullPalette() {
    QPalette p = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            if (r == QPalette::NoRole) continue;
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            // Setting a role to the brush it already has is not idle: it marks the role as set,
            // and Qt fills in from the parent just those roles that are not marked.
            p.setBrush(group, role, p.brush(group, role));
        }
    return p;
}

QPixmap toPixmap(const Picture& pic) {
    const std::size_t row = static_cast<std::size_t>(pic.width) * 3;
    // Too few bytes for the stated size give an empty pixmap, which keeps the copying below inside
    // the data. A picture of 10 by 2 pixels needs 10 * 3 * 2 = 60 bytes.
    if (pic.empty() || pic.rgb.size() < row * static_cast<std::size_t>(pic.height)) return {};
    QImage img(pic.width, pic.height, QImage::Format_RGB888);
    // Row by row, because QImage fills its lines up to a multiple of 4 bytes: 10 pixels take 30
    // bytes in the picture but 32 in the image.
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(img.scanLine(y), pic.rgb.data() + row * static_cast<std::size_t>(y), row);
    return QPixmap::fromImage(img);
}

// A memo's lines as the text widget holds them: joined by "\n".
QString memoText(const MemoLines& lines) {
    Bytes joined;
    joined.reserve(lines.textSize());
    bool first = true;
    for (const Bytes& piece : lines.pieces()) {
        // A flag, and not a test for empty text: when the first piece is empty, the second must
        // still get its line break.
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

// Whether the control is drawn as far as its own state goes: a page only while it is the active
// one.
bool shown(const TControl& c) {
    // Hidden parents are not looked at. Qt hides a child along with its parent, so the child's own
    // flag can stay as it is.
    if (!c.Visible()) return false;
    if (c.kind() == Kind::Page && c.parent())
        return static_cast<const TNotebook*>(c.parent())->activePage() == &c;
    return true;
}

} // namespace

FormView::FormView(TFormModel& form, QWidget* host)
    : form_(form), host_(host), basePalette_(fullPalette()) {
    syncing_ = true;
    build(*form.root(), nullptr);
    syncing_ = false;
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A focus that goes nowhere or into another window leaves the model's active control as it
        // was, so that it can be given back later.
        if (syncing_ || !now || now->window() != host_->window()) return;
        TControl* c = control(now);
        if (!c || c == form_.ActiveControl()) return;
        input([this, c] { form_.setActiveControl(c); });
    });
}

// Defined here because Item is complete here: deleting the items needs the full type.
FormView::~FormView() = default;

QWidget* FormView::widget(const TControl* c) const {
    auto it = byControl_.find(c);
    return it == byControl_.end() ? nullptr : it->second->widget;
}

QWidget* FormView::widget(const std::string& name) const {
    return widget(form_.find(name));
}

// Climbs to the nearest widget that stands for a control, since a click or the focus may be on an
// inner part, such as the line edit of a combo box. Null when there is none up to the top.
TControl* FormView::control(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        auto it = byWidget_.find(w);
        if (it != byWidget_.end()) return it->second->model;
    }
    return nullptr;
}

// Goes from the top down: the parent's widget has to exist before its children are made in it. The
// Item is made before create is called, because the handlers connected there keep a reference to
// it.
void FormView::build(TControl& c, QWidget* parent) {
    auto owned = std::make_unique<Item>();
    Item& it = *owned;
    it.model = &c;
    it.widget = create(c, parent, it);
    it.widget->setFocusPolicy(isTabStop(c) ? Qt::StrongFocus : Qt::NoFocus);
    byControl_[&c] = &it;
    byWidget_[it.widget] = &it;
    // This moves the pointer and not the Item, so the reference, the maps and the handlers stay
    // good, also when items_ grows.
    items_.push_back(std::move(owned));
    // Font and palette set before the children exist are not pushed down to each of them.
    syncItem(it);
    // Most pages are never seen in a short session, and making all their widgets up front is a
    // third of the time to the first window.
    if (c.kind() == Kind::Page) {
        it.built = false;
        return;
    }
    buildChildren(it);
}

void FormView::buildChildren(Item& it) {
    it.built = true;
    for (TControl* child : it.model->children())
        build(*child, it.widget);
}

void FormView::buildShownPages() {
    bool any = false;
    // Items are added while walking: index, not iterators.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The Item stays in place while items_ grows. A shown page nested in one that is built
        // here is added at the end, so this same walk reaches it.
        Item& it = *items_[i];
        if (it.built || !shown(*it.model)) continue;
        buildChildren(it);
        any = true;
    }
    if (any) setTabChain();
}

// Makes the bare widget and connects its signals; syncItem writes the first values afterwards.
// Handlers change the model inside input, never directly, so that the change runs as an event.
QWidget* FormView::create(TControl& c, QWidget* parent, Item& it) {
    switch (c.kind()) {
    case Kind::Form:
        return host_;
    case Kind::Notebook:
    case Kind::Page:
        return new QWidget(parent);
    case Kind::Panel:
        return new PanelWidget(parent);
    case Kind::GroupBox:
        return new QGroupBox(parent);
    case Kind::Label: {
        auto* l = new QLabel(parent);
        // A caption with tags in it must show as written, where Qt would otherwise guess that it
        // is rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    case Kind::Edit:
    case Kind::ComboBox: {
        auto typed = [this, &it](const QString& t) {
            // The caption is noted as shown only if the text survives the way into the code page
            // and back. If it does not, the next sync can find a difference and put the model's
            // text into the field.
            const Bytes b = singleLine(toCp1252(t));
            // A character the code page cannot hold shows as the "?" the model keeps, and a
            // pasted line break as the blank it keeps.
            if (fromCp1252(b) == t) it.caption = b;
            if (it.model->CaptionHint) it.widget->setToolTip(t);
            TControl* m = it.model;
            input([m, b] { m->Caption = b; });
        };
        if (c.kind() == Kind::Edit) {
            auto* e = new QLineEdit(parent);
            // This signal comes from the user's typing and not from setText.
            connect(e, &QLineEdit::textEdited, this, typed);
            return e;
        }
        auto* cb = new QComboBox(parent);
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setMaxVisibleItems(8);
        // Unlike textEdited, this one also comes when the program sets the text. The handler notes
        // the caption before input looks at syncing_, so it relies on the signal blocker in
        // syncItem to stay out of a sync.
        connect(cb, &QComboBox::editTextChanged, this, typed);
        return cb;
    }
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // Tab goes to the next control instead of into the text.
        m->setTabChangesFocus(true);
        connect(m, &QPlainTextEdit::textChanged, this, [this, &it, m] {
            const Bytes b = toCp1252(editorText(*m));
            input([this, &it, b] {
                auto& memo = static_cast<TMemo&>(*it.model);
                memo.Lines.setText(b);
                // The widget already shows this text: redrawing it would lose the cursor.
                it.revision = memo.Lines.revision();
                if (edited) edited(memo);
            });
        });
        return m;
    }
    case Kind::CheckBox: {
        auto* cb = new QCheckBox(parent);
        // Sent for a user's click and not for setChecked. The model's own value is turned over,
        // and the next sync sets the box to what the model then holds, even if the event changed
        // it again.
        connect(cb, &QCheckBox::clicked, this, [this, &c] {
            input([this, &c] {
                auto& box = static_cast<TCheckBox&>(c);
                box.Checked = !box.Checked;
                if (clicked) clicked(c);
            });
        });
        return cb;
    }
    case Kind::Button:
    case Kind::BitBtn: {
        auto* b = new QPushButton(parent);
        // Enter presses a focused button, as Space does.
        b->setAutoDefault(true);
        if (c.kind() == Kind::BitBtn) {
            const auto glyph = static_cast<TBitBtn&>(c).glyph;
            if (glyph != TBitBtn::Glyph::None) {
                b->setIcon(glyph == TBitBtn::Glyph::Abort ? abortGlyph() : checkGlyph());
                b->setIconSize(QSize(18, 18));
            }
        }
        connect(b, &QPushButton::clicked, this, [this, &c] {
            input([this, &c] {
                if (clicked) clicked(c);
            });
        });
        return b;
    }
    case Kind::SpeedButton: {
        auto* b = new QToolButton(parent);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, &c] {
            input([this, &c] {
                if (clicked) clicked(c);
            });
        });
        return b;
    }
    case Kind::Image: {
        auto* l = new QLabel(parent);
        // Without this Qt would centre the picture from top to bottom.
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    case Kind::Shape:
        return new ShapeWidget(parent);
    case Kind::Bevel: {
        if (c.border == Border::RightLine) {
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
    case Kind::ScrollBar: {
        auto* s = new ScrollBarWidget(parent);
        // The model follows the slider while it is dragged, not just when it is let go.
        s->setTracking(true);
        connect(s, &QScrollBar::valueChanged, this, [this, &c](int v) {
            input([&c, v] { static_cast<TScrollBar&>(c).setPosition(v); });
        });
        return s;
    }
    case Kind::ListBox:
        return new QListWidget(parent);
    }
    // A kind without a case above still gets a plain widget, so the maps have an entry for it and
    // its children have a parent.
    return new QWidget(parent);
}

void FormView::setTabChain() {
    // Every tab stop made so far, shown or not: Qt passes over the hidden and disabled ones.
    // Controls on a page not yet shown have no widget yet.
    const auto stops =
        tabStops(*form_.root(), [this](const TControl& c) { return widget(&c) != nullptr; });
    // Stops a, b, c are linked as a to b, then b to c. The pairs must come in this order, because
    // each call places its second widget right after its first.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(widget(stops[i - 1]), widget(stops[i]));
}

// Runs one user event, unless sync is writing or nobody has set runEvent. When a mouse release led
// to the event and the event changed which controls are visible, the press before it becomes the
// guard: another control may now lie under the pointer, and a second quick press would hit
// something the user did not aim at. The revision is therefore read before the event runs, and
// eventFilter acts on the guard.
void FormView::input(const std::function<void()>& event) {
    if (syncing_ || !runEvent) return;
    const std::uint64_t shown = form_.visibilityRevision();
    runEvent(event);
    if (releaseLast_ && form_.visibilityRevision() != shown) pressGuard_ = lastPress_;
}

bool FormView::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // The window's own input, before Qt hands it to the widget under the pointer or to the
    // focused one (a press handed on would already have moved the focus).
    QWidget* top = host_->window();
    if (watched != top->windowHandle()) return false;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease) {
        // A key or the wheel has no second press to follow, so what it changes sets no guard.
        releaseLast_ = false;
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        // The release that belongs to a dropped press goes too, or a widget would get a release
        // without its press.
        if (dropping_) {
            dropping_ = false;
            return true;
        }
        releaseLast_ = true;
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(e);
    // Null over a bare part of the window; the window itself is then looked up.
    QWidget* hit = top->childAt(mouse->position().toPoint());
    const TControl* target = control(hit ? hit : top);
    const std::uint64_t time = mouse->timestamp();
    if (pressGuard_) {
        const auto interval =
            static_cast<std::uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        // Measured from press to press, as a double click is. With an interval of 400 and a
        // guarded press at 1000, a press at 1200 on another control is dropped, as 200 is less
        // than 400; at 1400 the guard ends. A press on the same control passes, so quick clicks on
        // a button that is still there all count.
        if (time - pressGuard_->time < interval) {
            if (target != pressGuard_->control) {
                dropping_ = true;
                return true;
            }
        } else {
            pressGuard_.reset();
        }
    }
    dropping_ = false;
    releaseLast_ = false;
    // Noted for input, which makes it the guard if the release that follows changes the visible
    // controls.
    if (type == QEvent::MouseButtonPress) lastPress_ = {time, target};
    return false;
}

// The order matters: pages come first, so that their new widgets are filled and stacked in the
// same round, and the focus comes last, since a widget that is still hidden or disabled cannot
// take it.
void FormView::sync() {
    syncing_ = true;
    buildShownPages();
    for (auto& it : items_)
        syncItem(*it);
    for (auto& it : items_)
        restack(*it);
    syncFocus();
    syncing_ = false;
}

void FormView::syncItem(Item& it) {
    TControl& c = *it.model;
    QWidget* w = it.widget;
    const QSignalBlocker blocker(w);
    // The form has no parent. Its widget is the host, which is neither shown nor hidden here.
    if (c.parent()) {
        const bool visible = shown(c);
        if (it.visible != visible) {
            w->setVisible(visible);
            it.visible = visible;
        }
    }
    if (it.enabled != c.Enabled) {
        w->setEnabled(c.Enabled);
        it.enabled = c.Enabled;
    }
    // Look and content go before geometry, because the size of a label that fits itself to its
    // text depends on both.
    syncLook(it);
    syncContent(it);
    syncGeometry(it);
}

void FormView::syncLook(Item& it) {
    const TControl& c = *it.model;
    QWidget* w = it.widget;
    const Font& f = c.effectiveFont();
    const Color color = c.effectiveColor();
    const bool fontChanged = !it.font || !sameFont(*it.font, f);
    if (fontChanged) {
        w->setFont(toQFont(f));
        it.font = f;
    }
    // The ink colour is part of the font, so a change of either the font or the background builds
    // the palette anew.
    if (!fontChanged && it.color == color) return;
    it.color = color;

    // Starts from the full palette and not from the widget's present one, so nothing is left over
    // from earlier colours. The disabled group is not touched below, which lets a disabled control
    // keep the application's disabled colours.
    QPalette p = basePalette_;
    const QColor back = QColor::fromRgb(color);
    const QColor ink = QColor::fromRgb(f.color);
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, ink);
    switch (c.kind()) {
    case Kind::Form:
    case Kind::Notebook:
    case Kind::Page:
    case Kind::Panel:
    case Kind::GroupBox:
    case Kind::CheckBox:
    case Kind::Label:
        // Buttons fill with the Button role; a check box shows its parent's colour instead.
        if (c.kind() == Kind::CheckBox) w->setBackgroundRole(QPalette::Window);
        p.setColor(QPalette::Window, back);
        // A transparent label is not filled and lets through what lies behind it.
        w->setAutoFillBackground(c.kind() != Kind::Label || !c.Transparent);
        break;
    case Kind::Edit:
    case Kind::Memo:
    case Kind::ComboBox:
    case Kind::ListBox:
        p.setColor(QPalette::Base, back);
        break;
    case Kind::Shape:
        static_cast<ShapeWidget*>(w)->setColors(color, static_cast<const TShape&>(c).pen);
        break;
    default: // buttons and scroll bars keep the style's colours
        break;
    }
    w->setPalette(p);
}

// Writes the caption if it has changed, then what belongs to the control's kind. Long texts, lists
// and pictures are compared by their revision, small properties by asking the widget, whose
// setters would otherwise cause needless layout work.
void FormView::syncContent(Item& it) {
    TControl& c = *it.model;
    QWidget* w = it.widget;
    if (it.caption != c.Caption) {
        // A path field shows the path itself, with characters the code page cannot hold, while
        // its text is the one the path was given as.
        const QString t = !c.path.empty() && pathText(c.path) == c.Caption ? fromNativePath(c.path)
                                                                           : fromCp1252(c.Caption);
        switch (c.kind()) {
        case Kind::Form:
            w->setWindowTitle(t);
            break;
        case Kind::Panel:
            static_cast<PanelWidget*>(w)->setCaption(t);
            break;
        case Kind::GroupBox:
            static_cast<QGroupBox*>(w)->setTitle(t);
            break;
        case Kind::Label:
            static_cast<QLabel*>(w)->setText(t);
            break;
        case Kind::Edit: {
            // Show a long path from its start, as a field the researcher has not touched.
            auto* edit = static_cast<QLineEdit*>(w);
            edit->setText(t);
            if (!edit->hasFocus()) edit->setCursorPosition(0);
            if (c.CaptionHint) edit->setToolTip(t);
            break;
        }
        case Kind::ComboBox:
            static_cast<QComboBox*>(w)->setEditText(t);
            break;
        case Kind::CheckBox:
        case Kind::Button:
        case Kind::BitBtn:
        case Kind::SpeedButton:
            static_cast<QAbstractButton*>(w)->setText(t);
            break;
        default:
            break;
        }
        it.caption = c.Caption;
    }

    switch (c.kind()) {
    case Kind::Label: {
        auto* l = static_cast<QLabel*>(w);
        const Qt::Alignment a =
            Qt::AlignTop | (c.Alignment == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft);
        if (l->alignment() != a) l->setAlignment(a);
        if (l->wordWrap() != c.WordWrap) l->setWordWrap(c.WordWrap);
        break;
    }
    case Kind::Panel:
        static_cast<PanelWidget*>(w)->setBorder(c.border);
        break;
    case Kind::Memo: {
        auto& memo = static_cast<TMemo&>(c);
        auto* e = static_cast<QPlainTextEdit*>(w);
        if (e->isReadOnly() != memo.ReadOnly) e->setReadOnly(memo.ReadOnly);
        const auto wrap = memo.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
        if (e->lineWrapMode() != wrap) e->setLineWrapMode(wrap);
        const auto h = memo.HScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        const auto v = memo.VScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (e->horizontalScrollBarPolicy() != h) e->setHorizontalScrollBarPolicy(h);
        if (e->verticalScrollBarPolicy() != v) e->setVerticalScrollBarPolicy(v);
        const auto shape = memo.border == Border::None ? QFrame::NoFrame : QFrame::StyledPanel;
        if (e->frameShape() != shape) e->setFrameShape(shape);
        // A hidden store may hold a very large text: it is drawn only once it can be seen.
        if (memo.Lines.revision() != it.revision && c.showing()) {
            e->setPlainText(memoText(memo.Lines));
            // Noted only together with the drawing. While the memo is hidden the two numbers stay
            // different, so the first sync that finds it showing draws the text.
            it.revision = memo.Lines.revision();
        }
        break;
    }
    case Kind::ListBox: {
        auto& list = static_cast<TListBox&>(c);
        if (list.Items.revision() != it.revision && c.showing()) {
            auto* lw = static_cast<QListWidget*>(w);
            lw->clear();
            for (const Bytes& line : list.Items.lines())
                lw->addItem(fromCp1252(line));
            it.revision = list.Items.revision();
        }
        break;
    }
    case Kind::ComboBox: {
        auto& combo = static_cast<TComboBox&>(c);
        if (combo.Items != it.entries) {
            auto* cb = static_cast<QComboBox*>(w);
            cb->clear();
            for (const Bytes& item : combo.Items)
                cb->addItem(fromCp1252(item));
            // Emptying and filling the list changes the text in the field, since Qt selects the
            // first item added, so the caption is put back.
            cb->setEditText(fromCp1252(c.Caption));
            it.entries = combo.Items;
        }
        break;
    }
    case Kind::CheckBox: {
        auto* cb = static_cast<QCheckBox*>(w);
        const bool on = static_cast<TCheckBox&>(c).Checked;
        if (cb->isChecked() != on) cb->setChecked(on);
        break;
    }
    case Kind::ScrollBar: {
        auto& bar = static_cast<TScrollBar&>(c);
        auto* s = static_cast<QScrollBar*>(w);
        // The range goes before the value, because Qt holds a value within the range: with an old
        // range of 0 to 10, a new position of 50 would end up as 10.
        if (s->minimum() != bar.Min || s->maximum() != bar.Max) s->setRange(bar.Min, bar.Max);
        if (s->singleStep() != bar.SmallChange) s->setSingleStep(bar.SmallChange);
        if (s->pageStep() != bar.LargeChange) s->setPageStep(bar.LargeChange);
        if (s->value() != bar.Position) s->setValue(bar.Position);
        break;
    }
    case Kind::Image: {
        auto& image = static_cast<TImage&>(c);
        if (image.pictureRevision != it.revision) {
            // Without a picture the empty pixmap clears the one shown before.
            static_cast<QLabel*>(w)->setPixmap(image.picture ? toPixmap(*image.picture)
                                                             : QPixmap());
            it.revision = image.pictureRevision;
        }
        break;
    }
    default:
        break;
    }
}

void FormView::syncGeometry(Item& it) {
    const TControl& c = *it.model;
    if (!c.parent()) return;
    QRect r(c.Left, c.Top, c.Width, c.Height);
    // A page or a client-aligned control fills its parent. Directly on the form it takes the
    // host's real size, so it follows the window and not the width and height in the model.
    if (c.AlignClient || c.kind() == Kind::Page) {
        const TControl& p = *c.parent();
        r = p.parent() ? QRect(0, 0, p.Width, p.Height) : host_->rect();
    } else if (c.AutoSize && c.kind() == Kind::Label) {
        r.setSize(it.widget->sizeHint());
    }
    if (it.widget->geometry() != r) it.widget->setGeometry(r);
}

// Brings the widgets into the model's stacking order. Each raise puts a widget on top, so the last
// one raised ends highest. Of the children a, b, c, where only b is not windowed, b is raised
// first, then a and c, and b lies at the bottom.
void FormView::restack(Item& it) {
    const TControl& c = *it.model;
    // The children of a page not yet built have no widgets to raise. Its revision is not noted
    // either, so the stacking is done once the page is built.
    if (!it.built || c.children().empty() || c.zRevision == it.z) return;
    it.z = c.zRevision;
    // Controls drawn on the parent's surface lie below every windowed sibling.
    for (bool windowed : {false, true})
        for (TControl* child : c.children())
            if (child->windowed() == windowed) widget(child)->raise();
}

void FormView::syncFocus() {
    TControl* active = form_.ActiveControl();
    // The revision shows that the model has set the focus since the last sync, even if Qt's focus
    // seems right already.
    const bool moved = form_.focusRevision() != focusRevision_;
    focusRevision_ = form_.focusRevision();
    QWidget* want = active ? widget(active) : nullptr;
    if (!want) return;
    // Qt moves the focus on its own when a focused widget is hidden; the model decides.
    const bool differs = host_->isActiveWindow() && control(QApplication::focusWidget()) != active;
    if (moved || differs) want->setFocus(Qt::OtherFocusReason);
}

} // namespace orv
