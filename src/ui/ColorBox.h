#pragma once

#include "platform/Color.h"

#include <QComboBox>

// A drop-down list of the 16 standard colours, each with a swatch and its Chinese name.
class TColorBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString selectedName READ SelectedName WRITE setSelectedName)

public:
    explicit TColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects a standard colour; one that is not in the list leaves the selection.
    void SetSelected(TColor Color);
    // The English standard name ("red", "yellow", ...), as forms give the colour.
    QString SelectedName() const;
    void setSelectedName(const QString &Name);
};
