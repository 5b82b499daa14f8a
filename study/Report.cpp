/*
 * Builds the study's report as a PDF of five pages in Portuguese and writes it to disk. The
 * sessions are read once into a set of counts and value lists, and the page functions draw from
 * those; only the first page goes back to the sessions, for its table. Drawing goes through one
 * helper object that numbers the pages and, when given a list, notes where texts and marks lie.
 * Pen, fill and font are state of the canvas shared by all of this code, so each step sets what it
 * needs before drawing. A page's footer is drawn before the next page is opened, and the last
 * page's by the function that writes the file.
 */
#include "Report.h"

#include "PdfCanvas.h"
#include "Stats.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>

namespace orv::study {

namespace {

using pdf::Align;
using pdf::Point;
using pdf::Rect;

// The page in points (A4).
constexpr double kWidth = pdf::Canvas::kWidth, kHeight = pdf::Canvas::kHeight, kMargin = 50;

// Whether the value lies exactly half way between two numbers of that many decimals.
bool isHalfWay(double v, int decimals) {
    // Large enough for the longest finite double, 309 digits before the point, with its sign, its
    // point and some 40 decimals.
    char buffer[400];
    // Forty digits more than wanted are written, so that what follows the last kept decimal can be
    // read as text, free of any rounding by arithmetic. The value must be finite: "inf" has no
    // such digits, and the cut below would throw.
    const auto [end, failed] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals + 40);
    if (failed != std::errc()) return false;
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    const std::string_view rest = digits.substr(digits.size() - 40);
    // A tie is a 5 followed by zeros alone. 4416.5 with no decimals leaves "5000..." and is one;
    // 0.35 with one decimal is stored just below itself, leaves "4999..." and is not.
    return rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string_view::npos;
}

// A number as Brazil writes it: "1.234,5"; a value half way rounds away from zero (4.416,5 as
// 4.417).
std::string number(double v, int decimals = 0) {
    // to_chars settles an exact tie towards the even digit, so 4416.5 would read 4.416. Moving the
    // value to the next double away from zero breaks the tie the other way and is far too small to
    // show in the digits kept.
    if (std::isfinite(v) && isHalfWay(v, decimals))
        v = std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
    char buffer[400];
    const auto [end, failed] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (failed != std::errc()) return "?";
    std::string digits(buffer, end);
    std::string sign;
    // The sign is set aside before grouping: counted as a digit, it would turn -123 into "-.123".
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // With no decimals there is no point; the search then gives npos and the whole string is the
    // integer part.
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    std::string out = sign;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        // A dot goes in wherever the digits still to come are a multiple of three, but not in
        // front. For 1234567 that is before the 2 (six left) and before the 5 (three left):
        // "1.234.567".
        if (k != 0 && (whole.size() - k) % 3 == 0) out += '.';
        out += whole[k];
    }
    if (point != std::string::npos) out += "," + digits.substr(point + 1);
    return out;
}

// A count, its thousands grouped as the numbers around it: "27.000".
template <typename T> std::string count(T n) {
    // The count passes through a double, which holds whole numbers exactly up to 2^53.
    return number(static_cast<double>(n));
}

// The pattern with %1 to %9 replaced by the texts, in one pass.
std::string fmt(std::string_view pattern, std::initializer_list<std::string> args) {
    // Inserted texts are not scanned again, so a file name that itself holds "%1" comes out as it
    // is.
    std::string out;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const char next = k + 1 < pattern.size() ? pattern[k + 1] : '\0';
        // A character below '1' wraps to a huge index; the range test on the next line turns it
        // down before the index is used.
        const auto index = static_cast<std::size_t>(next - '1');
        // A % that is not followed by the number of a given argument is copied as it stands. That
        // lets "dado %1%" end in a plain percent sign: with "40,0" it reads "dado 40,0%".
        if (pattern[k] == '%' && next >= '1' && next <= '9' && index < args.size()) {
            out += *(args.begin() + index);
            ++k;
            continue;
        }
        out += pattern[k];
    }
    return out;
}

// The separator stands between parts only; no parts give an empty text.
std::string join(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k)
        out += (k == 0 ? "" : between) + parts[k];
    return out;
}

pdf::Font font(double size, bool bold = false) {
    return {size, bold};
}

// Pens as the pages use them: a width, a grey of 0 to 255, an opacity of 0 to 255.
pdf::Pen pen(double width, int gray = 0, int alpha = 255, bool dashed = false) {
    return {width, gray / 255.0, alpha / 255.0, dashed};
}
// Takes the same 0 to 255 scale as pen() and turns it into the canvas's 0 to 1: 255 is white, 0
// black.
std::optional<double> fillOf(int gray) {
    return gray / 255.0;
}

// "2026-03-17T10:32:47-03:00" as "17/03/2026 10:32".
std::string shownStart(const std::string& iso) {
    // The pieces are cut by position, so at least the 16 characters up to the minutes must be
    // there; an empty or shorter text counts as no date. The first ten characters of the result
    // are the day, which overview() cuts out for its range of dates.
    if (iso.size() < 16) return "sem data";
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " +
           iso.substr(11, 5);
}

// The moment of the merge, "17/03/2026 10:32 (UTC-03:00)".
std::string shownMoment(const std::string& iso) {
    // The offset is whatever follows the seconds, from character 19. A text too short to hold them
    // is shown unchanged.
    if (iso.size() < 19) return iso;
    const std::string offset = iso.substr(19);
    return shownStart(iso) + (offset.empty()  ? std::string()
                              : offset == "Z" ? std::string(" (UTC)")
                                              : " (UTC" + offset + ")");
}

// What the pages show, gathered from the sessions once.
struct Figures {
    // A session can count in several of these. closedEarly is the part of complete that did not
    // reach the end, and cut holds those neither complete nor recovered.
    std::size_t sessions = 0, finished = 0, complete = 0, closedEarly = 0, recovered = 0, cut = 0,
                measured = 0, undated = 0;
    std::set<std::string> participants;
    std::string first, last; // ISO starts
    // Index 0 to 2 here and in the arrays below is the approach, in the order of kApproaches;
    // deviation and programmedMs are indexed by the step of an item instead.
    std::array<std::int64_t, 3> items{};
    // How many sessions used each item file and each programmed rate, per approach.
    std::array<std::map<std::string, int>, 3> files, rates;
    std::map<std::string, int> times;
    // Ratings: each session's pair per approach (either may be missing).
    std::array<std::vector<std::pair<Whole, Whole>>, 3> ratings;
    // Feedback per block, over complete blocks: CORRETO given, feedbacks, each session's share
    // and programmed rate; the shares of partial blocks apart; blocks off their schedule.
    std::array<std::int64_t, 3> correto{}, feedbacks{}, completeBlocks{};
    // programmed holds a session's rate once for each feedback given, not once per session, so
    // that its plain mean is weighted by feedbacks: 10 feedbacks at 80% and 30 at 60% give 65%.
    std::array<std::vector<double>, 3> sessionShare, programmed, partialShare;
    std::size_t offSchedule = 0;
    // The first answer's time from the item's appearance.
    std::array<std::vector<double>, 3> responseMs, responseDs;
    // Timing: measured minus programmed, per step, in ms; and the programmed times seen.
    std::array<std::vector<double>, 3> deviation;
    // A set, so a duration shared by many items is kept once and they are read in rising order.
    std::array<std::set<std::int64_t>, 3> programmedMs;

