// The configuration file and the setup page's file commands.
#include "session/Jpeg.h"
#include "support/JpegFiles.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <set>

namespace orv::test {
namespace {

// The ten lines in file order: three pairs of item file and percentage, the instructions file,
// then the times of tfb1, tfb2 and tfb3. It has to match the configuration that a default Session
// writes, because tests compare configpadrao.txt with it after a save or a cancelled command.
const std::string kTenValues = crlf({"humanismo.txt", "50", "psicanalise.txt", "50",
                                     "behaviorismo.txt", "50", "instrucoes.txt", "10", "30", "10"});

TEST(Configuration, StartUpFillsTheSetupPage) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // Start-up stops at its first failing step, so an error here would make the checks below fail
    // for a reason of no interest.
    ASSERT_TRUE(s.dialogs.errors.empty());
    const Bytes dir = s.dir.folder();
    // The file holds bare names; the fields show them joined to the program's folder.
    EXPECT_EQ(f.configfile->Caption, dir + "configpadrao.txt");
    EXPECT_EQ(f.humanfile->Caption, dir + "humanismo.txt");
    EXPECT_EQ(f.psicafile->Caption, dir + "psicanalise.txt");
    EXPECT_EQ(f.behaviorfile->Caption, dir + "behaviorismo.txt");
    EXPECT_EQ(f.instrufile->Caption, dir + "instrucoes.txt");
    EXPECT_EQ(f.instrumemo1->Lines.count(), 3);
    EXPECT_EQ(f.corretofblist->Lines.count(), 2);
    EXPECT_EQ(f.erradofblist->Lines.count(), 1);
    EXPECT_FALSE(f.feliz->picture->empty());
    EXPECT_FALSE(f.bravo->picture->empty());
    EXPECT_EQ(f.aabook->activePage(), f.config);
    EXPECT_TRUE(f.borderless);
    EXPECT_TRUE(f.maximized);
    EXPECT_EQ(f.open.initialDir, dir);
    EXPECT_EQ(f.save.initialDir, dir);
}

TEST(Configuration, LoadingAndSavingUnchangedWritesTheSameBytes) {
    Session s;
    s.create();
    // Saves to the path in configfile. The fields hold full paths by now, so equal bytes also show
    // that the folder is taken off again on the way out.
    s.run(&TForm1::Button2Click);
    EXPECT_EQ(s.dir.read("configpadrao.txt"), kTenValues);
    EXPECT_TRUE(s.dialogs.errors.empty());
}

TEST(Configuration, FilesOfOtherShapesLoadAndSaveAsTheStoreHoldsThem) {
    // file is what is opened, saved the exact bytes that an immediate save must give back.
    struct Case {
        const char* name;
        std::string file;
        std::string saved;
    };
    const std::string twelve = kTenValues + "extra 1\r\nextra 2\r\n";
    // Line ends become CR LF, but a missing final break stays missing. Values are neither trimmed
    // nor checked: " 70 ", an empty percentage and the time "x" all come back as they were typed.
    const Case cases[] = {
        {"lf only",
         "humanismo.txt\n50\npsicanalise.txt\n50\nbehaviorismo.txt\n50\ninstrucoes."
         "txt\n10\n30\n10\n",
         kTenValues},
        {"twelve lines keep the extra two", twelve, twelve},
        {"no final break", kTenValues.substr(0, kTenValues.size() - 2),
         kTenValues.substr(0, kTenValues.size() - 2)},
        {"values as typed",
         crlf({"humanismo.txt", " 70 ", "psicanalise.txt", "3 0", "behaviorismo.txt", "",
               "instrucoes.txt", "x", "30", "10"}),
         crlf({"humanismo.txt", " 70 ", "psicanalise.txt", "3 0", "behaviorismo.txt", "",
               "instrucoes.txt", "x", "30", "10"})},
    };
    for (const auto& c : cases) {
        Session s;
        s.dir.write("other.txt", c.file);
        s.create();
        // Answers are queued for the file dialogs before the click that opens one.
        s.dialogs.answers = {s.dir.folder() + "other.txt"};
        s.run(&TForm1::Button3Click);
        // The streamed errors[0] is evaluated only when the assertion fails, when the list is not
        // empty, so it cannot read past the end.
        ASSERT_TRUE(s.dialogs.errors.empty()) << c.name << s.dialogs.errors[0];
        // No dialog this time: opening the file made it the current configuration file, so the
        // save goes over it.
        s.run(&TForm1::Button2Click);
        EXPECT_EQ(s.dir.read("other.txt"), c.saved) << c.name;
    }
}

TEST(Configuration, FewerThanTenLinesLeaveTheMissingValuesEmpty) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    s.dir.write("seven.txt", crlf({"humanismo.txt", "60", "psicanalise.txt", "40",
                                   "behaviorismo.txt", "20", "instrucoes.txt"}));
    // The file ends after the instructions name, and the three times have no line.
    s.dialogs.answers = {s.dir.folder() + "seven.txt"};
    s.run(&TForm1::Button3Click);
    // An absent line empties its field; the 10 from start-up does not survive.
    EXPECT_EQ(f.tfb1->Caption, "");
    EXPECT_EQ(f.tfb3->Caption, "");
    f.tfb2->Caption = "25";
    s.run(&TForm1::Button2Click);
    // The save fills the store up to ten lines: the seven that were read, then an empty line, 25
    // and another empty line for the three times.
    EXPECT_EQ(s.dir.read("seven.txt"),
              crlf({"humanismo.txt", "60", "psicanalise.txt", "40", "behaviorismo.txt", "20",
                    "instrucoes.txt", "", "25", ""}));

