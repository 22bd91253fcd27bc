#pragma once

#include "platform/Color.h"

#include <QComboBox>

// A drop-down list of the 16 standard colours, each with a swatch and its Chinese name, and
// a last row 其他颜色... that opens the colour dialog. A colour that is not standard, chosen
// there or set by the program, shows as a custom row above it.
class TColorBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString selectedName READ SelectedName WRITE setSelectedName)

public:
    explicit TColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the colour: its standard row, or else the custom row, which then shows it.
    void SetSelected(TColor Color);
    // The English standard name ("red", "yellow", ...), or #RRGGBB for a custom colour, as
    // forms and the command line give the colour.
    QString SelectedName() const;
    void setSelectedName(const QString &Name);

    // The text of the last row.
    static QString OtherColorsText();

private:
    void IndexChanged(int Index);
    int OtherRow() const { return count() - 1; }
    int CustomRow() const; // -1 when there is none

    int FLastIndex = -1; // the row of the selected colour
};
