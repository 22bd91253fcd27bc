// The window shows the design whoever changed it (its own fields, a menu, undo and redo,
// a new or opened design), and the small faults a first trial of the designer met.
#include "MainWindowFixture.h"
#include "document/DesignFile.h"
#include "plate/SettingRanges.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/PlateGrid.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using knot::test::ChooseFile;

class ChangePathTest : public QObject, knot::test::MainWindowFixture {
    Q_OBJECT

    QTemporaryDir dir;
    QString picture;

    template <typename T>
    T *Get(const char *name)
    {
        return knot::test::Control<T>(w.get(), name);
    }
    QLineEdit *Edit(const char *name) { return Get<QLineEdit>(name); }
    QCheckBox *Box(const char *name) { return Get<QCheckBox>(name); }
    QAction *Action(const char *name) { return Get<QAction>(name); }
    const TPlateModel &Plate() { return w->Plate(); }
    TPlateDocument &Document() { return w->Document(); }

    void AddText(const QString &text)
    {
        Edit("edtText")->setText(text);
        QTest::mouseClick(Get<QPushButton>("btnInputText"), Qt::LeftButton);
    }

    void AddPicture()
    {
        answers->SetFileAnswer(ChooseFile(picture));
        QTest::mouseClick(Get<QPushButton>("btnLoadImage"), Qt::LeftButton);
        QTRY_COMPARE(Plate().LayerCount() > 0 && Plate().IsImageLayer(), true);
    }

