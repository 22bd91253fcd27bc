#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TPlateModel;

// The 图层 menu: adding text, a picture or a blank drawing layer, hiding, cutting out and
// deleting the current layer. The window gives what each command does; the menu follows
// the plate, so 隐藏 and 镂空 show the current layer's mode and the layer commands are
// enabled only while there is a current layer.
class TLayerMenu : public QObject {
    Q_OBJECT

public:
    struct THandlers {
        std::function<void()> AddText;
        std::function<void()> OpenPicture;
        std::function<void()> AddBlank;
        std::function<void(bool)> Hide;   // checked: hide the current layer
        std::function<void(bool)> CutOut; // checked: cut it out
        std::function<void()> Delete;
    };

    TLayerMenu(QWidget &window, QMenuBar &menuBar, const TPlateModel &plate, THandlers handlers);

    QMenu *Menu() const { return FMenu; }
    // Another way of adding a picture, listed right after 打开图片... (and after any added
    // before it).
    void AddPictureAction(QAction *Action);
    // The checks and the enabled commands as the current layer is now.
    void ShowCurrentLayer();

private:
    const TPlateModel &FPlate;
    QMenu *FMenu;
    QAction *FLastPicture; // the picture commands end here
    QAction *FHide;
    QAction *FCutOut;
    QAction *FDelete;
};
