#pragma once

#include <QKeyEvent>

namespace knot {

// The character a key press types, as the numeric fields' key filters judge it: 0 for keys
// that type nothing (arrows, Home, Delete, ...), the control code for Ctrl with a letter,
// so that Ctrl+V can be refused like any other character.
inline char16_t TypedCharacter(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Delete)
        return 0;
    if (!key->text().isEmpty())
        return key->text().front().unicode();
    const bool control = key->modifiers().testFlag(Qt::ControlModifier) && !key->modifiers().testFlag(Qt::AltModifier);
    if (control && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return static_cast<char16_t>(key->key() - Qt::Key_A + 1);
    return 0;
}

} // namespace knot
