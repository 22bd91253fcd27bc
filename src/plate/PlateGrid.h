#pragma once

#include "plate/PlateModel.h"

#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

// The plate on screen: shows the plate picture unscaled, is exactly as large as
// it, and turns keys, wheel turns and mouse presses into the plate's events.
// All plate state and drawing lives in the model it owns.
class TPlateGrid : public QWidget {
    Q_OBJECT

public:
    explicit TPlateGrid(QWidget *parent = nullptr);

    TPlateModel &Plate() { return FPlate; }
    const TPlateModel &Plate() const { return FPlate; }

    // Windows virtual-key codes of the arrow keys, which the handlers receive.
    static constexpr int vkLeft = 37;
    static constexpr int vkUp = 38;
    static constexpr int vkRight = 39;
    static constexpr int vkDown = 40;

signals:
    void OnArrowKeyDown(int ArrowKey);
    void OnMouseWhellUp(TPlateGrid *Sender);
    void OnMouseWhellDn(TPlateGrid *Sender);
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, QPoint Position);
    void OnMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, QPoint Position);
    void OnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, QPoint Position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PictureChanged();

    TPlateModel FPlate;
};
