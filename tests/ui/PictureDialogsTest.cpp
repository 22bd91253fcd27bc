/*
 * Clicks the window's load and save buttons and checks what the dialogs show, what they open on
 * disk and which file kind they remember. A test first hands a handler to answers and then clicks;
 * the handler inspects the dialog and closes it, and its findings come back through captured
 * locals that are checked after the click. A fresh window is opened before a test and closed after
 * it, but the stored settings are cleared once at the start, so they carry over from one test to
 * the next.
 */
#include "ui/MainWindow.h"

#include "MainWindowFixture.h"
#include "UiTestSupport.h"
#include "ui/Application.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using knot::test::ModalAnswerer;

namespace {

// Aborts the whole run when the file cannot be written, so a failed setup never shows up as a
// wrong result of the dialog under test.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

#ifdef Q_OS_LINUX
// The names of the files in a folder that anything opened while it was watched.
class OpenedFiles {
public:
    // The descriptor is non-blocking so that the reading loop in Names() ends when no events are
    // left instead of waiting for the next one.
    explicit OpenedFiles(const QString &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Events count from this call on, so files have to be written before the object is made,
        // or writing them would be listed as opening them.
        if (fd_ < 0 || inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) < 0)
            qFatal("cannot watch %s", qPrintable(folder));
    }
    ~OpenedFiles() { close(fd_); }
    OpenedFiles(const OpenedFiles &) = delete;
    OpenedFiles &operator=(const OpenedFiles &) = delete;

    // Drains the queue: a second call returns just the names opened since the first.
    QStringList Names()
    {
        QStringList names;
        // The bytes are read in place as inotify_event records, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            // With a non-blocking descriptor an empty queue makes read fail, which is the normal
            // way out of the loop.
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event about the watched folder itself carries no name (len is 0), and listing
                // the folder has to open it; neither that nor a subfolder counts as a file read.
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names << QFile::decodeName(event->name);
                // Records vary in length: len counts the name with its padding zeros, so header
                // plus len leads to the next record. A name such as "picture" takes 16 bytes after
                // the 16 byte header, a step of 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        names.removeDuplicates();
        return names;
    }

private:
    // Owned and closed in the destructor; copying is deleted because two owners would close it
    // twice.
    int fd_;
};
#endif

} // namespace

// The window's two file dialogs, opened as the user opens them.
class PictureDialogsTest : public QObject, knot::test::MainWindowFixture {
    Q_OBJECT


    QPushButton *Button(const QString &name) { return w->findChild<QPushButton *>(name); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // the remembered folders and kinds of the tests' own
        // A kind left by an earlier run would change the first filter that
        // theSaveDialogOffersTheKindSavedLast expects.
        QSettings().clear();
        TApplication::UseUiFont();
    }

    void init()
    {
        OpenWindow();
    }

    void cleanup()
    {
        CloseWindow();
    }

