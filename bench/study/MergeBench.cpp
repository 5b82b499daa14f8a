// The merge of a large study, timed once: records of about 150 lines with the program's trial
// tables beside them, read and merged into the CSV files and the workbook, with the peak memory
// of the process; then the same cells written with libxlsxwriter alone, the floor the workbook
// can reach with it, and the same tables read with Python's csv module, for comparison.
//
//   orvalen_merge_bench generate FOLDER N   writes N records and their tables
//   orvalen_merge_bench run FOLDER          merges them and prints the figures
//   orvalen_merge_bench FOLDER N            both, in a fresh FOLDER
#include "session/RecordReader.h"
#include "study/Command.h"
#include "study/Outputs.h"
#include "study/Report.h"
#include "study/Study.h"

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace orv;

// Pads a value below 10 with a zero, 7 to "07", and leaves 12 as it is; callers pass clock and
// date parts, which are not negative.
std::string two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// One session's record, drawn from its number: three blocks of nine items, some corrections, a
// feedback schedule from each block's rate.
std::string record(int k) {
    // The seed depends on k alone, so a record can be made again from its number. The
    // multiplication wraps in 32 bits and sets neighbouring numbers far apart: 0 gives 1, 1 gives
    // 2654435762.
    std::mt19937 random(static_cast<unsigned>(k) * 2654435761u + 1);
    // Gives 0 to n - 1, so n must be above zero. Each call moves the generator on; adding or
    // reordering a draw changes everything drawn after it in the record.
    auto draw = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Starts between 08:00:00 and 17:59:59.
    int seconds = 8 * 3600 + draw(10 * 3600);
    // Moves the session's clock on before printing it, so the calls must stay in the order of the
    // lines; stamp(0) prints the time without moving it. The hour wraps at 24.
    auto stamp = [&](int advance) {
        seconds += advance;
        return two(seconds / 3600 % 24) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    };
    std::vector<Bytes> l;
    // Days stop at 28, so the date is valid in any month. Record 30 falls on 03/02, and the dates
    // repeat after 336 records.
    const int day = 1 + k % 28, month = 1 + (k / 28) % 12;
    l.push_back("Orvalen 1.0");
    l.push_back(W("Participante: Participante ") + std::to_string(k) + ", " +
                std::to_string(18 + draw(30)) + W(" anos, Psicologia"));
    l.push_back(W("Pesquisador: Equipe"));
    l.push_back(W("Sessão realizada em: ") + two(day) + "/" + two(month) + "/2026 " + stamp(0));
    l.push_back(Bytes(40, '-'));
    const int rates[3] = {50, 75, 25};
    const char* names[3] = {"Humanismo", "Behaviorismo", "Psicanálise"};
    const char* files[3] = {"humanismo", "behaviorismo", "psicanalise"};
    l.push_back(W("Configuração: C:\\Estudo\\configpadrao.txt"));
    for (int b = 0; b < 3; ++b)
        l.push_back(W(names[b]) + ": C:\\Estudo\\" + files[b] + ".txt (" +
                    std::to_string(rates[b]) + "%)");
    l.push_back(W("Instruções: C:\\Estudo\\instrucoes.txt"));
    l.push_back(W("Tempo pré-feedback: 10ds"));
    l.push_back(W("Tempo feedback: 30ds"));
    l.push_back(W("Tempo pós-feedback: 10ds"));
    l.push_back(Bytes(40, '-'));
    // Written once before and once after the blocks, with new draws: ratings from 0 to 100 and a
    // time of 100 to 499 ds. table() needs a time for both.
    auto ratings = [&](const char* title) {
        l.push_back(title);
        for (int b = 0; b < 3; ++b)
            l.push_back(W(names[b]) + ": " + std::to_string(draw(101)));
        l.push_back("Tempo gasto: " + std::to_string(100 + draw(400)) + "ds");
        l.push_back(Bytes(40, '-'));
    };
    ratings("ORVALENS INICIAIS");
    const char* headings[3] = {"HUMANISMO", "BEHAVIORISMO", "PSICANÁLISE"};
    constexpr int items = 9;
    for (int b = 0; b < 3; ++b) {
        if (b) l.push_back(Bytes(40, '-'));
        l.push_back(W(headings[b]));
        // Whole-number division sets how many of the nine items are correct: 4 at 50 %, 6 at 75 %
        // and 2 at 25 %. They are filled in from the front, and the shuffle below spreads them
        // over the block.
        std::vector<int> correct(items, 0);
        for (int i = 0; i < items * rates[b] / 100; ++i)
            correct[static_cast<std::size_t>(i)] = 1;
        std::shuffle(correct.begin(), correct.end(), random);
        // The first phrase is announced here, ahead of the loop; the later ones are announced at
        // the end of the item before them.
        l.push_back(stamp(1) + " " + W(names[b]) + " frase " + std::to_string(1));
        for (int i = 0; i < items; ++i) {
            // Counts tenths of a second within one item, starting at 10 to 69 and growing with
            // each step.
            int ds = 10 + draw(60);
            // Reads ds by reference, so ds must be raised before the call. At 35 ds the clock
            // moves on by 1 + 35 / 10 = 4 s.
            auto step = [&](const char* word) {
                l.push_back(stamp(1 + ds / 10) + " " + std::to_string(ds) + W(" ds ") + W(word));
            };
            step(draw(2) ? "SIM" : "NÃO");
            // About one item in five is corrected, which gives it a first and a final answer at
            // different times. The second answer is drawn afresh and may equal the first.
            if (draw(5) == 0) {
                ds += 5 + draw(20);
                step("CORRIGIR");
                ds += 5 + draw(20);
                step(draw(2) ? "SIM" : "NÃO");
            }
            ds += 5 + draw(20);
            step("CONFIRMAR");
            l.push_back(stamp(1) + (correct[static_cast<std::size_t>(i)]
                                        ? " CORRETO Muito bem!"
                                        : W(" ERRADO Preste mais atenção.")));
            // Closes the item and announces the next phrase on the same line; after the ninth item
            // the line holds the time and a space alone.
            l.push_back(stamp(3) + " " +
                        (i + 1 < items ? W(names[b]) + " frase " + std::to_string(i + 2) : ""));
        }
    }
    l.push_back(Bytes(40, '-'));
    ratings("ORVALENS FINAIS");
    l.push_back(stamp(30) + W(" FIM DA SESSÃO"));
    std::string out;
    for (const Bytes& line : l)
        out += line + "\r\n";
    return out;
}

