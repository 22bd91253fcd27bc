#pragma once

#include "document/PlateDocument.h"
#include "plate/SettingRanges.h"
#include "ui/HandlerRunner.h"
#include "ui/LayerMenu.h"
#include "ui/PlateGrid.h"

#include <QElapsedTimer>
#include <QSet>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QStatusBar;
class TDesignMenu;
namespace knot {
class RecoveryKeeper;
}
class QLineEdit;
class QKeyEvent;
class QPainter;
class TUpDown;
class TfrmAbout;
class TfrmHelp;
class TfrmImageEffect;

namespace Ui {
class TfrmMain;
}

// The designer's main window: the menu bar, the plate fields, the commands that add
// layers, the layer list with the current layer's properties, the file buttons, the
// plate itself and the status bar. It owns the design document; every command is a
// document change (one step of its history), and the list, buttons, pages and fields
// follow the document's signals. Any error that leaves a command is shown in the
// application's error box and changes nothing further.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    const TPlateModel &Plate() const { return FDocument.Plate(); }
    TPlateDocument &Document() { return FDocument; }

    // Shows the window as it starts: maximised, centred when restored.
    void ShowAtStart();
    // Offers to bring back the unsaved work of a run that did not end well.
    void OfferRecovery();
    // A design file opens; a picture file becomes a picture layer (the command line, a drop).
    void OpenFile(const QString &FileName);

signals:
    // A plate picture or a design was written there.
    void Saved(const QString &FileName);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Window.
    void FormCreate();
    void FormResize();
    void btnCloseClick();

    // Plate and layer property fields.
    void LatticeDataEditChange(QLineEdit *Sender);
    bool LatticeDataEditKeyPress(QLineEdit *Sender, QKeyEvent *Key);
    void LatticeColorChange();
    void cbxFontNameChange();
    void FontDataChange(QLineEdit *Sender);
    bool FontDataEditKeyPress(QLineEdit *Sender, QKeyEvent *Key);
    void chkFontBoldClick();
    void chkCutOutClick(QCheckBox *Sender);
    void ImageDataEditChange(QLineEdit *Sender);
    bool ImageDataEditPress(QLineEdit *Sender, QKeyEvent *Key);
    bool FilterNumberKey(QLineEdit *Edit, QKeyEvent *Key);
    void SyncUpDown(QLineEdit *Edit);
    void ApplyPlateSettings();
    void ApplyFontData();
    void ApplyImageData();

    // Layer list and layer commands.
    void edtTextChange();
    void btnInputTextClick();
    void btnLoadImageClick();
    void btnMoreSetClick();
    void btnSavePlateGridClick();
    void lstLayerDrawItem(QPainter &Canvas, int Index, const QRect &Rect, bool Selected);
    void lstLayerClick();
    void lstLayerDblClick();
    void DeleteLayerClick();
    void AddBlankLayer();
    TLayerMenu::THandlers LayerMenuHandlers();
    static QRect EyeRect(const QRect &Row);
    static void DrawEye(QPainter &Canvas, const QRect &Box, bool Hidden, bool Selected);
    bool LayerEyeEvent(QEvent *Event);
    bool CurrentLayerUnder(int Column, int Row) const;
    void ShowTimedMessage(const QString &Text);
    void PlateGridArrowKeyDown(int ArrowKey);
    void PlateGridMouseWhellUp();
    void PlateGridMouseWhellDn();
    void PlateGridMouseDown(Qt::MouseButton Button, TShiftState Shift, QPoint Position);
    void PlateGridMouseMove(TShiftState Shift, QPoint Position);
    void PlateGridMouseUp();
    void AddTextLayer();
    bool LoadImageLayer(const QString &FileName);
    // Shows the page of the current layer's kind and fills its fields from the layer,
    // sending nothing back.
    void ShowCurrentLayerFields();
    void ShowImageFields(const TKnotImageLayerData &Data);
    // Sets the spin button to a layer's value and its edit to the position, sending nothing
    // while the field's switch is off.
    void ShowPosition(TUpDown *Partner, int Value);
    // The document as it is now: the plate fields, the list's selection, the pages and fields.
    void ShowDocument();
    void ShowPlateFields();
    void CurrentLayerChanged(int Index);
    void ShowCaption();
    void BindDocument();

    // Help, about box and web links.
    void btnHelpClick();
    void btnAboutClick();
    void lblHomeBBSURLClick(QLabel *Sender);
    void lblHomeBBSURLMouseEnter(QLabel *Sender);
    void lblHomeBBSURLMouseLeave(QLabel *Sender);
    // Opens a web address in the browser, or shows it where no browser opens it.
    void OpenAddress(const QString &Address);
    // Turns the pointer and button events of a link label into its handlers; true
    // when the event is used up.
    bool LinkLabelEvent(QLabel *Label, QEvent *Event);

    void BindControls();
    TUpDown *PartnerOf(const QLineEdit *Edit) const;
    // The value the edit's text gives its partner; none for an empty text or one out of
    // range. Throws when the text is not an integer.
    std::optional<int> TypedValue(const QLineEdit *Edit) const;
    bool KnotInsidePlate(int Column, int Row) const;
    // Runs one command; an error it throws goes to the error box.
    template <typename Command>
    void Run(Command &&command)
    {
        FRunner.Run(std::forward<Command>(command));
    }

    // A numeric edit, its spin button and the range they keep.
    struct NumericField {
        QLineEdit *Edit;
        TUpDown *Partner;
        knot::SettingRange Range;
    };

    TPlateDocument FDocument;
    std::unique_ptr<Ui::TfrmMain> ui;
    TDesignMenu *FMenu = nullptr;
    TLayerMenu *FLayerMenu = nullptr;
    QStatusBar *FStatusBar = nullptr;
    QLabel *FKnotLabel = nullptr; // the knot under the pointer
    QElapsedTimer FTimedMessage;  // since the status bar said where a save went
    knot::RecoveryKeeper *FRecovery = nullptr;
    bool ApplyPlateChanges = true;
    TfrmImageEffect *frmImageEffect = nullptr; // a child: created with the window, hidden between showings
    TfrmAbout *frmAbout = nullptr; // a child: created with the window, hidden between showings
    TfrmHelp *frmHelp = nullptr;   // a child window, made when the help is first shown here
    QLabel *FPressedLink = nullptr; // the link label the left button went down on

    bool ApplyFontChanges = true;
    bool ApplyImageChanges = true;
    bool MovingLayer = false;
    // The image fields the user gave a value since they were filled from the layer. Only
    // these replace the layer's values: a scale field cannot show all of them (the
    // dialog allows 5 %, the field starts at 10).
    QSet<const QLineEdit *> FChangedImageFields;
    knot::HandlerRunner FRunner;
    std::array<NumericField, 8> FNumericFields{};
    std::int32_t LastColumn = 0;
    std::int32_t LastRow = 0;
};
