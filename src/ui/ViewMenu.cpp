/*
 * Builds the zoom menu and ties it to the plate view in both directions. A triggered action calls
 * the grid directly, and the grid's ZoomChanged signal brings the percentage back to a label in
 * the status bar, so the label follows zoom changes that do not come from the menu too. Everything
 * is wired in the constructor, and the window owns the object.
 */
#include "ui/ViewMenu.h"

#include "ui/PlateGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

TViewMenu::TViewMenu(QWidget &window, QMenuBar &menuBar, TPlateGrid &grid, QStatusBar &statusBar)
    : QObject(&window), FZoomLabel(new QLabel(&statusBar))
{
    QMenu *view = menuBar.addMenu(tr("视图(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    auto add = [&](const char *name, const QString &text, const QList<QKeySequence> &keys, auto handler) {
        QAction *action = view->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The grid is the connection's context, so the handlers, which hold it by reference, are
        // disconnected when it is destroyed.
        connect(action, &QAction::triggered, &grid, handler);
        window.addAction(action); // the shortcuts work with the menu bar hidden
    };
    // Ctrl+= is Ctrl++ without Shift on most keyboards, where + itself comes with Shift.
    add("actZoomIn", tr("放大(&I)"),
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
        [&grid] { grid.ZoomIn(); });
    add("actZoomOut", tr("缩小(&O)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [&grid] { grid.ZoomOut(); });
    view->addSeparator();
    add("actFitWindow", tr("适合窗口(&F)"), {}, [&grid] { grid.FitWindow(); });
    add("actActualSize", tr("实际大小(&A)"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
        [&grid] { grid.ActualSize(); });

    FZoomLabel->setObjectName(QStringLiteral("lblZoom"));
    statusBar.addPermanentWidget(FZoomLabel);
    connect(&grid, &TPlateGrid::ZoomChanged, this, &TViewMenu::ShowZoom);
    // Fills the label once by hand; otherwise it would stay blank until the first ZoomChanged.
    ShowZoom(grid.Zoom());
}

void TViewMenu::ShowZoom(int Percent)
{
    FZoomLabel->setText(QStringLiteral("%1%").arg(Percent));
}