// The table the program writes beside it: the record's rows with measured times.
std::string table(const std::string& text, const std::string& name, int k) {
    // The rows come from the program's own reader applied to the record's text, so the table
    // agrees with the record without a second description of the session. The date order must
    // match record(), which writes the day first.
    RecordRead r = readRecord(text, name, {DateOrder::Dmy});
    std::mt19937 random(static_cast<unsigned>(k));
    TrialTable& t = r.table;
    t.session.sessionId = "bench-" + std::to_string(k);
    t.session.startUtcOffsetMin = -180;
    // Turns tenths into milliseconds with a fixed remainder below one tenth, so that 250 ds
    // becomes 25037 ms and still falls in the same tenth. Both times must have been read from the
    // record.
    t.session.before.ms = *t.session.before.ds * 100 + 37;
    t.session.after.ms = *t.session.after.ds * 100 + 58;
    for (TrialItem& i : t.items) {
        // An answer at 35 ds becomes 2500 to 2599 ms. record() draws no answer below 10 ds, which
        // keeps the result from going under zero.
        i.firstAnswerMs = *i.firstAnswerDs * 100 - 1000 + static_cast<int>(random() % 100);
        i.finalAnswerMs = *i.finalAnswerDs * 100 - 1000 + static_cast<int>(random() % 100);
        i.confirmMs = *i.confirmDs * 100 - 1000 + static_cast<int>(random() % 100);
        // The three phases vary by a millisecond or two around the 10, 30 and 10 ds stated in the
        // record's header.
        i.prefeedbackMs = 1000 + static_cast<int>(random() % 3);
        i.feedbackMs = 2999 + static_cast<int>(random() % 3);
        i.blackoutMs = 1000 + static_cast<int>(random() % 2);
    }
    return trialTableBytes(t);
}

