#include "ui/PlateGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

TShiftState ShiftOf(const QMouseEvent *event, bool doubleClick)
{
    return {event->buttons(), event->modifiers(), doubleClick};
}

// Truncated, not rounded: on a scaled screen a point near a cell's right edge still
// lies in that cell.
QPoint PixelOf(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

} // namespace

TPlateGrid::TPlateGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlateGrid"));
    // Focus by a click or from its owner, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    setFixedSize(0, 0);
}

void TPlateGrid::SetPlate(TPlateModel *Plate)
{
    disconnect(FPictureConnection);
    FPlate = Plate;
    if (FPlate)
        FPictureConnection = connect(FPlate, &TPlateModel::PictureChanged, this, &TPlateGrid::PictureChanged);
    ShowSize();
    update();
}

void TPlateGrid::ShowSize()
{
    const QSize size = FPlate ? FPlate->PlateBitmap().size() : QSize(0, 0);
    if (size != this->size())
        setFixedSize(size);
}

// Only what the change redrew: an edit of one knot repaints one cell and two counts.
void TPlateGrid::PictureChanged()
{
    ShowSize();
    update(FPlate ? FPlate->ChangedRegion() : QRegion(rect()));
}

void TPlateGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!FPlate) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    const QImage &picture = FPlate->PlateBitmap();
    for (const QRect &rect : event->region()) {
        const QRect exposed = rect & picture.rect();
        if (!exposed.isEmpty())
            painter.drawImage(exposed, picture, exposed);
    }
}

void TPlateGrid::keyPressEvent(QKeyEvent *event)
{
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Left: code = vkLeft; break;
    case Qt::Key_Up: code = vkUp; break;
    case Qt::Key_Right: code = vkRight; break;
    case Qt::Key_Down: code = vkDown; break;
    default: break;
    }
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit OnArrowKeyDown(code);
    // Taken here: passed on, the scroll area around the plate would scroll as the layer moves.
    event->accept();
}

void TPlateGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A sideways wheel or swipe is left to the scroll area around the plate.
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        event->ignore();
        return;
    }
    if (delta.y() < 0)
        emit OnMouseWhellDn(this);
    else
        emit OnMouseWhellUp(this);
    // Taken here: passed on, the scroll area would also scroll as the knots change size.
    event->accept();
}

void TPlateGrid::mousePressEvent(QMouseEvent *event)
{
    emit OnMouseDown(event->button(), ShiftOf(event, false), PixelOf(event));
}

void TPlateGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit OnMouseDown(event->button(), ShiftOf(event, true), PixelOf(event));
}

void TPlateGrid::mouseMoveEvent(QMouseEvent *event)
{
    emit OnMouseMove(ShiftOf(event, false), PixelOf(event));
}

void TPlateGrid::mouseReleaseEvent(QMouseEvent *event)
{
    emit OnMouseUp(event->button(), ShiftOf(event, false), PixelOf(event));
}
