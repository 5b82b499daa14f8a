#pragma once

#include "platform/core/Controls.h"
#include "platform/core/PressGuard.h"
#include "platform/core/ViewRules.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace orv {

// Draws a form model as Qt widgets, one per control, and turns the user's input into events on
// the model. The view changes the model only inside runEvent, and shows the model only in
// sync(), which the owner calls after every event.
class FormView : public QObject, private ViewTree {
public:
    // Runs one event (the model change of a piece of input) and redraws.
    std::function<void(const std::function<void()>&)> runEvent;
    // Inside an event: the control's click handler (after a check box has been toggled).
    std::function<void(TControl&)> clicked;
    // Inside an event: a memo's text was changed by hand (the model already holds it).
    std::function<void(TControl&)> edited;

    // The form's own control is drawn on host, which the owner places and sizes. The widgets are
    // made by the first sync.
    FormView(TFormModel& form, QWidget* host);
    ~FormView() override;

    // Brings every widget up to the model: all changes of one event appear together.
    void sync();
    using ViewTree::controlsMade;
    using ViewTree::controlSyncs;

    // Null for a control on a page that has not been shown yet, and before the first sync.
    QWidget* widget(const TControl* c) const;
    QWidget* widget(const std::string& name) const;
    // The control that a widget, or a part inside it, draws.
    TControl* control(const QWidget* w) const;

protected:
    // Watches the mouse on the window: see pressGuard_.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A mouse press on the window: its time stamp and the control under the pointer.
    struct Item;
    // What the view does for each kind of control: one row per kind (FormViewKinds.cpp).
    struct KindView;
    struct Kinds;
    // Applies what the view's rules find changed to the widgets.
    class Sink;

    ShownControl& make(TControl& c, ShownControl* parent) override;
    void syncRecord(ShownControl& s) override;
    void input(const std::function<void()>& event);
    void syncItem(Item& it);
    void setTabChain();
    void holdBackRelease(const QPoint& at);
    void releaseHeldBack();

    TFormModel& form_;
    QWidget* host_;
    // The application's palette with every role set, so that a widget inherits none.
    const QPalette basePalette_;
    std::vector<std::unique_ptr<Item>> items_; // parents before children
    std::map<const TControl*, Item*> byControl_;
    std::map<const QWidget*, Item*> byWidget_;
    bool syncing_ = false;
    FocusRule focus_;
    // Keeps a double-click from reaching what its first click uncovered.
    PressGuard pressGuard_{{}};
    // A button draws itself released in a picture of its own, sent to the display before it
    // reports its click, and the click's change follows in a second picture. While a release
    // is handled the button under it draws nothing; the next sync draws it with the click's
    // change, in one picture.
    QPointer<QWidget> heldBack_;
};

} // namespace orv
