#pragma once

#include <QObject>

class QLabel;
class QMenuBar;
class QStatusBar;
class QWidget;
class TPlateGrid;

// The 视图 menu (zoom in and out, fit the window, actual size) and the status bar field
// that shows the plate view's zoom. Its shortcuts work wherever the window has the focus.
class TViewMenu : public QObject {
    Q_OBJECT

public:
    TViewMenu(QWidget &window, QMenuBar &menuBar, TPlateGrid &grid, QStatusBar &statusBar);

private:
    void ShowZoom(int Percent);

    QLabel *FZoomLabel;
};
