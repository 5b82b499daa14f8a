/*
 * Implements the control tree's behaviour: visibility, focus, tab order, inherited colours and
 * fonts, path fields, memo loading and page selection. Controls point up to their parent and down
 * to their children, while the form model owns them and holds the single active control. Questions
 * about state, such as whether a control shows or which font it uses, are answered by walking up
 * the parents at each call, so nothing is cached. Changes to visibility, focus and stacking raise
 * revision counters.
 */
#include "Controls.h"

#include "Error.h"
#include "Files.h"

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The walk starts at c itself, so a control counts as inside itself; a null c, as when nothing has
// the focus, gives false.
bool isInside(const TControl* c, const TControl* ancestor) {
    for (; c; c = c->parent())
        if (c == ancestor) return true;
    return false;
}

void addTabStops(const TControl& parent, const std::function<bool(const TControl&)>& within,
                 std::vector<TControl*>& out) {
    std::vector<TControl*> kids;
    for (TControl* c : parent.children())
        if (c->windowed()) kids.push_back(c);
    // Stable, so that children with equal TabOrder keep their order in children().
    std::stable_sort(kids.begin(), kids.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* c : kids) {
        if (!within(*c)) continue;
        if (isTabStop(*c)) out.push_back(c);
        // A container is entered whatever its own TabOrder, which only places its contents among
        // its siblings: a panel at -1 has its stops listed before those of a sibling at 0.
        if (isContainer(c->kind())) addTabStops(*c, within, out);
    }
}

} // namespace

bool isContainer(Kind k) {
    return k == Kind::Form || k == Kind::Notebook || k == Kind::Page || k == Kind::Panel ||
           k == Kind::GroupBox;
}

bool takesFocus(Kind k) {
    switch (k) {
    case Kind::Edit:
    case Kind::Memo:
    case Kind::ComboBox:
    case Kind::CheckBox:
    case Kind::Button:
    case Kind::BitBtn:
    case Kind::ScrollBar:
    case Kind::ListBox:
        return true;
    default:
        return false;
    }
}

bool isTabStop(const TControl& c) {
    return takesFocus(c.kind()) && c.TabOrder >= 0;
}

std::vector<TControl*> tabStops(const TControl& parent,
                                const std::function<bool(const TControl&)>& within) {
    std::vector<TControl*> out;
    addTabStops(parent, within, out);
    return out;
}

TControl::TControl(TFormModel& form, Kind kind, std::string name, TControl* parent)
    : form_(form), name_(std::move(name)), kind_(kind), parent_(parent) {}

bool TControl::windowed() const {
    switch (kind_) {
    case Kind::Label:
    case Kind::Image:
    case Kind::Shape:
    case Kind::Bevel:
    case Kind::SpeedButton:
        return false;
    default:
        return true;
    }
}

// Setting the current value returns early, so the revision grows only on a real change. Hiding a
// control without a parent while it holds the focus leaves no active control.
void TControl::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    ++form_.visibilityRevision_;
    if (!on && isInside(form_.ActiveControl(), this)) form_.setActiveControl(parent_);
}

bool TControl::showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

bool TControl::enabledChain() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->Enabled) return false;
    return true;
}

void TControl::BringToFront() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end() || it + 1 == sib.end()) return;
    sib.erase(it);
    sib.push_back(this);
    ++parent_->zRevision;
}

bool TControl::canFocus() const {
    return takesFocus(kind_) && showing() && enabledChain();
}

void TControl::SetFocus() {
    if (canFocus()) form_.setActiveControl(this);
}

bool TControl::focused() const {
    return form_.ActiveControl() == this;
}

Color TControl::effectiveColor() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (c->color) return *c->color;
    return clBtnFace;
}

const Font& TControl::effectiveFont() const {
    // Static because a reference is returned, which must outlive the call.
    static const Font fallback;
    for (const TControl* c = this; c; c = c->parent_)
        if (c->font) return *c->font;
    return fallback;
}

void TControl::setFontColor(Color c) {
    // Copies the whole inherited font, so from here on the control no longer follows changes to
    // its parent's font.
    Font f = effectiveFont();
    f.color = c;
    font = f;
}

void setPath(TControl& field, const std::string& nativePath) {
    field.Caption = pathText(nativePath);
    field.path = nativePath;
}

std::string pathOf(const TControl& field) {
    // The stored path counts only while the caption still matches its text form. If a character of
    // the path is shown as "?", the untouched field still gives the real path; once the caption is
    // edited, the texts differ and the caption is converted instead.
    if (!field.path.empty() && pathText(field.path) == field.Caption) return field.path;
    return pathFromText(field.Caption);
}

void TMemo::loadFromFile(const Bytes& file) {
    // Read into a temporary, so that a throw from the load or the capacity check leaves Lines
    // untouched.
    MemoLines loaded;
    loaded.loadFromFile(file, kMaxFileBytes);
    if (loaded.textSize() > capacity) throw EError::memoCapacity();
    Lines.take(std::move(loaded));
}

void TFormModel::adopt(std::unique_ptr<TControl> c) {
    if (c->parent_)
        c->parent_->children_.push_back(c.get());
    else
        root_ = c.get();
    // Moved last, since the raw pointers kept by the parent or root_ are taken from c before it is
    // emptied.
    controls_.push_back(std::move(c));
}

TControl* TFormModel::find(const std::string& name) const {
    for (const auto& c : controls_)
        if (c->name() == name) return c.get();
    return nullptr;
}

TControl* TFormModel::firstFocusable(TControl* parent) const {
    const auto list = tabList(parent);
    return list.empty() ? nullptr : list.front();
}

std::vector<TControl*> TFormModel::tabList(TControl* parent) const {
    return tabStops(*parent, [](const TControl& c) { return c.showing() && c.enabledChain(); });
}

void TFormModel::selectPage(TNotebook& book, const std::string& name) {
    int index = -1;
    for (std::size_t i = 0; i < book.pages.size(); ++i)
        if (sameName(book.pages[i]->name(), name)) index = static_cast<int>(i);
    if (index < 0 || index == book.pageIndex) return;
    const bool focusInside = isInside(active_, &book);
    // Parks the focus on the book first, so that hiding the old page finds no focus inside it to
    // move.
    if (focusInside) setActiveControl(&book);
    book.pages[static_cast<std::size_t>(book.pageIndex)]->setVisible(false);
    book.pageIndex = index;
    book.pages[static_cast<std::size_t>(index)]->setVisible(true);
    if (focusInside) {
        // Must follow the showing of the new page, because controls on a hidden page are not
        // focusable; with none to take it, the focus stays on the book.
        TControl* first = firstFocusable(book.pages[static_cast<std::size_t>(index)]);
        setActiveControl(first ? first : &book);
    }
}

} // namespace orv