// Writes into the folder without emptying it; files of the same name are overwritten and others
// stay.
void generate(const fs::path& folder, int n) {
    fs::create_directories(folder);
    std::size_t lines = 0;
    for (int k = 0; k < n; ++k) {
        // The number is followed by its remainder by 1000, so record 12 is "Participante 1212".
        // The record and its table share this name and differ in the extension.
        const std::string name = "Participante " + std::to_string(k) + std::to_string(k % 1000);
        const std::string text = record(k);
        lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        // Binary mode keeps the CRLF line ends that record() has already put in.
        std::ofstream(folder / (name + ".txt"), std::ios::binary) << text;
        std::ofstream(folder / (name + ".csv"), std::ios::binary) << table(text, name + ".txt", k);
    }
    std::printf("generated %d records (%.1f lines each) and their tables in %s\n", n,
                static_cast<double>(lines) / n, folder.c_str());
}

// The cells of one sheet as the merge wrote them, read back from its CSV file: each value once,
// NUL-terminated, in one block; a number cell holds its value, a text cell where its text
// starts.
struct Cells {
    struct Cell {
        std::uint32_t row;
        std::uint16_t column;
        bool text;
        double number;
        // An offset and not a pointer, because texts may move in memory while it grows.
        std::size_t at;
    };
    std::vector<std::string> header;
    std::vector<Cell> cells;
    std::string texts;
};

// Needs a column note for each CSV column, in the same order, since the note decides whether a
// value is kept as text or parsed as a number. A number column holding something else makes
// std::stod throw.
Cells cellsOf(const fs::path& file, const std::vector<ColumnNote>& columns) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    csv::RowReader reader(bytes);
    Cells out;
    reader.next(out.header);
    std::vector<std::string> row;
    // Rows count from 1 because row 0 of the sheet takes the header read above.
    for (std::uint32_t r = 1; reader.next(row); ++r) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Empty cells are dropped, so they are neither written nor counted in the floor.
            if (row[k].empty()) continue;
            Cells::Cell c{r, static_cast<std::uint16_t>(k), columns[k].kind == ColumnKind::Text, 0,
                          out.texts.size()};
            // With 10 bytes already in texts, "SIM" starts at 10 and the block grows to 14, the
            // closing NUL included. The NUL lets the library take a pointer into the block as a C
            // string.
            if (c.text)
                out.texts.append(row[k]).push_back('\0');
            else
                c.number = std::stod(row[k]);
            out.cells.push_back(c);
        }
    }
    return out;
}

