#include "ui/NumberField.h"

#include "platform/Error.h"
#include "ui/TypedCharacter.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <climits>

namespace knot {

bool SwallowsNumberKey(const QKeyEvent *Key, int Minimum)
{
    if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab)
        return false; // focus moves on; the field never sees it
    // Selecting the text to type over it, and copying it, change nothing the filter guards.
    if (Key->matches(QKeySequence::SelectAll) || Key->matches(QKeySequence::Copy))
        return false;
    const char16_t c = TypedCharacter(Key);
    if (c == 0 || c == u'\r' || c == u'\b' || (c >= u'0' && c <= u'9'))
        return false;
    return !(c == u'-' && Minimum < 0);
}

int FieldInteger(const QString &Text)
{
    // By hand: Qt's conversions accept blanks around the number, and pasted " 12 " must
    // be refused like any other text that is not one.
    const auto refuse = [&]() -> int {
        throw KnotError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    };
    qsizetype i = 0;
    const bool negative = !Text.isEmpty() && Text.front() == u'-';
    if (!Text.isEmpty() && (Text.front() == u'-' || Text.front() == u'+'))
        ++i;
    if (i == Text.size())
        return refuse();
    long long value = 0;
    for (; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return refuse();
        value = value * 10 + (c - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return refuse();
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return refuse();
    return static_cast<int>(value);
}

} // namespace knot
