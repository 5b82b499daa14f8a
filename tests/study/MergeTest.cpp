// orvalen-dados on a study folder: what it reads, skips and merges once, the tables it writes,
// and the output folder it never replaces or leaves half-written.
#include "StudyFixture.h"
#include "support/Command.h"

#include "study/Outputs.h"
#include "study/Study.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// A study's registro/ as a lab's disk has it after a few sessions, and a few things that are no
// sessions.
struct StudyFolder {
    TempDir dir{"estudo com acentuação"};
    fs::path registro = dir.path() / "registro";
    std::string ana = exampleRecord("Ana", "17/03/2026 10:32:47");

    StudyFolder() {
        fs::create_directories(registro / "cópias");
        put("Ana417.txt", ana);
        // Its rates typed on the setup page, unlike its configuration file.
        put("Ana417.csv", tableFor(ana, "Ana417.txt", "s-ana", -180, 1));
        // Killed during block 2: recovered from its journal, no end line.
        put("Bruno12.txt", exampleRecord("Bruno", "18/03/2026 14:05:09", 38));
        put("João da Silva3.txt", exampleRecord("João da Silva", "19/03/2026 08:00:00"));
        // A copy of Ana's record under another name, and her table copied elsewhere.
        put("cópias/Ana417 (1).txt", ana);
        // A table whose record is not here.
        const std::string carla = exampleRecord("Carla", "16/03/2026 16:45:00");
        put("Carla5.csv", tableFor(carla, "Carla5.txt", "s-carla"));
        put("vazio.txt", "");
        put("foto.txt", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
        put("anotações.txt", "Sessão de terça: a Ana chegou atrasada.\r\n");
        const std::string cut = exampleRecord("Davi", "18/03/2026 09:10:11");
        put("Davi8.txt", cut.substr(0, cut.find("10:34:19 49") + 7));
        put("planilha.csv", "nome;idade\r\nAna;21\r\n");
        put("leia-me.md", "# estudo\n");
        put(".orvalen-1a2b.journal", ana.substr(0, 900));
        // A file far larger than any record: never read.
        std::ofstream(registro / "grande.txt").close();
        fs::resize_file(registro / "grande.txt", std::uintmax_t{1} << 30);
    }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(registro / name, std::ios::binary) << bytes;
    }
    std::string read(const fs::path& p) const { return TempDir::readPath(p); }
};

TEST(Merge, WritesEveryOutputIntoANewFolder) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída 1";
    const DadosRun run =
        runDados({study.registro.string(), "-o", out.string()}, study.dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(entries(out),
              (std::vector<std::string>{"avaliacoes.csv", "dados.xlsx", "dicionario.txt",
                                        "itens.csv", "log.txt", "relatorio.pdf", "sessoes.csv"}));
    EXPECT_TRUE(has(run.out, "5 sessões")) << run.out;
    EXPECT_TRUE(has(run.out, out.string())) << run.out;
    // No hidden partial folder is left beside it.
    for (const std::string& name : entries(study.dir.path()))
        EXPECT_NE(name[0], '.') << name;
}

TEST(Merge, ReadsEverySessionOnceWithItsRowsAndMeasuredTimes) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    ASSERT_EQ(runDados({study.registro.string(), "-o", out.string()}, study.dir.folder()).code, 0);

    std::string why;
    const auto tables = readTrialTables(study.read(out / "itens.csv"), &why);
    ASSERT_TRUE(tables) << why;
    // By start: Carla (16/03), Ana (17/03), Davi (18/03 09:10), Bruno (18/03 14:05), João.
    std::vector<std::string> who;
    for (const TrialTable& t : *tables)
        who.push_back(t.session.participant);
    EXPECT_EQ(who, (std::vector<std::string>{"Carla", "Ana", "Davi", "Bruno", "João da Silva"}));

    const TrialTable& carla = (*tables)[0];
    const TrialTable& ana = (*tables)[1];
    const TrialTable& davi = (*tables)[2];
    const TrialTable& bruno = (*tables)[3];
    const TrialTable& joao = (*tables)[4];
    // Ana's table beside her record gave her id, her start's offset and the measured times.
    EXPECT_EQ(ana.session.sessionId, "s-ana");
    EXPECT_EQ(ana.session.start, "2026-03-17T10:32:47");
    EXPECT_EQ(ana.session.startUtcOffsetMin, -180);
    EXPECT_EQ(ana.items.size(), 6u);
    EXPECT_EQ(ana.items[0].firstAnswerMs, 59 * 100 - 1000 + 11);
    EXPECT_EQ(ana.session.before.ms, 376 * 100 + 42);
    EXPECT_EQ(carla.session.sessionId, "s-carla");
    EXPECT_EQ(carla.session.recordFile, "Carla5.txt");
    EXPECT_EQ(carla.items.size(), 6u);
    // Records without a table: ids from their bytes, no ms.
    EXPECT_EQ(bruno.session.sessionId.size(), 17u);
    EXPECT_EQ(bruno.session.sessionId[0], 'r');
    EXPECT_TRUE(bruno.session.recovered);
    EXPECT_FALSE(bruno.session.complete);
    EXPECT_EQ(bruno.items.size(), 3u);
    EXPECT_FALSE(bruno.items[0].firstAnswerMs);
    EXPECT_EQ(joao.session.recordFile, "João da Silva3.txt");
    EXPECT_TRUE(joao.session.complete);
    EXPECT_FALSE(davi.session.complete);
    EXPECT_FALSE(davi.session.recovered);
    EXPECT_EQ(davi.items.size(), 2u);
}

