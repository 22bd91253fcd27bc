#pragma once

#include <QString>

#include <algorithm>

// Whether Text has a Chinese character: the English interface must show none.
inline bool HasHan(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}
