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

} // namespace
} // namespace orv::test
