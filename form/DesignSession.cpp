// The participant's pages, in the order a session shows them: instru (the instructions), orvalens
// (the three ratings), tarefa (the items with their feedback) and end.
#include "Designer.h"

namespace orv {

// wireEvents() dereferences Button13, so this page has to be built before it runs, the order
// buildDesign() keeps. Panel2 starts at the page's corner, so positions given inside it are page
// positions too.
void TForm1::buildInstruPage() {
    Designer d(*this);
    Panel2 = d.panel("Panel2", instru, 0, 0, kPageBookWidth, kPageBookHeight, clWhite, 0);
    instrumemo2 = d.memo("instrumemo2", Panel2, 24, 24, 729, 481, 0);
    instrumemo2->border = Border::None;
    instrumemo2->ReadOnly = true;
    instrumemo2->WordWrap = true;
    instrumemo2->font = d.font(-19);
    // Each entry is one line of the memo, the empty ones being the spacing. The sentence ending in
    // "possível." is split over two entries, so it breaks there whatever the memo's width; word
    // wrap can still break the others.
    instrumemo2->Lines.assignLines(
        {W("Você está sendo convidado a participar de um experimento."), "",
         W("Seu objetivo é terminar a tarefa com o maior número de pontos "), W("possível."), "",
         W("Cada ponto será trocado por R$ 0,10 ao final do experimento."), "", "", W("Boa sorte!"),
         "", "", W("Toque na tela para começar.")});
    Button13 = d.button("Button13", Panel2, 24, 512, 729, 25, "Começar!", 1);
    Button13->font = d.font(-15);
}

// The three bands differ only in what the ratings table holds, so one loop makes them and parks
// the controls in local arrays by row. The members are filled from those arrays afterwards, and
// stay unset until then.
void TForm1::buildOrvalensPage() {
    Designer d(*this);
    Shape1 = d.shape("Shape1", orvalens, clWhite);
    Panel3 = d.panel("Panel3", orvalens, 16, 16, 745, 49, clBtnFace, 0);
    Panel3->Caption = W("Neste momento, avalie seu grau de orvalen por cada uma das abordagens "
                        "da Psicologia");
    Panel3->Alignment = TextAlign::Center;
    Panel3->font = d.font(-13);
    // One band per approach: its name, what it is, and the scale between its two ends.
    struct Rating {
        // The strings mix two things: panel, title, desc, low, high and bar are control names,
        // while titleText and descText are what the participant reads.
        const char* panel;
        int top;
        Color colour;
        const char *title, *titleText, *desc, *descText, *low, *high, *bar;
        // The description starts 48 down the band and has to end above the scale at 96: a height
        // of 33 ends it at 81, and 41 at 89.
        int descHeight;
    };
    // The row order fixes which member each band ends up in below. Behaviourism is the second row
    // here, whereas the configuration file puts psychoanalysis second, so an index from one must
    // not be used for the other.
    const Rating ratings[] = {
        {"Panel4", 72, 0xEBF7FE, "Label14", "Humanismo", "Label15",
         "Filosofia moral que exalta os valores e ações humanas como centrais numa escala de "
         "importância.",
         "Label16", "Label17", "humanbar", 33},
        {"Panel5", 216, 0xFAF8D3, "Label18", "Behaviorismo", "Label19",
         "Proposta de ciência natural que adota como objeto o comportamento definido enquanto "
         "interação indivíduo-ambiente.",
         "Label20", "Label21", "behaviorbar", 41},
        {"Panel6", 360, 0xFEE0E3, "Label22", "Psicanálise", "Label23",
         "Campo de investigação de processos mentais que destaca o insconsciente como "
         "determinante psíquico.",
         "Label24", "Label25", "psicabar", 41},
    };
    TControl* ratingPanels[3];
    TControl* ratingLabels[3][4];
    TScrollBar* bars[3];
    for (int i = 0; i < 3; ++i) {
        const Rating& r = ratings[i];
        // Tops are 144 apart and a band is 137 high, which leaves 7 pixels between them: the first
        // ends at 72 + 137 = 209 and the next starts at 216. Tab order i + 1 runs from 1 to 3,
        // between Panel3 at 0 and Button14 at 4.
        TControl* p = d.panel(r.panel, orvalens, 16, r.top, 745, 137, r.colour, i + 1);
        p->border = Border::LoweredRaised;
        ratingPanels[i] = p;
        TControl* title = d.label(r.title, p, 16, 16, 0, 0, r.titleText);
        title->font = d.font(-21);
        TControl* desc = d.fixedLabel(r.desc, p, 16, 48, 713, r.descHeight, r.descText);
        desc->WordWrap = true;
        desc->font = d.font(-16);
        TControl* low = d.fixedLabel(r.low, p, 8, 96, 97, 33, "BAIXA ORVALEN");
        TControl* high = d.fixedLabel(r.high, p, 640, 96, 97, 33, "ALTA ORVALEN");
        // The underscore keeps the loop variable from hiding the member end, the session's last
        // page.
        for (TControl* end_ : {low, high}) {
            end_->Alignment = TextAlign::Center;
            end_->WordWrap = true;
            end_->font = d.font(-13);
        }
        // The bar fills the space between the two captions: the low one ends at 8 + 97 = 105, the
        // bar runs from 120 to 633, and the high one starts at 640.
        TScrollBar* bar = make<TScrollBar>(Kind::ScrollBar, r.bar, p, 120, 96, 513, 33);
        bar->TabOrder = 0;
        bars[i] = bar;
        ratingLabels[i][0] = title;
        ratingLabels[i][1] = desc;
        ratingLabels[i][2] = low;
        ratingLabels[i][3] = high;
    }
    // These indexes repeat the row order of the table: moving a row without changing them would
    // tie humanbar, for one, to another approach's scale.
    Panel4 = ratingPanels[0];
    Panel5 = ratingPanels[1];
    Panel6 = ratingPanels[2];
    Label14 = ratingLabels[0][0], Label15 = ratingLabels[0][1];
    Label16 = ratingLabels[0][2], Label17 = ratingLabels[0][3];
    Label18 = ratingLabels[1][0], Label19 = ratingLabels[1][1];
    Label20 = ratingLabels[1][2], Label21 = ratingLabels[1][3];
    Label22 = ratingLabels[2][0], Label23 = ratingLabels[2][1];
    Label24 = ratingLabels[2][2], Label25 = ratingLabels[2][3];
    humanbar = bars[0];
    behaviorbar = bars[1];
    psicabar = bars[2];
    Button14 = d.button("Button14", orvalens, 16, 504, 745, 33, "CONFIRMAR", 4);
    Button14->font = d.font(-13);
}

// Several controls share the same area, so the order of creation decides what covers what: the
// answer buttons, then confirmpanel, then fbpanel1, with blackout on top.
void TForm1::buildTarefaPage() {
    Designer d(*this);
    Shape2 = d.shape("Shape2", tarefa, clWhite);
    Bevel2 = d.ctl(Kind::Bevel, "Bevel2", tarefa, 16, 112, 745, 137);
    Bevel2->border = Border::Lowered;
    // Sits 8 pixels inside Bevel2 on all sides, and is transparent so that it paints no box of its
    // own over the white shape.
    itemcap = d.fixedLabel("itemcap", tarefa, 24, 120, 729, 121, "itemcap");
    itemcap->Transparent = true;
    itemcap->WordWrap = true;
    itemcap->font = d.font(-16);
    Label28 = d.fixedLabel("Label28", tarefa, 16, 280, 745, 18,
                           "A frase acima representa adequadamente os preceitos");
    Label28->Transparent = true;
    Label28->Alignment = TextAlign::Center;
    Label28->font = d.font(-15);
    titpanel = d.panel("titpanel", tarefa, 16, 16, 745, 65, clBtnFace, 0);
    linhatit = d.label("linhatit", titpanel, 24, 16, 0, 0, "Humanismo");
    linhatit->font = d.font(-24);
    Button16 = d.button("Button16", tarefa, 344, 352, 75, 25, "SIM", 1);
    Button16->font = d.font(-13);
    Button17 = d.button("Button17", tarefa, 344, 432, 75, 25, "NÃO", 2);
    Button17->font = d.font(-13);
    // Spans 264 to 513 across and 336 to 465 down, which takes in both answer buttons: while it
    // shows, neither SIM nor NÃO can be seen beneath it.
    confirmpanel = d.panel("confirmpanel", tarefa, 264, 336, 249, 129, clBtnFace, 3);
    respostacap = d.fixedLabel("respostacap", confirmpanel, 8, 8, 233, 25, "SIM");
    respostacap->Alignment = TextAlign::Center;
    respostacap->font = d.font(-21);
    Label29 = d.fixedLabel("Label29", confirmpanel, 8, 48, 233, 17, "Tem certeza?");
    Label29->Alignment = TextAlign::Center;
    Label29->font = d.font(-13);
    confirmar = d.button("confirmar", confirmpanel, 24, 80, 89, 25, "Confirmar", 0);
    corrigir = d.button("corrigir", confirmpanel, 136, 80, 89, 25, "Corrigir", 1);
    // The black panel is only a frame: fbpanel2 lies 8 pixels inside it on each side (745 - 16 =
    // 729, 153 - 16 = 137) and carries the feedback itself.
    fbpanel1 = d.panel("fbpanel1", tarefa, 16, 376, 745, 153, clBlack, 4);
    fbpanel2 = d.panel("fbpanel2", fbpanel1, 8, 8, 729, 137, clWhite, 0);
    CORRETOERRADO = d.label("CORRETOERRADO", fbpanel2, 152, 16, 0, 0, "CORRETO");
    CORRETOERRADO->font = d.font(-27, true, clLime);
    fbcaption = d.fixedLabel("fbcaption", fbpanel2, 152, 56, 561, 65,
                             "Você tem um caminho brilhante pela frente!");
    fbcaption->WordWrap = true;
    fbcaption->font = d.font(-19);
    // The same 121 by 121 as feliz and bravo on the debug page, so a picture sized for those fits
    // here unscaled.
    fbpic = make<TImage>(Kind::Image, "fbpic", fbpanel2, 16, 8, 121, 121);
    blackout = d.panel("blackout", tarefa, 656, 280, 105, 81, clBlack, 5);
    blackout->setVisible(false);
    blackout->font = d.font(-11, true, clWhite);
    // Placed beyond the 105 by 81 that blackout is designed with: the panel must grow to at least
    // 609 by 313 (168 + 441, 176 + 137) before the whole caption fits in it.
    SWITCH = d.fixedLabel("SWITCH", blackout, 168, 176, 441, 137, "MUDANDO DE ABORDAGEM");
    SWITCH->setVisible(false);
    SWITCH->Alignment = TextAlign::Center;
    SWITCH->WordWrap = true;
    SWITCH->font = d.font(-48, true, clWhite);
}

void TForm1::buildEndPage() {
    Designer d(*this);
    Shape3 = d.shape("Shape3", end, clBlack);
    // Both captions start at 0 and take the page book's full width, so centring their text centres
    // it on the page.
    Label31 = d.fixedLabel("Label31", end, 0, 184, kPageBookWidth, 59, "FIM DA SESSÃO");
    Label32 =
        d.fixedLabel("Label32", end, 0, 256, kPageBookWidth, 59, "Por favor, chame o pesquisador");
    for (TControl* l : {Label31, Label32}) {
        l->Transparent = true;
        l->Alignment = TextAlign::Center;
    }
    Label31->font = d.font(-48, true, clWhite);
    Label32->font = d.font(-29, true, clWhite);
}

} // namespace orv
