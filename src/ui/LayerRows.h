#pragma once

#include "plate/PlateChange.h"

#include <QObject>

class QPainter;
class QRect;
class TPlateDocument;
namespace Ui {
class TfrmMain;
}
namespace knot {
class HandlerRunner;
}

// The layer list's rows and what the mouse does there: each row drawn from the list
// model (its text, the kind tag in grey, 镂空 and the eye at its right end), a click
// chooses the current layer, a double click centres it, a press on the eye hides or
// shows its layer without choosing it. The selection follows the current layer.
class TLayerRows : public QObject {
    Q_OBJECT

public:
    TLayerRows(QObject &owner, Ui::TfrmMain &ui, TPlateDocument &document, knot::HandlerRunner &runner);

    void Show(const knot::PlateChange &Change);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawRow(QPainter &Canvas, int Index, const QRect &Rect, bool Selected) const;
    bool EyePress(QEvent *Event);
    void lstLayerClick();
    void lstLayerDblClick();

    Ui::TfrmMain &ui;
    TPlateDocument &FDocument;
    knot::HandlerRunner &FRunner;
};
