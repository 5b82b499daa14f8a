#pragma once

#include "LineList.h"
#include "Picture.h"
#include "Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// A plain model of a window's controls: what the handlers change and what the Qt layer draws.
// Positions and sizes are pixels at 96 dpi, relative to the parent's client area.

using Color = std::uint32_t; // 0xRRGGBB

constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clWindowText = 0x000000;
constexpr Color clWindow = 0xFFFFFF;
constexpr Color clBtnFace = 0xF0F0F0;
constexpr Color clLime = 0x00FF00;
constexpr Color clGreen = 0x008000;
constexpr Color clRed = 0xFF0000;

struct Font {
    std::string name = "Verdana";
    int height = -11; // negative: character height in pixels
    bool bold = true;
    bool italic = false;
    Color color = clWindowText;
};

enum class Kind {
    Form,
    Notebook,
    Page,
    Panel,
    GroupBox,
    Label,
    Edit,
    Memo,
    ComboBox,
    CheckBox,
    Button,
    BitBtn,
    SpeedButton,
    Image,
    Shape,
    Bevel,
    ScrollBar,
    ListBox
};

// Kinds that hold other controls, and kinds that take the keyboard focus.
bool isContainer(Kind k);
bool takesFocus(Kind k);

enum class Border { None, Raised, Lowered, LoweredRaised, Sunken, RightLine };
enum class TextAlign { Left, Center };

class TFormModel;
class TControl;

// A control the Tab key stops at whenever it can take the focus: of a kind that takes the focus,
// with a TabOrder of 0 or more.
bool isTabStop(const TControl& c);
// The tab stops under parent in the Tab key's order: the windowed children by TabOrder (equal
// orders in the order made), each followed by the tab stops inside it. A control that `within`
// refuses is left out together with everything inside it. The model's focus moves and the
// window's Tab key both follow this order.
std::vector<TControl*> tabStops(const TControl& parent,
                                const std::function<bool(const TControl&)>& within);

class TControl {
public:
    TControl(TFormModel& form, Kind kind, std::string name, TControl* parent);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TFormModel& form() const { return form_; }
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    TControl* parent() const { return parent_; }
    // Stacking order among siblings, bottom first.
    const std::vector<TControl*>& children() const { return children_; }

    // Labels, shapes, bevels, images and speed buttons are drawn on their parent's surface and lie
    // below every windowed sibling.
    bool windowed() const;

    bool Visible() const { return visible_; }
    // Hiding a control that holds the keyboard focus takes the focus to its parent.
    void setVisible(bool on);
    // Visible, and every parent too (a hidden page hides its controls).
    bool showing() const;
    bool enabledChain() const;
    // Moves a windowed control above all its siblings.
    void BringToFront();
    // Gives the control the keyboard focus (when it can take it).
    void SetFocus();
    bool focused() const;
    bool canFocus() const;

    Color effectiveColor() const;
    const Font& effectiveFont() const;
    void setFontColor(Color c);

    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Enabled = true;
    std::optional<Color> color; // nullopt: the parent's colour
    std::optional<Font> font;   // nullopt: the parent's font
    Bytes Caption;              // label, panel, button caption; edit and combo box text
    std::string path;           // a path field's path in the platform's form (see setPath)
    int TabOrder = -1;          // -1: takes no keyboard focus
    bool Transparent = false;
    bool WordWrap = false;
    bool AutoSize = false;
    bool AlignClient = false; // fills the parent's client area
    // A field that holds a path: its whole text is its tooltip, since the field shows only its
    // start and a disabled field cannot be scrolled.
    bool CaptionHint = false;
    TextAlign Alignment = TextAlign::Left;
    Border border = Border::None;
    std::uint64_t zRevision = 0; // grows when the stacking among siblings changes
    // The handlers the design wires to the control: a click (or Enter/Space), a hand edit.
    std::function<void()> OnClick;
    std::function<void()> OnChange;

private:
    friend class TFormModel;
    TFormModel& form_;
    std::string name_;
    Kind kind_;
    TControl* parent_;
    std::vector<TControl*> children_;
    bool visible_ = true;
};

