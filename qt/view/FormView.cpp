// The view's generic part: building the widgets, input, and bringing every widget up to the
// model after each event. What differs by kind of control is in FormViewKinds.cpp.
#include "FormViewItem.h"

#include "qt/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orv {

namespace {

// Verdana where installed, else the closest sans font the system has.
QString familyFor(const std::string& name) {
    // One entry per requested name, so the font database is asked only the first time a name comes
    // up. The entry lasts as long as the program, so a family installed later is not picked up.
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
    // The sign of the height picks the unit: -11 gives 11 pixels, 8 gives 8 points, and 0 leaves
    // the default size of QFont.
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
            // Writing a brush back over itself still matters: it marks the role as set, and Qt
            // fills only unmarked roles from the parent widget.
            p.setBrush(group, role, p.brush(group, role));
        }
    return p;
}

} // namespace

// Carries out on the widgets what syncTree, syncControl and the focus rule decide; it makes few
// decisions of its own. Short-lived: sync() and syncItem() each build one on the stack.
class FormView::Sink final : public ViewSink {
public:
    explicit Sink(FormView& view) : v_(view) {}

    // The cast holds because make() creates each record as an Item.
    static Item& item(ShownControl& s) { return static_cast<Item&>(s); }

    void setVisible(ShownControl& s, bool visible) override { item(s).widget->setVisible(visible); }
    void setEnabled(ShownControl& s, bool enabled) override { item(s).widget->setEnabled(enabled); }
    void applyFont(ShownControl& s, const Font& font) override {
        item(s).widget->setFont(toQFont(font));
    }
    void applyColours(ShownControl& s, const Font& font, Color colour) override {
        Item& it = item(s);
        QPalette p = v_.basePalette_;
        const QColor ink = QColor::fromRgb(font.color);
        // The Disabled group is left out, so a disabled control keeps the greyed text of the
        // application's palette.
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(group, role, ink);
        // Must come before setPalette, because a kind's paint function may still change p. A kind
        // without one gets the text colour alone.
        if (it.kind.paint) it.kind.paint(it.widget, *it.model, p, colour);
        it.widget->setPalette(p);
    }
    void showCaption(ShownControl& s, bool asPath) override {
        Item& it = item(s);
        if (!it.kind.caption) return;
        const TControl& c = *it.model;
        it.kind.caption(it.widget, c, asPath ? fromNativePath(c.path) : fromCp1252(c.Caption));
    }
    void update(ShownControl& s) override {
        Item& it = item(s);
        if (it.kind.update) it.kind.update(it);
    }
    void showContent(ShownControl& s) override {
        Item& it = item(s);
        if (it.kind.content) it.kind.content(it);
    }
    std::optional<ViewRect> textExtent(ShownControl& s) override {
        const QSize size = item(s).widget->sizeHint();
        return ViewRect{0, 0, size.width(), size.height()};
    }
    ViewRect hostArea() override {
        const QRect r = v_.host_->rect();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    void place(ShownControl& s, const ViewRect& r) override {
        QWidget* w = item(s).widget;
        const QRect to(r.left, r.top, r.width, r.height);
        if (w->geometry() != to) w->setGeometry(to);
    }
    // Each raise() puts its widget above its siblings, so going from the bottom up leaves the last
    // on top: A, B, C ends with C in front. Every child listed must already have its widget, as
    // the result of the lookup is used untested.
    void restack(ShownControl&, const std::vector<TControl*>& bottomFirst) override {
        for (const TControl* child : bottomFirst)
            v_.widget(child)->raise();
    }
    bool canFocus(const TControl& c) override { return v_.widget(&c) != nullptr; }
    bool focusElsewhere(const TControl& c) override {
        // Focus inside a part of the control, such as a combo box's line edit, counts as the
        // control's own, since control() climbs to it. While another window is active the answer
        // is false, so focus is not pulled about there.
        return v_.host_->isActiveWindow() && v_.control(QApplication::focusWidget()) != &c;
    }
    void focus(const TControl& c) override { v_.widget(&c)->setFocus(Qt::OtherFocusReason); }

private:
    FormView& v_;
};

FormView::FormView(TFormModel& form, QWidget* host)
    : form_(form), host_(host), basePalette_(fullPalette()) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moved by sync() itself comes from the model and must not be sent back to it. Focus
        // that leaves the application (null) or goes to another window, such as a dialog, leaves
        // the active control as it was.
        if (syncing_ || !now || now->window() != host_->window()) return;
        TControl* c = control(now);
        if (!c || c == form_.ActiveControl()) return;
        input([this, c] { form_.setActiveControl(c); });
    });
}

FormView::~FormView() = default;

QWidget* FormView::widget(const TControl* c) const {
    auto it = byControl_.find(c);
    return it == byControl_.end() ? nullptr : it->second->widget;
}

