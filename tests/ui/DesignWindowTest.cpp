// Designs in the real window: the menu and its shortcuts, undo and redo, the caption,
// dropped files, and unsaved work that survives a close or a killed designer.
#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "document/DesignFile.h"
#include "document/RecoveryKeeper.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/OwnerDrawListBox.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using knot::test::ChooseFile;
using knot::test::ModalAnswerer;

class DesignWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> w;
    std::unique_ptr<ModalAnswerer> answers;
    QTemporaryDir dir;
    QString picture;

    template <typename T>
    T *Get(const char *name)
    {
        return knot::test::Control<T>(w.get(), name);
    }

    void NewWindow()
    {
        w = std::make_unique<TfrmMain>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // A closed modal dialog leaves no window active on the offscreen platform.
        if (QApplication::activeWindow() != w.get()) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key, modifiers);
    }

    void AddText(const QString &text)
    {
        Get<QLineEdit>("edtText")->setText(text);
        QTest::mouseClick(Get<QPushButton>("btnInputText"), Qt::LeftButton);
    }

    QPoint KnotCentre(int column, int row) const
    {
        const int k = w->Plate().PlateData().KnotSize;
        const int m = w->Plate().Margin();
        return {m + (column - 1) * k + k / 2, m + (row - 1) * k + k / 2};
    }

    // A design of a picture, a text and knots painted with Ctrl and the left button.
    void MakeDesign()
    {
        answers->SetFileAnswer(ChooseFile(picture));
        QTest::mouseClick(Get<QPushButton>("btnLoadImage"), Qt::LeftButton);
        AddText(QStringLiteral("福"));
        QWidget *grid = Get<QWidget>("PlateGrid");
        QTest::mousePress(grid, Qt::LeftButton, Qt::ControlModifier, KnotCentre(20, 20));
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::ControlModifier, KnotCentre(20, 20));
    }

    static QStringList TDesignMenuRecent() { return QSettings().value(QStringLiteral("recentDesigns")).toStringList(); }

    QStringList Rows()
    {
        QStringList rows;
        auto *list = Get<TOwnerDrawListBox>("lstLayer");
        for (int i = 0; i < list->count(); ++i)
            rows << list->ItemText(i);
        return rows;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // settings and recovery files of the tests' own
        TApplication::UseUiFont();
        QVERIFY(dir.isValid());
        QImage photo = knot::NewRaster(30, 20);
        photo.fill(knot::kWhitePixel);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 15; ++x)
                photo.setPixel(x, y, qRgb(0, 0, 0));
        picture = dir.filePath(QStringLiteral("half.bmp"));
        QVERIFY(photo.save(picture, "BMP"));
    }

    void init()
    {
        QSettings().clear(); // no recent designs or folders from an earlier run
        answers = std::make_unique<ModalAnswerer>();
        NewWindow();
    }

    void cleanup()
    {
        if (w)
            w->Document().UndoStack().clear();
        w.reset();
        answers.reset();
        // No recovery file passes from one test to the next.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    // Saved, closed, opened again: the same layers, knots and picture, and a clean start.
    void aSavedDesignOpensAsItWas()
    {
        MakeDesign();
        QVERIFY(w->isWindowModified());
        const QImage before = w->Plate().PlateBitmap().copy();
        const QStringList rows = Rows();
        const QString path = dir.filePath(QStringLiteral("mine.knotplate"));
        answers->SetFileAnswer(ChooseFile(path));
        Keys(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(path));
        QVERIFY(!w->isWindowModified());
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("mine.knotplate")));
        QVERIFY(Get<QStatusBar>("stbMain")->currentMessage().contains(QStringLiteral("已保存到")));
        QStatusTipEvent hint(QStringLiteral("提示"));
        QCoreApplication::sendEvent(w.get(), &hint); // the pointer back over the plate
        QVERIFY(Get<QStatusBar>("stbMain")->currentMessage().contains(QStringLiteral("已保存到")));

        w.reset();
        NewWindow();
        QString openedIn; // the folder of the last answered design dialog
        answers->SetFileAnswer([&](QFileDialog &dialog) {
            openedIn = dialog.directory().absolutePath();
            ChooseFile(path)(dialog);
        });
        Keys(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(openedIn, QDir(dir.path()).absolutePath());
        QCOMPARE(TDesignMenuRecent(), QStringList{path});
        QCOMPARE(Rows(), rows);
        QCOMPARE(w->Plate().PlateBitmap(), before);
        QVERIFY(!w->Document().UndoStack().canUndo());
        QVERIFY(!w->isWindowModified());
        QCOMPARE(answers->TakeMessages(), QStringList());
    }

    // Ctrl+Z undoes each step, Ctrl+Y and Ctrl+Shift+Z redo it; the list and plate follow.
    void theShortcutsUndoAndRedo()
    {
        MakeDesign();
        const QImage painted = w->Plate().PlateBitmap().copy();
        Keys(Qt::Key_Z, Qt::ControlModifier); // the painted knot
        QVERIFY(w->Plate().PlateBitmap() != painted);
        Keys(Qt::Key_Z, Qt::ControlModifier); // the text
        QCOMPARE(Rows(), QStringList{QStringLiteral("[图片] half.bmp")});
        Keys(Qt::Key_Y, Qt::ControlModifier);
        Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Rows(), (QStringList{QStringLiteral("[图片] half.bmp"), QStringLiteral("[文字] 福")}));
        QCOMPARE(w->Plate().PlateBitmap(), painted);
        // Typed into a field, undo is still the design's.
        auto *size = Get<QLineEdit>("edtKnotSize");
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("15"));
        QCOMPARE(w->Plate().PlateData().KnotSize, 15);
        QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->Plate().PlateData().KnotSize, 11);
        QCOMPARE(size->text(), QStringLiteral("11"));
    }

    // A picture dropped adds a layer; a design dropped opens.
    void droppedFilesOpen()
    {
        auto drop = [&](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &dropped);
        };
        drop(picture);
        QCOMPARE(Rows(), QStringList{QStringLiteral("[图片] half.bmp")});
        TPlateDesign design;
        design.Plate = {20, 20, 5, knot::clRed, knot::clYellow};
        const QString path = dir.filePath(QStringLiteral("dropped.knotplate"));
        knot::SaveDesignFile(design, path);
        answers->SetMessageAnswer(QMessageBox::Discard); // the picture layer is unsaved work
        drop(path);
        QCOMPARE(Rows(), QStringList());
        QCOMPARE(w->Plate().PlateData().Width, 20);
        QCOMPARE(w->Document().FileName(), path);
    }

    // Closing asks nothing and keeps unsaved work; the next start brings it back.
    void unsavedWorkComesBackAfterAClose()
    {
        MakeDesign();
        const QImage before = w->Plate().PlateBitmap().copy();
        w->close();
        QCOMPARE(answers->TakeMessages(), QStringList());
        w.reset();
        NewWindow();
        answers->SetMessageAnswer(QMessageBox::Yes);
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages(), QStringList{QStringLiteral("恢复上次未保存的设计？")});
        QCOMPARE(w->Plate().PlateBitmap(), before);
        QVERIFY(w->isWindowModified());
    }

    // A designer killed mid-work loses nothing older than the recovery interval.
    void aKilledDesignerLosesNothingOlder()
    {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess designer;
        designer.setProcessEnvironment(environment);
        designer.start(QStringLiteral(KNOTPLATE_DESIGNER), {picture}); // the picture becomes a layer: unsaved work
        QVERIFY(designer.waitForStarted());
        QString recovery;
        QDeadlineTimer deadline(3 * knot::RecoveryKeeper::kDefaultIntervalMs + 15000);
        while (recovery.isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(100);
            QDirIterator files(home.path(), {QStringLiteral("*.knotplate")}, QDir::Files, QDirIterator::Subdirectories);
            if (files.hasNext())
                recovery = files.next();
        }
        QTest::qWait(200); // the file is renamed into place whole; let the writer finish its name file
        designer.kill();
        designer.waitForFinished();
        QVERIFY2(!recovery.isEmpty(), "no recovery file was written");
        const TPlateDesign design = knot::LoadDesignFile(recovery);
        QCOMPARE(design.Layers.size(), std::size_t{1});
        QCOMPARE(design.Layers[0].File.Name, QStringLiteral("half.bmp"));
    }
};

QTEST_MAIN(DesignWindowTest)
#include "DesignWindowTest.moc"
