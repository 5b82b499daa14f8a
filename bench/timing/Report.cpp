/*
 * Prints table rows to stdout and formats numbers with a fixed count of decimals.
 */
#include "Report.h"

#include <cstdio>

namespace orv::bench {

void Report::header() {
    row("Part", "Measure", "Case", "Result", "Goal", "Met");
}

void Report::row(const std::string& part, const std::string& measure, const std::string& load,
                 const std::string& result, const std::string& goal, const char* met) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", part.c_str(), measure.c_str(), load.c_str(),
                result.c_str(), goal.c_str(), met);
    // Stdout into a pipe or file is buffered in blocks; without this, finished rows could be lost
    // if the process died later.
    std::fflush(stdout);
}

std::string Report::ms(double v, int decimals) {
    return num(v, decimals) + " ms";
}

std::string Report::num(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace orv::bench
