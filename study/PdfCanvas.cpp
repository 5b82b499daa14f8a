/*
 * Draws text, lines, rectangles and circles on the pages of a PDF held in memory by libharu, in
 * coordinates that run down from the top of the page. newPage() has to come before any drawing,
 * which does nothing while there is no page; text can be measured and laid out without one, since
 * widths come from the fonts. Each shape takes its look from usePen(), adds its path and ends in
 * stroke(), while text goes through layout() for its lines and then drawText(). The drawing calls
 * return no failure: errors gather in the document's Errors, ok() reports them, and bytes() gives
 * the finished file or an empty string.
 */
#include "PdfCanvas.h"

#include "platform/core/Text.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace orv::study::pdf {

namespace {

// libharu reports a failure through this; the first one is kept. While the document is read
// back, the end of its stream is no failure.
struct Errors {
    HPDF_STATUS first = HPDF_OK;
    bool reading = false;
};

void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS, void* data) {
    auto* errors = static_cast<Errors*>(data);
    if (errors->reading && error == HPDF_STREAM_EOF) return;
    // Later errors do not replace the first, so ok() stays false from then on, except where Doc()
    // clears a failed compression setting.
    if (errors->first == HPDF_OK) errors->first = error;
}

// The minus sign, which Windows-1252 lacks: set from the Symbol font, where it is byte 0x2D.
constexpr std::string_view kMinus = "\xE2\x88\x92";

// A piece of a text set in one font: the Symbol font's minus or Windows-1252 bytes.
struct Run {
    bool symbol = false;
    std::string bytes;
};

// Cuts at each minus sign: "a−b" gives "a", the Symbol byte and "b". A leading minus gets no empty
// run before it, and an empty text gives no runs.
std::vector<Run> runsOf(std::string_view utf8) {
    std::vector<Run> runs;
    while (!utf8.empty()) {
        const std::size_t minus = utf8.find(kMinus);
        if (minus != 0) runs.push_back({false, utf8ToCp1252(std::string(utf8.substr(0, minus)))});
        if (minus == std::string_view::npos) break;
        runs.push_back({true, "\x2D"});
        utf8.remove_prefix(minus + kMinus.size());
    }
    return runs;
}

// The length of the UTF-8 character that starts with this byte.
std::size_t charLength(unsigned char lead) {
    // A stray continuation byte counts as 1, so a caller stepping by this always advances. In a
    // text cut off inside a character the result can reach past the end, which callers have to
    // allow for.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Empty parts are kept: "a\n\nb" gives "a", "" and "b", and an empty text gives one empty part, so
// the result is never empty.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to - from));
        if (to == std::string::npos) return parts;
        from = to + 1;
    }
}

} // namespace

struct Canvas::Doc {
    // Has to be declared before pdf: members are initialised in this order, and HPDF_New is handed
    // the address of errors.
    Errors errors;
    HPDF_Doc pdf = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font regular = nullptr, bold = nullptr, symbol = nullptr;
    // The font's extent above and below the baseline, per point of its size.
    double ascent = 0.93, descent = 0.23;
    // Kept for the whole document, so pages share a state for the same alpha. libharu owns the
    // states and frees them with the document.
    std::map<int, HPDF_ExtGState> opacity; // by alpha in 1/255

