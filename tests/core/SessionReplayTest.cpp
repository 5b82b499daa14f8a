// A whole session replayed event by event, with the clock readings and tick counts of a real
// run, and the saved record compared byte for byte.
#include "platform/core/FilesNative.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

std::string expectedRecord(const Bytes& folder) {
    return recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "session" / "example.txt",
                          folder);
}

TEST(SessionReplay, ExampleSessionSavesTheExpectedRecordByteForByte) {
    Session s;
    // Schedules draw [1,0] in every block; phrases draw the first one of each list; the record's
    // number is 417.
    s.random.script = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 417};
    s.create();
    ASSERT_TRUE(s.dialogs.errors.empty()) << s.dialogs.errors.front();
    TForm1& f = *s.form;

    f.partnome->Caption = "Ana";
    f.partidade->Caption = "21";
    f.pesquisador->Caption = "Carlos";
    s.clock.set(10, 32, 47);
    s.run(&TForm1::BitBtn2Click);
    s.clock.set(10, 33, 20);
    s.run(&TForm1::Button13Click);
    f.humanbar->setPosition(70);
    f.behaviorbar->setPosition(45);
    f.psicabar->setPosition(20);
    s.tick(f.duratimer, 376);
    s.clock.set(10, 33, 58);
    s.run(&TForm1::Button14Click);

    // One item: the clicks at their moments, then the three steps of the timer.
    struct Click {
        int ticks;
        int h, m, sec;
        void (TForm1::*handler)();
    };
    auto item = [&](std::initializer_list<Click> clicks, std::array<int, 3> feedback,
                    std::array<int, 3> next, std::array<int, 3> end) {
        for (const Click& c : clicks) {
            s.tick(f.duratimer, c.ticks);
            s.clock.set(c.h, c.m, c.sec);
            s.run(c.handler);
        }
        EXPECT_EQ(f.Timer1.Interval(), 1000);
        s.clock.set(feedback[0], feedback[1], feedback[2]);
        s.tick(f.Timer1);
        EXPECT_EQ(f.Timer1.Interval(), 3000);
        s.clock.set(next[0], next[1], next[2]);
        s.tick(f.Timer1);
        EXPECT_EQ(f.Timer1.Interval(), 1000);
        s.tick(f.duratimer, 10); // the blackout counts toward the next item
        s.clock.set(end[0], end[1], end[2]);
        s.tick(f.Timer1);
    };
    using F = TForm1;
    // One call an item: its clicks, then the moments of its three steps, aligned by hand.
    // clang-format off
    item({{59, 10, 34, 4, &F::Button16Click}, {20, 10, 34, 6, &F::corrigirClick},
          {20, 10, 34, 8, &F::Button17Click}, {20, 10, 34, 10, &F::confirmarClick}},
         {10, 34, 11}, {10, 34, 14}, {10, 34, 15});
    item({{39, 10, 34, 19, &F::Button16Click}, {20, 10, 34, 21, &F::confirmarClick}},
         {10, 34, 22}, {10, 34, 25}, {10, 34, 26});
    EXPECT_EQ(f.fase, phase::Behaviorismo);
    item({{49, 10, 34, 31, &F::Button17Click}, {20, 10, 34, 33, &F::confirmarClick}},
         {10, 34, 34}, {10, 34, 37}, {10, 34, 38});
    item({{30, 10, 34, 41, &F::Button17Click}, {9, 10, 34, 42, &F::confirmarClick}},
         {10, 34, 43}, {10, 34, 46}, {10, 34, 47});
    EXPECT_EQ(f.fase, phase::Psicanalise);
    item({{48, 10, 34, 52, &F::Button16Click}, {10, 10, 34, 53, &F::confirmarClick}},
         {10, 34, 54}, {10, 34, 57}, {10, 34, 58});
    item({{29, 10, 35, 1, &F::Button16Click}, {9, 10, 35, 2, &F::confirmarClick}},
         {10, 35, 3}, {10, 35, 6}, {10, 35, 7});
    // clang-format on
    EXPECT_EQ(f.fase, phase::FinalRating);
    EXPECT_EQ(f.aabook->activePage(), f.orvalens);

    f.humanbar->setPosition(65);
    f.behaviorbar->setPosition(50);
    f.psicabar->setPosition(30);
    s.tick(f.duratimer, 229);
    s.clock.set(10, 35, 30);
    s.run(&TForm1::Button14Click);
    EXPECT_EQ(f.aabook->activePage(), f.end);

    s.clock.set(10, 36, 5);
    ASSERT_TRUE(f.closeRequest());
    ASSERT_TRUE(s.dialogs.errors.empty()) << s.dialogs.errors.front();

    const auto saved = s.savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(fromNative(saved[0].filename()), "Ana417.txt");
    EXPECT_EQ(TempDir::readPath(saved[0]), expectedRecord(s.dir.folder()));
    EXPECT_TRUE(s.random.script.empty());
    EXPECT_EQ(s.sound.played.size(), 6u);
}

} // namespace
} // namespace orv::test
