/*
 * Carries values both ways between the current layer's record and the controls of the font and
 * picture pages. An edit by the user runs a handler that ends in the document; the plate's change
 * then comes back through Show, which fills the controls. FShowing is set during that filling, so
 * the signals it raises are not taken for new edits.
 */
#include "ui/LayerPages.h"

#include "document/PlateDocument.h"
#include "platform/FontDescription.h"
#include "plate/SettingRanges.h"
#include "ui/BusyCursor.h"
#include "ui/HandlerRunner.h"
#include "ui/ImageEffectDialog.h"
#include "ui/NumericFields.h"
#include "ui/UpDown.h"
#include "ui_MainWindow.h"

#include <QScopedValueRollback>

using knot::PlateChangeFlag;

TLayerPages::TLayerPages(QWidget &window, Ui::TfrmMain &ui, TPlateDocument &document, TNumericFields &fields,
                         knot::HandlerRunner &runner)
    : QObject(&window), ui(ui), FDocument(document), FFields(fields), FRunner(runner),
      frmImageEffect(new TfrmImageEffect(&window))
{
    namespace setting = knot::setting;
    // Fields and starting font are set before the signals are connected below, so filling them
    // here runs none of this class's handlers.
    FFields.Add(ui.edtFontSize, ui.udFontSize, setting::FontSize);
    FFields.Add(ui.edtFontAngle, ui.udFontAngle, setting::FontAngle);
    FFields.Add(ui.edtImageAngle, ui.udImageAngle, setting::ImageAngle);
    FFields.Add(ui.edtRateWidth, ui.udRateWidth, setting::LayerScale);
    FFields.Add(ui.edtRateHeight, ui.udRateHeight, setting::LayerScale);
    ui.cbxFontName->FillInstalledFamilies();
    SelectStartFont();

    // The handler is copied into the slot, because the constructor's locals are gone by the time a
    // signal arrives.
    const auto run = [this](auto handler) { return [this, handler] { FRunner.Run(handler); }; };
    for (QLineEdit *edit : {ui.edtFontSize, ui.edtFontAngle})
        connect(edit, &QLineEdit::textChanged, this, run([this, edit] { FontDataChange(edit); }));
    for (QLineEdit *edit : {ui.edtImageAngle, ui.edtRateWidth, ui.edtRateHeight})
        connect(edit, &QLineEdit::textChanged, this, run([this, edit] { ImageDataEditChange(edit); }));
    connect(ui.cbxFontName, &QComboBox::currentIndexChanged, this, run([this] { FontChoiceChange(); }));
    for (QCheckBox *box : {ui.chkFontBold, ui.chkFontVertical})
        connect(box, &QCheckBox::toggled, this, run([this] { FontChoiceChange(); }));
    for (QCheckBox *box : {ui.chkFontCutOut, ui.chkImageCutOut})
        connect(box, &QCheckBox::toggled, this, run([this, box] { chkCutOutClick(box); }));
    connect(ui.btnMoreSet, &QPushButton::clicked, this, run([this] { btnMoreSetClick(); }));
}

// The face a plate starts in, in the window and on the command line alike.
void TLayerPages::SelectStartFont()
{
    ui.cbxFontName->SelectName(knot::StartingFontFamily());
}

void TLayerPages::Show(const knot::PlateChange &Change)
{
    const int current = FDocument.Plate().LayerIndex();
    // True when another layer may have become the current one, as opposed to a change in the
    // fields of the same layer. ShowCurrentLayer needs the difference for the scale lock.
    const bool chosen = Change.What & (PlateChangeFlag::CurrentLayer | PlateChangeFlag::LayerList
                                       | PlateChangeFlag::Design);
    if (current < 0) {
        if (chosen)
            ShowStartPage(Change.Has(PlateChangeFlag::Design));
        return;
    }
    const bool fields = Change.What & (PlateChangeFlag::LayerRecord | PlateChangeFlag::LayerMode);
    // With layer 2 current, a record change of layer 0 leaves the pages alone.
    if (chosen || (fields && Change.Layer == current))
        ShowCurrentLayer(chosen);
}