    // Everything is gathered in one pass; the sessions are not changed, and the figures keep
    // copies of what they need.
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
                // The starts are compared as text. ISO dates of one layout and one offset sort
                // that way in order of time; first and last are set together, so either both are
                // empty or neither is.
                if (first.empty() || t.start < first) first = t.start;
                if (last.empty() || t.start > last) last = t.start;
            }
            // A missing time shows as "?", so sessions lacking it are grouped under a key of their
            // own, such as "5 / ? / 10 ds".
            auto ds = [](const Whole& w) { return w ? std::to_string(*w) : std::string("?"); };
            ++times[ds(t.prefeedbackDs) + " / " + ds(t.feedbackDs) + " / " + ds(t.blackoutDs) +
                    " ds"];
            const SessionSummary sum = summarize(s);
            for (std::size_t a = 0; a < 3; ++a) {
                // A pair is kept for each session even when one or both ratings are missing;
                // pairedRatings() and the ratings page sort them out.
                ratings[a].push_back({t.before.value[a], t.after.value[a]});
                const BlockSummary& b = sum.blocks[a];
                // Items are added before the test for a complete block, so those of interrupted
                // blocks count in the totals of the first page.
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
                    // A block broken off before its first feedback has no share, and the division
                    // would be by zero.
                    if (b.feedbacks)
                        partialShare[a].push_back(100.0 * static_cast<double>(b.correto) /
                                                  static_cast<double>(b.feedbacks));
                    continue;
                }
                // From here on the block is complete: these sums feed the bar, which partial
                // blocks must not move.
                ++completeBlocks[a];
                correto[a] += b.correto;
                feedbacks[a] += b.feedbacks;
                if (b.feedbacks) {
                    sessionShare[a].push_back(100.0 * static_cast<double>(b.correto) /
                                              static_cast<double>(b.feedbacks));
                    // Without a programmed rate the session still counts in the share given, but
                    // adds nothing to the programmed mean.
                    if (t.programmedPct[a])
                        programmed[a].insert(programmed[a].end(),
                                             static_cast<std::size_t>(b.feedbacks),
                                             static_cast<double>(*t.programmedPct[a]));
                }
            }
            // The order of the steps here must match measuredMs below and the names in
            // timingPage(): all three are paired by index.
            const Whole programmedDs[3] = {t.prefeedbackDs, t.feedbackDs, t.blackoutDs};
            for (const TrialItem& i : s.table.items) {
                const auto a = static_cast<std::size_t>(i.approach);
                // Times in ms and in ds are gathered apart, each where the item has it, so the two
                // lists may differ in length.
                if (const Whole r = responseTimeMs(i))
                    responseMs[a].push_back(static_cast<double>(*r));
                if (const Whole r = responseTimeDs(t, i))
                    responseDs[a].push_back(static_cast<double>(*r));
                const Whole measuredMs[3] = {i.prefeedbackMs, i.feedbackMs, i.blackoutMs};
                for (std::size_t k = 0; k < 3; ++k) {
                    // A difference needs both sides; a step lacking either its measure or its
                    // programmed time is left out, not taken as zero.
                    if (!measuredMs[k] || !programmedDs[k]) continue;
                    // One ds is 100 ms: a step programmed at 20 ds and measured at 2016 ms gives
                    // 16.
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
    // The first tick lies on low and the last on high. high is above low, which yOf() relies on
    // when it divides by their distance.
    double low = 0, high = 1;
    std::vector<double> ticks;
};

// Aims at about five steps: the step is the smallest of 1, 2, 2.5, 5 or 10 times a power of ten
// that is not below a fifth of the range. From 0 to 12 the fifth is 2.4, so the step is 2.5 and
// the axis ends at 12.5.
Axis niceAxis(double low, double high, bool fromZero) {
    // Only pulls the start down to zero; values below zero keep their place.
    if (fromZero) low = std::min(0.0, low);
    // Equal bounds would make the range zero and its logarithm infinite, so a single value gets an
    // axis one unit long.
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
    // Both ends move outwards to whole multiples of the step, so zero is a tick whenever the range
    // holds it.
    a.low = std::floor(low / step) * step;
    a.high = std::ceil(high / step) * step;
    // The step is added again and again, and the error this builds up could drop the last tick;
    // half a step of slack keeps it. For the same reason a sum that should be zero is set to it,
    // or its label could read "-0".
    for (double v = a.low; v <= a.high + step / 2; v += step)
        a.ticks.push_back(std::abs(v) < step / 1e6 ? 0 : v);
    return a;
}

// A value of an axis as its tick reads: an axis in steps of 2,5 ends at 7,5, not at 8.
std::string axisText(double v) {
    // Decimals are added until the value, scaled by as many tens, is whole to within a millionth:
    // 7.5 needs one, 0.25 two. Three is the limit.
    int decimals = 0;
    for (double scaled = v; decimals < 3 && std::abs(scaled - std::round(scaled)) > 1e-6;
         scaled *= 10)
        ++decimals;
    return number(v, decimals);
}

// The pages' drawing surface: it holds the canvas, the page number and the optional list of what
// was drawn. Pages set pens, fills and fonts on the canvas directly, but draw their texts and data
// marks through this class, since only then do these enter the list.
class Report {
public:
    // The first page opens here, so a page function can draw at once; newPage() is for those after
    // it.
    Report(pdf::Canvas& c, const MergeInfo& info, std::vector<DrawnBox>* drawn)
        : c_(c), info_(info), drawn_(drawn) {
        c_.newPage();
    }

    // Every text and every mark of a page goes through these, so that where each lies is known:
    // the box kept is the one the text is drawn in.
    Rect text(const Rect& rect, int align, const std::string& s) {
        // Laid out and drawn in the font set at this moment, so the font must not change between
        // the two calls.
        const pdf::TextLayout laid = c_.layout(rect, align, s);
        c_.drawText(laid);
        const Rect& b = laid.bound;
        // What is kept is the box the lines take, not the rectangle asked for. An empty text
        // leaves no entry.
        if (drawn_ && !s.empty())
            drawn_->push_back({page_, true, b.left(), b.top(), b.right(), b.bottom(), false, 0, s});
        return b;
    }
    // The stroke runs along the edge, half of it outside, so the box kept is wider by half the pen
    // on each side. The pen must be set before the call, both for the drawing and for this width.
    void markRect(const Rect& rect) {
        c_.drawRect(rect);
        const double w = c_.pen().width / 2;
        keep({rect.x - w, rect.y - w, rect.w + 2 * w, rect.h + 2 * w});
    }
    // The last argument names the kind of mark in the list, as "par" for the points of a rating
    // pair; it is not drawn.
    void markEllipse(const Point& c, double radius, const char* what = "") {
        c_.drawCircle(c, radius);
        const double w = radius + c_.pen().width / 2;
        keep({c.x - w, c.y - w, 2 * w, 2 * w}, what);
    }
    void markLine(const Point& a, const Point& b, const char* what = "") {
        // A line is kept by its two ends and its pen's width rather than by a box, as the box of a
        // slanted line would cover much that it does not touch.
        c_.drawLine(a, b);
        if (drawn_)
            drawn_->push_back({page_, false, a.x, a.y, b.x, b.y, true, c_.pen().width, what});
    }

    // The footer belongs to the page being left, so it is drawn before the page changes and before
    // the number goes up.
    void newPage() {
        footer();
        c_.newPage();
        ++page_;
    }
    // Changes the canvas's font and pen and does not put them back. It must run once per page:
    // newPage() does it for all but the last.
    void footer() {
        c_.setFont(font(8));
        c_.setPen(pen(1));
        text({kMargin, kHeight - 35, kWidth - 2 * kMargin, 12}, Align::Right,
             fmt("orvalen-dados %1 · página %2", {info_.version, std::to_string(page_)}));
    }

    // A page title and an explanation under it; returns where the page goes on.
    double heading(const std::string& title, const std::string& words) {
        c_.setPen(pen(1));
        c_.setFont(font(16, true));
        text({kMargin, 40, kWidth - 2 * kMargin, 24}, Align::Left, title);
        // The title has a fixed place, so the words start at 72 points whatever its length; a
        // title must fit one line.
        return paragraph(words, 72, 9);
    }
    // Wrapped text; returns the y below it.
    double paragraph(const std::string& words, double y, int size, bool bold = false,
                     double x = kMargin, double width = kWidth - 2 * kMargin) {
        c_.setPen(pen(1));
        c_.setFont(font(size, bold));
        const Rect bound = text({x, y, width, 400}, Align::Wrap | Align::Left | Align::Top, words);
        return bound.bottom() + size * 0.6;
    }
    // A label and its value beside it (wrapped when long); returns the height taken.
    double line(double x, double y, const std::string& label, const std::string& value,
                double labelWidth) {
        // The label is set in regular and the value in bold, in the width left up to the right
        // margin. The height returned is at least 15, so one-line facts stay evenly spaced; the
        // caller adds it to its y.
        c_.setFont(font(10));
        text({x, y, labelWidth, 14}, Align::Left, label);
        c_.setFont(font(10, true));
        const Rect bound = text({x + labelWidth, y, kWidth - kMargin - x - labelWidth, 60},
                                Align::Left | Align::Wrap, value);
        return std::max(15.0, bound.height() + 3);
    }

    // A chart's frame: grid lines and tick labels on the left, a label above the axis.
    double yOf(const Rect& area, const Axis& axis, double v) const {
        // y grows downwards on the page, so the value is taken off the bottom edge: on an axis of
        // 0 to 100 in an area 300 high, 25 lies 75 points above the bottom. Nothing is clamped
        // here: a value off the axis lands outside the frame.
        return area.bottom() - (v - axis.low) / (axis.high - axis.low) * area.height();
    }
    // The grid and the axes are drawn straight on the canvas, so they do not enter the list of
    // marks. The tick labels take the 44 points left of the area, and the label above it 18
    // points, which the caller must leave free.
    void frame(const Rect& area, const Axis& axis, const std::string& label) {
        c_.setFont(font(8));
        for (double t : axis.ticks) {
            const double y = yOf(area, axis, t);
            c_.setPen(pen(0.5, 200));
            c_.drawLine({area.left(), y}, {area.right(), y});
            c_.setPen(pen(1));
            text({area.left() - 44, y - 6, 40, 12}, Align::Right | Align::VCenter, axisText(t));
        }
        c_.setPen(pen(0.8));
        c_.drawLine({area.left(), area.bottom()}, {area.left(), area.top()});
        c_.drawLine({area.left(), area.bottom()}, {area.right(), area.bottom()});
        c_.setFont(font(8, true));
        text({area.left() - 44, area.top() - 18, area.width() + 44, 12}, Align::Left, label);
    }
    // A dashed line across the chart at the value.
    void dashedAt(const Rect& area, const Axis& axis, double v) {
        // Leaves the dashed pen set, so whoever draws next must set its own.
        c_.setPen(pen(0.8, 0, 255, true));
        c_.drawLine({area.left(), yOf(area, axis, v)}, {area.right(), yOf(area, axis, v)});
    }
    // A chart of three columns (the blocks, or the steps of an item), 30 points below y.
    static Rect chartArea(double y, double height) {
        // The area starts 40 points inside the margin, for the tick labels, and is 435 wide, which
        // gives columns of 145.
        return {kMargin + 40, y + 30, kWidth - 2 * kMargin - 60, height};
    }
    // The width of each of the chart's three columns.
    static double columnWidth(const Rect& area) { return area.width() / 3; }
    // Column k of the chart: its name drawn `below` points under the axis; returns its centre.
    double column(const Rect& area, std::size_t k, const std::string& name, double below) {
        // The centre is half a slot past the column's left edge: with slots of 145 from 90, the
        // first is at 162.5 and the second at 307.5.
        const double slot = columnWidth(area);
        const double x = area.left() + slot * (static_cast<double>(k) + 0.5);
        c_.setPen(pen(1));
        c_.setFont(font(9, true));
        text({x - slot / 2, area.bottom() + below, slot, 12}, Align::Center, name);
        return x;
    }
    // A box plot at x. An outlier on an end of the axis is drawn there; those beyond it are not
    // drawn but counted, for the text under the chart.
    AxisCounts boxAt(double x, double width, const Box& b, const Rect& area, const Axis& axis) {
        // Values are held to the axis, so a whisker or box reaching past it stops at its end
        // instead of running over the page.
        auto y = [&](double v) { return yOf(area, axis, std::clamp(v, axis.low, axis.high)); };
        c_.setPen(pen(0.8));
        markLine({x, y(b.low)}, {x, y(b.q1)});
        markLine({x, y(b.q3)}, {x, y(b.high)});
        markLine({x - width / 4, y(b.low)}, {x + width / 4, y(b.low)});
        markLine({x - width / 4, y(b.high)}, {x + width / 4, y(b.high)});
        c_.setFill(fillOf(225));
        // The third quartile is the higher value and so the upper edge: y(q1) - y(q3) is the
        // height and does not go negative. The box is filled, so the median has to be drawn after
        // it.
        markRect({x - width / 2, y(b.q3), width, y(b.q1) - y(b.q3)});
        // The fill stays on the canvas until changed; left on, it would also fill the outliers'
        // circles.
        c_.setFill(std::nullopt);
        c_.setPen(pen(2));
        markLine({x - width / 2, y(b.median)}, {x + width / 2, y(b.median)});
        c_.setPen(pen(0.6));
        for (double o : b.outliers)
            if (o >= axis.low && o <= axis.high) markEllipse({x, y(o)}, 1.6);
        // Counts with the same bounds as the test above, so that each outlier is either drawn or
        // counted.
        return countOnAxis(b.outliers, axis.low, axis.high);
    }
    // What lies beyond the axis, in words: "9 acima de 7,5 ms", or nothing.
    static std::string beyondText(const AxisCounts& n, const Axis& axis, const std::string& unit) {
        std::vector<std::string> parts;
        if (n.above)
            parts.push_back(
                fmt("%1 acima de %2 %3", {std::to_string(n.above), axisText(axis.high), unit}));
        if (n.below)
            parts.push_back(
                fmt("%1 abaixo de %2 %3", {std::to_string(n.below), axisText(axis.low), unit}));
        return join(parts, ", ");
    }
    // Box plots of the three blocks in one chart; the axis ends at the whiskers.
    void blockBoxes(const Rect& area, const std::array<std::vector<double>, 3>& values,
                    const std::string& label, const std::string& unit, bool fromZero) {
        // The three boxes are made before anything is drawn, because they share one axis and its
        // range needs them all.
        std::array<std::optional<Box>, 3> boxes;
        double low = 0, high = 0;
        bool any = false;
        for (std::size_t a = 0; a < 3; ++a) {
            boxes[a] = box(values[a]);
            if (!boxes[a]) continue;
            // The first box sets the range and the others widen it. Starting from the zeros
            // instead would pull an axis that need not begin at zero down to it.
            low = any ? std::min(low, boxes[a]->low) : boxes[a]->low;
            high = any ? std::max(high, boxes[a]->high) : boxes[a]->high;
            any = true;
        }
        // Five percent of headroom is added above the highest whisker before rounding: 0 to 1000
        // becomes 1050, the step 250, and the axis ends at 1250. With no box at all the range is 0
        // to 0, which niceAxis() opens to one unit.
        const Axis axis = niceAxis(low, high + (high - low) * 0.05, fromZero);
        frame(area, axis, label);
        const double slot = columnWidth(area);
        for (std::size_t a = 0; a < 3; ++a) {
            const double x = column(area, a, std::string(approachLabel(kApproaches[a])), 12);
            c_.setFont(font(8));
            // An approach without values keeps its column and name, so the three always stand in
            // the same places.
            if (!boxes[a]) {
                text({x - slot / 2, area.bottom() + 24, slot, 12}, Align::Center, "sem dados");
                continue;
            }
            const AxisCounts beyond = boxAt(x, slot * 0.35, *boxes[a], area, axis);
            c_.setPen(pen(1));
            c_.setFont(font(8));
            // Under the axis come the name at 12 points, this line at 24 and the count of outliers
            // off the axis at 35; a chart needs close to 50 free points below it.
            text({x - slot / 2, area.bottom() + 24, slot, 12}, Align::Center,
                 fmt("mediana %1 %2 · n = %3",
                     {number(boxes[a]->median), unit, count(boxes[a]->n)}));
            if (beyond.above || beyond.below)
                text({x - slot / 2, area.bottom() + 35, slot, 12}, Align::Center,
                     beyondText(beyond, axis, unit));
        }
    }

    // For setting pens, fills and fonts and for shortening texts. A data mark drawn directly on it
    // would be missing from the list.
    pdf::Canvas& canvas() { return c_; }

private:
    // Records a mark's box on the current page, or does nothing when no list was given.
    void keep(const Rect& r, const char* what = "") {
        if (drawn_)
            drawn_->push_back(
                {page_, false, r.left(), r.top(), r.right(), r.bottom(), false, 0, what});
    }
    // The canvas, the merge's details and the list are referred to, not owned, and must outlive
    // this object.
    pdf::Canvas& c_;
    const MergeInfo& info_;
    std::vector<DrawnBox>* drawn_;
    int page_ = 1;
};

// Whether any of the three has a value.
bool anyValues(const std::array<std::vector<double>, 3>& values) {
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return !v.empty(); });
}

