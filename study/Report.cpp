#include "Report.h"

#include "Stats.h"

#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace orv::study {

namespace {

// The page in points (A4), the painter scaled to them.
constexpr double kWidth = 595, kHeight = 842, kMargin = 50;
constexpr int kResolution = 300;

const QLocale& brazil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString number(double v, int decimals = 0) {
    return brazil().toString(v, 'f', decimals);
}

// A count, its thousands grouped as the numbers around it: "27.000".
template <typename T> QString count(T n) {
    return number(static_cast<double>(n));
}

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QFont font(int size, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(bold);
    // No ligatures: the text copied out of the report (and read by pdftotext) stays plain.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// "2026-03-17T10:32:47-03:00" as "17/03/2026 10:32".
QString shownStart(const std::string& iso) {
    if (iso.size() < 16) return QStringLiteral("sem data");
    return q(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " +
             iso.substr(11, 5));
}

// The moment of the merge, "17/03/2026 10:32 (UTC-03:00)".
QString shownMoment(const std::string& iso) {
    if (iso.size() < 19) return q(iso);
    const std::string offset = iso.substr(19);
    return shownStart(iso) + (offset.empty()  ? QString()
                              : offset == "Z" ? QStringLiteral(" (UTC)")
                                              : QStringLiteral(" (UTC") + q(offset) + ")");
}

// What the pages show, gathered from the sessions once.
struct Figures {
    std::size_t sessions = 0, finished = 0, complete = 0, closedEarly = 0, recovered = 0, cut = 0,
                measured = 0, undated = 0;
    std::set<std::string> participants;
    std::string first, last; // ISO starts
    std::array<std::int64_t, 3> items{};
    std::array<std::map<std::string, int>, 3> files, rates;
    std::map<std::string, int> times;
    // Ratings: each session's pair per approach (either may be missing).
    std::array<std::vector<std::pair<Whole, Whole>>, 3> ratings;
    // Feedback per block, over complete blocks: CORRETO given, feedbacks, each session's share
    // and programmed rate; the shares of partial blocks apart; blocks off their schedule.
    std::array<std::int64_t, 3> correto{}, feedbacks{}, completeBlocks{};
    std::array<std::vector<double>, 3> sessionShare, programmed, partialShare;
    std::size_t offSchedule = 0;
    // The first answer's time from the item's appearance.
    std::array<std::vector<double>, 3> responseMs, responseDs;
    // Timing: measured minus programmed, per step, in ms; and the programmed times seen.
    std::array<std::vector<double>, 3> deviation;
    std::array<std::set<std::int64_t>, 3> programmedMs;

    explicit Figures(const std::vector<Session>& list) {
        sessions = list.size();
        for (const Session& s : list) {
            const TrialSession& t = s.table.session;
            finished += reachedEnd(t);
            complete += t.complete;
            closedEarly += t.complete && !reachedEnd(t);
            recovered += t.recovered;
            cut += !t.complete && !t.recovered;
            measured += s.measured;
            // One participant per name and age, as --pseudonimos codes them.
            participants.insert(nameKey(t.participant) + '\n' + nameKey(t.age));
            if (t.start.empty()) {
                ++undated;
            } else {
                if (first.empty() || t.start < first) first = t.start;
                if (last.empty() || t.start > last) last = t.start;
            }
            auto ds = [](const Whole& w) { return w ? std::to_string(*w) : std::string("?"); };
            ++times[ds(t.prefeedbackDs) + " / " + ds(t.feedbackDs) + " / " + ds(t.blackoutDs) +
                    " ds"];
            const SessionSummary sum = summarize(s);
            for (std::size_t a = 0; a < 3; ++a) {
                ratings[a].push_back({t.before.value[a], t.after.value[a]});
                const BlockSummary& b = sum.blocks[a];
                items[a] += b.items;
                // The header names every block's file and rate, reached or not; a table without
                // its record names only those of the blocks it has rows of.
                if (b.items != 0 || !t.itemFile[a].empty()) ++files[a][t.itemFile[a]];
                if (b.items != 0 || t.programmedPct[a])
                    ++rates[a]
                           [t.programmedPct[a] ? std::to_string(*t.programmedPct[a]) + "%" : "?"];
                if (b.items == 0) continue;
                if (!b.matchesSchedule()) ++offSchedule;
                // A partial block's share says nothing of its schedule: it is shown apart.
                if (!b.complete) {
                    if (b.feedbacks)
                        partialShare[a].push_back(100.0 * static_cast<double>(b.correto) /
                                                  static_cast<double>(b.feedbacks));
                    continue;
                }
                ++completeBlocks[a];
                correto[a] += b.correto;
                feedbacks[a] += b.feedbacks;
                if (b.feedbacks) {
                    sessionShare[a].push_back(100.0 * static_cast<double>(b.correto) /
                                              static_cast<double>(b.feedbacks));
                    if (t.programmedPct[a])
                        programmed[a].insert(programmed[a].end(),
                                             static_cast<std::size_t>(b.feedbacks),
                                             static_cast<double>(*t.programmedPct[a]));
                }
            }
            const Whole programmedDs[3] = {t.prefeedbackDs, t.feedbackDs, t.blackoutDs};
            for (const TrialItem& i : s.table.items) {
                const auto a = static_cast<std::size_t>(i.approach);
                if (const Whole r = responseTimeMs(i))
                    responseMs[a].push_back(static_cast<double>(*r));
                if (const Whole r = responseTimeDs(t, i))
                    responseDs[a].push_back(static_cast<double>(*r));
                const Whole measuredMs[3] = {i.prefeedbackMs, i.feedbackMs, i.blackoutMs};
                for (std::size_t k = 0; k < 3; ++k) {
                    if (!measuredMs[k] || !programmedDs[k]) continue;
                    deviation[k].push_back(
                        static_cast<double>(*measuredMs[k] - *programmedDs[k] * 100));
                    programmedMs[k].insert(*programmedDs[k] * 100);
                }
            }
        }
    }
};

// A value axis: round bounds and ticks.
struct Axis {
    double low = 0, high = 1;
    std::vector<double> ticks;
};

Axis niceAxis(double low, double high, bool fromZero) {
    if (fromZero) low = std::min(0.0, low);
    if (high <= low) high = low + 1;
    const double raw = (high - low) / 5;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    Axis a;
    a.low = std::floor(low / step) * step;
    a.high = std::ceil(high / step) * step;
    for (double v = a.low; v <= a.high + step / 2; v += step)
        a.ticks.push_back(std::abs(v) < step / 1e6 ? 0 : v);
    return a;
}

// A value of an axis as its tick reads: an axis in steps of 2,5 ends at 7,5, not at 8.
QString axisText(double v) {
    int decimals = 0;
    for (double scaled = v; decimals < 3 && std::abs(scaled - std::round(scaled)) > 1e-6;
         scaled *= 10)
        ++decimals;
    return number(v, decimals);
}

class Report {
public:
    Report(QPainter& p, const MergeInfo& info, std::vector<DrawnBox>* drawn)
        : p_(p), info_(info), drawn_(drawn) {}

    // Every text and every mark of a page goes through these, so that where each lies is known.
    QRectF text(const QRectF& rect, int flags, const QString& s) {
        QRectF bound;
        p_.drawText(rect, flags, s, &bound);
        if (drawn_ && !s.isEmpty())
            drawn_->push_back({page_, true, bound.left(), bound.top(), bound.right(),
                               bound.bottom(), false, 0, s.toStdString()});
        return bound;
    }
    void markRect(const QRectF& rect) {
        p_.drawRect(rect);
        const double w = p_.pen().widthF() / 2;
        keep(rect.adjusted(-w, -w, w, w));
    }
    void markEllipse(const QPointF& c, double radius, const char* what = "") {
        p_.drawEllipse(c, radius, radius);
        const double w = radius + p_.pen().widthF() / 2;
        keep(QRectF(c.x() - w, c.y() - w, 2 * w, 2 * w), what);
    }
    void markLine(const QPointF& a, const QPointF& b, const char* what = "") {
        p_.drawLine(a, b);
        if (drawn_)
            drawn_->push_back(
                {page_, false, a.x(), a.y(), b.x(), b.y(), true, p_.pen().widthF(), what});
    }

    void newPage(QPdfWriter& writer) {
        footer();
        writer.newPage();
        ++page_;
    }
    void footer() {
        p_.setFont(font(8));
        p_.setPen(Qt::black);
        text(QRectF(kMargin, kHeight - 35, kWidth - 2 * kMargin, 12), Qt::AlignRight,
             QStringLiteral("orvalen-dados %1 · página %2").arg(q(info_.version)).arg(page_));
    }

    // A page title and an explanation under it; returns where the page goes on.
    double heading(const QString& title, const QString& words) {
        p_.setPen(Qt::black);
        p_.setFont(font(16, true));
        text(QRectF(kMargin, 40, kWidth - 2 * kMargin, 24), Qt::AlignLeft, title);
        return paragraph(words, 72, 9);
    }
    // Wrapped text; returns the y below it.
    double paragraph(const QString& words, double y, int size, bool bold = false,
                     double x = kMargin, double width = kWidth - 2 * kMargin) {
        p_.setPen(Qt::black);
        p_.setFont(font(size, bold));
        const QRectF bound =
            text(QRectF(x, y, width, 400), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, words);
        return bound.bottom() + size * 0.6;
    }
    // A label and its value beside it (wrapped when long); returns the height taken.
    double line(double x, double y, const QString& label, const QString& value, double labelWidth) {
        p_.setFont(font(10));
        text(QRectF(x, y, labelWidth, 14), Qt::AlignLeft, label);
        p_.setFont(font(10, true));
        const QRectF bound = text(QRectF(x + labelWidth, y, kWidth - kMargin - x - labelWidth, 60),
                                  Qt::AlignLeft | Qt::TextWordWrap, value);
        return std::max(15.0, bound.height() + 3);
    }

    // A chart's frame: grid lines and tick labels on the left, a label above the axis.
    double yOf(const QRectF& area, const Axis& axis, double v) const {
        return area.bottom() - (v - axis.low) / (axis.high - axis.low) * area.height();
    }
    void frame(const QRectF& area, const Axis& axis, const QString& label) {
        p_.setFont(font(8));
        for (double t : axis.ticks) {
            const double y = yOf(area, axis, t);
            p_.setPen(QPen(QColor(200, 200, 200), 0.5));
            p_.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            p_.setPen(Qt::black);
            text(QRectF(area.left() - 44, y - 6, 40, 12), Qt::AlignRight | Qt::AlignVCenter,
                 axisText(t));
        }
        p_.setPen(QPen(Qt::black, 0.8));
        p_.drawLine(area.bottomLeft(), area.topLeft());
        p_.drawLine(area.bottomLeft(), area.bottomRight());
        p_.setFont(font(8, true));
        text(QRectF(area.left() - 44, area.top() - 18, area.width() + 44, 12), Qt::AlignLeft,
             label);
    }
    // A chart of three columns (the blocks, or the steps of an item), 30 points below y.
    static QRectF chartArea(double y, double height) {
        return QRectF(kMargin + 40, y + 30, kWidth - 2 * kMargin - 60, height);
    }
    // The width of each of the chart's three columns.
    static double columnWidth(const QRectF& area) { return area.width() / 3; }
    // Column k of the chart: its name drawn `below` points under the axis; returns its centre.
    double column(const QRectF& area, std::size_t k, const QString& name, double below) {
        const double slot = columnWidth(area);
        const double x = area.left() + slot * (static_cast<double>(k) + 0.5);
        p_.setPen(Qt::black);
        p_.setFont(font(9, true));
        text(QRectF(x - slot / 2, area.bottom() + below, slot, 12), Qt::AlignCenter, name);
        return x;
    }
    // A box plot at x. An outlier on an end of the axis is drawn there; those beyond it are not
    // drawn but counted, for the text under the chart.
    AxisCounts boxAt(double x, double width, const Box& b, const QRectF& area, const Axis& axis) {
        auto y = [&](double v) { return yOf(area, axis, std::clamp(v, axis.low, axis.high)); };
        p_.setPen(QPen(Qt::black, 0.8));
        markLine(QPointF(x, y(b.low)), QPointF(x, y(b.q1)));
        markLine(QPointF(x, y(b.q3)), QPointF(x, y(b.high)));
        markLine(QPointF(x - width / 4, y(b.low)), QPointF(x + width / 4, y(b.low)));
        markLine(QPointF(x - width / 4, y(b.high)), QPointF(x + width / 4, y(b.high)));
        p_.setBrush(QColor(225, 225, 225));
        markRect(QRectF(x - width / 2, y(b.q3), width, y(b.q1) - y(b.q3)));
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(Qt::black, 2));
        markLine(QPointF(x - width / 2, y(b.median)), QPointF(x + width / 2, y(b.median)));
        p_.setPen(QPen(Qt::black, 0.6));
        for (double o : b.outliers)
            if (o >= axis.low && o <= axis.high) markEllipse(QPointF(x, y(o)), 1.6);
        return countOnAxis(b.outliers, axis.low, axis.high);
    }
    // What lies beyond the axis, in words: "9 acima de 7,5 ms", or nothing.
    static QString beyondText(const AxisCounts& n, const Axis& axis, const QString& unit) {
        QStringList parts;
        if (n.above)
            parts
                << QStringLiteral("%1 acima de %2 %3").arg(n.above).arg(axisText(axis.high), unit);
        if (n.below)
            parts
                << QStringLiteral("%1 abaixo de %2 %3").arg(n.below).arg(axisText(axis.low), unit);
        return parts.join(QStringLiteral(", "));
    }
    // Box plots of the three blocks in one chart; the axis ends at the whiskers.
    void blockBoxes(const QRectF& area, const std::array<std::vector<double>, 3>& values,
                    const QString& label, const QString& unit, bool fromZero) {
        std::array<std::optional<Box>, 3> boxes;
        double low = 0, high = 0;
        bool any = false;
        for (std::size_t a = 0; a < 3; ++a) {
            boxes[a] = box(values[a]);
            if (!boxes[a]) continue;
            low = any ? std::min(low, boxes[a]->low) : boxes[a]->low;
            high = any ? std::max(high, boxes[a]->high) : boxes[a]->high;
            any = true;
        }
        const Axis axis = niceAxis(low, high + (high - low) * 0.05, fromZero);
        frame(area, axis, label);
        const double slot = columnWidth(area);
        for (std::size_t a = 0; a < 3; ++a) {
            const double x = column(area, a, q(std::string(approachLabel(kApproaches[a]))), 12);
            p_.setFont(font(8));
            if (!boxes[a]) {
                text(QRectF(x - slot / 2, area.bottom() + 24, slot, 12), Qt::AlignCenter,
                     QStringLiteral("sem dados"));
                continue;
            }
            const AxisCounts beyond = boxAt(x, slot * 0.35, *boxes[a], area, axis);
            p_.setPen(Qt::black);
            p_.setFont(font(8));
            text(QRectF(x - slot / 2, area.bottom() + 24, slot, 12), Qt::AlignCenter,
                 QStringLiteral("mediana %1 %2 · n = %3")
                     .arg(number(boxes[a]->median))
                     .arg(unit)
                     .arg(count(boxes[a]->n)));
            if (beyond.above || beyond.below)
                text(QRectF(x - slot / 2, area.bottom() + 35, slot, 12), Qt::AlignCenter,
                     beyondText(beyond, axis, unit));
        }
    }

    QPainter& painter() { return p_; }

private:
    void keep(const QRectF& r, const char* what = "") {
        if (drawn_)
            drawn_->push_back(
                {page_, false, r.left(), r.top(), r.right(), r.bottom(), false, 0, what});
    }
    QPainter& p_;
    const MergeInfo& info_;
    std::vector<DrawnBox>* drawn_;
    int page_ = 1;
};

// Whether any of the three has a value.
bool anyValues(const std::array<std::vector<double>, 3>& values) {
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return !v.empty(); });
}

