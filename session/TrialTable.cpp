/*
 * Turns trial tables into semicolon-separated text and back, one row per item with the session's
 * fields repeated in every row. A single list of columns drives both directions: each entry
 * carries one function that writes the value from a session and an item, and one that reads a
 * field back into them. The writers walk that list in order, so header, rows and codebook notes
 * stay in step. The reader finds columns by their header name, reads a row's approach before its
 * other fields, and groups rows by session id. The csv functions below handle quoting, whole
 * numbers and splitting into rows, while derived values such as response times are computed when
 * written and only checked when read.
 */
#include "TrialTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace orv {

namespace {

// The position in both arrays is the numeric value of the Approach, because at() only casts. The
// per-block arrays of the session (itemFile, programmedPct) use the same index, so a new order
// here would file values under the wrong block.
constexpr std::array<std::string_view, 3> kCodes = {"humanismo", "behaviorismo", "psicanalise"};
constexpr std::array<std::string_view, 3> kLabels = {"Humanismo", "Behaviorismo", "Psicanálise"};

std::size_t at(Approach a) {
    return static_cast<std::size_t>(a);
}

// One column: its name, what it holds for the codebook, how a row writes it and how a field is
// read back into the row.
struct Column {
    // The header text, and also the key by which readTrialTables finds the column in a file.
    // Renaming it makes files written under the old name read as if the column were absent.
    std::string_view name;
    std::string_view unit;
    std::string_view note;
    // When true, readTrialTables takes the value from a session's first row and refuses a later
    // row whose text differs. item_file and programmed_pct_correct are also marked true, but are
    // compared only within their own block.
    bool perSession; // the same in every row of a session
    // Decides the quoting in appendTrialRows: a Number goes straight into the output, the other
    // kinds pass through csv::appendField. A column whose text could hold a delimiter or a quote
    // must therefore not be a Number.
    ColumnKind kind;
    // Appends the value itself, unquoted.
    void (*put)(std::string& out, const TrialSession& s, const TrialItem& i);
    // Returns false when the field does not read, which makes readTrialTables refuse the whole
    // file. The block columns use i.approach as an index, so the approach must already have been
    // taken into the item.
    bool (*take)(TrialSession& s, TrialItem& i, std::string_view field);
};

// Each of these macros expands to the last three members of a Column: kind, put and take. The
// expression names the lambda parameters s or i, and is used twice: read through const references
// in put, and assigned through mutable ones in take. The lambdas capture nothing, which lets them
// convert to plain function pointers.
#define ORV_TEXT(expr)                                                                             \
    ColumnKind::Text,                                                                              \
        [](std::string& out, const TrialSession& s, const TrialItem& i) {                          \
            (void)s, (void)i;                                                                      \
            out += (expr);                                                                         \
        },                                                                                         \
        [](TrialSession& s, TrialItem& i, std::string_view f) {                                    \
            (void)s, (void)i;                                                                      \
            (expr) = std::string(f);                                                               \
            return true;                                                                           \
        }
// For an optional count: null is written as an empty field, and an empty field is read back as
// null. "Not measured" thus survives a round trip and stays distinct from 0.
#define ORV_WHOLE(expr)                                                                            \
    ColumnKind::Number,                                                                            \
        [](std::string& out, const TrialSession& s, const TrialItem& i) {                          \
            (void)s, (void)i;                                                                      \
            csv::appendWhole(out, (expr));                                                         \
        },                                                                                         \
        [](TrialSession& s, TrialItem& i, std::string_view f) {                                    \
            (void)s, (void)i;                                                                      \
            return csv::readWhole(f, (expr));                                                      \
        }
// For a plain bool, which has no unknown state: an empty field is refused here, unlike in
// ORV_WHOLE. A file that lacks the column altogether is still read, and the flag keeps its initial
// value.
#define ORV_FLAG(expr)                                                                             \
    ColumnKind::Number,                                                                            \
        [](std::string& out, const TrialSession& s, const TrialItem& i) {                          \
            (void)i;                                                                               \
            out += (expr) ? '1' : '0';                                                             \
        },                                                                                         \
        [](TrialSession& s, TrialItem& i, std::string_view f) {                                    \
            (void)i;                                                                               \
            return csv::readFlag(f, expr);                                                         \
        }

// The inverse of answerCode: empty means no answer, and the match is exact, so "sim" or "NÃO" is
// refused. On refusal the answer keeps its earlier value.
bool takeAnswer(Answer& a, std::string_view f) {
    if (f.empty())
        a = Answer::None;
    else if (f == "SIM")
        a = Answer::Sim;
    else if (f == "NAO")
        a = Answer::Nao;
    else
        return false;
    return true;
}

// Block columns are the session's, but differ from block to block: written from the row's
// approach.
const std::vector<Column>& columns() {
    // The order here is the order of the columns in a written file and the index that
    // appendTrialValue expects. Reading does not depend on it for finding columns, but the fields
    // of a row are taken in this order, which matters for start and start_utc_offset_min. A new
    // column can be added without breaking older files, since a column missing from the header is
    // skipped.
    static const std::vector<Column> list = {
        {"session_id", "texto",
         "Identificador único da sessão. Sorteado pelo programa; para um registro sem "
         "tabela, derivado dos bytes do registro (o mesmo arquivo dá sempre o mesmo).",
         true, ORV_TEXT(s.sessionId)},
        {"record_file", "texto", "Nome do arquivo do registro da sessão, sem a pasta.", true,
         ORV_TEXT(s.recordFile)},
        {"participant", "texto", "Nome do participante, como digitado na página de preparação.",
         true, ORV_TEXT(s.participant)},
        {"age", "texto", "Idade como digitada (texto: pode estar vazia ou não ser um número).",
         true, ColumnKind::TextOrNumber,
         [](std::string& out, const TrialSession& s, const TrialItem&) { out += s.age; },
         [](TrialSession& s, TrialItem&, std::string_view f) {
             s.age = std::string(f);
             return true;
         }},
        {"course", "texto", "Curso do participante, como digitado.", true, ORV_TEXT(s.course)},
        {"researcher", "texto", "Pesquisador, como digitado.", true, ORV_TEXT(s.researcher)},
        {"start", "data e hora ISO 8601",
         "Início da sessão (botão \"Começar\"), hora local do computador que a aplicou, sempre "
         "na mesma forma, sem fuso: 2026-03-17T10:32:47. A diferença para UTC está em "
         "start_utc_offset_min. Vazio quando a data do registro não pôde ser lida sem adivinhar "
         "(log.txt diz por quê).",
         true, ColumnKind::DateTime,
         [](std::string& out, const TrialSession& s, const TrialItem&) { out += s.start; },
         [](TrialSession& s, TrialItem&, std::string_view f) {
             // Tables of earlier versions wrote the offset into this column.
             Whole offset;
             // A field such as 2026-03-17T10:32:47-03:00 gives the start 2026-03-17T10:32:47 and
             // the offset -180. A field without an offset leaves startUtcOffsetMin untouched, and
             // text of another shape is kept as it is, so this column does not refuse a row.
             splitIsoTime(f, s.start, offset);
             if (offset) s.startUtcOffsetMin = offset;
             return true;
         }},
        {"start_utc_offset_min", "minutos",
         "Quanto a hora local de start estava adiantada em relação a UTC, em minutos (-180 em "
         "Brasília, 0 em UTC): start menos este valor é o início em UTC. Vazio quando não é "
         "conhecido: o registro não diz o fuso, só a tabela de itens gravada pelo programa.",
         true, ColumnKind::Number,
         [](std::string& out, const TrialSession& s, const TrialItem&) {
             csv::appendWhole(out, s.startUtcOffsetMin);
         },
         [](TrialSession& s, TrialItem&, std::string_view f) {
             Whole offset;
             if (!csv::readWhole(f, offset)) return false;
             // An empty field must not clear the offset: the start column is taken just before
             // this one and may have supplied it from its own text. When both give a value, this
             // column wins.
             if (offset) s.startUtcOffsetMin = offset;
             return true;
         }},
        {"program_version", "texto", "Versão do Orvalen que aplicou a sessão.", true,
         ORV_TEXT(s.programVersion)},
        {"computer", "texto",
         "Nome do computador que aplicou a sessão, como o sistema o chama na rede (vários "
         "computadores podem gravar na mesma pasta). Vazio para um registro sem tabela: o "
         "registro não o diz.",
         true, ORV_TEXT(s.computer)},
        {"complete", "1/0",
         "1 quando o registro tem a linha final \"FIM DA SESSÃO\", escrita ao fechar a "
         "janela. Ela é escrita também numa sessão fechada antes do fim: complete não diz "
         "que a sessão terminou, reached_end diz.",
         true, ORV_FLAG(s.complete)},
        {"reached_end", "1/0",
         "1 quando a sessão chegou ao fim: a avaliação final foi confirmada (rating_after_* "
         "preenchidos). 0 numa sessão fechada, interrompida ou cortada antes disso; os itens "
         "mostram até onde ela foi.",
         true, ColumnKind::Number,
         [](std::string& out, const TrialSession& s, const TrialItem&) {
             // Computed from the final rating at each write, so the column cannot disagree with
             // the rating_after_* columns of the same row.
             out += reachedEnd(s) ? '1' : '0';
         },
         [](TrialSession&, TrialItem&, std::string_view f) {
             // The field is checked for form and then dropped; reachedEnd() works the answer out
             // again from the ratings that were read. An empty field is accepted too.
             bool derived = false; // given by the final rating's columns
             return f.empty() || csv::readFlag(f, derived);
         }},
        {"recovered", "1/0",
         "1 quando o registro foi recuperado do diário na inicialização "
         "seguinte: o programa foi interrompido (morto, queda de energia, saída do sistema) e o "
         "registro termina na última linha gravada, sem linha final. Também 1 numa tabela que "
         "não pôde ser gravada ao fechar a janela e foi gravada do diário na inicialização "
         "seguinte, ao lado do registro já salvo (então complete diz se ele tem a linha final).",
         true, ORV_FLAG(s.recovered)},
        {"block_order", "1 a 3",
         "Ordem do bloco na sessão. Os blocos correm sempre na ordem Humanismo, "
         "Behaviorismo, Psicanálise.",
         false, ColumnKind::Number,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             csv::appendWhole(out, i.blockOrder);
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             Whole w;
             // The tests run from left to right: the value is looked at only once it is known to
             // be a number and present. An empty field is refused here, although readWhole itself
             // accepts it as null.
             if (!csv::readWhole(f, w) || !w || *w < 1 || *w > 3) return false;
             i.blockOrder = static_cast<int>(*w);
             return true;
         }},
        {"approach_code", "código", "Abordagem do bloco: humanismo, behaviorismo ou psicanalise.",
         false, ColumnKind::Text,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             out += (approachCode(i.approach));
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             const auto a = approachFromCode(f);
             if (a) i.approach = *a;
             return a.has_value();
         }},
        {"approach_label", "texto",
         "A abordagem como a tela a mostra: Humanismo, Behaviorismo, Psicanálise.", false,
         ColumnKind::Text,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             out += (approachLabel(i.approach));
         },
         [](TrialSession&, TrialItem&, std::string_view) { return true; }},
        {"item_file", "texto", "Arquivo de itens do bloco, como o cabeçalho do registro o nomeia.",
         true, ColumnKind::Text,
         [](std::string& out, const TrialSession& s, const TrialItem& i) {
             // The session holds one file name per approach, and the row's own approach picks
             // which one is written. Rows of different blocks can thus show different names
             // although the value belongs to the session.
             out += (s.itemFile[at(i.approach)]);
         },
         [](TrialSession& s, TrialItem& i, std::string_view f) {
             // Filed under the approach of the row being read. With the approach not yet taken,
             // the name would land in the slot of whatever approach the item started with.
             s.itemFile[at(i.approach)] = std::string(f);
             return true;
         }},
        {"programmed_pct_correct", "%",
         "% acerto programado do bloco. A sequência de CORRETO e ERRADO é sorteada "
         "antes do bloco com itens × % ÷ 100 (arredondado para baixo) CORRETO, "
         "e não depende das respostas.",
         true, ColumnKind::Number,
         [](std::string& out, const TrialSession& s, const TrialItem& i) {
             csv::appendWhole(out, s.programmedPct[at(i.approach)]);
         },
         [](TrialSession& s, TrialItem& i, std::string_view f) {
             // Like item_file, this depends on the approach having been read first. An empty field
             // leaves the block's percentage null.
             return csv::readWhole(f, s.programmedPct[at(i.approach)]);
         }},
        {"item_number", "contagem", "Posição do item no seu bloco (1 = o primeiro).", false,
         ColumnKind::Number,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             csv::appendWhole(out, i.itemNumber);
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             Whole w;
             // The upper bound comes before the cast because the field is read as 64 bits and
             // stored as an int; a number such as 3000000000 would otherwise change its value
             // where int has 32 bits.
             if (!csv::readWhole(f, w) || !w || *w < 1 || *w > std::numeric_limits<int>::max())
                 return false;
             i.itemNumber = static_cast<int>(*w);
             return true;
         }},
        {"item_text", "texto", "A frase mostrada.", false, ORV_TEXT(i.itemText)},
        {"first_answer", "SIM/NAO",
         "A primeira resposta dada ao item; vazio quando não houve resposta.", false,
         ColumnKind::Text,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             out += (answerCode(i.firstAnswer));
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             return takeAnswer(i.firstAnswer, f);
         }},
        {"final_answer", "SIM/NAO",
         "A resposta confirmada: a última antes de \"Confirmar\"; vazio quando o item "
         "não foi confirmado.",
         false, ColumnKind::Text,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             out += (answerCode(i.finalAnswer));
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             return takeAnswer(i.finalAnswer, f);
         }},
        {"corrections", "contagem", "Vezes que \"Corrigir\" foi pressionado antes da confirmação.",
         false, ORV_WHOLE(i.corrections)},
        {"presses_after_confirm", "contagem",
         "Respostas, correções e confirmações dadas pelo teclado depois da confirmação, "
         "durante o feedback (normalmente 0). Uma confirmação a mais recomeça o pré-feedback.",
         false, ORV_WHOLE(i.pressesAfterConfirm)},
        {"first_answer_ds", "ds (décimos de segundo)",
         "Contagem do registro na primeira resposta: períodos inteiros de 100 ms. No primeiro item "
         "do bloco 1 ela conta desde CONFIRMAR da avaliação inicial. Em todos os outros itens ela "
         "conta desde o início do escurecimento (pós-feedback) do item anterior, e inclui esse "
         "escurecimento; o primeiro item dos blocos 2 e 3 conta, da mesma forma, desde o "
         "escurecimento depois do último item do bloco anterior. Para um tempo que conte do "
         "aparecimento do item em todos os itens, use response_time_ds.",
         false, ORV_WHOLE(i.firstAnswerDs)},
        {"final_answer_ds", "ds", "Como first_answer_ds, na resposta confirmada.", false,
         ORV_WHOLE(i.finalAnswerDs)},
        {"confirm_ds", "ds", "Como first_answer_ds, em \"Confirmar\".", false,
         ORV_WHOLE(i.confirmDs)},
        {"first_answer_ms", "ms",
         "Tempo da primeira resposta medido pelo programa com o relógio monotônico, "
         "arredondado ao ms, desde que o item apareceu na tela até a resposta: do momento em "
         "que o programa terminou de pintar o item e entregou a pintura ao servidor gráfico "
         "ao momento em que tratou o soltar do botão do mouse ou a tecla. Um item aparece quando "
         "termina o escurecimento que o esconde (o tique do "
         "pós-feedback do item anterior); o primeiro item do bloco 1 aparece no CONFIRMAR da "
         "avaliação inicial. O primeiro item dos blocos 2 e 3 conta do fim do escurecimento "
         "que segue o último item do bloco anterior: o mesmo tique esconde o escurecimento e "
         "mostra o bloco novo. Ao contrário de first_answer_ds, não inclui o escurecimento. "
         "Vazio quando não foi medido (registro sem tabela).",
         false, ORV_WHOLE(i.firstAnswerMs)},
        {"final_answer_ms", "ms", "Como first_answer_ms, na resposta confirmada.", false,
         ORV_WHOLE(i.finalAnswerMs)},
        {"confirm_ms", "ms", "Como first_answer_ms, em \"Confirmar\".", false,
         ORV_WHOLE(i.confirmMs)},
        {"response_time_ds", "ds",
         "Tempo da primeira resposta desde que o item apareceu na tela, o mesmo para todos os "
         "itens (first_answer_ds inclui o escurecimento antes do item, menos no primeiro item "
         "do bloco 1). Com a tabela do programa: os períodos inteiros de 100 ms de "
         "response_time_ms. De um registro sem tabela: first_answer_ds menos o tempo "
         "pós-feedback programado (blackout_programmed_ds), que ele inclui; no primeiro item do "
         "bloco 1, first_answer_ds. Então vale com erro de até 1 ds para mais ou para menos, "
         "porque as duas contagens são de períodos inteiros. Vazio sem resposta.",
         false, ColumnKind::Number,
         [](std::string& out, const TrialSession& s, const TrialItem& i) {
             csv::appendWhole(out, responseTimeDs(s, i));
         },
         [](TrialSession&, TrialItem&, std::string_view f) {
             Whole derived; // given by the other columns
             // Only the form is checked: the value is not stored, because responseTimeDs() derives
             // it again from the first answer and the blackout time. A file whose number disagrees
             // with those columns is read without complaint.
             return csv::readWhole(f, derived);
         }},
        {"response_time_ms", "ms",
         "Tempo da primeira resposta desde que o item apareceu na tela, medido pelo programa: "
         "o mesmo que first_answer_ms, ao lado de response_time_ds. Vazio quando não foi medido "
         "(registro sem tabela).",
         false, ColumnKind::Number,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             csv::appendWhole(out, responseTimeMs(i));
         },
         [](TrialSession&, TrialItem&, std::string_view f) {
             Whole derived;
             return csv::readWhole(f, derived);
         }},
        {"feedback_code", "CORRETO/ERRADO",
         "O feedback mostrado (sorteado de antemão, não pela resposta); vazio "
         "quando o item não chegou ao feedback.",
         false, ColumnKind::Text,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             out += (feedbackCode(i.feedback));
         },
         [](TrialSession&, TrialItem& i, std::string_view f) {
             // The three accepted texts are exactly those feedbackCode() writes, with empty
             // standing for an item that did not reach the feedback. Other text makes the row
             // invalid.
             if (f.empty())
                 i.feedback = Feedback::None;
             else if (f == "CORRETO")
                 i.feedback = Feedback::Correto;
             else if (f == "ERRADO")
                 i.feedback = Feedback::Errado;
             else
                 return false;
             return true;
         }},
        {"feedback_correct", "1/0", "1 para CORRETO, 0 para ERRADO, vazio sem feedback.", false,
         ColumnKind::Number,
         [](std::string& out, const TrialSession&, const TrialItem& i) {
             // Without feedback nothing is written, so that an item cut short does not look like
             // one with ERRADO, which is 0.
             if (i.feedback != Feedback::None) out += i.feedback == Feedback::Correto ? '1' : '0';
         },
         [](TrialSession&, TrialItem&, std::string_view f) {
             // The feedback itself is taken from feedback_code; this field is only checked to be
             // empty, 0 or 1, and is not compared with the code.
             return f.empty() || f == "0" || f == "1";
         }},
        {"feedback_phrase", "texto",
         "A frase de feedback sorteada e mostrada (a última, quando uma confirmação a mais "
         "mostrou o feedback de novo).",
         false, ORV_TEXT(i.feedbackPhrase)},
        {"prefeedback_programmed_ds", "ds",
         "Tempo pré-feedback programado (cabeçalho do registro), de \"Confirmar\" ao feedback.",
         true, ORV_WHOLE(s.prefeedbackDs)},
        {"prefeedback_ms", "ms",
         "Duração medida do pré-feedback na tela, da pintura do painel preto que \"Confirmar\" "
         "mostra à pintura do feedback (uma confirmação a mais recomeça a contagem). Cada "
         "momento é aquele em que o servidor gráfico terminou de desenhar a pintura que o "
         "programa lhe entregou (o programa espera a resposta dele); sem tela, aquele em que "
         "tratou o clique ou o tique. Vazio quando não foi medida.",
         false, ORV_WHOLE(i.prefeedbackMs)},
        {"feedback_programmed_ds", "ds", "Tempo de feedback programado.", true,
         ORV_WHOLE(s.feedbackDs)},
        {"feedback_ms", "ms",
         "Duração medida do feedback na tela, da pintura que o mostra à que mostra o "
         "escurecimento (momentos como em prefeedback_ms).",
         false, ORV_WHOLE(i.feedbackMs)},
        {"blackout_programmed_ds", "ds",
         "Tempo pós-feedback programado: a tela escura antes do item seguinte.", true,
         ORV_WHOLE(s.blackoutDs)},
        {"blackout_ms", "ms",
         "Duração medida do escurecimento depois do feedback deste item, da pintura que o "
         "mostra à que mostra o item seguinte (momentos como em prefeedback_ms).",
         false, ORV_WHOLE(i.blackoutMs)},
        {"rating_before_humanismo", "0 a 100", "Avaliação inicial do Humanismo.", true,
         ORV_WHOLE(s.before.value[0])},
        {"rating_before_behaviorismo", "0 a 100", "Avaliação inicial do Behaviorismo.", true,
         ORV_WHOLE(s.before.value[1])},
        {"rating_before_psicanalise", "0 a 100", "Avaliação inicial da Psicanálise.", true,
         ORV_WHOLE(s.before.value[2])},
        {"rating_before_ds", "ds", "Tempo gasto na avaliação inicial, de \"Começar!\" a CONFIRMAR.",
         true, ORV_WHOLE(s.before.ds)},
        {"rating_before_ms", "ms",
         "O mesmo tempo medido pelo programa com o relógio monotônico, da pintura da página "
         "que \"Começar!\" mostra ao clique em CONFIRMAR; vazio quando não foi medido.",
         true, ORV_WHOLE(s.before.ms)},
        {"rating_after_humanismo", "0 a 100",
         "Avaliação final do Humanismo; vazio quando a sessão não "
         "chegou a ela.",
         true, ORV_WHOLE(s.after.value[0])},
        {"rating_after_behaviorismo", "0 a 100", "Avaliação final do Behaviorismo.", true,
         ORV_WHOLE(s.after.value[1])},
        {"rating_after_psicanalise", "0 a 100", "Avaliação final da Psicanálise.", true,
         ORV_WHOLE(s.after.value[2])},
        {"rating_after_ds", "ds",
         "Tempo gasto na avaliação final, desde que a página aparece até CONFIRMAR.", true,
         ORV_WHOLE(s.after.ds)},
        {"rating_after_ms", "ms",
         "O mesmo tempo medido pelo programa, da pintura que mostra a página ao fim do último "
         "escurecimento até o clique em CONFIRMAR.",
         true, ORV_WHOLE(s.after.ms)},
        {"config_edited", "1/0",
         "1 quando os arquivos de itens, as % acerto, o arquivo de instruções ou os tempos da "
         "página de preparação, ao \"Começar\", diferiam do que o arquivo de configuração "
         "(config_file em sessoes.csv, a linha \"Configuração:\" do registro) tinha quando o "
         "programa o leu ou salvou pela última vez: a sessão não correu como o arquivo diz. 0 "
         "quando eram iguais. Vazio quando não se sabe: o programa não conseguiu ler esse "
         "arquivo inteiro, ou a sessão veio de um registro sem tabela (o registro só dá os "
         "valores usados).",
         true, ColumnKind::Number,
         [](std::string& out, const TrialSession& s, const TrialItem&) {
             // Three states share this column: empty for not known, 0 and 1. That is why it is
             // held as an optional number and not written with ORV_FLAG, which has no way to say
             // "not known".
             csv::appendWhole(out, s.configEdited);
         },
         [](TrialSession& s, TrialItem&, std::string_view f) {
             Whole w;
             // The number must be 0 or 1 when present. The check of w before *w lets the empty
             // field through as null.
             if (!csv::readWhole(f, w) || (w && *w != 0 && *w != 1)) return false;
             s.configEdited = w;
             return true;
         }},
    };
    return list;
}

