#pragma once

class QStyle;

namespace knot {

// A style whose group boxes draw their caption on the frame line, as the absolute places of
// the controls inside the forms' group boxes expect; other styles put the caption above the
// frame and the frame lower. One instance for the whole program.
QStyle *GroupBoxStyle();

} // namespace knot
