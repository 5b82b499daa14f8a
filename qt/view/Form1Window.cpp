#include "Form1Window.h"

#include "qt/QtDisplayFlush.h"
#include "qt/QtLocale.h"
#include "qt/QtTicks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>
#include <QTimer>

namespace orv {

Form1Window::Form1Window(TForm1& form, std::unique_ptr<TickSource> ticks)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form_(form), view_(form, this),
      driver_(form, ticks ? std::move(ticks) : std::make_unique<QtTicks>(), *this) {
    form_.locale = systemLocaleFormat();
    resize(form_.Form1->Width, form_.Form1->Height);
    view_.runEvent = [this](const std::function<void()>& event) { driver_.input(event); };
    view_.clicked = &FormDriver::clicked;
    view_.edited = &FormDriver::edited;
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
    driver_.create();
}

void Form1Window::showOnScreen(QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        // On that screen before it is shown: a window manager makes it full screen on the
        // monitor the window stands on, and without one it stays where it is put.
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    form_.Form1->Width = width();
    form_.Form1->Height = height();
    showFullScreen();
    driver_.shown();
}

bool Form1Window::paintNow() {
    if (!isVisible()) return false;
    // A step's picture is to change at its deadline, and a panel as the click is handled.
    drawNow(*this);
    return true;
}

void Form1Window::callLater(int ms, std::function<void()> f) {
    QTimer::singleShot(ms, this, std::move(f));
}

void Form1Window::closeEvent(QCloseEvent* e) {
    if (!driver_.mayClose()) {
        // The close was abandoned (the record could not be saved, or a box is open): the
        // session goes on.
        e->ignore();
        return;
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