#undef ORV_TEXT
#undef ORV_WHOLE
#undef ORV_FLAG

} // namespace

std::string_view approachCode(Approach a) {
    return kCodes[at(a)];
}

std::string_view approachLabel(Approach a) {
    return kLabels[at(a)];
}

// Matches the whole code exactly, so the label "Humanismo" or an unknown code gives nullopt.
// readTrialTables relies on that to refuse a row before filing its block columns.
std::optional<Approach> approachFromCode(std::string_view code) {
    for (Approach a : kApproaches)
        if (kCodes[at(a)] == code) return a;
    return std::nullopt;
}

std::string_view answerCode(Answer a) {
    return a == Answer::Sim ? "SIM" : a == Answer::Nao ? "NAO" : "";
}

std::string_view feedbackCode(Feedback f) {
    return f == Feedback::Correto ? "CORRETO" : f == Feedback::Errado ? "ERRADO" : "";
}

// The final rating counts as given only when its time and its three values are present. The lambda
// returns the optional itself, so the test is for presence and not for size: a bar confirmed at 0
// still counts as filled.
bool reachedEnd(const TrialSession& s) {
    const Ratings& r = s.after;
    return r.ds && std::all_of(r.value.begin(), r.value.end(), [](const Whole& v) { return v; });
}

