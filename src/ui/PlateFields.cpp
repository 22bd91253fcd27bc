/*
 * Ties the plate's edits, up-downs and colour boxes to the document in both directions. A user's
 * change runs through HandlerRunner to a handler, and Apply then sends all five values to the
 * document as one set. The other way, Show refills the fields from the plate when a change carries
 * the PlateData flag. FShowing separates the two directions, so that filling the fields does not
 * count as input.
 */
#include "ui/PlateFields.h"

#include "document/PlateDocument.h"
#include "plate/SettingRanges.h"
#include "ui/HandlerRunner.h"
#include "ui/NumericFields.h"
#include "ui/UpDown.h"
#include "ui_MainWindow.h"

#include <QScopedValueRollback>

TPlateFields::TPlateFields(QObject &owner, Ui::TfrmMain &ui, TPlateDocument &document, TNumericFields &fields,
                           knot::HandlerRunner &runner)
    : QObject(&owner), ui(ui), FDocument(document), FFields(fields), FRunner(runner)
{
    namespace setting = knot::setting;
    FFields.Add(ui.edtWidth, ui.udWidth, setting::PlateWidth);
    FFields.Add(ui.edtHeight, ui.udHeight, setting::PlateHeight);
    FFields.Add(ui.edtKnotSize, ui.udKnotSize, setting::KnotSize);
    ui.clrbxBack->SetSelected(knot::kStartingPlate.BackColor);
    ui.clrbxFace->SetSelected(knot::kStartingPlate.FaceColor);
    // Connected after the fields have their ranges and starting colours, so that this setup does
    // not reach the handlers.
    for (QLineEdit *edit : {ui.edtWidth, ui.edtHeight, ui.edtKnotSize})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { FRunner.Run([&] { LatticeDataEditChange(edit); }); });
    for (TColorBox *box : {ui.clrbxBack, ui.clrbxFace})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { FRunner.Run([&] { LatticeColorChange(); }); });
}

void TPlateFields::Show(const knot::PlateChange &Change)
{
    if (Change.Has(knot::PlateChangeFlag::PlateData))
        ShowPlate();
}

void TPlateFields::ShowPlate()
{
    const TPlateGridData data = FDocument.Plate().PlateData();
    // Each field set below can fire its change handler, and Apply reads all five: without this, a
    // new width could go back with the old height.
    const QScopedValueRollback quiet(FShowing, true);
    TNumericFields::Show(ui.udWidth, data.Width);
    TNumericFields::Show(ui.udHeight, data.Height);
    TNumericFields::Show(ui.udKnotSize, data.KnotSize);
    ui.clrbxBack->SetSelected(data.BackColor);
    ui.clrbxFace->SetSelected(data.FaceColor);
}

void TPlateFields::StepKnotSize(int Delta)
{
    ui.udKnotSize->setPosition(ui.udKnotSize->Position() + Delta);
}

void TPlateFields::LatticeDataEditChange(QLineEdit *Sender)
{
    if (FShowing)
        return;
    // Apply reads the up-downs, not the text, so it runs only once Sync has returned true for this
    // edit.
    if (FFields.Sync(Sender))
        Apply();
}

void TPlateFields::LatticeColorChange()
{
    if (!FShowing)
        Apply();
}

void TPlateFields::Apply()
{
    TPlateGridData data;
    data.Width = ui.udWidth->Position();
    data.Height = ui.udHeight->Position();
    data.KnotSize = ui.udKnotSize->Position();
    data.BackColor = ui.clrbxBack->Selected();
    data.FaceColor = ui.clrbxFace->Selected();
    FDocument.SetPlateData(data);
}
