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

class Report {
public:
    Report(QPainter& p, const MergeInfo& info) : p_(p), info_(info) {}

    void newPage(QPdfWriter& writer) {
        footer();
        writer.newPage();
        ++page_;
    }
    void footer() {
        p_.setFont(font(8));
        p_.setPen(Qt::black);
        p_.drawText(
            QRectF(kMargin, kHeight - 35, kWidth - 2 * kMargin, 12), Qt::AlignRight,
            QStringLiteral("orvalen-dados %1 · página %2").arg(q(info_.version)).arg(page_));
    }

    // A page title and an explanation under it; returns where the page goes on.
    double heading(const QString& title, const QString& text) {
        p_.setPen(Qt::black);
        p_.setFont(font(16, true));
        p_.drawText(QRectF(kMargin, 40, kWidth - 2 * kMargin, 24), Qt::AlignLeft, title);
        return paragraph(text, 72, 9);
    }
    // Wrapped text; returns the y below it.
    double paragraph(const QString& text, double y, int size, bool bold = false, double x = kMargin,
                     double width = kWidth - 2 * kMargin) {
        p_.setPen(Qt::black);
        p_.setFont(font(size, bold));
        QRectF bound;
        p_.drawText(QRectF(x, y, width, 400), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text,
                    &bound);
        return bound.bottom() + size * 0.6;
    }
    // A label and its value beside it (wrapped when long); returns the height taken.
    double line(double x, double y, const QString& label, const QString& value, double labelWidth) {
        p_.setFont(font(10));
        p_.drawText(QRectF(x, y, labelWidth, 14), Qt::AlignLeft, label);
        p_.setFont(font(10, true));
        QRectF bound;
        p_.drawText(QRectF(x + labelWidth, y, kWidth - kMargin - x - labelWidth, 60),
                    Qt::AlignLeft | Qt::TextWordWrap, value, &bound);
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
            p_.drawText(QRectF(area.left() - 44, y - 6, 40, 12), Qt::AlignRight | Qt::AlignVCenter,
                        number(t, std::abs(t - std::round(t)) > 1e-9 ? 1 : 0));
        }
        p_.setPen(QPen(Qt::black, 0.8));
        p_.drawLine(area.bottomLeft(), area.topLeft());
        p_.drawLine(area.bottomLeft(), area.bottomRight());
        p_.setFont(font(8, true));
        p_.drawText(QRectF(area.left() - 44, area.top() - 18, area.width() + 44, 12), Qt::AlignLeft,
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
        p_.drawText(QRectF(x - slot / 2, area.bottom() + below, slot, 12), Qt::AlignCenter, name);
        return x;
    }
    // A box plot at x; the values beyond the axis are counted at its edge.
    void boxAt(double x, double width, const Box& b, const QRectF& area, const Axis& axis) {
        auto y = [&](double v) { return yOf(area, axis, std::clamp(v, axis.low, axis.high)); };
        p_.setPen(QPen(Qt::black, 0.8));
        p_.drawLine(QPointF(x, y(b.low)), QPointF(x, y(b.q1)));
        p_.drawLine(QPointF(x, y(b.q3)), QPointF(x, y(b.high)));
        p_.drawLine(QPointF(x - width / 4, y(b.low)), QPointF(x + width / 4, y(b.low)));
        p_.drawLine(QPointF(x - width / 4, y(b.high)), QPointF(x + width / 4, y(b.high)));
        p_.setBrush(QColor(225, 225, 225));
        p_.drawRect(QRectF(x - width / 2, y(b.q3), width, y(b.q1) - y(b.q3)));
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(Qt::black, 2));
        p_.drawLine(QPointF(x - width / 2, y(b.median)), QPointF(x + width / 2, y(b.median)));
        p_.setPen(QPen(Qt::black, 0.6));
        int above = 0, below = 0;
        for (double o : b.outliers) {
            if (o > axis.high) {
                ++above;
            } else if (o < axis.low) {
                ++below;
            } else {
                p_.drawEllipse(QPointF(x, y(o)), 1.6, 1.6);
            }
        }
        p_.setFont(font(7));
        if (above)
            p_.drawText(QRectF(x - 40, area.top() + 1, 80, 9), Qt::AlignCenter,
                        QStringLiteral("+%1 acima de %2").arg(above).arg(number(axis.high)));
        if (below)
            p_.drawText(QRectF(x - 40, area.bottom() - 10, 80, 9), Qt::AlignCenter,
                        QStringLiteral("+%1 abaixo de %2").arg(below).arg(number(axis.low)));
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
                p_.drawText(QRectF(x - slot / 2, area.bottom() + 24, slot, 12), Qt::AlignCenter,
                            QStringLiteral("sem dados"));
                continue;
            }
            boxAt(x, slot * 0.35, *boxes[a], area, axis);
            p_.setPen(Qt::black);
            p_.setFont(font(8));
            p_.drawText(QRectF(x - slot / 2, area.bottom() + 24, slot, 12), Qt::AlignCenter,
                        QStringLiteral("mediana %1 %2 · n = %3")
                            .arg(number(boxes[a]->median))
                            .arg(unit)
                            .arg(boxes[a]->n));
        }
    }

    QPainter& painter() { return p_; }

