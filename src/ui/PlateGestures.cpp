/*
 * Turns the plate grid's signals into edits of the document, each handler running through
 * HandlerRunner. A press opens a gesture and notes the knot under it; moves then drag the layer or
 * paint, and the release closes the gesture. MovingLayer, LastColumn and LastRow carry a layer
 * drag from one event to the next. Wheel turns go to the stepKnotSize callback instead of the
 * document.
 */
#include "ui/PlateGestures.h"

#include "document/PlateDocument.h"
#include "ui/HandlerRunner.h"
#include "ui/WindowStatus.h"

#include <QCoreApplication>

namespace {

// Only these take part in the mouse combinations; the Windows/Meta key and the keypad
// mark do not.
Qt::KeyboardModifiers ShiftKeys(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// Alt clears with or without Ctrl. The match is exact, so Alt+Shift clears nothing.
bool Clears(Qt::KeyboardModifiers keys)
{
    return keys == Qt::AltModifier || keys == (Qt::ControlModifier | Qt::AltModifier);
}

QString NoLayerToPaint()
{
    return QCoreApplication::translate(
        "MainWindow", "描结要在当前图层上：指针下没有可描的图层。可用“图层 → 添加空白图层”添加一个铺满字版的图层");
}

} // namespace

TPlateGestures::TPlateGestures(QObject &owner, TPlateGrid &grid, TPlateDocument &document, TWindowStatus &status,
                               knot::HandlerRunner &runner, std::function<void(int)> stepKnotSize)
    : QObject(&owner), FGrid(grid), FDocument(document), FStatus(status), FRunner(runner)
{
    grid.SetPlate(&document.Plate());
    grid.setMouseTracking(true); // the status bar names the knot under the pointer
    connect(&grid, &TPlateGrid::OnArrowKeyDown, this,
            [this](int key) { FRunner.Run([&] { PlateGridArrowKeyDown(key); }); });
    // The callback is captured by value, because the constructor's parameter is gone by the time
    // the wheel turns.
    connect(&grid, &TPlateGrid::OnMouseWhellUp, this, [this, stepKnotSize] { FRunner.Run([&] { stepKnotSize(1); }); });
    connect(&grid, &TPlateGrid::OnMouseWhellDn, this, [this, stepKnotSize] { FRunner.Run([&] { stepKnotSize(-1); }); });
    connect(&grid, &TPlateGrid::OnMouseDown, this, [this](Qt::MouseButton, TShiftState shift, QPoint p) {
        FRunner.Run([&] { PlateGridMouseDown(shift, p); });
    });
    connect(&grid, &TPlateGrid::OnMouseMove, this,
            [this](TShiftState shift, QPoint p) { FRunner.Run([&] { PlateGridMouseMove(shift, p); }); });
    connect(&grid, &TPlateGrid::OnMouseUp, this, [this] { FRunner.Run([&] { PlateGridMouseUp(); }); });
}

void TPlateGestures::PlateGridArrowKeyDown(int ArrowKey)
{
    switch (ArrowKey) {
    case TPlateGrid::vkLeft: FDocument.MoveLayer(-1, 0); break;
    case TPlateGrid::vkRight: FDocument.MoveLayer(1, 0); break;
    case TPlateGrid::vkUp: FDocument.MoveLayer(0, -1); break;
    case TPlateGrid::vkDown: FDocument.MoveLayer(0, 1); break;
    default: break;
    }
}

bool TPlateGestures::KnotInsidePlate(int Column, int Row) const
{
    // Knots count from 1: on a plate 20 wide, columns 1 to 20 are inside, 0 and 21 outside.
    const TPlateGridData plate = FDocument.Plate().PlateData();
    return Column >= 1 && Column <= plate.Width && Row >= 1 && Row <= plate.Height;
}

void TPlateGestures::PlateGridMouseDown(TShiftState Shift, QPoint Position)
{
    FGrid.setFocus();
    // Begun ahead of the early return below, since the release calls EndGesture whatever the press
    // did.
    FDocument.BeginGesture(); // a drag that moves or paints is one step
    const TPlateModel &plate = FDocument.Plate();
    const QPoint knot = plate.PixelToKnot(Position);
    LastColumn = knot.x();
    LastRow = knot.y();
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    const bool paints = (Shift.Buttons == Qt::LeftButton && keys != Qt::NoModifier && keys != Qt::ShiftModifier)
                        || (Shift.Buttons == Qt::RightButton && keys == Qt::NoModifier);
    // Painting changes the current layer's raster: a press outside it (or on a hidden
    // layer) would do nothing without a word.
    const bool onPlate = KnotInsidePlate(LastColumn, LastRow);
    // A press off the plate, or the second of a double click, shows no message.
    if (paints && onPlate && !Shift.DoubleClick && !plate.KnotPixel(plate.LayerIndex(), LastColumn, LastRow))
        FStatus.ShowTimed(NoLayerToPaint());
    // The second press of a double click is dropped, so double-clicking the right button toggles
    // the knot once, not there and back.
    if (plate.LayerIndex() < 0 || !onPlate || Shift.DoubleClick)
        return;
    // Compared as a whole set: with left and right both held, neither branch runs.
    if (Shift.Buttons == Qt::LeftButton) {
        if (keys == Qt::NoModifier)
            MovingLayer = true;
        else if (keys == Qt::ControlModifier)
            FDocument.SetKnot(LastColumn, LastRow, false);
        else if (Clears(keys))
            FDocument.SetKnot(LastColumn, LastRow, true);
    } else if (Shift.Buttons == Qt::RightButton && keys == Qt::NoModifier) {
        // Toggling happens only on the press; the move handler wants the left button, so a right
        // drag does not flip knots along its way.
        FDocument.ToggleKnot(LastColumn, LastRow);
    }
}

void TPlateGestures::PlateGridMouseMove(TShiftState Shift, QPoint Position)
{
    // With mouse tracking on, this also runs with no button down, and the status text is cleared
    // once the pointer leaves the plate.
    const QPoint knot = FDocument.Plate().PixelToKnot(Position);
    FStatus.ShowKnot(KnotInsidePlate(knot.x(), knot.y())
                         ? QCoreApplication::translate("MainWindow", "第 %1 行，第 %2 列").arg(knot.y()).arg(knot.x())
                         : QString());
    // Handled before the bounds check, so a layer drag goes on while the pointer is off the plate.
    if (MovingLayer) {
        if (knot.x() != LastColumn || knot.y() != LastRow) // a move within one knot redraws nothing
            FDocument.MoveLayer(knot.x() - LastColumn, knot.y() - LastRow);
        // The next move is measured from here: pressed at column 5, moving to 7 shifts the layer
        // by 2, then on to 8 by 1 more.
        LastColumn = knot.x();
        LastRow = knot.y();
        return;
    }
    if (FDocument.Plate().LayerIndex() < 0 || !KnotInsidePlate(knot.x(), knot.y())
        || Shift.Buttons != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    if (keys == Qt::ControlModifier)
        FDocument.SetKnot(knot.x(), knot.y(), false);
    else if (Clears(keys))
        FDocument.SetKnot(knot.x(), knot.y(), true);
}

void TPlateGestures::PlateGridMouseUp()
{
    // The release of any button ends the layer drag, as the signal's arguments are not looked at.
    MovingLayer = false;
    FDocument.EndGesture();
}
