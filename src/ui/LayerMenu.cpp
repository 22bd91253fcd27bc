/*
 * Builds the 图层 menu and keeps its checks and enabled items in step with the plate. Commands go
 * out through the handlers passed in; their effect comes back through the plate's Changed signal,
 * which runs ShowCurrentLayer, so the menu stores no layer state of its own.
 */
#include "ui/LayerMenu.h"

#include "plate/PlateModel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

TLayerMenu::TLayerMenu(QWidget &window, QMenuBar &menuBar, const TPlateModel &plate, THandlers handlers)
    : QObject(&window), FPlate(plate)
{
    FMenu = menuBar.addMenu(tr("图层(&L)"));
    FMenu->setObjectName(QStringLiteral("mnuLayer"));
    auto add = [&](const char *name, const QString &text, const QString &tip) {
        QAction *action = FMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(tip);
        return action;
    };
    auto plain = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
            // Calling an empty std::function throws, so an item given no handler does nothing
            // instead.
            if (handler)
                handler();
        });
    };
    auto checkable = [this](QAction *action, std::function<void(bool)> handler) {
        action->setCheckable(true);
        // Connected to triggered, not toggled: setChecked in ShowCurrentLayer raises only toggled,
        // so refreshing the checks never runs a handler.
        connect(action, &QAction::triggered, this, [this, handler = std::move(handler)](bool checked) {
            if (handler)
                handler(checked);
            ShowCurrentLayer(); // a refused change leaves the check as the layer is
        });
    };
    plain(add("actAddText", tr("添加文字(&T)"), tr("把文字框里的文字添加为文字图层")),
          std::move(handlers.AddText));
    FLastPicture = add("actOpenPicture", tr("打开图片(&P)..."), tr("载入一个图片文件作为图片图层"));
    plain(FLastPicture, std::move(handlers.OpenPicture));
    plain(add("actAddBlankLayer", tr("添加空白图层(&B)"), tr("添加一个与字版一样大的白色图层，在上面用 Ctrl+左键描结")),
          std::move(handlers.AddBlank));
    FMenu->addSeparator();
    FHide = add("actHideLayer", tr("隐藏(&H)"), tr("隐藏当前图层：它保留位置和设置，但不起作用"));
    checkable(FHide, std::move(handlers.Hide));
    FCutOut = add("actCutOutLayer", tr("镂空(&C)"), tr("当前图层有墨处的结在其他图层合成之后成为背景结"));
    checkable(FCutOut, std::move(handlers.CutOut));
    FMenu->addSeparator();
    FDelete = add("actDeleteLayer", tr("删除(&D)"), tr("删除当前图层（可以撤销）"));
    plain(FDelete, std::move(handlers.Delete));

    connect(&plate, &TPlateModel::Changed, this, &TLayerMenu::ShowCurrentLayer);
    // Sets the checks and enabled items once now, before the first change of the plate arrives.
    ShowCurrentLayer();
}

void TLayerMenu::AddPictureAction(QAction *Action)
{
    const QList<QAction *> actions = FMenu->actions();
    const qsizetype after = actions.indexOf(FLastPicture);
    // With 打开图片 at index 1, the new action goes in before the one at index 2. A null position,
    // used when nothing follows, appends.
    FMenu->insertAction(after + 1 < actions.size() ? actions[after + 1] : nullptr, Action);
    // The next picture action goes after this one, so they keep the order of the calls.
    FLastPicture = Action;
}

void TLayerMenu::ShowCurrentLayer()
{
    const int index = FPlate.LayerIndex();
    const bool any = index >= 0;
    // With no layer the default mode is shown, and the plate is not asked for a negative index.
    const TLayerMode mode = any ? FPlate.LayerMode(index) : TLayerMode{};
    for (QAction *action : {FHide, FCutOut, FDelete})
        action->setEnabled(any);
    FHide->setChecked(mode.Hidden);
    FCutOut->setChecked(mode.CutOut);
}