// The entries come in the map's order, sorted by key, each with its number of sessions: "a.txt (3
// sessões); b.txt (1 sessão)". The second argument is what to show when there is nothing to list.
std::string list(const std::map<std::string, int>& counts, const std::string& empty) {
    if (counts.empty()) return empty;
    std::vector<std::string> parts;
    parts.reserve(counts.size());
    for (const auto& [what, n] : counts)
        parts.push_back(
            fmt("%1 (%2 %3)", {what.empty() ? std::string("sem nome") : displayText(what), count(n),
                               n == 1 ? "sessão" : "sessões"}));
    return join(parts, "; ");
}

// The first page. y runs down it: each part starts where the one before ended, so longer inputs or
// lists of materials leave less room for the table of sessions at the end.
void overview(Report& r, const Figures& f, const std::vector<Session>& sessions,
              const MergeInfo& info) {
    std::vector<std::string> inputs;
    for (const std::string& in : info.inputs)
        inputs.push_back(displayText(in));
    double y = r.heading("Relatório do estudo",
                         fmt("Gerado por orvalen-dados %1 em %2, a partir de %3. As tabelas "
                             "completas estão em itens.csv, sessoes.csv e avaliacoes.csv (e em "
                             "dados.xlsx); dicionario.txt explica cada coluna e log.txt cada "
                             "arquivo.",
                             {info.version, shownMoment(info.generated), join(inputs, ", ")}));
    y = r.paragraph("O estudo em resumo", y + 4, 12, true);
    const double w = 220;
    // Draws one fact and moves y past it; the calls below therefore come in the order shown on the
    // page.
    auto fact = [&](const std::string& label, const std::string& value) {
        y += r.line(kMargin, y, label, value, w);
    };
    fact("Sessões", count(f.sessions));
    fact("Até o fim (avaliação final confirmada)", count(f.finished));
    fact("Com a linha final (janela fechada)", count(f.complete));
    fact("Fechadas antes do fim", count(f.closedEarly));
    fact("Recuperadas do diário (interrompidas)", count(f.recovered));
    // Shown only when there are some; the other lines appear even at zero.
    if (f.cut) fact("Incompletas (arquivo cortado)", count(f.cut));
    fact("Com tempos medidos em ms", count(f.measured));
    fact("Participantes (nome e idade diferentes)", count(f.participants.size()));
    // The dates alone, without the hour: shownStart() gives "17/03/2026 10:32" and its first ten
    // characters are the day.
    std::string dates = f.first.empty() ? std::string("nenhuma data legível")
                                        : shownStart(f.first).substr(0, 10) + " a " +
                                              shownStart(f.last).substr(0, 10);
    // With no readable date at all the text already says so, and the count is not added.
    if (f.undated && !f.first.empty()) dates += fmt(" (%1 sem data legível)", {count(f.undated)});
    fact("Datas", dates);
    fact("Itens respondidos ou mostrados",
         fmt("%1: Humanismo %2, Behaviorismo %3, Psicanálise %4",
             {count(f.items[0] + f.items[1] + f.items[2]), count(f.items[0]), count(f.items[1]),
              count(f.items[2])}));

    y = r.paragraph("Materiais e taxas usados", y + 10, 12, true);
    for (std::size_t a = 0; a < 3; ++a) {
        y = r.paragraph(std::string(approachLabel(kApproaches[a])), y, 10, true);
        y = r.paragraph("Itens: " + list(f.files[a], "nenhum bloco"), y - 4, 9, false, kMargin + 12,
                        kWidth - 2 * kMargin - 12);
        y = r.paragraph("% acerto programado: " + list(f.rates[a], "nenhum bloco"), y - 4, 9, false,
                        kMargin + 12, kWidth - 2 * kMargin - 12);
    }
    y = r.paragraph("Tempos programados (pré-feedback / feedback / pós-feedback): " +
                        list(f.times, std::string()),
                    y + 2, 9);

    // The sessions, as many as the page holds.
    y = r.paragraph("Sessões", y + 8, 12, true);
    pdf::Canvas& c = r.canvas();
    const double cols[] = {kMargin, kMargin + 170, kMargin + 270, kMargin + 320};
    c.setFont(font(8, true));
    const char* const head[] = {"Participante", "Início", "Itens", "Situação"};
    for (int k = 0; k < 4; ++k)
        r.text({cols[k], y, 160, 11}, Align::Left, head[k]);
    y += 13;
    // The size must be set before the rows: elided() measures with the current font to shorten a
    // name to its column.
    c.setFont(font(8));
    std::size_t shown = 0;
    for (const Session& s : sessions) {
        // Stops at 782 points: a last row and the line about the sessions left out still fit above
        // the footer, which starts at 807.
        if (y > kHeight - 60) break;
        const TrialSession& t = s.table.session;
        // The order of the tests decides: a session that reached the end is called so even if it
        // was also recovered, and "fechada antes do fim" is left for complete ones that did not.
        const std::string state = reachedEnd(t) ? "até o fim"
                                  : t.complete  ? "fechada antes do fim"
                                  : t.recovered ? "recuperada do diário"
                                                : "incompleta";
        const std::string cells[] = {c.elided(t.participant, 160), shownStart(t.start),
                                     std::to_string(s.table.items.size()),
                                     state + (s.measured ? ", com ms" : "")};
        for (int k = 0; k < 4; ++k)
            r.text({cols[k], y, k == 3 ? 200.0 : 160.0, 11}, Align::Left, cells[k]);
        y += 11;
        ++shown;
    }
    // shown counts the rows really drawn, so the rest is exact whatever space the parts above
    // took.
    if (shown < sessions.size())
        r.paragraph(fmt("e mais %1 sessões (veja sessoes.csv)", {count(sessions.size() - shown)}),
                    y + 2, 8);
}

