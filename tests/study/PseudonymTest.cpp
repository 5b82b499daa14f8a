// orvalen-dados --pseudonimos: no participant's name in any file of the output, and the key that
// gives them back written beside it.
#include "StudyFixture.h"
#include "support/Command.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// What a researcher could read in each output file: the CSV and text files as they are, the
// workbook's XML unpacked, the report's text.
std::string readable(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name == "dados.xlsx")
        return runCommand(std::string(ORVALEN_PYTHON) +
                          " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                          "print(''.join(z.read(n).decode('utf-8') for n in z.namelist()))\" '" +
                          file.string() + "'")
            .output;
    if (name == "relatorio.pdf")
        return runCommand(std::string(ORVALEN_PDFTOTEXT) + " -enc UTF-8 '" + file.string() + "' -")
            .output;
    return TempDir::readPath(file);
}

TEST(Pseudonyms, NoNameIsLeftInTheOutputAndTheKeyGivesThemBack) {
    TempDir dir;
    const std::string ana = exampleRecord("Ana Souza", "17/03/2026 10:32:47");
    dir.write("Ana Souza417.txt", ana);
    dir.write("Ana Souza417.csv", tableFor(ana, "Ana Souza417.txt", "s-ana"));
    dir.write("Bruno12.txt", exampleRecord("Bruno", "18/03/2026 14:05:09", 38));
    // Ana's second session, and a file named after a participant that is no record.
    dir.write("Ana Souza8.txt", exampleRecord("Ana Souza", "19/03/2026 08:00:00"));
    dir.write("Zélia2.txt", "anotações\r\n");
    // A name whose file name differs from it: the program made its quotes "_".
    const std::string lia = exampleRecord("Lia \"Li\" Reis", "20/03/2026 08:00:00");
    dir.write("Lia _Li_ Reis5.txt", lia);
    dir.write("Lia _Li_ Reis5.csv", tableFor(lia, "Lia _Li_ Reis5.txt", "s-lia"));
    const fs::path out = dir.path() / "saída";
    const DadosRun run =
        runDados({dir.path().string(), "-o", out.string(), "--pseudonimos"}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;

    for (const auto& e : fs::directory_iterator(out)) {
        const std::string text = readable(e.path());
        ASSERT_FALSE(text.empty()) << e.path();
        for (const char* name : {"Ana Souza", "Bruno", "Zélia", "Lia", "Reis"})
            EXPECT_FALSE(has(text, name)) << name << " in " << e.path().filename();
    }
    // One code per name, in the order of the sessions.
    std::vector<std::string> codes;
    for (const auto& row : csvRecords(TempDir::readPath(out / "sessoes.csv"))) {
        codes.push_back(row.at("participant"));
        EXPECT_EQ(row.at("record_file"), "");
        EXPECT_EQ(row.at("table_file"), "");
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"P001", "P002", "P001", "P003"}));
    EXPECT_EQ(csvRecords(TempDir::readPath(out / "sessoes.csv"))[0].at("measured"), "1");

    // The key, beside the output and named by it.
    const fs::path keyFile = dir.path() / "saída-chave.csv";
    EXPECT_TRUE(has(run.out, keyFile.string())) << run.out;
    const auto key = csvRecords(TempDir::readPath(keyFile));
    std::vector<std::string> rows;
    for (const auto& r : key)
        rows.push_back(r.at("code") + "|" + r.at("participant") + "|" +
                       fs::path(r.at("file")).filename().string());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "P001|Ana Souza|Ana Souza417.csv", "P001|Ana Souza|Ana Souza417.txt",
                        "P001|Ana Souza|Ana Souza8.txt", "P002|Bruno|Bruno12.txt",
                        "P003|Lia \"Li\" Reis|Lia _Li_ Reis5.csv",
                        "P003|Lia \"Li\" Reis|Lia _Li_ Reis5.txt", "arquivo 1||Zélia2.txt"}));

    // A key already there is never replaced: nothing is written then.
    const DadosRun again = runDados(
        {dir.path().string(), "-o", (dir.path() / "saída").string() + "-2", "--pseudonimos"},
        dir.folder());
    EXPECT_EQ(again.code, 0) << again.err;
    dir.write("saída-3-chave.csv", "minha");
    const DadosRun taken =
        runDados({dir.path().string(), "-o", (dir.path() / "saída-3").string(), "--pseudonimos"},
                 dir.folder());
    EXPECT_EQ(taken.code, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "saída-3"));
    EXPECT_EQ(TempDir::readPath(dir.path() / "saída-3-chave.csv"), "minha");
}

