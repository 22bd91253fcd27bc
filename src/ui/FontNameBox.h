#pragma once

#include <QComboBox>

// The installed font families as a drop-down list the user picks from (no typing), each
// under its name in the user's language; the family itself is the row's data.
class TFontNameBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFontNameBox(QWidget *parent = nullptr);

    // The height of a row of the dropped-down list, in pixels.
    static constexpr int kItemHeight = 12;

    // Fills the list with the installed families, foundry duplicates merged, under the names
    // of the default locale's language, sorted as people read them.
    void FillInstalledFamilies();
    // Selects the family of that name (or shown under that name, or bearing it as another of
    // its names, with or without a foundry); none when the list has no such entry.
    void SelectName(const QString &Name);
    // The family of the selected row, as a layer record takes it; "" when none is selected.
    QString SelectedFamily() const;
};
