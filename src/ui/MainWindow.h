#pragma once

#include "document/PlateDocument.h"
#include "plate/PlateChange.h"
#include "ui/HandlerRunner.h"

#include <QWidget>

#include <memory>

class TDesignMenu;
class THelpLinks;
class TLayerCommands;
class TLayerMenu;
class TLayerPages;
class TLayerRows;
class TNumericFields;
class TPlateFields;
class TPlateGestures;
class TWindowStatus;
namespace knot {
class LeftRecovery;
class RecoveryKeeper;
}

namespace Ui {
class TfrmMain;
}

// The designer's main window: the menu bar, the plate fields, the commands that add
// layers, the layer list with the current layer's properties, the file buttons, the
// plate itself and the status bar. It owns the design document and the parts that serve
// each group of controls; every command is a document change (one step of its history),
// and every part shows the plate from the plate's one change signal, whoever made the
// change. Any error that leaves a command is shown in the application's error box and
// changes nothing further.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    const TPlateModel &Plate() const { return FDocument.Plate(); }
    TPlateDocument &Document() { return FDocument; }

    // Shows the window as it starts: where and as large as it was last closed, else
    // maximised, centred when restored.
    void ShowAtStart();
    // Offers to bring back the unsaved work of windows that did not end well and are no
    // longer running, one question each.
    void OfferRecovery();
    // A design file opens; a picture file becomes a picture layer (the command line, a drop).
    void OpenFile(const QString &FileName);

signals:
    // A plate picture or a design was written there.
    void Saved(const QString &FileName);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormResize();
    void btnSavePlateGridClick();
    void SetTips();
    void BindDocument();
    // Every part shows what a change of the plate touched.
    void ShowChange(const knot::PlateChange &Change);
    void ShowCaption();
    void OfferLeftRecovery(knot::LeftRecovery &Recovery);
    bool LoadLeftRecovery(knot::LeftRecovery &Recovery, TPlateDesign &Design);
    bool KeepUnkeptWork();

    template <typename Command>
    void Run(Command &&command)
    {
        FRunner.Run(std::forward<Command>(command));
    }

    TPlateDocument FDocument;
    std::unique_ptr<Ui::TfrmMain> ui;
    knot::HandlerRunner FRunner;
    TWindowStatus *FStatus = nullptr;
    TDesignMenu *FMenu = nullptr;
    TNumericFields *FFields = nullptr;
    TPlateFields *FPlateFields = nullptr;
    TLayerPages *FPages = nullptr;
    TLayerRows *FRows = nullptr;
    TLayerCommands *FCommands = nullptr;
    TLayerMenu *FLayerMenu = nullptr;
    TPlateGestures *FGestures = nullptr;
    THelpLinks *FHelpLinks = nullptr;
    knot::RecoveryKeeper *FRecovery = nullptr;
};