// Sessions of one participant name: told as a likely repeat of one person (same age and course,
// no other computer) or as likely namesakes, in the log and in same_name; and with
// --pseudonimos one code per name and age.
TEST(Pseudonyms, SessionsOfOneNameAreToldAsRepeatsOrNamesakesAndCodedByNameAndAge) {
    const struct {
        const char* file;
        const char* name;
        const char* age;
        const char* course;
        const char* computer; // of its table; nullptr: no table
        const char* sameName;
        const char* code;
    } sessions[] = {
        // Two people named Ana, on two computers.
        {"Ana1", "Ana", "21", "Psicologia", "LAB-01", "homonimo", "P001"},
        {"Ana2", "Ana", "34", "Letras", "LAB-02", "homonimo", "P002"},
        // One person typed two ways; the record without a table names no computer.
        {"ana sousa3", "ana sousa", "21", "Psicologia", nullptr, "repeticao", "P003"},
        {"Ána  Sousa4", "Ána  Sousa", "21", "psicologia", "LAB-01", "repeticao", "P003"},
        {"Bruno5", "Bruno", "21", "Psicologia", "LAB-01", "", "P004"},
        // The same name and age on another computer: namesakes, but one code.
        {"João6", "João", "21", "Psicologia", "LAB-01", "homonimo", "P005"},
        {"Joao7", "Joao", "21", "Psicologia", "LAB-02", "homonimo", "P005"},
    };
    TempDir dir;
    int day = 10;
    for (const auto& s : sessions) {
        std::string record = exampleRecord(s.name, std::to_string(day++) + "/03/2026 10:00:00");
        const Bytes from = W(", 21 anos, Psicologia");
        record.replace(record.find(from), from.size(),
                       W(", ") + W(s.age) + W(" anos, ") + W(s.course));
        dir.write(std::string(s.file) + ".txt", record);
        if (!s.computer) continue;
        std::string table =
            tableFor(record, std::string(s.file) + ".txt", std::string("s-") + s.file);
        for (auto at = table.find(";LAB-01;"); at != std::string::npos;
             at = table.find(";LAB-01;", at + 1))
            table.replace(at, 8, std::string(";") + s.computer + ";");
        dir.write(std::string(s.file) + ".csv", table);
    }
    for (const bool coded : {false, true}) {
        SCOPED_TRACE(coded ? "--pseudonimos" : "names");
        const fs::path out = dir.path() / (coded ? "codes" : "names");
        std::vector<std::string> args = {dir.path().string(), "-o", out.string()};
        if (coded) args.push_back("--pseudonimos");
        const DadosRun run = runDados(args, dir.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = csvRecords(TempDir::readPath(out / "sessoes.csv"));
        ASSERT_EQ(rows.size(), std::size(sessions));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].at("participant"), coded ? sessions[k].code : sessions[k].name)
                << sessions[k].file;
            EXPECT_EQ(rows[k].at("same_name"), sessions[k].sameName) << sessions[k].file;
        }
        // The report counts people as the codes do: the two Anas are two, João and Joao one.
        const std::string report =
            runCommand(std::string(ORVALEN_PDFTOTEXT) + " -layout -enc UTF-8 '" +
                       (out / "relatorio.pdf").string() + "' - | tr -s ' \\n' ' '")
                .output;
        EXPECT_TRUE(has(report, "Participantes (nome e idade diferentes) 5")) << report;
        const std::string log = TempDir::readPath(out / "log.txt");
        if (coded) {
            for (const char* name : {"Ana", "Sousa", "Bruno", "João", "Joao"})
                EXPECT_FALSE(has(log, name)) << name << " in\n" << log;
            continue;
        }
        // Each session of a shared name has its line, naming the others and what they share.
        const std::string r = dir.path().string() + "/";
        const struct {
            std::string file;
            std::vector<std::string> pieces;
        } lines[] = {
            {"Ana1.txt",
             {"1 outra sessão",
              "com outra idade, outro curso ou outro computador, " + r + "Ana2.txt"}},
            {"Ana2.txt", {"com outra idade, outro curso ou outro computador, " + r + "Ana1.txt"}},
            {"ana sousa3.txt",
             {"com a mesma idade e o mesmo curso, e nenhum outro computador, " + r +
              "Ána  Sousa4.txt"}},
            {"Ána  Sousa4.txt", {"provavelmente a mesma pessoa"}},
            {"João6.txt", {"provavelmente outra pessoa com o mesmo nome"}},
        };
        for (const auto& l : lines) {
            const auto at = log.find("AVISO     " + r + l.file + ": o mesmo nome");
            ASSERT_NE(at, std::string::npos) << l.file << " in\n" << log;
            const std::string line = log.substr(at, log.find("\r\n", at) - at);
            for (const std::string& piece : l.pieces)
                EXPECT_TRUE(has(line, piece)) << line;
        }
        EXPECT_FALSE(has(log, "Bruno5.txt: o mesmo nome")) << log;
        EXPECT_TRUE(has(log, "6 problemas")) << log;
    }
}

// A name used for many sessions (a pilot's "Teste") gives each a line that names a few of the
// others and counts the rest, not a line as long as the study.
TEST(Pseudonyms, AManyTimesSharedNameNamesAFewOthersAndCountsTheRest) {
    TempDir dir;
    for (int k = 1; k <= 8; ++k)
        dir.write("Teste" + std::to_string(k) + ".txt",
                  exampleRecord("Teste", std::to_string(10 + k) + "/03/2026 10:00:00"));
    const fs::path out = dir.path() / "out";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string log = TempDir::readPath(out / "log.txt");
    const std::string r = dir.path().string() + "/";
    const auto at = log.find("AVISO     " + r + "Teste1.txt: o mesmo nome");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.substr(at, log.find("\r\n", at) - at),
              "AVISO     " + r + "Teste1.txt: o mesmo nome de participante que 7 outras sessões: " +
                  "com a mesma idade e o mesmo curso, e nenhum outro computador, " + r +
                  "Teste2.txt, " + r + "Teste3.txt, " + r + "Teste4.txt, " + r + "Teste5.txt, " +
                  r + "Teste6.txt e mais 2 (provavelmente a mesma pessoa numa sessão repetida: " +
                  "confira antes de analisar)");
    for (const auto& row : csvRecords(TempDir::readPath(out / "sessoes.csv")))
        EXPECT_EQ(row.at("same_name"), "repeticao");
}

} // namespace
} // namespace orv::test
