/*
 * Paints the rows of the layer list and turns mouse actions on them into changes of the document.
 * A click does not settle the selection itself: it sets the document's current layer, and Show
 * puts the list on that row when the change comes back. Presses on the eye are caught by an event
 * filter on the viewport, before the list handles them.
 */
#include "ui/LayerRows.h"

#include "document/LayerListModel.h"
#include "document/PlateDocument.h"
#include "platform/Rounding.h"
#include "ui/HandlerRunner.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using knot::LayerListModel;
using knot::PlateChangeFlag;

namespace {

constexpr int kEyeWidth = 18;
constexpr int kRowHeight = 17;
const QColor kSelectedRowColor(65, 121, 214);
const QColor kTagColor(160, 160, 160);

QRect EyeRect(const QRect &row)
{
    // QRect::right() is the last pixel inside, hence the + 1. A row from 0 and 200 wide has
    // right() 199, so its eye covers 182 to 199.
    return QRect(row.right() + 1 - kEyeWidth, row.top(), kEyeWidth, row.height());
}

// An open eye for a layer that shows; a closed one, struck through, for a hidden layer.
void DrawEye(QPainter &canvas, const QRect &box, bool hidden, bool selected)
{
    const QPointF c = QRectF(box).center();
    // Hidden is tested first, so a closed eye is grey on a selected row too.
    const QColor ink = hidden ? kTagColor : selected ? QColor(Qt::white) : QColor(Qt::black);
    // Pen, brush and antialiasing are put back by restore, so they do not leak into what is drawn
    // next.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(QPen(ink, 1.2));
    canvas.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(c.x() - 6, c.y());
    // The curve reaches only half way to its control point: each lid bulges 3 pixels, and the open
    // eye is 12 wide and 6 high.
    lids.quadTo(c.x(), c.y() - 6, c.x() + 6, c.y());
    if (!hidden) {
        lids.quadTo(c.x(), c.y() + 6, c.x() - 6, c.y());
        canvas.drawPath(lids);
        canvas.setBrush(ink);
        canvas.drawEllipse(c, 1.8, 1.8);
    } else {
        canvas.drawPath(lids);
        canvas.drawLine(QPointF(c.x() - 6, c.y() + 5), QPointF(c.x() + 6, c.y() - 5));
    }
    canvas.restore();
}

} // namespace

TLayerRows::TLayerRows(QObject &owner, Ui::TfrmMain &ui, TPlateDocument &document, knot::HandlerRunner &runner)
    : QObject(&owner), ui(ui), FDocument(document), FRunner(runner)
{
    ui.lstLayer->setModel(&FDocument.LayerList());
    ui.lstLayer->SetItemHeight(kRowHeight);
    // Three rows at least; a short window scrolls the column rather than hide them.
    ui.lstLayer->setMinimumHeight(3 * kRowHeight + 2 * ui.lstLayer->frameWidth());
    ui.lstLayer->SetOnDrawItem(
        [this](QPainter &canvas, int index, const QRect &rect, bool selected) { DrawRow(canvas, index, rect, selected); });
    // In a Qt item view mouse events go to the viewport, not to the list widget, so the filter has
    // to sit there.
    ui.lstLayer->viewport()->installEventFilter(this);
    connect(ui.lstLayer, &TOwnerDrawListBox::Click, this, [this] { FRunner.Run([&] { lstLayerClick(); }); });
    connect(ui.lstLayer, &TOwnerDrawListBox::DblClick, this, [this] { FRunner.Run([&] { lstLayerDblClick(); }); });
}

void TLayerRows::Show(const knot::PlateChange &Change)
{
    // A change of a layer's record or mode moves neither the selection nor the number of layers.
    if (!(Change.What & (PlateChangeFlag::CurrentLayer | PlateChangeFlag::LayerList | PlateChangeFlag::Design)))
        return;
    ui.lstLayer->SetItemIndex(FDocument.Plate().LayerIndex());
    ui.btnDeleteLayer->setEnabled(FDocument.Plate().LayerCount() > 0);
}

