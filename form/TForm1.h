#pragma once

#include "platform/core/Controls.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include "platform/core/Timer.h"
#include "session/Phase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class Journal;
class TrialLog;
enum class Press;

// The session's window: its controls as a plain model, the session state, and every handler.
// The Qt layer draws this model after each event and forwards input and timer ticks to it.
class TForm1 : public TFormModel {
public:
    struct Services {
        Clock& clock;
        RandomSource& random;
        SoundPlayer& sound;
        Dialogs& dialogs;
        // The folder of the program's executable, with a trailing separator, in the platform's
        // form (as every path the form hands to the file layer).
        Bytes programFolder;
        // The computer's name (UTF-8), written into the trial table: a lab's computers may save
        // into one shared folder.
        std::string computerName{};
        // Sessions other computers left behind are recovered too (--recuperar).
        bool recoverEveryComputer = false;
    };

    explicit TForm1(Services services);
    ~TForm1() override;

    // Runs one event through the window's one error handler: a failure stops the handler where
    // it is, keeps what it did, and shows the error box. Returns whether the handler finished.
    [[nodiscard]] bool dispatch(const std::function<void()>& handler);
    // The system's close command (and "Sair"): runs FormClose; true when the window may close.
    [[nodiscard]] bool closeRequest();
    bool terminated() const { return terminated_; }

    LocaleFormat locale; // kept up to date by the platform layer

    // ---- events ---------------------------------------------------------------------------
    // Each handler: the control (its caption), the page it lies on, and the file of its body.
    // The table in TForm1::wireEvents (form/Design.cpp) connects the controls to them.
    // Pages: config (setup), debug (working stores), instru (instructions), orvalens (ratings),
    // tarefa (the blocks' items), end.

    // The window
    void FormCreate();     // program start: recovers journals, loads materials; Startup.cpp
    void FormClose();      // closing: end line and save from phase::Humanismo on; Phases.cpp
    void sizetimerTimer(); // once, 10 ms after start: centres the page book; Events.cpp
    void duratimerTimer(); // every 100 ms: counts tempogasto or temporesp; Phases.cpp
    void Timer1Timer();    // the timed steps after "Confirmar" (fbfase); Trial.cpp
    void screenShown();    // the display shows the model now: notes the steps' moments; Record.cpp

    // Page config: setup by the researcher
    void BitBtn1Click();      // "Sair": closes the window; Events.cpp
    void BitBtn2Click();      // "Começar": checks the setup, header, page instru; Phases.cpp
    void Button3Click();      // configuration "Abrir...": loads a configuration; Configuration.cpp
    void Button2Click();      // configuration "Salvar": saves to its file; Configuration.cpp
    void Button1Click();      // configuration "Salvar como..."; Configuration.cpp
    void Button4Click();      // "Abrir..." beside humanfile; Startup.cpp
    void Button5Click();      // "Abrir..." beside psicafile; Startup.cpp
    void Button6Click();      // "Abrir..." beside behaviorfile; Startup.cpp
    void Button7Click();      // instructions "Abrir..."; Startup.cpp
    void Button8Click();      // instructions "Salvar como..."; Startup.cpp
    void Button9Click();      // instructions "Salvar"; Startup.cpp
    void Button10Click();     // item editor "Abrir..."; Startup.cpp
    void Button11Click();     // item editor "Salvar como..."; Startup.cpp
    void Button12Click();     // item editor "Salvar"; Startup.cpp
    void itensmemoChange();   // item editor changed: "<n> itens"; Startup.cpp
    void CheckBox1Click();    // "Modo edição": enables the setup's fields; Events.cpp
    void SpeedButton1Click(); // hidden button: shows page debug; Events.cpp

    // Page debug: the working stores
    void SpeedButton2Click(); // back to page config; Events.cpp
    void Button15Click();     // "Button15": MontaSequencia on the item editor's lines; Schedule.cpp

    // Page instru
    void Button13Click(); // "Começar!": page orvalens, the first rating starts; Phases.cpp

    // Page orvalens: the ratings
    void Button14Click(); // "CONFIRMAR": first rating -> first block; final -> end; Phases.cpp

    // Page tarefa: one item
    void Button16Click();  // "SIM": answer, confirmation panel; Trial.cpp
    void Button17Click();  // "NÃO": answer, confirmation panel; Trial.cpp
    void confirmarClick(); // "Confirmar": starts the timed steps; Trial.cpp
    void corrigirClick();  // "Corrigir": hides the confirmation panel; Trial.cpp

    // The block's feedback kinds into ListO/ListR, drawn by session/FeedbackSchedule; Schedule.cpp
    void MontaSequencia();

    // What "Começar" accepts in the rates ("% acerto") and in the three times (deciseconds).
    static constexpr std::int32_t kLowestRate = 0;
    static constexpr std::int32_t kHighestRate = 100;
    static constexpr std::int32_t kShortestTime = 1;
    static constexpr std::int32_t kLongestTime = 3000; // five minutes

    // ---- session state --------------------------------------------------------------------
    std::int32_t fase = phase::Setup;      // where the session is: session/Phase.h
    std::int32_t fbfase = step::Answering; // the step of the item on page tarefa: session/Phase.h
    std::int32_t itematual = 0;
    std::int32_t tempogasto = 0;
    std::int32_t temporesp = 0;
    std::int32_t percacerto = 0;
    std::int32_t numitens = 0;
    std::int32_t numacertos = 0;
    Bytes sorteados;
    Bytes somfile;   // in the platform's form, as pastaprog
    Bytes pastaprog; // the program folder in the platform's form; shown only inside path fields

