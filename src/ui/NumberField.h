#pragma once

#include <QString>

class QKeyEvent;

// The rules the forms' numeric text boxes share.
namespace knot {

// The key filter: true when the typed character is swallowed. Digits, Enter and Backspace
// pass, and "-" where the field goes below zero (Minimum < 0); every other character
// (letters, blanks, signs, control codes such as Ctrl+V) is swallowed. Keys that type
// nothing (arrows, Home, Delete, Tab) and select all or copy go on as usual.
bool SwallowsNumberKey(const QKeyEvent *Key, int Minimum);

// A field's text as a decimal 32-bit integer: an optional sign and digits, nothing else,
// not even a blank. Throws KnotError "'<text>' is not a valid integer value" otherwise.
int FieldInteger(const QString &Text);

} // namespace knot
