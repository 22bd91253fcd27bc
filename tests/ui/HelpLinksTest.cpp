/*
 * Clicks and hovers over the main window's links, help button, about button and shortcut label,
 * and checks what reaches the browser, the desktop folder and the screen. For the whole run, HOME
 * points into a temporary folder and web addresses go to a recorder, so no browser starts and
 * shortcuts land where they can be read back. Each test gets a new window, an empty Desktop folder
 * and an empty list of addresses. A test that changes the URL handlers puts them back before its
 * checks, because a failed check leaves the test function at once.
 */
#include "ui/MainWindow.h"

#include "MainWindowFixture.h"
#include "UiTestSupport.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/Edition.h"
#include "ui/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

using knot::test::ModalAnswerer;

// Stands in for the browser: the addresses the window asked the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to remain a slot called
    // Open that takes one QUrl.
    void Open(const QUrl &url) { urls << url; }
};

// The main window's link labels, about box and desktop shortcuts, as a user uses them.
class HelpLinksTest : public QObject, knot::test::MainWindowFixture {
    Q_OBJECT

    QTemporaryDir home;
    // The HOME of the process before the run, put back by cleanupTestCase.
    QByteArray savedHome;
    UrlRecorder browser;

    // Ends in a slash, so that file names can be appended directly.
    QString Desktop() const { return home.path() + QStringLiteral("/Desktop/"); }
    static QString Utf8(const char *text) { return QString::fromUtf8(text); }
    QString SiteFile() const { return Desktop() + Utf8(knot::edition::kSiteName) + QStringLiteral(".desktop"); }
    QString ForumFile() const { return Desktop() + Utf8(knot::edition::kForumName) + QStringLiteral(".desktop"); }

    // Never returns null: a missing label ends the run with its name, so callers use the result
    // unchecked.
    QLabel *Label(const char *name)
    {
        auto *label = w->findChild<QLabel *>(QLatin1String(name));
        if (!label)
            qFatal("no label %s", name);
        return label;
    }

    // The desktop's own link file to the address under the name.
    static QByteArray ShortcutBytes(const char *name, const char *address)
    {
        // A slash is added after the address, so the edition's addresses are expected without one
        // at the end.
        return "[Desktop Entry]\nType=Link\nName=" + QByteArray(name) + "\nURL=" + QByteArray(address)
               + "/\nIcon=web-browser\n";
    }

