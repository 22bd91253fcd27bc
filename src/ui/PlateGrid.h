#pragma once

#include "plate/PlateModel.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

// The buttons and keys down at a mouse event, as one set, and whether the press is
// the second of a double click: the handlers act only on exact combinations.
struct TShiftState {
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    bool DoubleClick = false;

    bool operator==(const TShiftState &) const = default;
};
Q_DECLARE_METATYPE(TShiftState)

// The plate on screen: shows the plate picture unscaled, is exactly as large as it,
// and turns keys, wheel turns and mouse presses into the plate's events. The plate
// itself (state and drawing) is a model that its owner hands in.
class TPlateGrid : public QWidget {
    Q_OBJECT

public:
    explicit TPlateGrid(QWidget *parent = nullptr);

    // The plate shown; it must outlive this widget or be replaced first.
    void SetPlate(TPlateModel *Plate);
    TPlateModel *Plate() const { return FPlate; }

    // Windows virtual-key codes of the arrow keys, which the handlers receive.
    static constexpr int vkLeft = 37;
    static constexpr int vkUp = 38;
    static constexpr int vkRight = 39;
    static constexpr int vkDown = 40;

signals:
    void OnArrowKeyDown(int ArrowKey);
    void OnMouseWhellUp(TPlateGrid *Sender);
    void OnMouseWhellDn(TPlateGrid *Sender);
    // Positions are in the widget's pixels, truncated toward minus infinity, so a point
    // anywhere inside a pixel names that pixel.
    void OnMouseDown(Qt::MouseButton Button, TShiftState Shift, QPoint Position);
    void OnMouseMove(TShiftState Shift, QPoint Position);
    void OnMouseUp(Qt::MouseButton Button, TShiftState Shift, QPoint Position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PictureChanged();
    void ShowSize();

    QPointer<TPlateModel> FPlate;
    QMetaObject::Connection FPictureConnection;
};