    Doc() : pdf(HPDF_New(onError, &errors)) {
        if (!pdf) return; // ok() says so
        // Without zlib the pages are written plain: larger, as right.
        if (HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL) != HPDF_OK) {
            // Both records of the error have to go: libharu's own, which would block later calls,
            // and ours, which would keep ok() false.
            HPDF_ResetError(pdf);
            errors.first = HPDF_OK;
        }
        regular = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
        bold = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
        symbol = HPDF_GetFont(pdf, "Symbol", nullptr);
        if (regular) {
            const HPDF_Box box = HPDF_Font_GetBBox(regular);
            if (box.top > 0) ascent = box.top / 1000.0;
            if (box.bottom < 0) descent = -box.bottom / 1000.0;
        }
    }
    ~Doc() {
        if (pdf) HPDF_Free(pdf);
    }
    // A copy would free the same document twice, and libharu would still report to the first
    // object's errors.
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;

    HPDF_Font fontFor(const Run& run, const Font& f) const {
        return run.symbol ? symbol : f.bold ? bold : regular;
    }
    double width(const Run& run, const Font& f) const {
        const HPDF_Font font = fontFor(run, f);
        if (!font || run.bytes.empty()) return 0;
        const HPDF_TextWidth w =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(run.bytes.data()),
                                static_cast<HPDF_UINT>(run.bytes.size()));
        return static_cast<double>(w.width) * f.size / 1000.0;
    }
    // Measures the same runs that drawText() sets, so the minus counts with its Symbol width and
    // the layout agrees with what is drawn.
    double width(std::string_view utf8, const Font& f) const {
        double w = 0;
        for (const Run& run : runsOf(utf8))
            w += width(run, f);
        return w;
    }
};

Canvas::Canvas() : doc_(std::make_unique<Doc>()) {}
Canvas::~Canvas() = default;

void Canvas::setTitle(const std::string& utf8) {
    if (doc_->pdf) HPDF_SetInfoAttr(doc_->pdf, HPDF_INFO_TITLE, utf8ToCp1252(utf8).c_str());
}
void Canvas::setCreator(const std::string& utf8) {
    if (doc_->pdf) HPDF_SetInfoAttr(doc_->pdf, HPDF_INFO_CREATOR, utf8ToCp1252(utf8).c_str());
}

void Canvas::newPage() {
    if (!doc_->pdf) return;
    doc_->page = HPDF_AddPage(doc_->pdf);
    if (!doc_->page) return;
    HPDF_Page_SetWidth(doc_->page, static_cast<HPDF_REAL>(kWidth));
    HPDF_Page_SetHeight(doc_->page, static_cast<HPDF_REAL>(kHeight));
    HPDF_Page_SetLineJoin(doc_->page, HPDF_BEVEL_JOIN);
}

// Ends what usePen() began. The path is painted before the state is restored, or the pen's
// settings would be gone by then. Without a fill_ only the outline is painted, as usePen() set no
// fill gray.
void Canvas::stroke(bool fill) {
    HPDF_Page page = doc_->page;
    if (!page) return;
    if (fill && fill_)
        HPDF_Page_FillStroke(page);
    else
        HPDF_Page_Stroke(page);
    HPDF_Page_GRestore(page);
}

namespace {

// Ends squared off half the width beyond the line, the cap after the round one: libharu 2.3 and
// 2.4 spell its name differently.
constexpr auto kSquareEnds = static_cast<HPDF_LineCap>(HPDF_ROUND_END + 1);

// Sets the pen (and the fill) on the page inside a saved state, which stroke() restores.
void usePen(HPDF_Doc pdf, HPDF_Page page, std::map<int, HPDF_ExtGState>& opacity, const Pen& pen,
            std::optional<double> fill, bool squareEnds) {
    HPDF_Page_GSave(page);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(pen.width));
    HPDF_Page_SetGrayStroke(page, static_cast<HPDF_REAL>(pen.gray));
    if (fill) HPDF_Page_SetGrayFill(page, static_cast<HPDF_REAL>(*fill));
    // Dashes need butt ends: at width 1 a dash is 4 long with a gap of 2, and square ends would
    // make that 5 and 1.
    HPDF_Page_SetLineCap(page, squareEnds ? kSquareEnds : HPDF_BUTT_END);
    // Rounding to a whole step gives the map an exact key: 0.5 becomes 128 and is drawn as
    // 128/255. The alpha applies to the stroke alone, so a fill stays opaque.
    const int alpha = static_cast<int>(std::lround(std::clamp(pen.alpha, 0.0, 1.0) * 255));
    if (alpha < 255) {
        HPDF_ExtGState& state = opacity[alpha];
        if (!state) {
            state = HPDF_CreateExtGState(pdf);
            if (state) HPDF_ExtGState_SetAlphaStroke(state, static_cast<HPDF_REAL>(alpha / 255.0));
        }
        if (state) HPDF_Page_SetExtGState(page, state);
    }
}