Whole responseTimeMs(const TrialItem& i) {
    return i.firstAnswerMs;
}

// Prefers the measured time and falls back on the record's count. Both paths give whole periods of
// 100 ms counted from the item's appearance, or null when there is not enough to work them out.
Whole responseTimeDs(const TrialSession& s, const TrialItem& i) {
    if (i.firstAnswerMs) {
        const std::int64_t ms = *i.firstAnswerMs;
        // Rounds down on both sides of zero, where plain division would round a negative value
        // towards zero. For 1299 ms the result is 12; for -1 ms it is -((1 + 99) / 100) = -1, and
        // for -101 ms it is -((101 + 99) / 100) = -2.
        return ms >= 0 ? ms / 100 : -((-ms + 99) / 100);
    }
    // From here on there is no measured time. Without a counted one either, the item has no answer
    // time to report.
    if (!i.firstAnswerDs) return std::nullopt;
    // The first item of block 1 appears with CONFIRMAR of the first rating, where its count
    // starts; every other item's count starts with the blackout before it.
    if (i.blockOrder == 1 && i.itemNumber == 1) return i.firstAnswerDs;
    // The count includes the blackout, so with an unknown blackout length the time since the item
    // appeared cannot be given. Null is returned rather than the longer count, which would look
    // comparable and not be.
    if (!s.blackoutDs) return std::nullopt;
    // With a first answer at 45 ds and a programmed blackout of 20 ds, the item had been visible
    // for 25 ds. The result is not clamped, so an answer count below the blackout gives a negative
    // number.
    return *i.firstAnswerDs - *s.blackoutDs;
}

