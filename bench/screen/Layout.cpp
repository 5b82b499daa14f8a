#include "Layout.h"

#include "form/TForm1.h"
#include "support/Fakes.h"

#include <cstdlib>
#include <stdexcept>

namespace orv::screen {

namespace {

// A control's rectangle on its page: the positions of it and its parents up to the page.
Rect onPage(const TControl& c) {
    Rect r{0, 0, c.Width, c.Height};
    for (const TControl* p = &c; p && p->kind() != Kind::Page; p = p->parent()) {
        r.x += p->Left;
        r.y += p->Top;
    }
    return r;
}

// Equal within a few steps per channel: the screen is 24-bit, so a plain fill comes out exact,
// but a pale panel may differ from the white page by little more than that.
bool near(Rgb a, Rgb b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 4)
            return false;
    return true;
}

} // namespace

const char* stepName(Step s) {
    switch (s) {
    case Step::Other:
        return "other";
    case Step::Item:
        return "item";
    case Step::Confirm:
        return "confirmation";
    case Step::PreFeedback:
        return "pre-feedback";
    case Step::Feedback:
        return "feedback";
    case Step::Blackout:
        return "blackout";
    }
    return "?";
}

Layout designLayout() {
    test::FakeServices services;
    TForm1 f(services.services(Bytes()));
    Layout l;
    l.bookWidth = TForm1::kPageBookWidth;
    l.bookHeight = TForm1::kPageBookHeight;
    l.name = onPage(*f.partnome);
    l.start = onPage(*f.BitBtn2);
    l.instructionsStart = onPage(*f.Button13);
    l.ratingsConfirm = onPage(*f.Button14);
    l.sim = onPage(*f.Button16);
    l.confirmar = onPage(*f.confirmar);

    const Rect outer = onPage(*f.fbpanel1), inner = onPage(*f.fbpanel2), pic = onPage(*f.fbpic);
    const Rect panel = onPage(*f.confirmpanel), answer = onPage(*f.respostacap);
    const int midY = inner.y + inner.h / 2;
    l.margin = {outer.x / 2, midY};
    l.frame = {(outer.x + inner.x) / 2, midY};
    l.inner = {(inner.x + pic.x) / 2, midY};
    // Between the panel's edge and its answer caption, at the caption's height: above the
    // feedback panel, which covers the confirmation panel's lower part.
    l.confirm = {(panel.x + answer.x) / 2, answer.y + answer.h / 2};

    l.page = f.Shape2->effectiveColor();
    l.blackout = f.blackout->effectiveColor();
    l.outer = f.fbpanel1->effectiveColor();
    l.white = f.fbpanel2->effectiveColor();
    l.panel = f.confirmpanel->effectiveColor();
    if (near(l.page, l.blackout) || near(l.page, l.panel) || near(l.outer, l.white))
        throw std::runtime_error("the design's colours no longer tell the steps apart");
    return l;
}

Point Layout::inWindow(Point p, int windowWidth, int windowHeight) const {
    return {(windowWidth - bookWidth) / 2 + p.x, (windowHeight - bookHeight) / 2 + p.y};
}

std::vector<Point> Layout::watched(int windowWidth, int windowHeight) const {
    std::vector<Point> out;
    for (Point p : {margin, frame, inner, confirm})
        out.push_back(inWindow(p, windowWidth, windowHeight));
    return out;
}

Step Layout::classify(const std::vector<Rgb>& c) const {
    const Rgb atMargin = c.at(0), atFrame = c.at(1), atInner = c.at(2), atConfirm = c.at(3);
    if (near(atMargin, blackout)) return Step::Blackout;
    if (!near(atMargin, page)) return Step::Other;
    if (near(atFrame, outer)) {
        if (near(atInner, white)) return Step::Feedback;
        if (near(atInner, outer)) return Step::PreFeedback;
        return Step::Other;
    }
    if (!near(atFrame, page)) return Step::Other;
    if (near(atConfirm, panel)) return Step::Confirm;
    if (near(atConfirm, page)) return Step::Item;
    return Step::Other;
}

} // namespace orv::screen