QWidget* FormView::widget(const std::string& name) const {
    return widget(form_.find(name));
}

TControl* FormView::control(const QWidget* w) const {
    // Climbs from the widget to the nearest ancestor that has a record. A null widget, or one with
    // no such ancestor, gives null.
    for (; w; w = w->parentWidget()) {
        auto it = byWidget_.find(w);
        if (it != byWidget_.end()) return it->second->model;
    }
    return nullptr;
}

ShownControl& FormView::make(TControl& c, ShownControl* parent) {
    auto owned = std::make_unique<Item>();
    // The item lives on the heap, so this reference, the map entries and the signal handlers that
    // capture it stay good when items_ grows.
    Item& it = *owned;
    it.model = &c;
    it.kind = KindView::of(c.kind());
    it.widget = it.kind.create(*this, it, parent ? static_cast<Item*>(parent)->widget : nullptr);
    it.widget->setFocusPolicy(isTabStop(c) ? Qt::StrongFocus : Qt::NoFocus);
    byControl_[&c] = &it;
    byWidget_[it.widget] = &it;
    items_.push_back(std::move(owned));
    // Font and palette set before the children exist are not pushed down to each of them.
    syncItem(it);
    return it;
}

void FormView::syncRecord(ShownControl& s) {
    syncItem(static_cast<Item&>(s));
}

void FormView::setTabChain() {
    // Every tab stop made so far, shown or not: Qt passes over the hidden and disabled ones.
    // Controls on a page not yet shown have no widget yet.
    const auto stops =
        tabStops(*form_.root(), [this](const TControl& c) { return widget(&c) != nullptr; });
    // Links neighbours in pairs: stops a, b, c give (a, b) and (b, c). With fewer than two stops
    // there is nothing to link.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(widget(stops[i - 1]), widget(stops[i]));
}

void FormView::input(const std::function<void()>& event) {
    // Signals raised while widgets are being brought up to the model are not user input, and would
    // otherwise start an event within the redraw.
    if (syncing_ || !runEvent) return;
    // Taken before the event runs, so that the comparison afterwards tells the press guard whether
    // this event showed or hid something.
    const std::uint64_t shown = form_.visibilityRevision();
    runEvent(event);
    pressGuard_.eventRan(form_.visibilityRevision() != shown);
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
    // The filter sits on the application and so sees the same press again on its way to the
    // widgets. Taking it only at the window's handle counts it once.
    if (watched != top->windowHandle()) return false;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease) {
        pressGuard_.otherInput();
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(e);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonRelease) {
        // A release the guard claims is swallowed here and reaches no button, so there is no
        // drawing to hold back.
        if (pressGuard_.release()) return true;
        holdBackRelease(at);
        return false;
    }
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    // Read afresh at each press, so a change in the desktop's double-click settings applies at
    // once.
    pressGuard_.setRule(
        {static_cast<std::uint64_t>(hints->mouseDoubleClickInterval()), distance, distance});
    QWidget* hit = top->childAt(at);
    return pressGuard_.press({mouse->timestamp(), at.x(), at.y(), control(hit ? hit : top)},
                             type == QEvent::MouseButtonDblClick);
}

void FormView::holdBackRelease(const QPoint& at) {
    auto* button = qobject_cast<QAbstractButton*>(host_->window()->childAt(at));
    // Only a button that is held down would redraw itself on release. One whose updates are
    // already off is left alone, so that releaseHeldBack() does not turn on what was not turned
    // off here.
    if (!button || !button->isDown() || !button->updatesEnabled()) return;
    button->setUpdatesEnabled(false);
    heldBack_ = button;
    // A release that runs no event still has its button drawn, once the loop runs.
    QTimer::singleShot(0, this, [this] { releaseHeldBack(); });
}

void FormView::releaseHeldBack() {
    // Both the timer and sync() call this; whichever comes second finds nothing held. The pointer
    // also clears itself if the button is destroyed in between.
    if (!heldBack_) return;
    // Marks the button to be drawn with whatever comes next.
    heldBack_->setUpdatesEnabled(true);
    heldBack_ = nullptr;
}

void FormView::sync() {
    // Updates come back on before the widgets change, so the button's release and the changes
    // below can be drawn together.
    releaseHeldBack();
    syncing_ = true;
    Sink sink(*this);
    if (syncTree(*form_.root(), sink)) setTabChain();
    // Focus comes last, once the tree has made and updated its widgets, and still under syncing_,
    // so the focusChanged handler ignores the move.
    focus_.sync(form_, sink);
    syncing_ = false;
}

void FormView::syncItem(Item& it) {
    // Setting a text, a tick or a scroll position makes the widget signal as if the user had done
    // it. Blocked until the function returns, those signals do not reach input().
    const QSignalBlocker blocker(it.widget);
    Sink sink(*this);
    syncControl(it, sink);
}

} // namespace orv
