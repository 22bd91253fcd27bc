#include "ui/ColorBox.h"

#include "ui/FixedRowDelegate.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

constexpr int kCustomRole = Qt::UserRole + 1; // true on the custom row

QIcon Swatch(TColor color)
{
    QPixmap pixmap(20, 12);
    pixmap.fill(QColor::fromRgb(knot::ToPixel(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

QString HexName(TColor color)
{
    return QStringLiteral("#%1%2%3")
        .arg(knot::RedOf(color), 2, 16, QLatin1Char('0'))
        .arg(knot::GreenOf(color), 2, 16, QLatin1Char('0'))
        .arg(knot::BlueOf(color), 2, 16, QLatin1Char('0'))
        .toUpper();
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
    addItem(OtherColorsText()); // no colour of its own
    FLastIndex = currentIndex();
    // Connected first, so that every other receiver of the change already finds the colour
    // the user chose in the dialog, or the one before when the dialog was cancelled.
    connect(this, &QComboBox::currentIndexChanged, this, &TColorBox::IndexChanged);
}

QString TColorBox::OtherColorsText()
{
    return tr("其他颜色...");
}

int TColorBox::CustomRow() const
{
    const int row = OtherRow() - 1;
    return row >= 0 && itemData(row, kCustomRole).toBool() ? row : -1;
}

void TColorBox::IndexChanged(int Index)
{
    if (Index != OtherRow() || Index < 0) {
        FLastIndex = Index;
        return;
    }
    // The last row is no colour: the box goes back to the colour it had, then asks.
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(FLastIndex);
    }
    QColorDialog dialog(QColor::fromRgb(knot::ToPixel(Selected())), this);
    dialog.setObjectName(QStringLiteral("dlgOtherColor"));
    dialog.setWindowTitle(tr("其他颜色"));
    dialog.setOption(QColorDialog::DontUseNativeDialog); // the same dialog on every desktop
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    const QSignalBlocker quiet(this); // the change that brought the user here reports it
    SetSelected(knot::FromPixel(dialog.selectedColor().rgb()));
}

TColor TColorBox::Selected() const
{
    return static_cast<TColor>(currentData().toUInt());
}

void TColorBox::SetSelected(TColor Color)
{
    int index = -1;
    for (int row = 0; row < OtherRow(); ++row)
        if (!itemData(row, kCustomRole).toBool() && itemData(row).toUInt() == Color)
            index = row;
    if (index < 0) {
        index = CustomRow();
        if (index < 0) {
            index = OtherRow();
            insertItem(index, QString());
            setItemData(index, true, kCustomRole);
        }
        setItemIcon(index, Swatch(Color));
        setItemText(index, HexName(Color)); // the box is narrow: the code says it all
        setItemData(index, QVariant::fromValue(static_cast<uint>(Color)));
    }
    setCurrentIndex(index);
    FLastIndex = index;
}

QString TColorBox::SelectedName() const
{
    const int index = currentIndex();
    if (index < 0 || index >= OtherRow())
        return QString();
    if (itemData(index, kCustomRole).toBool())
        return HexName(Selected());
    return QLatin1String(knot::StandardColors()[static_cast<std::size_t>(index)].name);
}

void TColorBox::setSelectedName(const QString &Name)
{
    if (const auto color = knot::ParseColor(Name))
        SetSelected(*color);
}
