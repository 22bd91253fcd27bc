#pragma once

#include "chart/ChartPainter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// The chart's settings: paper, orientation, a knot's size on paper, the title, the cords'
// names and the run lists. Starts from what was last accepted (QSettings), the title from
// the one given until one was accepted, and keeps what is accepted.
class TChartDialog : public QDialog {
    Q_OBJECT

public:
    TChartDialog(QWidget *parent, const QString &Title);

    knot::ChartSettings Settings() const;
    void accept() override;

private:
    QComboBox *FPaper;
    QComboBox *FOrientation;
    QDoubleSpinBox *FKnotMm;
    QLineEdit *FTitle;
    QLineEdit *FBackName;
    QLineEdit *FFaceName;
    QCheckBox *FRunLists;
};