// No layer: the font page, for the next text layer. That layer is not cut out unless the
// box is ticked for it; a new design starts every box afresh.
void TLayerPages::ShowStartPage(bool NewDesign)
{
    // The former value comes back on every way out, exceptions included, so the pages cannot stay
    // deaf to the user.
    const QScopedValueRollback quiet(FShowing, true);
    ui.tsImage->setEnabled(false);
    ui.tsFont->setEnabled(true);
    ui.pgcLayer->setCurrentWidget(ui.tsFont);
    ui.chkFontCutOut->setChecked(false);
    ui.chkImageCutOut->setChecked(false);
    // When the last layer is deleted from an existing design, family, size, angle, bold and
    // vertical stay as shown and go to the next text layer.
    if (!NewDesign)
        return;
    namespace setting = knot::setting;
    SelectStartFont();
    TNumericFields::Show(ui.udFontSize, setting::FontSize.initial);
    TNumericFields::Show(ui.udFontAngle, setting::FontAngle.initial);
    ui.chkFontBold->setChecked(false);
    ui.chkFontVertical->setChecked(false);
}

// Needs a current layer: Show calls it only when the index is 0 or more.
void TLayerPages::ShowCurrentLayer(bool Chosen)
{
    const TPlateModel &plate = FDocument.Plate();
    const QScopedValueRollback quiet(FShowing, true);
    const bool cutOut = plate.LayerMode(plate.LayerIndex()).CutOut;
    if (plate.IsImageLayer()) {
        TKnotImageLayerData data;
        plate.GetImageLayerData(data);
        ui.tsFont->setEnabled(false);
        ui.tsImage->setEnabled(true);
        ui.pgcLayer->setCurrentWidget(ui.tsImage);
        // A layer just chosen locks its scales when they are equal; the lock never holds
        // scales that differ.
        if (Chosen || data.RateWidth != data.RateHeight)
            ui.chkLockRate->setChecked(data.RateWidth == data.RateHeight);
        // ApplyImageData reads all three positions at once. Without FShowing, setting the angle
        // here could send a record that has the new angle but still the scales shown before.
        TNumericFields::Show(ui.udImageAngle, data.Angle);
        TNumericFields::Show(ui.udRateWidth, data.RateWidth);
        TNumericFields::Show(ui.udRateHeight, data.RateHeight);
        ui.chkImageCutOut->setChecked(cutOut);
    } else {
        TKnotFontLayerData data;
        plate.GetFontLayerData(data);
        ui.tsImage->setEnabled(false);
        ui.tsFont->setEnabled(true);
        ui.pgcLayer->setCurrentWidget(ui.tsFont);
        ui.cbxFontName->SelectName(data.FontName);
        TNumericFields::Show(ui.udFontSize, data.FontSize);
        TNumericFields::Show(ui.udFontAngle, data.Angle);
        ui.chkFontBold->setChecked(data.Bold);
        ui.chkFontVertical->setChecked(data.Vertical);
        ui.chkFontCutOut->setChecked(cutOut);
    }
}

TKnotFontLayerData TLayerPages::NewTextRecord(const QString &Text) const
{
    TKnotFontLayerData data;
    data.Text = Text;
    data.FontName = ui.cbxFontName->SelectedFamily();
    data.FontSize = ui.udFontSize->Position();
    data.Bold = ui.chkFontBold->isChecked();
    data.Angle = ui.udFontAngle->Position();
    data.Vertical = ui.chkFontVertical->isChecked();
    data.Left = 0;
    data.Top = 0;
    return data;
}

TLayerMode TLayerPages::NewTextMode() const
{
    // Only the cut-out mark is taken from the page; the rest of the mode keeps its defaults.
    return TLayerMode{.CutOut = ui.chkFontCutOut->isChecked()};
}

