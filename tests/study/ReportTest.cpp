// relatorio.pdf read back with pdftotext: its pages, and the figures they state.
#include "StudyFixture.h"
#include "support/Command.h"

#include "study/Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::string pdfText(const fs::path& pdf) {
    const std::string command =
        std::string(ORVALEN_PDFTOTEXT) + " -layout -enc UTF-8 '" + pdf.string() + "' -";
    return runCommand(command).output;
}

// pdftotext may break a line where the page does: compare with single blanks.
std::string squeezed(std::string text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Three sessions: Ana and Bruno with the program's tables (measured times), Carla from an older
// record alone, her final rating never made.
struct ReportStudy {
    TempDir dir;
    ReportStudy() {
        const std::string ana = exampleRecord("Ana", "17/03/2026 10:32:47");
        std::string bruno = exampleRecord("Bruno", "18/03/2026 11:00:00");
        bruno.replace(bruno.find("Humanismo: 70"), 13, "Humanismo: 40");
        dir.write("Ana1.txt", ana);
        dir.write("Ana1.csv", tableFor(ana, "Ana1.txt", "s-ana"));
        dir.write("Bruno2.txt", bruno);
        dir.write("Bruno2.csv", tableFor(bruno, "Bruno2.txt", "s-bruno"));
        dir.write("Carla3.txt", exampleRecord("Carla", "19/03/2026 08:15:00", 45));
    }
};

TEST(Report, StatesTheStudyAtAGlanceAndTitlesEveryPage) {
    ReportStudy study;
    const fs::path out = study.dir.path() / "saída";
    const DadosRun run =
        runDados({study.dir.path().string(), "-o", out.string()}, study.dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
    for (const char* piece : {
             "Relatório do estudo",
             "Sessões 3",
             "Até o fim (avaliação final confirmada) 2",
             "Com a linha final (janela fechada) 2",
             "Fechadas antes do fim 0",
             "Recuperadas do diário (interrompidas) 1",
             "Com tempos medidos em ms 2",
             "Participantes (nome e idade diferentes) 3",
             "Datas 17/03/2026 a 19/03/2026",
             "C:\\Experimento\\humanismo.txt (3 sessões)",
             // Carla stopped at the heading of block 3: her header names its file all the same.
             "C:\\Experimento\\psicanalise.txt (3 sessões)",
             "% acerto programado: 50% (3 sessões)",
             "10 / 30 / 10 ds (3 sessões)",
             "Carla 19/03/2026 08:15 4 recuperada do diário",
             "Ana 17/03/2026 10:32 6 até o fim, com ms",
             "Avaliações antes e depois",
             // Humanismo before: 70, 40, 70; after: 65, 65.
             "antes: média 60,0, n = 3",
             "depois: média 65,0, n = 2",
             // Paired: Ana 70 to 65, Bruno 40 to 65; Carla has no final rating.
             "Humanismo: depois − antes +10,0 (IC 95%: -180,6 a 200,6), 2 pares.",
             "Feedback por bloco",
             "Humanismo: CORRETO em 50,0% dos feedbacks dos 3 blocos completos (3 de 6), "
             "programado 50%.",
             // Carla's record stops after the heading of block 3: her block 2 is not known whole.
             "Behaviorismo: CORRETO em 50,0% dos feedbacks dos 2 blocos completos (2 de 4), "
             "programado 50%. 1 interrompido(s), fora da barra.",
             "Psicanálise: CORRETO em 50,0% dos feedbacks dos 2 blocos completos (2 de 4), "
             "programado 50%.",
             "Todo bloco completo deu o número de CORRETO da sua sequência",
             "Tempos de resposta por bloco",
             "medido pelo programa, em ms",
             "em ds, desde o item na tela",
             // Humanismo: 49 and 39 ds measured (Ana, Bruno), 59 and 49 - 10 from Carla's record.
             "mediana 44 ds · n = 6",
             "Verificação dos tempos",
             "feedback: programado 3.000 ms; desvio mediano",
             "página 5",
         })
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
    EXPECT_EQ(text.find("página 6"), std::string::npos);
}

// Records alone carry no measured times: the pages say so instead of drawing empty charts.
TEST(Report, SaysWhatIsNotMeasuredForRecordsWithoutTables) {
    TempDir dir;
    dir.write("Ana1.txt", exampleRecord("Ana", "17/03/2026 10:32:47"));
    const fs::path out = dir.path() / "saída";
    ASSERT_EQ(runDados({dir.path().string(), "-o", out.string()}, dir.folder()).code, 0);
    const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
    for (const char* piece : {"Nenhum tempo medido em ms", "Nenhum passo medido",
                              "em ds, desde o item na tela", "Com tempos medidos em ms 0",
                              // 59 (the first item) and 49 - 10 for the second.
                              "mediana 49 ds · n = 2"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
}

// A session closed at item 2 of block 1 has the end line, as a finished one does: the report
// counts it apart, and so do the tables and the summary.
TEST(Report, CountsASessionClosedEarlyApartFromTheFinishedOnes) {
    TempDir dir;
    dir.write("Ana1.txt", exampleRecord("Ana", "17/03/2026 10:32:47"));
    dir.write("Bia2.txt", closedRecord("Bia", "18/03/2026 10:00:00", 28));
    const fs::path out = dir.path() / "saída";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("2 sessões (1 até o fim, 2 com a linha final"), std::string::npos)
        << run.out;
    const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
    for (const char* piece :
         {"Até o fim (avaliação final confirmada) 1", "Com a linha final (janela fechada) 2",
          "Fechadas antes do fim 1", "Bia 18/03/2026 10:00 2 fechada antes do fim"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
    const auto sessions = csvRecords(TempDir::readPath(out / "sessoes.csv"));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("complete"), "1");
    EXPECT_EQ(sessions[0].at("reached_end"), "1");
    EXPECT_EQ(sessions[1].at("complete"), "1");
    EXPECT_EQ(sessions[1].at("reached_end"), "0");
    for (const auto& row : csvRecords(TempDir::readPath(out / "itens.csv")))
        EXPECT_EQ(row.at("reached_end"), row.at("participant") == "Ana" ? "1" : "0");
}

// A complete block's CORRETO count is fixed by its schedule: an edited record that gives another
// is a problem, in the log, the summary and the report. A block cut short is left out of the
// share it is compared with.
TEST(Report, ABlockOffItsScheduleIsAProblemAndPartialBlocksStayApart) {
    TempDir dir;
    std::string edited = exampleRecord("Ana", "17/03/2026 10:32:47");
    // Two items at 25% schedule no CORRETO; the record gives one.
    edited.replace(edited.find("humanismo.txt (50%)"), 19, "humanismo.txt (25%)");
    dir.write("Ana1.txt", edited);
    // Closed at item 2 of block 1: one CORRETO of one feedback, a partial block.
    dir.write("Bia2.txt", closedRecord("Bia", "18/03/2026 10:00:00", 28));
    const fs::path out = dir.path() / "saída";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(", 1 problema (veja log.txt)"), std::string::npos) << run.out;
    const std::string log = TempDir::readPath(out / "log.txt");
    EXPECT_NE(log.find("Ana1.txt: o bloco Humanismo tem 1 CORRETO em 2 itens, mas a sequência de "
                       "2 itens a 25% tem 0"),
              std::string::npos)
        << log;
    const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
    for (const char* piece :
         {"Humanismo: CORRETO em 50,0% dos feedbacks dos 1 blocos completos (1 de 2), programado "
          "25%. 1 interrompido(s), fora da barra.",
          "1 bloco(s) completo(s) com um número de CORRETO diferente do da sua sequência"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
    const auto sessions = csvRecords(TempDir::readPath(out / "sessoes.csv"));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].at("block_complete_humanismo"), "1");
    EXPECT_EQ(sessions[1].at("block_complete_humanismo"), "0");
    EXPECT_EQ(sessions[1].at("block_complete_behaviorismo"), "");
}

// The sessions' marks beside a bar: none may hide another, however many share a value.
TEST(Report, SessionMarksNeverOverlapAndStayInTheirStrip) {
    const double radius = 1.9, gap = 0.8, left = 100, right = 140;
    const struct {
        const char* name;
        std::vector<double> ys;
        std::size_t leftOut;
    } cases[] = {
        {"ten at one value", std::vector<double>(10, 200.0), 2},
        {"close values", {200, 201, 202.5, 199, 203, 204.4, 200.2}, 0},
        {"far apart", {100, 150, 200, 250}, 0},
        {"a complete and a partial block at one value", {200, 200}, 0},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        const auto xs = study::placeDots(c.ys, left, right, radius, gap);
        ASSERT_EQ(xs.size(), c.ys.size()) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(std::count(xs.begin(), xs.end(), std::nullopt)),
                  c.leftOut)
            << c.name;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (!xs[i]) continue;
            EXPECT_GE(*xs[i] - radius, left) << c.name;
            EXPECT_LE(*xs[i] + radius, right) << c.name;
            for (std::size_t k = 0; k < i; ++k) {
                if (!xs[k]) continue;
                EXPECT_GE(std::hypot(*xs[i] - *xs[k], c.ys[i] - c.ys[k]), 2 * radius)
                    << c.name << ": marks " << k << " and " << i;
            }
        }
    }
    // Far apart, every mark keeps the first place.
    for (const auto& x : study::placeDots({100, 150, 200}, left, right, radius, gap))
        EXPECT_EQ(x, left + radius);
}

TEST(Report, AFileThatCannotBeWrittenIsAnError) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(study::writeReport((dir.path() / "no" / "such" / "r.pdf").string(), {},
                                    study::MergeInfo{}, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace orv::test