QString list(const std::map<std::string, int>& counts, const QString& empty) {
    if (counts.empty()) return empty;
    QStringList parts;
    for (const auto& [what, n] : counts)
        parts << QStringLiteral("%1 (%2 %3)")
                     .arg(what.empty() ? QStringLiteral("sem nome") : q(displayText(what)))
                     .arg(count(n))
                     .arg(n == 1 ? QStringLiteral("sessão") : QStringLiteral("sessões"));
    return parts.join(QStringLiteral("; "));
}

void overview(Report& r, const Figures& f, const std::vector<Session>& sessions,
              const MergeInfo& info) {
    QStringList inputs;
    for (const std::string& in : info.inputs)
        inputs << q(displayText(in));
    double y = r.heading(QStringLiteral("Relatório do estudo"),
                         QStringLiteral("Gerado por orvalen-dados %1 em %2, a partir de %3. As "
                                        "tabelas completas estão em itens.csv, sessoes.csv e "
                                        "avaliacoes.csv (e em dados.xlsx); dicionario.txt explica "
                                        "cada coluna e log.txt cada arquivo.")
                             .arg(q(info.version), shownMoment(info.generated), inputs.join(", ")));
    y = r.paragraph(QStringLiteral("O estudo em resumo"), y + 4, 12, true);
    const double w = 220;
    auto fact = [&](const QString& label, const QString& value) {
        y += r.line(kMargin, y, label, value, w);
    };
    fact(QStringLiteral("Sessões"), count(f.sessions));
    fact(QStringLiteral("Até o fim (avaliação final confirmada)"), count(f.finished));
    fact(QStringLiteral("Com a linha final (janela fechada)"), count(f.complete));
    fact(QStringLiteral("Fechadas antes do fim"), count(f.closedEarly));
    fact(QStringLiteral("Recuperadas do diário (interrompidas)"), count(f.recovered));
    if (f.cut) fact(QStringLiteral("Incompletas (arquivo cortado)"), count(f.cut));
    fact(QStringLiteral("Com tempos medidos em ms"), count(f.measured));
    fact(QStringLiteral("Participantes (nome e idade diferentes)"), count(f.participants.size()));
    QString dates = f.first.empty() ? QStringLiteral("nenhuma data legível")
                                    : shownStart(f.first).left(10) + QStringLiteral(" a ") +
                                          shownStart(f.last).left(10);
    if (f.undated && !f.first.empty())
        dates += QStringLiteral(" (%1 sem data legível)").arg(count(f.undated));
    fact(QStringLiteral("Datas"), dates);
    fact(QStringLiteral("Itens respondidos ou mostrados"),
         QStringLiteral("%1: Humanismo %2, Behaviorismo %3, Psicanálise %4")
             .arg(count(f.items[0] + f.items[1] + f.items[2]))
             .arg(count(f.items[0]))
             .arg(count(f.items[1]))
             .arg(count(f.items[2])));

    y = r.paragraph(QStringLiteral("Materiais e taxas usados"), y + 10, 12, true);
    for (std::size_t a = 0; a < 3; ++a) {
        y = r.paragraph(q(std::string(approachLabel(kApproaches[a]))), y, 10, true);
        y = r.paragraph(QStringLiteral("Itens: ") +
                            list(f.files[a], QStringLiteral("nenhum bloco")),
                        y - 4, 9, false, kMargin + 12, kWidth - 2 * kMargin - 12);
        y = r.paragraph(QStringLiteral("% acerto programado: ") +
                            list(f.rates[a], QStringLiteral("nenhum bloco")),
                        y - 4, 9, false, kMargin + 12, kWidth - 2 * kMargin - 12);
    }
    y = r.paragraph(
        QStringLiteral("Tempos programados (pré-feedback / feedback / pós-feedback): ") +
            list(f.times, QString()),
        y + 2, 9);

    // The sessions, as many as the page holds.
    y = r.paragraph(QStringLiteral("Sessões"), y + 8, 12, true);
    QPainter& p = r.painter();
    const double cols[] = {kMargin, kMargin + 170, kMargin + 270, kMargin + 320};
    p.setFont(font(8, true));
    const QString head[] = {QStringLiteral("Participante"), QStringLiteral("Início"),
                            QStringLiteral("Itens"), QStringLiteral("Situação")};
    for (int k = 0; k < 4; ++k)
        r.text(QRectF(cols[k], y, 160, 11), Qt::AlignLeft, head[k]);
    y += 13;
    p.setFont(font(8));
    std::size_t shown = 0;
    for (const Session& s : sessions) {
        if (y > kHeight - 60) break;
        const TrialSession& t = s.table.session;
        const QString state = reachedEnd(t) ? QStringLiteral("até o fim")
                              : t.complete  ? QStringLiteral("fechada antes do fim")
                              : t.recovered ? QStringLiteral("recuperada do diário")
                                            : QStringLiteral("incompleta");
        const QString cells[] = {p.fontMetrics().elidedText(q(t.participant), Qt::ElideRight, 160),
                                 shownStart(t.start), QString::number(s.table.items.size()),
                                 state + (s.measured ? QStringLiteral(", com ms") : QString())};
        for (int k = 0; k < 4; ++k)
            r.text(QRectF(cols[k], y, k == 3 ? 200 : 160, 11), Qt::AlignLeft, cells[k]);
        y += 11;
        ++shown;
    }
    if (shown < sessions.size())
        r.paragraph(QStringLiteral("e mais %1 sessões (veja sessoes.csv)")
                        .arg(count(sessions.size() - shown)),
                    y + 2, 8);
}

