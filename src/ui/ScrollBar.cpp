/*
 * Maps keys to slider actions by triggerAction, so that steps, limits and signals stay those of
 * Qt's own scroll bar.
 */
#include "ui/ScrollBar.h"

#include <QKeyEvent>

TScrollBar::TScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}

void TScrollBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Right:
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    case Qt::Key_Home: triggerAction(SliderToMinimum); break;
    case Qt::Key_End: triggerAction(SliderToMaximum); break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    // Reached only by the keys handled above; for others the base class decides whether the event
    // is accepted.
    event->accept();
}
