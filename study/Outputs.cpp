// The merge's tables, written to CSV files and to the sheets of one workbook in the same pass.
#include "Outputs.h"

#include "Stats.h"

#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace orv::study {

namespace {

// ---- Per-session figures ------------------------------------------------------------------

std::string_view code(std::size_t a) {
    // The index a is the block's place in kApproaches, the same 0 to 2 that indexes blocks,
    // itemFile and programmedPct, so a column's name and its value are about the same approach
    // only while those orders agree.
    return approachCode(kApproaches[a]);
}

} // namespace

// Works in two passes. The first sorts the items into their blocks, counting and collecting times;
// the second turns the lists into medians and adds up the session totals. The completeness of a
// block is decided last, since it depends on the item counts of the blocks after it.
SessionSummary summarize(const Session& session) {
    SessionSummary out;
    // One list of times per block for each measure. They are kept apart because an item can have
    // one time and lack another, so the lists of a block may differ in length.
    std::array<std::vector<std::int64_t>, 3> ds, ms, responseDs, responseMs;
    std::int64_t confirmed = 0, sim = 0;
    for (const TrialItem& i : session.table.items) {
        // The approach's numeric value is used as the block index, so it has to stay within 0 to 2
        // and follow the order of kApproaches, from which the column names are made.
        const auto a = static_cast<std::size_t>(i.approach);
        BlockSummary& b = out.blocks[a];
        ++b.items;
        if (i.feedback != Feedback::None) ++b.feedbacks;
        if (i.feedback == Feedback::Correto) ++b.correto;
        // Only items with a final answer enter the confirmed count, which is the base of sim_pct.
        // An item left without one still counts in items, so b.confirmed can be lower than
        // b.items.
        if (i.finalAnswer != Answer::None) {
            ++b.confirmed;
            if (i.finalAnswer == Answer::Sim) ++b.sim;
        }
        // A missing time is skipped, not entered as 0, which would pull the median down.
        if (i.firstAnswerDs) ds[a].push_back(*i.firstAnswerDs);
        if (i.firstAnswerMs) ms[a].push_back(*i.firstAnswerMs);
        // The response time is computed from the item, and for ds from the session as well, and
        // comes back empty when it can't be known; such items are left out of the median in the
        // same way.
        if (const Whole r = responseTimeDs(session.table.session, i)) responseDs[a].push_back(*r);
        if (const Whole r = responseTimeMs(i)) responseMs[a].push_back(*r);
    }
    for (std::size_t a = 0; a < 3; ++a) {
        BlockSummary& b = out.blocks[a];
        b.medianFirstAnswerDs = median(ds[a]);
        b.medianFirstAnswerMs = median(ms[a]);
        b.medianResponseDs = median(responseDs[a]);
        b.medianResponseMs = median(responseMs[a]);
        out.items += b.items;
        confirmed += b.confirmed;
        sim += b.sim;
    }
    // The share is taken over the pooled answers, not as a mean of the blocks' shares: 9 SIM of 10
    // in one block and 0 of 5 in another give 9 of 15, 60%, not 45%. With no confirmed answers the
    // base is 0, and the column's note promises an empty field then.
    out.simPct = percent(sim, confirmed);
    const TrialSession& t = session.table.session;
    for (std::size_t a = 0; a < 3; ++a) {
        BlockSummary& b = out.blocks[a];
        // A block counts as finished when the session went past it: either a later block has items
        // or the session reached its end. With 10, 10 and 0 items in a session cut short, the
        // first block is complete because the second began, the second is not, and the third fails
        // the items test below.
        bool later = reachedEnd(t);
        for (std::size_t n = a + 1; n < 3; ++n)
            later = later || out.blocks[n].items > 0;
        b.complete = b.items > 0 && later;
        // scheduledCorreto stays unset for an incomplete block, because the items seen may be
        // fewer than the block was planned with and the figure would come out too low. It also
        // stays unset when the programmed rate is unknown.
        if (b.complete && t.programmedPct[a])
            b.scheduledCorreto = scheduledCorreto(b.items, *t.programmedPct[a]);
    }
    return out;
}

// Gives the number of CORRETO a block's schedule holds: 2 items at 80% make 160, and 160 / 100
// truncates to 1. Expects items not below 0, since it is the upper bound of the clamp.
std::int64_t scheduledCorreto(std::int64_t items, std::int64_t percent) {
    // The product keeps its low 32 bits, as the program's integers do; the quotient is truncated.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(items) * static_cast<std::uint64_t>(percent)));
    // The product can wrap: 50,000,000 items at 100% give 5,000,000,000, whose low 32 bits are
    // 705,032,704, so k is 7,050,327. The multiplication is done unsigned because signed overflow
    // would be undefined.
    const std::int64_t k = product / 100;
    // A wrapped product can be negative, as 3,000,000,000 becomes -1,294,967,296; the clamp turns
    // that into 0. The upper bound matters for rates above 100.
    return std::clamp<std::int64_t>(k, 0, items);
}