    // Without an INSTRUFILE line the instructions load fails on the folder itself, and the times
    // keep what they had.
    s.dir.write("three.txt", crlf({"humanismo.txt", "60", "psicanalise.txt"}));
    s.dialogs.answers = {s.dir.folder() + "three.txt"};
    s.run(&TForm1::Button3Click);
    // The load goes through the item fields, then the instructions, then the times, so a failure
    // at the instructions separates the two checks below.
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    EXPECT_EQ(s.dialogs.errors[0], "Cannot open file " + s.dir.folder() + ".");
    // An empty name joined to the folder leaves the folder alone, which is also the path in the
    // message.
    EXPECT_EQ(f.instrufile->Caption, s.dir.folder());
    // Read before the instructions, so its missing line has already emptied it.
    EXPECT_EQ(f.behaviorperc->Caption, "");
    // The 25 set by hand above: the times come after the step that failed.
    EXPECT_EQ(f.tfb2->Caption, "25");
}

TEST(Configuration, FileNamesAreStoredBareAndJoinedToTheProgramFolder) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // Both kinds of separator must be cut, "/" here and "\" in the next name, because only what
    // follows the last one is stored.
    f.psicafile->Caption = "/outro/lugar/psicanalise2.txt";
    f.humanfile->Caption = "D:\\Itens\\a.txt";
    f.tfb2->Caption = "3 0";
    s.dialogs.answers = {s.dir.folder() + "nova.txt"};
    s.run(&TForm1::Button1Click);
    // Saving under a new name makes that file the current one for later saves.
    EXPECT_EQ(f.configfile->Caption, s.dir.folder() + "nova.txt");
    EXPECT_EQ(s.dir.read("nova.txt"),
              crlf({"a.txt", "50", "psicanalise2.txt", "50", "behaviorismo.txt", "50",
                    "instrucoes.txt", "10", "3 0", "10"}));
    // The last dialog shown is the save dialog; its filter label differs from that of the open
    // dialog checked further down.
    EXPECT_EQ(s.dialogs.shown.back().defaultExt, "*.txt");
    EXPECT_EQ(s.dialogs.shown.back().filter, "Arquivos de texto (*.txt)|*.txt");

    s.dialogs.answers = {s.dir.folder() + "nova.txt"};
    s.run(&TForm1::Button3Click);
    // The folder /outro/lugar was lost in the save, so the name comes back under the program's
    // folder.
    EXPECT_EQ(f.psicafile->Caption, s.dir.folder() + "psicanalise2.txt");
    EXPECT_EQ(s.dialogs.shown.back().filter, "Arquivos de texto|*.txt");
}

