#include "ui/PlateGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "platform/Raster.h"

#include <algorithm>
#include <cmath>

namespace {

TShiftState ShiftOf(const QMouseEvent *event, bool doubleClick)
{
    return {event->buttons(), event->modifiers(), doubleClick};
}

} // namespace

// Truncated, not rounded: on a scaled screen a point near a cell's right edge still
// lies in that cell; then the picture pixel that view pixel shows.
QPoint TPlateGrid::PictureOf(const QMouseEvent *event) const
{
    const QPointF p = event->position();
    const QPoint pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    return FPercent == 100 ? pixel : FZoom.ToPicture(pixel);
}

TPlateGrid::TPlateGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlateGrid"));
    // Focus by a click or from its owner, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    setFixedSize(0, 0);
}

void TPlateGrid::SetPlate(const TPlateModel *Plate)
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
    if (FPlate) {
        const TPlateGridData data = FPlate->PlateData();
        FZoom = knot::PlateZoom(data.Width, data.Height, data.KnotSize, FPlate->Margin(), FPercent);
    } else {
        FZoom = knot::PlateZoom();
    }
    const QSize size = !FPlate ? QSize(0, 0) : FPercent == 100 ? FPlate->PlateBitmap().size() : FZoom.ViewSize();
    if (size != this->size())
        setFixedSize(size);
}

// Only what the change redrew: an edit of one knot repaints one cell and two counts.
void TPlateGrid::PictureChanged()
{
    const QSize before = size();
    ShowSize();
    if (!FPlate) {
        update();
        return;
    }
    if (FPercent == 100) {
        update(FPlate->ChangedRegion());
        return;
    }
    const QRegion &changed = FPlate->ChangedRegion();
    if (size() != before || changed.boundingRect() == FPlate->PlateBitmap().rect()) {
        update();
    } else {
        QRegion region;
        for (const QRect &rect : changed)
            region += FZoom.ToView(rect);
        // The view's labels lie elsewhere than the picture's: its own counts that changed.
        region += FViewPainter.CountsChanged(*FPlate, FZoom, FShownCounts);
        update(region);
    }
    if (knot::PlateViewPainter::ShowsLabels(*FPlate, FZoom))
        FShownCounts = FPlate->Counts();
}

void TPlateGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!FPlate) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    if (FPercent == 100) {
        const QImage &picture = FPlate->PlateBitmap();
        for (const QRect &rect : event->region()) {
            const QRect exposed = rect & picture.rect();
            if (!exposed.isEmpty())
                painter.drawImage(exposed, picture, exposed);
        }
        return;
    }
    if (knot::PlateViewPainter::ShowsLabels(*FPlate, FZoom))
        FShownCounts = FPlate->Counts();
    // In tiles, so that the buffer stays the size of a screen however large the exposed part.
    constexpr int kTile = 2048;
    const QRect view(QPoint(0, 0), FZoom.ViewSize());
    for (const QRect &rect : event->region()) {
        const QRect exposed = rect & view;
        for (int y = exposed.top(); y <= exposed.bottom(); y += kTile)
            for (int x = exposed.left(); x <= exposed.right(); x += kTile) {
                const QRect tile = QRect(x, y, kTile, kTile) & exposed;
                if (FViewBuffer.width() < tile.width() || FViewBuffer.height() < tile.height()) {
                    FViewBuffer = knot::NewRaster(std::max(FViewBuffer.width(), tile.width()),
                                                  std::max(FViewBuffer.height(), tile.height()));
                    if (FViewBuffer.isNull())
                        return; // no memory for the view: it stays as it was
                }
                FViewPainter.Draw(FViewBuffer, tile, *FPlate, FZoom);
                painter.drawImage(tile.topLeft(), FViewBuffer, QRect(QPoint(0, 0), tile.size()));
            }
    }
}

QScrollArea *TPlateGrid::ScrollArea() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    return nullptr;
}