// Built once from the column list on the first call, in the same order, so a position in this
// vector is also the column index for appendTrialValue. The views point at string literals and
// stay valid for the whole run.
const std::vector<std::string_view>& trialColumnNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Column& c : columns())
            out.push_back(c.name);
        return out;
    }();
    return names;
}

// The codebook's view of the same list: position k here describes the column that stands at
// position k of a written row.
const std::vector<ColumnNote>& trialColumnNotes() {
    static const std::vector<ColumnNote> notes = [] {
        std::vector<ColumnNote> out;
        for (const Column& c : columns())
            out.push_back({c.name, c.unit, c.note, c.kind});
        return out;
    }();
    return notes;
}

namespace csv {

// Quotes only when the text holds the delimiter, a quote or a line break, and doubles each quote
// inside. For example, a;"b" becomes "a;""b""", which RowReader::next turns back into the
// original. Empty text adds nothing at all.
void appendField(std::string& out, std::string_view text) {
    // One pass over the text (find_first_of would search the four bytes for every character).
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return c == kDelimiter || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Accepts an optional minus sign and digits, and nothing around them. Empty text succeeds with
// null, so a caller that needs a number must also test the result, as block_order and item_number
// do. On failure, out keeps its earlier value.
bool readWhole(std::string_view text, Whole& out) {
    if (text.empty()) {
        out.reset();
        return true;
    }
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // Two separate refusals: the error code covers text that does not start with a number and
    // values beyond 64 bits, while the pointer test catches leftovers, such as the "a" in "12a".
    if (r.ec != std::errc() || r.ptr != end) return false;
    out = v;
    return true;
}

// Unlike readWhole, this refuses empty text, because a bool cannot hold "not known". Callers that
// allow an empty field test for it first, as reached_end does.
bool readFlag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

void appendWhole(std::string& out, const Whole& value) {
    if (!value) return;
    // The longest 64-bit value, the lowest negative one, takes 20 characters with its sign, so the
    // conversion always fits. to_chars writes no terminating zero, which is why the end pointer is
    // used for the append.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, *value);
    out.append(buf, r.ptr);
}

// Keeps a view, not a copy, so the bytes must outlive the reader. A leading byte order mark is
// dropped here; left in place it would become part of the first header name, and that column would
// not be recognised.
RowReader::RowReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes_.remove_prefix(kUtf8Bom.size());
}

// Reads one row per call into the caller's vector. False means either the end of the text or an
// error, and only failed() tells them apart, so callers ask it after their loop.
bool RowReader::next(std::vector<std::string>& row) {
    std::size_t used = 0;
    // Reuses the strings left from the previous row to save allocations. Only the first "used"
    // entries belong to the current row, hence the resize to that count at each exit after a field
    // has been read.
    auto field = [&]() -> std::string& {
        if (used == row.size()) row.emplace_back();
        std::string& f = row[used++];
        f.clear();
        return f;
    };
    auto fail = [&](const char* why) {
        error_ = "linha " + std::to_string(line_) + ": " + why;
        row.resize(used);
        return false;
    };
    const std::string_view b = bytes_;
    const std::size_t n = b.size();
    std::size_t& i = at_;
    // The end without an error. Text whose last row ends in a line break stops here, so that break
    // does not produce an extra empty row.
    if (i >= n) {
        row.clear();
        return false;
    }
    for (;;) {
        // One field, then its delimiter or the end of the row.
        std::string& f = field();
        if (i < n && b[i] == '"') {
            ++i;
            for (;;) {
                // Copies the text between quotes piece by piece. In "a""b" the first piece is a,
                // the doubled quote adds a single one, and the next piece is b, giving a"b.
                // Delimiters and line breaks inside the quotes are copied as ordinary text.
                const std::size_t quote = b.find('"', i);
                if (quote == std::string_view::npos) return fail("aspas abertas e nunca fechadas");
                const std::string_view piece = b.substr(i, quote - i);
                // Line breaks inside a quoted field do not end the row, yet they move the text
                // down, so they are counted here to keep the line number in later error messages
                // in step with the text.
                line_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
                f.append(piece);
                i = quote + 1;
                if (i < n && b[i] == '"') {
                    f += '"';
                    ++i;
                    continue;
                }
                break;
            }
            // After the closing quote only a delimiter, a line break or the end may follow.
            // Something like "ab"c is refused rather than guessed at.
            if (i < n && b[i] != kDelimiter && b[i] != '\r' && b[i] != '\n')
                return fail("texto depois das aspas que fecham um campo");
        } else {
            std::size_t stop = i;
            while (stop < n && b[stop] != kDelimiter && b[stop] != '\r' && b[stop] != '\n' &&
                   b[stop] != '"')
                ++stop;
            // A quote may only open a field, not appear within a plain one: ab"c is refused.
            // appendField quotes such a text, so the program's own output does not run into this.
            if (stop < n && b[stop] == '"') return fail("aspas no meio de um campo sem aspas");
            f.assign(b.substr(i, stop - i));
            i = stop;
        }
        if (i < n && b[i] == kDelimiter) {
            ++i;
            if (i == n)
                field(); // a row that ends in ";" has an empty last field
            else
                continue;
        }
        // The end of a row: CR LF, LF, a lone CR, or the end of the text.
        if (i < n && b[i] == '\r') ++i;
        if (i < n && b[i] == '\n') ++i;
        ++line_;
        row.resize(used);
        return true;
    }
}

// All or nothing: an error in a late row discards the earlier ones and returns nullopt, with the
// message in error if the caller gave a place for it. Each row is copied because the reader fills
// the same vector again on the next call.
std::optional<std::vector<std::vector<std::string>>> parse(std::string_view bytes,
                                                           std::string* error) {
    RowReader reader(bytes);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    while (reader.next(row))
        rows.push_back(row);
    if (reader.failed()) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    return rows;
}

} // namespace csv