TEST(Configuration, CancelledAndFailedCommands) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    const Bytes before = f.configfile->Caption;
    // An edit that exists only in the field, to see which commands carry it into the store.
    f.tfb1->Caption = "12";

    // Save as, cancelled: nothing written, but the store already holds the fields.
    s.dialogs.answers = {std::nullopt};
    s.run(&TForm1::Button1Click);
    EXPECT_EQ(f.configfile->Caption, before);
    EXPECT_EQ(f.configmemo->Lines.get(7), "12");
    EXPECT_EQ(s.dir.read("configpadrao.txt"), kTenValues);

    // Open, cancelled: nothing changes.
    s.dialogs.answers = {std::nullopt};
    s.run(&TForm1::Button3Click);
    EXPECT_EQ(f.tfb1->Caption, "12");

    // Open of a file that does not exist: the path is shown, the store and every field keep
    // what they held.
    f.humanperc->Caption = "40";
    // Takes a copy of the store and the fields to compare before and after. configfile is left out
    // because a failed open does change it. The 40 set above is in the field but not in the store,
    // so a refill of the fields from the store would show as a difference.
    auto setup = [&] {
        return std::vector<Bytes>{f.configmemo->Lines.text(),
                                  f.humanfile->Caption,
                                  f.humanperc->Caption,
                                  f.psicafile->Caption,
                                  f.psicaperc->Caption,
                                  f.behaviorfile->Caption,
                                  f.behaviorperc->Caption,
                                  f.instrufile->Caption,
                                  f.instrumemo1->Lines.text(),
                                  f.tfb1->Caption,
                                  f.tfb2->Caption,
                                  f.tfb3->Caption};
    };
    const auto held = setup();
    s.dialogs.answers = {s.dir.folder() + "nada.txt"};
    s.run(&TForm1::Button3Click);
    EXPECT_EQ(s.dialogs.errors.back(), "Cannot open file " + s.dir.folder() + "nada.txt.");
    // The chosen path is shown before the file is opened and stays after the failure, so it is
    // also where the next plain save would write.
    EXPECT_EQ(f.configfile->Caption, s.dir.folder() + "nada.txt");
    EXPECT_EQ(f.tfb1->Caption, "12");
    EXPECT_EQ(setup(), held);
    EXPECT_EQ(f.configmemo->Lines.get(7), "12");

    // Save to a path that cannot be created.
    f.configfile->Caption = s.dir.file({"sem", "pasta.txt"});
    // The folder "sem" does not exist, and saving does not create it.
    s.run(&TForm1::Button2Click);
    EXPECT_EQ(s.dialogs.errors.back(),
              "Cannot create file " + s.dir.file({"sem", "pasta.txt"}) + ".");
}

TEST(Configuration, SaveBeforeAnyLoadWritesTheValuesOverTheKeys) {
    Materials m;
    m.config = "";
    Session s(m);
    // Has to come before create(), which would otherwise load the file. Removing it, rather than
    // leaving it empty, is what makes the configuration step fail.
    std::filesystem::remove(s.dir.path() / "configpadrao.txt");
    s.create();
    TForm1& f = *s.form;
    // Only the configuration fails, but the steps after it do not run, so the fields and the store
    // keep their design values.
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    // The store's design text has a key such as HUMANFILE on each line where a value belongs.
    EXPECT_EQ(f.configmemo->Lines.get(0), "HUMANFILE");
    EXPECT_EQ(f.configfile->Caption, "");
    // "Salvar" with no file name fails and writes nothing.
    s.run(&TForm1::Button2Click);
    EXPECT_EQ(s.dialogs.errors.back(), "Cannot create file "); // a blank sorts before "."
    f.humanfile->Caption = "/a/h.txt";
    s.dialogs.answers = {s.dir.folder() + "c.txt"};
    // Asks for a name, so unlike the plain save above it works without a current file.
    s.run(&TForm1::Button1Click);
    // Every key is replaced by its field: the one name set here without its folder, empty names
    // for the rest, and the percentages and times of the page design.
    EXPECT_EQ(s.dir.read("c.txt"), crlf({"h.txt", "50", "", "50", "", "50", "", "10", "30", "10"}));
}