namespace {

// ---- The columns of sessoes.csv and avaliacoes.csv ------------------------------------------

struct Context {
    // Both members are references, so a Context must not outlive the session and the summary it
    // was built from. produce makes one per row and drops it with the row.
    const Session& s;
    const SessionSummary& sum;
};

// One column: its codebook entry and how a session gives its raw value.
struct Column {
    ColumnNote note;
    // Appends to out without clearing it; the caller empties the string before each column. What
    // it appends is the raw value, and quoting or conversion to a cell is left to the sink.
    std::function<void(std::string& out, const Context&)> value;
};

void whole(std::string& out, const Whole& w) {
    // The shared path for optional whole numbers, so that an absent value is written the same way
    // in each table.
    csv::appendWhole(out, w);
}

// The texts of the built column names and notes live as long as the program.
std::string_view kept(std::string text) {
    static std::deque<std::string> store; // never moves an element: the views stay valid
    // Needs no lock, because kept is called only while the static list in sessionColumns is being
    // built, which the language lets a single thread do. The deque matters even though strings are
    // moved: a vector that grows would relocate short strings, whose characters sit inside the
    // object, and leave the views dangling.
    store.push_back(std::move(text));
    return store.back();
}

// The one definition of the sessoes table. The header row, the values and the codebook all walk
// this list in order, so a column added or moved here changes in all three together.
const std::vector<Column>& sessionColumns() {
    // Built once, on first use. The CSV thread and the workbook thread may both arrive here first;
    // initialization of a function's static makes the second wait until the list is complete, and
    // afterwards it is only read.
    static const std::vector<Column> list = [] {
        using K = ColumnKind;
        std::vector<Column> c;
        auto text = [&](std::string_view name, std::string_view note,
                        std::function<std::string(const Context&)> f, K kind = K::Text) {
            // f is moved into the stored lambda because the column outlives this helper's call. A
            // reference to the parameter would dangle by the time a row is written.
            c.push_back({{name, "texto", note, kind},
                         [f = std::move(f)](std::string& out, const Context& x) { out += f(x); }});
        };
        auto number = [&](std::string_view name, std::string_view unit, std::string_view note,
                          std::function<Whole(const Context&)> f) {
            // Same as text, but the value is an optional whole number and the kind is always
            // Number, so the workbook stores it as a numeric cell.
            c.push_back(
                {{name, unit, note, K::Number},
                 [f = std::move(f)](std::string& out, const Context& x) { whole(out, f(x)); }});
        };
        text("session_id", "Como em itens.csv.",
             [](auto& x) { return x.s.table.session.sessionId; });
        text("record_file", "Nome do arquivo do registro; vazio para uma tabela sem registro.",
             [](auto& x) {
                 // Without a record path the session came from a table alone, so the name the
                 // table gives for its record is not repeated as though that file had been read.
                 return x.s.recordPath.empty() ? std::string() : x.s.table.session.recordFile;
             });
        text("table_file",
             "Nome da tabela de itens gravada pelo programa, de onde vêm os tempos em ms; vazio "
             "quando a sessão foi lida só do registro.",
             [](auto& x) { return displayText(fromNative(toNative(x.s.tablePath).filename())); });
        text("participant", "Como em itens.csv.",
             [](auto& x) { return x.s.table.session.participant; });
        // Age is free text that is usually a number. With this kind the workbook stores \"23\" as
        // a number and leaves a text that is not a whole number as it was typed.
        text(
            "age", "Como em itens.csv.", [](auto& x) { return x.s.table.session.age; },
            K::TextOrNumber);
        text("course", "Como em itens.csv.", [](auto& x) { return x.s.table.session.course; });
        c.push_back(
            {{"same_name", "código",
              "Outras sessões do estudo têm o mesmo nome de participante, comparado sem "
              "maiúsculas, acentos e espaços a mais (\"ANA  Sousa\" e \"ana sousa\" são um nome; "
              "\"Ana\" e \"Ana Sousa\" são dois). Vazio: nenhuma tem. repeticao: uma delas "
              "tem também a mesma idade e o mesmo curso e não foi feita em outro computador "
              "(computer só é comparado quando as duas sessões o têm): provavelmente a mesma "
              "pessoa numa sessão repetida, que já conhecia a tarefa. homonimo: cada uma difere "
              "na idade, no curso ou no computador: provavelmente outra pessoa com o mesmo nome. "
              "log.txt diz quais são as outras sessões. É um aviso para conferir, não uma prova: "
              "a mesma pessoa pode ter digitado a idade de outro modo.",
              K::Text},
             [](std::string& out, const Context& x) {
                 // Any state other than Repeat and Namesake writes nothing, which is the empty
                 // field the note describes. The two words are part of the data format and have to
                 // match the note above.
                 out += x.s.sameName == Session::SameName::Repeat     ? "repeticao"
                        : x.s.sameName == Session::SameName::Namesake ? "homonimo"
                                                                      : "";
             }});
        text("researcher", "Como em itens.csv.",
             [](auto& x) { return x.s.table.session.researcher; });
        text(
            "start", "Como em itens.csv.", [](auto& x) { return x.s.table.session.start; },
            K::DateTime);
        number("start_utc_offset_min", "minutos", "Como em itens.csv.",
               [](auto& x) { return x.s.table.session.startUtcOffsetMin; });
        c.push_back(
            {{"start_status", "código",
              "Como a data de início foi lida. lida: da tabela de itens do programa (o relógio "
              "do computador, sem ordem a adivinhar) ou de uma data do registro que só uma ordem "
              "de dia, mês e ano lê (17/03/2026: não há mês 17). deduzida: a data do registro se "
              "lê como dias diferentes em ordens diferentes (04/01/2027), e foi lida na ordem dos "
              "outros registros da mesma pasta com data e hora escritas do mesmo modo (os mesmos "
              "separadores, o ano no mesmo lugar, o mesmo relógio) cuja data é certa, quando "
              "todos eles dão a mesma ordem; isso supõe que registros escritos do mesmo modo "
              "numa pasta vêm de computadores com a mesma ordem. escolhida: ambígua, lida na "
              "ordem dada com --ordem-data, que só vale para essas. ambigua: nada a decide; lida "
              "na ordem mais provável (mês primeiro quando o relógio é de 12 horas com AM e PM, "
              "como nos EUA; senão a do idioma do computador que mesclou) e apontada em log.txt: "
              "confira. Um relógio de AM e PM não basta para decidir, porque há idiomas que o "
              "usam com o dia primeiro (inglês de Singapura, da Austrália). ilegivel: nenhuma "
              "ordem lê a data; start fica vazio.",
              K::Text},
             [](std::string& out, const Context& x) {
                 // There is no default: a status added to the enum without a case here would give
                 // an empty field. Each word written is explained in the note above, so the two
                 // change together.
                 switch (x.s.date) {
                 case StartStatus::Read:
                     out += "lida";
                     break;
                 case StartStatus::Deduced:
                     out += "deduzida";
                     break;
                 case StartStatus::Chosen:
                     out += "escolhida";
                     break;
                 case StartStatus::Ambiguous:
                     out += "ambigua";
                     break;
                 case StartStatus::Unreadable:
                     out += "ilegivel";
                     break;
                 }
             }});
        text("computer", "Como em itens.csv.", [](auto& x) { return x.s.table.session.computer; });
        text("program_version", "Como em itens.csv.",
             [](auto& x) { return x.s.table.session.programVersion; });
        number("complete", "1/0", "Como em itens.csv.",
               [](auto& x) { return Whole(x.s.table.session.complete ? 1 : 0); });
        // This is worked out from the session by reachedEnd, the same test that summarize uses for
        // the last block, while complete is a flag stored in the session. The two columns can
        // therefore differ.
        number("reached_end", "1/0", "Como em itens.csv.",
               [](auto& x) { return Whole(reachedEnd(x.s.table.session) ? 1 : 0); });
        number("recovered", "1/0", "Como em itens.csv.",
               [](auto& x) { return Whole(x.s.table.session.recovered ? 1 : 0); });
        number("measured", "1/0",
               "1 quando a sessão veio com a tabela de itens do programa, que traz os tempos "
               "medidos em ms; 0 quando foi lida só do registro (registros antigos, de outros "
               "computadores), sem ms.",
               [](auto& x) { return Whole(x.s.measured ? 1 : 0); });
        text("config_file",
             "Arquivo de configuração, como o cabeçalho do registro o nomeia. A sessão usou os "
             "arquivos, % acerto e tempos das colunas seguintes, que a página de preparação "
             "pode ter mudado: config_edited diz se diferiam do arquivo.",
             [](auto& x) { return x.s.configFile; });
        number("config_edited", "1/0", "Como em itens.csv.",
               [](auto& x) { return x.s.table.session.configEdited; });
        text("instructions_file", "Arquivo de instruções, como o cabeçalho do registro o nomeia.",
             [](auto& x) { return x.s.instructionsFile; });
        number("prefeedback_programmed_ds", "ds", "Como em itens.csv.",
               [](auto& x) { return x.s.table.session.prefeedbackDs; });
        number("feedback_programmed_ds", "ds", "Como em itens.csv.",
               [](auto& x) { return x.s.table.session.feedbackDs; });
        number("blackout_programmed_ds", "ds", "Como em itens.csv.",
               [](auto& x) { return x.s.table.session.blackoutDs; });
        // Adds the whole group of columns for one block before going on to the next. The lambdas
        // capture a by value, since they run long after the loop variable is gone.
        for (std::size_t a = 0; a < 3; ++a) {
            // k and label last for one turn of the loop, while a column note holds views. That is
            // why each name or text built from them goes through kept, and plain literals do not.
            const std::string k(code(a));
            const std::string label(approachLabel(kApproaches[a]));
            text(kept("item_file_" + k), kept("Arquivo de itens do bloco " + label + "."),
                 [a](auto& x) { return x.s.table.session.itemFile[a]; });
            number(kept("programmed_pct_correct_" + k), "%",
                   kept("% acerto programado do bloco " + label + "."),
                   [a](auto& x) { return x.s.table.session.programmedPct[a]; });
            number(kept("items_" + k), "contagem",
                   kept("Itens do bloco " + label + " na sessão (linhas de itens.csv)."),
                   [a](auto& x) { return Whole(x.sum.blocks[a].items); });
            number(kept("correto_" + k), "contagem",
                   kept("Feedbacks CORRETO dados no bloco " + label + "."),
                   [a](auto& x) { return Whole(x.sum.blocks[a].correto); });
            // The value is the one summarize worked out, already empty for an incomplete block or
            // an unknown rate, so no test is needed here.
            number(kept("scheduled_correto_" + k), "contagem",
                   kept("CORRETO que o esquema do bloco " + label +
                        " tinha: itens × % acerto ÷ 100, arredondado para baixo (nunca menos "
                        "de 0 nem mais que os itens), a conta que o programa faz antes do "
                        "bloco. Por ser arredondado, difere de % acerto em poucos itens (2 "
                        "itens a 80% dão 1 CORRETO). Igual a correto_" +
                        k +
                        " quando o bloco seguiu o seu esquema. Só num bloco completo com % "
                        "acerto inteiro: vazio nos outros (num bloco interrompido não se sabe "
                        "quantos itens o arquivo tinha)."),
                   [a](auto& x) { return x.sum.blocks[a].scheduledCorreto; });
            number(kept("feedbacks_" + k), "contagem",
                   kept("Itens do bloco " + label + " que chegaram ao feedback."),
                   [a](auto& x) { return Whole(x.sum.blocks[a].feedbacks); });
            number(kept("block_complete_" + k), "1/0",
                   kept("1 quando a sessão passou do bloco " + label +
                        " (começou o bloco seguinte ou confirmou a avaliação final): todos os "
                        "itens dele foram mostrados e tiveram feedback. 0 num bloco "
                        "interrompido, ou no último a que uma sessão interrompida chegou; vazio "
                        "quando a sessão não chegou ao bloco."),
                   [a](auto& x) {
                       // Three outcomes: empty when the block has no items, 0 when it began but
                       // the session did not get past it, 1 when it did. The flag alone could not
                       // tell the first two apart.
                       const BlockSummary& b = x.sum.blocks[a];
                       return b.items ? Whole(b.complete ? 1 : 0) : std::nullopt;
                   });
            number(kept("sim_" + k), "contagem",
                   kept("Respostas confirmadas SIM no bloco " + label + "."),
                   [a](auto& x) { return Whole(x.sum.blocks[a].sim); });
            number(kept("median_first_answer_ds_" + k), "ds",
                   kept("Mediana de first_answer_ds no bloco " + label +
                        " (a média dos dois valores do meio, arredondada, quando são pares). "
                        "Inclui o escurecimento antes de cada item, menos no primeiro do bloco "
                        "1: para comparar blocos e sessões, use median_response_time_ds_" +
                        k + "."),
                   [a](auto& x) { return x.sum.blocks[a].medianFirstAnswerDs; });
            number(kept("median_first_answer_ms_" + k), "ms",
                   kept("Mediana de first_answer_ms no bloco " + label +
                        "; vazio quando não foi medido."),
                   [a](auto& x) { return x.sum.blocks[a].medianFirstAnswerMs; });
            number(kept("median_response_time_ds_" + k), "ds",
                   kept("Mediana de response_time_ds no bloco " + label +
                        ": desde que o item apareceu, em todos os itens."),
                   [a](auto& x) { return x.sum.blocks[a].medianResponseDs; });
            number(kept("median_response_time_ms_" + k), "ms",
                   kept("Mediana de response_time_ms no bloco " + label +
                        "; vazio quando não foi medido."),
                   [a](auto& x) { return x.sum.blocks[a].medianResponseMs; });
        }
        number("items_total", "contagem", "Itens da sessão.",
               [](auto& x) { return Whole(x.sum.items); });
        number("sim_pct", "%",
               "Parte das respostas confirmadas que foram SIM, em % inteiro (arredondado); vazio "
               "sem respostas confirmadas.",
               [](auto& x) { return x.sum.simPct; });
        // For each moment the three ratings come first, then the page's duration in ds and ms. The
        // duration belongs to the page and not to a single bar, so it has one column per moment.
        for (int moment = 0; moment < 2; ++moment) {
            const std::string m = moment == 0 ? "before" : "after";
            for (std::size_t a = 0; a < 3; ++a)
                number(kept("rating_" + m + "_" + std::string(code(a))), "0 a 100",
                       "Como em itens.csv.", [a, moment](auto& x) {
                           // Bound by reference to the session's own ratings; the value is copied
                           // out before the lambda returns.
                           const auto& r =
                               moment == 0 ? x.s.table.session.before : x.s.table.session.after;
                           return r.value[a];
                       });
            number(kept("rating_" + m + "_ds"), "ds", "Como em itens.csv.", [moment](auto& x) {
                return (moment == 0 ? x.s.table.session.before : x.s.table.session.after).ds;
            });
            number(kept("rating_" + m + "_ms"), "ms", "Como em itens.csv.", [moment](auto& x) {
                return (moment == 0 ? x.s.table.session.before : x.s.table.session.after).ms;
            });
        }
        return c;
    }();
    return list;
}

// avaliacoes.csv: one row per rating given.
struct RatingRow {
    // A reference, so the row description is valid only while the session list is. The fields pick
    // one rating: which session, which moment and which of the three approaches.
    const Session& s;
    bool after;
    std::size_t approach;
};

const std::vector<ColumnNote>& ratingNotes() {
    using K = ColumnKind;
    // The position of an entry is the column number that ratingValue switches on. Inserting or
    // moving one means renumbering the cases there, or the values would land under the wrong
    // headers.
    static const std::vector<ColumnNote> notes = {
        {"session_id", "texto", "Como em itens.csv.", K::Text},
        {"participant", "texto", "Como em itens.csv.", K::Text},
        {"moment", "código",
         "before: a avaliação inicial, antes dos blocos; after: a final, depois deles.", K::Text},
        {"approach_code", "código", "humanismo, behaviorismo ou psicanalise.", K::Text},
        {"approach_label", "texto", "Humanismo, Behaviorismo ou Psicanálise.", K::Text},
        {"value", "0 a 100", "Posição da barra.", K::Number},
        {"duration_ds", "ds", "Tempo gasto na página da avaliação (as três barras juntas).",
         K::Number},
        {"duration_ms", "ms", "O mesmo, medido pelo programa; vazio quando não foi medido.",
         K::Number},
        {"programmed_pct_correct_humanismo", "%",
         "% acerto programado do bloco Humanismo na sessão da avaliação (o mesmo nas seis "
         "linhas dela): para comparar só sessões de uma mesma programação.",
         K::Number},
        {"programmed_pct_correct_behaviorismo", "%", "O mesmo, do bloco Behaviorismo.", K::Number},
        {"programmed_pct_correct_psicanalise", "%", "O mesmo, do bloco Psicanálise.", K::Number},
    };
    return notes;
}

// Appends the value of one column of one rating row. The duration and the programmed rates belong
// to the session, so they repeat on each of its rows; only value depends on the approach together
// with the moment.
void ratingValue(std::string& out, std::size_t column, const RatingRow& r) {
    const TrialSession& t = r.s.table.session;
    const Ratings& g = r.after ? t.after : t.before;
    switch (column) {
    case 0:
        out += t.sessionId;
        break;
    case 1:
        out += t.participant;
        break;
    case 2:
        out += r.after ? "after" : "before";
        break;
    case 3:
        out += code(r.approach);
        break;
    case 4:
        out += approachLabel(kApproaches[r.approach]);
        break;
    case 5:
        whole(out, g.value[r.approach]);
        break;
    case 6:
        whole(out, g.ds);
        break;
    case 7:
        whole(out, g.ms);
        break;
    default: // the three rates, in the order of the blocks
        // Columns 8, 9 and 10 map to blocks 0, 1 and 2. The column must not go past 10, and the
        // unsigned subtraction relies on cases 0 to 7 having been taken above.
        whole(out, t.programmedPct[column - 8]);
        break;
    }
}

// ---- Writers ------------------------------------------------------------------------------

// A CSV file written in pieces, with the byte-order mark and the header row.
class CsvFile {
public:
    // Creates the file and puts the header in the buffer only; nothing is written to disk yet, so
    // true means that the file could be opened. A write failure shows up in close.
    bool open(const std::string& path, const std::vector<ColumnNote>& columns) {
        path_ = path;
        file_ = openCFile(path, "wb");
        if (!file_) return false;
        buffer_ = kUtf8Bom;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k) buffer_ += csv::kDelimiter;
            // Column names go in as they are, without the quoting that field applies, so a name
            // must not contain the delimiter, a quote or a line break.
            buffer_ += columns[k].name;
        }
        buffer_ += csv::kRowEnd;
        return true;
    }
    void field(std::string_view value) {
        // The delimiter goes before each field except the first of a row, so an empty value still
        // holds its place and the columns stay aligned.
        if (!first_) buffer_ += csv::kDelimiter;
        first_ = false;
        csv::appendField(buffer_, value);
    }
    void endRow() {
        buffer_ += csv::kRowEnd;
        first_ = true;
        // The buffer is written out once it holds 1 MiB (1,048,576 bytes), tested only at the end
        // of a row. It can exceed that by up to one row, and memory stays bounded however many
        // rows there are.
        if (buffer_.size() >= (1u << 20)) flush();
    }
    // False when any write failed.
    bool close() {
        // The last rows are still in the buffer, so they go out first. fflush and fclose are both
        // checked because a full disk may only be noticed there, after fwrite has accepted the
        // bytes.
        flush();
        bool ok = !failed_ && file_ && std::fflush(file_) == 0;
        if (file_ && std::fclose(file_) != 0) ok = false;
        // Keeps the destructor from closing the file a second time. It also means that a further
        // close without a new open returns false.
        file_ = nullptr;
        return ok;
    }
    CsvFile() = default;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;
    // Swapping hands this object's old file to the other one, whose destructor then closes it.
    // CsvSink depends on this when it assigns a fresh CsvFile before each table, which also resets
    // the two flags.
    CsvFile& operator=(CsvFile&& other) noexcept {
        std::swap(file_, other.file_);
        std::swap(buffer_, other.buffer_);
        std::swap(path_, other.path_);
        first_ = other.first_;
        failed_ = other.failed_;
        return *this;
    }
    ~CsvFile() {
        // Closes the file without writing what is left in the buffer and without reporting
        // anything. This is the path of an abandoned table; a finished one must go through close.
        if (file_) std::fclose(file_);
    }

