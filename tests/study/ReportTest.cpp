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
#include <set>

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
             // Humanismo before: 70, 40, 70; after: 65, 65. Carla has no final rating: the
             // means are those of Ana (70 to 65) and Bruno (40 to 65) alone, as the change is.
             "antes: média 55,0",
             "depois: média 65,0",
             "2 sessões com as duas",
             "1 sessão só com \"antes\" (×)",
             "Humanismo: depois − antes +10,0, IC 95%: -180,6 a 200,6, 2 sessões (1 sem as duas "
             "avaliações, fora).",
             "Feedback por bloco",
             "Humanismo: CORRETO em 50,0% dos feedbacks dos 3 blocos completos (3 de 6), "
             "programado 50%.",
             // Carla's record stops after the heading of block 3: her block 2 is not known whole.
             "Behaviorismo: CORRETO em 50,0% dos feedbacks dos 2 blocos completos (2 de 4), "
             "programado 50%. 1 bloco interrompido, fora da barra.",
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
         {"Humanismo: CORRETO em 50,0% dos feedbacks do bloco completo (1 de 2), programado "
          "25%. 1 bloco interrompido, fora da barra.",
          "1 bloco completo com um número de CORRETO diferente do da sua sequência"})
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

// The sessions' records and tables in a folder, read as the merge reads them.
std::vector<study::Session> sessionsIn(const TempDir& dir) {
    study::Log log;
    return study::readStudy(study::findInputFiles({dir.path().string()}, log), study::ReadOptions{},
                            log);
}

// Two sessions whose every step was measured off its programmed time by the given ms, item by
// item: -5 ... 8 puts the whiskers at 0 and 5, the axis at -7,5 to 7,5, the outlier 7 just under
// its top and the 8 beyond it.
struct TimingStudy {
    TempDir dir;
    TimingStudy() {
        const std::vector<std::vector<int>> off = {{-5, 0, 0, 0, 1, 1}, {1, 2, 2, 5, 7, 8}};
        const char* names[] = {"Ana", "Bruno"};
        for (std::size_t s = 0; s < off.size(); ++s) {
            const std::string name = std::string(names[s]) + std::to_string(s + 1);
            const std::string record = exampleRecord(names[s], "17/03/2026 10:32:47");
            RecordRead read = readRecord(record, name + ".txt", {DateOrder::Dmy});
            TrialTable& t = read.table;
            t.session.sessionId = "s-" + name;
            t.session.startUtcOffsetMin = -180;
            std::size_t k = 0;
            for (TrialItem& i : t.items) {
                if (i.feedback == Feedback::None) continue;
                const int d = off[s].at(k++);
                i.prefeedbackMs = 1000 + d;
                i.feedbackMs = 3000 + d;
                i.blackoutMs = 1000 + d;
            }
            dir.write(name + ".txt", record);
            dir.write(name + ".csv", trialTableBytes(t));
        }
    }
};

