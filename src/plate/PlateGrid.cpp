/*
 * Shows the model's picture pixel for pixel and passes input on as signals, changing no plate
 * state itself. A PictureChanged signal from the model refits the widget and schedules a repaint,
 * and paintEvent then copies just the exposed part.
 */
#include "plate/PlateGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

TPlateGrid::TPlateGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlateGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    connect(&FPlate, &TPlateModel::PictureChanged, this, &TPlateGrid::PictureChanged);
    setFixedSize(FPlate.PlateBitmap().size());
}

void TPlateGrid::PictureChanged()
{
    const QSize size = FPlate.PlateBitmap().size();
    // A picture redrawn at its old size needs only the repaint, not a new layout of the
    // surroundings.
    if (size != this->size())
        setFixedSize(size);
    update();
}

void TPlateGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Source and target are the same rectangle, so widget and picture coordinates agree and mouse
    // positions are picture pixels.
    const QRect exposed = event->rect() & QRect(QPoint(0, 0), FPlate.PlateBitmap().size());
    if (!exposed.isEmpty())
        painter.drawImage(exposed, FPlate.PlateBitmap(), exposed);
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
    // No arrow key has code 0, so other keys go to the base class, which leaves them to the
    // parent.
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
    if (event->angleDelta().y() < 0)
        emit OnMouseWhellDn(this);
    else
        emit OnMouseWhellUp(this);
    // The base class ignores the event, so an enclosing scroll area still receives the turn.
    QWidget::wheelEvent(event);
}

void TPlateGrid::mousePressEvent(QMouseEvent *event)
{
    emit OnMouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TPlateGrid::mouseMoveEvent(QMouseEvent *event)
{
    // A move has no single causing button, hence buttons(), the set held down.
    emit OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TPlateGrid::mouseReleaseEvent(QMouseEvent *event)
{
    emit OnMouseUp(event->button(), event->modifiers(), event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}
