#include "ui/FontNameBox.h"

#include "ui/FixedRowDelegate.h"

#include <QCollator>
#include <QFontDatabase>

#include <algorithm>

TFontNameBox::TFontNameBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(32);
    setItemDelegate(new TFixedRowDelegate(kItemHeight, this));
}

void TFontNameBox::FillInstalledFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(families.begin(), families.end(), collator);
    families.removeDuplicates();
    clear();
    addItems(families);
    setCurrentIndex(-1);
}

void TFontNameBox::SelectName(const QString &Name)
{
    setCurrentIndex(findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}