// The page's axis ends at 7,5: what lies beyond is counted against 7,5, in the words of the
// axis itself, and -5 and 7 (on the axis) are drawn, not counted.
TEST(Report, ValuesBeyondTheAxisAreCountedAgainstItsOwnEnds) {
    TimingStudy study;
    const fs::path out = study.dir.path() / "saída";
    ASSERT_EQ(runDados({study.dir.path().string(), "-o", out.string()}, study.dir.folder()).code,
              0);
    const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
    for (const char* piece :
         {"7,5 5 2,5 0 -2,5 -5 -7,5",
          "pré-feedback: programado 1.000 ms; desvio mediano 1,0 ms, maior desvio 8 ms (n = 12); "
          "fora do eixo: 1 acima de 7,5 ms.",
          "feedback: programado 3.000 ms; desvio mediano 1,0 ms, maior desvio 8 ms (n = 12); fora "
          "do eixo: 1 acima de 7,5 ms.",
          "um valor igual ao fim do eixo é desenhado nele"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
    for (const char* wrong : {"acima de 8", "abaixo de -8", "abaixo de -7,5"})
        EXPECT_EQ(text.find(wrong), std::string::npos) << wrong << "\n---\n" << text;
}

// A median half way between two whole ms is shown rounded away from zero, its thousands grouped
// after the rounding.
TEST(Report, AMedianHalfWayRoundsUp) {
    const struct {
        int first, second;
        const char* shown;
    } cases[] = {
        {1000, 2001, "mediana 1.501 ms · n = 2"},
        {1000, 2000, "mediana 1.500 ms · n = 2"},
        {999, 1000, "mediana 1.000 ms · n = 2"},
        {4416, 4417, "mediana 4.417 ms · n = 2"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string record = exampleRecord("Ana", "17/03/2026 10:32:47");
        RecordRead read = readRecord(record, "Ana1.txt", {DateOrder::Dmy});
        TrialTable& t = read.table;
        t.session.sessionId = "s-ana";
        t.session.startUtcOffsetMin = -180;
        int k = 0;
        for (TrialItem& i : t.items)
            if (i.approach == Approach::Humanismo) i.firstAnswerMs = k++ == 0 ? c.first : c.second;
        ASSERT_EQ(k, 2);
        dir.write("Ana1.txt", record);
        dir.write("Ana1.csv", trialTableBytes(t));
        const fs::path out = dir.path() / "saída";
        ASSERT_EQ(runDados({dir.path().string(), "-o", out.string()}, dir.folder()).code, 0);
        const std::string text = squeezed(pdfText(out / "relatorio.pdf"));
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.shown << "\n---\n" << text;
    }
}

// Whether a mark covers part of a label: boxes that share more than a touch, or a line that
// passes through the label.
bool covers(const study::DrawnBox& mark, const study::DrawnBox& label) {
    constexpr double touch = 0.05;
    auto inside = [&](double x, double y, double pad) {
        return x > label.left - pad + touch && x < label.right + pad - touch &&
               y > label.top - pad + touch && y < label.bottom + pad - touch;
    };
    if (!mark.isLine)
        return std::min(mark.right, label.right) - std::max(mark.left, label.left) > touch &&
               std::min(mark.bottom, label.bottom) - std::max(mark.top, label.top) > touch;
    const double length = std::hypot(mark.right - mark.left, mark.bottom - mark.top);
    const int steps = std::max(1, static_cast<int>(length / 0.25));
    for (int k = 0; k <= steps; ++k) {
        const double f = static_cast<double>(k) / steps;
        if (inside(mark.left + (mark.right - mark.left) * f,
                   mark.top + (mark.bottom - mark.top) * f, mark.width / 2))
            return true;
    }
    return false;
}

// No mark lies over a label, on any page, whatever the study: one session, a few with one cut
// short, steps measured far off their times.
TEST(Report, NoMarkLiesOverALabelOnAnyPage) {
    ReportStudy three;
    TimingStudy timing;
    TempDir one;
    one.write("Ana1.txt", exampleRecord("Ana", "17/03/2026 10:32:47"));
    const struct {
        const char* name;
        const TempDir& dir;
    } studies[] = {
        {"three sessions", three.dir}, {"steps off their times", timing.dir}, {"one record", one}};
    for (const auto& c : studies) {
        const std::vector<study::Session> sessions = sessionsIn(c.dir);
        ASSERT_FALSE(sessions.empty()) << c.name;
        std::vector<study::DrawnBox> drawn;
        std::string error;
        ASSERT_TRUE(study::writeReport((c.dir.path() / "r.pdf").string(), sessions,
                                       study::MergeInfo{}, error, &drawn))
            << error;
        std::set<int> pages;
        std::size_t marks = 0;
        for (const study::DrawnBox& m : drawn) {
            pages.insert(m.page);
            if (m.label) continue;
            ++marks;
            for (const study::DrawnBox& l : drawn) {
                if (!l.label || l.page != m.page) continue;
                EXPECT_FALSE(covers(m, l))
                    << c.name << ", page " << m.page << ": a mark at (" << m.left << ", " << m.top
                    << ", " << m.right << ", " << m.bottom << ") over \"" << l.text << "\" at ("
                    << l.left << ", " << l.top << ", " << l.right << ", " << l.bottom << ")";
            }
        }
        EXPECT_EQ(pages, (std::set<int>{1, 2, 3, 4, 5})) << c.name;
        EXPECT_GT(marks, 0u) << c.name;
    }
}

// A session's rating without its pair is drawn apart from the pairs: Carla's 70 before, with no
// rating after, would otherwise lie on Ana's 70.
TEST(Report, ARatingWithoutItsPairHidesNoPair) {
    ReportStudy study;
    std::vector<study::DrawnBox> drawn;
    std::string error;
    ASSERT_TRUE(study::writeReport((study.dir.path() / "r.pdf").string(), sessionsIn(study.dir),
                                   study::MergeInfo{}, error, &drawn))
        << error;
    std::size_t crosses = 0;
    for (const study::DrawnBox& cross : drawn) {
        if (cross.page != 2 || cross.text != "sem par") continue;
        ++crosses;
        for (const study::DrawnBox& dot : drawn) {
            if (dot.page != 2 || dot.text != "par") continue;
            EXPECT_FALSE(covers(cross, dot))
                << "a cross at (" << cross.left << ", " << cross.top << ") over a pair's point";
        }
    }
    // Carla's three ratings before, two strokes each.
    EXPECT_EQ(crosses, 6u);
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
