// The researcher's pages: config, where a session is set up, and debug, which holds the session's
// working stores out of sight.
#include "Designer.h"

#include "session/Jpeg.h"
#include "session/Logo.h"

namespace orv {

namespace {

// The setup page's editors hold texts a researcher writes: 16 MB is far beyond any of them, and
// small enough for the screen to show at once.
constexpr std::size_t kEditorCapacity = 16u << 20;

} // namespace

// Tab orders on this page run from 0 to 9 and don't follow the order of creation or the layout:
// GroupBox6 sits between GroupBox1 and GroupBox2 on screen, yet comes last with 9. A control added
// here needs a number that fits the whole sequence.
void TForm1::buildConfigPage() {
    Designer d(*this);
    SpeedButton1 = d.ctl(Kind::SpeedButton, "SpeedButton1", config, 416, 520, 23, 22);
    SpeedButton1->setVisible(false);

    Panel1 = d.panel("Panel1", config, 8, 8, 761, 89, clWhite, 0);
    Image1 = make<TImage>(Kind::Image, "Image1", Panel1, 8, 8, 171, 73);
    // The decoder is given the control's own size, 171 by 73, so Image1 has to exist with its
    // final bounds before the logo is decoded.
    Image1->assign(std::make_shared<const Picture>(decodeJpeg(
        logoJpeg().data(), logoJpeg().size(), PictureArea{Image1->Width, Image1->Height})));
    Label1 = d.label("Label1", Panel1, 208, 8, 179, 29, "Orvalen 1.0");
    Label1->font = d.font(-24);
    Label2 = d.label("Label2", Panel1, 208, 48, 365, 13,
                     "Laboratório de Processos Educacionais e Cognitivos");
    Label3 = d.label("Label3", Panel1, 208, 64, 300, 13,
                     "Coordenação:  Profa. Dra. Helena Maranhão e Prof. Dr. Rui Tavares");

    GroupBox1 = d.group("GroupBox1", config, 8, 104, 273, 153, "Participante", 1);
    Label4 = d.label("Label4", GroupBox1, 16, 24, 37, 13, "Nome");
    Label5 = d.label("Label5", GroupBox1, 192, 64, 38, 13, "Idade");
    Label6 = d.label("Label6", GroupBox1, 16, 64, 37, 13, "Curso");
    Label7 = d.label("Label7", GroupBox1, 16, 104, 80, 13, "Pesquisador");
    // Focus goes from the name to the age, then the researcher and last the course, although the
    // course stands to the left of the age.
    partnome = d.edit("partnome", GroupBox1, 16, 40, 241, 21, "", 0, true);
    partidade = d.edit("partidade", GroupBox1, 192, 80, 65, 21, "", 1, true);
    pesquisador = make<TComboBox>(Kind::ComboBox, "pesquisador", GroupBox1, 16, 120, 241, 21);
    pesquisador->TabOrder = 2;
    pesquisador->color = clWindow;
    for (const char* n :
         {"Beatriz", "Caio", "Daniela", "Fernando", "Isabela", "Leonardo", "Marina", "Otávio"})
        pesquisador->Items.push_back(W(n));
    partcurso = make<TComboBox>(Kind::ComboBox, "partcurso", GroupBox1, 16, 80, 145, 21);
    partcurso->TabOrder = 3;
    partcurso->color = clWindow;
    // The preset is also one of the entries added below; keep the two spelled alike if either
    // changes. The researcher's box gets no preset.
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

    GroupBox2 = d.group("GroupBox2", config, 8, 368, 273, 145, "Instruções", 3);
    // loadConfiguration() fills this memo from the file named in instrufile, so its text follows
    // each configuration that is opened.
    instrumemo1 = d.memo("instrumemo1", GroupBox2, 8, 40, 257, 65, 0);
    instrumemo1->Enabled = false;
    instrumemo1->font = d.font(-9, false);
    instrumemo1->VScroll = true;
    instrumemo1->capacity = kEditorCapacity;
    Button7 = d.button("Button7", GroupBox2, 8, 112, 65, 25, "Abrir...", 1);
    Button8 = d.button("Button8", GroupBox2, 80, 112, 113, 25, "Salvar como...", 2);
    Button9 = d.button("Button9", GroupBox2, 200, 112, 67, 25, "Salvar", 3);
    // Shows the full path, while storeConfiguration() keeps only the bare name: a file picked
    // outside the program folder is looked for inside it at the next load.
    instrufile = d.edit("instrufile", GroupBox2, 8, 16, 257, 21, "", 4, false);

    GroupBox3 = d.group("GroupBox3", config, 288, 104, 473, 81, "Configurações gerais", 4);
    // Button2 saves to the path held here, and Button1 and Button3 replace it with the file just
    // chosen.
    configfile = d.edit("configfile", GroupBox3, 16, 24, 441, 21, "", 0, true);
    Button1 = d.button("Button1", GroupBox3, 264, 56, 115, 17, "Salvar como...", 1);
    Button2 = d.button("Button2", GroupBox3, 384, 56, 75, 17, "Salvar", 2);
    Button3 = d.button("Button3", GroupBox3, 184, 56, 75, 17, "Abrir...", 3);

    GroupBox4 = d.group("GroupBox4", config, 288, 192, 473, 137, "Itens", 5);
    Label9 = d.label("Label9", GroupBox4, 16, 48, 76, 13, "Humanismo");
    Label10 = d.label("Label10", GroupBox4, 16, 80, 73, 13, "Psicanálise");
    Label11 = d.label("Label11", GroupBox4, 16, 112, 89, 13, "Behaviorismo");
    Label12 = d.label("Label12", GroupBox4, 392, 16, 60, 13, "% acerto");
    // Only the right edge is drawn, near 336 + 50 = 386, between the buttons, which end at 371,
    // and the percentages, which start at 392. Made before the buttons, it lies beneath the part
    // of them it overlaps.
    Bevel1 = d.ctl(Kind::Bevel, "Bevel1", GroupBox4, 336, 16, 50, 113);
    Bevel1->border = Border::RightLine;
    // The 50s hold until a configuration is loaded; saving before that writes them to the file as
    // they stand.
    humanperc = d.edit("humanperc", GroupBox4, 392, 40, 65, 21, "50", 0, false);
    psicaperc = d.edit("psicaperc", GroupBox4, 392, 72, 65, 21, "50", 1, false);
    behaviorperc = d.edit("behaviorperc", GroupBox4, 392, 104, 65, 21, "50", 2, false);
    humanfile = d.edit("humanfile", GroupBox4, 112, 40, 177, 21, "", 3, false);
    psicafile = d.edit("psicafile", GroupBox4, 112, 72, 177, 21, "", 4, false);
    behaviorfile = d.edit("behaviorfile", GroupBox4, 112, 104, 177, 21, "", 5, false);
    Button4 = d.button("Button4", GroupBox4, 296, 40, 75, 21, "Abrir...", 6);
    Button5 = d.button("Button5", GroupBox4, 296, 72, 75, 21, "Abrir...", 7);
    Button6 = d.button("Button6", GroupBox4, 296, 104, 75, 21, "Abrir...", 8);

    GroupBox5 = d.group("GroupBox5", config, 288, 336, 473, 177, "Editor de itens", 6);
    Label13 = d.label("Label13", GroupBox5, 8, 152, 91, 13, "Não pule linhas.");
    Label13->font = d.font(-11, false, clWindowText, true);
    itemlinecount = d.label("itemlinecount", GroupBox5, 8, 136, 44, 13, "0 itens");
    itensfile = d.edit("itensfile", GroupBox5, 8, 16, 457, 21, "", 0, false);
    // The list copies the pointers, so it can only come once itensfile, the last of the six, has
    // been made.
    for (TControl* path : {instrufile, configfile, humanfile, psicafile, behaviorfile, itensfile})
        path->CaptionHint = true;
    // wireEvents() ties this memo's hand edits to itensmemoChange, the one Change handler in its
    // table.
    itensmemo = d.memo("itensmemo", GroupBox5, 8, 40, 457, 89, 1);
    itensmemo->Enabled = false;
    itensmemo->font = d.font(-9, false);
    itensmemo->HScroll = itensmemo->VScroll = true;
    itensmemo->capacity = kEditorCapacity;
    Button10 = d.button("Button10", GroupBox5, 200, 136, 65, 25, "Abrir...", 2);
    Button11 = d.button("Button11", GroupBox5, 272, 136, 113, 25, "Salvar como...", 3);
    Button12 = d.button("Button12", GroupBox5, 392, 136, 67, 25, "Salvar", 4);

    CheckBox1 = make<TCheckBox>(Kind::CheckBox, "CheckBox1", config, 8, 520, 129, 17);
    CheckBox1->Caption = W("Modo edição");
    CheckBox1->TabOrder = 7;

    BitBtn2 = make<TBitBtn>(Kind::BitBtn, "BitBtn2", config, 664, 520, 99, 25);
    BitBtn2->Caption = W("Começar");
    BitBtn2->glyph = TBitBtn::Glyph::Check;
    BitBtn2->TabOrder = 8;

    // The values are tenths of a second: 10 is one second and 30 is three.
    GroupBox6 = d.group("GroupBox6", config, 8, 264, 273, 97, "Tempos (em décimos de segundos)", 9);
    Label26 = d.label("Label26", GroupBox6, 16, 24, 88, 13, "Pré-feedback");
    Label27 = d.label("Label27", GroupBox6, 16, 48, 63, 13, "Feedback");
    Label30 = d.label("Label30", GroupBox6, 16, 72, 89, 13, "Pós-feedback");
    tfb1 = d.edit("tfb1", GroupBox6, 200, 16, 65, 21, "10", 0, false);
    tfb3 = d.edit("tfb3", GroupBox6, 200, 64, 65, 21, "10", 1, false);
    tfb2 = d.edit("tfb2", GroupBox6, 200, 40, 65, 21, "30", 2, false);

    // Button3 is left out, so a configuration can be opened from the start while the other file
    // buttons are disabled. The loop needs all eleven buttons made, hence its place at the end.
    for (TControl* b : {Button1, Button2, Button4, Button5, Button6, Button7, Button8, Button9,
                        Button10, Button11, Button12})
        b->Enabled = false;
}

// Page book pages other than the first start hidden, so these controls work as storage: the code
// reads and writes them without the page being shown.
void TForm1::buildDebugPage() {
    Designer d(*this);
    Label8 = d.label("Label8", debug, 24, 24, 43, 13, "Label8");
    SpeedButton2 = d.ctl(Kind::SpeedButton, "SpeedButton2", debug, 736, 520, 23, 22);
    feliz = make<TImage>(Kind::Image, "feliz", debug, 369, 384, 121, 121);
    bravo = make<TImage>(Kind::Image, "bravo", debug, 489, 384, 121, 121);
    configmemo = d.memo("configmemo", debug, 24, 40, 329, 185, 0);
    // Ten placeholder lines, each naming the value that belongs at its position, from HUMANFILE at
    // 0 to POSFB at 9. With all ten present, storeConfiguration() appends nothing and simply
    // overwrites them; dropping one here would shift the names after it.
    configmemo->Lines.setText("HUMANFILE\r\nHUMANPERC\r\nPSICAFILE\r\nPSICAPERC\r\nBEHAVIORFILE\r\n"
                              "BEHAVIORPERC\r\nINSTRUFILE\r\nPREFB\r\nFB\r\nPOSFB\r\n");
    ListO = make<TListBox>(Kind::ListBox, "ListO", debug, 360, 112, 401, 57);
    ListO->TabOrder = 1;
    ListO->color = clWindow;
    Button15 = d.button("Button15", debug, 432, 264, 75, 25, "Button15", 2);
    memo2count = d.memo("memo2count", debug, 360, 40, 401, 65, 3);
    memo2count->font = d.font(-7);
    ListR = make<TListBox>(Kind::ListBox, "ListR", debug, 360, 176, 401, 57);
    ListR->TabOrder = 4;
    ListR->color = clWindow;
    corretofblist = d.memo("corretofblist", debug, 24, 232, 329, 41, 5);
    corretofblist->font = d.font(-11, false);
    erradofblist = d.memo("erradofblist", debug, 24, 272, 329, 41, 6);
    erradofblist->font = d.font(-11, false);
    regmemo = d.memo("regmemo", debug, 24, 336, 329, 193, 7);
    regmemo->font = d.font(-8);
}

} // namespace orv
