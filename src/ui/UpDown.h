#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>


class QToolButton;

// The spin-button partner of a line edit: two arrow buttons that step a position
// within a range (no wrap) and write it into the edit as a plain decimal number.
// The Up and Down keys in the edit step it too. Setting the position it already has
// does nothing at all, which is what ends every chain of edit and partner updates.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ Min WRITE setMinimum)
    Q_PROPERTY(int maximum READ Max WRITE setMaximum)
    Q_PROPERTY(int position READ Position WRITE setPosition)
    Q_PROPERTY(int increment READ Increment WRITE setIncrement)

public:
    explicit TUpDown(QWidget *parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    int Increment() const { return FIncrement; }

    // Range and increment take effect for the next change; the position is kept
    // within the range.
    void setMinimum(int Value);
    void setMaximum(int Value);
    void setIncrement(int Value) { FIncrement = Value; }
    // Clamped to the range; a change writes the edit (whose text-changed handlers then
    // run), the same position does nothing.
    void setPosition(int Value);

    // The edit this partner writes into and takes Up and Down keys from.
    void SetAssociate(QLineEdit *Edit);
    QLineEdit *Associate() const { return FAssociate; }

    // One step up (Delta 1) or down (Delta -1), as the arrows and keys do.
    void Step(int Delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    QPointer<QLineEdit> FAssociate;
    QToolButton *FUp;
    QToolButton *FDown;
};
