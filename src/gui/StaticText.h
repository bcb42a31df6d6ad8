// A static text that reports a click as a link does: Click is emitted once for a left-button
// press released over the text, and never for a release outside it.
#pragma once

#include <QLabel>

class QMouseEvent;

class TStaticText : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
