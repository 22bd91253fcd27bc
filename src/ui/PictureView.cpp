#include "ui/PictureView.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

TPictureView::TPictureView(QWidget *parent) : QWidget(parent)
{
    // Every pixel it covers comes from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureView::SetPicture(const QImage *Picture, QSize Size)
{
    FPicture = Picture;
    resize(Size);
    update();
}

const QImage &TPictureView::Picture() const
{
    static const QImage none;
    return FPicture ? *FPicture : none;
}

void TPictureView::SetBeforePaint(std::function<void(const QRect &)> BeforePaint)
{
    FBeforePaint = std::move(BeforePaint);
}

void TPictureView::paintEvent(QPaintEvent *event)
{
    if (!FPicture || FPicture->isNull())
        return;
    const QRect exposed = event->rect() & FPicture->rect();
    if (FBeforePaint)
        FBeforePaint(exposed);
    QPainter painter(this);
    painter.drawImage(exposed.topLeft(), *FPicture, exposed);
}
