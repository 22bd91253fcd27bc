#include "plate/PlateGrid.h"
#include "ui/Application.h"

#include <QMainWindow>
#include <QScrollArea>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("结艺字版"));
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("sbxPlate"));
    scroll->setAlignment(Qt::AlignCenter);
    auto *plate = new TPlateGrid;
    plate->Plate().SetPlateData({32, 32, 11, knot::clRed, knot::clYellow});
    scroll->setWidget(plate);
    window.setCentralWidget(scroll);
    window.resize(760, 620);
    window.show();
    plate->setFocus();
    return app.exec();
}
