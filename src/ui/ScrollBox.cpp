#include "ui/ScrollBox.h"

#include <QEvent>

TScrollBox::TScrollBox(QWidget *parent) : QScrollArea(parent) {}

void TScrollBox::SetFooter(QWidget *Footer, int Height)
{
    FFooter = Footer;
    FFooterHeight = Height;
    Footer->setParent(this);
    setViewportMargins(0, 0, 0, Height);
    PlaceFooter();
    Footer->show();
}

bool TScrollBox::viewportEvent(QEvent *event)
{
    // The viewport moves and shrinks as the scroll bars come and go; the footer follows it.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        PlaceFooter();
    return QScrollArea::viewportEvent(event);
}

void TScrollBox::PlaceFooter()
{
    if (!FFooter)
        return;
    const QRect port = viewport()->geometry();
    FFooter->setGeometry(port.left(), port.bottom() + 1, port.width(), FFooterHeight);
}
