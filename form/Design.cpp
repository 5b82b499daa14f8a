// The window's design: every control with its place, size, colours, fonts and captions, in
// stacking order (bottom first) within its parent.
#include "TForm1.h"

#include "session/Journal.h"
#include "session/Jpeg.h"
#include "session/Logo.h"

namespace orv {

namespace {

// The setup page's editors hold texts a researcher writes: 16 MB is far beyond any of them, and
// small enough for the screen to show at once.
constexpr std::size_t kEditorCapacity = 16u << 20;

Font font(int height, bool bold = true, Color color = clWindowText, bool italic = false) {
    Font f;
    f.height = height;
    f.bold = bold;
    f.color = color;
    f.italic = italic;
    return f;
}

} // namespace

TForm1::TForm1(Services services) : services_(std::move(services)) {
    journal_ = std::make_unique<Journal>();
    buildDesign();
}

TForm1::~TForm1() = default;

void TForm1::buildDesign() {
    auto ctl = [this](Kind k, const char* name, TControl* parent, int l, int t, int w, int h) {
        return make<TControl>(k, name, parent, l, t, w, h);
    };
    auto label = [this](const char* name, TControl* parent, int l, int t, int w, int h,
                        const char* caption) {
        TControl* c = make<TControl>(Kind::Label, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->AutoSize = true;
        return c;
    };
    // Labels that keep their size and lay the text out inside it.
    auto fixedLabel = [&](const char* name, TControl* parent, int l, int t, int w, int h,
                          const char* caption) {
        TControl* c = label(name, parent, l, t, w, h, caption);
        c->AutoSize = false;
        return c;
    };
    auto button = [this](const char* name, TControl* parent, int l, int t, int w, int h,
                         const char* caption, int tab) {
        TControl* c = make<TControl>(Kind::Button, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->TabOrder = tab;
        return c;
    };
    auto edit = [this](const char* name, TControl* parent, int l, int t, int w, int h,
                       const char* text, int tab, bool enabled) {
        TControl* c = make<TControl>(Kind::Edit, name, parent, l, t, w, h);
        c->Caption = W(text);
        c->TabOrder = tab;
        c->Enabled = enabled;
        c->color = clWindow;
        return c;
    };
    auto panel = [this](const char* name, TControl* parent, int l, int t, int w, int h,
                        Color colour, int tab) {
        TControl* c = make<TControl>(Kind::Panel, name, parent, l, t, w, h);
        c->color = colour;
        c->TabOrder = tab;
        c->border = Border::Raised;
        return c;
    };
    auto group = [this](const char* name, TControl* parent, int l, int t, int w, int h,
                        const char* caption, int tab) {
        TControl* c = make<TControl>(Kind::GroupBox, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->color = 0xFFF8F2;
        c->TabOrder = tab;
        return c;
    };
    auto memo = [this](const char* name, TControl* parent, int l, int t, int w, int h, int tab) {
        TMemo* m = make<TMemo>(Kind::Memo, name, parent, l, t, w, h);
        m->TabOrder = tab;
        m->color = clWindow;
        m->border = Border::Sunken;
        return m;
    };
    auto shape = [this](const char* name, TControl* parent, Color fill) {
        TShape* s = make<TShape>(Kind::Shape, name, parent, 0, 0, 777, 553);
        s->color = fill;
        s->pen = clBlack;
        return s;
    };

    Form1 = ctl(Kind::Form, "Form1", nullptr, 167, 88, 800, 600);
    Form1->Caption = W("Orvalen 1.0");
    Form1->color = clBlack;
    Form1->font = font(-11);

    aabook = make<TNotebook>(Kind::Notebook, "aabook", Form1, 8, 8, 777, 553);
    aabook->color = 0xFACBAB;
    aabook->TabOrder = 0;
    for (const char* name : {"config", "debug", "instru", "orvalens", "tarefa", "end"}) {
        TControl* page = ctl(Kind::Page, name, aabook, 0, 0, 777, 553);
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

    // ---- config ----------------------------------------------------------------------------
    SpeedButton1 = ctl(Kind::SpeedButton, "SpeedButton1", config, 416, 520, 23, 22);
    SpeedButton1->setVisible(false);

    Panel1 = panel("Panel1", config, 8, 8, 761, 89, clWhite, 0);
    Image1 = make<TImage>(Kind::Image, "Image1", Panel1, 8, 8, 171, 73);
    Image1->assign(
        std::make_shared<const Picture>(decodeJpeg(logoJpeg().data(), logoJpeg().size())));
    Label1 = label("Label1", Panel1, 208, 8, 179, 29, "Orvalen 1.0");
    Label1->font = font(-24);
    Label2 = label("Label2", Panel1, 208, 48, 365, 13,
                   "Laboratório de Processos Educacionais e Cognitivos");
    Label3 = label("Label3", Panel1, 208, 64, 300, 13,
                   "Coordenação:  Profa. Dra. Helena Maranhão e Prof. Dr. Rui Tavares");

    GroupBox1 = group("GroupBox1", config, 8, 104, 273, 153, "Participante", 1);
    Label4 = label("Label4", GroupBox1, 16, 24, 37, 13, "Nome");
    Label5 = label("Label5", GroupBox1, 192, 64, 38, 13, "Idade");
    Label6 = label("Label6", GroupBox1, 16, 64, 37, 13, "Curso");
    Label7 = label("Label7", GroupBox1, 16, 104, 80, 13, "Pesquisador");
    partnome = edit("partnome", GroupBox1, 16, 40, 241, 21, "", 0, true);
    partidade = edit("partidade", GroupBox1, 192, 80, 65, 21, "", 1, true);
    pesquisador = make<TComboBox>(Kind::ComboBox, "pesquisador", GroupBox1, 16, 120, 241, 21);
    pesquisador->TabOrder = 2;
    pesquisador->color = clWindow;
    for (const char* n :
         {"Beatriz", "Caio", "Daniela", "Fernando", "Isabela", "Leonardo", "Marina", "Otávio"})
        pesquisador->Items.push_back(W(n));
    partcurso = make<TComboBox>(Kind::ComboBox, "partcurso", GroupBox1, 16, 80, 145, 21);
    partcurso->TabOrder = 3;
    partcurso->color = clWindow;
    partcurso->Caption = W("Psicologia");
    for (const char* n :
         {"Administração", "Ciências Contábeis", "Ciências Econômicas", "Direito",
          "Engenharia Civil", "Engenharia da Computação", "Engenharia de Telecomunicações",
          "Engenharia Elétrica", "Engenharia Mecânica", "Jornalismo", "Pedagogia", "Psicologia",
          "Publicidade e Propaganda", "Sistemas de Informação", "Turismo"})
        partcurso->Items.push_back(W(n));

    BitBtn1 = make<TBitBtn>(Kind::BitBtn, "BitBtn1", config, 584, 520, 75, 25);
    BitBtn1->Caption = W("Sair");
    BitBtn1->glyph = TBitBtn::Glyph::Abort;
    BitBtn1->TabOrder = 2;

    GroupBox2 = group("GroupBox2", config, 8, 368, 273, 145, "Instruções", 3);
    instrumemo1 = memo("instrumemo1", GroupBox2, 8, 40, 257, 65, 0);
    instrumemo1->Enabled = false;
    instrumemo1->font = font(-9, false);
    instrumemo1->VScroll = true;
    instrumemo1->capacity = kEditorCapacity;
    Button7 = button("Button7", GroupBox2, 8, 112, 65, 25, "Abrir...", 1);
    Button8 = button("Button8", GroupBox2, 80, 112, 113, 25, "Salvar como...", 2);
    Button9 = button("Button9", GroupBox2, 200, 112, 67, 25, "Salvar", 3);
    instrufile = edit("instrufile", GroupBox2, 8, 16, 257, 21, "", 4, false);

    GroupBox3 = group("GroupBox3", config, 288, 104, 473, 81, "Configurações gerais", 4);
    configfile = edit("configfile", GroupBox3, 16, 24, 441, 21, "", 0, true);
    Button1 = button("Button1", GroupBox3, 264, 56, 115, 17, "Salvar como...", 1);
    Button2 = button("Button2", GroupBox3, 384, 56, 75, 17, "Salvar", 2);
    Button3 = button("Button3", GroupBox3, 184, 56, 75, 17, "Abrir...", 3);

    GroupBox4 = group("GroupBox4", config, 288, 192, 473, 137, "Itens", 5);
    Label9 = label("Label9", GroupBox4, 16, 48, 76, 13, "Humanismo");
    Label10 = label("Label10", GroupBox4, 16, 80, 73, 13, "Psicanálise");
    Label11 = label("Label11", GroupBox4, 16, 112, 89, 13, "Behaviorismo");
    Label12 = label("Label12", GroupBox4, 392, 16, 60, 13, "% acerto");
    Bevel1 = ctl(Kind::Bevel, "Bevel1", GroupBox4, 336, 16, 50, 113);
    Bevel1->border = Border::RightLine;
    humanperc = edit("humanperc", GroupBox4, 392, 40, 65, 21, "50", 0, false);
    psicaperc = edit("psicaperc", GroupBox4, 392, 72, 65, 21, "50", 1, false);
    behaviorperc = edit("behaviorperc", GroupBox4, 392, 104, 65, 21, "50", 2, false);
    humanfile = edit("humanfile", GroupBox4, 112, 40, 177, 21, "", 3, false);
    psicafile = edit("psicafile", GroupBox4, 112, 72, 177, 21, "", 4, false);
    behaviorfile = edit("behaviorfile", GroupBox4, 112, 104, 177, 21, "", 5, false);
    Button4 = button("Button4", GroupBox4, 296, 40, 75, 21, "Abrir...", 6);
    Button5 = button("Button5", GroupBox4, 296, 72, 75, 21, "Abrir...", 7);
    Button6 = button("Button6", GroupBox4, 296, 104, 75, 21, "Abrir...", 8);

    GroupBox5 = group("GroupBox5", config, 288, 336, 473, 177, "Editor de itens", 6);
    Label13 = label("Label13", GroupBox5, 8, 152, 91, 13, "Não pule linhas.");
    Label13->font = font(-11, false, clWindowText, true);
    itemlinecount = label("itemlinecount", GroupBox5, 8, 136, 44, 13, "0 itens");
    itensfile = edit("itensfile", GroupBox5, 8, 16, 457, 21, "", 0, false);
    for (TControl* path : {instrufile, configfile, humanfile, psicafile, behaviorfile, itensfile})
        path->CaptionHint = true;
    itensmemo = memo("itensmemo", GroupBox5, 8, 40, 457, 89, 1);
    itensmemo->Enabled = false;
    itensmemo->font = font(-9, false);
    itensmemo->HScroll = itensmemo->VScroll = true;
    itensmemo->capacity = kEditorCapacity;
    Button10 = button("Button10", GroupBox5, 200, 136, 65, 25, "Abrir...", 2);
    Button11 = button("Button11", GroupBox5, 272, 136, 113, 25, "Salvar como...", 3);
    Button12 = button("Button12", GroupBox5, 392, 136, 67, 25, "Salvar", 4);

    CheckBox1 = make<TCheckBox>(Kind::CheckBox, "CheckBox1", config, 8, 520, 129, 17);
    CheckBox1->Caption = W("Modo edição");
    CheckBox1->TabOrder = 7;

    BitBtn2 = make<TBitBtn>(Kind::BitBtn, "BitBtn2", config, 664, 520, 99, 25);
    BitBtn2->Caption = W("Começar");
    BitBtn2->glyph = TBitBtn::Glyph::Check;
    BitBtn2->TabOrder = 8;

    GroupBox6 = group("GroupBox6", config, 8, 264, 273, 97, "Tempos (em décimos de segundos)", 9);
    Label26 = label("Label26", GroupBox6, 16, 24, 88, 13, "Pré-feedback");
    Label27 = label("Label27", GroupBox6, 16, 48, 63, 13, "Feedback");
    Label30 = label("Label30", GroupBox6, 16, 72, 89, 13, "Pós-feedback");
    tfb1 = edit("tfb1", GroupBox6, 200, 16, 65, 21, "10", 0, false);
    tfb3 = edit("tfb3", GroupBox6, 200, 64, 65, 21, "10", 1, false);
    tfb2 = edit("tfb2", GroupBox6, 200, 40, 65, 21, "30", 2, false);

    for (TControl* b : {Button1, Button2, Button4, Button5, Button6, Button7, Button8, Button9,
                        Button10, Button11, Button12})
        b->Enabled = false;

    // ---- debug -----------------------------------------------------------------------------
    Label8 = label("Label8", debug, 24, 24, 43, 13, "Label8");
    SpeedButton2 = ctl(Kind::SpeedButton, "SpeedButton2", debug, 736, 520, 23, 22);
    feliz = make<TImage>(Kind::Image, "feliz", debug, 369, 384, 121, 121);
    bravo = make<TImage>(Kind::Image, "bravo", debug, 489, 384, 121, 121);
    configmemo = memo("configmemo", debug, 24, 40, 329, 185, 0);
    configmemo->Lines.setText("HUMANFILE\r\nHUMANPERC\r\nPSICAFILE\r\nPSICAPERC\r\nBEHAVIORFILE\r\n"
                              "BEHAVIORPERC\r\nINSTRUFILE\r\nPREFB\r\nFB\r\nPOSFB\r\n");
    ListO = make<TListBox>(Kind::ListBox, "ListO", debug, 360, 112, 401, 57);
    ListO->TabOrder = 1;
    ListO->color = clWindow;
    Button15 = button("Button15", debug, 432, 264, 75, 25, "Button15", 2);
    memo2count = memo("memo2count", debug, 360, 40, 401, 65, 3);
    memo2count->font = font(-7);
    ListR = make<TListBox>(Kind::ListBox, "ListR", debug, 360, 176, 401, 57);
    ListR->TabOrder = 4;
    ListR->color = clWindow;
    corretofblist = memo("corretofblist", debug, 24, 232, 329, 41, 5);
    corretofblist->font = font(-11, false);
    erradofblist = memo("erradofblist", debug, 24, 272, 329, 41, 6);
    erradofblist->font = font(-11, false);
    regmemo = memo("regmemo", debug, 24, 336, 329, 193, 7);
    regmemo->font = font(-8);

    // ---- instru ----------------------------------------------------------------------------
    Panel2 = panel("Panel2", instru, 0, 0, 777, 553, clWhite, 0);
    instrumemo2 = memo("instrumemo2", Panel2, 24, 24, 729, 481, 0);
    instrumemo2->border = Border::None;
    instrumemo2->ReadOnly = true;
    instrumemo2->WordWrap = true;
    instrumemo2->font = font(-19);
    instrumemo2->Lines.assignLines(
        {W("Você está sendo convidado a participar de um experimento."), "",
         W("Seu objetivo é terminar a tarefa com o maior número de pontos "), W("possível."), "",
         W("Cada ponto será trocado por R$ 0,10 ao final do experimento."), "", "", W("Boa sorte!"),
         "", "", W("Toque na tela para começar.")});
    Button13 = button("Button13", Panel2, 24, 512, 729, 25, "Começar!", 1);
    Button13->font = font(-15);

    // ---- orvalens --------------------------------------------------------------------------
    Shape1 = shape("Shape1", orvalens, clWhite);
    Panel3 = panel("Panel3", orvalens, 16, 16, 745, 49, clBtnFace, 0);
    Panel3->Caption = W("Neste momento, avalie seu grau de orvalen por cada uma das abordagens "
                        "da Psicologia");
    Panel3->Alignment = TextAlign::Center;
    Panel3->font = font(-13);
    struct Rating {
        const char* panel;
        int top;
        Color colour;
        const char *title, *titleText, *desc, *descText, *low, *high, *bar;
        int descHeight;
    };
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
        TControl* p = panel(r.panel, orvalens, 16, r.top, 745, 137, r.colour, i + 1);
        p->border = Border::LoweredRaised;
        ratingPanels[i] = p;
        TControl* title = label(r.title, p, 16, 16, 0, 0, r.titleText);
        title->font = font(-21);
        TControl* desc = fixedLabel(r.desc, p, 16, 48, 713, r.descHeight, r.descText);
        desc->WordWrap = true;
        desc->font = font(-16);
        TControl* low = fixedLabel(r.low, p, 8, 96, 97, 33, "BAIXA ORVALEN");
        TControl* high = fixedLabel(r.high, p, 640, 96, 97, 33, "ALTA ORVALEN");
        for (TControl* end_ : {low, high}) {
            end_->Alignment = TextAlign::Center;
            end_->WordWrap = true;
            end_->font = font(-13);
        }
        TScrollBar* bar = make<TScrollBar>(Kind::ScrollBar, r.bar, p, 120, 96, 513, 33);
        bar->TabOrder = 0;
        bars[i] = bar;
        ratingLabels[i][0] = title;
        ratingLabels[i][1] = desc;
        ratingLabels[i][2] = low;
        ratingLabels[i][3] = high;
    }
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
    Button14 = button("Button14", orvalens, 16, 504, 745, 33, "CONFIRMAR", 4);
    Button14->font = font(-13);

    // ---- tarefa ----------------------------------------------------------------------------
    Shape2 = shape("Shape2", tarefa, clWhite);
    Bevel2 = ctl(Kind::Bevel, "Bevel2", tarefa, 16, 112, 745, 137);
    Bevel2->border = Border::Lowered;
    itemcap = fixedLabel("itemcap", tarefa, 24, 120, 729, 121, "itemcap");
    itemcap->Transparent = true;
    itemcap->WordWrap = true;
    itemcap->font = font(-16);
    Label28 = fixedLabel("Label28", tarefa, 16, 280, 745, 18,
                         "A frase acima representa adequadamente os preceitos");
    Label28->Transparent = true;
    Label28->Alignment = TextAlign::Center;
    Label28->font = font(-15);
    titpanel = panel("titpanel", tarefa, 16, 16, 745, 65, clBtnFace, 0);
    linhatit = label("linhatit", titpanel, 24, 16, 0, 0, "Humanismo");
    linhatit->font = font(-24);
    Button16 = button("Button16", tarefa, 344, 352, 75, 25, "SIM", 1);
    Button16->font = font(-13);
    Button17 = button("Button17", tarefa, 344, 432, 75, 25, "NÃO", 2);
    Button17->font = font(-13);
    confirmpanel = panel("confirmpanel", tarefa, 264, 336, 249, 129, clBtnFace, 3);
    respostacap = fixedLabel("respostacap", confirmpanel, 8, 8, 233, 25, "SIM");
    respostacap->Alignment = TextAlign::Center;
    respostacap->font = font(-21);
    Label29 = fixedLabel("Label29", confirmpanel, 8, 48, 233, 17, "Tem certeza?");
    Label29->Alignment = TextAlign::Center;
    Label29->font = font(-13);
    confirmar = button("confirmar", confirmpanel, 24, 80, 89, 25, "Confirmar", 0);
    corrigir = button("corrigir", confirmpanel, 136, 80, 89, 25, "Corrigir", 1);
    fbpanel1 = panel("fbpanel1", tarefa, 16, 376, 745, 153, clBlack, 4);
    fbpanel2 = panel("fbpanel2", fbpanel1, 8, 8, 729, 137, clWhite, 0);
    CORRETOERRADO = label("CORRETOERRADO", fbpanel2, 152, 16, 0, 0, "CORRETO");
    CORRETOERRADO->font = font(-27, true, clLime);
    fbcaption = fixedLabel("fbcaption", fbpanel2, 152, 56, 561, 65,
                           "Você tem um caminho brilhante pela frente!");
    fbcaption->WordWrap = true;
    fbcaption->font = font(-19);
    fbpic = make<TImage>(Kind::Image, "fbpic", fbpanel2, 16, 8, 121, 121);
    blackout = panel("blackout", tarefa, 656, 280, 105, 81, clBlack, 5);
    blackout->setVisible(false);
    blackout->font = font(-11, true, clWhite);
    SWITCH = fixedLabel("SWITCH", blackout, 168, 176, 441, 137, "MUDANDO DE ABORDAGEM");
    SWITCH->setVisible(false);
    SWITCH->Alignment = TextAlign::Center;
    SWITCH->WordWrap = true;
    SWITCH->font = font(-48, true, clWhite);

    // ---- end -------------------------------------------------------------------------------
    Shape3 = shape("Shape3", end, clBlack);
    Label31 = fixedLabel("Label31", end, 0, 184, 777, 59, "FIM DA SESSÃO");
    Label32 = fixedLabel("Label32", end, 0, 256, 777, 59, "Por favor, chame o pesquisador");
    for (TControl* l : {Label31, Label32}) {
        l->Transparent = true;
        l->Alignment = TextAlign::Center;
    }
    Label31->font = font(-48, true, clWhite);
    Label32->font = font(-29, true, clWhite);

    open.filter = W("Arquivos de texto|*.txt");
    save.filter = W("Arquivos de texto (*.txt)|*.txt");
    save.defaultExt = "*.txt";

    // The design's event wiring: which handler a click, or a hand edit, runs.
    using Handler = void (TForm1::*)();
    const std::pair<TControl*, Handler> clicks[] = {
        {BitBtn1, &TForm1::BitBtn1Click},           {BitBtn2, &TForm1::BitBtn2Click},
        {Button1, &TForm1::Button1Click},           {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},           {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},           {Button6, &TForm1::Button6Click},
        {Button7, &TForm1::Button7Click},           {Button8, &TForm1::Button8Click},
        {Button9, &TForm1::Button9Click},           {Button10, &TForm1::Button10Click},
        {Button11, &TForm1::Button11Click},         {Button12, &TForm1::Button12Click},
        {Button13, &TForm1::Button13Click},         {Button14, &TForm1::Button14Click},
        {Button15, &TForm1::Button15Click},         {Button16, &TForm1::Button16Click},
        {Button17, &TForm1::Button17Click},         {confirmar, &TForm1::confirmarClick},
        {corrigir, &TForm1::corrigirClick},         {CheckBox1, &TForm1::CheckBox1Click},
        {SpeedButton1, &TForm1::SpeedButton1Click}, {SpeedButton2, &TForm1::SpeedButton2Click},
    };
    for (const auto& [control, handler] : clicks)
        control->OnClick = [this, handler = handler] { (this->*handler)(); };
    itensmemo->OnChange = [this] { itensmemoChange(); };
}

} // namespace orv