// The order of painting matters: text first, then tag, 镂空 and eye, each clearing its own
// background so that a long text does not show through.
void TLayerRows::DrawRow(QPainter &Canvas, int Index, const QRect &Rect, bool Selected) const
{
    const TOwnerDrawListBox &list = *ui.lstLayer;
    const QColor rowColor = Selected ? kSelectedRowColor : list.palette().color(QPalette::Base);
    Canvas.fillRect(Rect, rowColor);
    // Checked after the fill, so an index outside the list still gets a clean background.
    if (Index < 0 || Index >= list.count())
        return;
    const QFont font = list.font();
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    // Dividing by 2.0L keeps the half pixel for the rounding: a text 14 high in a 17-high row
    // leaves 1.5 above it, which integer division would cut to 1.
    const int y = Rect.top() + static_cast<int>(knot::RoundEven((Rect.height() - h) / 2.0L));
    const int x = Rect.left() + 2;
    Canvas.setFont(font);
    Canvas.setPen(Selected ? Qt::white : Qt::black);
    Canvas.drawText(QRect(x, y, Rect.right() - x + 1, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    list.ItemText(Index));
    // The kind tag again, grey on the row colour, over the start of the text.
    const QString tag = list.ItemData(Index, LayerListModel::KindRole).toInt() == lkText ? LayerListModel::TextTag()
                                                                                           : LayerListModel::ImageTag();
    // Covers the black tag exactly only while the item text begins with this same tag in the same
    // font.
    const QRect tagRect(x, y, metrics.horizontalAdvance(tag), h);
    Canvas.fillRect(tagRect, rowColor);
    Canvas.setPen(kTagColor);
    Canvas.drawText(tagRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tag);
    // The mode at the right end, over the end of a long text: 镂空 in grey, then the eye.
    const QRect eye = EyeRect(Rect);
    if (list.ItemData(Index, LayerListModel::CutOutRole).toBool()) {
        const QString cutOut = QCoreApplication::translate("MainWindow", "镂空");
        const int width = metrics.horizontalAdvance(cutOut) + 4;
        // With the eye at 182 and a label 24 wide, width is 28 and the box runs from 154 to 181.
        // The 4 extra pixels separate the label from the eye.
        const QRect cutRect(eye.left() - width, y, width, h);
        Canvas.fillRect(cutRect, rowColor);
        Canvas.drawText(cutRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cutOut);
    }
    Canvas.fillRect(eye, rowColor);
    DrawEye(Canvas, eye, list.ItemData(Index, LayerListModel::HiddenRole).toBool(), Selected);
}

bool TLayerRows::eventFilter(QObject *watched, QEvent *event)
{
    // Qt reports the second press of a quick pair as a double click, so both types are taken;
    // otherwise fast presses on an eye would toggle it only every other time.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->parent() == ui.lstLayer && watched->isWidgetType())
        return EyePress(event);
    return QObject::eventFilter(watched, event);
}

// A press on a row's eye hides or shows that layer, and selects nothing.
bool TLayerRows::EyePress(QEvent *Event)
{
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    for (int row = 0; row < ui.lstLayer->count(); ++row) {
        const QRect rect = ui.lstLayer->ItemRect(row);
        if (!rect.contains(at))
            continue;
        // Returning false lets the list have the press, so the rest of the row still selects.
        if (!EyeRect(rect).contains(at))
            return false;
        FRunner.Run([&] { FDocument.SetLayerHidden(row, !FDocument.Plate().LayerMode(row).Hidden); });
        // Returning true stops the press here; the list never sees it and the current layer stays.
        return true;
    }
    return false;
}

void TLayerRows::lstLayerClick()
{
    // There may be no chosen row; the focus goes to the plate in either case.
    if (const int row = ui.lstLayer->ItemIndex(); row >= 0)
        FDocument.SetLayerIndex(row);
    ui.PlateGrid->setFocus();
}

void TLayerRows::lstLayerDblClick()
{
    if (ui.lstLayer->ItemIndex() >= 0)
        FDocument.CenterLayer();
    ui.PlateGrid->setFocus();
}
