/*
 * Lists installed font families by displayed name, keeping the family as row data for lookup and
 * result.
 */
#include "ui/FontNameBox.h"

#include "platform/FontFamilyNames.h"
#include "ui/FixedRowDelegate.h"

#include <QLocale>

TFontNameBox::TFontNameBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(32);
    setItemDelegate(new TFixedRowDelegate(kItemHeight, this));
}

void TFontNameBox::FillInstalledFamilies()
{
    clear();
    for (const knot::FontFamilyName &name : knot::InstalledFontFamilies(QLocale()))
        addItem(name.shown, name.family);
    // Adding the first item to an empty box selects it, so the selection is cleared again.
    setCurrentIndex(-1);
}

void TFontNameBox::SelectName(const QString &Name)
{
    // Family data is tried before shown text, so an exact family wins; if all three lookups fail,
    // -1 clears the selection.
    int index = findData(Name, Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        index = findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Any other name of the family: a design saved under another locale may carry one.
    if (index < 0)
        index = findData(knot::InstalledFamilyNamed(Name), Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
}

QString TFontNameBox::SelectedFamily() const
{
    return currentData().toString();
}
