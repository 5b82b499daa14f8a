#pragma once

// What every toolkit's view shows of the form model, decided once: whether a control is drawn,
// where it stands, its stacking, the focus, the text a field keeps, what a click or an edit
// sends, and, after every event, which of the control's properties differ from what the view
// shows. Each toolkit's view keeps a sink (ViewSink) that applies only what it is told.
#include "Controls.h"
#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

// A control's place in its parent's client area, or the host window's client area.
struct ViewRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ViewRect&) const = default;
};

// What a toolkit's view has shown of one control. The rules compare the model with it and tell
// the view's sink only what differs. Each toolkit's record of a control extends it with its own
// native window.
struct ShownControl {
    TControl* model = nullptr;
    std::optional<bool> visible, enabled;
    std::optional<Bytes> caption;
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<ViewRect> place;
    std::uint64_t revision = ~0ULL; // memo or list text, picture
    std::uint64_t z = ~0ULL;
    std::vector<Bytes> entries; // combo box items
    bool built = true;          // a page's controls are made when it is first shown
};

// A toolkit's side of the view: it applies what the rules find changed, and answers the few
// questions only the toolkit can.
class ViewSink {
public:
    virtual ~ViewSink() = default;

    virtual void setVisible(ShownControl& s, bool visible) = 0;
    virtual void setEnabled(ShownControl& s, bool enabled) = 0;
    virtual void applyFont(ShownControl& s, const Font& font) = 0;
    // The colour, or the font's ink: after a change of either.
    virtual void applyColours(ShownControl& s, const Font& font, Color colour) = 0;
    // The control's caption changed: a path field shows its path (asPath), any other its caption.
    virtual void showCaption(ShownControl& s, bool asPath) = 0;
    // The rest of what one kind shows (a label's alignment, a check mark, a scroll bar's range),
    // each part set only where it differs from what the native control shows.
    virtual void update(ShownControl& s) = 0;
    // What the rules found changed of a kind's content: a combo box's items (then its text
    // again), a memo's or a list box's text once it can be seen, an image's picture.
    virtual void showContent(ShownControl& s) = 0;
    // The size of an AutoSize label's text in its font; nullopt: the label keeps its own size.
    virtual std::optional<ViewRect> textExtent(ShownControl& s) = 0;
    // The host window's client area, which a control of the form that fills its parent fills.
    virtual ViewRect hostArea() = 0;
    virtual void place(ShownControl& s, const ViewRect& r) = 0;
    // Stacks a surface's children, bottom first (see stackingOf).
    virtual void restack(ShownControl& parent, const std::vector<TControl*>& bottomFirst) = 0;
    // Whether the control has a native window that can take the focus.
    virtual bool canFocus(const TControl& c) = 0;
    // Whether the window is active and its focus lies elsewhere than on c.
    virtual bool focusElsewhere(const TControl& c) = 0;
    virtual void focus(const TControl& c) = 0;
};

// A notebook page: drawn only while it is its book's page, as large as the book, and its
// controls made when it is first shown.
bool isPage(const TControl& c);
// Takes the size of its text when its AutoSize is on.
bool takesTextSize(const TControl& c);
// Whether the control is drawn as far as its own state goes: a page only while it is the active
// one.
bool drawnNow(const TControl& c);
// Whether a field shows its path rather than its caption: the path itself, with characters the
// code page cannot hold, while its text is the one the path was given as.
bool showsPath(const TControl& c);
// Where the control stands: its own box, its parent's whole area when it fills its parent or is
// a page, or its text's size when it takes it.
ViewRect placeOf(const TControl& c, const ViewRect& hostArea,
                 const std::function<std::optional<ViewRect>()>& textExtent);
// A surface's children bottom first: those drawn on the surface below every windowed one, each
// group in the model's order.
std::vector<TControl*> stackingOf(const TControl& parent);

// Brings one control's view up to the model, telling the sink what differs: shown, enabled,
// font, colours, caption, the kind's own parts, items, text, picture, place.
void syncControl(ShownControl& s, ViewSink& sink);
// Stacks the control's children again when their order changed.
void restackChildren(ShownControl& s, ViewSink& sink);

// The controls a view has made, and its walk at each sync. The first sync makes the whole tree,
// parents before children; each control is made and synced once, before its children exist, and
// a page's controls wait until the page is first shown, at a later sync. Every control made before
// a sync is then compared with the model, and each parent's children are stacked again where
// their order changed. A toolkit's view makes its native controls (make) and syncs one of them
// in its own way (syncRecord).
class ViewTree {
public:
    virtual ~ViewTree() = default;

    // Brings the view up to the model below root; true when it made the controls of a page
    // that has come into view.
    bool syncTree(TControl& root, ViewSink& sink);
    // How many controls the view has made, and how many times it has synced one (made ones
    // included), since it began.
    std::size_t controlsMade() const { return records_.size(); }
    std::size_t controlSyncs() const { return syncs_; }

protected:
    // The view's record of c, with its native control made inside parent's (nullptr: c is the
    // root) and synced; the record lives as long as the view.
    virtual ShownControl& make(TControl& c, ShownControl* parent) = 0;
    // All of s's children have been made.
    virtual void childrenMade(ShownControl& s) { (void)s; }
    virtual void syncRecord(ShownControl& s) = 0;

private:
    void build(TControl& c, ShownControl* parent);
    void buildChildren(ShownControl& s);

    std::vector<ShownControl*> records_; // parents before children
    std::size_t syncs_ = 0;
};

// The keyboard focus follows the model: the model's control gets it when the model moved it, or
// when the toolkit moved it on its own (a focused window hidden).
class FocusRule {
public:
    void sync(const TFormModel& form, ViewSink& sink);

private:
    std::uint64_t revision_ = ~0ULL;
};

// Text typed into a one-line field that held `held`: what the model keeps, to be given to the
// control's Caption in an event. The field goes on holding what was typed where it shows what
// the model keeps; otherwise the next sync gives it the model's text.
Bytes fieldTyped(ShownControl& s, std::u16string_view held);
// A click, Enter or Space on a button or a check box, inside an event: a check box is ticked in
// the model before the handler runs.
void pressed(TControl& c, const std::function<void(TControl&)>& clicked);
// A memo's text changed by hand, inside an event: the model takes it and the view already shows
// it (drawing it again would lose the caret), then the hand-edit handler runs.
void memoEdited(ShownControl& s, const Bytes& text, const std::function<void(TControl&)>& edited);

// What a view made of each picture it has shown (a pixmap, a bitmap), kept for as long as the
// picture lives, so that a picture shown again is not converted again: the feedback picture
// takes one of the same two pictures at every feedback. A live picture is found as itself, never
// by an address that a gone one may have left to it.
template <class Made> class PictureCache {
public:
    // What was made of picture, made by make(picture) the first time; nullptr when make gives
    // nullopt (a picture too short for its size).
    template <class Make> const Made* of(const std::shared_ptr<const Picture>& picture, Make make) {
        std::erase_if(made_, [](const Entry& e) { return e.picture.expired(); });
        for (const Entry& e : made_)
            if (e.picture.lock() == picture) return &e.made;
        std::optional<Made> m = make(*picture);
        if (!m) return nullptr;
        made_.push_back({picture, std::move(*m)});
        return &made_.back().made;
    }

private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        Made made;
    };
    std::vector<Entry> made_;
};

} // namespace orv
