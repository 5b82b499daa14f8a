// The window's own events: the one error handler, closing, centring the page book, edit mode and
// the debug page's buttons.
#include "TForm1.h"

#include "platform/core/Error.h"

namespace orv {

bool TForm1::dispatch(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const EError& e) {
        services_.dialogs.showError(errorBoxText(e.message()));
        return false;
    }
}

bool TForm1::closeRequest() {
    if (terminated_) return true;
    if (!dispatch([this] { FormClose(); })) return false;
    terminated_ = true;
    return true;
}

void TForm1::BitBtn1Click() {
    // The window closes once terminated() says so; a close whose save failed keeps it open.
    static_cast<void>(closeRequest());
}

void TForm1::sizetimerTimer() {
    aabook->Left = (Form1->Width - kPageBookWidth) / 2;
    aabook->Top = (Form1->Height - kPageBookHeight) / 2;
    sizetimer.setEnabled(false);
}

void TForm1::CheckBox1Click() {
    const bool on = CheckBox1->Checked;
    for (TControl* c : {Button1,      Button2,
                        Button4,      Button5,
                        Button6,      Button7,
                        Button8,      Button9,
                        Button10,     Button11,
                        Button12,     static_cast<TControl*>(instrumemo1),
                        instrufile,   static_cast<TControl*>(itensmemo),
                        itensfile,    humanfile,
                        psicafile,    behaviorfile,
                        behaviorperc, humanperc,
                        psicaperc,    tfb1,
                        tfb2,         tfb3})
        c->Enabled = on;
}

void TForm1::SpeedButton1Click() {
    select("debug");
}

void TForm1::SpeedButton2Click() {
    select("config");
}

} // namespace orv
