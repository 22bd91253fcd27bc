#include "ui/NumericFields.h"

#include "platform/Error.h"
#include "ui/NumberField.h"
#include "ui/TypedCharacter.h"
#include "ui/UpDown.h"
#include "ui/WindowStatus.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool SaysNumber(const QString &text, int value)
{
    try {
        return !text.startsWith(u'+') && knot::FieldInteger(text) == value;
    } catch (const knot::KnotError &) {
        return false;
    }
}

} // namespace

TNumericFields::TNumericFields(QObject &owner, TWindowStatus &status) : QObject(&owner), FStatus(status) {}

void TNumericFields::Add(QLineEdit *Edit, TUpDown *Partner, const knot::SettingRange &Range)
{
    Partner->setMinimum(Range.minimum);
    Partner->setMaximum(Range.maximum);
    Partner->setIncrement(Range.increment);
    Partner->setPosition(Range.initial);
    Partner->SetAssociate(Edit);
    Edit->setText(QString::number(Range.initial));
    Edit->installEventFilter(this);
    // Digits come from the keys only: an input method would bypass the key filter.
    Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit->setAcceptDrops(false);
    FFields.push_back({Edit, Partner, Range});
}

const TNumericFields::Field *TNumericFields::FieldOf(const QObject *Edit) const
{
    for (const Field &field : FFields)
        if (field.Edit == Edit)
            return &field;
    return nullptr;
}

TUpDown *TNumericFields::PartnerOf(const QLineEdit *Edit) const
{
    if (const Field *field = FieldOf(Edit))
        return field->Partner;
    throw knot::KnotError(tr("找不到“%1”的数值按钮。").arg(Edit->objectName()));
}

void TNumericFields::SayRange(const Field &Field) const
{
    FStatus.ShowTimed(tr("这里只能输入 %1 到 %2 之间的整数").arg(Field.Range.minimum).arg(Field.Range.maximum));
}

std::optional<int> TNumericFields::TypedValue(const QLineEdit *Edit) const
{
    const Field *field = FieldOf(Edit);
    if (!field)
        throw knot::KnotError(tr("找不到“%1”的数值按钮。").arg(Edit->objectName()));
    if (Edit->text().isEmpty())
        return std::nullopt;
    const int value = knot::FieldInteger(Edit->text());
    if (!field->Range.Contains(value)) {
        SayRange(*field); // the field keeps the text, the plate the last value in range
        return std::nullopt;
    }
    return value;
}

bool TNumericFields::Sync(QLineEdit *Edit) const
{
    const std::optional<int> value = TypedValue(Edit);
    if (!value)
        return false;
    PartnerOf(Edit)->setPosition(*value);
    return true;
}

void TNumericFields::Show(TUpDown *Partner, int Value)
{
    Partner->setPosition(Value);
    // A text typed out of range stood beside the last position in range; the same
    // position writes nothing, so the edit is set here. "012" typed for 12 stays.
    QLineEdit *edit = Partner->Associate();
    if (!SaysNumber(edit->text(), Partner->Position()))
        edit->setText(QString::number(Partner->Position()));
}

bool TNumericFields::eventFilter(QObject *watched, QEvent *event)
{
    const Field *field = FieldOf(watched);
    if (!field)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A line edit claims the control keys, its own undo among them: undo and redo here
        // are the design's, so the field must not take their keys.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!knot::SwallowsNumberKey(key, field->Partner->Min()))
            return false;
        // Control codes other than select all and copy are refused quietly, as a field does.
        const char16_t typed = knot::TypedCharacter(key);
        if (typed >= u' ')
            SayRange(*field);
        return true;
    }
    case QEvent::FocusOut:
        // Typing ends here: a text out of range gives way to the value in effect.
        if (FOnEditEnd)
            FOnEditEnd();
        // Not while the window goes: the focus leaves an edit whose partner may be gone.
        if (!FClosing)
            Show(field->Partner, field->Partner->Position());
        return false;
    default:
        return false;
    }
}