void TLayerPages::FontDataChange(QLineEdit *Sender)
{
    // FShowing is tested first, so Sync is not called for values the program itself puts in. When
    // Sync returns false, the layer is left as it is.
    if (!FShowing && FFields.Sync(Sender))
        ApplyFontData();
}

void TLayerPages::FontChoiceChange()
{
    if (!FShowing)
        ApplyFontData();
}

void TLayerPages::ImageDataEditChange(QLineEdit *Sender)
{
    if (FShowing || !FFields.Sync(Sender))
        return;
    // With the lock ticked and both scales at 50, a width of 80 moves the height to 80 too. The
    // height's handler then copies 80 back to a width that already has it; QLineEdit signals only
    // a changed text, so the exchange ends there.
    if (ui.chkLockRate->isChecked()) {
        // The other scale's handler sends both.
        if (Sender == ui.edtRateWidth)
            ui.udRateHeight->setPosition(ui.udRateWidth->Position());
        else if (Sender == ui.edtRateHeight)
            ui.udRateWidth->setPosition(ui.udRateHeight->Position());
    }
    // Reached with the lock on as well: the angle has no partner field, so this is the call that
    // sends it.
    ApplyImageData();
}

void TLayerPages::chkCutOutClick(QCheckBox *Sender)
{
    const int index = FDocument.Plate().LayerIndex();
    if (FShowing || index < 0)
        return; // with no layer, the font page's box is the next text layer's
    // When the document refuses the change, the box goes back to the layer's real mode. This is
    // done under FShowing, or the toggled signal would come in as another change. The exception
    // then goes on to the runner.
    try {
        FDocument.SetLayerCutOut(index, Sender->isChecked());
    } catch (...) {
        const QScopedValueRollback quiet(FShowing, true);
        Sender->setChecked(FDocument.Plate().LayerMode(index).CutOut);
        throw;
    }
}

void TLayerPages::ApplyFontData()
{
    const TPlateModel &plate = FDocument.Plate();
    // With no text layer current, the values simply stay in the controls, where NewTextRecord
    // picks them up for the next layer.
    if (plate.LayerIndex() < 0 || plate.IsImageLayer())
        return;
    // Starts from the layer's own record, because the page does not hold the text or the position;
    // a fresh record would lose them.
    TKnotFontLayerData data;
    plate.GetFontLayerData(data);
    // A family not installed here shows no name in the box; the layer keeps it.
    if (ui.cbxFontName->currentIndex() >= 0)
        data.FontName = ui.cbxFontName->SelectedFamily();
    data.FontSize = ui.udFontSize->Position();
    data.Bold = ui.chkFontBold->isChecked();
    data.Angle = ui.udFontAngle->Position();
    data.Vertical = ui.chkFontVertical->isChecked();
    FDocument.SetFontLayerData(data);
}

void TLayerPages::ApplyImageData()
{
    const TPlateModel &plate = FDocument.Plate();
    if (plate.LayerIndex() < 0 || !plate.IsImageLayer())
        return;
    // The page knows only the scales and the angle. The rest of the record must come from the
    // layer, or turning a picture would reset its other settings.
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    data.RateWidth = ui.udRateWidth->Position();
    data.RateHeight = ui.udRateHeight->Position();
    data.Angle = ui.udImageAngle->Position();
    knot::TBusyCursor busy;
    FDocument.SetImageLayerData(data);
}

void TLayerPages::btnMoreSetClick()
{
    const TPlateModel &plate = FDocument.Plate();
    if (plate.LayerIndex() < 0 || !plate.IsImageLayer())
        return;
    // The same dialog object serves every showing, so it must be loaded with the current layer
    // each time before it runs.
    frmImageEffect->ShowLayer(plate);
    frmImageEffect->exec();
    if (!frmImageEffect->Accepted)
        return;
    // Read after the dialog closes, so the fields it does not set are those the layer has now.
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    frmImageEffect->GetEffectData(data); // Left and Top stay the layer's
    knot::TBusyCursor busy;
    FDocument.ApplyImageSettings(data);
}
