#pragma once

#include <string>

namespace orv::bench {

// The rows of the result table, one a line, fields separated by tabs: part, measure, case,
// result, goal, and whether the goal is met ("yes", "NO", or "-" where there is none).
class Report {
public:
    static void header();
    static void row(const std::string& part, const std::string& measure, const std::string& load,
                    const std::string& result, const std::string& goal, const char* met);
    static const char* met(bool ok) { return ok ? "yes" : "NO"; }
    static std::string ms(double v, int decimals = 2);
    static std::string num(double v, int decimals = 0);
};

} // namespace orv::bench