private:
    void flush() {
        if (file_ && !buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool first_ = true;
    bool failed_ = false;
};

// A sheet of the workbook, written row by row.
class Sheet {
public:
    static constexpr lxw_row_t kMaxRows = LXW_ROW_MAX;
    static constexpr std::size_t kMaxText = 32767;

    Sheet(lxw_workbook* book, const char* name, const std::vector<ColumnNote>& columns,
          lxw_format* bold, lxw_format* dateTime)
        : sheet_(workbook_add_worksheet(book, name)), columns_(columns), dateTime_(dateTime) {
        // When the library could not add the sheet, sheet_ is null. ok then returns false and
        // field ignores its input, so the caller can learn of it from ok without a special case.
        if (!sheet_) return;
        for (std::size_t k = 0; k < columns.size(); ++k)
            worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(k),
                                   std::string(columns[k].name).c_str(), bold);
        // Keeps the header row in view while the data scrolls.
        worksheet_freeze_panes(sheet_, 1, 0);
    }
    bool ok() const { return sheet_ != nullptr && error_ == LXW_NO_ERROR; }
    // Rows past the sheet's last one are left out: the CSV file has them all.
    std::size_t leftOut() const { return leftOut_; }

    void field(std::string_view value) {
        // The column advances before the early return below. Otherwise an empty value would shift
        // the rest of the row one cell to the left.
        const std::size_t k = column_++;
        // An empty value leaves the cell blank instead of storing an empty text, so unknown values
        // don't count as entries in the sheet. Rows past the limit are dropped here and counted in
        // endRow.
        if (!sheet_ || row_ >= kMaxRows || value.empty()) return;
        lxw_error e;
        const ColumnKind kind = columns_[k].kind;
        Whole number;
        std::optional<lxw_datetime> moment;
        // The column's kind only allows a conversion. If the text can't be read as a whole number
        // or a date-time, both optionals stay empty and the value is written as text, so nothing
        // is lost.
        if (kind == ColumnKind::Number || kind == ColumnKind::TextOrNumber)
            csv::readWhole(value, number);
        if (kind == ColumnKind::DateTime) moment = dateTimeOf(value);
        if (number) {
            e = worksheet_write_number(sheet_, row_, static_cast<lxw_col_t>(k),
                                       static_cast<double>(*number), nullptr);
        } else if (moment) {
            e = worksheet_write_datetime(sheet_, row_, static_cast<lxw_col_t>(k), &*moment,
                                         dateTime_);
        } else {
            e = worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(k),
                                       cellText(value).c_str(), nullptr);
        }
        // Only the first error is kept, since it names the cause; writing goes on and the failure
        // is reported when the table ends.
        if (e != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = e;
    }
    void endRow() {
        column_ = 0;
        // Row 0 is the header and data starts at 1, so 1,048,575 rows fit before row_ reaches
        // kMaxRows. It then stays there, and each further row adds one to the count of those left
        // out.
        if (row_ >= kMaxRows)
            ++leftOut_;
        else
            ++row_;
    }
    lxw_error error() const { return error_; }

private:
    // Text a cell can hold: valid UTF-8, no control characters (XML has none), at most the
    // 32,767 characters of a cell.
    static std::string cellText(std::string_view value) {
        std::string s = displayText(std::string(value));
        std::size_t chars = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // A reference, so the replacement below changes the string itself. It is unsigned
            // because bytes above 0x7F could otherwise be negative and pass for control
            // characters.
            auto& c = reinterpret_cast<unsigned char&>(s[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
            // Counts characters, not bytes: a continuation byte has the form 10xxxxxx and is
            // skipped, so \"é\" (C3 A9) counts once, at C3. The cut falls on the first byte of the
            // character that would be one too many, so no character is split.
            if ((c & 0xC0) != 0x80 && ++chars > kMaxText) {
                s.resize(i);
                break;
            }
        }
        return s;
    }

    // "2026-03-17T10:32:47" as a date-time cell; nothing for another text.
    static std::optional<lxw_datetime> dateTimeOf(std::string_view v) {
        // The length and the separators are checked first, so the fixed offsets below always lie
        // inside the text.
        if (v.size() != 19 || v[4] != '-' || v[7] != '-' || v[10] != 'T' || v[13] != ':' ||
            v[16] != ':')
            return std::nullopt;
        int parts[6] = {};
        // Start and length of year, month, day, hour, minute and second. In
        // \"2026-03-17T10:32:47\", offset 5 with length 2 reads 3 and offset 14 reads 32.
        const std::size_t at[6] = {0, 5, 8, 11, 14, 17}, size[6] = {4, 2, 2, 2, 2, 2};
        for (int k = 0; k < 6; ++k) {
            const char* from = v.data() + at[k];
            const auto r = std::from_chars(from, from + size[k], parts[k]);
            // Each part must be used up to its last digit. from_chars stops at the first character
            // that is not a digit, so \"1x\" would otherwise pass as 1.
            if (r.ec != std::errc() || r.ptr != from + size[k]) return std::nullopt;
        }
        return lxw_datetime{parts[0], parts[1], parts[2],
                            parts[3], parts[4], static_cast<double>(parts[5])};
    }

    lxw_worksheet* sheet_;
    // A reference, not a copy, so the list has to outlive the sheet. The lists that produce passes
    // are kept for the life of the program.
    const std::vector<ColumnNote>& columns_;
    lxw_format* dateTime_;
    lxw_row_t row_ = 1;
    std::size_t column_ = 0;
    std::size_t leftOut_ = 0;
    // Holds the first error a cell write returned; ok and error read it once the rows are done.
    lxw_error error_ = LXW_NO_ERROR;
};

std::string join(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

} // namespace

const std::vector<ColumnNote>& sessionColumnNotes() {
    // Copies only the notes out of the columns, in the same order. The views inside them point to
    // literals or to the texts held by kept, so the copies stay valid.
    static const std::vector<ColumnNote> notes = [] {
        std::vector<ColumnNote> out;
        for (const Column& c : sessionColumns())
            out.push_back(c.note);
        return out;
    }();
    return notes;
}

const std::vector<ColumnNote>& ratingColumnNotes() {
    return ratingNotes();
}

namespace {

// Where the rows of the three tables go: CSV files or the workbook's sheets.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The order of calls for one table is begin, then one field per column followed by endRow for
    // each row, then end. When begin returns false, the table is given up and none of the others
    // are called.
    virtual bool begin(const char* table, const std::vector<ColumnNote>& columns) = 0;
    virtual void field(std::string_view value) = 0;
    virtual void endRow() = 0;
    virtual bool end() = 0; // false when the table could not be written whole
    // Filled by the sink when begin or end returns false; its text is meant to be shown to the
    // user as it is.
    std::string error;
};

// The rows of itens, sessoes and avaliacoes, in that order, into a sink; the number of rows of
// each.
std::optional<std::array<std::size_t, 3>> produce(RowSink& sink,
                                                  const std::vector<Session>& sessions) {
    std::array<std::size_t, 3> rows{};
    // One string is reused for all values to avoid an allocation per cell. The functions that fill
    // it append, so it has to be cleared before each one.
    std::string value;
    const std::vector<ColumnNote>& itemNotes = trialColumnNotes();
    // A table that can't be begun or ended stops the whole run, so the later tables are not
    // attempted and no row counts are returned.
    if (!sink.begin("itens", itemNotes)) return std::nullopt;
    for (const Session& s : sessions) {
        for (const TrialItem& item : s.table.items) {
            for (std::size_t k = 0; k < itemNotes.size(); ++k) {
                value.clear();
                appendTrialValue(value, k, s.table.session, item);
                sink.field(value);
            }
            sink.endRow();
            // Counts the rows handed to the sink, whether or not it kept them. A workbook sheet
            // that is full still lets the count grow.
            ++rows[0];
        }
    }
    if (!sink.end()) return std::nullopt;

    if (!sink.begin("sessoes", sessionColumnNotes())) return std::nullopt;
    for (const Session& s : sessions) {
        // Must be a named local: x holds a reference to it that the column functions read until
        // the row is done.
        const SessionSummary sum = summarize(s);
        const Context x{s, sum};
        for (const Column& c : sessionColumns()) {
            value.clear();
            c.value(value, x);
            sink.field(value);
        }
        sink.endRow();
        ++rows[1];
    }
    if (!sink.end()) return std::nullopt;

    const auto& notes = ratingNotes();
    if (!sink.begin("avaliacoes", notes)) return std::nullopt;
    for (const Session& s : sessions) {
        // Gives up to six rows per session, the initial ratings before the final ones and each
        // group in the order of the blocks.
        for (bool after : {false, true}) {
            for (std::size_t a = 0; a < 3; ++a) {
                const Ratings& g = after ? s.table.session.after : s.table.session.before;
                // A rating that was not given makes no row at all, so the row count is the number
                // of ratings given. The test is on the optional, so a rating of 0 is kept.
                if (!g.value[a]) continue;
                const RatingRow r{s, after, a};
                for (std::size_t k = 0; k < notes.size(); ++k) {
                    value.clear();
                    ratingValue(value, k, r);
                    sink.field(value);
                }
                sink.endRow();
                ++rows[2];
            }
        }
    }
    if (!sink.end()) return std::nullopt;
    return rows;
}

class CsvSink : public RowSink {
public:
    explicit CsvSink(std::string folder) : folder_(std::move(folder)) {}
    bool begin(const char* table, const std::vector<ColumnNote>& columns) override {
        name_ = std::string(table) + ".csv";
        // Starts each table from a clean state, since the one before leaves the object closed and
        // possibly marked as failed. Any file still open is closed by the temporary.
        file_ = CsvFile();
        if (file_.open(join(folder_, name_.c_str()), columns)) return true;
        error = name_ + " não pode ser criado";
        return false;
    }
    void field(std::string_view value) override { file_.field(value); }
    void endRow() override { file_.endRow(); }
    bool end() override {
        // Write errors surface here and not in field or endRow, which return nothing, so the
        // result of end must be checked before the file is relied on.
        if (file_.close()) return true;
        error = name_ + " não pôde ser gravado por inteiro (disco cheio?)";
        return false;
    }

private:
    std::string folder_, name_;
    CsvFile file_;
};

class BookSink : public RowSink {
public:
    BookSink(lxw_workbook* book, lxw_format* bold, lxw_format* dateTime)
        : book_(book), bold_(bold), dateTime_(dateTime) {}
    bool begin(const char* table, const std::vector<ColumnNote>& columns) override {
        // Replaces the wrapper of the previous table. The worksheet itself belongs to the workbook
        // and stays there until that is closed.
        sheet_ = std::make_unique<Sheet>(book_, table, columns, bold_, dateTime_);
        name_ = table;
        if (sheet_->ok()) return true;
        error = "a planilha " + name_ + " não pode ser criada";
        return false;
    }
    void field(std::string_view value) override { sheet_->field(value); }
    void endRow() override { sheet_->endRow(); }
    bool end() override {
        // Added up over the three sheets, and taken before the wrapper is replaced by the next
        // begin.
        leftOut_ += sheet_->leftOut();
        if (sheet_->ok()) return true;
        error = "a planilha " + name_ + " não pôde ser gravada: " + lxw_strerror(sheet_->error());
        return false;
    }
    std::size_t leftOut() const { return leftOut_; }

private:
    lxw_workbook* book_;
    lxw_format* bold_;
    lxw_format* dateTime_;
    std::unique_ptr<Sheet> sheet_;
    std::string name_;
    std::size_t leftOut_ = 0;
};

} // namespace

