#include "ui/PictureView.h"

#include <QPaintEvent>
#include <QPainter>

TPictureView::TPictureView(QWidget *parent) : QWidget(parent)
{
    // Every pixel it covers comes from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureView::SetPicture(const QImage &Picture, QSize Size)
{
    FPicture = Picture;
    resize(Size);
    update();
}

void TPictureView::paintEvent(QPaintEvent *event)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    const QRect exposed = event->rect() & FPicture.rect();
    painter.drawImage(exposed.topLeft(), FPicture, exposed);
}