private:
    QPainter& p_;
    const MergeInfo& info_;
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
                     .arg(n)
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
    fact(QStringLiteral("Sessões"), QString::number(f.sessions));
    fact(QStringLiteral("Até o fim (avaliação final confirmada)"), QString::number(f.finished));
    fact(QStringLiteral("Com a linha final (janela fechada)"), QString::number(f.complete));
    fact(QStringLiteral("Fechadas antes do fim"), QString::number(f.closedEarly));
    fact(QStringLiteral("Recuperadas do diário (interrompidas)"), QString::number(f.recovered));
    if (f.cut) fact(QStringLiteral("Incompletas (arquivo cortado)"), QString::number(f.cut));
    fact(QStringLiteral("Com tempos medidos em ms"), QString::number(f.measured));
    fact(QStringLiteral("Participantes (nome e idade diferentes)"),
         QString::number(f.participants.size()));
    QString dates = f.first.empty() ? QStringLiteral("nenhuma data legível")
                                    : shownStart(f.first).left(10) + QStringLiteral(" a ") +
                                          shownStart(f.last).left(10);
    if (f.undated && !f.first.empty())
        dates += QStringLiteral(" (%1 sem data legível)").arg(f.undated);
    fact(QStringLiteral("Datas"), dates);
    fact(QStringLiteral("Itens respondidos ou mostrados"),
         QStringLiteral("%1: Humanismo %2, Behaviorismo %3, Psicanálise %4")
             .arg(f.items[0] + f.items[1] + f.items[2])
             .arg(f.items[0])
             .arg(f.items[1])
             .arg(f.items[2]));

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
        p.drawText(QRectF(cols[k], y, 160, 11), Qt::AlignLeft, head[k]);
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
            p.drawText(QRectF(cols[k], y, k == 3 ? 200 : 160, 11), Qt::AlignLeft, cells[k]);
        y += 11;
        ++shown;
    }
    if (shown < sessions.size())
        r.paragraph(
            QStringLiteral("e mais %1 sessões (veja sessoes.csv)").arg(sessions.size() - shown),
            y + 2, 8);
}