bool writeCsvTables(const std::string& folder, const std::vector<Session>& sessions,
                    std::array<std::size_t, 3>& rows, std::string& error) {
    // rows is assigned only on success and error only on failure, so the caller reads whichever
    // one the result points to.
    CsvSink sink(folder);
    const auto counted = produce(sink, sessions);
    if (!counted) {
        error = sink.error;
        return false;
    }
    rows = *counted;
    return true;
}

bool writeWorkbook(const std::string& folder, const std::vector<Session>& sessions,
                   const MergeInfo& info, std::size_t& leftOut, std::string& error) {
    lxw_workbook_options options{};
    // In this mode the library keeps one row in memory and sends the earlier ones to a temporary
    // file, so a cell can't be written once a later row has begun. Sheet complies by going forward
    // row by row.
    options.constant_memory = LXW_TRUE;
    std::string tmp = folder; // libxlsxwriter's own temporary files stay in the output folder
    // The option takes a non-const char pointer, so it gets the buffer of a local copy instead of
    // the caller's const string.
    options.tmpdir = tmp.data();
    const std::string path = join(folder, "dados.xlsx");
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) {
        error = "dados.xlsx não pode ser criado";
        return false;
    }
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dateTime = workbook_add_format(book);
    // Excel stores a date-time as a serial number; without this format the cell would show that
    // number instead of a date.
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_doc_properties properties{};
    std::string title = "Dados do estudo";
    properties.title = title.data();
    std::string comments = "orvalen-dados " + info.version;
    properties.comments = comments.data();
    workbook_set_properties(book, &properties);
    BookSink sink(book, bold, dateTime);
    // Only success or failure is kept here, because the book has to be closed before any return.
    const bool written = produce(sink, sessions).has_value();
    // Closed in every case: that frees it and removes its temporary files.
    const lxw_error closed = workbook_close(book);
    // The sink's message comes before the one from closing, since it names the sheet that failed
    // and a failed close may only be its consequence.
    if (!written) {
        error = sink.error;
        return false;
    }
    // Closing is when the library assembles and compresses the .xlsx, so a full disk can appear
    // only now, with all rows already accepted.
    if (closed != LXW_NO_ERROR) {
        error = std::string("dados.xlsx não pôde ser gravado: ") + lxw_strerror(closed);
        return false;
    }
    leftOut = sink.leftOut();
    return true;
}

