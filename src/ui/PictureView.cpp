#include "ui/PictureView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

TPictureView::TPictureView(QWidget *parent) : QWidget(parent)
{
    // Every pixel it covers comes from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureView::SetPicture(const QImage *Picture, QSize Size, int Scale)
{
    FPicture = Picture;
    FScale = std::max(Scale, 1);
    resize(Size * FScale);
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
    // The picture pixels under the exposed part, whole ones at its edges.
    const QRect shown = event->rect();
    const QRect exposed = QRect(QPoint(shown.left() / FScale, shown.top() / FScale),
                                QPoint(shown.right() / FScale, shown.bottom() / FScale))
                          & FPicture->rect();
    if (exposed.isEmpty())
        return;
    if (FBeforePaint)
        FBeforePaint(exposed);
    QPainter painter(this);
    if (FScale == 1)
        painter.drawImage(exposed.topLeft(), *FPicture, exposed);
    else // without smooth transformation: nearest pixel, each a square block
        painter.drawImage(QRect(exposed.topLeft() * FScale, exposed.size() * FScale), *FPicture, exposed);
}