void ratingsPage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Avaliações antes e depois"),
        QStringLiteral(
            "Cada linha cinza liga as duas avaliações de uma sessão, antes e depois dos "
            "três blocos (0 a 100); o quadrado preto é a média de cada momento nas "
            "sessões que têm as duas, as mesmas da diferença pareada embaixo. Uma "
            "sessão sem a avaliação final (interrompida) aparece só como um × ao "
            "lado de \"antes\", fora das médias, e é contada à parte. Embaixo, a diferença "
            "pareada (depois − antes) com o seu intervalo de 95% (t de Student): é ela "
            "que o teste t pareado examina."));
    QPainter& p = r.painter();
    const double gap = 30, width = (kWidth - 2 * kMargin - 2 * gap - 40) / 3;
    const Axis axis = niceAxis(0, 100, true);
    std::array<PairedRatings, 3> paired;
    for (std::size_t a = 0; a < 3; ++a) {
        paired[a] = pairedRatings(f.ratings[a]);
        const QRectF area(kMargin + 40 + static_cast<double>(a) * (width + gap), y + 40, width,
                          280);
        r.frame(area, axis, a == 0 ? QStringLiteral("avaliação") : QString());
        p.setFont(font(11, true));
        p.setPen(Qt::black);
        r.text(QRectF(area.left(), y + 6, width, 16), Qt::AlignCenter,
               q(std::string(approachLabel(kApproaches[a]))));
        const double xBefore = area.left() + width * 0.3, xAfter = area.left() + width * 0.7;
        // Many pairs are drawn lighter, so that where most of them run still shows.
        const int shade = static_cast<int>(std::clamp(
            255.0 * 20 / static_cast<double>(std::max<std::size_t>(paired[a].change.n, 1)), 30.0,
            255.0));
        for (const auto& [b, e] : f.ratings[a]) {
            const QPointF pb(xBefore, b ? r.yOf(area, axis, static_cast<double>(*b)) : 0);
            const QPointF pe(xAfter, e ? r.yOf(area, axis, static_cast<double>(*e)) : 0);
            if (b && e) {
                p.setPen(QPen(QColor(150, 150, 150, shade), 0.6));
                r.markLine(pb, pe);
                p.setBrush(Qt::white);
                r.markEllipse(pb, 1.8, "par");
                r.markEllipse(pe, 1.8, "par");
                p.setBrush(Qt::NoBrush);
                continue;
            }
            // A rating without its pair: a cross beside its column, where it hides no point of
            // a pair, left out of the means.
            p.setPen(QPen(Qt::black, 0.7));
            for (const QPointF& at :
                 {b ? pb - QPointF(7, 0) : QPointF(), e ? pe + QPointF(7, 0) : QPointF()}) {
                if (at.isNull()) continue;
                r.markLine(at + QPointF(-2, -2), at + QPointF(2, 2), "sem par");
                r.markLine(at + QPointF(-2, 2), at + QPointF(2, -2), "sem par");
            }
        }
        // The means of the paired sessions, beside their points.
        auto mean = [&](double x, const MeanInterval& m) {
            if (m.n == 0) return;
            p.setPen(QPen(Qt::black, 1.2));
            p.setBrush(Qt::black);
            r.markRect(QRectF(x - 3, r.yOf(area, axis, m.mean) - 3, 6, 6));
            p.setBrush(Qt::NoBrush);
        };
        const PairedRatings& pr = paired[a];
        mean(xBefore - 14, pr.before);
        mean(xAfter + 14, pr.after);
        p.setPen(Qt::black);
        p.setFont(font(9, true));
        r.text(QRectF(xBefore - 30, area.bottom() + 4, 60, 12), Qt::AlignCenter,
               QStringLiteral("antes"));
        r.text(QRectF(xAfter - 30, area.bottom() + 4, 60, 12), Qt::AlignCenter,
               QStringLiteral("depois"));
        QString said;
        if (pr.before.n == 0) {
            said = QStringLiteral("nenhuma sessão com as duas");
        } else {
            said = QStringLiteral("antes: média %1\ndepois: média %2\n%3")
                       .arg(number(pr.before.mean, 1), number(pr.after.mean, 1),
                            pr.before.n == 1
                                ? QStringLiteral("1 sessão com as duas")
                                : QStringLiteral("%1 sessões com as duas").arg(count(pr.before.n)));
        }
        auto apart = [](std::size_t n, const QString& which) {
            return n == 1
                       ? QStringLiteral("\n1 sessão só com \"%1\" (×)").arg(which)
                       : QStringLiteral("\n%1 sessões só com \"%2\" (×)").arg(count(n)).arg(which);
        };
        if (pr.onlyBefore) said += apart(pr.onlyBefore, QStringLiteral("antes"));
        if (pr.onlyAfter) said += apart(pr.onlyAfter, QStringLiteral("depois"));
        p.setFont(font(8));
        r.text(QRectF(area.left() - 10, area.bottom() + 22, width + 20, 70),
               Qt::AlignHCenter | Qt::TextWordWrap, said);
    }

    // The paired differences, after minus before, per approach.
    std::array<MeanInterval, 3> change;
    double low = 0, high = 0;
    for (std::size_t a = 0; a < 3; ++a) {
        change[a] = paired[a].change;
        if (change[a].n == 0) continue;
        low = std::min({low, change[a].mean, change[a].low.value_or(change[a].mean)});
        high = std::max({high, change[a].mean, change[a].high.value_or(change[a].mean)});
    }
    const QRectF diffArea = Report::chartArea(y + 395, 140);
    // A margin above and below, so that no mark lies on the frame.
    const double margin = std::max(1.0, (high - low) * 0.1);
    const Axis diffAxis =
        niceAxis(std::max(low - margin, -100.0), std::min(high + margin, 100.0), false);
    r.frame(diffArea, diffAxis, QStringLiteral("depois − antes (pareado), pontos de 0 a 100"));
    p.setPen(QPen(Qt::black, 0.8, Qt::DashLine));
    p.drawLine(QPointF(diffArea.left(), r.yOf(diffArea, diffAxis, 0)),
               QPointF(diffArea.right(), r.yOf(diffArea, diffAxis, 0)));
    double textY = diffArea.bottom() + 34;
    for (std::size_t a = 0; a < 3; ++a) {
        const QString label = q(std::string(approachLabel(kApproaches[a])));
        const double x = r.column(diffArea, a, label, 6);
        const MeanInterval& m = change[a];
        QString text = label + QStringLiteral(": depois − antes ");
        if (m.n == 0) {
            textY =
                r.paragraph(text + QStringLiteral("sem sessões com as duas avaliações."), textY, 9);
            continue;
        }
        auto at = [&](double v) {
            return r.yOf(diffArea, diffAxis, std::clamp(v, diffAxis.low, diffAxis.high));
        };
        p.setPen(QPen(Qt::black, 1.2));
        if (m.low) {
            r.markLine(QPointF(x, at(*m.low)), QPointF(x, at(*m.high)));
            // An end past the axis has no cap: the interval goes on beyond the chart.
            if (*m.low >= diffAxis.low)
                r.markLine(QPointF(x - 4, at(*m.low)), QPointF(x + 4, at(*m.low)));
            if (*m.high <= diffAxis.high)
                r.markLine(QPointF(x - 4, at(*m.high)), QPointF(x + 4, at(*m.high)));
        }
        p.setBrush(Qt::black);
        r.markRect(QRectF(x - 3, at(m.mean) - 3, 6, 6));
        p.setBrush(Qt::NoBrush);
        const PairedRatings& pr = paired[a];
        text += QStringLiteral("%1%2").arg(m.mean > 0 ? "+" : "").arg(number(m.mean, 1));
        if (m.low)
            text += QStringLiteral(", IC 95%: %1 a %2").arg(number(*m.low, 1), number(*m.high, 1));
        text += m.n == 1 ? QStringLiteral(", 1 sessão")
                         : QStringLiteral(", %1 sessões").arg(count(m.n));
        const std::size_t apart = pr.onlyBefore + pr.onlyAfter;
        if (apart)
            text += apart == 1
                        ? QStringLiteral(" (1 sem as duas avaliações, fora)")
                        : QStringLiteral(" (%1 sem as duas avaliações, fora)").arg(count(apart));
        text += '.';
        textY = r.paragraph(text, textY, 9);
    }
}

