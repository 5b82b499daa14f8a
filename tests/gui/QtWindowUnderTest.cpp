/*
 * Drives a Form1Window with synthetic input and reads back what it shows, for a script that names
 * controls by text. Names are turned into widgets through the window's view, and the widget under
 * a point or with the focus is turned back into a control the same way. open has to come first,
 * because it makes the window that the lookups and the input use. Points and rectangles are in the
 * window's own coordinates, except those of frame and screen, and text comes back in Windows-1252.
 */
#include "QtWindowUnderTest.h"

#include "qt/QtText.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orv::test {

std::unique_ptr<WindowUnderTest> makeWindowUnderTest() {
    return std::make_unique<QtWindowUnderTest>();
}

namespace {

WindowRect rectOf(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

// Keeps a plain pointer to the form, which must outlive this object, and hands the tick source
// over to the window.
void QtWindowUnderTest::open(TForm1& form, std::unique_ptr<TickSource> ticks) {
    form_ = &form;
    window_ = std::make_unique<Form1Window>(form, std::move(ticks));
    // The spy listens before create runs, so a finished signal sent that early is counted too.
    finished_ = std::make_unique<QSignalSpy>(window_.get(), &Form1Window::finished);
    shutdown_ = std::make_unique<QtShutdownRequests>([this] { return window_->requestShutdown(); });
    // The window reads the system's formats; the script's records are made with the default ones.
    form.locale = LocaleFormat{};
    window_->create();
    window_->showOnScreen();
    // Without an active window there may be no focus widget, and key and type would fall back to
    // the window itself.
    QApplication::setActiveWindow(window_.get());
    QCoreApplication::processEvents();
}

void QtWindowUnderTest::pump() {
    QCoreApplication::processEvents();
}

WindowRect QtWindowUnderTest::frame() const {
    return rectOf(window_->geometry());
}

WindowRect QtWindowUnderTest::screen() const {
    return rectOf(QGuiApplication::primaryScreen()->geometry());
}

// An unknown name reads as not visible; rect and shownText, in contrast, need a name that exists.
bool QtWindowUnderTest::visible(const char* name) const {
    return w(name) && w(name)->isVisible();
}

bool QtWindowUnderTest::enabled(const char* name) const {
    return w(name) && w(name)->isEnabled();
}

WindowRect QtWindowUnderTest::rect(const char* name) const {
    return rectOf(QRect(w(name)->mapTo(window_.get(), QPoint()), w(name)->size()));
}

// The widget's class decides which text is read. What is no line edit, combo box or plain text
// editor is taken for a label unchecked.
Bytes QtWindowUnderTest::shownText(const char* name) const {
    if (const auto* field = qobject_cast<const QLineEdit*>(w(name))) return toCp1252(field->text());
    if (const auto* box = qobject_cast<const QComboBox*>(w(name)))
        return toCp1252(box->currentText());
    if (const auto* editor = qobject_cast<const QPlainTextEdit*>(w(name)))
        return toCp1252(editor->toPlainText());
    return toCp1252(static_cast<const QLabel*>(w(name))->text());
}

int QtWindowUnderTest::shownPosition(const char* name) const {
    return static_cast<const QAbstractSlider*>(w(name))->value();
}

Bytes QtWindowUnderTest::tipAt(const char* name) {
    QWidget* field = w(name);
    if (field->toolTip().isEmpty()) return {};
    const QPoint at = field->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &help);
    // The text is read before hideText, which clears the tip for the next call.
    const QString text = QToolTip::text();
    QToolTip::hideText();
    // The tip shown is the one the widget keeps.
    EXPECT_EQ(text, field->toolTip());
    return toCp1252(text);
}

TControl* QtWindowUnderTest::reachedAt(WindowPoint p) const {
    return window_->view().control(window_->childAt(QPoint(p.x, p.y)));
}

TControl* QtWindowUnderTest::focused() const {
    return window_->view().control(QApplication::focusWidget());
}

// Colours come row by row: in a rectangle 10 wide, the pixel 3 right and 2 down has index 23. The
// mask drops alpha, so 0xFF102030 becomes 0x102030.
std::vector<Color> QtWindowUnderTest::seen(const WindowRect& r) {
    const QImage shot = window_->grab().toImage();
    std::vector<Color> colours;
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
            colours.push_back(shot.pixel(x, y) & 0xFFFFFFu);
    return colours;
}

void QtWindowUnderTest::click(const char* name) {
    const QPoint p = centreOf(name);
    QWidget* top = window_->childAt(p);
    // A failed assertion returns from here, so a covered control gets no click.
    ASSERT_EQ(window_->view().control(top), form_->find(name)) << name << " is covered";
    QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(window_.get(), p));
}

void QtWindowUnderTest::clickAt(WindowPoint p, std::int64_t ms) {
    // With ms 1000 the clock is set to 999 and the press is stamped 1000; Qt judges double clicks
    // by these stamps.
    QTest::lastMouseTimestamp = static_cast<int>(ms - 1); // the press comes 1 ms later
    QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, QPoint(p.x, p.y));
}

void QtWindowUnderTest::doubleClickAt(WindowPoint p) {
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, QPoint(p.x, p.y));
}

std::int64_t QtWindowUnderTest::inputClock() const {
    return QTest::lastMouseTimestamp;
}

int QtWindowUnderTest::doubleClickInterval() const {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int QtWindowUnderTest::doubleClickDistance() const {
    return QGuiApplication::styleHints()->mouseDoubleClickDistance();
}

void QtWindowUnderTest::key(Key k) {
    // Indexed by the value of Key, so the order here must follow that enum.
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Right};
    QWidget* holder = QApplication::focusWidget();
    QTest::keyClick(holder ? holder : window_.get(), keys[static_cast<int>(k)]);
}

void QtWindowUnderTest::type(const char* name, std::string_view text) {
    QWidget* target = name ? w(name) : QApplication::focusWidget();
    if (!target) target = window_.get();
    // Enter where the text has a CR.
    const QStringList lines =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(QChar(u'\r'));
    // "ab\rc" is typed as a, b, Return, c; a CR at the end leaves an empty last piece and so ends
    // with Return.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(target, Qt::Key_Return);
        if (!lines[i].isEmpty()) QTest::keyClicks(target, lines[i]);
    }
}

void QtWindowUnderTest::caretToEnd(const char* name) {
    static_cast<QPlainTextEdit*>(w(name))->moveCursor(QTextCursor::End);
}

} // namespace orv::test
