// Which monitor a session fills: the numbers --tela gives the monitors, and the refusal of one
// past the last.
#include "session/Monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

Monitor at(const char* name, int left, int top, bool primary = false, std::size_t source = 0) {
    return {name, left, top, 1920, 1080, primary, source};
}

std::string names(const std::vector<Monitor>& monitors) {
    std::string out;
    for (const Monitor& m : monitors)
        out += (out.empty() ? "" : " ") + m.name;
    return out;
}

// 0 is the primary wherever it stands; the others follow from left to right, then from top to
// bottom, in whatever order the system listed them.
TEST(Monitors, NumbersThePrimaryFirstThenFromLeftToRight) {
    struct Case {
        std::vector<Monitor> listed;
        const char* numbered;
    };
    const Case cases[] = {
        {{}, ""},
        {{at("A", 0, 0, true)}, "A"},
        {{at("A", 0, 0, true), at("B", 1920, 0)}, "A B"},
        // The researcher's screen on the right is the primary: the participant's is 1.
        {{at("A", -1920, 0), at("B", 0, 0, true)}, "B A"},
        {{at("C", 3840, 0), at("B", 1920, 0, true), at("A", 0, 0)}, "B A C"},
        {{at("Low", 0, 1080), at("P", 1920, 0, true), at("High", 0, 0)}, "P High Low"},
        // No primary reported: from left to right alone.
        {{at("B", 1920, 0), at("A", 0, 0)}, "A B"},
        // Two at one place (a mirrored pair): as the system listed them.
        {{at("P", 0, 0, true), at("Y", 1920, 0), at("X", 1920, 0)}, "P Y X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(numberMonitors(c.listed)), c.numbered) << names(c.listed);
}

TEST(Monitors, ChoosesTheAskedOneOrThePrimary) {
    const auto numbered =
        numberMonitors({at("esquerda", 0, 0, false, 0), at("principal", 1920, 0, true, 1)});
    struct Case {
        int asked;
        const char* name;
        std::size_t source;
    };
    const Case cases[] = {{-1, "principal", 1}, {0, "principal", 1}, {1, "esquerda", 0}};
    for (const Case& c : cases) {
        const MonitorChoice choice = chooseMonitor(numbered, c.asked);
        ASSERT_TRUE(choice.monitor) << c.asked;
        EXPECT_EQ(choice.monitor->name, c.name);
        EXPECT_EQ(choice.monitor->source, c.source);
        EXPECT_TRUE(choice.error.empty());
    }
    // Nothing reported and nothing asked: the toolkit's own choice, and no refusal.
    const MonitorChoice none = chooseMonitor({}, -1);
    EXPECT_FALSE(none.monitor);
    EXPECT_TRUE(none.error.empty());
}

// A number past the last is refused with the monitors there are, so that the researcher sees at
// once which number to give.
TEST(Monitors, RefusesANumberPastTheLastNamingTheMonitors) {
    const auto two = numberMonitors(
        {{"", 1920, 0, 1280, 1024, false, 0}, {"\\\\.\\DISPLAY1", 0, 0, 1920, 1080, true, 1}});
    const MonitorChoice choice = chooseMonitor(two, 2);
    EXPECT_FALSE(choice.monitor);
    EXPECT_EQ(cp1252ToUtf8(choice.error),
              "--tela 2: não há essa tela. Este computador tem 2 telas:\n"
              "  0: 1920 x 1080 em (0, 0), a principal, \\\\.\\DISPLAY1\n"
              "  1: 1280 x 1024 em (1920, 0)");
    EXPECT_EQ(cp1252ToUtf8(chooseMonitor({at("HDMI-1", 0, 0, true)}, 1).error),
              "--tela 1: não há essa tela. Este computador tem 1 tela:\n"
              "  0: 1920 x 1080 em (0, 0), a principal, HDMI-1");
    EXPECT_EQ(cp1252ToUtf8(chooseMonitor({}, 0).error),
              "--tela 0: não há essa tela. O sistema não informa nenhuma tela.");
}

} // namespace
} // namespace orv