std::string isoTime(const DateTime& t, std::optional<int> offset) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return withUtcOffset(buf, offset ? Whole(*offset) : std::nullopt);
}

// Appends the offset as a sign, hours and minutes; an unknown offset leaves the text as it is. For
// -210 minutes the sign is "-", then 210 / 60 = 3 and 210 % 60 = 30, giving "-03:30". An offset of
// 0 is known, and is written as "+00:00".
std::string withUtcOffset(std::string_view local, const Whole& offset) {
    std::string out(local);
    if (!offset) return out;
    // Hours and minutes are split from the magnitude, since division and remainder of a negative
    // number would each carry a minus sign. The sign is taken from the offset itself, so -30 still
    // gives "-00:30".
    const std::int64_t m = *offset < 0 ? -*offset : *offset;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld", *offset < 0 ? '-' : '+',
                  static_cast<long long>(m / 60), static_cast<long long>(m % 60));
    return out + buf;
}

// The inverse of withUtcOffset for a time in whole seconds. It does not fail: text of another
// shape goes to local unchanged with a null offset, and so does empty text.
void splitIsoTime(std::string_view text, std::string& local, Whole& offset) {
    offset.reset();
    // "...T10:32:47" is 19 characters; an offset follows as "Z" or a sign, hours and minutes.
    if (text.size() == 20 && text.back() == 'Z') {
        local = std::string(text.substr(0, 19));
        offset = 0;
        return;
    }
    if (text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':') {
        Whole h, m;
        if (csv::readWhole(text.substr(20, 2), h) && csv::readWhole(text.substr(23, 2), m) && h &&
            m) {
            local = std::string(text.substr(0, 19));
            // The sign applies to hours and minutes together: "-03:30" gives -(3 * 60 + 30) =
            // -210. Applied to the hours alone it would give -150.
            offset = (text[19] == '-' ? -1 : 1) * (*h * 60 + *m);
            return;
        }
    }
    local = std::string(text);
}

