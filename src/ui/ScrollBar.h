#pragma once

#include <QScrollBar>

// A scroll bar whose keys go the way the value runs: Left and Up one small step back, Right
// and Down one forward, Page Up and Page Down one large step, Home and End to the ends. (Qt's
// scroll bar turns its keys round, so that Right lowers the value of a horizontal one.)
class TScrollBar : public QScrollBar {
public:
    explicit TScrollBar(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
