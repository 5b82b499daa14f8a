// "Começar" refuses a setup that cannot run: one box naming the field and its value, nothing
// written, the setup page still there. Once corrected, the session starts as it always has.
#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/Journal.h"
#include "support/Session.h"

#include <gtest/gtest.h>

#include <functional>

namespace orv::test {
namespace {

// Every name under the folder, sub-folders included, in UTF-8.
std::set<std::string> allNames(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        out.insert(fromNative(std::filesystem::relative(e.path(), dir)));
    return out;
}

// The text with every "from" in it replaced by "to".
Bytes replaced(Bytes text, const Bytes& from, const Bytes& to) {
    for (std::size_t at = text.find(from); at != Bytes::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The session up to the first block, then closed: header, initial ratings, the first item.
void shortSession(Session& s) {
    TForm1& f = *s.form;
    f.partnome->Caption = "Ana";
    f.partidade->Caption = "21";
    f.pesquisador->Caption = "Carlos";
    s.clock.set(10, 32, 47);
    ASSERT_TRUE(s.run(&TForm1::BitBtn2Click));
    s.clock.set(10, 33, 20);
    s.run(&TForm1::Button13Click);
    f.humanbar->setPosition(70);
    s.tick(f.duratimer, 376);
    s.clock.set(10, 33, 58);
    s.run(&TForm1::Button14Click);
    s.clock.set(10, 34, 2);
    ASSERT_TRUE(f.closeRequest());
}

TEST(SetupCheck, ABadFieldIsRefusedAtTheStartAndNothingIsWritten) {
    const Bytes again = W("\".\nCorrija-o no Modo edição antes de começar.");
    const Bytes ds = W(" (décimos de segundo): \"");
    struct Case {
        const char* what;
        std::function<void(Session&)> spoil;
        std::function<void(Session&)> mend;
        Bytes box; // without its program folder, which "@" stands for
    };
    auto field = [](TControl* TForm1::*which, const char* text) {
        return [which, text](Session& s) { ((*s.form).*which)->Caption = W(text); };
    };
    const Case cases[] = {
        {"a rate that is no number", field(&TForm1::behaviorperc, "abc"),
         field(&TForm1::behaviorperc, "50"),
         W("O valor de \"% acerto de Behaviorismo\" não é um número inteiro de 0 a 100: \"abc") +
             again},
        {"a negative rate", field(&TForm1::humanperc, "-5"), field(&TForm1::humanperc, "50"),
         W("O valor de \"% acerto de Humanismo\" não é um número inteiro de 0 a 100: \"-5") +
             again},
        {"a rate over 100", field(&TForm1::psicaperc, "101"), field(&TForm1::psicaperc, "50"),
         W("O valor de \"% acerto de Psicanálise\" não é um número inteiro de 0 a 100: \"101") +
             again},
        {"a rate with a blank after it", field(&TForm1::psicaperc, "50 "),
         field(&TForm1::psicaperc, "50"),
         W("O valor de \"% acerto de Psicanálise\" não é um número inteiro de 0 a 100: \"50 ") +
             again},
        {"a blank time", field(&TForm1::tfb2, ""), field(&TForm1::tfb2, "30"),
         W("O valor de \"Tempo feedback\" não é um número inteiro de 1 a 3000") + ds + again},
        {"a time of zero", field(&TForm1::tfb3, "0"), field(&TForm1::tfb3, "10"),
         W("O valor de \"Tempo pós-feedback\" não é um número inteiro de 1 a 3000") + ds + "0" +
             again},
        {"a time over five minutes", field(&TForm1::tfb1, "3001"), field(&TForm1::tfb1, "10"),
         W("O valor de \"Tempo pré-feedback\" não é um número inteiro de 1 a 3000") + ds + "3001" +
             again},
        {"a time with a decimal comma", field(&TForm1::tfb1, "1,5"), field(&TForm1::tfb1, "10"),
         W("O valor de \"Tempo pré-feedback\" não é um número inteiro de 1 a 3000") + ds + "1,5" +
             again},
        {"an item file that is a folder",
         [](Session& s) {
             std::filesystem::remove(s.dir.at({"psicanalise.txt"}));
             s.dir.mkdir("psicanalise.txt");
         },
         [](Session& s) {
             std::filesystem::remove(s.dir.at({"psicanalise.txt"}));
             Materials().writeTo(s.dir);
         },
         W("O arquivo de \"Itens de Psicanálise\" não pode ser lido: \"@psicanalise.txt\".\n"
           "Corrija isso antes de começar.")},
        {"a missing item file",
         [](Session& s) { std::filesystem::remove(s.dir.at({"behaviorismo.txt"})); },
         [](Session& s) { Materials().writeTo(s.dir); },
         W("O arquivo de \"Itens de Behaviorismo\" não pode ser lido: \"@behaviorismo.txt\".\n"
           "Corrija isso antes de começar.")},
        {"a missing instructions file",
         [](Session& s) { std::filesystem::remove(s.dir.at({"instrucoes.txt"})); },
         [](Session& s) { Materials().writeTo(s.dir); },
         W("O arquivo de \"Instruções\" não pode ser lido: \"@instrucoes.txt\".\n"
           "Corrija isso antes de começar.")},
    };

    // Today's record of the same session, made from a sound setup.
    Session sound;
    sound.random.script = {0, 1, 417};
    sound.create();
    shortSession(sound);
    ASSERT_EQ(sound.savedRecords().size(), 1u);
    // With "@" for its program folder.
    const Bytes expected =
        replaced(TempDir::readPath(sound.savedRecords()[0]), pathText(sound.dir.folder()), "@");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.random.script = {0, 1, 417};
        s.create();
        ASSERT_TRUE(s.dialogs.errors.empty());
        TForm1& f = *s.form;
        c.spoil(s);
        const std::set<std::string> before = allNames(s.dir.path());
        const Bytes shown = f.instrumemo2->Lines.text();

        EXPECT_FALSE(s.run(&TForm1::BitBtn2Click));
        const Bytes folder = pathText(s.dir.folder());
        EXPECT_EQ(s.dialogs.errors, std::vector<Bytes>{replaced(c.box, "@", folder)});
        EXPECT_TRUE(s.dialogs.infos.empty());
        EXPECT_EQ(f.fase, phase::Setup);
        EXPECT_EQ(f.aabook->activePage(), f.config);
        EXPECT_EQ(f.regmemo->Lines.count(), 0);
        EXPECT_EQ(f.instrumemo2->Lines.text(), shown);
        EXPECT_FALSE(f.journal().active());
        EXPECT_EQ(allNames(s.dir.path()), before);

        // Corrected, the same setup starts, and its record is the one a sound setup gives.
        c.mend(s);
        s.dialogs.errors.clear();
        shortSession(s);
        EXPECT_TRUE(s.dialogs.errors.empty());
        ASSERT_EQ(s.savedRecords().size(), 1u);
        EXPECT_EQ(TempDir::readPath(s.savedRecords()[0]), replaced(expected, "@", folder));
    }
}

// What the block starts and steps read is taken as it always was: the ends of the ranges, a sign,
// blanks before the number.
TEST(SetupCheck, EveryValueInRangeStarts) {
    const struct {
        const char *rate, *time;
    } cases[] = {{"0", "1"}, {"100", "3000"}, {"+75", " 20"}, {"  5", "+1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Session s;
        s.create();
        TForm1& f = *s.form;
        for (TControl* rate : {f.humanperc, f.psicaperc, f.behaviorperc})
            rate->Caption = c.rate;
        for (TControl* time : {f.tfb1, f.tfb2, f.tfb3})
            time->Caption = c.time;
        EXPECT_TRUE(s.run(&TForm1::BitBtn2Click));
        EXPECT_TRUE(s.dialogs.errors.empty());
        EXPECT_EQ(f.fase, phase::Instructions);
        EXPECT_EQ(f.regmemo->Lines.get(6).ends_with(Bytes(" (") + c.rate + "%)"), true);
    }
}

// The record of a sound setup's session is the one it has always been, header and all.
TEST(SetupCheck, ASoundSetupWritesTheHeaderAsBefore) {
    Session s;
    s.random.script = {0, 1, 417};
    s.create();
    shortSession(s);
    const Bytes record = TempDir::readPath(s.savedRecords().at(0));
    const Bytes example =
        recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "session" / "example.txt",
                       pathText(s.dir.folder()));
    // The example's header and initial ratings block, up to its first item's line.
    const std::size_t heading = example.find("HUMANISMO\r\n");
    ASSERT_NE(heading, Bytes::npos);
    const std::size_t upTo = example.find("\r\n", heading + 11) + 2;
    Bytes start = example.substr(0, upTo);
    // The example rated all three; this one only Humanismo.
    start.replace(start.find("Behaviorismo: 45"), 16, "Behaviorismo: 0");
    start.replace(start.find(W("Psicanálise: 20")), 15, W("Psicanálise: 0"));
    EXPECT_EQ(record.substr(0, start.size()), start);
}

} // namespace
} // namespace orv::test
