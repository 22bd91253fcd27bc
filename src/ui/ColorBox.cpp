#include "ui/ColorBox.h"

#include "ui/FixedRowDelegate.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(TColor color)
{
    QPixmap pixmap(20, 12);
    pixmap.fill(QColor::fromRgb(knot::ToPixel(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(20, 12));
    setItemDelegate(new TFixedRowDelegate(16, this));
    const auto colors = knot::StandardColors();
    for (std::size_t i = 0; i < colors.size(); ++i)
        addItem(Swatch(colors[i].color), knot::ChineseColorName(colors[i].color),
                QVariant::fromValue(static_cast<uint>(colors[i].color)));
}

TColor TColorBox::Selected() const
{
    return static_cast<TColor>(currentData().toUInt());
}

void TColorBox::SetSelected(TColor Color)
{
    const int index = findData(QVariant::fromValue(static_cast<uint>(Color)));
    if (index >= 0)
        setCurrentIndex(index);
}

QString TColorBox::SelectedName() const
{
    const int index = currentIndex();
    const auto colors = knot::StandardColors();
    return index >= 0 && index < static_cast<int>(colors.size()) ? QLatin1String(colors[index].name) : QString();
}

void TColorBox::setSelectedName(const QString &Name)
{
    if (const auto color = knot::ParseColor(Name))
        SetSelected(*color);
}