    // ---- window ---------------------------------------------------------------------------
    // The page book's size; sizetimerTimer centres it in the window.
    static constexpr int kPageBookWidth = 777;
    static constexpr int kPageBookHeight = 553;
    TControl* Form1;
    bool borderless = false;
    bool maximized = false;
    TTimer sizetimer{"sizetimer", true, 10};
    TTimer duratimer{"duratimer", false, 100};
    TTimer Timer1{"Timer1", false, 1000};
    FileDialogState open;
    FileDialogState save;
    TNotebook* aabook;
    TControl *config, *debug, *instru, *orvalens, *tarefa, *end;

    // page config
    TControl* SpeedButton1;
    TControl *Panel1, *Label1, *Label2, *Label3;
    TImage* Image1;
    TControl *GroupBox1, *Label4, *Label5, *Label6, *Label7, *partnome, *partidade;
    TComboBox *pesquisador, *partcurso;
    TBitBtn *BitBtn1, *BitBtn2;
    TControl *GroupBox2, *Button7, *Button8, *Button9, *instrufile;
    TMemo* instrumemo1;
    TControl *GroupBox3, *configfile, *Button1, *Button2, *Button3;
    TControl *GroupBox4, *Label9, *Label10, *Label11, *Label12, *Bevel1;
    TControl *humanperc, *psicaperc, *behaviorperc, *humanfile, *psicafile, *behaviorfile;
    TControl *Button4, *Button5, *Button6;
    TControl *GroupBox5, *Label13, *itemlinecount, *itensfile, *Button10, *Button11, *Button12;
    TMemo* itensmemo;
    TCheckBox* CheckBox1;
    TControl *GroupBox6, *Label26, *Label27, *Label30, *tfb1, *tfb2, *tfb3;

    // page debug: the working stores
    TControl *Label8, *SpeedButton2, *Button15;
    TImage *feliz, *bravo;
    TMemo *configmemo, *memo2count, *corretofblist, *erradofblist, *regmemo;
    TListBox *ListO, *ListR;

    // page instru
    TControl* Panel2;
    TMemo* instrumemo2;
    TControl* Button13;

    // page orvalens
    TShape* Shape1;
    TControl *Panel3, *Panel4, *Panel5, *Panel6, *Button14;
    TControl *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21;
    TControl *Label22, *Label23, *Label24, *Label25;
    TScrollBar *humanbar, *behaviorbar, *psicabar;

    // page tarefa
    TShape* Shape2;
    TControl *Bevel2, *itemcap, *Label28, *titpanel, *linhatit, *Button16, *Button17;
    TControl *confirmpanel, *respostacap, *Label29, *confirmar, *corrigir;
    TControl *fbpanel1, *fbpanel2, *CORRETOERRADO, *fbcaption;
    TImage* fbpic;
    TControl *blackout, *SWITCH;

    // page end
    TShape* Shape3;
    TControl *Label31, *Label32;

    // The record file the last successful save wrote (empty until then).
    const Bytes& savedRecordPath() const { return savedRecordPath_; }
    // The trial table written beside it (empty until then, or when it could not be written).
    const Bytes& savedTablePath() const { return savedTablePath_; }
    Journal& journal() { return *journal_; }

private:
    void buildDesign();
    // The design page by page, its building blocks (form/Designer.h), and the one table of which
    // handler each control's events run.
    class Designer;
    void buildConfigPage();
    void buildDebugPage();
    void buildInstruPage();
    void buildOrvalensPage();
    void buildTarefaPage();
    void buildEndPage();
    void wireEvents();
    void select(const char* page) { selectPage(*aabook, page); }

    // Session
    // Raises, with the field and its value, when the setup cannot run; SetupCheck.cpp.
    void checkSetup() const;
    void startBlock(std::int32_t blockPhase);
    void blockSwitch();
    void appendRecord(const Bytes& line);
    void appendRecord(const std::vector<Bytes>& lines);
    void appendAnswerLine(Press what);
    void appendItemLine();
    void appendSeparator();
    Bytes timeStamp();

    // Record
    void appendHeader();
    void appendRatingBlock(bool final);
    void saveRecord();

    // Configuration
    void loadConfiguration();
    void storeConfiguration();
    // What the configuration file held when it was last loaded or saved, as the setup page's
    // fields show it; and whether the fields differ from it now (unknown when the file the page
    // names was never read or written whole).
    void noteConfigurationFile();
    std::optional<bool> configurationEdited() const;
    void openEditorFile(TControl* pathField, TMemo* editor);
    void saveEditorAs(TControl* pathField, TMemo* editor);

    struct HeldConfiguration {
        Bytes file;                   // the configuration file's field
        std::array<Bytes, 10> values; // the fields it gives, in the order of its lines
    };
    std::optional<HeldConfiguration> configurationHeld_;

    Services services_;
    bool terminated_ = false;
    Bytes savedRecordPath_;
    Bytes savedTablePath_;
    std::unique_ptr<Journal> journal_;
    // The trial table, fed where the record's lines are appended.
    std::unique_ptr<TrialLog> trials_;
};

} // namespace orv
