#pragma once

#include <QElapsedTimer>
#include <QObject>

class QLabel;
class QStatusBar;
class QWidget;

// The main window's status bar: hints while the pointer is over a control, messages
// that stay their time (where a save went, why a press did nothing), and the knot under
// the pointer, and a sign that stays while unsaved work has no recovery file.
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
    // Stands as long as unsaved work is not kept in the recovery file (Reason says why),
    // gone once it is kept again or saved.
    void ShowWorkKept(bool Kept, const QString &Reason);

private:
    QStatusBar *FBar;
    QLabel *FKnotLabel;
    QLabel *FRecoveryLabel;
    QElapsedTimer FTimed;
};
