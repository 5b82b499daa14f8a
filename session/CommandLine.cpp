/*
 * Reads command lines in two separate ways that share no state. One checks arguments against a
 * table of options from the caller and returns a reading for each, errors included, leaving the
 * verdict to the caller. The other knows its own options and returns a single result, stopping at
 * the first argument that settles it. Both step their index past a value taken from the next
 * argument, so that it is not read again.
 */
#include "CommandLine.h"

#include <optional>
#include <string_view>

namespace orv {

namespace {

// The first match in table order wins. The dashes are gone by now, so a one-letter name answers to
// "--o" as well as "-o".
std::optional<std::size_t> optionNamed(const std::vector<OptionSpec>& options,
                                       std::string_view name) {
    for (std::size_t k = 0; k < options.size(); ++k)
        for (const std::string& n : options[k].names)
            if (n == name) return k;
    return std::nullopt;
}

} // namespace

std::vector<ArgumentRead> readArguments(const std::vector<std::string>& arguments,
                                        const std::vector<OptionSpec>& options) {
    using Kind = ArgumentRead::Kind;
    std::vector<ArgumentRead> out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const bool hasNext = i + 1 < arguments.size();
        // The length test comes first: it makes "-" and an empty argument operands and lets the
        // code below read arg[1].
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out.push_back({Kind::Operand, 0, arg, arg});
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // The first '=' ends the name: in "--saida=a=b" it is at 7, so five characters from 2
            // give "saida" and the value is "a=b".
            const std::string_view name = std::string_view(arg).substr(
                2, equals == std::string::npos ? arg.npos : equals - 2);
            const auto k = optionNamed(options, name);
            if (!k || (equals != std::string::npos && !options[*k].takesValue)) {
                out.push_back({Kind::Unknown, 0, {}, arg});
            } else if (!options[*k].takesValue) {
                out.push_back({Kind::Option, *k, {}, arg});
            } else if (equals != std::string::npos) {
                out.push_back({Kind::Option, *k, arg.substr(equals + 1), arg});
            } else if (hasNext) {
                // Even "--" is consumed here as a value, and then does not end the options.
                out.push_back({Kind::Option, *k, arguments[++i], arg});
            } else {
                out.push_back({Kind::LacksValue, *k, {}, arg});
            }
            continue;
        }
        // Letters after one dash: known up to the first that takes a value, or the whole is
        // refused.
        std::vector<ArgumentRead> letters;
        bool known = true;
        for (std::size_t at = 1; at < arg.size(); ++at) {
            const auto k = optionNamed(options, std::string_view(arg).substr(at, 1));
            if (!k) {
                known = false;
                break;
            }
            if (!options[*k].takesValue) {
                letters.push_back({Kind::Option, *k, {}, arg});
                continue;
            }
            // A value ends the group, so its characters are not looked up as letters: "-oSAIDA"
            // gives "SAIDA" from place 2. The next argument is taken only at the last letter, with
            // those before it known, so a refused group consumes nothing beyond itself.
            if (at + 1 < arg.size())
                letters.push_back({Kind::Option, *k, arg.substr(at + 1), arg});
            else if (hasNext)
                letters.push_back({Kind::Option, *k, arguments[++i], arg});
            else
                letters.push_back({Kind::LacksValue, *k, {}, arg});
            break;
        }
        if (!known)
            out.push_back({Kind::Unknown, 0, {}, arg});
        else
            out.insert(out.end(), letters.begin(), letters.end());
    }
    return out;
}

namespace {

// The value of an option that takes one, given as "--name value" or "--name=value"; nullopt when
// the argument is not that option.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& option) {
    const std::string& arg = arguments[i];
    // A missing value comes back as an empty string, as "--pasta=" does, and parseCommandLine
    // refuses both. The caller's i moves only when the value is the next argument.
    if (arg == option) return i + 1 < arguments.size() ? arguments[++i] : std::string();
    if (arg.starts_with(option + "=")) return arg.substr(option.size() + 1);
    return std::nullopt;
}

// A monitor's number as --tela takes it: digits only, from 0 to 99.
std::optional<int> monitorNumber(const std::string& value) {
    // Two characters at most keep n within 99: "07" gives 7, while "007" and "-1" are refused.
    if (value.empty() || value.size() > 2) return std::nullopt;
    int n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Version and help return at once, so what follows them goes unchecked, while an error
        // before them has already returned. The word after --pasta is its value: "--pasta --help"
        // names a folder.
        if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == "--recuperar") {
            line.recoverEveryComputer = true;
            continue;
        }
        if (const auto value = optionValue(arguments, i, "--pasta")) {
            if (value->empty()) {
                line.action = CommandLine::Action::Error;
                line.error = "--pasta precisa do nome de uma pasta.";
                return line;
            }
            line.folder = *value;
            continue;
        }
        if (const auto value = optionValue(arguments, i, "--tela")) {
            const auto number = monitorNumber(*value);
            if (!number) {
                line.action = CommandLine::Action::Error;
                line.error = W("--tela precisa do número de uma tela: 0 é a principal, 1 a "
                               "seguinte.");
                return line;
            }
            line.monitor = *number;
        }
    }
    return line;
}

Bytes versionText(const std::string& version) {
    return "orvalen " + version + "\n";
}

// Adjacent literals join before W() sees them, so a line breaks only at a written \n. The options
// are listed by hand and have to follow parseCommandLine.
Bytes helpText() {
    return W("Uso: orvalen [--pasta PASTA] [--tela N] [--recuperar]\n"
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
             "Sem --pasta, vale a variável ORVALEN_PASTA; sem ela, a pasta do programa "
             "quando pode\n"
             "ser gravada, senão ~/Orvalen/. Sem --tela, a sessão ocupa a tela principal.\n");
}

} // namespace orv