// Two rows of charts: above, one small chart per approach with the pairs of ratings; below, one
// chart of the paired differences. The pairings made for the first are kept and used again by the
// second, so both speak of the same sessions.
void ratingsPage(Report& r, const Figures& f) {
    double y = r.heading(
        "Avaliações antes e depois",
        "Cada linha cinza liga as duas avaliações de uma sessão, antes e depois dos três blocos "
        "(0 a 100); o quadrado preto é a média de cada momento nas sessões que têm as duas, as "
        "mesmas da diferença pareada embaixo. Uma sessão sem a avaliação final (interrompida) "
        "aparece só como um × ao lado de \"antes\", fora das médias, e é contada à parte. "
        "Embaixo, a diferença pareada (depois − antes) com o seu intervalo de 95% (t de "
        "Student): é ela que o teste t pareado examina.");
    pdf::Canvas& c = r.canvas();
    // What the margins, two gaps and the first chart's 40 points of tick labels leave, in three:
    // 395 / 3, about 132 points each.
    const double gap = 30, width = (kWidth - 2 * kMargin - 2 * gap - 40) / 3;
    const Axis axis = niceAxis(0, 100, true);
    std::array<PairedRatings, 3> paired;
    for (std::size_t a = 0; a < 3; ++a) {
        // The means, the change and the counts of unpaired ratings all come from this one call.
        paired[a] = pairedRatings(f.ratings[a]);
        const Rect area{kMargin + 40 + static_cast<double>(a) * (width + gap), y + 40, width, 280};
        r.frame(area, axis, a == 0 ? "avaliação" : "");
        c.setFont(font(11, true));
        c.setPen(pen(1));
        r.text({area.left(), y + 6, width, 16}, Align::Center,
               std::string(approachLabel(kApproaches[a])));
        const double xBefore = area.left() + width * 0.3, xAfter = area.left() + width * 0.7;
        // Many pairs are drawn lighter, so that where most of them run still shows.
        const int shade = static_cast<int>(std::clamp(
            255.0 * 20 / static_cast<double>(std::max<std::size_t>(paired[a].change.n, 1)), 30.0,
            255.0));
        for (const auto& [b, e] : f.ratings[a]) {
            // The 0 for a missing rating only fills the point; no mark is drawn from it, as both
            // uses below test the rating first.
            const Point pb{xBefore, b ? r.yOf(area, axis, static_cast<double>(*b)) : 0};
            const Point pe{xAfter, e ? r.yOf(area, axis, static_cast<double>(*e)) : 0};
            if (b && e) {
                // The opacity falls with the number of pairs n as 255 × 20 / n: full up to 20
                // pairs, 51 at 100, and never under 30, reached at 170.
                c.setPen(pen(0.6, 150, shade));
                // The line comes first and the white circles over it, so that its ends do not show
                // inside them.
                r.markLine(pb, pe);
                c.setFill(fillOf(255));
                r.markEllipse(pb, 1.8, "par");
                r.markEllipse(pe, 1.8, "par");
                c.setFill(std::nullopt);
                continue;
            }
            // A rating without its pair: a cross beside its column, where it hides no point of
            // a pair, left out of the means.
            c.setPen(pen(0.7));
            for (const std::optional<Point>& at :
                 {b ? std::optional<Point>(pb - Point{7, 0}) : std::nullopt,
                  e ? std::optional<Point>(pe + Point{7, 0}) : std::nullopt}) {
                if (!at) continue;
                // Two strokes make a cross 4 points wide, 7 points outside the column of its
                // moment. Each stroke is a mark of its own in the list.
                r.markLine(*at + Point{-2, -2}, *at + Point{2, 2}, "sem par");
                r.markLine(*at + Point{-2, 2}, *at + Point{2, -2}, "sem par");
            }
        }
        // The means of the paired sessions, beside their points.
        auto mean = [&](double x, const MeanInterval& m) {
            // Without a paired session there is no mean to place.
            if (m.n == 0) return;
            c.setPen(pen(1.2));
            c.setFill(fillOf(0));
            r.markRect({x - 3, r.yOf(area, axis, m.mean) - 3, 6, 6});
            c.setFill(std::nullopt);
        };
        const PairedRatings& pr = paired[a];
        // 14 points outside the columns: the square covers 11 to 17 points from the pairs, clear
        // of the crosses, which end at 9.
        mean(xBefore - 14, pr.before);
        mean(xAfter + 14, pr.after);
        c.setPen(pen(1));
        c.setFont(font(9, true));
        r.text({xBefore - 30, area.bottom() + 4, 60, 12}, Align::Center, "antes");
        r.text({xAfter - 30, area.bottom() + 4, 60, 12}, Align::Center, "depois");
        std::string said;
        // before.n is the number of complete pairs, so it answers for the mean after as well.
        if (pr.before.n == 0) {
            said = "nenhuma sessão com as duas";
        } else {
            said = fmt("antes: média %1\ndepois: média %2\n%3",
                       {number(pr.before.mean, 1), number(pr.after.mean, 1),
                        pr.before.n == 1 ? std::string("1 sessão com as duas")
                                         : fmt("%1 sessões com as duas", {count(pr.before.n)})});
        }
        auto apart = [](std::size_t n, const std::string& which) {
            return n == 1 ? fmt("\n1 sessão só com \"%1\" (×)", {which})
                          : fmt("\n%1 sessões só com \"%2\" (×)", {count(n), which});
        };
        // Ratings without a pair are told under the chart, one line for each side that has some.
        if (pr.onlyBefore) said += apart(pr.onlyBefore, "antes");
        if (pr.onlyAfter) said += apart(pr.onlyAfter, "depois");
        c.setFont(font(8));
        r.text({area.left() - 10, area.bottom() + 22, width + 20, 70},
               Align::HCenter | Align::Top | Align::Wrap, said);
    }

    // The paired differences, after minus before, per approach.
    std::array<MeanInterval, 3> change;
    // Starting from zero, and only widening, keeps the line of no change on the axis even when the
    // differences all lie on one side.
    double low = 0, high = 0;
    for (std::size_t a = 0; a < 3; ++a) {
        change[a] = paired[a].change;
        if (change[a].n == 0) continue;
        // Where no interval could be made, the mean stands in for its ends.
        low = std::min({low, change[a].mean, change[a].low.value_or(change[a].mean)});
        high = std::max({high, change[a].mean, change[a].high.value_or(change[a].mean)});
    }
    const Rect diffArea = Report::chartArea(y + 395, 140);
    // A margin above and below, so that no mark lies on the frame.
    const double margin = std::max(1.0, (high - low) * 0.1);
    // A difference of two ratings from 0 to 100 cannot pass 100 either way, so the axis stops
    // there though an interval may go further. With 0 to 12 the margin is 1.2, and the range of
    // -1.2 to 13.2 rounds to an axis of -5 to 15.
    const Axis diffAxis =
        niceAxis(std::max(low - margin, -100.0), std::min(high + margin, 100.0), false);
    r.frame(diffArea, diffAxis, "depois − antes (pareado), pontos de 0 a 100");
    r.dashedAt(diffArea, diffAxis, 0);
    // The sentences run on below the chart, one per approach; the loop draws column and sentence
    // together.
    double textY = diffArea.bottom() + 34;
    for (std::size_t a = 0; a < 3; ++a) {
        const std::string label(approachLabel(kApproaches[a]));
        const double x = r.column(diffArea, a, label, 6);
        const MeanInterval& m = change[a];
        std::string text = label + ": depois − antes ";
        // The column's name is already drawn, so the approach keeps its place on the chart with no
        // mark.
        if (m.n == 0) {
            textY = r.paragraph(text + "sem sessões com as duas avaliações.", textY, 9);
            continue;
        }
        // Holds the ends of an interval to the axis; the uncut values are still used to decide on
        // the caps and are written in the sentence.
        auto at = [&](double v) {
            return r.yOf(diffArea, diffAxis, std::clamp(v, diffAxis.low, diffAxis.high));
        };
        c.setPen(pen(1.2));
        // Only low is tested, and high is read with it: an interval must have both ends or
        // neither.
        if (m.low) {
            r.markLine({x, at(*m.low)}, {x, at(*m.high)});
            // An end past the axis has no cap: the interval goes on beyond the chart.
            if (*m.low >= diffAxis.low) r.markLine({x - 4, at(*m.low)}, {x + 4, at(*m.low)});
            if (*m.high <= diffAxis.high) r.markLine({x - 4, at(*m.high)}, {x + 4, at(*m.high)});
        }
        c.setFill(fillOf(0));
        // Drawn after the interval's line, so the square for the mean lies on top of it.
        r.markRect({x - 3, at(m.mean) - 3, 6, 6});
        c.setFill(std::nullopt);
        const PairedRatings& pr = paired[a];
        // The plus sign is written here; a minus comes from number() itself.
        text += (m.mean > 0 ? "+" : "") + number(m.mean, 1);
        if (m.low) text += fmt(", IC 95%: %1 a %2", {number(*m.low, 1), number(*m.high, 1)});
        text += m.n == 1 ? std::string(", 1 sessão") : fmt(", %1 sessões", {count(m.n)});
        const std::size_t apart = pr.onlyBefore + pr.onlyAfter;
        if (apart)
            text += apart == 1 ? std::string(" (1 sem as duas avaliações, fora)")
                               : fmt(" (%1 sem as duas avaliações, fora)", {count(apart)});
        text += '.';
        textY = r.paragraph(text, textY, 9);
    }
}

