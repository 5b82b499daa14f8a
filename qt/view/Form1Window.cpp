#include "Form1Window.h"

#include "qt/DisplayFlush.h"
#include "qt/LocaleReader.h"
#include "qt/PreciseTicks.h"
#include "session/Journal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>
#include <QTimer>

namespace orv {

namespace {
// Long enough for the step's screen to be drawn, short against a blackout of a decisecond or more.
constexpr int kJournalSyncDelayMs = 30;
} // namespace

Form1Window::Form1Window(TForm1& form, std::unique_ptr<TickSource> ticks)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form_(form), view_(form, this),
      ticks_(ticks ? std::move(ticks) : std::make_unique<PreciseTicks>()) {
    form_.locale = systemLocaleFormat();
    resize(form_.Form1->Width, form_.Form1->Height);
    // Input goes through the tick source, so that a period it starts counts from the input.
    view_.runEvent = [this](const std::function<void()>& event) {
        ticks_->input([&] { runEvent(event); });
    };
    view_.clicked = [](TControl& c) {
        if (c.OnClick) c.OnClick();
    };
    view_.edited = [](TControl& c) {
        if (c.OnChange) c.OnChange();
    };
    ticks_->attach({
        {&form_.sizetimer, [this] { runEvent([this] { form_.sizetimerTimer(); }); }},
        {&form_.duratimer, [this] { runEvent([this] { form_.duratimerTimer(); }); }},
        {&form_.Timer1, [this] { runEvent([this] { form_.Timer1Timer(); }); },
         [this] { return form_.fbfase; }},
    });
    // The system's close command, also where no window manager offers one.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
    view_.sync();
}

Form1Window::~Form1Window() = default;

void Form1Window::useFormStyle() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

void Form1Window::create() {
    runEvent([this] { form_.FormCreate(); });
}

void Form1Window::showOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    form_.Form1->Width = width();
    form_.Form1->Height = height();
    showFullScreen();
    // The timers start with the full-screen window, so that the book is centred in it.
    ticking_ = true;
    afterEvent();
}

void Form1Window::runEvent(const std::function<void()>& event) {
    // A failed handler has shown its error box; the redraw shows what it did before it failed.
    running([&] { static_cast<void>(form_.dispatch(event)); });
    afterEvent();
}

void Form1Window::running(const std::function<void()>& event) {
    ++eventsUnderWay_;
    event();
    --eventsUnderWay_;
    // A request that came while a box was open is acted on from the loop, once nothing runs.
    if (eventsUnderWay_ == 0 && shutdownPending_)
        QTimer::singleShot(0, this, [this] {
            // A close whose save fails keeps the window, as on Alt+F4: nothing more to do.
            if (shutdownPending_) static_cast<void>(requestShutdown());
        });
}

bool Form1Window::requestShutdown() {
    if (closing_) return true;
    // A close under way answers this request too: if its save fails, the window stays.
    if (inCloseEvent_) return false;
    if (eventsUnderWay_ > 0) {
        shutdownPending_ = true;
        return false;
    }
    shutdownPending_ = false;
    return close();
}

void Form1Window::afterEvent() {
    view_.sync();
    paintNow();
    if (ticking_) ticks_->update();
    // The journal goes to the disk a moment after the blackout is on screen, not before it.
    if (form_.journal().takeSyncRequest())
        QTimer::singleShot(kJournalSyncDelayMs, this, [this] { form_.journal().sync(); });
    if (form_.terminated() && !closing_) {
        closing_ = true;
        close();
    }
}

void Form1Window::paintNow() {
    if (!isVisible()) return;
    // A step's picture is to change at its deadline, and a panel as the click is handled.
    drawNow(*this);
    ticks_->shown();
    form_.screenShown();
}

void Form1Window::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        bool mayClose = false;
        inCloseEvent_ = true;
        // A close that failed leaves mayClose false.
        running(
            [&] { static_cast<void>(form_.dispatch([&] { mayClose = form_.closeRequest(); })); });
        inCloseEvent_ = false;
        view_.sync();
        if (!mayClose) {
            // The close was abandoned (the record could not be saved): the session goes on.
            e->ignore();
            return;
        }
        closing_ = true;
    }
    e->accept();
    emit finished();
}

void Form1Window::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Without a frame the outer size is the widget's size; the book is centred in it.
    form_.Form1->Width = width();
    form_.Form1->Height = height();
}

void Form1Window::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    if (painted_) return;
    painted_ = true;
    // Queued: the signal's work comes after the whole window has been drawn and flushed.
    QTimer::singleShot(0, this, &Form1Window::firstPainted);
}

void Form1Window::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LocaleChange) form_.locale = systemLocaleFormat();
    QWidget::changeEvent(e);
}

} // namespace orv