void ratingsPage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Avaliações antes e depois"),
        QStringLiteral("Cada linha cinza liga as duas avaliações de um participante, antes e "
                       "depois dos três blocos (0 a 100); o quadrado preto é a média de cada "
                       "momento. Um participante sem a avaliação final (sessão interrompida) "
                       "aparece só como ponto em \"antes\". Embaixo, a diferença pareada "
                       "(depois − antes) nas sessões que têm as duas, com o seu intervalo de 95% "
                       "(t de Student): é ela que o teste t pareado examina."));
    QPainter& p = r.painter();
    const double gap = 30, width = (kWidth - 2 * kMargin - 2 * gap - 40) / 3;
    const Axis axis = niceAxis(0, 100, true);
    for (std::size_t a = 0; a < 3; ++a) {
        const QRectF area(kMargin + 40 + static_cast<double>(a) * (width + gap), y + 40, width,
                          280);
        r.frame(area, axis, a == 0 ? QStringLiteral("avaliação") : QString());
        p.setFont(font(11, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y + 6, width, 16), Qt::AlignCenter,
                   q(std::string(approachLabel(kApproaches[a]))));
        const double xBefore = area.left() + width * 0.3, xAfter = area.left() + width * 0.7;
        std::vector<double> before, after;
        std::size_t pairs = 0;
        for (const auto& [b, e] : f.ratings[a]) {
            if (b) before.push_back(static_cast<double>(*b));
            if (e) after.push_back(static_cast<double>(*e));
            const QPointF pb(xBefore, b ? r.yOf(area, axis, static_cast<double>(*b)) : 0);
            const QPointF pe(xAfter, e ? r.yOf(area, axis, static_cast<double>(*e)) : 0);
            p.setPen(QPen(QColor(150, 150, 150), 0.6));
            if (b && e) {
                p.drawLine(pb, pe);
                ++pairs;
            }
            p.setBrush(Qt::white);
            if (b) p.drawEllipse(pb, 1.8, 1.8);
            if (e) p.drawEllipse(pe, 1.8, 1.8);
            p.setBrush(Qt::NoBrush);
        }
        // Mean and interval, beside the points.
        auto mean = [&](double x, const std::vector<double>& v) {
            const MeanInterval m = meanInterval(v);
            if (m.n == 0) return m;
            p.setPen(QPen(Qt::black, 1.2));
            p.setBrush(Qt::black);
            p.drawRect(QRectF(x - 3, r.yOf(area, axis, m.mean) - 3, 6, 6));
            p.setBrush(Qt::NoBrush);
            return m;
        };
        const MeanInterval mb = mean(xBefore - 14, before);
        const MeanInterval ma = mean(xAfter + 14, after);
        p.setPen(Qt::black);
        p.setFont(font(9, true));
        p.drawText(QRectF(xBefore - 30, area.bottom() + 4, 60, 12), Qt::AlignCenter,
                   QStringLiteral("antes"));
        p.drawText(QRectF(xAfter - 30, area.bottom() + 4, 60, 12), Qt::AlignCenter,
                   QStringLiteral("depois"));
        auto describe = [](const QString& when, const MeanInterval& m) {
            if (m.n == 0) return when + QStringLiteral(": sem avaliações");
            return when + QStringLiteral(": média %1, n = %2").arg(number(m.mean, 1)).arg(m.n);
        };
        p.setFont(font(8));
        p.drawText(
            QRectF(area.left() - 10, area.bottom() + 22, width + 20, 70),
            Qt::AlignHCenter | Qt::TextWordWrap,
            describe(QStringLiteral("antes"), mb) + "\n" + describe(QStringLiteral("depois"), ma) +
                "\n" +
                (pairs == 1 ? QStringLiteral("1 par") : QStringLiteral("%1 pares").arg(pairs)));
    }

    // The paired differences, after minus before, per approach.
    std::array<MeanInterval, 3> change;
    double low = 0, high = 0;
    for (std::size_t a = 0; a < 3; ++a) {
        std::vector<double> d;
        for (const auto& [b, e] : f.ratings[a])
            if (b && e) d.push_back(static_cast<double>(*e - *b));
        change[a] = meanInterval(d);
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
            textY = r.paragraph(text + QStringLiteral("sem pares."), textY, 9);
            continue;
        }
        auto at = [&](double v) {
            return r.yOf(diffArea, diffAxis, std::clamp(v, diffAxis.low, diffAxis.high));
        };
        p.setPen(QPen(Qt::black, 1.2));
        if (m.low) {
            p.drawLine(QPointF(x, at(*m.low)), QPointF(x, at(*m.high)));
            p.drawLine(QPointF(x - 4, at(*m.low)), QPointF(x + 4, at(*m.low)));
            p.drawLine(QPointF(x - 4, at(*m.high)), QPointF(x + 4, at(*m.high)));
        }
        p.setBrush(Qt::black);
        p.drawRect(QRectF(x - 3, at(m.mean) - 3, 6, 6));
        p.setBrush(Qt::NoBrush);
        text += QStringLiteral("%1%2").arg(m.mean > 0 ? "+" : "").arg(number(m.mean, 1));
        if (m.low)
            text += QStringLiteral(" (IC 95%: %1 a %2)").arg(number(*m.low, 1), number(*m.high, 1));
        text += m.n == 1 ? QStringLiteral(", 1 par.") : QStringLiteral(", %1 pares.").arg(m.n);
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
        p.drawEllipse(QPointF(*xs[k], ys[k]), radius, radius);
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
            p.drawRect(QRectF(barLeft, r.yOf(area, axis, given), barWidth,
                              area.bottom() - r.yOf(area, axis, given)));
            p.setBrush(Qt::NoBrush);
            shown = QStringLiteral("dado %1%").arg(number(given, 1));
            if (!f.programmed[a].empty()) {
                const MeanInterval m = meanInterval(f.programmed[a]);
                const auto [lo, hi] =
                    std::minmax_element(f.programmed[a].begin(), f.programmed[a].end());
                p.setPen(QPen(Qt::black, 3));
                const double py = r.yOf(area, axis, m.mean);
                p.drawLine(QPointF(barLeft - 3, py), QPointF(barLeft + barWidth + 3, py));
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
        p.drawText(QRectF(x - slot / 2, area.bottom() + 20, slot, 11), Qt::AlignCenter, shown);
        QString text = f.feedbacks[a] > 0
                           ? label + QStringLiteral(": CORRETO em %1% dos feedbacks dos %2 "
                                                    "blocos completos (%3 de %4), %5.")
                                         .arg(number(100.0 * static_cast<double>(f.correto[a]) /
                                                         static_cast<double>(f.feedbacks[a]),
                                                     1))
                                         .arg(f.completeBlocks[a])
                                         .arg(f.correto[a])
                                         .arg(f.feedbacks[a])
                                         .arg(programmedText)
                           : label + QStringLiteral(": nenhum bloco completo.");
        if (!f.partialShare[a].empty())
            text +=
                QStringLiteral(" %1 interrompido(s), fora da barra.").arg(f.partialShare[a].size());
        if (leftOut) text += QStringLiteral(" %1 sessões não cabem ao lado da barra.").arg(leftOut);
        textY = r.paragraph(text, textY, 9);
    }
    r.paragraph(f.offSchedule == 0
                    ? QStringLiteral("Todo bloco completo deu o número de CORRETO da sua sequência "
                                     "(itens × % ÷ 100, para baixo).")
                    : QStringLiteral("%1 bloco(s) completo(s) com um número de CORRETO diferente "
                                     "do da sua sequência: veja log.txt (o registro não é o que o "
                                     "programa gravou).")
                          .arg(f.offSchedule),
                textY + 4, 9, f.offSchedule != 0);
}

