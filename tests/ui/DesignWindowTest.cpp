// Designs in the real window: the menu and its shortcuts, undo and redo, the caption,
// dropped files, and unsaved work that survives a close or a killed designer, kept by
// each window for itself, never lost without the user's word.
#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "document/DesignFile.h"
#include "document/RecoveryFiles.h"
#include "document/RecoveryKeeper.h"
#include "../support/FileSizeLimit.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/OwnerDrawListBox.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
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
#include <vector>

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

    static QString DataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // The recovery files in the data folder, of running windows and of gone ones.
    static QStringList RecoveryFiles()
    {
        return QDir(DataFolder()).entryList({QStringLiteral("recovery*.knotplate")}, QDir::Files);
    }

    // Work a window that is gone left in the data folder: text layers, under a file name.
    static void LeaveRecovery(const QStringList &texts, const QString &fileName = QString())
    {
        TPlateDocument document;
        knot::RecoveryKeeper keeper(document, DataFolder());
        if (!fileName.isEmpty())
            document.MarkSaved(fileName);
        for (const QString &text : texts) {
            TKnotFontLayerData data;
            data.Text = text;
            document.AddFontLayer(data);
        }
        keeper.Flush();
        QVERIFY(keeper.HasRecovery());
    }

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
        // ... and of this run's own: the run in another locale may go on beside this one, and
        // its gone windows' recoveries would be offered here.
        QCoreApplication::setApplicationName(
            QStringLiteral("%1-%2").arg(QCoreApplication::applicationName()).arg(QCoreApplication::applicationPid()));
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

    void cleanupTestCase() { QFile::remove(QSettings().fileName()); }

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
        const QStringList asked = answers->TakeMessages();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(QStringLiteral("上次未保存的设计“未命名”可以恢复")), qPrintable(asked[0]));
        QCOMPARE(w->Plate().PlateBitmap(), before);
        QVERIFY(w->isWindowModified());
    }

    // Two windows at once: each writes its own recovery, neither offers or removes the
    // other's while it runs, and the work of the one that is gone is offered to the next.
    void eachWindowKeepsItsOwnRecovery()
    {
        MakeDesign();
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 10000);
        auto other = std::make_unique<TfrmMain>();
        TKnotFontLayerData data;
        data.Text = QStringLiteral("寿");
        other->Document().AddFontLayer(data);
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 2, 10000);
        other->OfferRecovery();
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages(), QStringList()); // both windows still run

        answers->SetFileAnswer(ChooseFile(dir.filePath(QStringLiteral("first.knotplate"))));
        Keys(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(RecoveryFiles().size(), 1); // the other window's work stays
        other.reset();
        w.reset();
        NewWindow();
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages().size(), 1);
        QCOMPARE(Rows(), QStringList{QStringLiteral("[文字] 寿")});
        QVERIFY(w->isWindowModified());
    }

    // One question per left recovery: 丢弃 says the work is lost and can be taken back,
    // 另存为… keeps it in a design file without touching the window, 恢复 brings it into
    // the window, or into a window of its own when this one already holds work.
    void eachLeftRecoveryIsAskedAbout()
    {
        const QString shou = dir.filePath(QStringLiteral("shou.knotplate"));
        LeaveRecovery({QStringLiteral("福")});
        QTest::qWait(1100); // the files' times tell their order
        LeaveRecovery({QStringLiteral("寿")}, shou);
        const QString kept = dir.filePath(QStringLiteral("kept.knotplate"));
        answers->SetFileAnswer(ChooseFile(kept));
        answers->QueueMessageAnswers({QMessageBox::Discard, QMessageBox::No, QMessageBox::Save, QMessageBox::Yes});
        w->OfferRecovery();
        const QStringList asked = answers->TakeMessages();
        QCOMPARE(asked.size(), 4);
        QVERIFY2(asked[0].contains(QStringLiteral("“未命名”")), qPrintable(asked[0]));
        QVERIFY2(asked[1].contains(QStringLiteral("永久丢失")), qPrintable(asked[1]));
        QCOMPARE(asked[2], asked[0]); // not discarded: asked again
        QVERIFY2(asked[3].contains(QStringLiteral("“shou.knotplate”")), qPrintable(asked[3]));
        const TPlateDesign saved = knot::LoadDesignFile(kept);
        QCOMPARE(saved.Layers.size(), std::size_t{1});
        QCOMPARE(saved.Layers[0].Font.Text, QStringLiteral("福"));
        QCOMPARE(Rows(), QStringList{QStringLiteral("[文字] 寿")});
        QCOMPARE(w->Document().FileName(), shou);
        QVERIFY(w->isWindowModified());
        QCOMPARE(RecoveryFiles().size(), 1); // the recovered work, kept now by this window

        LeaveRecovery({QStringLiteral("禄")});
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages().size(), 1);
        TfrmMain *opened = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfrmMain *>(window); main && main != w.get())
                opened = main;
        QVERIFY(opened);
        const std::unique_ptr<TfrmMain> owned(opened);
        QCOMPARE(opened->Plate().LayerCount(), 1);
        QCOMPARE(Rows(), QStringList{QStringLiteral("[文字] 寿")});

        LeaveRecovery({QStringLiteral("喜")});
        answers->QueueMessageAnswers({QMessageBox::Discard, QMessageBox::Yes});
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages().size(), 2);
        QCOMPARE(RecoveryFiles().size(), 2); // this window's and the opened one's
    }

    // A recovery that cannot be read is said so and kept aside, byte for byte; it is not
    // offered again.
    void aDamagedRecoveryIsKeptAside()
    {
        const QByteArray junk("PK not a design");
        QVERIFY(QDir().mkpath(DataFolder()));
        QFile broken(QDir(DataFolder()).filePath(QStringLiteral("recovery.knotplate")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(junk);
        broken.close();
        w->OfferRecovery(); // 恢复
        const QStringList said = answers->TakeMessages();
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[1].contains(QStringLiteral("damaged-recovery.knotplate")), qPrintable(said[1]));
        QFile aside(QDir(DataFolder()).filePath(QStringLiteral("damaged-recovery.knotplate")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), junk);
        QVERIFY(!w->isWindowModified());
        w->OfferRecovery();
        QCOMPARE(answers->TakeMessages(), QStringList());
    }

    // Unsaved work the recovery file cannot take: a sign that stays until it is kept again,
    // a question at close, and the work kept before offered as older.
    void unkeptWorkIsShownAndSaidAtClose()
    {
        MakeDesign();
        QTRY_COMPARE_WITH_TIMEOUT(RecoveryFiles().size(), 1, 10000);
        auto *sign = Get<QLabel>("lblRecovery");
        QVERIFY(sign->isHidden());
        QStringList said;
        {
            // Checked while nothing can be written: once writes succeed again, the sign
            // rightly goes with the next kept write.
            const knot::test::FileSizeLimit full(0);
            AddText(QStringLiteral("寿"));
            answers->QueueMessageAnswers({QMessageBox::Cancel});
            w->close();
            said = answers->TakeMessages();
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].startsWith(QStringLiteral("未保存的修改无法写入恢复文件")), qPrintable(said[0]));
            QVERIFY(w->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!sign->isHidden(), 5000); // the writer's word arrives queued
            QTest::qWait(200);
            QVERIFY(!sign->isHidden());
        }

        AddText(QStringLiteral("禄")); // the next write keeps the work again
        QTRY_VERIFY_WITH_TIMEOUT(sign->isHidden(), 10000);
        const QStringList kept = Rows();
        {
            const knot::test::FileSizeLimit full(0);
            AddText(QStringLiteral("喜"));
            answers->QueueMessageAnswers({QMessageBox::Discard});
            w->close();
        }
        QCOMPARE(answers->TakeMessages().size(), 1);
        QVERIFY(!w->isVisible());

        w.reset();
        NewWindow();
        w->OfferRecovery();
        said = answers->TakeMessages();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("较早的版本")), qPrintable(said[0]));
        QCOMPARE(Rows(), kept);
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
        QVERIFY2(!recovery.isEmpty(), "no recovery file was written");
        const QString folder = QFileInfo(recovery).absolutePath();
        QVERIFY(knot::ClaimLeftRecoveries(folder).empty()); // its window still runs
        designer.kill();
        designer.waitForFinished();
        std::vector<knot::LeftRecovery> left = knot::ClaimLeftRecoveries(folder);
        QCOMPARE(left.size(), std::size_t{1});
        QCOMPARE(left[0].DesignPath(), recovery);
        const TPlateDesign design = left[0].Load();
        QCOMPARE(design.Layers.size(), std::size_t{1});
        QCOMPARE(design.Layers[0].File.Name, QStringLiteral("half.bmp"));
    }
};

QTEST_MAIN(DesignWindowTest)
#include "DesignWindowTest.moc"