// The names are written without quoting, so a column name must not hold the delimiter, a quote or
// a line break.
std::string trialHeaderRow() {
    std::string out;
    bool first = true;
    for (const Column& c : columns()) {
        if (!first) out += csv::kDelimiter;
        first = false;
        out += c.name;
    }
    out += csv::kRowEnd;
    return out;
}

// Writes the bare value, with no quoting even for text columns; a caller that builds CSV from it
// has to pass it through csv::appendField. The column must be a valid position in
// trialColumnNames(), as it is not checked.
void appendTrialValue(std::string& out, std::size_t column, const TrialSession& session,
                      const TrialItem& item) {
    columns()[column].put(out, session, item);
}

void appendTrialRows(std::string& out, const TrialSession& session,
                     const std::vector<TrialItem>& items) {
    const auto& list = columns();
    std::string value;
    for (const TrialItem& item : items) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            // The delimiter goes before each field except the first, so a row does not end in one.
            // RowReader would read a trailing delimiter as one more empty field, and the field
            // count would no longer match the header.
            if (k) out += csv::kDelimiter;
            if (list[k].kind == ColumnKind::Number) {
                list[k].put(out, session, item); // digits and a sign: never quoted
                continue;
            }
            // One buffer serves the text fields of all rows. Since put only appends, it must be
            // emptied before each use or the previous field would be joined to this one.
            value.clear();
            list[k].put(value, session, item);
            csv::appendField(out, value);
        }
        out += csv::kRowEnd;
    }
}