// A high-water mark, in KiB on Linux, that does not fall when memory is freed. A figure taken
// after a stage therefore covers the stages before it too.
long peakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Processor time of the process so far (all threads), in seconds.
double cpu() {
    // Counts this process alone; the Python child of run() is left out and reports its own
    // processor time.
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The floor the library sets: the same cells, sheets and header rows written with libxlsxwriter
// alone (constant memory, as the merge does), none of the merge's code in the timed loop.
// Processor and wall seconds, and the cells written.
struct Floor {
    double wall = 0, processor = 0;
    std::size_t cells = 0;
};
// Reads the CSV files in the output folder, so it must run while those of the last write are still
// there. They are loaded before the clocks start, which keeps the parsing out of the figures.
Floor libraryFloor(const fs::path& out) {
    const std::array<Cells, 3> sheets = {
        cellsOf(out / "itens.csv", trialColumnNotes()),
        cellsOf(out / "sessoes.csv", study::sessionColumnNotes()),
        cellsOf(out / "avaliacoes.csv", study::ratingColumnNotes())};
    // Matched to the sheets above by position; the two lists must keep the same order.
    const std::array<const char*, 3> names = {"itens", "sessoes", "avaliacoes"};
    const fs::path path = out / "piso.xlsx";
    std::string tmp = out.string();
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one begins, so cells must arrive in row
    // order. cellsOf() delivers them that way.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();

    Floor floor;
    const double cpu0 = cpu();
    const auto t0 = std::chrono::steady_clock::now();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, names[s]);
        const Cells& c = sheets[s];
        for (std::size_t k = 0; k < c.header.size(); ++k)
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), c.header[k].c_str(), bold);
        worksheet_freeze_panes(sheet, 1, 0);
        for (const Cells::Cell& cell : c.cells) {
            if (cell.text)
                worksheet_write_string(sheet, cell.row, cell.column, c.texts.data() + cell.at,
                                       nullptr);
            else
                worksheet_write_number(sheet, cell.row, cell.column, cell.number, nullptr);
        }
        // Counts header cells as well as data cells.
        floor.cells += c.header.size() + c.cells.size();
    }
    // Closing assembles and compresses the file and frees the book, a large part of the work, so
    // the clocks are read after it.
    const lxw_error closed = workbook_close(book);
    floor.wall = seconds(t0);
    floor.processor = cpu() - cpu0;
    if (closed != LXW_NO_ERROR) std::fprintf(stderr, "piso.xlsx: %s\n", lxw_strerror(closed));
    fs::remove(path);
    return floor;
}

