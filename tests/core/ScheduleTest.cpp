/*
 * Checks how MontaSequencia turns the number of items and percacerto into a feedback schedule.
 * ListO gets the "1" entries before the "0" ones, sorteados logs the drawn indices, and ListR
 * takes ListO's entries in the order drawn. The tests fill memo2count and the rate through build
 * before the call, except the last, which clicks Button15 and so starts from the item editor.
 */
#include "support/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orv::test {
namespace {

std::vector<Bytes> items(int n) {
    std::vector<Bytes> out;
    for (int i = 0; i < n; ++i)
        out.push_back("item " + std::to_string(i));
    return out;
}

void build(TForm1& f, int n, int percent) {
    f.memo2count->Lines.assignLines(items(n));
    f.percacerto = percent;
    f.MontaSequencia();
}

int ones(const ListLines& l) {
    return static_cast<int>(std::count(l.lines().begin(), l.lines().end(), "1"));
}

TEST(Schedule, RateGivesTheNumberOfCorrectEntries) {
    struct Case {
        int n, percent, correct;
    };
    // The correct count is n * percent / 100 with the fraction dropped: 3 at 33 gives 99 / 100 =
    // 0, 3 at 34 gives 102 / 100 = 1. A rate above 100 cannot mark more entries than there are
    // items, and a negative one marks none.
    const Case cases[] = {{10, 50, 5}, {7, 50, 3},  {9, 70, 6},    {3, 33, 0},  {3, 34, 1},
                          {5, 0, 0},   {5, 100, 5}, {5, 150, 5},   {5, -10, 0}, {1, 50, 0},
                          {1, 100, 1}, {100, 1, 1}, {200, 99, 198}};
    Session s;
    for (const auto& c : cases) {
        build(*s.form, c.n, c.percent);
        TForm1& f = *s.form;
        EXPECT_EQ(f.numitens, c.n);
        EXPECT_EQ(f.ListR->Items.count(), c.n);
        EXPECT_EQ(ones(f.ListO->Items), c.correct) << c.n << " at " << c.percent;
        EXPECT_EQ(ones(f.ListR->Items), c.correct) << c.n << " at " << c.percent;
        // ListO: the "1" lines first.
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(f.ListO->Items.get(i), i < c.correct ? "1" : "0");
        // Every index taken once, tokens back to back in the order drawn.
        std::set<int> seen;
        // In "#3##0#" the first token closes at position 2, giving index 3, and the next one must
        // open at position 3.
        std::size_t pos = 0;
        int k = 0;
        while (pos < f.sorteados.size()) {
            ASSERT_EQ(f.sorteados[pos], '#');
            const std::size_t close = f.sorteados.find('#', pos + 1);
            const int index = std::stoi(f.sorteados.substr(pos + 1, close - pos - 1));
            EXPECT_TRUE(seen.insert(index).second);
            EXPECT_EQ(f.ListR->Items.get(k++), f.ListO->Items.get(index));
            pos = close + 1;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.n);
    }
}

TEST(Schedule, NumacertosUsesThirtyTwoBitArithmetic) {
    Session s;
    build(*s.form, 3, 1000000000); // 3e9 wraps to a negative product
    // 3000000000 wraps to -1294967296, and dividing by 100 gives -12949672, so no entry becomes
    // "1".
    EXPECT_EQ(s.form->numacertos, static_cast<std::int32_t>(3000000000u) / 100);
    EXPECT_EQ(ones(s.form->ListR->Items), 0);
}

TEST(Schedule, RepeatedDrawsAreDiscardedInOrder) {
    Session s;
    // The second 3 and the second 0 are already taken and are skipped. ListO is 1, 1, 0, 0, so the
    // order 3, 0, 2, 1 gives 0, 1, 0, 1.
    s.random.script = {3, 0, 3, 0, 2, 1};
    build(*s.form, 4, 50);
    EXPECT_EQ(s.form->sorteados, "#3##0##2##1#");
    EXPECT_EQ(s.form->ListR->Items.lines(), (std::vector<Bytes>{"0", "1", "0", "1"}));
}

TEST(Schedule, EmptyAndSingleItemBlocks) {
    Session s;
    TForm1& f = *s.form;
    build(f, 0, 50);
    EXPECT_EQ(f.ListO->Items.count(), 0);
    EXPECT_EQ(f.ListR->Items.count(), 0);
    EXPECT_EQ(f.sorteados, "");
    EXPECT_EQ(f.numitens, 0);
    EXPECT_EQ(f.numacertos, 0);
    EXPECT_TRUE(s.random.bounds.empty());

    build(f, 1, 100);
    EXPECT_EQ(f.sorteados, "#0#");
    EXPECT_EQ(f.ListR->Items.lines(), f.ListO->Items.lines());
}

TEST(Schedule, ASecondBuildReplacesTheFirst) {
    Session s;
    build(*s.form, 10, 100);
    build(*s.form, 3, 0);
    EXPECT_EQ(s.form->ListO->Items.lines(), (std::vector<Bytes>{"0", "0", "0"}));
    EXPECT_EQ(s.form->ListR->Items.count(), 3);
}

TEST(Schedule, TestButtonBuildsFromTheItemEditorAtFiftyPercent) {
    Session s;
    TForm1& f = *s.form;
    f.humanperc->Caption = "100";
    // The blank line counts as an item: four lines at 50 percent give two "1" entries. The 100 in
    // humanperc must not be used.
    f.itensmemo->Lines.setText("a\r\nb\r\n\r\nd\r\n");
    f.itematual = 7;
    s.run(&TForm1::Button15Click);
    EXPECT_EQ(f.memo2count->Lines.text(), "a\r\nb\r\n\r\nd\r\n");
    EXPECT_EQ(f.percacerto, 50);
    EXPECT_EQ(ones(f.ListR->Items), 2);
    EXPECT_EQ(f.itematual, 7);
    EXPECT_EQ(f.fase, phase::Setup);

    f.itensmemo->Lines.clear();
    s.run(&TForm1::Button15Click);
    EXPECT_EQ(f.ListO->Items.count(), 0);
    EXPECT_EQ(f.ListR->Items.count(), 0);
}

} // namespace
} // namespace orv::test
