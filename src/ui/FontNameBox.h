#pragma once

#include <QComboBox>

// The installed font families as a drop-down list the user picks from (no typing).
class TFontNameBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFontNameBox(QWidget *parent = nullptr);

    // The height of a row of the dropped-down list, in pixels.
    static constexpr int kItemHeight = 12;

    // Fills the list with the installed families, sorted as people read them.
    void FillInstalledFamilies();
    // Selects the entry of that name; none when the list has no such entry.
    void SelectName(const QString &Name);
};
