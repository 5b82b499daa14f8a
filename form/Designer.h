#pragma once

// The design's building blocks: each makes one control of a common sort with the settings that
// sort always has. Used only by the files that build the window's pages.
#include "TForm1.h"

namespace orv {

class TForm1::Designer {
public:
    explicit Designer(TForm1& form) : f(form) {}

    static Font font(int height, bool bold = true, Color color = clWindowText,
                     bool italic = false) {
        Font result;
        result.height = height;
        result.bold = bold;
        result.color = color;
        result.italic = italic;
        return result;
    }

    TControl* ctl(Kind k, const char* name, TControl* parent, int l, int t, int w, int h) {
        return f.make<TControl>(k, name, parent, l, t, w, h);
    }
    // A label that takes the size of its text.
    TControl* label(const char* name, TControl* parent, int l, int t, int w, int h,
                    const char* caption) {
        TControl* c = f.make<TControl>(Kind::Label, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->AutoSize = true;
        return c;
    }
    // A label that keeps its size and lays the text out inside it.
    TControl* fixedLabel(const char* name, TControl* parent, int l, int t, int w, int h,
                         const char* caption) {
        TControl* c = label(name, parent, l, t, w, h, caption);
        c->AutoSize = false;
        return c;
    }
    TControl* button(const char* name, TControl* parent, int l, int t, int w, int h,
                     const char* caption, int tab) {
        TControl* c = f.make<TControl>(Kind::Button, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->TabOrder = tab;
        return c;
    }
    TControl* edit(const char* name, TControl* parent, int l, int t, int w, int h, const char* text,
                   int tab, bool enabled) {
        TControl* c = f.make<TControl>(Kind::Edit, name, parent, l, t, w, h);
        c->Caption = W(text);
        c->TabOrder = tab;
        c->Enabled = enabled;
        c->color = clWindow;
        return c;
    }
    TControl* panel(const char* name, TControl* parent, int l, int t, int w, int h, Color colour,
                    int tab) {
        TControl* c = f.make<TControl>(Kind::Panel, name, parent, l, t, w, h);
        c->color = colour;
        c->TabOrder = tab;
        c->border = Border::Raised;
        return c;
    }
    TControl* group(const char* name, TControl* parent, int l, int t, int w, int h,
                    const char* caption, int tab) {
        TControl* c = f.make<TControl>(Kind::GroupBox, name, parent, l, t, w, h);
        c->Caption = W(caption);
        c->color = 0xFFF8F2;
        c->TabOrder = tab;
        return c;
    }
    TMemo* memo(const char* name, TControl* parent, int l, int t, int w, int h, int tab) {
        TMemo* m = f.make<TMemo>(Kind::Memo, name, parent, l, t, w, h);
        m->TabOrder = tab;
        m->color = clWindow;
        m->border = Border::Sunken;
        return m;
    }
    // A page's background: a rectangle the size of the page book.
    TShape* shape(const char* name, TControl* parent, Color fill) {
        TShape* s =
            f.make<TShape>(Kind::Shape, name, parent, 0, 0, kPageBookWidth, kPageBookHeight);
        s->color = fill;
        s->pen = clBlack;
        return s;
    }

private:
    TForm1& f;
};

} // namespace orv
