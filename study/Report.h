#pragma once

// relatorio.pdf: what a researcher wants to see first, drawn with libharu in its standard fonts
// (PdfCanvas.h). A first page with the study at a glance, then the ratings before and after, the
// feedback given against the programmed rates, the response times per block and the timing check
// of the steps. Portuguese labels, readable in black and white.

#include "Outputs.h"
#include "Study.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::study {

// Places marks of the given heights in a strip from left to right, each in the first place from
// the left where it keeps a gap from every mark placed before it: no mark hides another. The
// centre of each, in order; nothing for one that does not fit.
std::vector<std::optional<double>> placeDots(const std::vector<double>& ys, double left,
                                             double right, double radius, double gap);

// What a page holds where, in points from its top left corner: a label (any text) or a mark (the
// shape that stands for a value: a dot, a bar, a box, an interval). A line is given by its ends.
struct DrawnBox {
    int page = 1;
    bool label = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool isLine = false; // a line from (left, top) to (right, bottom), of width `width`
    double width = 0;
    std::string text; // a label's text; what a mark stands for, where the page names it
};

// Writes the report; when drawn is given, it receives every label and mark of every page.
bool writeReport(const std::string& path, const std::vector<Session>& sessions,
                 const MergeInfo& info, std::string& error, std::vector<DrawnBox>* drawn = nullptr);

} // namespace orv::study
