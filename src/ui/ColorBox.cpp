#include "ui/ColorBox.h"

#include "ui/FixedRowDelegate.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// In the order of knot::StandardColors().
const std::array<const char16_t *, 16> kChineseNames{
    u"黑色", u"栗色", u"绿色", u"橄榄色", u"藏青", u"紫色", u"蓝绿", u"灰色",
    u"银色", u"红色", u"亮绿", u"黄色", u"蓝色", u"紫红", u"青色", u"白色",
};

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
        addItem(Swatch(colors[i].color), QString::fromUtf16(kChineseNames[i]),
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
