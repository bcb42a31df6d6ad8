/*
 * Lets QLabel handle the release first, then checks button and position before emitting Click.
 */
#include "gui/StaticText.h"

#include <QMouseEvent>

void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Click();
    }
}
