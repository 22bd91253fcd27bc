#pragma once

#include <QWidget>

#include <initializer_list>

namespace Ui {
class TfrmMain;
}

// The windows' controls sit where their first captions put them. The captions as drawn
// are wider in places; these move the controls so that every caption shows whole.
namespace knot {

// Lays out rows of controls that share a caption column: the column is as wide as its
// widest caption (Labels), and each row's controls follow it in their order, keeping the
// gaps between them; a caption or check box is widened to its text. A row whose first
// control is not one of Labels starts at the caption column's left edge.
void AlignCaptionRows(std::initializer_list<QWidget *> Labels,
                      std::initializer_list<std::initializer_list<QWidget *>> Rows);

// Widens each control to its caption, where the control has room to its right.
void WidenToCaption(std::initializer_list<QWidget *> Controls);

// The main window's own rows, in either language: the Song face's Chinese captions are
// wider than the rows were first drawn for, too.
void FitMainWindowCaptions(Ui::TfrmMain &ui);

} // namespace knot