// Each session's mark in the strip beside a bar: complete blocks filled, partial ones open, placed
// together so that none hides another. Returns how many did not fit.
std::size_t sessionMarks(Report& r, const Rect& area, const Axis& axis, double left, double right,
                         const std::vector<double>& complete, const std::vector<double>& partial) {
    // The same radius serves the placing and the drawing; if they differed, marks could touch or
    // be counted out for nothing.
    constexpr double radius = 1.9;
    std::vector<double> ys;
    // Complete blocks go first: they take the places nearest the bar, and the position in ys later
    // tells the two kinds apart.
    for (const auto* values : {&complete, &partial})
        for (double v : *values)
            ys.push_back(r.yOf(area, axis, v));
    const std::vector<std::optional<double>> xs = placeDots(ys, left, right, radius, 0.8);
    pdf::Canvas& c = r.canvas();
    c.setPen(pen(0.6));
    std::size_t leftOut = 0;
    for (std::size_t k = 0; k < ys.size(); ++k) {
        // No room in the strip: the mark is not squeezed in but counted, and the page's text tells
        // how many.
        if (!xs[k]) {
            ++leftOut;
            continue;
        }
        // Indexes below complete.size() are complete blocks, black; the rest are partial, white
        // inside their outline.
        c.setFill(fillOf(k < complete.size() ? 0 : 255));
        r.markEllipse({*xs[k], ys[k]}, radius);
    }
    c.setFill(std::nullopt);
    return leftOut;
}

