#pragma once

#include <QString>

// The designer's answers on the terminal: knotplate --help and knotplate --version print and
// end, with no window (and no display needed); any other argument is a file to open.
namespace knot {

// True for an option the designer answers on the terminal.
bool IsDesignerInfoOption(const QString &argument);

// What the designer prints for that option, in the interface language.
QString DesignerInfoText(const QString &option);

} // namespace knot
