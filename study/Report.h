#pragma once

// relatorio.pdf: what a researcher wants to see first, drawn with Qt's own PDF writer. A first
// page with the study at a glance, then the ratings before and after, the feedback given against
// the programmed rates, the response times per block and the timing check of the steps.
// Portuguese labels, readable in black and white. Needs a QGuiApplication (for the fonts).

#include "Outputs.h"
#include "Study.h"

#include <string>
#include <vector>

namespace orv::study {

bool writeReport(const std::string& path, const std::vector<Session>& sessions,
                 const MergeInfo& info, std::string& error);

} // namespace orv::study