// Each session's mark in the strip beside a bar: complete blocks filled, partial ones open, placed
// together so that none hides another. Returns how many did not fit.
std::size_t sessionMarks(Report& r, const QRectF& area, const Axis& axis, double left, double right,
                         const std::vector<double>& complete, const std::vector<double>& partial) {
    constexpr double radius = 1.9;
    std::vector<double> ys;
    for (const auto* values : {&complete, &partial})
        for (double v : *values)
            ys.push_back(r.yOf(area, axis, v));
    const std::vector<std::optional<double>> xs = placeDots(ys, left, right, radius, 0.8);
    QPainter& p = r.painter();
    p.setPen(QPen(Qt::black, 0.6));
    std::size_t leftOut = 0;
    for (std::size_t k = 0; k < ys.size(); ++k) {
        if (!xs[k]) {
            ++leftOut;
            continue;
        }
        p.setBrush(k < complete.size() ? QBrush(Qt::black) : QBrush(Qt::white));
        r.markEllipse(QPointF(*xs[k], ys[k]), radius);
    }
    p.setBrush(Qt::NoBrush);
    return leftOut;
}

void feedbackPage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Feedback por bloco"),
        QStringLiteral("A parte de CORRETO dada nos blocos completos (barra), contra a taxa "
                       "programada (traço preto grosso sobre a barra). A sequência de CORRETO e "
                       "ERRADO é sorteada antes do bloco a partir da taxa, sem olhar as "
                       "respostas: num bloco completo a barra só se afasta do traço pelo "
                       "arredondamento (itens × % ÷ 100, para baixo). Ao lado da barra, cada "
                       "sessão: círculo cheio, bloco completo; vazio, bloco interrompido (fora "
                       "da barra)."));
    QPainter& p = r.painter();
    const QRectF area = Report::chartArea(y, 300);
    const Axis axis = niceAxis(0, 100, true);
    r.frame(area, axis, QStringLiteral("% de CORRETO"));
    const double slot = Report::columnWidth(area);
    double textY = area.bottom() + 50;
    for (std::size_t a = 0; a < 3; ++a) {
        const QString label = q(std::string(approachLabel(kApproaches[a])));
        const double x = r.column(area, a, label, 6);
        const double barLeft = x - slot * 0.42, barWidth = slot * 0.3;
        const double stripLeft = barLeft + barWidth + 6, stripRight = x + slot * 0.46;
        QString programmedText = QStringLiteral("sem taxa legível");
        QString shown = QStringLiteral("sem bloco completo");
        if (f.feedbacks[a] > 0) {
            const double given =
                100.0 * static_cast<double>(f.correto[a]) / static_cast<double>(f.feedbacks[a]);
            p.setPen(QPen(Qt::black, 0.8));
            p.setBrush(QColor(215, 215, 215));
            r.markRect(QRectF(barLeft, r.yOf(area, axis, given), barWidth,
                              area.bottom() - r.yOf(area, axis, given)));
            p.setBrush(Qt::NoBrush);
            shown = QStringLiteral("dado %1%").arg(number(given, 1));
            if (!f.programmed[a].empty()) {
                const MeanInterval m = meanInterval(f.programmed[a]);
                const auto [lo, hi] =
                    std::minmax_element(f.programmed[a].begin(), f.programmed[a].end());
                p.setPen(QPen(Qt::black, 3));
                const double py = r.yOf(area, axis, m.mean);
                r.markLine(QPointF(barLeft - 3, py), QPointF(barLeft + barWidth + 3, py));
                programmedText = QStringLiteral("programado %1%").arg(number(m.mean));
                if (*lo != *hi)
                    programmedText += QStringLiteral(" (média ponderada; de %1% a %2%)")
                                          .arg(number(*lo), number(*hi));
                shown += QStringLiteral(" · programado %1%").arg(number(m.mean));
            }
        }
        const std::size_t leftOut = sessionMarks(r, area, axis, stripLeft, stripRight,
                                                 f.sessionShare[a], f.partialShare[a]);
        // The figures go under the column's name, where no mark lies.
        p.setPen(Qt::black);
        p.setFont(font(8));
        r.text(QRectF(x - slot / 2, area.bottom() + 20, slot, 11), Qt::AlignCenter, shown);
        const QString blocks =
            f.completeBlocks[a] == 1
                ? QStringLiteral("do bloco completo")
                : QStringLiteral("dos %1 blocos completos").arg(count(f.completeBlocks[a]));
        QString text = f.feedbacks[a] > 0
                           ? label + QStringLiteral(": CORRETO em %1% dos feedbacks %2 "
                                                    "(%3 de %4), %5.")
                                         .arg(number(100.0 * static_cast<double>(f.correto[a]) /
                                                         static_cast<double>(f.feedbacks[a]),
                                                     1))
                                         .arg(blocks)
                                         .arg(count(f.correto[a]))
                                         .arg(count(f.feedbacks[a]))
                                         .arg(programmedText)
                           : label + QStringLiteral(": nenhum bloco completo.");
        if (!f.partialShare[a].empty())
            text += f.partialShare[a].size() == 1
                        ? QStringLiteral(" 1 bloco interrompido, fora da barra.")
                        : QStringLiteral(" %1 blocos interrompidos, fora da barra.")
                              .arg(count(f.partialShare[a].size()));
        if (leftOut)
            text +=
                leftOut == 1
                    ? QStringLiteral(" 1 sessão não cabe ao lado da barra.")
                    : QStringLiteral(" %1 sessões não cabem ao lado da barra.").arg(count(leftOut));
        textY = r.paragraph(text, textY, 9);
    }
    r.paragraph(
        f.offSchedule == 0
            ? QStringLiteral("Todo bloco completo deu o número de CORRETO da sua sequência "
                             "(itens × % ÷ 100, para baixo).")
            : QStringLiteral("%1 com um número de CORRETO diferente do da sua "
                             "sequência: veja log.txt (o registro não é o que o programa "
                             "gravou).")
                  .arg(f.offSchedule == 1
                           ? QStringLiteral("1 bloco completo")
                           : QStringLiteral("%1 blocos completos").arg(count(f.offSchedule))),
        textY + 4, 9, f.offSchedule != 0);
}

