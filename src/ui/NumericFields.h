#pragma once

#include "plate/SettingRanges.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class TUpDown;
class TWindowStatus;

// The main window's numeric text boxes, each paired with its spin button and the range
// they keep: the key filter, the parse of what was typed, and the keys the fields leave
// to the window (undo and redo are the design's). A refused key or a value out of range
// is said in the status bar with the field's range, never dropped without a word.
class TNumericFields : public QObject {
    Q_OBJECT

public:
    TNumericFields(QObject &owner, TWindowStatus &status);

    // The partner takes the range and start value; the edit, its text and filters.
    void Add(QLineEdit *Edit, TUpDown *Partner, const knot::SettingRange &Range);
    TUpDown *PartnerOf(const QLineEdit *Edit) const;
    // The value the edit's text gives its partner; none for an empty text or one out of
    // range (said in the status bar). Throws when the text is not an integer.
    std::optional<int> TypedValue(const QLineEdit *Edit) const;
    // The partner follows what was typed; true when it took a value.
    bool Sync(QLineEdit *Edit) const;
    // Sets the spin button to a value and its edit to the position, unless the edit
    // already says that number.
    static void Show(TUpDown *Partner, int Value);
    // Called when a field loses the focus: the end of typing into it.
    void SetOnEditEnd(std::function<void()> Handler) { FOnEditEnd = std::move(Handler); }
    // The window is going: its controls are deleted one by one from now on.
    void Close() { FClosing = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field {
        QLineEdit *Edit;
        TUpDown *Partner;
        knot::SettingRange Range;
    };
    const Field *FieldOf(const QObject *Edit) const;
    void SayRange(const Field &Field) const;

    TWindowStatus &FStatus;
    std::vector<Field> FFields;
    std::function<void()> FOnEditEnd;
    bool FClosing = false;
};
