// The tab order of the control model on a small form of its own.
#include "platform/core/Controls.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

std::string names(const std::vector<TControl*>& controls) {
    std::string out;
    for (const TControl* c : controls)
        out += (out.empty() ? "" : " ") + c->name();
    return out;
}

class TabForm : public TFormModel {
public:
    TabForm() {
        TControl* form = make<TControl>(Kind::Form, "form", nullptr, 0, 0, 300, 200);
        // Made in an order unlike the tab order; a and b tie.
        TControl* panel = add("panel", form, 1, Kind::Panel);
        add("p1", panel, 1);
        add("p0", panel, 0);
        add("a", form, 0);
        add("b", form, 0);
        add("none", form, -1);
        make<TControl>(Kind::Label, "label", form, 0, 0, 10, 10)->TabOrder = 0;
        hidden = add("hidden", form, 2, Kind::Panel);
        hidden->setVisible(false);
        add("h", hidden, 0);
        add("off", form, 3)->Enabled = false;
    }
    TControl* add(const char* name, TControl* parent, int tab, Kind kind = Kind::Edit) {
        TControl* c = make<TControl>(kind, name, parent, 0, 0, 10, 10);
        c->TabOrder = tab;
        return c;
    }
    TControl* hidden;
};

TEST(TabOrder, FollowsTabOrderThenOrderMadeAndEntersContainers) {
    TabForm f;
    const auto every = [](const TControl&) { return true; };
    EXPECT_EQ(names(tabStops(*f.root(), every)), "a b p0 p1 h off");
    // A refused container is left out with what it holds.
    const auto notHidden = [&](const TControl& c) { return &c != f.hidden; };
    EXPECT_EQ(names(tabStops(*f.root(), notHidden)), "a b p0 p1 off");
    // The model's Tab path: only what can take the focus now.
    EXPECT_EQ(names(f.tabList(f.root())), "a b p0 p1");
    EXPECT_EQ(f.firstFocusable(f.root())->name(), "a");
    f.hidden->setVisible(true);
    EXPECT_EQ(names(f.tabList(f.root())), "a b p0 p1 h");
}

} // namespace
} // namespace orv
