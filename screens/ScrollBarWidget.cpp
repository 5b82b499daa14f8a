/*
 * Turns navigation keys into the slider's own actions, so that a key press moves the value within
 * the bar's range and signals like any other slider action.
 */
#include "ScrollBarWidget.h"

#include <QKeyEvent>

namespace orv {

void ScrollBarWidget::keyPressEvent(QKeyEvent* e) {
    SliderAction action = SliderNoAction;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        // Other keys go to the base class, which decides whether to accept them; returning here
        // skips the accept() below.
        QScrollBar::keyPressEvent(e);
        return;
    }
    triggerAction(action);
    e->accept();
}

} // namespace orv