// The create event's loading steps, in order; a missing file stops the event at its step.
TEST(StartUp, TheFirstFailingStepEndsTheCreateEvent) {
    // In the order the create event takes them, since ran() below compares the values. Fields and
    // Times read no file of their own, so no case fails there; All lies after the last step and
    // stands for a start with no failure.
    enum Step { Correto, Errado, Feliz, Bravo, Config, Fields, Instructions, Times, All };
    // nenhum.txt is not among the materials: removing it does nothing, and the start goes through
    // to the end.
    const std::pair<const char*, Step> cases[] = {
        {"correto.txt", Correto}, {"errado.txt", Errado},       {"fbfeliz.jpg", Feliz},
        {"fbbravo.jpg", Bravo},   {"configpadrao.txt", Config}, {"instrucoes.txt", Instructions},
        {"nenhum.txt", All},
    };
    for (const auto& [missing, failsAt] : cases) {
        SCOPED_TRACE(missing);
        // Values unlike the page design's, so that a step that ran shows.
        Materials m;
        m.config = crlf({"humanismo.txt", "51", "psicanalise.txt", "52", "behaviorismo.txt", "53",
                         "instrucoes.txt", "11", "31", "12"});
        Session s(m);
        // For a file that is not there, remove() returns false and does not throw, which the last
        // case relies on.
        std::filesystem::remove(s.dir.path() / missing);
        s.create();
        TForm1& f = *s.form;
        const Bytes dir = s.dir.folder();
        if (failsAt == All) {
            EXPECT_TRUE(s.dialogs.errors.empty());
        } else {
            // One error, not several: the steps after the missing file are not tried.
            ASSERT_EQ(s.dialogs.errors.size(), 1u);
            EXPECT_EQ(s.dialogs.errors[0], "Cannot open file " + dir + missing + ".");
        }
        EXPECT_EQ(f.aabook->activePage(), f.config);
        // True for the steps that come before the failing one. With instrucoes.txt missing,
        // failsAt is Instructions: Fields has run and Times has not, so the percentages read 51,
        // 52 and 53 while the times stay 10, 30 and 10.
        auto ran = [&](Step step) { return step < failsAt; };
        EXPECT_EQ(f.corretofblist->Lines.count(), ran(Correto) ? 2 : 0);
        EXPECT_EQ(f.erradofblist->Lines.count(), ran(Errado) ? 1 : 0);
        // A picture that was not loaded is a null pointer, not an empty picture.
        EXPECT_EQ(f.feliz->picture != nullptr, ran(Feliz));
        EXPECT_EQ(f.bravo->picture != nullptr, ran(Bravo));
        EXPECT_EQ(f.configmemo->Lines.get(0), ran(Config) ? "humanismo.txt" : "HUMANFILE");
        // The path is set together with the load of the store, so both change or neither does.
        EXPECT_EQ(f.configfile->Caption, ran(Config) ? dir + "configpadrao.txt" : "");
        const std::vector<Bytes> fields = {f.humanfile->Caption,    f.humanperc->Caption,
                                           f.psicafile->Caption,    f.psicaperc->Caption,
                                           f.behaviorfile->Caption, f.behaviorperc->Caption,
                                           f.instrufile->Caption};
        // The names, percentages and instructions path are filled in one step, so they are
        // compared as a whole: all from the file or all from the design.
        if (ran(Fields))
            EXPECT_EQ(fields, (std::vector<Bytes>{
                                  dir + "humanismo.txt", "51", dir + "psicanalise.txt", "52",
                                  dir + "behaviorismo.txt", "53", dir + "instrucoes.txt"}));
        else
            EXPECT_EQ(fields, (std::vector<Bytes>{"", "50", "", "50", "", "50", ""}));
        EXPECT_EQ(f.instrumemo1->Lines.count(), ran(Instructions) ? 3 : 0);
        const std::vector<Bytes> times = {f.tfb1->Caption, f.tfb2->Caption, f.tfb3->Caption};
        const std::vector<Bytes> read = {"11", "31", "12"}, design = {"10", "30", "10"};
        EXPECT_EQ(times, ran(Times) ? read : design);
    }
}