bool writeTables(const std::string& folder, const std::vector<Session>& sessions,
                 const MergeInfo& info, Log& log, std::string& error) {
    // The workbook takes the longest (a cell at a time, then compressed): it is written on a
    // thread of its own while the CSV files are written here.
    std::string bookError;
    // These locals are shared with the thread by reference. They are read only after join, which
    // makes its writes visible here, so they need no lock.
    std::size_t leftOut = 0;
    bool bookWritten = false;
    // Both threads read the same sessions and info, which are const here. The workbook reports
    // into bookError and the CSV side into error, so the two never write to the same string.
    std::thread book(
        [&] { bookWritten = writeWorkbook(folder, sessions, info, leftOut, bookError); });
    std::array<std::size_t, 3> rows{};
    const bool csvWritten = writeCsvTables(folder, sessions, rows, error);
    // Has to come before any return: destroying a thread that is still joinable ends the program,
    // and the thread uses locals of this function.
    book.join();
    // When both sides failed, the CSV message is the one reported and the workbook's is dropped.
    if (!csvWritten) return false;
    if (!bookWritten) {
        error = bookError;
        return false;
    }
    log.info("itens.csv: " + std::to_string(rows[0]) + " linhas");
    log.info("sessoes.csv: " + std::to_string(rows[1]) + " linhas");
    log.info("avaliacoes.csv: " + std::to_string(rows[2]) + " linhas");
    log.info("dados.xlsx: as planilhas itens, sessoes e avaliacoes");
    // Reported as information, not as a failure: the workbook is valid but shortened. The limit
    // shown is one less than kMaxRows because the header takes a row, so 1,048,575.
    if (leftOut)
        log.info("dados.xlsx: a planilha itens tem só as primeiras " +
                 std::to_string(Sheet::kMaxRows - 1) +
                 " linhas, o máximo do Excel; itens.csv tem todas");

    // The codebook is written last, so it is not produced by a run whose tables failed.
    const std::string text = codebook(info);
    std::FILE* f = openCFile(join(folder, "dicionario.txt"), "wb");
    // The test of f comes first, so a file that could not be opened is not written to. fclose is
    // checked as well, since buffered bytes may fail only there, and it runs even after a short
    // write.
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        error = "dicionario.txt não pôde ser gravado";
        return false;
    }
    return true;
}