// A path field shows its path as Windows-1252 text, where a character outside the code page is
// "?"; the file it names is the path it was given, in the platform's form, for as long as the text
// is still the one shown for it. A path typed into the field names the file of that text.
void setPath(TControl& field, const std::string& nativePath);
std::string pathOf(const TControl& field);

class TMemo : public TControl {
public:
    using TControl::TControl;
    MemoLines Lines;
    bool ReadOnly = false;
    bool HScroll = false, VScroll = false;
    // The largest file a memo reads, in bytes: far beyond any real item or phrase list, and
    // within a lab PC's memory. A larger file is not read at all.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
    // The largest text the memo holds, in bytes, once read (a NUL byte ends it, CR LF may have
    // grown it). Both limits raise "Text exceeds memo capacity" and leave the memo as it was, so
    // that the program neither runs out of memory nor freezes the screen on a text.
    std::size_t capacity = kMaxFileBytes;
    void loadFromFile(const Bytes& file);
};

class TListBox : public TControl {
public:
    using TControl::TControl;
    ListLines Items;
};

class TComboBox : public TControl {
public:
    using TControl::TControl;
    std::vector<Bytes> Items;
};

class TCheckBox : public TControl {
public:
    using TControl::TControl;
    bool Checked = false;
};

class TScrollBar : public TControl {
public:
    using TControl::TControl;
    int Min = 0, Max = 100, Position = 0;
    int SmallChange = 1, LargeChange = 1;
    void setPosition(int p) { Position = p < Min ? Min : (p > Max ? Max : p); }
};

class TImage : public TControl {
public:
    using TControl::TControl;
    std::shared_ptr<const Picture>
        picture; // drawn at its own size from the top left, cut at the edges
    std::uint64_t pictureRevision = 0;
    void assign(std::shared_ptr<const Picture> p) {
        picture = std::move(p);
        ++pictureRevision;
    }
};

class TShape : public TControl {
public:
    using TControl::TControl;
    Color pen = clBlack;
};

class TBitBtn : public TControl {
public:
    using TControl::TControl;
    enum class Glyph { None, Abort, Check } glyph = Glyph::None;
};

class TNotebook : public TControl {
public:
    using TControl::TControl;
    std::vector<TControl*> pages;
    int pageIndex = 0;
    TControl* activePage() const { return pages.at(static_cast<std::size_t>(pageIndex)); }
};

// The window: owns every control and the keyboard focus.
class TFormModel {
public:
    TFormModel() = default;
    virtual ~TFormModel() = default;
    TFormModel(const TFormModel&) = delete;
    TFormModel& operator=(const TFormModel&) = delete;

    TControl* root() const { return root_; }
    const std::vector<std::unique_ptr<TControl>>& controls() const { return controls_; }
    TControl* find(const std::string& name) const;

    TControl* ActiveControl() const { return active_; }
    void setActiveControl(TControl* c) {
        active_ = c;
        ++focusRevision_;
    }
    std::uint64_t focusRevision() const { return focusRevision_; }
    // Grows whenever a control is shown or hidden, a page selected included.
    std::uint64_t visibilityRevision() const { return visibilityRevision_; }

    // Selects a page by name, letter case ignored; an unknown name or the current page changes
    // nothing. Focus inside the book moves to the new page's first control in tab order.
    void selectPage(TNotebook& book, const std::string& name);
    // The first control in tab order under parent that can take the focus.
    TControl* firstFocusable(TControl* parent) const;
    // Every control under parent that can take the focus now, in tab order (the Tab key's path).
    std::vector<TControl*> tabList(TControl* parent) const;

protected:
    template <class T>
    T* make(Kind kind, const std::string& name, TControl* parent, int left, int top, int width,
            int height) {
        auto owned = std::make_unique<T>(*this, kind, name, parent);
        T* c = owned.get();
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
        adopt(std::move(owned));
        return c;
    }

private:
    friend class TControl;
    void adopt(std::unique_ptr<TControl> c);

    std::vector<std::unique_ptr<TControl>> controls_;
    TControl* root_ = nullptr;
    TControl* active_ = nullptr;
    std::uint64_t focusRevision_ = 0;
    std::uint64_t visibilityRevision_ = 0;
};

} // namespace orv