// PDF measures y up from the bottom edge, so 0 here becomes kHeight.
HPDF_REAL pdfY(double y) {
    return static_cast<HPDF_REAL>(Canvas::kHeight - y);
}

} // namespace

void Canvas::drawLine(Point a, Point b) {
    HPDF_Page page = doc_->page;
    if (!page) return;
    usePen(doc_->pdf, page, doc_->opacity, pen_, std::nullopt, !pen_.dashed);
    if (!pen_.dashed) {
        HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(a.x), pdfY(a.y));
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(b.x), pdfY(b.y));
    } else {
        // Dashes four widths long, two apart, drawn as pieces of the line.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double dash = 4 * pen_.width, step = 6 * pen_.width;
        for (double at = 0; at < length && step > 0; at += step) {
            const double end = std::min(at + dash, length);
            HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(a.x + (b.x - a.x) * at / length),
                             pdfY(a.y + (b.y - a.y) * at / length));
            HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(a.x + (b.x - a.x) * end / length),
                             pdfY(a.y + (b.y - a.y) * end / length));
        }
    }
    stroke(false);
}

void Canvas::drawRect(const Rect& r) {
    HPDF_Page page = doc_->page;
    if (!page) return;
    usePen(doc_->pdf, page, doc_->opacity, pen_, fill_, false);
    // libharu wants the lower left corner, hence bottom() and not y.
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(r.x), pdfY(r.bottom()),
                        static_cast<HPDF_REAL>(r.w), static_cast<HPDF_REAL>(r.h));
    stroke(true);
}

void Canvas::drawCircle(Point centre, double radius) {
    HPDF_Page page = doc_->page;
    if (!page) return;
    usePen(doc_->pdf, page, doc_->opacity, pen_, fill_, false);
    HPDF_Page_Circle(page, static_cast<HPDF_REAL>(centre.x), pdfY(centre.y),
                     static_cast<HPDF_REAL>(radius));
    stroke(true);
}

double Canvas::textWidth(const std::string& utf8) const {
    return doc_->width(utf8, font_);
}

// Keeps the longest run of whole characters that fits together with the ellipsis. Where not even
// the first one fits, the ellipsis comes back alone, even if it is wider than the width asked for.
std::string Canvas::elided(const std::string& utf8, double width) const {
    if (textWidth(utf8) <= width) return utf8;
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string kept;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = charLength(static_cast<unsigned char>(utf8[at]));
        const std::string longer = kept + utf8.substr(at, n);
        if (textWidth(longer + ellipsis) > width) break;
        kept = longer;
        at += n;
    }
    return kept + ellipsis;
}