QPoint TPlateGrid::VisibleMiddle() const
{
    const QRect visible = visibleRegion().boundingRect();
    return visible.isEmpty() ? rect().center() : visible.center();
}

void TPlateGrid::SetZoom(int Percent)
{
    SetZoom(Percent, VisibleMiddle());
}

void TPlateGrid::SetZoom(int Percent, QPoint Anchor)
{
    Percent = std::clamp(Percent, knot::PlateZoom::kMinPercent, knot::PlateZoom::kMaxPercent);
    if (Percent == FPercent)
        return;
    QScrollArea *area = ScrollArea();
    const QPoint onScreen = area ? mapTo(area->viewport(), Anchor) : Anchor;
    // The picture pixel under the anchor goes back under it; off the picture, the same
    // share of the view.
    const QPoint pixel = FZoom.ToPicture(Anchor);
    const QSize old = size();
    const double fx = old.width() > 0 ? (Anchor.x() + 0.5) / old.width() : 0.5;
    const double fy = old.height() > 0 ? (Anchor.y() + 0.5) / old.height() : 0.5;
    FPercent = Percent;
    ShowSize();
    if (FPlate && knot::PlateViewPainter::ShowsLabels(*FPlate, FZoom))
        FShownCounts = FPlate->Counts();
    update();
    if (area && area->widget()) {
        // The scroll area learns the new size from its layout: let it, then scroll.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect shown = FZoom.ToView(QRect(pixel, QSize(1, 1)));
        const QPoint anchor = !shown.isEmpty() ? shown.center()
                                               : QPoint(static_cast<int>(fx * width()), static_cast<int>(fy * height()));
        const QPoint inContents = mapTo(area->widget(), anchor);
        area->horizontalScrollBar()->setValue(inContents.x() - onScreen.x());
        area->verticalScrollBar()->setValue(inContents.y() - onScreen.y());
    }
    emit ZoomChanged(FPercent);
}

void TPlateGrid::ZoomIn()
{
    SetZoom(knot::PlateZoom::StepUp(FPercent));
}

void TPlateGrid::ZoomOut()
{
    SetZoom(knot::PlateZoom::StepDown(FPercent));
}

void TPlateGrid::FitWindow(int Largest)
{
    QScrollArea *area = ScrollArea();
    if (!FPlate || !area)
        return;
    // The room the scroll area gives without scroll bars, less what lies around the plate.
    QSize room = area->maximumViewportSize();
    if (QWidget *contents = area->widget(); contents && contents->layout()) {
        const QMargins around = contents->layout()->contentsMargins();
        room -= QSize(around.left() + around.right(), around.top() + around.bottom());
    }
    const TPlateGridData data = FPlate->PlateData();
    int fit = knot::PlateZoom::kMinPercent;
    for (int p = std::min(Largest, knot::PlateZoom::kMaxPercent); p > knot::PlateZoom::kMinPercent; --p) {
        const QSize view = knot::PlateZoom(data.Width, data.Height, data.KnotSize, FPlate->Margin(), p).ViewSize();
        if (view.width() <= room.width() && view.height() <= room.height()) {
            fit = p;
            break;
        }
    }
    SetZoom(fit);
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
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() != 0) {
            const QPointF p = event->position();
            const QPoint at(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
            SetZoom(delta.y() > 0 ? knot::PlateZoom::StepUp(FPercent) : knot::PlateZoom::StepDown(FPercent), at);
        }
        event->accept();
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
    emit OnMouseDown(event->button(), ShiftOf(event, false), PictureOf(event));
}

void TPlateGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit OnMouseDown(event->button(), ShiftOf(event, true), PictureOf(event));
}

void TPlateGrid::mouseMoveEvent(QMouseEvent *event)
{
    emit OnMouseMove(ShiftOf(event, false), PictureOf(event));
}

void TPlateGrid::mouseReleaseEvent(QMouseEvent *event)
{
    emit OnMouseUp(event->button(), ShiftOf(event, false), PictureOf(event));
}
