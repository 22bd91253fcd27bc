/*
 * Turns the text box, the layer buttons and the layer menu into changes of the document's layers.
 * Button and menu handlers go through the shared runner and meet in the same methods, so both ways
 * of adding or deleting a layer behave alike. New layers are handed to the document, and after a
 * successful add the focus moves to the plate grid.
 */
#include "ui/LayerCommands.h"

#include "document/PlateDocument.h"
#include "layers/PictureFile.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/HandlerRunner.h"
#include "ui/LayerPages.h"
#include "ui/PictureFileDialogs.h"
#include "ui/WindowStatus.h"
#include "ui_MainWindow.h"

namespace {

// Visible characters remain once blanks and control characters are cut from both ends.
bool HasVisibleText(const QString &text)
{
    // One such character anywhere is enough: " a " passes, while an empty text or one of spaces
    // and tabs fails.
    for (const QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_Control)
            return true;
    return false;
}

} // namespace

TLayerCommands::TLayerCommands(QWidget &window, Ui::TfrmMain &ui, TPlateDocument &document, TLayerPages &pages,
                               TWindowStatus &status, knot::HandlerRunner &runner)
    : QObject(&window), FWindow(window), ui(ui), FDocument(document), FPages(pages), FStatus(status),
      FRunner(runner)
{
    connect(ui.edtText, &QLineEdit::textChanged, this, [this] { FRunner.Run([&] { edtTextChange(); }); });
    connect(ui.btnInputText, &QPushButton::clicked, this, [this] { FRunner.Run([&] { AddTextLayer(); }); });
    connect(ui.btnLoadImage, &QPushButton::clicked, this, [this] { FRunner.Run([&] { btnLoadImageClick(); }); });
    connect(ui.btnDeleteLayer, &QPushButton::clicked, this, [this] { FRunner.Run([&] { DeleteLayer(); }); });
}

// The handlers capture this object, so the menu must not call them once it is gone.
TLayerMenu::THandlers TLayerCommands::MenuHandlers()
{
    TLayerMenu::THandlers handlers;
    handlers.AddText = [this] {
        FRunner.Run([&] {
            // The button is disabled for blank text, but this entry can still be chosen, so it
            // tests the text itself and points the user to the box.
            if (HasVisibleText(ui.edtText->text())) {
                AddTextLayer();
                return;
            }
            ui.edtText->setFocus();
            FStatus.ShowTimed(tr("先在文字框里输入要添加的文字"));
        });
    };
    handlers.OpenPicture = [this] { FRunner.Run([&] { btnLoadImageClick(); }); };
    handlers.AddBlank = [this] { FRunner.Run([&] { AddBlankLayer(); }); };
    handlers.Hide = [this](bool hidden) {
        FRunner.Run([&] {
            // A negative index means no layer is current, and nothing is done. The index is read
            // when the entry is chosen, not when the handlers are built.
            if (FDocument.Plate().LayerIndex() >= 0)
                FDocument.SetLayerHidden(FDocument.Plate().LayerIndex(), hidden);
        });
    };
    handlers.CutOut = [this](bool cutOut) {
        FRunner.Run([&] {
            if (FDocument.Plate().LayerIndex() >= 0)
                FDocument.SetLayerCutOut(FDocument.Plate().LayerIndex(), cutOut);
        });
    };
    handlers.Delete = [this] { FRunner.Run([&] { DeleteLayer(); }); };
    return handlers;
}

void TLayerCommands::edtTextChange()
{
    ui.btnInputText->setEnabled(HasVisibleText(ui.edtText->text()));
}

void TLayerCommands::AddTextLayer()
{
    FDocument.AddFontLayer(FPages.NewTextRecord(ui.edtText->text()), FPages.NewTextMode());
    // Cleared only after the layer is added, so an exception leaves the typed text in place.
    // Clearing also fires textChanged, which disables the button again.
    ui.edtText->clear();
    ui.PlateGrid->setFocus();
}

void TLayerCommands::btnLoadImageClick()
{
    TOpenPictureDialog dialog(&FWindow);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (LoadImageLayer(dialog.selectedFiles().constFirst()))
        ui.PlateGrid->setFocus();
}

bool TLayerCommands::LoadImageLayer(const QString &FileName)
{
    if (!knot::IsLoadablePictureName(FileName)) {
        TApplication::ShowMessage(&FWindow, knot::UnsupportedPictureFormat().message());
        return false;
    }
    // Comes before the read and the decode, so a refusal here costs neither.
    FDocument.CheckRoomForLayer();
    // Created after the message box above, and in force until the function returns or throws.
    knot::TBusyCursor busy;
    // The file's bytes go with the layer: a design file keeps the picture as it was read.
    const knot::SourceFile file = knot::ReadPictureFile(FileName);
    const QImage picture = knot::DecodePictureFile(file, FileName);
    FDocument.AddImageLayer(TKnotImageLayerData(), picture, file); // neutral: 100 %, 0 degrees, at 0, 0
    return true;
}

// A white picture layer as large as the plate at its top-left: knots painted on it by hand
// are the plate's, as a picture's would be.
void TLayerCommands::AddBlankLayer()
{
    const TPlateGridData plate = FDocument.Plate().PlateData();
    QImage blank(plate.Width, plate.Height, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing, so it is turned into an
    // exception before the document sees it.
    if (blank.isNull())
        throw std::bad_alloc();
    // A new QImage holds uninitialised pixels, so the fill has to come before the layer is added.
    blank.fill(Qt::white);
    FDocument.AddImageLayer(TKnotImageLayerData(), blank);
    ui.PlateGrid->setFocus();
}

void TLayerCommands::DeleteLayer()
{
    // The plate's current layer goes, whatever the list shows.
    FDocument.DeleteLayer();
}