void responsePage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Tempos de resposta por bloco"),
        QStringLiteral("A primeira resposta a cada item, contada desde que o item apareceu na "
                       "tela (response_time_ms e response_time_ds). Caixa: do 1º ao 3º quartil, "
                       "com a mediana em traço grosso; hastes até o valor mais extremo a até 1,5 "
                       "intervalos interquartis; círculos: os valores além delas. Um valor igual "
                       "ao fim do eixo é desenhado nele; só os além dele ficam fora do gráfico, "
                       "contados sob o bloco."));
    if (anyValues(f.responseMs)) {
        r.blockBoxes(Report::chartArea(y, 230), f.responseMs,
                     QStringLiteral("medido pelo programa, em ms, desde o item na tela"),
                     QStringLiteral("ms"), true);
        y += 310;
    } else {
        y = r.paragraph(QStringLiteral("Nenhum tempo medido em ms: as sessões foram lidas de "
                                       "registros sem a tabela de itens do programa. Abaixo, a "
                                       "contagem do registro."),
                        y + 6, 9, true);
    }
    r.blockBoxes(Report::chartArea(y, 230), f.responseDs,
                 QStringLiteral("em ds, desde o item na tela (de um registro sem tabela: a "
                                "contagem menos o escurecimento, ± 1 ds)"),
                 QStringLiteral("ds"), true);
}

