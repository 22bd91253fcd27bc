#pragma once

#include "ui/LayerMenu.h"

#include <QObject>

class QWidget;
class TLayerPages;
class TPlateDocument;
class TWindowStatus;
namespace Ui {
class TfrmMain;
}
namespace knot {
class HandlerRunner;
}

// The commands that add and delete layers: the text box with its 确定, 打开图片..., a blank
// drawing layer, 删除当前图层, and what the 图层 menu does with them. The list, its
// selection and the pages follow the document.
class TLayerCommands : public QObject {
    Q_OBJECT

public:
    TLayerCommands(QWidget &window, Ui::TfrmMain &ui, TPlateDocument &document, TLayerPages &pages,
                   TWindowStatus &status, knot::HandlerRunner &runner);

    TLayerMenu::THandlers MenuHandlers();
    // A picture file as a new layer; false when its name is of no kind the program reads
    // (said in a message). A file that cannot be read throws.
    bool LoadImageLayer(const QString &FileName);

private:
    void edtTextChange();
    void AddTextLayer();
    void btnLoadImageClick();
    void AddBlankLayer();
    void DeleteLayer();

    QWidget &FWindow;
    Ui::TfrmMain &ui;
    TPlateDocument &FDocument;
    TLayerPages &FPages;
    TWindowStatus &FStatus;
    knot::HandlerRunner &FRunner;
};
