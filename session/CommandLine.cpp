#include "CommandLine.h"

namespace orv {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    const std::string folderOption = "--pasta";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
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
        if (arg == folderOption || arg.starts_with(folderOption + "=")) {
            std::string value;
            if (arg == folderOption) {
                if (i + 1 < arguments.size()) value = arguments[++i];
            } else {
                value = arg.substr(folderOption.size() + 1);
            }
            if (value.empty()) {
                line.action = CommandLine::Action::Error;
                line.error = "--pasta precisa do nome de uma pasta.";
                return line;
            }
            line.folder = value;
        }
    }
    return line;
}

Bytes versionText(const std::string& version) {
    return "orvalen " + version + "\n";
}

Bytes helpText() {
    return W("Uso: orvalen [--pasta PASTA] [--recuperar]\n"
             "Aplica uma sessão do experimento em tela cheia e grava o registro em "
             "PASTA/registro/.\n"
             "\n"
             "  --pasta PASTA  pasta do estudo: materiais e registros (criada se não existir)\n"
             "  --recuperar    salva também as sessões interrompidas de outros computadores\n"
             "  --version      mostra a versão e sai\n"
             "  --help         mostra esta ajuda e sai\n"
             "\n"
             "Sem --pasta, vale a variável ORVALEN_PASTA; sem ela, a pasta do programa "
             "quando pode\n"
             "ser gravada, senão ~/Orvalen/.\n");
}

} // namespace orv
