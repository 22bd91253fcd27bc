#pragma once

#include "layers/LayerRecords.h"
#include "plate/PlateRecords.h"
#include "ui/HandlerRunner.h"

#include <QDialog>
#include <QImage>
#include <QRegion>

#include <array>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollBar;
class QStatusBar;
class TPictureView;

namespace Ui {
class TfrmImageEffect;
}

// The image adjustment dialog: the thirteen settings of an image layer in ten value rows
// (scroll bar and text box) and four check boxes, beside a preview of the raster those
// settings make of the source picture, each knot a square of whole screen pixels as large as
// lets the picture fill the preview. It is made once and shown modally again and again; its
// size, place and lock carry over between showings.
//
// The owner hands in the layer's source picture, the plate and the settings, calls
// RefreshPreview (or ShowLayer for all of it), runs exec(), and reads the settings back with GetEffectData when Accepted is
// true. The dialog lets its pictures go when it closes.
class TPlateModel;

class TfrmImageEffect : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImageEffect(QWidget *parent = nullptr);
    ~TfrmImageEffect() override;

    // The picture the preview is made from, shared with the owner (never written).
    void SetSourceBitmap(const QImage &Bitmap);
    // The plate the layer lies on: its size for 适合字版, its colours for the knot preview.
    void SetPlate(const TPlateGridData &Plate);
    // Shows the settings in the controls, both scales as given even while the lock is ticked.
    // Renders nothing: the owner calls RefreshPreview next.
    void SetEffectData(const TImageEffectData &Data);
    // Renders the preview from the source and the settings shown, and the size line under it.
    // Throws KnotError, with the preview and the size line as they were, when the pipeline
    // refuses (a source one pixel wide or high at angle 0 or 360). Called while one of the
    // dialog's own handlers runs, it renders once when that handler ends.
    void RefreshPreview();
    // All of the above for the plate's current picture layer, as 更多设置 opens the dialog.
    void ShowLayer(const TPlateModel &Plate);
    // The settings the controls show.
    void GetEffectData(TImageEffectData &Data) const;

    // The pipeline's result the preview shows (one pixel per knot; made whole when asked for
    // here), what the preview magnifies (the result, made where it has been seen, or its
    // knots drawn in the plate's colours), and the size line.
    const QImage &Preview() const;
    const QImage &ShownPreview() const;
    QString SizeLine() const;

    // True once OK closed the dialog in the current showing; every showing starts false.
    bool Accepted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ValueRow {
        QScrollBar *Bar;
        QLineEdit *Edit;
    };

    void FormCreate();
    void UpdateImage();
    void EditChange(QLineEdit *Sender);
    void EditKeyDown(QLineEdit *Sender, int Key);
    bool EditKeyPress(QLineEdit *Sender, const QKeyEvent *Key);
    void btnResetClick();
    void btnOKClick();
    void btnCancelClick();
    void btnFitClick();
    void btnAutoSplitClick();
    void chkShowKnotsClick();

    void RenderPreview();
    // Puts the result on screen as the toggle 显示结点 asks.
    void ShowResult();
    QSize ResultSize(const TImageEffectData &Data) const;
    int PreviewScale(QSize Result) const;
    QRect VisiblePart(int Scale) const;
    void MakeResultPart(const QRect &Part) const;
    void ShowSizeLine(const QSize &size);
    QScrollBar *ScrollBarOf(const QLineEdit *Edit) const;
    QLineEdit *ValueEdit(const QObject *Object) const;
    // Runs one handler; the preview it asks for is rendered once when the outermost
    // handler ends, and the first error of them all goes to the error box then.
    template <typename Handler>
    void Run(Handler &&handler)
    {
        FRunner.Run(std::forward<Handler>(handler));
    }

    std::unique_ptr<Ui::TfrmImageEffect> ui;
    std::array<ValueRow, 10> FRows{}; // in the order the text boxes are written
    QStatusBar *StatusBar1 = nullptr;
    QLabel *FStatusPanel = nullptr;
    TPictureView *FPreview = nullptr;
    QImage FSourceBitmap;
    // The pipeline's last result, made where the preview has shown it; the rest is made from
    // the settings and the source it was made from.
    mutable QImage FResult;
    mutable QRegion FUnmade;
    TImageEffectData FResultData;
    QImage FResultSource;
    QSize FResultSize;  // its size, which an empty result may have on one side
    QImage FKnotResult; // that result drawn as knots, when 显示结点 is on
    TPlateGridData FPlate;
    bool FPreviewEnabled = true;
    bool FPreviewWanted = false;
    knot::HandlerRunner FRunner;
};