void timingPage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Verificação dos tempos"),
        QStringLiteral("Para cada passo do ciclo de um item, a duração medida na tela menos o "
                       "tempo programado, em ms. Um computador que manteve o tempo fica perto "
                       "do zero (a linha tracejada). Caixa, hastes e círculos como na página "
                       "anterior; um valor igual ao fim do eixo é desenhado nele, e só os além "
                       "dele são contados fora do eixo, no texto abaixo."));
    if (!anyValues(f.deviation)) {
        r.paragraph(QStringLiteral("Nenhum passo medido: as sessões foram lidas de registros sem "
                                   "a tabela de itens do programa, e o registro só traz os tempos "
                                   "programados. As sessões gravadas com a tabela de itens trazem "
                                   "as durações medidas (prefeedback_ms, feedback_ms, "
                                   "blackout_ms)."),
                    y + 6, 10, true);
        return;
    }
    static const char* const steps[] = {"pré-feedback", "feedback", "escurecimento"};
    QPainter& p = r.painter();
    const QRectF area = Report::chartArea(y, 300);
    std::array<std::optional<Box>, 3> boxes;
    double low = 0, high = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        boxes[k] = box(f.deviation[k]);
        if (!boxes[k]) continue;
        low = std::min(low, boxes[k]->low);
        high = std::max(high, boxes[k]->high);
    }
    const double reach = std::max({std::abs(low), std::abs(high), 1.0}) * 1.2;
    const Axis axis = niceAxis(-reach, reach, false);
    r.frame(area, axis, QStringLiteral("medido − programado, ms"));
    p.setPen(QPen(Qt::black, 0.8, Qt::DashLine));
    p.drawLine(QPointF(area.left(), r.yOf(area, axis, 0)),
               QPointF(area.right(), r.yOf(area, axis, 0)));
    const double slot = Report::columnWidth(area);
    double textY = area.bottom() + 30;
    for (std::size_t k = 0; k < 3; ++k) {
        const double x = r.column(area, k, QString::fromUtf8(steps[k]), 6);
        if (!boxes[k]) {
            textY = r.paragraph(QString::fromUtf8(steps[k]) + QStringLiteral(": não medido."),
                                textY, 9);
            continue;
        }
        const AxisCounts beyond = r.boxAt(x, slot * 0.35, *boxes[k], area, axis);
        double largest = 0;
        for (double d : f.deviation[k])
            largest = std::max(largest, std::abs(d));
        QStringList programmed;
        for (std::int64_t ms : f.programmedMs[k])
            programmed << number(static_cast<double>(ms));
        textY = r.paragraph(
            QString::fromUtf8(steps[k]) +
                QStringLiteral(": programado %1 ms; desvio mediano %2 ms, maior desvio %3 ms "
                               "(n = %4)%5.")
                    .arg(programmed.join(QStringLiteral(" ou ")))
                    .arg(number(boxes[k]->median, 1))
                    .arg(number(largest))
                    .arg(count(boxes[k]->n))
                    .arg(beyond.above || beyond.below
                             ? QStringLiteral("; fora do eixo: ") +
                                   Report::beyondText(beyond, axis, QStringLiteral("ms"))
                             : QString()),
            textY, 9);
    }
}

} // namespace