// The bar, the programmed line and the sentence rest on complete blocks only; interrupted ones
// appear as open circles and in a count.
void feedbackPage(Report& r, const Figures& f) {
    double y = r.heading(
        "Feedback por bloco",
        "A parte de CORRETO dada nos blocos completos (barra), contra a taxa programada (traço "
        "preto grosso sobre a barra). A sequência de CORRETO e ERRADO é sorteada antes do bloco "
        "a partir da taxa, sem olhar as respostas: num bloco completo a barra só se afasta do "
        "traço pelo arredondamento (itens × % ÷ 100, para baixo). Ao lado da barra, cada sessão: "
        "círculo cheio, bloco completo; vazio, bloco interrompido (fora da barra).");
    pdf::Canvas& c = r.canvas();
    const Rect area = Report::chartArea(y, 300);
    const Axis axis = niceAxis(0, 100, true);
    r.frame(area, axis, "% de CORRETO");
    const double slot = Report::columnWidth(area);
    double textY = area.bottom() + 50;
    for (std::size_t a = 0; a < 3; ++a) {
        const std::string label(approachLabel(kApproaches[a]));
        const double x = r.column(area, a, label, 6);
        // In a slot of 145 points the bar is 43.5 wide and the strip beside it 78.1, enough for 17
        // marks side by side at one height.
        const double barLeft = x - slot * 0.42, barWidth = slot * 0.3;
        const double stripLeft = barLeft + barWidth + 6, stripRight = x + slot * 0.46;
        std::string programmedText = "sem taxa legível";
        std::string shown = "sem bloco completo";
        if (f.feedbacks[a] > 0) {
            // The sums are divided, not the sessions' shares averaged: 8 of 10 and 12 of 40 give
            // 20 of 50, 40%, where the mean of the shares would be 55%.
            const double given =
                100.0 * static_cast<double>(f.correto[a]) / static_cast<double>(f.feedbacks[a]);
            c.setPen(pen(0.8));
            c.setFill(fillOf(215));
            // The bar hangs from the value's height down to the axis, since a rectangle is given
            // by its top.
            r.markRect({barLeft, r.yOf(area, axis, given), barWidth,
                        area.bottom() - r.yOf(area, axis, given)});
            c.setFill(std::nullopt);
            shown = fmt("dado %1%", {number(given, 1)});
            if (!f.programmed[a].empty()) {
                // The list has one rate per feedback, so this is the weighted mean the sentence
                // speaks of.
                const MeanInterval m = meanInterval(f.programmed[a]);
                const auto [lo, hi] =
                    std::minmax_element(f.programmed[a].begin(), f.programmed[a].end());
                c.setPen(pen(3));
                const double py = r.yOf(area, axis, m.mean);
                r.markLine({barLeft - 3, py}, {barLeft + barWidth + 3, py});
                programmedText = fmt("programado %1%", {number(m.mean)});
                // The rates are copies of whole numbers, so an exact comparison tells whether the
                // sessions used more than one.
                if (*lo != *hi)
                    programmedText +=
                        fmt(" (média ponderada; de %1% a %2%)", {number(*lo), number(*hi)});
                shown += fmt(" · programado %1%", {number(m.mean)});
            }
        }
        // Outside the test for complete blocks, so that an approach with interrupted blocks alone
        // still shows its sessions.
        const std::size_t leftOut = sessionMarks(r, area, axis, stripLeft, stripRight,
                                                 f.sessionShare[a], f.partialShare[a]);
        // The figures go under the column's name, where no mark lies.
        c.setPen(pen(1));
        c.setFont(font(8));
        r.text({x - slot / 2, area.bottom() + 20, slot, 11}, Align::Center, shown);
        const std::string blocks =
            f.completeBlocks[a] == 1 ? std::string("do bloco completo")
                                     : fmt("dos %1 blocos completos", {count(f.completeBlocks[a])});
        std::string text =
            f.feedbacks[a] > 0
                ? label + fmt(": CORRETO em %1% dos feedbacks %2 (%3 de %4), %5.",
                              {number(100.0 * static_cast<double>(f.correto[a]) /
                                          static_cast<double>(f.feedbacks[a]),
                                      1),
                               blocks, count(f.correto[a]), count(f.feedbacks[a]), programmedText})
                : label + ": nenhum bloco completo.";
        if (!f.partialShare[a].empty())
            text += f.partialShare[a].size() == 1
                        ? std::string(" 1 bloco interrompido, fora da barra.")
                        : fmt(" %1 blocos interrompidos, fora da barra.",
                              {count(f.partialShare[a].size())});
        if (leftOut)
            text += leftOut == 1 ? std::string(" 1 sessão não cabe ao lado da barra.")
                                 : fmt(" %1 sessões não cabem ao lado da barra.", {count(leftOut)});
        textY = r.paragraph(text, textY, 9);
    }
    // In bold when some block is off its schedule, so that it stands out from the usual sentence.
    r.paragraph(
        f.offSchedule == 0
            ? std::string("Todo bloco completo deu o número de CORRETO da sua sequência "
                          "(itens × % ÷ 100, para baixo).")
            : fmt("%1 com um número de CORRETO diferente do da sua sequência: veja "
                  "log.txt (o registro não é o que o programa gravou).",
                  {f.offSchedule == 1 ? std::string("1 bloco completo")
                                      : fmt("%1 blocos completos", {count(f.offSchedule)})}),
        textY + 4, 9, f.offSchedule != 0);
}

