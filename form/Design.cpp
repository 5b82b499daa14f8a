// The window's design: the form and its page book, then each page (form/DesignSetup.cpp,
// form/DesignSession.cpp), then the one table of which handler each control's events run.
// Controls are made in stacking order (bottom first) within their parent.
#include "Designer.h"

#include "session/Journal.h"
#include "session/TrialLog.h"

#include <functional>

namespace orv {

TForm1::TForm1(Services services) : services_(std::move(services)) {
    journal_ = std::make_unique<Journal>();
    trials_ = std::make_unique<TrialLog>(services_.clock);
    buildDesign();
}

TForm1::~TForm1() = default;

void TForm1::buildDesign() {
    Designer d(*this);
    Form1 = d.ctl(Kind::Form, "Form1", nullptr, 167, 88, 800, 600);
    Form1->Caption = W("Orvalen 1.0");
    Form1->color = clBlack;
    Form1->font = d.font(-11);

    aabook =
        make<TNotebook>(Kind::Notebook, "aabook", Form1, 8, 8, kPageBookWidth, kPageBookHeight);
    aabook->color = 0xFACBAB;
    aabook->TabOrder = 0;
    for (const char* name : {"config", "debug", "instru", "orvalens", "tarefa", "end"}) {
        TControl* page = d.ctl(Kind::Page, name, aabook, 0, 0, kPageBookWidth, kPageBookHeight);
        page->TabOrder = 0;
        page->setVisible(aabook->pages.empty());
        aabook->pages.push_back(page);
    }
    config = aabook->pages[0];
    debug = aabook->pages[1];
    instru = aabook->pages[2];
    orvalens = aabook->pages[3];
    tarefa = aabook->pages[4];
    end = aabook->pages[5];

    buildConfigPage();
    buildDebugPage();
    buildInstruPage();
    buildOrvalensPage();
    buildTarefaPage();
    buildEndPage();

    open.filter = W("Arquivos de texto|*.txt");
    save.filter = W("Arquivos de texto (*.txt)|*.txt");
    save.defaultExt = "*.txt";

    wireEvents();
}

// Which handler each control's click (or Enter/Space) and hand edit runs, page by page. The
// timers' handlers and the form's own create and close are run by the window.
void TForm1::wireEvents() {
    enum class On { Click, Change };
    struct Wire {
        TControl* control;
        On event;
        void (TForm1::*handler)();
    };
    // clang-format off
    const Wire wiring[] = {
        // config
        {SpeedButton1, On::Click,  &TForm1::SpeedButton1Click},
        {BitBtn1,      On::Click,  &TForm1::BitBtn1Click},
        {BitBtn2,      On::Click,  &TForm1::BitBtn2Click},
        {Button7,      On::Click,  &TForm1::Button7Click},
        {Button8,      On::Click,  &TForm1::Button8Click},
        {Button9,      On::Click,  &TForm1::Button9Click},
        {Button1,      On::Click,  &TForm1::Button1Click},
        {Button2,      On::Click,  &TForm1::Button2Click},
        {Button3,      On::Click,  &TForm1::Button3Click},
        {Button4,      On::Click,  &TForm1::Button4Click},
        {Button5,      On::Click,  &TForm1::Button5Click},
        {Button6,      On::Click,  &TForm1::Button6Click},
        {itensmemo,    On::Change, &TForm1::itensmemoChange},
        {Button10,     On::Click,  &TForm1::Button10Click},
        {Button11,     On::Click,  &TForm1::Button11Click},
        {Button12,     On::Click,  &TForm1::Button12Click},
        {CheckBox1,    On::Click,  &TForm1::CheckBox1Click},
        // debug
        {SpeedButton2, On::Click,  &TForm1::SpeedButton2Click},
        {Button15,     On::Click,  &TForm1::Button15Click},
        // instru
        {Button13,     On::Click,  &TForm1::Button13Click},
        // orvalens
        {Button14,     On::Click,  &TForm1::Button14Click},
        // tarefa
        {Button16,     On::Click,  &TForm1::Button16Click},
        {Button17,     On::Click,  &TForm1::Button17Click},
        {confirmar,    On::Click,  &TForm1::confirmarClick},
        {corrigir,     On::Click,  &TForm1::corrigirClick},
    };
    // clang-format on
    for (const Wire& w : wiring) {
        std::function<void()>& slot =
            w.event == On::Click ? w.control->OnClick : w.control->OnChange;
        slot = [this, handler = w.handler] { (this->*handler)(); };
    }
}

} // namespace orv