    // Walks the cursor over pictures of several kinds and sizes and compares the preview and its
    // size text after each click, then leaves without loading.
    void theOpenDialogPreviewsTheFileUnderTheCursor()
    {
        QTemporaryDir folder;
        const auto picture = [&](const QString &name, QSize size, const char *format = "BMP") {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::black);
            QVERIFY(image.save(folder.filePath(name), format));
        };
        picture(QStringLiteral("small.bmp"), QSize(10, 6));
        picture(QStringLiteral("wide.bmp"), QSize(400, 100));
        picture(QStringLiteral("logo.png"), QSize(12, 7), "PNG");
        picture(QStringLiteral("scan.tiff"), QSize(5, 9), "TIFF");
        // The extension lets the filter list the file, while its content cannot be decoded as a
        // picture.
        WriteFile(folder.filePath(QStringLiteral("broken.jpg")), "not a picture at all");
        // Stays false if no dialog opened or a check left the handler early, since a failing
        // QVERIFY returns from the lambda alone and not from the test.
        bool answered = false;
        answers->SetFileAnswer([&](QFileDialog &dialog) {
            dialog.setDirectory(folder.path());
            auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
            auto *preview = dialog.findChild<QLabel *>(QStringLiteral("PicturePreview"));
            auto *size = dialog.findChild<QLabel *>(QStringLiteral("PicturePreviewSize"));
            QVERIFY(list && preview && size);
            QVERIFY(preview->isVisible());
            const auto pick = [&](const QString &name) {
                const auto *model = qobject_cast<QFileSystemModel *>(list->model());
                QVERIFY(model);
                QModelIndex row;
                // The model fills in the folder in the background, so the row is looked up anew on
                // each try. It can be known to the model before the view has laid it out, hence
                // the wait for its rectangle too; a click needs that.
                QTRY_VERIFY((row = model->index(folder.filePath(name))).isValid() && list->visualRect(row).isValid());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(row).center());
            };
            pick(QStringLiteral("small.bmp"));
            // A picture smaller than the label is shown at its own size, not enlarged.
            QCOMPARE(preview->pixmap().size(), QSize(10, 6));
            QCOMPARE(size->text(), QStringLiteral("10 × 6"));
            pick(QStringLiteral("wide.bmp"));
            const QSize shown = preview->pixmap().size();
            // A wide picture is shrunk to the label's width with up to 8 pixels to spare: a label
            // 200 wide accepts 192 to 200. At 4 to 1 the height must then be a quarter of the
            // width, so 200 gives 50, while the text still tells the file's real size.
            QVERIFY2(shown.width() <= preview->width() && shown.width() >= preview->width() - 8,
                     qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
            QCOMPARE(shown.height(), shown.width() / 4);
            QCOMPARE(size->text(), QStringLiteral("400 × 100"));
            // The first filter lists every kind a layer loads.
            pick(QStringLiteral("logo.png"));
            QCOMPARE(size->text(), QStringLiteral("12 × 7"));
            pick(QStringLiteral("scan.tiff"));
            QCOMPARE(size->text(), QStringLiteral("5 × 9"));
            pick(QStringLiteral("broken.jpg")); // no error box from a preview
            QVERIFY(preview->pixmap().isNull());
            answered = true;
            dialog.reject();
        });
        QTest::mouseClick(Button(QStringLiteral("btnLoadImage")), Qt::LeftButton);
        QVERIFY(answered);
        // Looking at previews and cancelling must not add a layer.
        QCOMPARE(w->Plate().LayerCount(), 0);
    }

    // A file's content can block (/proc/kmsg); the dialogs choose icons and kinds by name.
    void theDialogsNeverReadTheFilesTheyList_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("打开图片") << QStringLiteral("btnLoadImage");
        QTest::newRow("保存字版") << QStringLiteral("btnSavePlateGrid");
    }

    void theDialogsNeverReadTheFilesTheyList()
    {
#ifndef Q_OS_LINUX
        QSKIP("watches the folder with inotify");
#else
        QFETCH(QString, button);
        QTemporaryDir folder;
        // Names that say nothing of the kind, so only the content could tell it.
        WriteFile(folder.filePath(QStringLiteral("picture")), QByteArray("\x89PNG\r\n\x1a\n", 8));
        WriteFile(folder.filePath(QStringLiteral("notes")), "plain words\n");
        // Starts watching after both files are written and before the dialog can list them.
        OpenedFiles opened(folder.path());
        bool answered = false;
        answers->SetFileAnswer([&](QFileDialog &dialog) {
            dialog.setDirectory(folder.path());
            auto *model = dialog.findChild<QFileSystemModel *>();
            QVERIFY(model);
            // Waits until the file is listed, so that choosing its icon and kind falls within the
            // watched time.
            QTRY_VERIFY(model->index(folder.filePath(QStringLiteral("picture"))).isValid());
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // A typed beginning of "picture" brings in the name completion, which goes through the
            // folder as well.
            QTest::keyClicks(name, folder.filePath(QStringLiteral("pi")));
            // There is no event to wait for when nothing should happen, so late background work
            // gets a fixed time to show itself.
            QTest::qWait(300);
            answered = true;
            dialog.reject();
        });
        QTest::mouseClick(Button(button), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(opened.Names(), QStringList());
#endif
    }

    // The save dialog offers first the kind of picture saved last, in this window and after a
    // new start: its filter, and its extension for a name typed without one.
    void theSaveDialogOffersTheKindSavedLast()
    {
        const QString jpeg = QStringLiteral("JPEG 图片文件 (*.jpg)");
        const QString bitmap = QStringLiteral("位图文件 (*.bmp)");
        const QString png = QStringLiteral("PNG 图片文件 (*.png)");
        QTemporaryDir out;
        const struct {
            const char *typed;
            QString chosen; // the filter the user picks; empty: as offered
            QString offered;
            const char *written;
        } saves[] = {
            {"a", png, jpeg, "a.png"},          // the first time JPEG
            {"b", {}, png, "b.png"},            // then what was saved last
            {"c.BMP", {}, png, "c.BMP"},        // the kind saved, whatever the filter said
            {"d", {}, bitmap, "d.bmp"},
            {"e.gif", bitmap, bitmap, "e.gif.jpg"}, // a kind that cannot be written is saved as JPEG
            {"f", {}, jpeg, "f.jpg"},
        };
        // The rows build on each other, so their order matters. "c.BMP" is typed while PNG is
        // offered but is saved as a bitmap, so "d" is offered the bitmap filter and becomes d.bmp;
        // "e.gif" ends up as JPEG, so "f" is offered JPEG.
        for (const auto &save : saves) {
            QString offered;
            answers->SetFileAnswer([&](QFileDialog &dialog) {
                // Read before ChooseFile acts on the dialog, as that may pick another filter.
                offered = dialog.selectedNameFilter();
                knot::test::ChooseFile(out.filePath(QString::fromUtf8(save.typed)), save.chosen)(dialog);
            });
            QTest::mouseClick(Button(QStringLiteral("btnSavePlateGrid")), Qt::LeftButton);
            QCOMPARE(offered, save.offered);
            QVERIFY2(QFile::exists(out.filePath(QString::fromUtf8(save.written))), save.written);
        }

        // The loop ended with JPEG, which is also what a first start offers. Saving a bitmap now
        // makes a remembered kind distinguishable from that default.
        answers->SetFileAnswer(knot::test::ChooseFile(out.filePath(QStringLiteral("g")), bitmap));
        QTest::mouseClick(Button(QStringLiteral("btnSavePlateGrid")), Qt::LeftButton);
        // Replaces the window in place of a new start: the kind has to outlive the window that
        // saved it. The new one is closed by cleanup().
        CloseWindow();
        OpenWindow();
        QString offered;
        answers->SetFileAnswer([&](QFileDialog &dialog) {
            offered = dialog.selectedNameFilter();
            dialog.reject();
        });
        QTest::mouseClick(Button(QStringLiteral("btnSavePlateGrid")), Qt::LeftButton);
        QCOMPARE(offered, bitmap);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output is included here, after the
// class is complete.
QTEST_MAIN(PictureDialogsTest)
#include "PictureDialogsTest.moc"