TextLayout Canvas::layout(const Rect& r, int align, const std::string& utf8) const {
    std::vector<std::string> lines;
    // The small allowance keeps rounding from wrapping a text exactly as wide as the box.
    const auto fits = [&](const std::string& s) { return textWidth(s) <= r.w + 1e-9; };
    for (const std::string& paragraph : split(utf8, '\n')) {
        if (!(align & Wrap)) {
            lines.push_back(paragraph);
            continue;
        }
        const std::size_t before = lines.size();
        std::string current;
        for (const std::string& word : split(paragraph, ' ')) {
            // Empty words come from leading or repeated spaces; skipping them leaves single spaces
            // in wrapped lines.
            if (word.empty()) continue;
            std::string longer = current.empty() ? word : current + " " + word;
            if (fits(longer)) {
                current = std::move(longer);
                continue;
            }
            if (!current.empty()) lines.push_back(current);
            current = word;
            // A word wider than the line is broken where it must, a character at least a line.
            while (!fits(current)) {
                // The first character is taken without a test, so a box narrower than one
                // character still makes progress.
                std::size_t cut = charLength(static_cast<unsigned char>(current[0]));
                while (cut < current.size()) {
                    const std::size_t next =
                        cut + charLength(static_cast<unsigned char>(current[cut]));
                    if (!fits(current.substr(0, next))) break;
                    cut = next;
                }
                cut = std::min(cut, current.size());
                lines.push_back(current.substr(0, cut));
                current.erase(0, cut);
                // With a negative width not even an empty text fits, so the loop has to end here.
                if (current.empty()) break;
            }
        }
        // The unfinished line ends the paragraph. A paragraph that is empty or only spaces added
        // nothing and still takes one blank line.
        if (!current.empty() || lines.size() == before) lines.push_back(current);
    }
    const double lineHeight = font_.size * (doc_->ascent + doc_->descent);
    const double height = lineHeight * static_cast<double>(lines.size());
    // A text higher than the box sticks out equally on both sides: height 14 in a box of 10 at y
    // 20 starts at 18.
    const double top = (align & VCenter) ? r.y + (r.h - height) / 2 : r.y;
    TextLayout laid;
    double left = r.right(), right = r.left();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double w = textWidth(lines[k]);
        const double x = (align & Right)     ? r.right() - w
                         : (align & HCenter) ? r.x + (r.w - w) / 2
                                             : r.x;
        left = std::min(left, x);
        right = std::max(right, x + w);
        laid.lines.push_back(
            {x, top + lineHeight * static_cast<double>(k) + font_.size * doc_->ascent, lines[k]});
    }
    if (right < left) left = right = r.x;
    laid.bound = {left, top, right - left, height};
    return laid;
}

// Expects font_ as it was at layout(): the positions are fixed by then, but the glyphs and the
// advance between runs use the current font.
void Canvas::drawText(const TextLayout& laid) {
    HPDF_Page page = doc_->page;
    if (!page) return;
    // Set outside any saved state, so it stays on the page; filled shapes set their own gray
    // inside theirs.
    HPDF_Page_SetGrayFill(page, 0);
    HPDF_Page_BeginText(page);
    for (const TextLine& line : laid.lines) {
        double x = line.x;
        for (const Run& run : runsOf(line.utf8)) {
            const HPDF_Font font = doc_->fontFor(run, font_);
            if (!font || run.bytes.empty()) continue;
            HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(font_.size));
            HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), pdfY(line.baseline),
                              run.bytes.c_str());
            x += doc_->width(run, font_);
        }
    }
    HPDF_Page_EndText(page);
}

bool Canvas::ok() const {
    return doc_->pdf && doc_->errors.first == HPDF_OK;
}

std::string Canvas::bytes() {
    if (!ok() || HPDF_SaveToStream(doc_->pdf) != HPDF_OK) return {};
    const HPDF_UINT32 size = HPDF_GetStreamSize(doc_->pdf);
    std::string out(size, '\0');
    doc_->errors.reading = true;
    HPDF_ResetStream(doc_->pdf);
    HPDF_UINT32 got = 0;
    while (got < size) {
        // Goes in as the room left and comes back as the bytes read, so a read may deliver less
        // than was asked for.
        HPDF_UINT32 n = size - got;
        const HPDF_STATUS read =
            HPDF_ReadFromStream(doc_->pdf, reinterpret_cast<HPDF_BYTE*>(out.data() + got), &n);
        got += n;
        if (n == 0 || (read != HPDF_OK && read != HPDF_STREAM_EOF)) break;
    }
    doc_->errors.reading = false;
    // A short read gives nothing at all, so a caller never gets a truncated PDF.
    if (got != size) return {};
    return out;
}

} // namespace orv::study::pdf