TEST(Merge, LogsEveryFileReadSkippedOrMergedOnceWithWhy) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    const DadosRun run =
        runDados({study.registro.string(), "-o", out.string()}, study.dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string log = study.read(out / "log.txt");
    const std::string r = study.registro.string() + "/";
    const struct {
        std::string line; // the start of the file's line
        const char* why;  // a piece of it
    } expected[] = {
        {"LIDO      " + r + "Ana417.txt", "com a tabela Ana417.csv"},
        {"LIDO      " + r + "Bruno12.txt", "recuperado do diário"},
        {"LIDO      " + r + "João da Silva3.txt", "6 itens"},
        {"LIDO      " + r + "Carla5.csv", "sem registro ao lado"},
        {"DUPLICADO " + r + "cópias/Ana417 (1).txt", "mesmos bytes de registro"},
        {"IGNORADO  " + r + "vazio.txt", "arquivo vazio"},
        {"IGNORADO  " + r + "foto.txt", "binário"},
        {"IGNORADO  " + r + "anotações.txt", "primeira linha"},
        {"IGNORADO  " + r + "planilha.csv", "falta a coluna session_id"},
        {"IGNORADO  " + r + "leia-me.md", "não é um registro"},
        {"IGNORADO  " + r + ".orvalen-1a2b.journal", "recuperá-la"},
        {"IGNORADO  " + r + "grande.txt", "maior que 256 MB"},
        {"AVISO     " + r + "Davi8.txt", "meio de uma linha"},
        {"LIDO      " + r + "Davi8.txt", "incompleto"},
    };
    for (const auto& e : expected) {
        const auto at = log.find(e.line + ": ");
        ASSERT_NE(at, std::string::npos) << e.line << "\n" << log;
        const std::string line = log.substr(at, log.find("\r\n", at) - at);
        EXPECT_TRUE(has(line, e.why)) << line;
    }
    // Every problem is also on stderr; what was read is not.
    for (const char* name : {"vazio.txt", "foto.txt", "grande.txt", "Davi8.txt"})
        EXPECT_TRUE(has(run.err, name)) << name;
    EXPECT_FALSE(has(run.err, "Ana417.txt"));
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
}

// A time column holds one form in every row: the local time, whether the session came with its
// table (which knows the offset) or from its record alone (which does not). The offset has a
// column of its own, and a session without its table is told in the summary and the log.
TEST(Merge, EveryTimeColumnHasOneFormInEveryRow) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    const DadosRun run =
        runDados({study.registro.string(), "-o", out.string()}, study.dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::regex local("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}");
    for (const char* table : {"itens.csv", "sessoes.csv"}) {
        std::map<std::string, std::string> offsets; // by participant
        for (const auto& row : csvRecords(study.read(out / table))) {
            EXPECT_TRUE(std::regex_match(row.at("start"), local))
                << table << " " << row.at("start");
            offsets[row.at("participant")] = row.at("start_utc_offset_min");
        }
        const std::map<std::string, std::string> expected = {
            {"Ana", "-180"}, {"Carla", "-180"}, {"Bruno", ""}, {"Davi", ""}, {"João da Silva", ""}};
        EXPECT_EQ(offsets, expected) << table;
    }
    EXPECT_TRUE(has(run.out, "3 sem a tabela de itens")) << run.out;
    const std::string log = study.read(out / "log.txt");
    for (const char* record : {"Bruno12.txt", "Davi8.txt", "João da Silva3.txt"}) {
        const auto at = log.find(std::string(record) + ": registro");
        ASSERT_NE(at, std::string::npos) << record << "\n" << log;
        EXPECT_TRUE(has(log.substr(at, log.find("\r\n", at) - at), "sem a tabela de itens"))
            << record;
    }
}

