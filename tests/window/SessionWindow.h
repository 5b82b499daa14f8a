#pragma once

// The session script that every program window runs: a whole session clicked through the real
// window on virtual time, driven through WindowUnderTest alone, so that the Qt window and the
// Windows window are held to the same clicks, keys and sights.
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/VirtualTicks.h"
#include "window/WindowUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

class SessionWindow : public ::testing::Test, protected FakeServices {
protected:
    // A program folder with the materials, feedback pictures of one plain colour each (so that
    // the screen shows which one is up), and the records folder unless told; before runs on the
    // folder before the program starts. Then the window is opened and the book centred.
    void start(bool withRecordFolder = true,
               const std::function<void(const Bytes&)>& before = nullptr);

    TControl* c(const char* name) const { return form->find(name); }
    WindowPoint centreOf(const char* name) const { return window->rect(name).centre(); }
    // A point of the page book, on the window.
    WindowPoint onBook(WindowPoint p) const {
        const WindowRect book = window->rect("aabook");
        return {book.left + p.x, book.top + p.y};
    }
    bool reaches(const char* name) const { return window->reachedAt(centreOf(name)) == c(name); }
    static bool within(const TControl* t, const TControl* ancestor) {
        for (; t; t = t->parent())
            if (t == ancestor) return true;
        return false;
    }
    // The colour on screen at a point given inside a control.
    Color seen(const char* name, WindowPoint local) const;
    // The virtual clock moves on, and the window's loop runs what that brought.
    void advance(int ms);
    Bytes lastLine(int back = 0) const {
        return form->regmemo->Lines.get(form->regmemo->Lines.count() - 1 - back);
    }
    // The records saved in registro whose name starts with prefix.
    std::vector<std::filesystem::path> saved(const std::string& prefix = "") const;
    // Through the instructions and the first rating to the first item, as a participant clicks.
    void toFirstItem();
    // One item: "SIM", "Confirmar", then the three timed steps.
    void answerItem(bool checkFirstTrial = false);

    std::unique_ptr<TempDir> dir; // the program folder
    std::unique_ptr<TForm1> form;
    std::unique_ptr<WindowUnderTest> window; // goes before the form it draws
    VirtualTicks* ticks = nullptr;
};

} // namespace orv::test
