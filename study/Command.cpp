/*
 * Turns the command line into a choice of action and carries out the merge: it finds and reads
 * session files, writes the tables, report and log, and prints a summary. The argument parser only
 * fills a plain struct, and the merge acts on it, reaching the terminal and the report drawing
 * through callbacks in the environment, which may be empty. Output is built in a temporary folder
 * and given its final name as the last step before the pseudonym key is written beside it. One log
 * runs through the whole merge and feeds log.txt, the problem lines on the terminal and the
 * closing count.
 */
#include "Command.h"

#include "Outputs.h"
#include "Pseudonyms.h"
#include "Study.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace orv::study {

namespace fs = std::filesystem;

namespace {

// The command's options, in the order of their place in the table.
enum Option : std::size_t { kHelp, kVersion, kPseudonyms, kOutput, kOrder };
// The Option values index this table, so a new option needs its enumerator and its row at the same
// place: kOutput is 3 and the fourth row is "o"/"saida". The bool is true for the two options that
// take a value.
const std::vector<OptionSpec>& options() {
    static const std::vector<OptionSpec> table{
        {{"h", "help", "ajuda"}, false}, {{"version"}, false},   {{"pseudonimos"}, false},
        {{"o", "saida"}, true},          {{"ordem-data"}, true},
    };
    return table;
}

} // namespace

// The arguments in order: the first that decides (help, version, a wrong option or value) does so
// whatever follows, and a refusal quotes it as typed. Paths keep their bytes, UTF-8 or not.
Arguments parseArguments(const std::vector<std::string>& args) {
    using Kind = ArgumentRead::Kind;
    Arguments a;
    // A refusal starts from a fresh Arguments, so inputs or options gathered before the bad
    // argument do not travel with the error.
    auto fail = [&](const std::string& why) {
        Arguments failed;
        failed.action = Arguments::Action::Error;
        failed.error = why;
        return failed;
    };
    for (const ArgumentRead& read : readArguments(args, options())) {
        switch (read.kind) {
        case Kind::Operand:
            a.inputs.push_back(read.value);
            // An operand has no option index to look at, so it skips the second switch.
            continue;
        case Kind::Unknown:
            return fail("opção desconhecida: " + read.typed);
        case Kind::LacksValue:
            return fail(read.typed + " precisa de um valor");
        case Kind::Option:
            break;
        }
        switch (read.option) {
        case kHelp:
            a.action = Arguments::Action::Help;
            return a;
        case kVersion:
            a.action = Arguments::Action::Version;
            return a;
        case kPseudonyms:
            a.pseudonyms = true;
            break;
        case kOutput:
            // An empty output stands for "-o not given" here and throughout the merge. That is why
            // an empty value is refused on the next line: accepted, it would silently select the
            // default name.
            if (!a.output.empty()) return fail("-o dado duas vezes");
            if (read.value.empty()) return fail("-o precisa do nome de uma pasta");
            a.output = read.value;
            break;
        case kOrder:
            // Unlike -o, this option may be repeated, and the last value wins. A value that gives
            // no order ends the parse, so a set dateOrder is always a usable one.
            a.dateOrder = dateOrderFromText(read.value);
            if (!a.dateOrder)
                return fail("--ordem-data aceita dmy, mdy ou ymd, não \"" + read.value + "\"");
            break;
        default:
            break;
        }
    }
    return a;
}

