// The chart from the menu: the settings dialog, remembered, and the PDF it exports.
#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "chart/ChartPainter.h"
#include "document/PlateDocument.h"
#include "ui/Application.h"
#include "ui/ChartDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using knot::test::ChooseFile;
using knot::test::Control;
using knot::test::ModalAnswerer;

namespace {

// Answers the next chart settings dialog once: reads it, lets the test change it, then
// accepts or cancels.
class ChartDialogAnswer : public QObject {
public:
    ChartDialogAnswer(std::function<void(TChartDialog &)> fill, bool accept) : fill_(std::move(fill)), accept_(accept)
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<TChartDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered_)
                return;
            answered_ = true;
            fill_(*dialog);
            accept_ ? dialog->accept() : dialog->reject();
        });
        timer_.start();
    }
    bool answered_ = false;

private:
    std::function<void(TChartDialog &)> fill_;
    bool accept_;
    QTimer timer_;
};

int PdfPages(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

} // namespace

class ChartMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> w;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TApplication::UseUiFont();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        QSettings().clear();
        w = std::make_unique<TfrmMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup()
    {
        w.reset();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void exportsTheChartWithTheSettingsAndRemembersThem()
    {
        const QString path = dir.filePath(QStringLiteral("图表"));
        ModalAnswerer answers(ChooseFile(path));
        ChartDialogAnswer settings(
            [](TChartDialog &dialog) {
                Control<QComboBox>(&dialog, "cmbPaper")->setCurrentIndex(1);
                Control<QComboBox>(&dialog, "cmbOrientation")->setCurrentIndex(1);
                Control<QDoubleSpinBox>(&dialog, "edtKnotMm")->setValue(3.5);
                Control<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral("福"));
                Control<QLineEdit>(&dialog, "edtBackName")->setText(QStringLiteral("大红"));
                Control<QCheckBox>(&dialog, "chkRunLists")->setChecked(true);
            },
            true);
        Control<QAction>(w.get(), "actExportChart")->trigger();
        QVERIFY(settings.answered_);
        QCOMPARE(answers.dialogTitles, QStringList{QStringLiteral("导出图表 PDF")});
        QVERIFY(answers.messages.isEmpty());

        QFile file(path + QStringLiteral(".pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.contains("/MediaBox [0 0 792"));
        knot::ChartSettings expected;
        expected.page = {knot::ChartPaper::Letter, knot::ChartOrientation::Landscape, 10, 3.5, true};
        const knot::ChartPainter chart(knot::ChartPlateOf(w->Document().Plate(), QString()), expected);
        QCOMPARE(PdfPages(pdf), chart.PageCount());

        // The next time the dialog shows what was accepted; cancelling it asks for no file.
        knot::ChartSettings shown;
        ModalAnswerer none;
        ChartDialogAnswer again([&shown](TChartDialog &dialog) { shown = dialog.Settings(); }, false);
        Control<QAction>(w.get(), "actExportChart")->trigger();
        QVERIFY(again.answered_);
        QVERIFY(none.dialogTitles.isEmpty());
        QCOMPARE(shown.page.paper, knot::ChartPaper::Letter);
        QCOMPARE(shown.page.orientation, knot::ChartOrientation::Landscape);
        QCOMPARE(shown.page.knotMm, 3.5);
        QVERIFY(shown.page.runLists);
        QCOMPARE(shown.title, QStringLiteral("福"));
        QCOMPARE(shown.backName, QStringLiteral("大红"));
        QCOMPARE(shown.faceName, QString());
    }
};

QTEST_MAIN(ChartMenuTest)
#include "ChartMenuTest.moc"
