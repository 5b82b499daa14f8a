#pragma once

// A PDF of A4 pages drawn like a painter: lines, boxes, circles and text in points from the top
// left corner of the page. The text is set in the standard Helvetica (regular and bold), its
// characters in Windows-1252, measured with the font's own metrics: no font file is needed. Text
// comes in UTF-8; a character Windows-1252 cannot hold is shown as "?", except the minus sign,
// set from the standard Symbol font.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::study::pdf {

struct Point {
    double x = 0, y = 0;
};
inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double width() const { return w; }
    double height() const { return h; }
};

// How a text lies in its rectangle: one horizontal and one vertical placement, and whether it
// wraps at blanks (a word wider than the rectangle is broken where it must). Without Wrap, only
// a line break starts a new line.
enum Align : int {
    Left = 1,
    Right = 2,
    HCenter = 4,
    Top = 8,
    VCenter = 16,
    Center = HCenter | VCenter,
    Wrap = 32,
};

// A stroke: its width, its grey (0 black, 1 white), how opaque, dashed or whole.
struct Pen {
    double width = 1;
    double gray = 0;
    double alpha = 1;
    bool dashed = false;
};

struct Font {
    double size = 10;
    bool bold = false;
};

// A text laid out: each line's left end and baseline, and the box all of them take.
struct TextLine {
    double x = 0, baseline = 0;
    std::string utf8;
};
struct TextLayout {
    std::vector<TextLine> lines;
    Rect bound;
};

class Canvas {
public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    static constexpr double kWidth = 595, kHeight = 842; // A4, in points

    void setTitle(const std::string& utf8);
    void setCreator(const std::string& utf8);
    // Ends the page being drawn (if any) and starts another.
    void newPage();

    void setPen(const Pen& pen) { pen_ = pen; }
    const Pen& pen() const { return pen_; }
    // The grey boxes and circles are filled with; nothing for none.
    void setFill(std::optional<double> gray) { fill_ = gray; }
    void setFont(const Font& font) { font_ = font; }

    void drawLine(Point a, Point b);
    void drawRect(const Rect& r);
    void drawCircle(Point centre, double radius);

    // The width of a single line of text in the current font.
    double textWidth(const std::string& utf8) const;
    // The text shortened with "…" at its end, so that it fits the width.
    std::string elided(const std::string& utf8, double width) const;
    // Where the text goes in the rectangle, with the current font (nothing is drawn).
    TextLayout layout(const Rect& r, int align, const std::string& utf8) const;
    // Draws a layout made with the current font.
    void drawText(const TextLayout& laid);

    // False once libharu has refused anything (then the file is not worth writing).
    bool ok() const;
    // The document's bytes; empty when it cannot be made.
    std::string bytes();

private:
    struct Doc;
    void stroke(bool fill);
    std::unique_ptr<Doc> doc_;
    Pen pen_;
    std::optional<double> fill_;
    Font font_;
};

} // namespace orv::study::pdf
