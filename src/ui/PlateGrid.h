#pragma once

#include "plate/PlateModel.h"
#include "plate/PlateView.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QScrollArea;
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

// The plate on screen: shows the plate picture at a zoom (10 to 800 percent), is exactly
// as large as the zoomed picture, and turns keys, wheel turns and mouse presses into the
// plate's events, at positions of the plate picture's pixels whatever the zoom. The
// zoomed view is drawn from the knots, only where exposed; the picture never changes
// with the zoom. The plate itself (state and drawing) is a model that its owner hands in.
class TPlateGrid : public QWidget {
    Q_OBJECT

public:
    explicit TPlateGrid(QWidget *parent = nullptr);

    // The plate shown; it must outlive this widget or be replaced first.
    void SetPlate(const TPlateModel *Plate);
    const TPlateModel *Plate() const { return FPlate; }

    // The zoom in percent. Zooming keeps the picture point under Anchor (widget pixels)
    // where it is on screen when the widget lies in a scroll area; without an anchor, the
    // middle of what is visible.
    int Zoom() const { return FZoom.Percent(); }
    const knot::PlateZoom &ViewZoom() const { return FZoom; }
    void SetZoom(int Percent);
    void SetZoom(int Percent, QPoint Anchor);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom, up to Largest, at which the whole plate shows in the scroll area.
    void FitWindow(int Largest = knot::PlateZoom::kMaxPercent);
    void ActualSize() { SetZoom(100); }

    // Windows virtual-key codes of the arrow keys, which the handlers receive.
    static constexpr int vkLeft = 37;
    static constexpr int vkUp = 38;
    static constexpr int vkRight = 39;
    static constexpr int vkDown = 40;

signals:
    void OnArrowKeyDown(int ArrowKey);
    void ZoomChanged(int Percent);
    void OnMouseWhellUp(TPlateGrid *Sender);
    void OnMouseWhellDn(TPlateGrid *Sender);
    // Positions are pixels of the plate picture: the widget's pixel under the point
    // (truncated toward minus infinity, so a point anywhere inside a pixel names that
    // pixel), then the picture pixel that view pixel shows.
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
    QPoint PictureOf(const QMouseEvent *event) const;
    QScrollArea *ScrollArea() const;
    QPoint VisibleMiddle() const;

    QPointer<const TPlateModel> FPlate;
    QMetaObject::Connection FPictureConnection;
    int FPercent = 100;
    knot::PlateZoom FZoom;
    knot::PlateViewPainter FViewPainter;
    QImage FViewBuffer;         // reused by every paint at a zoom other than 100
    knot::KnotCounts FShownCounts; // the counts the zoomed view's labels show
};
