// The view's generic part: building the widgets, input, and bringing every widget up to the
// model after each event. What differs by kind of control is in FormViewKinds.cpp.
#include "FormViewItem.h"

#include "platform/core/Files.h"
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

bool sameFont(const Font& a, const Font& b) {
    return a.name == b.name && a.height == b.height && a.bold == b.bold && a.italic == b.italic &&
           a.color == b.color;
}

// Verdana where installed, else the closest sans font the system has.
QString familyFor(const std::string& name) {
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
            p.setBrush(group, role, p.brush(group, role));
        }
    return p;
}

// The caption as the widget shows it. A path field shows the path itself, with characters the
// code page cannot hold, while its text is the one the path was given as.
QString captionText(const TControl& c) {
    return !c.path.empty() && pathText(c.path) == c.Caption ? fromNativePath(c.path)
                                                            : fromCp1252(c.Caption);
}

// Whether the control is drawn as far as its own state goes: a page only while it is the active
// one.
bool shown(const TControl& c, bool page) {
    if (!c.Visible()) return false;
    if (page && c.parent()) return static_cast<const TNotebook*>(c.parent())->activePage() == &c;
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
    for (; w; w = w->parentWidget()) {
        auto it = byWidget_.find(w);
        if (it != byWidget_.end()) return it->second->model;
    }
    return nullptr;
}

void FormView::build(TControl& c, QWidget* parent) {
    auto owned = std::make_unique<Item>();
    Item& it = *owned;
    it.model = &c;
    it.kind = KindView::of(c.kind());
    it.widget = it.kind.create(*this, it, parent);
    it.widget->setFocusPolicy(isTabStop(c) ? Qt::StrongFocus : Qt::NoFocus);
    byControl_[&c] = &it;
    byWidget_[it.widget] = &it;
    items_.push_back(std::move(owned));
    // Font and palette set before the children exist are not pushed down to each of them.
    syncItem(it);
    // Most pages are never seen in a short session, and making all their widgets up front is a
    // third of the time to the first window.
    if (it.kind.page()) {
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
        Item& it = *items_[i];
        if (it.built || !shown(*it.model, it.kind.page())) continue;
        buildChildren(it);
        any = true;
    }
    if (any) setTabChain();
}

void FormView::setTabChain() {
    // Every tab stop made so far, shown or not: Qt passes over the hidden and disabled ones.
    // Controls on a page not yet shown have no widget yet.
    const auto stops =
        tabStops(*form_.root(), [this](const TControl& c) { return widget(&c) != nullptr; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(widget(stops[i - 1]), widget(stops[i]));
}

void FormView::input(const std::function<void()>& event) {
    if (syncing_ || !runEvent) return;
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
    if (watched != top->windowHandle()) return false;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease) {
        pressGuard_.otherInput();
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(e);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonRelease) {
        if (pressGuard_.release()) return true;
        holdBackRelease(at);
        return false;
    }
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance();
    pressGuard_.setRule(
        {static_cast<std::uint64_t>(hints->mouseDoubleClickInterval()), distance, distance});
    QWidget* hit = top->childAt(at);
    return pressGuard_.press({mouse->timestamp(), at.x(), at.y(), control(hit ? hit : top)},
                             type == QEvent::MouseButtonDblClick);
}

void FormView::holdBackRelease(const QPoint& at) {
    auto* button = qobject_cast<QAbstractButton*>(host_->window()->childAt(at));
    if (!button || !button->isDown() || !button->updatesEnabled()) return;
    button->setUpdatesEnabled(false);
    heldBack_ = button;
    // A release that runs no event still has its button drawn, once the loop runs.
    QTimer::singleShot(0, this, [this] { releaseHeldBack(); });
}

void FormView::releaseHeldBack() {
    if (!heldBack_) return;
    // Marks the button to be drawn with whatever comes next.
    heldBack_->setUpdatesEnabled(true);
    heldBack_ = nullptr;
}

void FormView::sync() {
    releaseHeldBack();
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
    if (c.parent()) {
        const bool visible = shown(c, it.kind.page());
        if (it.visible != visible) {
            w->setVisible(visible);
            it.visible = visible;
        }
    }
    if (it.enabled != c.Enabled) {
        w->setEnabled(c.Enabled);
        it.enabled = c.Enabled;
    }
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
    if (!fontChanged && it.color == color) return;
    it.color = color;

    QPalette p = basePalette_;
    const QColor ink = QColor::fromRgb(f.color);
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, ink);
    if (it.kind.paint) it.kind.paint(w, c, p, color);
    w->setPalette(p);
}

void FormView::syncContent(Item& it) {
    const TControl& c = *it.model;
    if (it.caption != c.Caption) {
        if (it.kind.caption) it.kind.caption(it.widget, c, captionText(c));
        it.caption = c.Caption;
    }
    if (it.kind.update) it.kind.update(it);
}

void FormView::syncGeometry(Item& it) {
    const TControl& c = *it.model;
    if (!c.parent()) return;
    QRect r(c.Left, c.Top, c.Width, c.Height);
    if (c.AlignClient || it.kind.page()) {
        const TControl& p = *c.parent();
        r = p.parent() ? QRect(0, 0, p.Width, p.Height) : host_->rect();
    } else if (c.AutoSize && it.kind.textSize()) {
        r.setSize(it.widget->sizeHint());
    }
    if (it.widget->geometry() != r) it.widget->setGeometry(r);
}

void FormView::restack(Item& it) {
    const TControl& c = *it.model;
    if (!it.built || c.children().empty() || c.zRevision == it.z) return;
    it.z = c.zRevision;
    // Controls drawn on the parent's surface lie below every windowed sibling.
    for (bool windowed : {false, true})
        for (TControl* child : c.children())
            if (child->windowed() == windowed) widget(child)->raise();
}

void FormView::syncFocus() {
    TControl* active = form_.ActiveControl();
    const bool moved = form_.focusRevision() != focusRevision_;
    focusRevision_ = form_.focusRevision();
    QWidget* want = active ? widget(active) : nullptr;
    if (!want) return;
    // Qt moves the focus on its own when a focused widget is hidden; the model decides.
    const bool differs = host_->isActiveWindow() && control(QApplication::focusWidget()) != active;
    if (moved || differs) want->setFocus(Qt::OtherFocusReason);
}

} // namespace orv
