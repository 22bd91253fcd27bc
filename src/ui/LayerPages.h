#pragma once

#include "plate/PlateChange.h"
#include "plate/PlateLayer.h"

#include <QObject>

class QCheckBox;
class QLineEdit;
class QWidget;
class TfrmImageEffect;
class TNumericFields;
class TPlateDocument;
namespace Ui {
class TfrmMain;
}
namespace knot {
class HandlerRunner;
}

// The current layer's pages: the font page (family, size, angle, bold, vertical, cut out)
// and the picture page (angle, scales, lock, cut out, 更多设置 with the adjustment dialog).
// What the user sets becomes a change of the design; the pages show the current layer
// whoever changed it. With no layer the font page shows what the next text layer gets.
class TLayerPages : public QObject {
    Q_OBJECT

public:
    TLayerPages(QWidget &window, Ui::TfrmMain &ui, TPlateDocument &document, TNumericFields &fields,
                knot::HandlerRunner &runner);

    void Show(const knot::PlateChange &Change);
    // The record and mode a text layer added now takes from the font page.
    TKnotFontLayerData NewTextRecord(const QString &Text) const;
    TLayerMode NewTextMode() const;
    TfrmImageEffect &ImageEffectDialog() const { return *frmImageEffect; }

private:
    void ShowCurrentLayer(bool Chosen);
    void ShowStartPage(bool NewDesign);
    void SelectStartFont();
    void FontDataChange(QLineEdit *Sender);
    void FontChoiceChange();
    void ImageDataEditChange(QLineEdit *Sender);
    void chkCutOutClick(QCheckBox *Sender);
    void btnMoreSetClick();
    void ApplyFontData();
    void ApplyImageData();

    Ui::TfrmMain &ui;
    TPlateDocument &FDocument;
    TNumericFields &FFields;
    knot::HandlerRunner &FRunner;
    TfrmImageEffect *frmImageEffect; // a child of the window, hidden between showings
    bool FShowing = false;           // what the pages are given is not sent back
};