// Times the stages one after another, prints the figures, then runs the two comparisons. Returns 1
// as soon as the CSV files, the workbook or both together cannot be written.
int run(const fs::path& folder) {
    using Clock = std::chrono::steady_clock;
    // Taken before any reading, as the base for the later peaks.
    const long before = peakKiB();
    const double cpu0 = cpu();
    const auto t0 = Clock::now();
    study::Log log;
    const auto files = study::findInputFiles({folder.string()}, log);
    study::ReadOptions options;
    options.orderChosen = true;
    const auto sessions = study::readStudy(files, options, log);
    const double read = seconds(t0), readCpu = cpu() - cpu0;
    const long afterRead = peakKiB();

    // The output goes beside the input folder, "estudo" to "estudo-saida", so the tables written
    // here are not among the input of a later run. The path should have no trailing slash, since
    // its last part gives the name.
    const fs::path out = folder.parent_path() / (folder.filename().string() + "-saida");
    // Gives each write an empty folder. It is called before the clocks are read, so the deleting
    // is not timed.
    auto fresh = [&] {
        fs::remove_all(out);
        fs::create_directories(out);
    };
    study::MergeInfo info;
    info.version = "bench";
    std::string error;
    // The two outputs alone, then both as the command writes them (in parallel).
    fresh();
    double cpuAt = cpu();
    auto t = Clock::now();
    std::array<std::size_t, 3> rows{};
    if (!study::writeCsvTables(out.string(), sessions, rows, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double csv = seconds(t), csvCpu = cpu() - cpuAt;
    fresh();
    cpuAt = cpu();
    t = Clock::now();
    std::size_t leftOut = 0;
    if (!study::writeWorkbook(out.string(), sessions, info, leftOut, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double book = seconds(t), bookCpu = cpu() - cpuAt;
    // This third write leaves both the CSV files and the workbook in place, which the file sizes
    // below and libraryFloor() depend on.
    fresh();
    cpuAt = cpu();
    t = Clock::now();
    if (!study::writeTables(out.string(), sessions, info, log, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // With two outputs in parallel, the processor time can exceed the wall time.
    const double write = seconds(t), writeCpu = cpu() - cpuAt;
    const long afterWrite = peakKiB();
    t = Clock::now();
    study::writeReport((out / "relatorio.pdf").string(), sessions, info, error);
    const double report = seconds(t);
    const long afterReport = peakKiB();

    std::printf("files %zu, sessions %zu, item rows %zu (itens.csv %.1f MB, dados.xlsx %.1f MB)\n",
                files.size(), sessions.size(), rows[0],
                static_cast<double>(fs::file_size(out / "itens.csv")) / 1e6,
                static_cast<double>(fs::file_size(out / "dados.xlsx")) / 1e6);
    std::printf("                                  wall     processor\n");
    std::printf("read and merge                 %7.3f s  %7.3f s\n", read, readCpu);
    std::printf("CSV files alone                %7.3f s  %7.3f s\n", csv, csvCpu);
    std::printf("workbook alone                 %7.3f s  %7.3f s\n", book, bookCpu);
    std::printf("CSV files and workbook         %7.3f s  %7.3f s\n", write, writeCpu);
    std::printf("total to the tables            %7.3f s            (goal: under 3 s)\n",
                read + write);
    std::printf("  without the workbook         %7.3f s\n", read + csv);
    std::printf("report (not in the goal)       %7.3f s\n", report);
    std::printf("peak memory: %.1f MiB at start, %.1f MiB after reading, %.1f MiB after writing, "
                "%.1f MiB after the report\n",
                static_cast<double>(before) / 1024, static_cast<double>(afterRead) / 1024,
                static_cast<double>(afterWrite) / 1024, static_cast<double>(afterReport) / 1024);

    // Last, since it holds every cell in memory at once (not part of the figures above).
    const Floor floor = libraryFloor(out);
    std::printf("libxlsxwriter alone, the same %zu cells: %.3f s wall, %.3f s processor\n",
                floor.cells, floor.wall, floor.processor);
    // Uses the workbook written alone, since the parallel write would mix in the CSV files. With
    // 1.5 s against 1.0 s it prints 1.50: half as much again as the library needs.
    std::printf("ratio our workbook / libxlsxwriter alone (processor): %.2f\n",
                bookCpu / floor.processor);

    // The interpreter and the script's folder are fixed at build time; the quotes keep a folder
    // name with spaces in one argument.
    const std::string command = std::string(ORVALEN_PYTHON) + " " + ORVALEN_BENCH_DIR +
                                "/read_tables.py '" + folder.string() + "'";
    const auto t3 = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    char buf[256] = {};
    const bool got = pipe && std::fgets(buf, sizeof buf, pipe);
    if (pipe) ::pclose(pipe);
    // Read after pclose(), which waits for the child, so the interpreter's start and end are
    // included.
    const double python = seconds(t3);
    // Without a line from the script the comparison is left out and the run still counts as a
    // success.
    if (got) {
        std::size_t pyFiles = 0, pyRows = 0;
        double pyRead = 0, pyCpu = 0;
        // The script's line must give files, rows, reading seconds and processor seconds in this
        // order.
        std::sscanf(buf, "%zu %zu %lf %lf", &pyFiles, &pyRows, &pyRead, &pyCpu);
        std::printf("python csv, the %zu tables (%zu rows): %.3f s reading (%.3f s processor), "
                    "%.3f s with start-up\n",
                    pyFiles, pyRows, pyRead, pyCpu, python);
        // Processor time, which a loaded machine inflates far less than wall time.
        std::printf("ratio our read and merge / python csv reading (processor): %.2f\n",
                    readCpu / pyCpu);
        // Leaves the workbook out of our side, as Python writes none.
        std::printf("ratio our read, merge and CSV files / python csv reading (processor): %.2f\n",
                    (readCpu + csvCpu) / pyCpu);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "generate") {
        generate(args[1], std::stoi(args[2]));
        return 0;
    }
    // Must come before the next test, which also takes two arguments: "run" would otherwise be
    // taken for the folder to delete and fill.
    if (args.size() == 2 && args[0] == "run") return run(args[1]);
    if (args.size() == 2) {
        // Deletes whatever FOLDER held, so that records of an earlier, larger N do not join the
        // merge.
        fs::remove_all(args[0]);
        generate(args[0], std::stoi(args[1]));
        return run(args[0]);
    }
    std::fprintf(stderr, "usage: orvalen_merge_bench [generate|run] FOLDER [N]\n");
    // Sets a wrong call apart from a failed write, for which run() returns 1.
    return 2;
}