// The names promised here are made elsewhere: "dados-" plus the stamp in nameFolder(),
// "-chave.csv" in runMerge(). Change them together.
std::string helpText() {
    return "Uso: orvalen-dados [PASTA ou ARQUIVOS...] [-o SAÍDA] [--ordem-data dmy|mdy|ymd]\n"
           "                     [--pseudonimos]\n"
           "\n"
           "Lê os registros de sessão (.txt) e as tabelas de itens (.csv) das pastas (com as\n"
           "subpastas) e dos arquivos dados, e grava numa pasta nova:\n"
           "  itens.csv       um item por linha, de todas as sessões\n"
           "  sessoes.csv     uma sessão por linha\n"
           "  avaliacoes.csv  as avaliações em formato longo\n"
           "  dados.xlsx      as três tabelas, uma por planilha\n"
           "  dicionario.txt  o que cada coluna quer dizer\n"
           "  relatorio.pdf   o estudo em gráficos\n"
           "  log.txt         cada arquivo lido, ignorado ou mesclado, e por quê\n"
           "\n"
           "Sem PASTA, lê a pasta registro/ do estudo. Uma sessão encontrada duas vezes entra\n"
           "uma vez só. Nenhuma pasta existente é substituída.\n"
           "\n"
           "  -o SAÍDA              a pasta a criar (não pode existir); sem -o, "
           "dados-<data>-<hora>\n"
           "                        na pasta atual\n"
           "  --ordem-data ORDEM    a ordem de dia (d), mês (m) e ano (y) das datas de início\n"
           "                        ambíguas (04/01/2027), que nada mais decide: dmy, mdy ou\n"
           "                        ymd; sem ela, essas são lidas na ordem mais provável e\n"
           "                        apontadas no log; nunca muda uma data que o registro, a\n"
           "                        sua tabela ou os registros da mesma pasta decidem\n"
           "  --pseudonimos         um código (P001 ...) no lugar de cada nome de participante\n"
           "                        em todos os arquivos da saída; a chave (código, nome,\n"
           "                        arquivos) vai para SAÍDA-chave.csv, ao lado: guarde-a à\n"
           "                        parte e não a compartilhe\n"
           "  --help                esta ajuda\n"
           "  --version             a versão\n";
}

namespace {

// Progress on the terminal for a merge that takes more than a second, redrawn ten times a second
// at most; the problems found meanwhile are printed above it.
class Progress {
public:
    // Only a reference to the environment is kept, so it must outlive this object. The one-second
    // wait counts from here.
    explicit Progress(const Environment& env) : env_(env), start_(Clock::now()) {}