std::string codebook(const MergeInfo& info) {
    std::string out(kUtf8Bom);
    // Ends each line with CR LF; called without an argument it gives a blank line.
    auto line = [&](const std::string& s = "") { out += s + "\r\n"; };
    // Describes each column in two lines, the name with its unit and then the indented note. It is
    // given the same lists that make the header rows, so the codebook can't leave out a column or
    // change the order.
    auto columns = [&](const std::vector<ColumnNote>& notes) {
        for (const ColumnNote& n : notes) {
            line(std::string(n.name) + " (" + std::string(n.unit) + ")");
            line("    " + std::string(n.text));
        }
    };
    line("DICIONÁRIO DOS DADOS");
    line();
    line("Gerado por orvalen-dados " + info.version + " em " + info.generated + ".");
    // Tells how dates that nothing else settles were read. The part about AM and PM clocks is
    // added only when the order was not chosen by the user, since a chosen order applies to those
    // records as well.
    line("Datas de início ambíguas que nada mais decide: lidas na ordem " +
         std::string(dateOrderText(info.dateOrder)) + " (" + info.orderSource + ")" +
         (info.orderChosen ? std::string()
                           : std::string(", ou com o mês primeiro quando o relógio do registro "
                                         "é de AM e PM")) +
         "; veja start_status.");
    line();
    line("Os arquivos .csv estão em UTF-8 com BOM, com \";\" entre os campos, CR LF no fim de "
         "cada linha e aspas em volta de um campo que tem \";\", aspas ou quebra de linha (uma "
         "aspa dentro do campo é dobrada). Os números são todos inteiros: não há separador "
         "decimal. Um campo vazio é um valor desconhecido ou que não se aplica. dados.xlsx tem "
         "as mesmas três tabelas, uma por planilha, com os números como números (age também, "
         "quando é um número inteiro) e start como data e hora do Excel.");
    line();
    line("Unidades: ds = décimos de segundo, contados pelo relógio do programa (o registro "
         "escreve cada contagem como o número de períodos inteiros de 100 ms); ms = "
         "milissegundos, medidos pelo programa com o relógio monotônico e gravados na tabela de "
         "itens ao lado do registro. Sessões lidas só do registro (measured = 0 em sessoes.csv) "
         "não têm ms.");
    line();
    // This paragraph describes what happened to the names, so it appears only when the merge ran
    // with pseudonyms; the substitution itself is not done here.
    if (info.pseudonyms) {
        line("Gerado com --pseudonimos: participant tem um código (P001, P002 ...) no lugar do "
             "nome, um por nome e idade: o mesmo para o mesmo nome (comparado como em same_name, "
             "sem maiúsculas, acentos e espaços a mais) com a mesma idade, e outro para cada "
             "idade, de modo que dois homônimos de idades diferentes têm dois códigos e a mesma "
             "pessoa com a idade digitada de dois modos também (same_name aponta as duas); "
             "record_file e table_file ficam vazios (os nomes "
             "dos arquivos têm o nome do participante), e log.txt dá códigos no lugar dos nomes "
             "e dos arquivos. A chave (código, nome, arquivos) foi gravada fora desta pasta, em "
             "<pasta>-chave.csv: guarde-a à parte.");
        line();
    }
    line("== itens.csv: um item por linha, de todas as sessões ==");
    line("Os mesmos campos da tabela que o programa grava ao lado de cada registro "
         "(<nome><n>.csv). Cada linha repete os campos da sessão.");
    line();
    columns(trialColumnNotes());
    line();
    line("== sessoes.csv: uma sessão por linha ==");
    line();
    columns(sessionColumnNotes());
    line();
    line("== avaliacoes.csv: as avaliações em formato longo ==");
    line("Uma linha por avaliação dada: sessão, momento (antes/depois), abordagem. Uma "
         "avaliação que a sessão não chegou a fazer (a final de uma sessão interrompida) não "
         "tem linha.");
    line();
    columns(ratingColumnNotes());
    line();
    line("== relatorio.pdf ==");
    line("O estudo num relance, as avaliações antes e depois (com a média e o intervalo de 95%), "
         "o feedback dado em cada bloco contra a taxa programada, os tempos de resposta por bloco "
         "e a verificação dos tempos dos passos (medido menos programado).");
    line();
    line("== log.txt ==");
    line("Cada arquivo lido (LIDO), ignorado e por quê (IGNORADO), cada sessão encontrada mais "
         "de uma vez e mesclada uma vez só (DUPLICADO), e cada aviso sobre um registro (AVISO): "
         "uma data ambígua ou ilegível, uma linha cortada, linhas que não são de um registro.");
    return out;
}

} // namespace orv::study
