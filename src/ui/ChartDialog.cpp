/*
 * Lets the user choose how a chart is laid out and remembers the choices between runs. The
 * constructor fills the controls from QSettings, except for the title, which comes from the
 * caller. Settings() reads the controls afresh at each call, and DesignTitle() builds on it, so
 * both can be asked after the dialog has closed. Only accept() writes to the store; cancelling
 * leaves it as it was.
 */
#include "ui/ChartDialog.h"

#include "document/DesignFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

namespace {

const QString kPaperKey = QStringLiteral("chart/paper");
const QString kOrientationKey = QStringLiteral("chart/orientation");
const QString kKnotMmKey = QStringLiteral("chart/knotMm");
const QString kBackNameKey = QStringLiteral("chart/backName");
const QString kFaceNameKey = QStringLiteral("chart/faceName");
const QString kRunListsKey = QStringLiteral("chart/runLists");
// Where earlier versions kept the title, which belongs to the design now.
const QString kOldTitleKey = QStringLiteral("chart/title");

// Returns the control it has named, so that creating and naming fit into one member initializer.
template <typename T>
T *Named(T *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

// FDesignName is declared first in the class and so is ready when FTitle falls back on it. It is
// trimmed because DesignTitle() compares it with a trimmed title.
TChartDialog::TChartDialog(QWidget *parent, const QString &Title, const QString &DesignName)
    : QDialog(parent), FDesignName(DesignName.trimmed()), FPaper(Named(new QComboBox(this), "cmbPaper")),
      FOrientation(Named(new QComboBox(this), "cmbOrientation")), FKnotMm(Named(new QDoubleSpinBox(this), "edtKnotMm")),
      FTitle(Named(new QLineEdit(Title.isEmpty() ? FDesignName : Title, this), "edtTitle")),
      FBackName(Named(new QLineEdit(this), "edtBackName")),
      FFaceName(Named(new QLineEdit(this), "edtFaceName")),
      FRunLists(Named(new QCheckBox(tr("每行右侧列出连续的结（如“5红 3黄 7红”）"), this), "chkRunLists"))
{
    setObjectName(QStringLiteral("dlgChart"));
    setWindowTitle(tr("图表设置"));
    // The order of the entries carries meaning here and for the orientation below: loading,
    // Settings() and accept() take index 1 as Letter or landscape, and anything else as A4 or
    // portrait.
    FPaper->addItem(QStringLiteral("A4"));
    FPaper->addItem(QStringLiteral("Letter"));
    FOrientation->addItem(tr("纵向"));
    FOrientation->addItem(tr("横向"));
    const knot::SettingRange &range = knot::setting::ChartKnotMm;
    // The range and the decimals must be set before the stored value is loaded: the spin box then
    // pulls a value outside the range to the nearest limit and rounds it to one decimal.
    FKnotMm->setRange(range.minimum, range.maximum);
    FKnotMm->setSingleStep(0.5);
    FKnotMm->setDecimals(1);
    FKnotMm->setSuffix(tr(" 毫米"));
    FBackName->setPlaceholderText(tr("默认为颜色名"));
    FFaceName->setPlaceholderText(tr("默认为颜色名"));
    FTitle->setMaxLength(knot::kMaxDesignTitleLength);
    FTitle->setPlaceholderText(FDesignName);
    FBackName->setMaxLength(20);
    FFaceName->setMaxLength(20);

    const QSettings settings;
    // A missing or unknown entry falls back to the first item, A4, as it does to portrait in the
    // next line.
    FPaper->setCurrentIndex(settings.value(kPaperKey).toString() == QLatin1String("Letter") ? 1 : 0);
    FOrientation->setCurrentIndex(settings.value(kOrientationKey).toString() == QLatin1String("landscape") ? 1 : 0);
    FKnotMm->setValue(settings.value(kKnotMmKey, range.initial).toDouble());
    FBackName->setText(settings.value(kBackNameKey).toString());
    FFaceName->setText(settings.value(kFaceNameKey).toString());
    FRunLists->setChecked(settings.value(kRunListsKey, false).toBool());

    auto *form = new QFormLayout(this);
    form->addRow(tr("纸张："), FPaper);
    form->addRow(tr("方向："), FOrientation);
    form->addRow(tr("每个结的大小："), FKnotMm);
    form->addRow(tr("标题："), FTitle);
    form->addRow(tr("背景结的线名："), FBackName);
    form->addRow(tr("前景结的线名："), FFaceName);
    form->addRow(FRunLists);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // accept is virtual, so the OK button reaches the override below, which saves the choices
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

knot::ChartSettings TChartDialog::Settings() const
{
    knot::ChartSettings chart;
    chart.page.paper = FPaper->currentIndex() == 1 ? knot::ChartPaper::Letter : knot::ChartPaper::A4;
    chart.page.orientation =
        FOrientation->currentIndex() == 1 ? knot::ChartOrientation::Landscape : knot::ChartOrientation::Portrait;
    chart.page.knotMm = FKnotMm->value();
    chart.page.runLists = FRunLists->isChecked();
    // An empty title is the design's name, as the design keeps it.
    chart.title = FTitle->text().trimmed().isEmpty() ? FDesignName : FTitle->text().trimmed();
    chart.backName = FBackName->text().trimmed();
    chart.faceName = FFaceName->text().trimmed();
    return chart;
}

QString TChartDialog::DesignTitle() const
{
    const QString title = Settings().title;
    // With the design name "rose", a title of " rose " or an empty one gives "", so the title goes
    // on following the file's name if that changes; "lily" is returned as it is.
    return title == FDesignName ? QString() : title;
}

void TChartDialog::accept()
{
    QSettings settings;
    // The paper names are not translated, so the shown text can be stored. The orientation's
    // entries are, which is why fixed words are stored for it, the ones the constructor compares
    // with.
    settings.setValue(kPaperKey, FPaper->currentText());
    settings.setValue(kOrientationKey,
                      FOrientation->currentIndex() == 1 ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    settings.setValue(kKnotMmKey, FKnotMm->value());
    settings.remove(kOldTitleKey);
    settings.setValue(kBackNameKey, FBackName->text().trimmed());
    settings.setValue(kFaceNameKey, FFaceName->text().trimmed());
    settings.setValue(kRunListsKey, FRunLists->isChecked());
    // The base class closes the dialog with the Accepted result that the owner's exec() waits for.
    QDialog::accept();
}
