#pragma once

#include "form/FormDriver.h"
#include "form/TForm1.h"
#include "platform/core/TickSource.h"
#include "qt/view/FormView.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScreen;

namespace orv {

// The program's one window: borderless and full screen, black around the page book. Every click,
// keystroke, close request and timer tick runs through the form's driver (form/FormDriver.h), as
// one event through TForm1::dispatch, and is then drawn; the window only does Qt's part.
class Form1Window : public QWidget, private FormHost {
    Q_OBJECT
public:
    // Without a tick source the form's timers run on Qt's precise timers.
    explicit Form1Window(TForm1& form, std::unique_ptr<TickSource> ticks = nullptr);
    ~Form1Window() override;

    // The program's look, set before any widget is made: the classic desktop style, whose thin
    // frames and group box captions on the frame line fit the form's measures, and which draws
    // the first page in two thirds of the time of Qt's default style.
    static void useFormStyle();

    // The create event, before the window is shown.
    void create();
    // Fills the screen (the primary one when none is given), with or without a window manager,
    // and starts the timers; the book is centred in that screen.
    void showOnScreen(QScreen* screen = nullptr);
    // One event: the model change through the form's error handler, then the redraw.
    void runEvent(const std::function<void()>& event) {
        static_cast<void>(driver_.runEvent(event));
    }
    // A request to end the program from outside the window (a signal, the desktop's logout),
    // acted on as the system's close command. While an event runs, and with it any box or file
    // dialog it opened, the request waits for that event to end; a close whose save fails keeps
    // the window, as on Alt+F4. Returns whether the window has closed by now.
    [[nodiscard]] bool requestShutdown() { return driver_.requestShutdown(); }

    FormView& view() { return view_; }
    TForm1& form() { return form_; }

signals:
    // The window has closed for good: the program ends.
    void finished();
    // The first page has been drawn on screen: work that can wait may start now.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void sync() override { view_.sync(); }
    // Draws what the event changed and hands it to the display server, before anything else, and
    // returns once the server has drawn it: the moment a step is noted as on screen.
    bool paintNow() override;
    void callLater(int ms, std::function<void()> f) override;
    void closeCommand() override { QWidget::close(); }

    TForm1& form_;
    FormView view_;
    FormDriver driver_;
    bool painted_ = false;
};

} // namespace orv
