// The chart from the menu: the settings dialog, remembered, and the PDF it exports.
#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "chart/ChartPainter.h"
#include "document/DesignFile.h"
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

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

using knot::test::ChooseFile;
using knot::test::Control;
using knot::test::ModalAnswerer;

namespace {

// Answers the next chart settings dialog once: reads it, lets the test change it, then
// accepts or cancels.
class ChartDialogAnswer : public QObject {
public:
    // Must be constructed before the action is triggered: the trigger does not return while the
    // dialog is open, and this timer then fires from the dialog's own event loop.
    ChartDialogAnswer(std::function<void(TChartDialog &)> fill, bool accept) : fill_(std::move(fill)), accept_(accept)
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // The cast gives null for a file dialog or message box, which are left to
            // ModalAnswerer, and also while no modal window is open yet.
            auto *dialog = qobject_cast<TChartDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered_)
                return;
            // Set before fill_ runs, so a timer tick during the filling cannot answer the dialog a
            // second time.
            answered_ = true;
            fill_(*dialog);
            // Either call closes the dialog, which lets the waiting trigger return to the test.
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
    // Counts page objects only: the lookahead rejects "/Type /Pages", the page tree node, because
    // a letter follows "Page".
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
    // decoding.
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test, so
// every test begins with a new window and empty settings.
class ChartMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> w;
    // Shared by all tests in the run, so each file needs a name of its own.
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
        // Cleared before the window is made, so it cannot pick up choices stored by an earlier
        // test.
        QSettings().clear();
        w = std::make_unique<TfrmMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup()
    {
        w.reset();
        // Test mode, switched on in initTestCase, points this path at a test location. Without it
        // the user's own application data would be deleted.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void exportsTheChartWithTheSettingsAndRemembersThem()
    {
        // Given without an extension; the file is expected below with ".pdf" added.
        const QString path = dir.filePath(QStringLiteral("图表"));
        ModalAnswerer answers(ChooseFile(path));
        ChartDialogAnswer settings(
            [](TChartDialog &dialog) {
                // Index 1 is Letter here and Landscape in the next box, as the expected settings
                // below spell out.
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
        // A landscape Letter page is 11 inches wide, and 11 x 72 points = 792.
        QVERIFY(pdf.contains("/MediaBox [0 0 792"));
        knot::ChartSettings expected;
        // Repeats the page choices made in the dialog. The page count is then taken from a painter
        // given these settings and the same plate, so no fixed number has to be kept up to date.
        expected.page = {knot::ChartPaper::Letter, knot::ChartOrientation::Landscape, 10, 3.5, true};
        const knot::ChartPainter chart(knot::ChartPlateOf(w->Document().Plate(), QString()), expected);
        QCOMPARE(PdfPages(pdf), chart.PageCount());

        // The next time the dialog shows what was accepted; cancelling it asks for no file.
        knot::ChartSettings shown;
        ModalAnswerer none;
        // Reads the dialog without changing it and cancels, so the values seen are the remembered
        // ones.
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
        // This name was never typed, so it stays empty while the other one is remembered.
        QCOMPARE(shown.faceName, QString());
    }

    // The title is the design's: kept in its file, its name until one is typed, never the
    // last design's; paper and the other settings carry over to every design and start.
    void theTitleIsTheDesignsTheRestIsRemembered()
    {
        ModalAnswerer answers; // cancels every file dialog it is not told to answer
        // Opens the chart dialog once and returns what it showed on opening, with the placeholder
        // of the title field. It cancels unless told to accept.
        const auto chart = [this](const std::function<void(TChartDialog &)> &fill = {}, bool accept = false) {
            knot::ChartSettings shown;
            QString placeholder;
            ChartDialogAnswer answer(
                [&](TChartDialog &dialog) {
                    shown = dialog.Settings();
                    // Settings() puts the design's name in place of an empty title, so the field's
                    // own text is read to tell the two apart.
                    shown.title = Control<QLineEdit>(&dialog, "edtTitle")->text();
                    placeholder = Control<QLineEdit>(&dialog, "edtTitle")->placeholderText();
                    // Runs after the values are read, so what is returned never includes the
                    // changes made here.
                    if (fill)
                        fill(dialog);
                },
                accept);
            Control<QAction>(w.get(), "actExportChart")->trigger();
            if (!answer.answered_)
                qFatal("no chart dialog");
            // The lambda returns a value, so QVERIFY, which returns nothing on failure, cannot be
            // used in it; hence the qFatal above.
            return std::pair{shown, placeholder};
        };
        const auto saveAs = [&](const QString &path) {
            answers.SetFileAnswer(ChooseFile(path));
            Control<QAction>(w.get(), "actSaveAs")->trigger();
            // A failure here leaves just the lambda: it is recorded, but the test itself goes on.
            QVERIFY(QFile::exists(path));
        };
        // What an earlier version remembered is read no more.
        QSettings().setValue(QStringLiteral("chart/title"), QStringLiteral("old — 第 2 页"));
        // A new window, made after the old key was stored, so it would show that title if it still
        // read the key.
        w = std::make_unique<TfrmMain>();

        QCOMPARE(chart().first.title, QString()); // an unsaved design has no name
        // The file dialog that follows is cancelled, yet the title and the paper are kept:
        // accepting the settings is enough.
        chart(
            [](TChartDialog &dialog) {
                Control<QComboBox>(&dialog, "cmbPaper")->setCurrentIndex(1);
                Control<QLineEdit>(&dialog, "edtTitle")->setText(QStringLiteral(" first "));
            },
            true);
        // Refers into the present window and must not be used once w is replaced near the end.
        TPlateDocument &document = w->Document();
        // The spaces around the typed title are gone.
        QCOMPARE(document.Plate().Title(), QStringLiteral("first"));
        QVERIFY(document.IsModified());
        // Setting the title is an undo step like other changes. It is redone before saving, so
        // that the file carries it.
        document.UndoStack().undo();
        QCOMPARE(document.Plate().Title(), QString());
        document.UndoStack().redo();
        const QString first = dir.filePath(QStringLiteral("first-design.knotplate"));
        saveAs(first);
        QCOMPARE(knot::LoadDesignFile(first).Title, QStringLiteral("first"));

        // A new design starts without it; paper as chosen.
        Control<QAction>(w.get(), "actNew")->trigger();
        // These two variables are filled again by std::tie further down.
        auto [shown, placeholder] = chart();
        QCOMPARE(shown.title, QString());
        QCOMPARE(shown.page.paper, knot::ChartPaper::Letter);
        // Saved, its title is its name; accepted as it is, that changes nothing.
        const QString named = dir.filePath(QStringLiteral("盘长.knotplate"));
        saveAs(named);
        // Accepting the name as it stands must not store it as a title; otherwise the design would
        // count as modified.
        std::tie(shown, placeholder) = chart({}, true);
        QCOMPARE(shown.title, QStringLiteral("盘长"));
        QCOMPARE(placeholder, QStringLiteral("盘长"));
        QVERIFY(!document.IsModified());
        QCOMPARE(document.Plate().Title(), QString());
        // Emptied, the field means the design's name.
        chart([](TChartDialog &dialog) {
            // With the field empty the chart still gets the design's name, while the title to be
            // stored in the design stays empty.
            Control<QLineEdit>(&dialog, "edtTitle")->clear();
            QCOMPARE(dialog.Settings().title, QStringLiteral("盘长"));
            QCOMPARE(dialog.DesignTitle(), QString());
        });

        // Opened again, the first design has its title; a fresh start has none, paper as chosen.
        answers.SetFileAnswer(ChooseFile(first));
        Control<QAction>(w.get(), "actOpen")->trigger();
        QCOMPARE(chart().first.title, QStringLiteral("first"));
        // Stands for a fresh start of the program: the settings survive, the design does not.
        w = std::make_unique<TfrmMain>();
        std::tie(shown, placeholder) = chart();
        QCOMPARE(shown.title, QString());
        QCOMPARE(shown.page.paper, knot::ChartPaper::Letter);
        // Covers the whole test: no step brought up a message box, such as a question about
        // unsaved work.
        QCOMPARE(answers.TakeMessages(), QStringList());
    }
};

// Supplies main with a QApplication. As the Q_OBJECT class is defined in a .cpp file, moc's output
// has to be included after it.
QTEST_MAIN(ChartMenuTest)
#include "ChartMenuTest.moc"
