/*
 * Keeps a number within a range, changes it through two auto-repeating arrow buttons or the Up and
 * Down keys, and mirrors it into a line edit. Buttons and keys both go through Step, which clamps
 * and hands over to setPosition, the one place that writes the edit. Text typed into the edit is
 * not read back here; whoever handles it has to call setPosition.
 */
#include "ui/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TUpDown::TUpDown(QWidget *parent) : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    // The arrows step the edit beside them; focus stays where the user types.
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton *button : {FUp, FDown}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(400);
        button->setAutoRepeatInterval(50);
    }
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    FUp->setObjectName(QStringLiteral("up"));
    FDown->setObjectName(QStringLiteral("down"));
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::resizeEvent(QResizeEvent *)
{
    // The lower button takes the odd pixel: a height of 25 gives 12 and 13.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

void TUpDown::setMinimum(int Value)
{
    FMin = Value;
    // The other bound moves along, since std::clamp requires FMin <= FMax. With a range of 0 to
    // 100, a minimum of 150 makes both bounds and the position 150.
    FMax = std::max(FMax, FMin);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

void TUpDown::setMaximum(int Value)
{
    FMax = Value;
    FMin = std::min(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

void TUpDown::setPosition(int Value)
{
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition)
        return;
    // Stored before the text is set, because setText runs text-changed handlers at once; one that
    // passes the same number back then stops at the comparison above.
    FPosition = Value;
    if (FAssociate)
        FAssociate->setText(QString::number(FPosition));
}

void TUpDown::Step(int Delta)
{
    // Wide arithmetic: a step beyond the range must clamp, not wrap.
    const long long target = static_cast<long long>(FPosition) + static_cast<long long>(Delta) * FIncrement;
    // The clamped value fits an int, so the cast loses nothing: from 95 with an increment of 10,
    // the target 105 becomes 100.
    setPosition(static_cast<int>(std::clamp<long long>(target, FMin, FMax)));
}

void TUpDown::SetAssociate(QLineEdit *Edit)
{
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = Edit;
    if (FAssociate)
        FAssociate->installEventFilter(this);
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the edit also passes events through here while it is destroyed.
    if (event->type() == QEvent::KeyPress && watched == FAssociate && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key ends here, so the edit does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