void responsePage(Report& r, const Figures& f) {
    double y = r.heading(
        "Tempos de resposta por bloco",
        "A primeira resposta a cada item, contada desde que o item apareceu na tela "
        "(response_time_ms e response_time_ds). Caixa: do 1º ao 3º quartil, com a mediana em "
        "traço grosso; hastes até o valor mais extremo a até 1,5 intervalos interquartis; "
        "círculos: os valores além delas. Um valor igual ao fim do eixo é desenhado nele; só os "
        "além dele ficam fora do gráfico, contados sob o bloco.");
    // The chart in ms is drawn only if some item has such a time; otherwise a notice takes its
    // place and the second chart moves up.
    if (anyValues(f.responseMs)) {
        r.blockBoxes(Report::chartArea(y, 230), f.responseMs,
                     "medido pelo programa, em ms, desde o item na tela", "ms", true);
        // 30 points above the chart, its 230, and 50 for the lines under its columns.
        y += 310;
    } else {
        y = r.paragraph("Nenhum tempo medido em ms: as sessões foram lidas de registros sem a "
                        "tabela de itens do programa. Abaixo, a contagem do registro.",
                        y + 6, 9, true);
    }
    r.blockBoxes(Report::chartArea(y, 230), f.responseDs,
                 "em ds, desde o item na tela (de um registro sem tabela: a contagem menos o "
                 "escurecimento, ± 1 ds)",
                 "ds", true);
}

