#include "ViewRules.h"

#include "FieldText.h"
#include "Files.h"

namespace orv {

namespace {

bool sameFont(const Font& a, const Font& b) {
    return a.name == b.name && a.height == b.height && a.bold == b.bold && a.italic == b.italic &&
           a.color == b.color;
}

void syncLook(ShownControl& s, ViewSink& sink) {
    const TControl& c = *s.model;
    const Font& f = c.effectiveFont();
    const Color color = c.effectiveColor();
    const bool fontChanged = !s.font || !sameFont(*s.font, f);
    if (fontChanged) {
        s.font = f;
        sink.applyFont(s, f);
    }
    if (!fontChanged && s.color == color) return;
    s.color = color;
    sink.applyColours(s, f, color);
}

void syncContent(ShownControl& s, ViewSink& sink) {
    TControl& c = *s.model;
    if (s.caption != c.Caption) {
        s.caption = c.Caption;
        sink.showCaption(s, showsPath(c));
    }
    sink.update(s);
    switch (c.kind()) {
    case Kind::ComboBox: {
        const auto& combo = static_cast<const TComboBox&>(c);
        if (combo.Items == s.entries) break;
        sink.showContent(s);
        s.entries = combo.Items;
        break;
    }
    case Kind::Memo: {
        // A hidden store may hold a very large text: it is drawn only once it can be seen.
        const auto& memo = static_cast<const TMemo&>(c);
        if (memo.Lines.revision() == s.revision || !memo.showing()) break;
        sink.showContent(s);
        s.revision = memo.Lines.revision();
        break;
    }
    case Kind::ListBox: {
        const auto& list = static_cast<const TListBox&>(c);
        if (list.Items.revision() == s.revision || !list.showing()) break;
        sink.showContent(s);
        s.revision = list.Items.revision();
        break;
    }
    case Kind::Image: {
        const auto& image = static_cast<const TImage&>(c);
        if (image.pictureRevision == s.revision) break;
        s.revision = image.pictureRevision;
        sink.showContent(s);
        break;
    }
    default:
        break;
    }
}

void syncPlace(ShownControl& s, ViewSink& sink) {
    const TControl& c = *s.model;
    if (!c.parent()) return;
    const ViewRect r = placeOf(c, sink.hostArea(), [&] { return sink.textExtent(s); });
    if (s.place == r) return;
    s.place = r;
    sink.place(s, r);
}

} // namespace

bool ViewTree::syncTree(TControl& root, ViewSink& sink) {
    // A control made in this sync is synced as it is made, before its children are: once.
    const std::size_t made = records_.size();
    if (records_.empty()) build(root, nullptr);
    bool pages = false;
    // Records are added while walking: index, not iterators.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        ShownControl& s = *records_[i];
        if (s.built || !drawnNow(*s.model)) continue;
        buildChildren(s);
        pages = true;
    }
    for (std::size_t i = 0; i < made; ++i)
        syncRecord(*records_[i]);
    syncs_ += records_.size();
    for (ShownControl* s : records_)
        restackChildren(*s, sink);
    return pages;
}

void ViewTree::build(TControl& c, ShownControl* parent) {
    ShownControl& s = make(c, parent);
    records_.push_back(&s);
    // Most pages are never seen in a short session, and making all their controls up front is a
    // third of the time to the first window: they are made when first shown.
    if (isPage(c)) {
        s.built = false;
        return;
    }
    buildChildren(s);
}

void ViewTree::buildChildren(ShownControl& s) {
    s.built = true;
    for (TControl* child : s.model->children())
        build(*child, &s);
    childrenMade(s);
}

bool isPage(const TControl& c) {
    return c.kind() == Kind::Page;
}

bool takesTextSize(const TControl& c) {
    return c.kind() == Kind::Label;
}

bool drawnNow(const TControl& c) {
    if (!c.Visible()) return false;
    if (isPage(c) && c.parent())
        return static_cast<const TNotebook*>(c.parent())->activePage() == &c;
    return true;
}

bool showsPath(const TControl& c) {
    return !c.path.empty() && pathText(c.path) == c.Caption;
}

ViewRect placeOf(const TControl& c, const ViewRect& hostArea,
                 const std::function<std::optional<ViewRect>()>& textExtent) {
    ViewRect r{c.Left, c.Top, c.Width, c.Height};
    if (c.AlignClient || isPage(c)) {
        const TControl* p = c.parent();
        if (!p) return r;
        return p->parent() ? ViewRect{0, 0, p->Width, p->Height} : hostArea;
    }
    if (c.AutoSize && takesTextSize(c)) {
        if (const auto size = textExtent()) {
            r.width = size->width;
            r.height = size->height;
        }
    }
    return r;
}

std::vector<TControl*> stackingOf(const TControl& parent) {
    std::vector<TControl*> order;
    order.reserve(parent.children().size());
    for (bool windowed : {false, true})
        for (TControl* child : parent.children())
            if (child->windowed() == windowed) order.push_back(child);
    return order;
}

void syncControl(ShownControl& s, ViewSink& sink) {
    const TControl& c = *s.model;
    if (c.parent()) {
        const bool visible = drawnNow(c);
        if (s.visible != visible) {
            s.visible = visible;
            sink.setVisible(s, visible);
        }
    }
    if (s.enabled != c.Enabled) {
        s.enabled = c.Enabled;
        sink.setEnabled(s, c.Enabled);
    }
    syncLook(s, sink);
    syncContent(s, sink);
    syncPlace(s, sink);
}

void restackChildren(ShownControl& s, ViewSink& sink) {
    const TControl& c = *s.model;
    if (!s.built || c.children().empty() || c.zRevision == s.z) return;
    s.z = c.zRevision;
    sink.restack(s, stackingOf(c));
}

void FocusRule::sync(const TFormModel& form, ViewSink& sink) {
    const TControl* active = form.ActiveControl();
    const bool moved = form.focusRevision() != revision_;
    revision_ = form.focusRevision();
    if (!active || !sink.canFocus(*active)) return;
    // A toolkit moves the focus on its own when a focused window is hidden; the model decides.
    if (moved || sink.focusElsewhere(*active)) sink.focus(*active);
}

Bytes fieldTyped(ShownControl& s, std::u16string_view held) {
    Bytes kept = fieldKeeps(held);
    // A character the code page cannot hold shows as the "?" the model keeps, and a pasted line
    // break as the blank it keeps: the next sync gives the field the model's text. A character
    // outside the Basic Multilingual Plane may come in two halves; the field keeps its first
    // half until the second has come.
    if (fieldHoldsAsTyped(held))
        s.caption = kept;
    else
        s.caption.reset();
    return kept;
}

void pressed(TControl& c, const std::function<void(TControl&)>& clicked) {
    if (c.kind() == Kind::CheckBox) {
        auto& box = static_cast<TCheckBox&>(c);
        box.Checked = !box.Checked;
    }
    if (clicked) clicked(c);
}

void memoEdited(ShownControl& s, const Bytes& text, const std::function<void(TControl&)>& edited) {
    auto& memo = static_cast<TMemo&>(*s.model);
    memo.Lines.setText(text);
    s.revision = memo.Lines.revision();
    if (edited) edited(memo);
}

} // namespace orv