TEST(StartUp, APictureThatIsNoJpegStopsAtItsStep) {
    Session s;
    s.dir.write("fbbravo.jpg", "not a picture at all");
    s.create();
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    EXPECT_TRUE(s.dialogs.errors[0].starts_with("JPEG error #"));
    // The first picture was loaded before the second one failed and is kept.
    EXPECT_NE(s.form->feliz->picture, nullptr);
    EXPECT_EQ(s.form->bravo->picture, nullptr);
    // The configuration comes after the pictures, so it was not loaded.
    EXPECT_EQ(s.form->configfile->Caption, "");
}

// The holders and the feedback picture draw a picture at its own size from the top-left corner:
// of a larger picture, start-up keeps what the largest of the three can show, as a whole decode
// gives it, and of a smaller one all of it.
TEST(StartUp, KeepsOfEachPictureWhatTheImagesCanShow) {
    // Larger than each kept area below in both directions, so it is always cropped; the small one
    // fits into all of them and never is.
    const jpegfile::Recipe large{.width = 400, .height = 300};
    const jpegfile::Recipe small{.width = 100, .height = 50, .seed = 2};
    const std::string largeJpeg = jpegfile::encode(large), smallJpeg = jpegfile::encode(small);
    // Decodes directly with a limit on the area, to give the pixels that start-up should have
    // kept.
    const auto decoded = [](const std::string& jpeg, PictureArea area) {
        return decodeJpeg(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), area);
    };
    // Width and height are taken apart, each as the largest among the three images. An fbpic of
    // 200 by 90 beside images of 121 by 121 gives 200 by 121, and a bravo of 60 by 250 gives 121
    // by 250, an area that no single image has.
    const struct {
        const char* name;
        const char* grown; // an image made larger before the start
        PictureArea size;
        PictureArea kept;
    } cases[] = {
        {"as designed", "fbpic", {121, 121}, {121, 121}},
        {"a wider feedback picture", "fbpic", {200, 90}, {200, 121}},
        {"a taller holder", "bravo", {60, 250}, {121, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.dir.write("fbfeliz.jpg", largeJpeg);
        s.dir.write("fbbravo.jpg", smallJpeg);
        // The image is resized before create(), because start-up reads the sizes when it loads the
        // pictures.
        TControl* grown = s.form->find(c.grown);
        grown->Width = c.size.width;
        grown->Height = c.size.height;
        s.create();
        ASSERT_TRUE(s.dialogs.errors.empty());
        const Picture& feliz = *s.form->feliz->picture;
        const Picture want = decoded(largeJpeg, c.kept);
        EXPECT_EQ(feliz.width, c.kept.width);
        EXPECT_EQ(feliz.height, c.kept.height);
        // Compared inside EXPECT_TRUE so that a mismatch does not print both pixel buffers.
        EXPECT_TRUE(feliz.rgb == want.rgb);
        const Picture& bravo = *s.form->bravo->picture;
        EXPECT_EQ(bravo.width, small.width);
        EXPECT_EQ(bravo.height, small.height);
        EXPECT_TRUE(bravo.rgb == decoded(smallJpeg, {small.width, small.height}).rgb);
    }
}

TEST(Editors, ItemEditorCommandsAndItsCounter) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    EXPECT_EQ(f.itemlinecount->Caption, "0 itens");
    // "Salvar" before any file: the create error for an empty path.
    s.run(&TForm1::Button12Click);
    EXPECT_EQ(s.dialogs.errors.back(), "Cannot create file "); // a blank sorts before "."

    // The empty line in the middle counts as an item, hence 3 below.
    s.dir.write("tres.txt", "um\r\n\r\ntres\r\n");
    s.dialogs.answers = {s.dir.folder() + "tres.txt"};
    s.run(&TForm1::Button10Click);
    EXPECT_EQ(f.itensfile->Caption, s.dir.folder() + "tres.txt");
    EXPECT_EQ(f.itemlinecount->Caption, "3 itens");

    // Cancelled, it reloads the file the field names, discarding edits.
    f.itensmemo->Lines.setText("editado");
    s.dialogs.answers = {std::nullopt};
    // Cancelling does not leave the command without effect: it goes on with the path already in
    // the field, so the edit is lost.
    s.run(&TForm1::Button10Click);
    EXPECT_EQ(f.itensmemo->Lines.text(), "um\r\n\r\ntres\r\n");

    f.itensmemo->Lines.setText("a\r\nb");
    s.dialogs.answers = {s.dir.folder() + "dois.txt"};
    s.run(&TForm1::Button11Click);
    // The text is written as it stands; no final line break is added.
    EXPECT_EQ(s.dir.read("dois.txt"), "a\r\nb");
    EXPECT_EQ(f.itensfile->Caption, s.dir.folder() + "dois.txt");
    // No item-file field changes.
    EXPECT_EQ(f.humanfile->Caption, s.dir.folder() + "humanismo.txt");
}

