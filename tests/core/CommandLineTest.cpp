// The program's command line: the study folder and the one-shot actions, and what they print.
#include "session/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Labels a failed case with its arguments, separated by blanks and without quotes, so a folder
// with a blank in its name reads as two words.
std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

TEST(CommandLine, ReadsTheFolderAndTheOneShotActions) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        const char* folder;
        bool everyComputer = false;
    };
    const Case cases[] = {
        {{"orvalen"}, A::Run, ""},
        {{"orvalen", "--pasta", "/tmp/estudo 1"}, A::Run, "/tmp/estudo 1"},
        {{"orvalen", "--pasta=estudo"}, A::Run, "estudo"},
        {{"orvalen", "-platform", "offscreen", "--pasta", "a"}, A::Run, "a"},
        {{"orvalen", "--pasta"}, A::Error, ""},
        {{"orvalen", "--pasta="}, A::Error, ""},
        {{"orvalen", "--pasta", "a", "--version"}, A::Version, "a"},
        {{"orvalen", "--help", "--pasta"}, A::Help, ""},
        {{"orvalen", "-h"}, A::Help, ""},
        {{"orvalen", "--recuperar"}, A::Run, "", true},
        {{"orvalen", "--pasta", "a", "--recuperar"}, A::Run, "a", true},
        // A folder's name is a path as the system gives it, whatever it holds.
        {{"orvalen", "--pasta=/srv/Psicologia/São Paulo ✓"}, A::Run, "/srv/Psicologia/São Paulo ✓"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << joined(c.args);
        EXPECT_EQ(line.folder, c.folder) << joined(c.args);
        EXPECT_EQ(line.recoverEveryComputer, c.everyComputer) << joined(c.args);
        EXPECT_EQ(line.error.empty(), c.action != A::Error);
    }
}

// --tela takes a monitor's number from 0 (the primary); anything else is refused before any window
// opens, and a monitor not given leaves -1, the primary.
TEST(CommandLine, ReadsTheMonitorsNumber) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        int monitor;
    };
    const Case cases[] = {
        {{"orvalen"}, A::Run, -1},
        {{"orvalen", "--tela", "1"}, A::Run, 1},
        {{"orvalen", "--tela=0"}, A::Run, 0},
        {{"orvalen", "--tela", "00"}, A::Run, 0},
        {{"orvalen", "--tela", "12", "--pasta", "a"}, A::Run, 12},
        {{"orvalen", "--tela", "1", "--tela", "3"}, A::Run, 3},
        // A value is taken whatever it looks like: here a folder named "--tela", then an operand.
        {{"orvalen", "--pasta", "--tela", "2"}, A::Run, -1},
        {{"orvalen", "--tela", "--pasta", "a"}, A::Error, -1},
        {{"orvalen", "--tela"}, A::Error, -1},
        {{"orvalen", "--tela="}, A::Error, -1},
        {{"orvalen", "--tela", "-1"}, A::Error, -1},
        {{"orvalen", "--tela", "+1"}, A::Error, -1},
        {{"orvalen", "--tela", "1a"}, A::Error, -1},
        {{"orvalen", "--tela", " 1"}, A::Error, -1},
        {{"orvalen", "--tela", "100"}, A::Error, -1},
        {{"orvalen", "--tela", "99999999999999999999"}, A::Error, -1},
        {{"orvalen", "--tela", "\xd9\xa1"}, A::Error, -1}, // an Arabic-Indic one
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << joined(c.args);
        EXPECT_EQ(line.monitor, c.monitor) << joined(c.args);
    }
}

// The arguments read against a table of options, one line per item read: O<option>=<value>,
// P=<operand>, U:<typed> for an unknown option, L:<typed> for one that lacks its value.
TEST(CommandLine, ReadsOptionsLongShortAndCompacted) {
    const std::vector<OptionSpec> options{
        {{"h", "help"}, false}, {{"v"}, false}, {{"o", "saida"}, true}};
    auto shown = [&](const std::vector<std::string>& args) {
        std::string out;
        for (const ArgumentRead& r : readArguments(args, options)) {
            using K = ArgumentRead::Kind;
            out += r.kind == K::Option    ? "O" + std::to_string(r.option) + "=" + r.value
                   : r.kind == K::Operand ? "P=" + r.value
                   : r.kind == K::Unknown ? "U:" + r.typed
                                          : "L:" + r.typed;
            out += ' ';
        }
        return out;
    };
    const struct {
        std::vector<std::string> args;
        const char* read;
    } cases[] = {
        {{}, ""},
        {{"a", "-", ""}, "P=a P=- P= "},
        {{"--help", "-h", "--h"}, "O0= O0= O0= "},
        {{"-o", "x", "--saida", "y", "--saida=z", "-ow"}, "O2=x O2=y O2=z O2=w "},
        {{"--saida="}, "O2= "},
        // A value is the next argument, whatever it looks like.
        {{"-o", "--help", "--saida", "-"}, "O2=--help O2=- "},
        {{"-hv", "-vo", "x", "-hox"}, "O0= O1= O1= O2=x O0= O2=x "},
        {{"-o"}, "L:-o "},
        {{"r", "--saida"}, "P=r L:--saida "},
        {{"-hq", "--x", "--help=1", "-q", "a"}, "U:-hq U:--x U:--help=1 U:-q P=a "},
        {{"--", "-h", "--", "--saida"}, "P=-h P=-- P=--saida "},
        {{"--ajuda", "---h"}, "U:--ajuda U:---h "},
        // Bytes that are no UTF-8 (a Windows-1252 name) go through as they are.
        {{"--saida=sa\xED"
          "da",
          "Jo\xE3o"},
         "O2=sa\xED"
         "da P=Jo\xE3o "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.args), c.read) << joined(c.args);
}

TEST(CommandLine, PrintsItsTextsInPortuguese) {
    EXPECT_EQ(versionText("1.0"), "orvalen 1.0\n");
    EXPECT_EQ(parseCommandLine({"orvalen", "--pasta"}).error,
              "--pasta precisa do nome de uma pasta.");
    EXPECT_EQ(cp1252ToUtf8(parseCommandLine({"orvalen", "--tela", "x"}).error),
              "--tela precisa do número de uma tela: 0 é a principal, 1 a seguinte.");
    EXPECT_EQ(cp1252ToUtf8(helpText()),
              "Uso: orvalen [--pasta PASTA] [--tela N] [--recuperar]\n"
              "Aplica uma sessão do experimento em tela cheia e grava o registro em "
              "PASTA/registro/.\n"
              "\n"
              "  --pasta PASTA  pasta do estudo: materiais e registros (criada se não existir)\n"
              "  --tela N       tela (monitor) da sessão: 0 é a principal, 1 e as seguintes as\n"
              "                 outras, da esquerda para a direita\n"
              "  --recuperar    salva também as sessões interrompidas de outros computadores\n"
              "  --version      mostra a versão e sai\n"
              "  --help         mostra esta ajuda e sai\n"
              "\n"
              "Sem --pasta, vale a variável ORVALEN_PASTA; sem ela, a pasta do programa quando "
              "pode\n"
              "ser gravada, senão ~/Orvalen/. Sem --tela, a sessão ocupa a tela principal.\n");
}

} // namespace
} // namespace orv
