#include "plate/SettingRanges.h"
#include "ui/Application.h"
#include "ui/PlateGrid.h"

#include <QMainWindow>
#include <QScrollArea>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("结艺字版"));
    TPlateModel plate;
    plate.SetPlateData(knot::kStartingPlate);
    auto *scroll = new QScrollArea(&window);
    auto *grid = new TPlateGrid;
    grid->SetPlate(&plate);
    scroll->setWidget(grid);
    window.setCentralWidget(scroll);
    window.resize(760, 620);
    window.show();
    grid->setFocus();
    return app.exec();
}
