// MontaSequencia and the debug page's button that runs it on the item editor's lines.
#include "form/TForm1.h"

#include "session/FeedbackSchedule.h"

namespace orv {

void TForm1::MontaSequencia() {
    FeedbackSchedule s =
        drawFeedbackSchedule(memo2count->Lines.count(), percacerto, services_.random);
    numitens = s.items;
    numacertos = s.correct;
    ListO->Items.assign(std::move(s.ordered));
    ListR->Items.assign(std::move(s.drawn));
    sorteados = std::move(s.drawOrder);
}

void TForm1::Button15Click() {
    memo2count->Lines.assign(itensmemo->Lines);
    percacerto = 50;
    MontaSequencia();
}

} // namespace orv