    // Calls may come as often as the caller likes; those too early are dropped, not queued. With
    // calls at 0.90, 1.00, 1.05 and 1.10 seconds, only those at 1.00 and 1.10 draw.
    void show(const std::string& text) {
        if (!env_.terminal || !env_.err) return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        // The carriage return goes back to the start of the line and the escape sequence erases to
        // its end, so a shorter text leaves nothing of a longer one. No line feed follows, which
        // lets the next call draw over it.
        env_.err("\r\x1b[K" + text);
        shown_ = true;
    }
    // Unlike progress, problems are printed even when the output is no terminal. With kShown at
    // 30, the first 29 appear as they are, the 30th is replaced by the pointer to log.txt, and
    // later ones are only counted.
    void problem(const std::string& line) {
        if (!env_.err) return;
        if (++problems_ > kShown) return;
        clear();
        env_.err(problems_ == kShown ? "(mais problemas em log.txt)\n" : line + "\n");
    }
    // Writes the escape sequence only when a progress line is showing, so output sent to a file
    // stays free of it. Call it before printing anything else, or the text lands on the end of the
    // progress line.
    void clear() {
        if (shown_) env_.err("\r\x1b[K");
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kShown = 30;
    const Environment& env_;
    Clock::time_point start_, last_{};
    bool shown_ = false;
    std::size_t problems_ = 0;
};

// Buffered bytes may reach the disk only at the close, so a failed fclose() counts as a failed
// write, just as a short fwrite() does.
bool writeText(const fs::path& path, const std::string& text) {
    std::FILE* f = openCFile(fromNative(path), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    return ok;
}

// Takes the log as it stands at the call: lines and problems added later are not in the text. The
// byte-order mark and CR LF match the tables' format.
std::string logText(const Log& log, const MergeInfo& info, std::size_t sessions) {
    std::string out(kUtf8Bom);
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    line("orvalen-dados " + info.version + ", " + info.generated);
    for (const std::string& in : info.inputs)
        line("Entrada: " + displayText(in));
    line("Ordem das datas ambíguas: " + std::string(dateOrderText(info.dateOrder)) + " (" +
         info.orderSource + ")");
    line("");
    for (const std::string& l : log.lines())
        line(l);
    line("");
    line(std::to_string(sessions) + (sessions == 1 ? " sessão" : " sessões") + ", " +
         std::to_string(log.problems()) + (log.problems() == 1 ? " problema" : " problemas"));
    return out;
}

// Gives the finished folder its name; never replaces anything.
fs::path nameFolder(const fs::path& temp, const Arguments& args, const Environment& env,
                    std::string& error) {
    const fs::path base = args.output.empty()
                              ? toNative(env.workingFolder) / toNative("dados-" + env.stamp)
                              : toNative(args.output);
    // Only the default name gets a number: "dados-X", then "dados-X-2", "dados-X-3", up to 999. A
    // name given with -o is tried once, and finding it taken is an error. An empty path returned
    // means failure, with the reason in error.
    for (int n = 1; n < 1000; ++n) {
        fs::path target = base;
        if (n > 1) target += toNative("-" + std::to_string(n));
        const auto r = fileSystem().renameNew(fromNative(temp), fromNative(target));
        if (r == FileSystem::Result::Ok) return target;
        if (r == FileSystem::Result::Exists && args.output.empty()) continue;
        if (r == FileSystem::Result::Exists) {
            error = "a pasta de saída " + displayText(fromNative(target)) +
                    " já existe: nada é substituído, escolha outro nome com -o";
            return {};
        }
        if (r == FileSystem::Result::Unsupported) {
            // A disk that cannot rename without replacing: the folder is made under its own
            // name, which fails when it exists, and the files are moved into it.
            std::error_code ec;
            if (!fs::create_directory(target, ec)) {
                // create_directory() returns false without an error code when the folder is
                // already there. For a default name that means trying the next number; a real
                // error, or a name given with -o, ends the attempt.
                if (!ec && args.output.empty()) continue;
                error =
                    "a pasta de saída " + displayText(fromNative(target)) + " não pode ser criada";
                return {};
            }
            for (const auto& e : fs::directory_iterator(temp, ec)) {
                fs::rename(e.path(), target / e.path().filename(), ec);
                if (ec) {
                    // This folder was created a few lines above, so removing it with the files
                    // already moved takes away nothing that was there before. What is still in
                    // temp is left to the caller, which removes it on an empty result.
                    fs::remove_all(target, ec);
                    error =
                        "os arquivos não puderam ser postos em " + displayText(fromNative(target));
                    return {};
                }
            }
            fs::remove(temp, ec);
            return target;
        }
        error = "a pasta " + displayText(fromNative(temp)) + " não pôde receber o nome " +
                displayText(fromNative(target));
        return {};
    }
    error = "nenhum nome livre para a pasta de saída";
    return {};
}

} // namespace

// Returns the exit code: 0 for help, version or a finished merge, 1 when there were no sessions or
// the output could not be made, 2 for wrong arguments.
int runMerge(const Arguments& args, const Environment& env) {
    auto err = [&](const std::string& s) {
        if (env.err) env.err(s);
    };
    switch (args.action) {
    case Arguments::Action::Help:
        if (env.out) env.out(helpText());
        return 0;
    case Arguments::Action::Version:
        if (env.out) env.out("orvalen-dados " + env.version + "\n");
        return 0;
    case Arguments::Action::Error:
        err("orvalen-dados: " + args.error + "\nUse --help para ver as opções.\n");
        return 2;
    case Arguments::Action::Run:
        break;
    }

    MergeInfo info;
    info.version = env.version;
    info.generated = env.now;
    // The default input keeps this list from being empty, which the call to front() in the "no
    // session found" message relies on.
    info.inputs = args.inputs.empty() ? std::vector<std::string>{env.defaultInput} : args.inputs;
    // An order given on the command line goes before the computer's locale. With neither,
    // dateOrder keeps its initial value and orderSource says that the locale does not settle it.
    // orderChosen is set only in the first case, so the reader can tell a choice from a guess.
    if (args.dateOrder) {
        info.dateOrder = *args.dateOrder;
        info.orderChosen = true;
        info.orderSource = "escolhida com --ordem-data";
    } else if (env.localeOrder) {
        info.dateOrder = *env.localeOrder;
        info.orderSource = "a do idioma deste computador, " + env.localeName;
    } else {
        info.orderSource = "o idioma deste computador (" + env.localeName +
                           ") não diz a ordem; escolha-a com --ordem-data";
    }

    Progress progress(env);
    Log log;
    // Set before the search for files, so that problems found there reach the terminal too. The
    // callback holds a reference to progress, which is declared before log and therefore outlives
    // it.
    log.problem = [&](const std::string& line) { progress.problem(line); };
    const std::vector<std::string> files = findInputFiles(info.inputs, log);
    ReadOptions options;
    options.dateOrder = info.dateOrder;
    options.orderChosen = info.orderChosen;
    std::vector<Session> sessions =
        readStudy(files, options, log, [&](std::size_t done, std::size_t total) {
            progress.show("Lendo " + std::to_string(done) + " de " + std::to_string(total) +
                          " arquivos");
        });
    // Removes the last "Lendo" line before the note on ambiguous dates may be printed.
    progress.clear();
    const auto ambiguous = std::count_if(sessions.begin(), sessions.end(), [](const Session& s) {
        return s.date == StartStatus::Ambiguous;
    });
    if (ambiguous) {
        const std::string note =
            std::to_string(ambiguous) +
            (ambiguous == 1 ? " data de início ambígua" : " datas de início ambíguas") +
            " (start_status ambigua, veja log.txt): confira e, se preciso, escolha a ordem com "
            "--ordem-data dmy, mdy ou ymd";
        log.info(note);
        err("orvalen-dados: " + note + "\n");
    }
    // Every complete block gives the CORRETO its schedule holds: one that does not was not
    // written by the program as it stands (an edited record, say).
    for (const Session& s : sessions) {
        const SessionSummary sum = summarize(s);
        for (std::size_t a = 0; a < 3; ++a) {
            const BlockSummary& b = sum.blocks[a];
            // The message below dereferences both the programmed rate and the scheduled count, so
            // it depends on matchesSchedule() being true for a block where either is unknown.
            if (b.matchesSchedule()) continue;
            log.warning(s.recordPath.empty() ? s.tablePath : s.recordPath,
                        "o bloco " + std::string(approachLabel(kApproaches[a])) + " tem " +
                            std::to_string(b.correto) + " CORRETO em " + std::to_string(b.items) +
                            " itens, mas a sequência de " + std::to_string(b.items) + " itens a " +
                            std::to_string(*s.table.session.programmedPct[a]) + "% tem " +
                            std::to_string(*b.scheduledCorreto) +
                            ": o registro não é o que o programa gravou");
        }
    }
    std::vector<KeyRow> key;
    info.pseudonyms = args.pseudonyms;
    // Runs before anything is written, so the tables and the report are made from the sessions as
    // it leaves them. The key rows stay in memory until the folder has its final name.
    if (args.pseudonyms) key = pseudonymize(sessions, log);
    // Checked before any folder is created, so a run that finds nothing leaves the disk as it was.
    if (sessions.empty()) {
        err("orvalen-dados: nenhuma sessão encontrada em " + displayText(info.inputs.front()) +
            (info.inputs.size() > 1 ? " e nas outras entradas" : "") + "; nada foi gravado.\n");
        return 1;
    }

    // Everything goes into a hidden folder beside the target, named only once it is whole.
    const fs::path parent =
        args.output.empty() ? toNative(env.workingFolder) : toNative(args.output).parent_path();
    // A bare name such as "saida" has no parent path, and "." then stands for the current folder.
    // Keeping the temporary folder beside the target lets the last step be a rename instead of a
    // copy across disks.
    const fs::path where = parent.empty() ? fs::path(".") : parent;
    if (!args.output.empty()) {
        std::error_code ec;
        // symlink_status() does not follow links, so even a link to nothing counts as a taken
        // name. This spares the work of writing; nameFolder() still decides, as the name may be
        // taken in the meantime.
        if (fs::exists(fs::symlink_status(toNative(args.output), ec))) {
            err("orvalen-dados: a pasta de saída " + displayText(args.output) +
                " já existe: nada é substituído, escolha outro nome com -o\n");
            return 1;
        }
    }
    // The unique tag keeps two merges running in the same place out of each other's folder.
    const fs::path temp = where / toNative(".dados-" + uniqueTag() + ".parcial");
    std::error_code ec;
    if (!fs::create_directory(temp, ec)) {
        err("orvalen-dados: não é possível criar a pasta de saída em " +
            displayText(fromNative(where)) + (ec ? " (" + ec.message() + ")" : "") + "\n");
        return 1;
    }
    // Removes the temporary folder, reports why and gives the exit code, so every failure between
    // its creation and its renaming can end with "return abandon(...)".
    auto abandon = [&](const std::string& why) {
        std::error_code ignored;
        fs::remove_all(temp, ignored);
        err("orvalen-dados: " + why + "; nenhuma pasta de saída foi deixada.\n");
        return 1;
    };

    progress.show("Gravando as tabelas");
    std::string error;
    if (!writeTables(fromNative(temp), sessions, info, log, error)) return abandon(error);
    // Drawing the report is optional: without the callback the merge still succeeds and the log
    // says the file was not made. A callback that fails, however, abandons the whole output.
    if (env.report) {
        progress.show("Gravando o relatório");
        if (!env.report(fromNative(temp / "relatorio.pdf"), sessions, info, error))
            return abandon("relatorio.pdf: " + error);
        log.info("relatorio.pdf");
    } else {
        log.info("relatorio.pdf não foi gravado: esta versão do programa não desenha o relatório");
    }
    progress.clear();
    // Written last, so that it holds the lines logged while the tables and the report were made.
    if (!writeText(temp / "log.txt", logText(log, info, sessions.size())))
        return abandon("log.txt não pôde ser gravado");

    // After a success the files are no longer under temp, so a later failure has to remove target
    // and cannot use abandon().
    const fs::path target = nameFolder(temp, args, env, error);
    if (target.empty()) return abandon(error);
    // The key goes beside the output, never into it, and never over another file.
    const std::string keyPath = fromNative(target) + "-chave.csv";
    // The key's name follows the final folder's, number included: "dados-X-2" gives
    // "dados-X-2-chave.csv". It can therefore be written only after the naming.
    if (args.pseudonyms &&
        fileSystem().write(keyPath, keyTable(key), true, true) != FileSystem::Result::Ok) {
        std::error_code ignored;
        // Without the key the codes could not be traced back to participants, so the finished
        // folder goes too.
        fs::remove_all(target, ignored);
        err("orvalen-dados: a chave dos pseudônimos não pôde ser gravada em " +
            displayText(keyPath) + " (já existe?); nenhuma pasta de saída foi deixada.\n");
        return 1;
    }

    // Each bool adds 0 or 1. The counts overlap: a session closed early can have its end line and
    // so count as complete without counting as finished.
    std::size_t finished = 0, complete = 0, recovered = 0, withoutTable = 0;
    for (const Session& s : sessions) {
        finished += reachedEnd(s.table.session);
        complete += s.table.session.complete;
        recovered += s.table.session.recovered;
        withoutTable += !s.measured;
    }
    std::string summary = std::to_string(sessions.size()) +
                          (sessions.size() == 1 ? " sessão" : " sessões") + " (" +
                          std::to_string(finished) + " até o fim, " + std::to_string(complete) +
                          " com a linha final, " + std::to_string(recovered) +
                          (recovered == 1 ? " recuperada" : " recuperadas");
    if (withoutTable)
        summary += ", " + std::to_string(withoutTable) +
                   " sem a tabela de itens: sem ms nem diferença para UTC";
    // Closes the parenthesis opened after the session count, which stays open until here so that
    // the clause on missing tables can join it.
    if (env.out)
        env.out(summary + "), " + std::to_string(log.problems()) +
                (log.problems() == 1 ? " problema" : " problemas") + " (veja log.txt).\nDados em " +
                displayText(fromNative(target)) + "\n");
    if (env.out && args.pseudonyms)
        env.out("Chave dos pseudônimos (código, nome, arquivos) em " + displayText(keyPath) +
                ": guarde-a à parte, longe dos dados, e não a compartilhe.\n");
    return 0;
}

} // namespace orv::study