// Shows how far each step's measured duration lies from the programmed one, the three steps side
// by side on one axis.
void timingPage(Report& r, const Figures& f) {
    double y = r.heading(
        "Verificação dos tempos",
        "Para cada passo do ciclo de um item, a duração medida na tela menos o tempo programado, "
        "em ms. Um computador que manteve o tempo fica perto do zero (a linha tracejada). Caixa, "
        "hastes e círculos como na página anterior; um valor igual ao fim do eixo é desenhado "
        "nele, e só os além dele são contados fora do eixo, no texto abaixo.");
    // With nothing measured the page keeps its heading and says why it is empty; its footer is
    // drawn by the caller all the same.
    if (!anyValues(f.deviation)) {
        r.paragraph("Nenhum passo medido: as sessões foram lidas de registros sem a tabela de "
                    "itens do programa, e o registro só traz os tempos programados. As sessões "
                    "gravadas com a tabela de itens trazem as durações medidas (prefeedback_ms, "
                    "feedback_ms, blackout_ms).",
                    y + 6, 10, true);
        return;
    }
    static const char* const steps[] = {"pré-feedback", "feedback", "escurecimento"};
    const Rect area = Report::chartArea(y, 300);
    std::array<std::optional<Box>, 3> boxes;
    double low = 0, high = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        boxes[k] = box(f.deviation[k]);
        if (!boxes[k]) continue;
        // The bounds start at zero and so always hold it. Only the whiskers count: one extreme
        // outlier would flatten the boxes.
        low = std::min(low, boxes[k]->low);
        high = std::max(high, boxes[k]->high);
    }
    // The axis reaches as far on both sides, so zero lies in the middle, and at least 1.2 ms, so
    // that tiny deviations do not fill the chart. Whiskers from -3 to 8 give 9.6 and, rounded, -10
    // to 10.
    const double reach = std::max({std::abs(low), std::abs(high), 1.0}) * 1.2;
    const Axis axis = niceAxis(-reach, reach, false);
    r.frame(area, axis, "medido − programado, ms");
    r.dashedAt(area, axis, 0);
    const double slot = Report::columnWidth(area);
    double textY = area.bottom() + 30;
    for (std::size_t k = 0; k < 3; ++k) {
        const double x = r.column(area, k, steps[k], 6);
        if (!boxes[k]) {
            textY = r.paragraph(std::string(steps[k]) + ": não medido.", textY, 9);
            continue;
        }
        const AxisCounts beyond = r.boxAt(x, slot * 0.35, *boxes[k], area, axis);
        double largest = 0;
        // Taken over all deviations, those off the axis included, and without sign: the sentence
        // gives the size of the worst one, early or late.
        for (double d : f.deviation[k])
            largest = std::max(largest, std::abs(d));
        std::vector<std::string> programmed;
        for (std::int64_t ms : f.programmedMs[k])
            programmed.push_back(number(static_cast<double>(ms)));
        textY = r.paragraph(
            std::string(steps[k]) +
                fmt(": programado %1 ms; desvio mediano %2 ms, maior desvio %3 ms (n = %4)%5.",
                    {join(programmed, " ou "), number(boxes[k]->median, 1), number(largest),
                     count(boxes[k]->n),
                     beyond.above || beyond.below
                         ? "; fora do eixo: " + Report::beyondText(beyond, axis, "ms")
                         : std::string()}),
            textY, 9);
    }
}

} // namespace

// Gives each dot the leftmost place where it touches no dot already placed, in the order the
// heights come. With radius 1.9 and gap 0.8, heights 100, 102 and 110 go to the first, second and
// first place: 102 is too near 100, and 110 is clear of it.
std::vector<std::optional<double>> placeDots(const std::vector<double>& ys, double left,
                                             double right, double radius, double gap) {
    // The least distance between two centres. Places lie this far apart sideways, so only dots in
    // the same place need their heights compared.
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
        // Past the right edge the dot gets an empty entry, which keeps xs in step with ys. It
        // takes no place, so a later dot at a freer height can still fit.
        if (x + radius > right) {
            xs.emplace_back();
            continue;
        }
        // The search ran past the last place, so a new one is opened; this waits until the dot is
        // known to fit.
        if (slot == places.size()) places.emplace_back();
        places[slot].push_back(y);
        xs.emplace_back(x);
    }
    return xs;
}

// Returns false with a message in error when the PDF cannot be made or written; on success error
// is left untouched. drawn may be null, and is then not filled.
bool writeReport(const std::string& path, const std::vector<Session>& sessions,
                 const MergeInfo& info, std::string& error, std::vector<DrawnBox>* drawn) {
    pdf::Canvas canvas;
    canvas.setTitle("Relatório do estudo");
    canvas.setCreator("orvalen-dados " + info.version);
    const Figures figures(sessions);
    // This opens the first page, so it must come before any page function. The canvas and info are
    // held by reference and live until the function ends.
    Report report(canvas, info, drawn);
    overview(report, figures, sessions, info);
    report.newPage();
    ratingsPage(report, figures);
    report.newPage();
    feedbackPage(report, figures);
    report.newPage();
    responsePage(report, figures);
    report.newPage();
    timingPage(report, figures);
    // No newPage() follows the last page, so its footer has to be drawn here, before the bytes are
    // taken.
    report.footer();
    const std::string bytes = canvas.bytes();
    // Checked before the file system is called, so a report that failed to build does not reach
    // the disk.
    if (bytes.empty()) {
        error = "o relatório não pôde ser montado";
        return false;
    }
    // The whole document is already in memory, and is handed over in a single write. Results other
    // than Ok and WriteError are reported as a file that cannot be created.
    switch (fileSystem().write(path, bytes, false, false)) {
    case FileSystem::Result::Ok:
        return true;
    case FileSystem::Result::WriteError:
        error = "o arquivo não pôde ser gravado";
        return false;
    default:
        error = "o arquivo não pode ser criado";
        return false;
    }
}

} // namespace orv::study