// The session's fields travel only inside item rows. A table without items therefore gives just
// the byte order mark and the header, and reading that back yields no table.
std::string trialTableBytes(const TrialTable& table) {
    std::string out(kUtf8Bom);
    out += trialHeaderRow();
    appendTrialRows(out, table.session, table.items);
    return out;
}

// Reads a file that may hold several sessions, whose rows may even be interleaved. Any row that
// does not read, or that contradicts an earlier row of its session, rejects the whole file with a
// message; nothing partial is returned.
std::optional<std::vector<TrialTable>> readTrialTables(std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return std::nullopt;
    };
    csv::RowReader reader(bytes);
    std::vector<std::string> header, row;
    if (!reader.next(header)) return fail(reader.failed() ? reader.error() : "arquivo vazio");
    const auto& list = columns();
    // Where each of our columns lies in this file, if anywhere.
    std::vector<std::optional<std::size_t>> place(list.size());
    // Columns are matched by name, so their order in the file is free and unknown ones are
    // ignored. If a name occurs twice in the header, the first occurrence is used.
    for (std::size_t h = 0; h < header.size(); ++h)
        for (std::size_t k = 0; k < list.size(); ++k)
            if (header[h] == list[k].name && !place[k]) place[k] = h;
    auto index = [&](std::string_view name) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].name == name) return k;
        return list.size();
    };
    // These three cannot be done without: the id groups the rows, the number names the item and
    // the approach files the block columns. Passing this check is also what allows place to be
    // dereferenced for them further down.
    for (std::string_view needed : {"session_id", "item_number", "approach_code"})
        if (!place[index(needed)])
            return fail("não é uma tabela de itens: falta a coluna " + std::string(needed));
    const std::size_t approachColumn = index("approach_code");
    const std::size_t idColumn = *place[index("session_id")];
    auto blockColumn = [&](std::size_t k) {
        return list[k].name == "item_file" || list[k].name == "programmed_pct_correct";
    };

    // Each session's table, and the fields of its first row and of the first row of each of
    // its blocks, which the later rows must repeat.
    struct Open {
        TrialTable table;
        std::vector<std::string> fields; // per-session columns, by column index
        std::array<std::optional<std::vector<std::string>>, 3> blockFields;
    };
    std::vector<Open> open;
    // Maps a session id to its position in open rather than to a pointer, because the vector may
    // move its elements as it grows.
    std::unordered_map<std::string, std::size_t> bySession;
    for (std::size_t r = 2; reader.next(row); ++r) {
        // A blank line (an editor's last line, say) holds no row.
        if (row.size() == 1 && row[0].empty()) continue;
        const std::string where = "linha " + std::to_string(r);
        // The count must match exactly. It also guarantees that each position taken from the
        // header exists in this row, which the lookups below rely on.
        if (row.size() != header.size())
            return fail(where + ": " + std::to_string(row.size()) + " campos, o cabeçalho tem " +
                        std::to_string(header.size()));
        // Gives an empty view for a column the file does not have. The views point into row, which
        // the next call of the reader overwrites, so whatever is kept beyond this pass is copied
        // into a string.
        auto value = [&](std::size_t k) {
            return place[k] ? std::string_view(row[*place[k]]) : std::string_view();
        };
        // The session fields of a first row are collected in this local and moved into the list
        // once the row has been read in full. For a later row it serves only as a target for
        // taking the approach.
        TrialSession session;
        TrialItem item;
        // The approach first: block columns of the session are filed under it.
        if (!list[approachColumn].take(session, item, row[*place[approachColumn]]))
            return fail(where + ": approach_code inválido");
        const auto a = static_cast<std::size_t>(item.approach);
        const auto found = bySession.find(row[idColumn]);
        const bool first = found == bySession.end();
        Open* o = first ? nullptr : &open[found->second];
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (!place[k]) continue;
            const std::string_view field = value(k);
            // A later row of a session only repeats what its first row (or its block's) said.
            if (!first && list[k].perSession) {
                // The first row of a new block in a known session has nothing to be compared with
                // yet. Its block columns are taken and remembered after this loop.
                if (blockColumn(k) && !o->blockFields[a]) continue;
                const std::string& said = blockColumn(k) ? (*o->blockFields[a])[k] : o->fields[k];
                // Compares the text of the fields and not their values, so "1" and "01" count as
                // different.
                if (field != said)
                    return fail(where + ": a coluna " + std::string(list[k].name) +
                                " difere entre linhas da sessão " + row[idColumn]);
                continue;
            }
            if (!list[k].take(first ? session : o->table.session, item, field))
                return fail(where + ": valor inválido na coluna " + std::string(list[k].name) +
                            ": \"" + std::string(field) + "\"");
        }
        if (first) {
            bySession.emplace(row[idColumn], open.size());
            open.emplace_back();
            // Fetched only after emplace_back, which may have moved the elements. Nothing more is
            // added to open during this pass, so the pointer stays valid to the end of it.
            o = &open.back();
            o->table.session = std::move(session);
            o->fields.resize(list.size());
            for (std::size_t k = 0; k < list.size(); ++k)
                if (list[k].perSession) o->fields[k] = std::string(value(k));
        }
        // Suppose a session's humanismo rows say 50 and its first behaviorismo row says 80. The 80
        // was not compared with the 50; it is remembered here for the behaviorismo block and
        // stored in that block's slot, and later behaviorismo rows must repeat it.
        if (!o->blockFields[a]) {
            // The block's columns as this first row of the block gives them.
            o->blockFields[a].emplace(list.size());
            for (std::size_t k = 0; k < list.size(); ++k)
                if (blockColumn(k)) {
                    (*o->blockFields[a])[k] = std::string(value(k));
                    // For the first row of a later block this is the only place where its file
                    // name and percentage reach the session. For a session's very first row it
                    // stores the same values a second time, which changes nothing.
                    if (place[k] && !list[k].take(o->table.session, item, value(k)))
                        return fail(where + ": valor inválido na coluna " +
                                    std::string(list[k].name));
                }
        }
        o->table.items.push_back(std::move(item));
    }
    // The loop also ends when the reader meets an error, so without this test a file broken in the
    // middle would pass as a shorter complete one.
    if (reader.failed()) return fail(reader.error());
    std::vector<TrialTable> tables;
    tables.reserve(open.size());
    // Tables come out in the order in which their sessions first appear in the file, and the items
    // of each in the order of their rows; nothing is sorted by block or item number.
    for (Open& o : open)
        tables.push_back(std::move(o.table));
    return tables;
}

} // namespace orv
