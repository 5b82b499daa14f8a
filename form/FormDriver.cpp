#include "FormDriver.h"

#include "session/Journal.h"

namespace orv {

FormDriver::FormDriver(TForm1& form, std::unique_ptr<TickSource> ticks, FormHost& host)
    : form_(form), ticks_(std::move(ticks)), host_(host) {
    ticks_->attach({
        {&form_.sizetimer, [this] { runEvent([this] { form_.sizetimerTimer(); }); }},
        {&form_.duratimer, [this] { runEvent([this] { form_.duratimerTimer(); }); }},
        {&form_.Timer1, [this] { runEvent([this] { form_.Timer1Timer(); }); },
         [this] { return form_.fbfase; }},
    });
}

void FormDriver::create() {
    runEvent([this] { form_.FormCreate(); });
}

void FormDriver::shown() {
    // The timers start with the full-screen window, so that the book is centred in it.
    ticking_ = true;
    afterEvent();
}

bool FormDriver::runEvent(const std::function<void()>& event) {
    bool ran = false;
    // A failed handler has shown its error box; the redraw shows what it did before it failed.
    running([&] { ran = form_.dispatch(event); });
    afterEvent();
    return ran;
}

void FormDriver::input(const std::function<void()>& event) {
    ticks_->input([&] { runEvent(event); });
}

void FormDriver::clicked(TControl& c) {
    if (c.OnClick) c.OnClick();
}

void FormDriver::edited(TControl& c) {
    if (c.OnChange) c.OnChange();
}

void FormDriver::running(const std::function<void()>& event) {
    ++eventsUnderWay_;
    event();
    --eventsUnderWay_;
    // A request that came while a box was open is acted on from the loop, once nothing runs.
    if (eventsUnderWay_ == 0 && closePending_)
        host_.callLater(0, [this] {
            // A close whose save fails keeps the window: nothing more to do.
            if (closePending_) static_cast<void>(requestShutdown());
        });
}

void FormDriver::afterEvent() {
    if (detached_) return;
    host_.sync();
    // The step's moment on screen is the moment its picture reached the display.
    if (host_.paintNow()) {
        ticks_->shown();
        form_.screenShown();
    }
    if (ticking_) ticks_->update();
    // The journal goes to the disk a moment after the blackout is on screen, not before it.
    if (form_.journal().takeSyncRequest())
        host_.callLater(kJournalSyncDelayMs, [this] { form_.journal().sync(); });
    if (form_.terminated() && !closing_) {
        // "Sair" closed the form: the window follows.
        closing_ = true;
        host_.closeCommand();
    }
}

bool FormDriver::closeRequest() {
    bool closes = false;
    inClose_ = true;
    // A close that failed leaves closes false.
    running([&] { static_cast<void>(form_.dispatch([&] { closes = form_.closeRequest(); })); });
    inClose_ = false;
    host_.sync();
    if (closes) closing_ = true;
    return closes;
}

bool FormDriver::mayActNow() {
    // A close under way answers this request too: if its save fails, the window stays.
    if (inClose_) return false;
    // A box is open: the record is saved once it is closed, and the window stays until then.
    if (eventsUnderWay_ > 0) {
        closePending_ = true;
        return false;
    }
    closePending_ = false;
    return true;
}

bool FormDriver::mayClose() {
    if (closing_) return true;
    // A failed save has shown its error and keeps the window with the session.
    return mayActNow() && closeRequest();
}

bool FormDriver::requestShutdown() {
    if (closing_) return true;
    if (mayActNow()) host_.closeCommand();
    return closing_;
}

bool FormDriver::lastChance() {
    if (!closing_ && !inClose_ && eventsUnderWay_ == 0) static_cast<void>(closeRequest());
    return closing_;
}

} // namespace orv
