#pragma once

#include "plate/PlateChange.h"

#include <QObject>

class QLineEdit;
class TNumericFields;
class TPlateDocument;
namespace Ui {
class TfrmMain;
}
namespace knot {
class HandlerRunner;
}

// The plate's own fields: width, height, knot size and the two colours. What is typed or
// chosen becomes a change of the design; the fields show the plate whoever changed it.
class TPlateFields : public QObject {
    Q_OBJECT

public:
    TPlateFields(QObject &owner, Ui::TfrmMain &ui, TPlateDocument &document, TNumericFields &fields,
                 knot::HandlerRunner &runner);

    void Show(const knot::PlateChange &Change);
    // The wheel over the plate: one knot size more or less.
    void StepKnotSize(int Delta);
    // The plate takes what the fields show (at the start).
    void Apply();

private:
    void LatticeDataEditChange(QLineEdit *Sender);
    void LatticeColorChange();
    void ShowPlate();

    Ui::TfrmMain &ui;
    TPlateDocument &FDocument;
    TNumericFields &FFields;
    knot::HandlerRunner &FRunner;
    bool FShowing = false; // what the fields are given is not sent back
};