TEST(Merge, SessionsTableSumsUpEachBlock) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    ASSERT_EQ(runDados({study.registro.string(), "-o", out.string()}, study.dir.folder()).code, 0);
    const auto rows = csvRecords(study.read(out / "sessoes.csv"));
    ASSERT_EQ(rows.size(), 5u);
    const auto& ana = rows[1];
    const std::map<std::string, std::string> expected = {
        {"session_id", "s-ana"},
        {"record_file", "Ana417.txt"},
        {"table_file", "Ana417.csv"},
        {"start_status", "lida"},
        {"measured", "1"},
        {"config_file", "C:\\Experimento\\configpadrao.txt"},
        {"config_edited", "1"},
        {"computer", "LAB-01"},
        {"items_humanismo", "2"},
        {"correto_humanismo", "1"},
        {"scheduled_correto_humanismo", "1"}, // 2 items at 50%
        {"feedbacks_humanismo", "2"},
        {"sim_humanismo", "1"},
        // First answers 59 and 49 ds: the median of two is their mean.
        {"median_first_answer_ds_humanismo", "54"},
        {"median_first_answer_ms_humanismo", "4417"},  // (4911 + 3922) / 2, half up
        {"median_first_answer_ds_behaviorismo", "50"}, // (59 + 40) / 2 = 49.5 rounds up
        // From the item's appearance: 4911 and 3922 ms, 49 and 39 ds.
        {"median_response_time_ds_humanismo", "44"},
        {"median_response_time_ms_humanismo", "4417"},
        {"items_total", "6"},
        {"sim_pct", "50"}, // NAO, SIM, NAO, NAO, SIM, SIM
        {"rating_before_psicanalise", "20"},
        {"rating_after_ds", "229"},
        {"rating_after_ms", "22917"},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(ana.at(column), value) << column;
    const auto& bruno = rows[3];
    EXPECT_EQ(bruno.at("measured"), "0");
    EXPECT_EQ(bruno.at("computer"), "");      // a record alone does not say
    EXPECT_EQ(bruno.at("config_edited"), ""); // nor whether its setup differed from the file
    EXPECT_EQ(bruno.at("scheduled_correto_behaviorismo"), ""); // killed in the block
    EXPECT_EQ(rows[0].at("config_edited"), "0");               // Carla's table
    EXPECT_EQ(bruno.at("table_file"), "");
    EXPECT_EQ(bruno.at("items_psicanalise"), "0");
    EXPECT_EQ(bruno.at("median_first_answer_ds_psicanalise"), "");
    EXPECT_EQ(bruno.at("rating_after_humanismo"), "");
    EXPECT_EQ(rows[0].at("record_file"), ""); // Carla: a table without its record

    // Ratings in long form: a row per rating given, none for the final one Bruno never made.
    const auto ratings = csvRecords(study.read(out / "avaliacoes.csv"));
    ASSERT_EQ(ratings.size(), 3u * 6 + 2 * 3); // Davi and Bruno: only the first rating
    const auto& first = ratings[6];            // Ana's first
    EXPECT_EQ(first.at("session_id"), "s-ana");
    EXPECT_EQ(first.at("moment"), "before");
    EXPECT_EQ(first.at("approach_code"), "humanismo");
    EXPECT_EQ(first.at("value"), "70");
    EXPECT_EQ(first.at("duration_ds"), "376");
    EXPECT_EQ(first.at("duration_ms"), "37642");
    for (const char* rate :
         {"programmed_pct_correct_humanismo", "programmed_pct_correct_behaviorismo",
          "programmed_pct_correct_psicanalise"})
        EXPECT_EQ(first.at(rate), "50") << rate;
}