    // A file that cannot be opened reads as empty, which then fails the comparison with the
    // expected bytes.
    static QByteArray ReadAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The most pixels of one colour in a row of the label as drawn: an underline fills
    // a row the width of the text, no row of glyphs does.
    static int FullestRow(QLabel *label, const QColor &colour)
    {
        // The label is rendered with its present palette and font, so this measures what is drawn
        // and not only what the font claims.
        const QImage image = label->grab().toImage();
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Only exact matches count, so the blended pixels at the edges of smoothed glyphs are
            // left out.
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
            most = std::max(most, count);
        }
        return most;
    }

    // Folders are listed as well as files, so a folder standing in a shortcut's place is counted
    // too.
    QStringList DesktopFiles() const { return QDir(Desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private slots:
    void initTestCase()
    {
        TApplication::UseUiFont();
        QVERIFY(home.isValid());
        QStandardPaths::setTestModeEnabled(true);
        savedHome = qgetenv("HOME");
        // Has to come before the first window and the first shortcut, so that the desktop folder
        // is looked for under the temporary home.
        qputenv("HOME", QFile::encodeName(home.path()));
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "Open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        qputenv("HOME", savedHome);
    }

    void init()
    {
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
        // The recorder is shared by all tests, so addresses from the one before have to go.
        browser.urls.clear();
        OpenWindow();
    }

    void cleanup()
    {
        CloseWindow();
        QVERIFY(QDir(Desktop()).removeRecursively());
    }

    // The help shows in the program's own window even where the desktop has a program for
    // text files: a desktop may hand it to nothing visible, or to an editor.
    void helpShowsInTheProgramsOwnWindow()
    {
        const QString text = QStringLiteral("结艺字版 使用说明\n");
        // The file is written before the window below is made; the fixture's own window was opened
        // in init, before the help existed.
        QFile help(knot::AppFilePath(QStringLiteral("Help.txt")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write(text.toUtf8());
        help.close();
        // Handing the help file to the desktop would now land in the recorder, so the empty list
        // checked below shows that it was not handed over.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
        TfrmMain withHelp;
        withHelp.show();
        QTest::mouseClick(withHelp.findChild<QPushButton *>(QStringLiteral("btnHelp")), Qt::LeftButton);
        // The handler and the file are removed before the first check after the click, because a
        // failing check returns and would leave both to the following tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        help.remove();
        QCOMPARE(browser.urls, QList<QUrl>());
        auto *shown = withHelp.findChild<QPlainTextEdit *>(QStringLiteral("memHelp"));
        QVERIFY(shown);
        QVERIFY(shown->window()->isVisible());
        QCOMPARE(shown->toPlainText(), text);
    }

    void linkLabelsLightUpUnderThePointer()
    {
        const QColor resting(1, 57, 150);
        const QColor lit(65, 121, 214);
        for (const char *name : {"lblHomeURL", "lblBBSURL", "lblShortCut"}) {
            QLabel *label = Label(name);
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(label->palette().color(QPalette::WindowText), resting);
            QVERIFY(!label->font().underline());
            // The event is sent straight to the label, so the test does not depend on where the
            // real pointer is.
            QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(label->mapToGlobal(QPoint(3, 3))));
            QCoreApplication::sendEvent(label, &enter);
            QCOMPARE(label->palette().color(QPalette::WindowText), lit);
            QVERIFY(label->font().underline());
            QCOMPARE(label->font().pixelSize(), 12);
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            // Two pixels of slack, since the drawn line need not match the measured advance
            // exactly.
            QVERIFY(FullestRow(label, lit) >= textWidth - 2); // the underline shows
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(label, &leave);
            QCOMPARE(label->palette().color(QPalette::WindowText), resting);
            QVERIFY(!label->font().underline());
            // The same measure has to fall short without the underline, which shows that it tells
            // the two states apart.
            QVERIFY(FullestRow(label, resting) < textWidth - 2);
        }
    }

    void siteAndForumLabelsOpenTheirAddresses()
    {
        QTest::mouseClick(Label("lblHomeURL"), Qt::LeftButton);
        QTest::mouseClick(Label("lblBBSURL"), Qt::LeftButton);
        // Another button, or a release away from the label, is no click.
        QTest::mouseClick(Label("lblHomeURL"), Qt::RightButton);
        QTest::mousePress(Label("lblBBSURL"), Qt::LeftButton);
        // The press was on the label but the release is outside its top left corner, so the click
        // is not completed.
        QTest::mouseRelease(Label("lblBBSURL"), Qt::LeftButton, {}, QPoint(-5, -5));
        // The list is compared whole and in order: the two left clicks and nothing from the right
        // click or the abandoned one.
        QCOMPARE(browser.urls, (QList<QUrl>{QUrl(Utf8(knot::edition::kSiteAddress)),
                                            QUrl(Utf8(knot::edition::kForumAddress))}));
        QVERIFY(DesktopFiles().isEmpty());
    }

    void aDoubleClickOpensTheAddressOnce()
    {
        QLabel *label = Label("lblHomeURL");
        const QPointF at(3, 3);
        // The order in which Qt delivers a double click: the second press arrives as a
        // double-click event, followed by a release of its own. A label that opened on every
        // release would open the address twice.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // On a release the button is no longer among those held down, so the event carries
            // NoButton there.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, label->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(label, &event);
        }
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(Utf8(knot::edition::kSiteAddress))});
    }

    // Offscreen there is no browser: the address is shown where it can be copied.
    void anAddressNoBrowserOpensIsShown()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        QTest::mouseClick(Label("lblBBSURL"), Qt::LeftButton);
        // The handlers go back before the checks, so a failure here cannot leave later tests
        // without the recorder.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "Open");
        QCOMPARE(answers->seen.size(), 1);
        // Copied by value, so the checks below do not depend on what TakeMessages leaves in the
        // list.
        const knot::test::SeenMessage box = answers->seen.constFirst();
        answers->TakeMessages();
        QVERIFY2(box.text.contains(Utf8(knot::edition::kForumAddress)), qPrintable(box.text));
        QVERIFY(box.textFlags.testFlag(Qt::TextSelectableByMouse));
    }

    void shortcutLabelWritesBothShortcutsEachTime()
    {
        const QString done = QStringLiteral("已将网站的快捷方式建立在桌面上。");
        // The second round meets the files of the first: it has to give the same message and the
        // same bytes, with no third entry on the desktop.
        for (int click = 1; click <= 2; ++click) {
            QTest::mouseClick(Label("lblShortCut"), Qt::LeftButton);
            QCOMPARE(answers->TakeMessages(), QStringList{done});
            QCOMPARE(ReadAll(SiteFile()), ShortcutBytes(knot::edition::kSiteName, knot::edition::kSiteAddress));
            QCOMPARE(ReadAll(ForumFile()), ShortcutBytes(knot::edition::kForumName, knot::edition::kForumAddress));
            QCOMPARE(DesktopFiles().size(), 2);
        }
        QVERIFY(browser.urls.isEmpty());
    }

    void aFailedShortcutEndsTheCommand()
    {
        // A file cannot be opened for writing where a folder has its name, so the first of the two
        // shortcuts fails.
        QVERIFY(QDir().mkdir(SiteFile())); // a folder where the first file would go
        QTest::mouseClick(Label("lblShortCut"), Qt::LeftButton);
        QCOMPARE(answers->TakeMessages(), QStringList{QStringLiteral("Unable to write to ") + SiteFile()});
        QVERIFY(!QFileInfo::exists(ForumFile()));
        // The one entry is the folder made above; the forum shortcut was not attempted after the
        // failure.
        QCOMPARE(DesktopFiles().size(), 1);
    }

    void noDesktopFolderIsSaidAndNothingWritten()
    {
        QVERIFY(QDir(Desktop()).removeRecursively());
        QTest::mouseClick(Label("lblShortCut"), Qt::LeftButton);
        const QStringList messages = answers->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.constFirst().contains(QStringLiteral("桌面")));
        // The command must not create the missing desktop folder by itself.
        QVERIFY(!QFileInfo::exists(Desktop()));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop"))); // for cleanup
    }

    void aboutBoxShowsItsPictureAndClosesOnAnyClick()
    {
        auto *box = w->findChild<TfrmAbout *>();
        QVERIFY(box); // made with the window, hidden until asked for
        QVERIFY(box->isHidden());
        // Corners and middle, one showing each, the last on the licence line under the picture:
        // the same box comes back every time.
        const std::pair<const char *, QPoint> clicks[] = {{"Image1", QPoint(0, 0)},
                                                          {"Image1", QPoint(479, 219)},
                                                          {"Image1", QPoint(240, 110)},
                                                          {"Image1", QPoint(479, 0)},
                                                          {"lblLicence", QPoint(240, 10)}};
        for (const auto &[clicked, at] : clicks) {
            bool seen = false;
            // Queued before the button is clicked, because the click opens a modal box and does
            // not return until that closes; this code runs inside the box's event loop. The locals
            // captured by reference are therefore still alive.
            QTimer::singleShot(0, this, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                // A failing check here leaves only the lambda. The flag then stays false and the
                // fallback timer closes the box, so the test fails instead of hanging.
                QCOMPARE(modal, box);
                QVERIFY(box->windowFlags().testFlag(Qt::FramelessWindowHint));
                QCOMPARE(box->size(), QSize(480, 240));
                QCOMPARE(box->geometry().center(), box->screen()->availableGeometry().center());
                auto *image = box->findChild<QLabel *>(QStringLiteral("Image1"));
                QVERIFY(image);
                QCOMPARE(image->geometry(), QRect(0, 0, 480, 220));
                QCOMPARE(image->pixmap().size(), QSize(480, 220));
                auto *licence = box->findChild<QLabel *>(QStringLiteral("lblLicence"));
                QVERIFY(licence);
                QCOMPARE(licence->geometry(), QRect(0, 220, 480, 20));
                QVERIFY(licence->text().contains(QStringLiteral("GNU")));
                QVERIFY(licence->fontMetrics().horizontalAdvance(licence->text()) <= 480);
                auto *target = box->findChild<QLabel *>(QLatin1String(clicked));
                QTest::mouseClick(target, Qt::RightButton, {}, at); // only the left button clicks
                QVERIFY(box->isVisible());
                // Set before the left click, once all checks on the open box have passed.
                seen = true;
                QTest::mouseClick(target, Qt::LeftButton, {}, at);
            });
            // Should the click not close it, the box is closed here and the test fails.
            QTimer fallback;
            fallback.setSingleShot(true);
            connect(&fallback, &QTimer::timeout, box, &QWidget::close);
            fallback.start(5000);
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnAbout")), Qt::LeftButton);
            QVERIFY(seen);
            // A timer still running means that the click closed the box; had the fallback done it,
            // the single shot would be spent.
            QVERIFY(fallback.isActive());
            QVERIFY(box->isHidden());
        }
    }
};

QTEST_MAIN(HelpLinksTest)
#include "HelpLinksTest.moc"