    void Click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }

    bool CurrentCutOut() { return Plate().LayerMode(Plate().LayerIndex()).CutOut; }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TApplication::UseUiFont();
        QVERIFY(dir.isValid());
        QImage photo = knot::NewRaster(30, 20);
        photo.fill(Qt::black);
        picture = dir.filePath(QStringLiteral("black.bmp"));
        QVERIFY(photo.save(picture, "BMP"));
    }
    void init()
    {
        QSettings().clear();
        OpenWindow();
    }
    void cleanup() { CloseWindow(); }

    // The 镂空 box and the menu's check say what the layer is, whichever route changed it;
    // one click on the box then always changes the layer.
    void cutOutShowsTheLayerWhoeverChangedIt()
    {
        AddText(QStringLiteral("福"));
        QCheckBox *box = Box("chkFontCutOut");
        QAction *menu = Action("actCutOutLayer");
        const auto inStep = [&](bool cutOut) {
            QCOMPARE(CurrentCutOut(), cutOut);
            QCOMPARE(box->isChecked(), cutOut);
            QCOMPARE(menu->isChecked(), cutOut);
        };
        menu->trigger();
        inStep(true);
        Document().UndoStack().undo();
        inStep(false);
        Document().UndoStack().redo();
        inStep(true);
        Click(box);
        inStep(false);
        Click(box);
        inStep(true);
        // The picture page's box likewise.
        AddPicture();
        QCheckBox *pictureBox = Box("chkImageCutOut");
        menu->trigger();
        QCOMPARE(pictureBox->isChecked(), true);
        Document().UndoStack().undo();
        QCOMPARE(pictureBox->isChecked(), false);
    }

    // A new design starts every box of the font page afresh: the next text is an ordinary
    // layer in the starting font, size and angle.
    void aNewDesignStartsEveryBoxAfresh()
    {
        Get<QComboBox>("cbxFontName")->setCurrentIndex(0);
        Edit("edtFontSize")->setText(QStringLiteral("30"));
        AddText(QStringLiteral("福"));
        Click(Box("chkFontCutOut"));
        Click(Box("chkFontBold"));
        Click(Box("chkFontVertical"));
        QVERIFY(CurrentCutOut());
        answers->SetMessageAnswer(QMessageBox::Discard);
        Action("actNew")->trigger();
        QCOMPARE(answers->TakeMessages().size(), 1); // the question about unsaved work
        QCOMPARE(Plate().LayerCount(), 0);
        for (const char *name : {"chkFontCutOut", "chkFontBold", "chkFontVertical", "chkImageCutOut"})
            QVERIFY2(!Box(name)->isChecked(), name);
        QCOMPARE(Get<TUpDown>("udFontSize")->Position(), knot::setting::FontSize.initial);
        QCOMPARE(Edit("edtFontSize")->text(), QString::number(knot::setting::FontSize.initial));
        AddText(QStringLiteral("寿"));
        QVERIFY(!CurrentCutOut());
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        QVERIFY(!data.Bold);
        QCOMPARE(data.FontSize, knot::setting::FontSize.initial);
    }

    // An opened design shows its current layer, a cut-out picture here.
    void anOpenedDesignShowsItsCurrentLayer()
    {
        AddText(QStringLiteral("福"));
        AddPicture();
        Action("actCutOutLayer")->trigger();
        const QString file = dir.filePath(QStringLiteral("cut.knotplate"));
        knot::SaveDesignFile(Document().Design(), file);
        Document().NewDesign();
        QVERIFY(!Box("chkImageCutOut")->isChecked());
        w->OpenFile(file);
        QCOMPARE(Plate().LayerCount(), 2);
        QVERIFY(Get<QWidget>("tsImage")->isEnabled());
        QVERIFY(Box("chkImageCutOut")->isChecked());
        QVERIFY(Action("actCutOutLayer")->isChecked());
    }

    // The scale fields take the dialog's range, so they show a fitted layer's real scale.
    void scaleFieldsShowScalesBelowTen()
    {
        AddPicture();
        TKnotImageLayerData data;
        Plate().GetImageLayerData(data);
        data.RateWidth = 6;
        data.RateHeight = 6;
        Document().ApplyImageSettings(data);
        QCOMPARE(Edit("edtRateWidth")->text(), QStringLiteral("6"));
        QCOMPARE(Get<TUpDown>("udRateHeight")->Position(), 6);
        Edit("edtRateWidth")->selectAll();
        QTest::keyClicks(Edit("edtRateWidth"), QStringLiteral("5"));
        Plate().GetImageLayerData(data);
        QCOMPARE(data.RateWidth, 5);
        QCOMPARE(data.RateHeight, 5); // locked
    }

    // Ctrl+A selects a field's text to type over it; what a field refuses is said.
    void numberFieldsSelectAllAndSayTheirRange()
    {
        QLineEdit *width = Edit("edtWidth");
        width->setFocus();
        QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(width, QStringLiteral("48"));
        QCOMPARE(width->text(), QStringLiteral("48"));
        QCOMPARE(Plate().PlateData().Width, 48);

        const auto saysRange = [&] {
            const QString said = Get<QStatusBar>("stbMain")->currentMessage();
            Get<QStatusBar>("stbMain")->clearMessage();
            return said.contains(QStringLiteral("8")) && said.contains(QStringLiteral("500"));
        };
        QTest::keyClick(width, Qt::Key_X); // a refused key
        QCOMPARE(width->text(), QStringLiteral("48"));
        QVERIFY(saysRange());
        QTest::keyClick(width, Qt::Key_0);
        QCOMPARE(Plate().PlateData().Width, 480);
        QVERIFY(!saysRange());
        QTest::keyClick(width, Qt::Key_0); // 4800: kept in the field, not taken
        QCOMPARE(width->text(), QStringLiteral("4800"));
        QCOMPARE(Plate().PlateData().Width, 480);
        QVERIFY(saysRange());
    }

    // Typing into one field is one step until the field loses the focus.
    void leavingAFieldEndsItsStep()
    {
        AddText(QStringLiteral("福"));
        QUndoStack &history = Document().UndoStack();
        const int before = history.count();
        QLineEdit *size = Edit("edtFontSize");
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("20"));
        QCOMPARE(history.count(), before + 1);
        Edit("edtFontAngle")->setFocus();
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("24"));
        QCOMPARE(history.count(), before + 2);
    }

    // A new or opened design starts at the zoom that shows it whole, up to 100 %.
    void aNewDesignStartsAtAFittingZoom()
    {
        auto *grid = Get<TPlateGrid>("PlateGrid");
        grid->SetZoom(400);
        Document().NewDesign();
        QVERIFY(grid->Zoom() <= 100);
        QVERIFY(grid->width() <= Get<QWidget>("ScrollBox1")->width());
        QCOMPARE(Get<QLabel>("lblZoom")->text(), QStringLiteral("%1%").arg(grid->Zoom()));
        TPlateDesign large = Document().Design();
        large.Plate.Width = 400;
        large.Plate.Height = 400;
        const QString file = dir.filePath(QStringLiteral("large.knotplate"));
        knot::SaveDesignFile(large, file);
        w->OpenFile(file);
        QVERIFY(grid->Zoom() < 100);
        Document().NewDesign();
        QCOMPARE(grid->Zoom(), 100); // 32 knots fit at 100 %
    }

    // The window comes back where and as large as it was.
    void theWindowKeepsItsPlaceAndSize()
    {
        w->showNormal();
        w->setGeometry(60, 70, 900, 700);
        QTRY_COMPARE(w->size(), QSize(900, 700));
        w->close();
        TfrmMain again;
        again.ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.size(), QSize(900, 700));
        QVERIFY(!again.isMaximized());
    }
};

QTEST_MAIN(ChangePathTest)
#include "ChangePathTest.moc"
