#pragma once

#include "chart/ChartPainter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// The chart's settings: paper, orientation, a knot's size on paper, the title, the cords'
// names and the run lists. Starts from what was last accepted (QSettings) and keeps what is
// accepted, except the title: that is the design's, given here and read back by the owner.
class TChartDialog : public QDialog {
    Q_OBJECT

public:
    // Title: the design's own title, "" for none; DesignName: the title an empty one means.
    TChartDialog(QWidget *parent, const QString &Title, const QString &DesignName);

    knot::ChartSettings Settings() const;
    // The title for the design to keep: "" when it is the design's name.
    QString DesignTitle() const;
    void accept() override;

private:
    QString FDesignName;
    QComboBox *FPaper;
    QComboBox *FOrientation;
    QDoubleSpinBox *FKnotMm;
    QLineEdit *FTitle;
    QLineEdit *FBackName;
    QLineEdit *FFaceName;
    QCheckBox *FRunLists;
};
