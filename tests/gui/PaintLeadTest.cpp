// How early a step's tick is handled: what its latest drawings took, within bounds.
#include "platform/core/PaintLead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace orv {
namespace {

// What a step's drawing takes: the mean of its latest ticks, a stall counted as no more than a
// millisecond above their median, each step on its own, never below nothing nor above the most a
// tick may come early.
TEST(PaintLeads, MeanOfTheStepsLatestTicksWithinBounds) {
    using us = std::chrono::microseconds;
    const struct {
        const char* what;
        std::vector<long long> costsUs;
        long long leadUs;
    } cases[] = {
        {"no tick yet", {}, 0},
        {"one tick", {1500}, 1500},
        {"the mean", {900, 1200, 1500, 1000}, 1150},
        {"a stall counts 1 ms above the median", {800, 40000, 1200}, 1400},
        {"of an even count, above the lower middle", {1000, 2000, 3000, 9000}, 2250},
        {"a clock step back counts as nothing", {-300}, 0},
        {"never more than the most", {20000, 30000, 25000}, 8000},
        // Sixteen stalls of 30 ms, then fifteen ordinary ticks: the stalls are forgotten.
        {"only the latest",
         [] {
             std::vector<long long> v(16, 30000);
             v.insert(v.end(), 15, 1100);
             return v;
         }(),
         1100},
    };
    for (const auto& c : cases) {
        PaintLead lead;
        for (long long cost : c.costsUs) {
            lead.note(1, us(cost));
            lead.note(2, us(50)); // another step's ticks change nothing of step 1
        }
        EXPECT_EQ(lead.of(1), us(c.leadUs)) << c.what;
    }
}

// Until a step's first tick, its lead is what the latest input's drawing took, within the same
// bounds; the step's own ticks then replace it.
TEST(PaintLeads, AStepNotTickedYetTakesTheLatestInputsDrawing) {
    using us = std::chrono::microseconds;
    const struct {
        const char* what;
        std::vector<long long> inputsUs;
        std::vector<long long> costsUs;
        long long leadUs;
    } cases[] = {
        {"the latest input", {6000, 900}, {}, 900},
        {"an input after the step's ticks changes nothing", {900}, {1500, 1700}, 1600},
        {"never more than the most", {30000}, {}, 8000},
        {"a clock step back counts as nothing", {-300}, {}, 0},
    };
    for (const auto& c : cases) {
        PaintLead lead;
        for (long long cost : c.costsUs)
            lead.note(1, us(cost));
        for (long long cost : c.inputsUs)
            lead.noteInput(us(cost));
        EXPECT_EQ(lead.of(1), us(c.leadUs)) << c.what;
    }
}

} // namespace
} // namespace orv
