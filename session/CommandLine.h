#pragma once

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <string>
#include <vector>

namespace orv {

// What the program's command line asks for. Arguments it does not know are left to the toolkit
// (Qt's -platform, say).
struct CommandLine {
    enum class Action { Run, Version, Help, Error };
    Action action = Action::Run;
    NativePath folder;                 // --pasta, empty when not given
    bool recoverEveryComputer = false; // --recuperar
    int monitor = -1; // --tela: 0 the primary (session/Monitors.h); -1 when not given
    Bytes error;      // for Action::Error
};

// One option a program takes: its names without dashes, each a long option ("--saida") and a
// name of one letter a short one too ("-o"); and whether it takes a value.
struct OptionSpec {
    std::vector<std::string> names;
    bool takesValue = false;
};

// One argument as read against a program's options.
struct ArgumentRead {
    enum class Kind {
        Option,     // one of the options, with its value when it takes one
        Operand,    // not an option: a file or folder, say
        Unknown,    // an option the program does not take, or a value given to one that takes none
        LacksValue, // an option that takes a value, given none
    };
    Kind kind = Kind::Operand;
    std::size_t option = 0; // the option's place in the table, for Option and LacksValue
    std::string value;      // the option's value, or the operand
    std::string typed;      // the argument as it was typed, for a message
};

// Reads the arguments (without the program's name) in order, each as the system gave it:
// "--name", "--name=value" and "--name value"; letters after one dash ("-h"), the last of them
// perhaps taking a value, the rest of the argument or else the next argument ("-oSAIDA",
// "-o SAIDA"); a value is taken whatever it looks like. "--" ends the options, and "-" is an
// operand. An argument holding a letter the program does not take is one Unknown as a whole.
[[nodiscard]] std::vector<ArgumentRead> readArguments(const std::vector<std::string>& arguments,
                                                      const std::vector<OptionSpec>& options);

// arguments: the program's name, then what it was given, each in the platform's form of a path.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --version and --help print. These and the error are Portuguese text, Windows-1252 as every
// text of the program: each toolkit's entry writes them in its console's encoding.
Bytes versionText(const std::string& version);
Bytes helpText();

} // namespace orv
