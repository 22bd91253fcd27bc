#pragma once

#include <QElapsedTimer>
#include <QObject>

class QLabel;
class QStatusBar;
class QWidget;

// The main window's status bar: hints while the pointer is over a control, messages
// that stay their time (where a save went, why a press did nothing), and the knot under
// the pointer.
class TWindowStatus : public QObject {
    Q_OBJECT

public:
    explicit TWindowStatus(QWidget &window);

    QStatusBar &Bar() const { return *FBar; }
    // Stays its time: no hint covers it meanwhile.
    void ShowTimed(const QString &Text);
    // A control's hint, unless a timed message still stands.
    void ShowTip(const QString &Tip);
    void ShowKnot(const QString &Text);

private:
    QStatusBar *FBar;
    QLabel *FKnotLabel;
    QElapsedTimer FTimed;
};
