// The report's page drawing: where texts are laid, and what a PDF reader reads back.
#include "support/Command.h"
#include "support/TempDir.h"

#include "study/PdfCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test {
namespace {

using study::pdf::Align;
using study::pdf::Canvas;
using study::pdf::Rect;
using study::pdf::TextLayout;

std::string joined(const TextLayout& laid) {
    std::string out;
    for (const auto& line : laid.lines)
        out += (out.empty() ? "" : "|") + line.utf8;
    return out;
}

// Each line in its rectangle as asked, and the bound around all of them.
TEST(PdfCanvas, LaysTextInItsRectangle) {
    Canvas canvas;
    canvas.setFont({10, false});
    const double space = canvas.textWidth("a b") - canvas.textWidth("ab");
    const double sessao = canvas.textWidth("sessão");
    const struct {
        const char* name;
        Rect rect;
        int align;
        std::string text;
        std::string lines; // the lines, "|" between them
    } cases[] = {
        {"one line that fits",
         {10, 20, 300, 50},
         Align::Left | Align::Wrap,
         "uma sessão",
         "uma sessão"},
        {"wrapped at the blanks",
         {10, 20, sessao * 2 + space + 0.01, 50},
         Align::Left | Align::Wrap,
         "sessão sessão sessão sessão sessão",
         "sessão sessão|sessão sessão|sessão"},
        {"a word wider than the line, broken",
         {10, 20, canvas.textWidth("são") + 0.01, 80},
         Align::Left | Align::Wrap,
         "sessão",
         "ses|são"},
        {"a line break without wrapping",
         {10, 20, 20, 50},
         Align::Left,
         "antes: média\ndepois: média",
         "antes: média|depois: média"},
        {"a blank line kept", {10, 20, 300, 50}, Align::Left | Align::Wrap, "a\n\nb", "a||b"},
        {"nothing", {10, 20, 300, 50}, Align::Left, "", ""},
    };
    for (const auto& c : cases) {
        const TextLayout laid = canvas.layout(c.rect, c.align, c.text);
        EXPECT_EQ(joined(laid), c.lines) << c.name;
        for (const auto& line : laid.lines) {
            EXPECT_DOUBLE_EQ(line.x, c.rect.x) << c.name;
            if (c.align & Align::Wrap) {
                EXPECT_LE(canvas.textWidth(line.utf8), c.rect.w) << c.name << ": " << line.utf8;
            }
        }
        EXPECT_DOUBLE_EQ(laid.bound.top(), c.rect.y) << c.name;
    }

    // Right, centred, and centred in height.
    const Rect box{100, 200, 80, 40};
    const double w = canvas.textWidth("7,5");
    const TextLayout right = canvas.layout(box, Align::Right | Align::VCenter, "7,5");
    ASSERT_EQ(right.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(right.bound.right(), box.right());
    EXPECT_DOUBLE_EQ(right.bound.left(), box.right() - w);
    EXPECT_NEAR(right.bound.top() + right.bound.height() / 2, box.top() + box.height() / 2, 1e-9);
    const TextLayout centre = canvas.layout(box, Align::Center, "7,5");
    EXPECT_NEAR(centre.bound.left() - box.left(), box.right() - centre.bound.right(), 1e-9);
    // Every line's baseline lies inside the bound, a line's height below the one before.
    const TextLayout two = canvas.layout(box, Align::Left, "a\nb");
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_GT(two.lines[0].baseline, two.bound.top());
    EXPECT_LT(two.lines[1].baseline, two.bound.bottom());
    EXPECT_NEAR(two.lines[1].baseline - two.lines[0].baseline, two.bound.height() / 2, 1e-9);
}

// What a reader copies out of the page is the text drawn: the accents of Portuguese, the minus
// sign, and "?" for a character the standard fonts cannot show.
TEST(PdfCanvas, AReaderReadsBackTheTextDrawn) {
    TempDir dir;
    Canvas canvas;
    canvas.newPage();
    canvas.setFont({12, false});
    canvas.drawText(canvas.layout({50, 50, 500, 20}, Align::Left,
                                  "Ação, ênfase, índice, ótimo, útil: Á É Í Ó Ú Ç Ã Õ à ü"));
    canvas.setFont({12, true});
    canvas.drawText(
        canvas.layout({50, 80, 500, 20}, Align::Left, "depois − antes · 3º × 2 ± 1 … “sim”"));
    canvas.setFont({12, false});
    canvas.drawText(canvas.layout({50, 110, 500, 20}, Align::Left, "Ωmega 中"));
    ASSERT_TRUE(canvas.ok());
    const std::string bytes = canvas.bytes();
    ASSERT_FALSE(bytes.empty());
    dir.write("t.pdf", bytes);
    const CommandRun read =
        runCommand(std::string(ORVALEN_PDFTOTEXT) + " -enc UTF-8 '" + dir.file({"t.pdf"}) + "' -");
    EXPECT_EQ(read.output, "Ação, ênfase, índice, ótimo, útil: Á É Í Ó Ú Ç Ã Õ à ü\n"
                           "depois − antes · 3º × 2 ± 1 … “sim”\n"
                           "?mega ?\n\n\f");
    // Only the standard fonts, none of them carried in the file.
    const CommandRun fonts =
        runCommand(std::string(ORVALEN_PDFFONTS) + " '" + dir.file({"t.pdf"}) +
                   "' | tail -n +3 | awk '{print $1, $2, $3, $4, $5}' | LC_ALL=C sort");
    EXPECT_EQ(fonts.output, "Helvetica Type 1 WinAnsi no\n"
                            "Helvetica-Bold Type 1 WinAnsi no\n"
                            "Symbol Type 1 Symbol no\n");
}

} // namespace
} // namespace orv::test