TEST(Editors, ItemFieldButtonsTakeTheChosenPathOnly) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // Taken in order: the first click is cancelled, the second chooses a file.
    s.dialogs.answers = {std::nullopt, Bytes("/longe/h.txt")};
    s.run(&TForm1::Button4Click);
    EXPECT_EQ(f.humanfile->Caption, s.dir.folder() + "humanismo.txt");
    s.run(&TForm1::Button4Click);
    EXPECT_EQ(f.humanfile->Caption, "/longe/h.txt");
    // Nothing here creates /longe/h.txt, so the absence of an error shows that the button does not
    // open the file it is given.
    EXPECT_TRUE(s.dialogs.errors.empty());
}

TEST(Editors, InstructionsOpenCancelledReloadsTheFile) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    f.instrumemo1->Lines.setText("rascunho");
    s.dialogs.answers = {std::nullopt};
    s.run(&TForm1::Button7Click);
    // The three lines of instrucoes.txt are back and the draft is gone.
    EXPECT_EQ(f.instrumemo1->Lines.count(), 3);
    f.instrumemo1->Lines.setText("nova");
    // Saves without a dialog to the path in the instructions field, which the cancelled open left
    // as it was.
    s.run(&TForm1::Button9Click);
    EXPECT_EQ(s.dir.read("instrucoes.txt"), "nova");
}

TEST(SetupPage, EditModeEnablesExactlyTheTwentyFourControls) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // Collects the names of the windowed controls that have a parent and whose own Enabled flag is
    // set, whichever page they are on. Names in a set make the comparisons independent of the
    // order in which the controls were made.
    auto enabledSet = [&] {
        std::set<std::string> on;
        for (const auto& c : f.controls())
            if (c->Enabled && c->parent() && c->windowed()) on.insert(c->name());
        return on;
    };
    const auto before = enabledSet();
    f.CheckBox1->Checked = true;
    s.run(&TForm1::CheckBox1Click);
    const auto during = enabledSet();
    // Only what edit mode switched on. A control that was enabled before does not appear, so the
    // list below is the exact difference.
    std::set<std::string> added;
    for (const auto& n : during)
        if (!before.count(n)) added.insert(n);
    EXPECT_EQ(added, (std::set<std::string>{
                         "Button1",   "Button2",     "Button4",      "Button5",      "Button6",
                         "Button7",   "Button8",     "Button9",      "Button10",     "Button11",
                         "Button12",  "instrumemo1", "instrufile",   "itensmemo",    "itensfile",
                         "humanfile", "psicafile",   "behaviorfile", "behaviorperc", "humanperc",
                         "psicaperc", "tfb1",        "tfb2",         "tfb3"}));
    // Neither is in the list above, so these two are enabled outside edit mode as well: another
    // configuration can be opened without it.
    EXPECT_TRUE(f.configfile->Enabled);
    EXPECT_TRUE(f.Button3->Enabled);
    f.CheckBox1->Checked = false;
    s.run(&TForm1::CheckBox1Click);
    // Leaving edit mode must restore the same set, with no control left on or switched off too
    // many.
    EXPECT_EQ(enabledSet(), before);
    EXPECT_EQ(f.humanfile->Caption, s.dir.folder() + "humanismo.txt");
}