void responsePage(Report& r, const Figures& f) {
    double y = r.heading(
        QStringLiteral("Tempos de resposta por bloco"),
        QStringLiteral("A primeira resposta a cada item, contada desde que o item apareceu na "
                       "tela (response_time_ms e response_time_ds). Caixa: do 1º ao 3º quartil, "
                       "com a mediana em traço grosso; hastes até o valor mais extremo a até 1,5 "
                       "intervalos interquartis; círculos: os valores além delas."));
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
                       "do zero (a linha tracejada)."));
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
        r.boxAt(x, slot * 0.35, *boxes[k], area, axis);
        double largest = 0;
        for (double d : f.deviation[k])
            largest = std::max(largest, std::abs(d));
        QStringList programmed;
        for (std::int64_t ms : f.programmedMs[k])
            programmed << number(static_cast<double>(ms));
        textY = r.paragraph(
            QString::fromUtf8(steps[k]) +
                QStringLiteral(": programado %1 ms; desvio mediano %2 ms, maior desvio %3 ms "
                               "(n = %4).")
                    .arg(programmed.join(QStringLiteral(" ou ")))
                    .arg(number(boxes[k]->median, 1))
                    .arg(number(largest))
                    .arg(boxes[k]->n),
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
                 const MergeInfo& info, std::string& error) {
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
    Report report(painter, info);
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
