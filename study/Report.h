#pragma once

// relatorio.pdf: what a researcher wants to see first, drawn with Qt's own PDF writer. A first
// page with the study at a glance, then the ratings before and after, the feedback given against
// the programmed rates, the response times per block and the timing check of the steps.
// Portuguese labels, readable in black and white. Needs a QGuiApplication (for the fonts).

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

bool writeReport(const std::string& path, const std::vector<Session>& sessions,
                 const MergeInfo& info, std::string& error);

} // namespace orv::study
