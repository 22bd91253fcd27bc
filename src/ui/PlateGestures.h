#pragma once

#include "ui/PlateGrid.h"

#include <QObject>

#include <functional>

class TPlateDocument;
class TWindowStatus;
namespace knot {
class HandlerRunner;
}

// What the mouse, the arrow keys and the wheel do on the plate: a left drag moves the
// current layer, Ctrl+left paints knots, Alt+left clears them, the right button toggles
// one; the arrows move the layer a knot; the wheel asks for another knot size. The status
// bar names the knot under the pointer, and says why a paint press did nothing.
class TPlateGestures : public QObject {
    Q_OBJECT

public:
    TPlateGestures(QObject &owner, TPlateGrid &grid, TPlateDocument &document, TWindowStatus &status,
                   knot::HandlerRunner &runner, std::function<void(int)> stepKnotSize);

private:
    void PlateGridArrowKeyDown(int ArrowKey);
    void PlateGridMouseDown(TShiftState Shift, QPoint Position);
    void PlateGridMouseMove(TShiftState Shift, QPoint Position);
    void PlateGridMouseUp();
    bool KnotInsidePlate(int Column, int Row) const;

    TPlateGrid &FGrid;
    TPlateDocument &FDocument;
    TWindowStatus &FStatus;
    knot::HandlerRunner &FRunner;
    bool MovingLayer = false;
    int LastColumn = 0;
    int LastRow = 0;
};