TEST(SetupPage, FocusAndTabOrder) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // The three time fields are disabled outside edit mode, so it is switched on before the tab
    // order is read.
    f.CheckBox1->Checked = true;
    s.run(&TForm1::CheckBox1Click);
    const auto tabs = f.tabList(f.GroupBox6);
    ASSERT_EQ(tabs.size(), 3u);
    // The order is tfb1, tfb3, tfb2 and does not follow the numbers in the names.
    EXPECT_EQ(tabs[0], f.tfb1);
    EXPECT_EQ(tabs[1], f.tfb3);
    EXPECT_EQ(tabs[2], f.tfb2);
    EXPECT_EQ(f.firstFocusable(f.config), f.partnome);
}

TEST(PageBook, SelectionByNameIgnoresCaseAndUnknownNames) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // An unknown name is ignored and the current page stays.
    f.selectPage(*f.aabook, "nothing");
    EXPECT_EQ(f.aabook->activePage(), f.config);
    f.selectPage(*f.aabook, "Tarefa");
    EXPECT_EQ(f.aabook->activePage(), f.tarefa);
    // The new page becomes visible and the old one is hidden, so the two are never shown together.
    EXPECT_TRUE(f.tarefa->Visible());
    EXPECT_FALSE(f.config->Visible());
    f.SpeedButton2Click();
    EXPECT_EQ(f.aabook->activePage(), f.config);
}

TEST(PageBook, CentringUsesTheDesignSize) {
    struct Case {
        int w, h, left, top;
    };
    // The numbers fit half of the space left by a page of 777 by 553, cut toward zero: (1024 -
    // 777) / 2 = 123 and (640 - 777) / 2 = -68. In a window smaller than the page the position
    // turns negative, so the page is cut equally on both sides.
    for (const Case c : {Case{1024, 768, 123, 107}, Case{800, 600, 11, 23},
                         Case{640, 480, -68, -36}, Case{1280, 1024, 251, 235}}) {
        Session s;
        s.form->Form1->Width = c.w;
        s.form->Form1->Height = c.h;
        // The centring waits for a timer after a change of size, so the test clock has to move
        // before the position is read. create() is not needed for it.
        s.timers->advance(10);
        EXPECT_EQ(s.form->aabook->Left, c.left);
        EXPECT_EQ(s.form->aabook->Top, c.top);
        // The timer stops after its work; it would otherwise go on centring at each interval.
        EXPECT_FALSE(s.form->sizetimer.Enabled());
    }
}

// The controls are made page by page and wired to their handlers in a table apart: a control
// left out of the table would do nothing when clicked.
TEST(Design, EveryControlThatTakesClicksRunsAHandler) {
    Session s;
    s.create();
    TForm1& f = *s.form;
    // Gathers the names, so one failure lists every control without a handler and not just the
    // first.
    std::string unwired;
    for (const auto& c : f.controls()) {
        const Kind k = c->kind();
        // Labels, edits and the other kinds are left out, as they may well have no click handler.
        const bool clickable =
            k == Kind::Button || k == Kind::BitBtn || k == Kind::SpeedButton || k == Kind::CheckBox;
        if (clickable && !c->OnClick) unwired += c->name() + " ";
    }
    EXPECT_EQ(unwired, "");
    // The editor's change event is wired in the same way; without it the item counter would not
    // follow the text.
    EXPECT_TRUE(f.itensmemo->OnChange);
    // The hidden button that opens the working stores, and the one that leaves them.
    f.SpeedButton1->OnClick();
    // Run through OnClick and not by calling the form's method, so the wiring itself is tested and
    // not only the handler.
    EXPECT_EQ(f.aabook->activePage(), f.debug);
    f.SpeedButton2->OnClick();
    EXPECT_EQ(f.aabook->activePage(), f.config);
}

} // namespace
} // namespace orv::test