std::vector<std::optional<double>> placeDots(const std::vector<double>& ys, double left,
                                             double right, double radius, double gap) {
    const double step = 2 * radius + gap;
    std::vector<std::vector<double>> places; // the heights of the marks in each place
    std::vector<std::optional<double>> xs;
    xs.reserve(ys.size());
    for (double y : ys) {
        std::size_t slot = 0;
        while (slot < places.size() &&
               std::any_of(places[slot].begin(), places[slot].end(),
                           [&](double taken) { return std::abs(taken - y) < step; }))
            ++slot;
        const double x = left + radius + static_cast<double>(slot) * step;
        if (x + radius > right) {
            xs.emplace_back();
            continue;
        }
        if (slot == places.size()) places.emplace_back();
        places[slot].push_back(y);
        xs.emplace_back(x);
    }
    return xs;
}

bool writeReport(const std::string& path, const std::vector<Session>& sessions,
                 const MergeInfo& info, std::string& error, std::vector<DrawnBox>* drawn) {
    QPdfWriter writer(q(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("Relatório do estudo"));
    writer.setCreator(QStringLiteral("orvalen-dados ") + q(info.version));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "o arquivo não pode ser criado";
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kResolution / 72.0, kResolution / 72.0);
    const Figures figures(sessions);
    Report report(painter, info, drawn);
    overview(report, figures, sessions, info);
    report.newPage(writer);
    ratingsPage(report, figures);
    report.newPage(writer);
    feedbackPage(report, figures);
    report.newPage(writer);
    responsePage(report, figures);
    report.newPage(writer);
    timingPage(report, figures);
    report.footer();
    if (!painter.end()) {
        error = "o arquivo não pôde ser gravado";
        return false;
    }
    QFile written(q(path));
    if (!written.exists() || written.size() == 0) {
        error = "o arquivo não pôde ser gravado";
        return false;
    }
    return true;
}

} // namespace orv::study