// A session closed in block 1 has no rows of blocks 2 and 3, but its record's header names their
// item files and rates: the sessions' table takes them from there.
TEST(Merge, ASessionClosedEarlyKeepsTheFilesAndRatesItsHeaderNames) {
    const std::string record = closedRecord("Ana", "17/03/2026 10:32:47", 32);
    const struct {
        const char* name;
        bool table;
    } cases[] = {{"with its table", true}, {"from its record alone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        d.write("Ana7.txt", record);
        if (c.table) d.write("Ana7.csv", tableFor(record, "Ana7.txt", "s1"));
        const fs::path out = d.path() / "out";
        const DadosRun run = runDados({d.path().string(), "-o", out.string()}, d.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = csvRecords(TempDir::readPath(out / "sessoes.csv"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("measured"), c.table ? "1" : "0");
        EXPECT_EQ(rows[0].at("items_behaviorismo"), "0");
        for (const char* block : {"humanismo", "behaviorismo", "psicanalise"}) {
            EXPECT_EQ(rows[0].at(std::string("item_file_") + block),
                      std::string("C:\\Experimento\\") + block + ".txt");
            EXPECT_EQ(rows[0].at(std::string("programmed_pct_correct_") + block), "50");
        }
    }
}

TEST(Merge, ATableThatDisagreesWithItsRecordGivesWayToTheRecord) {
    TempDir dir;
    const std::string record = exampleRecord("Ana", "17/03/2026 10:32:47");
    std::string table = tableFor(record, "Ana7.txt", "s1");
    table.replace(table.find("Muito bem!"), 10, "Muito mal!");
    dir.write("Ana7.txt", record);
    dir.write("Ana7.csv", table);
    const fs::path out = dir.path() / "out";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(has(run.err, "não confere com o registro")) << run.err;
    const auto tables = readTrialTables(TempDir::readPath(out / "itens.csv"));
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->size(), 1u);
    EXPECT_EQ(tables->front().items[0].feedbackPhrase, "Muito bem!");
    EXPECT_FALSE(tables->front().items[0].firstAnswerMs);
}

// A record damaged after the session (cut short by a full disk or a copy) or one whose
// participant line splits more than one way still has its table beside it: when the table is the
// same session's and holds everything the record holds, its rows and times are kept.
TEST(Merge, ATableThatHoldsAllItsRecordHoldsIsKept) {
    const std::string whole = exampleRecord("Ana", "17/03/2026 10:32:47");
    // The participant typed "Ana, 20 anos, Letras" as her name: the line splits two ways.
    const std::string commaName = exampleRecord("Ana, 20 anos, Letras", "17/03/2026 10:32:47");
    std::string commaTable = tableFor(commaName, "Ana7.txt", "s1");
    {
        auto t = readTrialTables(commaTable);
        ASSERT_TRUE(t);
        TrialSession& s = t->front().session;
        s.participant = "Ana, 20 anos, Letras";
        s.age = "21";
        s.course = "Psicologia";
        commaTable = trialTableBytes(t->front());
    }
    std::string otherName = tableFor(whole, "Ana7.txt", "s1");
    for (auto at = otherName.find(";Ana;"); at != std::string::npos; at = otherName.find(";Ana;"))
        otherName.replace(at, 5, ";Bia;");
    const std::string shortTable = [&] {
        auto t = readTrialTables(tableFor(whole, "Ana7.txt", "s1"));
        t->front().items.resize(4);
        return trialTableBytes(t->front());
    }();
    const struct {
        const char* name;
        std::string record, table;
        bool kept;
        const char* participant;
        const char* age;
        const char* logged; // a piece of the table's line in log.txt
    } cases[] = {
        {"a record cut in the middle of a line in block 2",
         whole.substr(0, whole.find("10:34:41 40") + 11), tableFor(whole, "Ana7.txt", "s1"), true,
         "Ana", "21", "usados os dados da tabela"},
        {"a name that holds \", 20 anos, \"", commaName, commaTable, true, "Ana, 20 anos, Letras",
         "21", "participante, idade e curso lidos da tabela"},
        {"a table of another participant", whole, otherName, false, "Ana", "21", "não confere"},
        {"a table with fewer items than the whole record", whole, shortTable, false, "Ana", "21",
         "não confere"},
        {"a table whose items a cut record contradicts", whole.substr(0, whole.find("10:34:41 40")),
         [&] {
             std::string t = tableFor(whole, "Ana7.txt", "s1");
             t.replace(t.find("Muito bem!"), 10, "Muito mal!");
             return t;
         }(),
         false, "Ana", "21", "não confere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("Ana7.txt", c.record);
        dir.write("Ana7.csv", c.table);
        const fs::path out = dir.path() / "out";
        const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        const auto tables = readTrialTables(TempDir::readPath(out / "itens.csv"));
        ASSERT_TRUE(tables);
        ASSERT_EQ(tables->size(), 1u);
        const TrialTable& t = tables->front();
        EXPECT_EQ(t.session.participant, c.participant);
        EXPECT_EQ(t.session.age, c.age);
        if (c.kept) {
            EXPECT_EQ(t.items.size(), 6u);
            for (const TrialItem& i : t.items)
                EXPECT_TRUE(i.firstAnswerMs) << i.itemNumber;
            EXPECT_TRUE(t.session.complete);
        } else {
            EXPECT_FALSE(t.items.front().firstAnswerMs);
        }
        const std::string log = TempDir::readPath(out / "log.txt");
        const auto at = log.find("Ana7.csv: ");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_TRUE(has(log.substr(at, log.find("\r\n", at) - at), c.logged)) << log;
    }
}

// Copies of one session (a stub recovered from the journal beside the record saved at close, a
// record copied into another folder): the most complete one is kept, whichever name sorts first
// and whichever was found first, and the log says which and why.
TEST(Merge, OfTheCopiesOfASessionTheMostCompleteIsKept) {
    const std::string start = "17/03/2026 10:32:47";
    const std::string whole = exampleRecord("Ana", start);
    const std::string stub = exampleRecord("Ana", start, 31);   // 2 items, no end line
    const std::string longer = exampleRecord("Ana", start, 42); // 4 items, no end line
    const std::string closed = closedRecord("Ana", start, 31);  // 2 items and the end line
    struct Copy {
        std::string name; // without extension
        std::string record;
        bool table; // with its trial table, id "s-ana"
    };
    const struct {
        const char* name;
        std::vector<Copy> copies;
        const char* kept;  // record_file of the row kept
        std::size_t items; // its items
        const char* why;   // the reason in the DUPLICADO line
    } cases[] = {
        {"a recovered stub that sorts first",
         {{"Ana233", stub, true}, {"Ana444", whole, true}},
         "Ana444.txt",
         6,
         "mantida a cópia Ana444.txt: tem a linha final"},
        {"a recovered stub that sorts last",
         {{"Ana233", whole, true}, {"Ana444", stub, true}},
         "Ana233.txt",
         6,
         "mantida a cópia Ana233.txt: tem a linha final"},
        {"the end line weighs more than items",
         {{"Ana1", longer, true}, {"Ana2", closed, true}},
         "Ana2.txt",
         2,
         "mantida a cópia Ana2.txt: tem a linha final"},
        {"without end lines, more items",
         {{"Ana1", longer, true}, {"Ana2", stub, true}},
         "Ana1.txt",
         4,
         "mantida a cópia Ana1.txt: tem mais itens (4 contra 2)"},
        {"without end lines, more items found last",
         {{"Ana1", stub, true}, {"Ana2", longer, true}},
         "Ana2.txt",
         4,
         "mantida a cópia Ana2.txt: tem mais itens (4 contra 2)"},
        {"a recovered stub and the complete record, neither with its table",
         {{"Ana233", stub, false}, {"Ana444", whole, false}},
         "Ana444.txt",
         6,
         "mantida a cópia Ana444.txt: tem a linha final"},
        {"a recovered stub with its table and the complete record without",
         {{"Ana233", whole, false}, {"Ana444", stub, true}},
         "Ana233.txt",
         6,
         "mantida a cópia Ana233.txt: tem a linha final"},
        {"the same bytes, the copy with the table found last",
         {{"Ana1", whole, false}, {"Ana2", whole, true}},
         "Ana2.txt",
         6,
         "mantida a cópia Ana2.txt: tem a tabela de itens com os tempos em ms"},
        {"the same bytes, the copy with the table found first",
         {{"Ana1", whole, true}, {"Ana2", whole, false}},
         "Ana1.txt",
         6,
         "mantida a cópia Ana1.txt: tem a tabela de itens com os tempos em ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const Copy& copy : c.copies) {
            dir.write(copy.name + ".txt", copy.record);
            if (copy.table)
                dir.write(copy.name + ".csv", tableFor(copy.record, copy.name + ".txt", "s-ana"));
        }
        const fs::path out = dir.path() / "out";
        const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = csvRecords(TempDir::readPath(out / "sessoes.csv"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("record_file"), c.kept);
        EXPECT_EQ(rows[0].at("items_total"), std::to_string(c.items));
        const std::string log = TempDir::readPath(out / "log.txt");
        const auto at = log.find("DUPLICADO ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::string line = log.substr(at, log.find("\r\n", at) - at);
        EXPECT_TRUE(has(line, c.why)) << line;
        EXPECT_FALSE(has(line, std::string(c.kept) + ": a mesma")) << line;
    }
}

// A date that orders read as different days (03/04/2026) is settled by a record of its folder
// written the same way whose date only one order reads (04/13/2026); alone, it is read in the
// order chosen, or told as ambiguous. --ordem-data never changes a date something settles.
TEST(Merge, ReadsDatesAsTheRecordsSettleThemOrTheChosenOrderAndTellsAmbiguity) {
    const std::string ana = exampleRecord("Ana", "03/04/2026 10:32:47");
    const std::string bia = exampleRecord("Bia", "04/13/2026 10:32:47");
    const struct {
        const char* anaFolder;
        const char* biaFolder;
        std::vector<std::string> extra;
        const char *ana, *anaStatus;
    } cases[] = {
        {"", "", {}, "2026-03-04T10:32:47", "deduzida"},
        {"", "", {"--ordem-data", "dmy"}, "2026-03-04T10:32:47", "deduzida"},
        {"a", "b", {}, "2026-04-03T10:32:47", "ambigua"},
        {"a", "b", {"--ordem-data", "mdy"}, "2026-03-04T10:32:47", "escolhida"},
        {"a", "b", {"--ordem-data=dmy"}, "2026-04-03T10:32:47", "escolhida"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++n);
        TempDir dir;
        for (const char* folder : {c.anaFolder, c.biaFolder})
            if (*folder) dir.mkdir(folder);
        dir.write(std::string(c.anaFolder) + (*c.anaFolder ? "/" : "") + "Ana1.txt", ana);
        dir.write(std::string(c.biaFolder) + (*c.biaFolder ? "/" : "") + "Bia2.txt", bia);
        const fs::path out = dir.path() / "out";
        std::vector<std::string> args = {dir.path().string(), "-o", out.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const DadosRun run = runDados(args, dir.folder());
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = csvRecords(TempDir::readPath(out / "sessoes.csv"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].at("start"), c.ana);
        EXPECT_EQ(rows[0].at("start_status"), c.anaStatus);
        // 13 is no month: the 13th of April in any order asked for.
        EXPECT_EQ(rows[1].at("start"), "2026-04-13T10:32:47");
        EXPECT_EQ(rows[1].at("start_status"), "lida");
        const bool ambiguous = std::string(c.anaStatus) == "ambigua";
        EXPECT_EQ(has(run.err, "ambígua"), ambiguous) << run.err;
        // Summed up once, with what settles it.
        EXPECT_EQ(has(run.err, "1 data de início ambígua (start_status ambigua, veja log.txt): "
                               "confira e, se preciso, escolha a ordem com --ordem-data"),
                  ambiguous)
            << run.err;
        const std::string log = TempDir::readPath(out / "log.txt");
        EXPECT_TRUE(has(log, "Ordem das datas ambíguas: ")) << log;
        EXPECT_TRUE(has(log, ambiguous ? "1 problema" : "0 problemas")) << log;
    }
}

// An ambiguous date beside a time that cannot be read gives no start in any order: it is
// unreadable, not ambiguous.
TEST(Merge, AnAmbiguousDateWithAnUnreadableTimeLeavesTheStartEmpty) {
    TempDir dir;
    dir.write("Ana1.txt", exampleRecord("Ana", "03/04/2026 10:61:47"));
    const fs::path out = dir.path() / "out";
    const DadosRun run = runDados({dir.path().string(), "-o", out.string()}, dir.folder());
    ASSERT_EQ(run.code, 0) << run.err;
    const auto rows = csvRecords(TempDir::readPath(out / "sessoes.csv"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("start"), "");
    EXPECT_EQ(rows[0].at("start_status"), "ilegivel");
    const std::string log = TempDir::readPath(out / "log.txt");
    EXPECT_TRUE(has(log, "hora de início ilegível")) << log;
    EXPECT_FALSE(has(log, "\"03/04/2026\" ambígua")) << log;
}

// A study of computers set to Portuguese (Brazil) and to English (United States) on one shared
// folder, with and without trial tables: every date is right or told, and nothing is told that
// is not so.
TEST(Merge, AStudyOfTwoLocalesGetsEveryDateRightOrToldWithNoFalseWarning) {
    auto enUs = [](const std::string& name, const std::string& start) {
        return withDesignators(exampleRecord(name, start));
    };
    const std::string ana = exampleRecord("Ana", "04/01/2027 09:05:07");
    const std::string dora = enUs("Dora", "1/4/2027 5:15:04 PM");
    const struct {
        const char* file;
        std::string record;
        bool table;
        const char* start;
        const char* status;
    } files[] = {
        // pt_BR: the 4th of January from its table; the 5th from the order Ana's table shows.
        {"registro/Ana1", ana, true, "2027-01-04T09:05:07", "lida"},
        {"registro/Bia2", exampleRecord("Bia", "05/01/2027 10:00:00"), false, "2027-01-05T10:00:00",
         "deduzida"},
        {"registro/Caio3", exampleRecord("Caio", "13/01/2027 08:30:00"), false,
         "2027-01-13T08:30:00", "lida"},
        // en_US: the 13th of January shows month first; the 4th of January read so.
        {"registro/Dora4", dora, false, "2027-01-04T17:15:04", "deduzida"},
        {"registro/Edu5", enUs("Edu", "1/13/2027 9:00:00 AM"), false, "2027-01-13T09:00:00",
         "lida"},
        {"registro/Fabio6", enUs("Fabio", "1/14/2027 9:00:00 AM"), true, "2027-01-14T09:00:00",
         "lida"},
        // Alone in its folder: only its clock hints at month first, which is not proof.
        {"sala2/Gil7", enUs("Gil", "1/4/2027 5:15:04 PM"), false, "2027-01-04T17:15:04", "ambigua"},
    };
    for (const bool withSala2 : {false, true}) {
        for (const char* order : {"", "mdy", "dmy"}) {
            SCOPED_TRACE(std::string(withSala2 ? "with sala2, " : "") + order);
            TempDir dir;
            dir.mkdir("registro");
            dir.mkdir("sala2");
            for (const auto& f : files) {
                if (!withSala2 && std::string(f.file).starts_with("sala2")) continue;
                dir.write(std::string(f.file) + ".txt", f.record);
                if (f.table)
                    dir.write(std::string(f.file) + ".csv",
                              tableFor(f.record, fs::path(f.file).filename().string() + ".txt",
                                       std::string("s-") + f.file));
            }
            const fs::path out = dir.path() / "out";
            std::vector<std::string> args = {dir.path().string(), "-o", out.string()};
            if (*order) args.insert(args.end(), {"--ordem-data", order});
            const DadosRun run = runDados(args, dir.folder());
            ASSERT_EQ(run.code, 0) << run.err;
            std::map<std::string, std::pair<std::string, std::string>> got;
            for (const auto& row : csvRecords(TempDir::readPath(out / "sessoes.csv")))
                got[row.at("participant")] = {row.at("start"), row.at("start_status")};
            for (const auto& f : files) {
                const std::string who = fs::path(f.file).stem().string();
                const std::string name = who.substr(0, who.find_first_of("0123456789"));
                if (!withSala2 && name == "Gil") continue;
                std::pair<std::string, std::string> want{f.start, f.status};
                if (name == "Gil" && *order) {
                    want = {std::string(order) == "mdy" ? "2027-01-04T17:15:04"
                                                        : "2027-04-01T17:15:04",
                            "escolhida"};
                }
                EXPECT_EQ(got[name], want) << name;
            }
            const std::string log = TempDir::readPath(out / "log.txt");
            const bool told = withSala2 && !*order;
            EXPECT_EQ(has(log, "AVISO"), told) << log;
            EXPECT_TRUE(has(log, told ? "1 problema" : "0 problemas")) << log;
            if (told) {
                EXPECT_TRUE(has(log, "Gil7.txt: data de início \"1/4/2027\" ambígua: lida na "
                                     "ordem mdy"))
                    << log;
                EXPECT_TRUE(has(log, "dmy a leria como 2027-04-01")) << log;
            }
        }
    }
}

TEST(Merge, NeverReplacesAFolderAndLeavesNoneHalfWritten) {
    TempDir dir;
    dir.mkdir("registro");
    std::ofstream(dir.path() / "registro" / "Ana1.txt", std::ios::binary)
        << exampleRecord("Ana", "17/03/2026 10:32:47");
    const std::string registro = (dir.path() / "registro").string();

    // Without -o: a folder named after the moment, and another beside it the next time.
    EXPECT_EQ(runDados({registro}, dir.path().string()).code, 0);
    EXPECT_EQ(runDados({registro}, dir.path().string()).code, 0);
    EXPECT_EQ(
        entries(dir.path()),
        (std::vector<std::string>{"dados-20260320-090000", "dados-20260320-090000-2", "registro"}));
    // No input given: the study's registro/.
    EXPECT_EQ(runDados({}, dir.path().string(), registro).code, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "dados-20260320-090000-3" / "itens.csv"));

    // -o naming a folder that exists: refused, the folder untouched.
    dir.mkdir("pronta");
    dir.write("pronta/meu.txt", "meu");
    const DadosRun taken =
        runDados({registro, "-o", (dir.path() / "pronta").string()}, dir.folder());
    EXPECT_EQ(taken.code, 1);
    EXPECT_TRUE(has(taken.err, "já existe")) << taken.err;
    EXPECT_EQ(entries(dir.path() / "pronta"), (std::vector<std::string>{"meu.txt"}));

    // An output that cannot be made (its parent is a file): nothing is left behind.
    dir.write("arquivo", "x");
    const DadosRun blocked =
        runDados({registro, "-o", (dir.path() / "arquivo" / "out").string()}, dir.folder());
    EXPECT_EQ(blocked.code, 1);
    EXPECT_FALSE(blocked.err.empty());

    // Nothing to merge: said, and no folder.
    dir.mkdir("vazia");
    const DadosRun none =
        runDados({(dir.path() / "vazia").string()}, (dir.path() / "vazia").string());
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(has(none.err, "nenhuma sessão")) << none.err;
    EXPECT_TRUE(entries(dir.path() / "vazia").empty());

    // An earlier output folder among the inputs is not read again.
    const DadosRun again =
        runDados({dir.path().string(), "-o", (dir.path() / "nova").string()}, dir.folder());
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(has(TempDir::readPath(dir.path() / "nova" / "log.txt"),
                    "pasta de saída de uma mesclagem anterior"));
    EXPECT_TRUE(has(again.out, "1 sessão")) << again.out;
}

// Arguments as typed on a command line, for a failure's message.
std::string spaced(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& s : args)
        out += s + " ";
    return out;
}

TEST(Merge, TakesItsArguments) {
    using A = study::Arguments::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::vector<std::string> inputs;
        std::string output;
        std::optional<DateOrder> order;
    } cases[] = {
        {{}, A::Run, {}, "", std::nullopt},
        {{"registro", "x.txt"}, A::Run, {"registro", "x.txt"}, "", std::nullopt},
        {{"-o", "out", "r"}, A::Run, {"r"}, "out", std::nullopt},
        {{"--ordem-data", "ymd", "r"}, A::Run, {"r"}, "", DateOrder::Ymd},
        {{"--ordem-data=mdy"}, A::Run, {}, "", DateOrder::Mdy},
        {{"--", "-o"}, A::Run, {"-o"}, "", std::nullopt},
        {{"--help"}, A::Help, {}, "", std::nullopt},
        {{"r", "--version"}, A::Version, {"r"}, "", std::nullopt},
        {{"--ordem-data", "dma"}, A::Error, {}, "", std::nullopt},
        {{"-o"}, A::Error, {}, "", std::nullopt},
        {{"-o", "a", "-o", "b"}, A::Error, {}, "a", std::nullopt},
        {{"--pasta", "x"}, A::Error, {}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto a = study::parseArguments(c.args);
        const std::string shown = spaced(c.args);
        EXPECT_EQ(a.action, c.action) << shown;
        if (a.action == A::Error) {
            EXPECT_FALSE(a.error.empty()) << shown;
            continue;
        }
        EXPECT_EQ(a.inputs, c.inputs) << shown;
        EXPECT_EQ(a.output, c.output) << shown;
        EXPECT_EQ(a.dateOrder, c.order) << shown;
    }
}

// The arguments are taken in order: the first one that decides (help, version, a wrong option or
// value) does so whatever follows, and a refusal quotes it as typed. Paths keep their bytes, UTF-8
// or not.
TEST(Merge, TheFirstArgumentThatDecidesIsTheOneTold) {
    using A = study::Arguments::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::string error;
        std::vector<std::string> inputs;
        std::string output;
    } cases[] = {
        {{"--help", "--pasta"}, A::Help, "", {}, ""},
        {{"--pasta", "--help"}, A::Error, "opção desconhecida: --pasta", {}, ""},
        {{"r", "--version", "-o"}, A::Version, "", {"r"}, ""},
        {{"--ordem-data", "dma", "--help"},
         A::Error,
         "--ordem-data aceita dmy, mdy ou ymd, não \"dma\"",
         {},
         ""},
        {{"-xyz", "--pasta"}, A::Error, "opção desconhecida: -xyz", {}, ""},
        {{"--pseudonimos=1"}, A::Error, "opção desconhecida: --pseudonimos=1", {}, ""},
        {{"r", "--saida"}, A::Error, "--saida precisa de um valor", {}, ""},
        {{"-o", "a", "--saida", "b"}, A::Error, "-o dado duas vezes", {}, ""},
        {{"-o", ""}, A::Error, "-o precisa do nome de uma pasta", {}, ""},
        // A value is the next argument, whatever it looks like.
        {{"-o", "--help", "--", "--pasta"}, A::Run, "", {"--pasta"}, "--help"},
        {{"--saida=sa\xED"
          "da",
          "registro \xC3\xA3\xE3"},
         A::Run,
         "",
         {"registro \xC3\xA3\xE3"},
         "sa\xED"
         "da"},
        {{"-oout", "-"}, A::Run, "", {"-"}, "out"},
    };
    for (const auto& c : cases) {
        const auto a = study::parseArguments(c.args);
        const std::string shown = spaced(c.args);
        EXPECT_EQ(a.action, c.action) << shown;
        EXPECT_EQ(a.error, c.error) << shown;
        if (c.action == A::Run) {
            EXPECT_EQ(a.inputs, c.inputs) << shown;
            EXPECT_EQ(a.output, c.output) << shown;
        }
    }
}

// What --help and --version print, byte for byte, from the command as installed.
TEST(Merge, PrintsItsHelpAndVersionInPortuguese) {
    const CommandRun help = runCommand(std::string(ORVALEN_DADOS) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output,
              "Uso: orvalen-dados [PASTA ou ARQUIVOS...] [-o SAÍDA] [--ordem-data dmy|mdy|ymd]\n"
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
              "  --version             a versão\n");
    const CommandRun version = runCommand(std::string(ORVALEN_DADOS) + " -hx --version");
    EXPECT_EQ(version.status, 2);
    const CommandRun shown = runCommand(std::string(ORVALEN_DADOS) + " --version --help");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output, "orvalen-dados 1.0\n");
}

// The outputs as a researcher's tools see them: Python's csv module reads the three tables, and
// the workbook is a zip with the three sheets.
TEST(Merge, PythonReadsTheTablesAndTheWorkbook) {
    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    ASSERT_EQ(runDados({study.registro.string(), "-o", out.string()}, study.dir.folder()).code, 0);
    const std::string command = std::string(ORVALEN_PYTHON) + " " + ORVALEN_TEST_DATA +
                                "/tables/check_outputs.py '" + out.string() + "'";
    const auto [status, got] = runCommand(command);
    ASSERT_EQ(status, 0) << got;
    EXPECT_EQ(got, "itens.csv 23 " + std::to_string(trialColumnNames().size()) +
                       "\n"
                       "sessoes.csv 5 " +
                       std::to_string(study::sessionColumnNotes().size()) +
                       "\n"
                       "avaliacoes.csv 24 " +
                       std::to_string(study::ratingColumnNotes().size()) +
                       "\n"
                       "sheets itens sessoes avaliacoes\n"
                       "itens rows 24\n"
                       "first participant Carla\n"
                       "age n 21 \n"
                       "start n 2026-03-16 16:45:00 yyyy-mm-dd hh:mm:ss\n");
}

// Without a folder, the command reads the study folder the session program writes to: the one
// The order of an ambiguous start date comes from the language the computer is set to, as the C
// library keeps its short date format; the C library's own locale tells none.
TEST(Merge, TakesTheDateOrderFromTheComputersLanguage) {
    const struct {
        const char* lang;
        const char* told;
    } cases[] = {
        {"C", "Ordem das datas ambíguas: dmy (o idioma deste computador (C) não diz a ordem; "
              "escolha-a com --ordem-data)"},
        {"pt_BR.UTF-8", "Ordem das datas ambíguas: dmy (a do idioma deste computador, pt_BR)"},
        {"en_US.UTF-8", "Ordem das datas ambíguas: mdy (a do idioma deste computador, en_US)"},
        {"de_DE.UTF-8", "Ordem das datas ambíguas: dmy (a do idioma deste computador, de_DE)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.mkdir("r");
        dir.write("r/Ana1.txt", exampleRecord("Ana", "04/01/2027 10:32:47"));
        const CommandRun run = runCommand("cd '" + dir.path().string() +
                                          "' && env -u LC_ALL -u LC_TIME LANG=" + c.lang + " " +
                                          ORVALEN_DADOS + " r -o saida 2>&1");
        ASSERT_EQ(run.status, 0) << c.lang << ": " << run.output;
        EXPECT_TRUE(has(TempDir::readPath(dir.path() / "saida" / "log.txt"), c.told)) << c.lang;
    }
}

// ORVALEN_PASTA names wins over the program's own folder, as it does for the program.
TEST(Merge, WithoutAFolderItReadsTheStudyFolderTheProgramUses) {
    const fs::path program = fs::path(ORVALEN_DADOS).parent_path();
    ASSERT_TRUE(fs::is_directory(program / "registro")); // a copied program's own study folder
    TempDir dir;
    dir.mkdir("estudo/registro");
    dir.write("estudo/registro/Ana1.txt", exampleRecord("Ana", "17/03/2026 10:32:47"));
    const CommandRun run =
        runCommand("cd '" + dir.path().string() + "' && ORVALEN_PASTA='" +
                   (dir.path() / "estudo").string() + "' " + ORVALEN_DADOS + " -o saida 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(TempDir::readPath(dir.path() / "saida" / "log.txt"), "Ana1.txt")) << run.output;
}

// The command as installed: arguments it refuses, help, and a merge.
TEST(Merge, TheCommandRunsWithoutAWindow) {
    auto shell = [](const std::string& command, std::string& output) {
        CommandRun run = runCommand(command + " 2>&1");
        output = std::move(run.output);
        return run.status;
    };
    std::string output;
    EXPECT_EQ(shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                        ORVALEN_DADOS + " --help",
                    output),
              0);
    EXPECT_TRUE(has(output, "--ordem-data")) << output;
    EXPECT_EQ(shell(std::string(ORVALEN_DADOS) + " --ordem-data 17", output), 2);
    EXPECT_TRUE(has(output, "dmy, mdy ou ymd")) << output;

    StudyFolder study;
    const fs::path out = study.dir.path() / "saída";
    EXPECT_EQ(shell(std::string("cd '") + study.dir.path().string() +
                        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                        ORVALEN_DADOS + " registro -o 'saída'",
                    output),
              0)
        << output;
    EXPECT_TRUE(fs::exists(out / "dados.xlsx")) << output;
}

} // namespace
} // namespace orv::test
