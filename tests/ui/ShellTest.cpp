/*
 * Checks how the help file is found and how a link file is written to the desktop, byte for byte.
 * HOME points to a temporary folder for the whole run; init() makes the Desktop folder in it and
 * cleanup() empties it, so tests may delete or block that folder freely. Most link tests go
 * through Refusal(), which turns a thrown error into text, and then list what is left below the
 * home folder.
 */
#include "ui/Shell.h"

#include "platform/Error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUrl = QStringLiteral("https://www.example.org/");
// What a new link file holds: the desktop's own link to the address.
const QByteArray kNewFile = QByteArray("[Desktop Entry]\nType=Link\nName=") + QStringLiteral("示例网站").toUtf8()
                            + "\nURL=https://www.example.org/\nIcon=web-browser\n";

// Returns a marker for a file that cannot be opened, so a missing file is not mistaken for an
// empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

// The message CreateUrlShortcut refuses with, empty when it wrote.
QString Refusal(const QString &name, const QString &url = kUrl)
{
    // Turns success and refusal into strings that QCOMPARE can show. Exceptions of other types are
    // not caught and would end the test as unexpected.
    try {
        knot::CreateUrlShortcut(name, url);
    } catch (const knot::KnotError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// The shell routines, with the desktop in a temporary home folder.
class ShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Put back in cleanupTestCase().
    QByteArray savedHome;

    QString Desktop() const { return home.path() + QStringLiteral("/Desktop/"); }

    // Every file below the home folder, relative to it: what a command left behind.
    QStringList FilesInHome() const
    {
        QStringList files;
        // Hidden files are included, so a temporary file left under a dotted name is noticed too.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(home.path()).relativeFilePath(it.next());
        // The iterator promises no order, and the lists are compared as a whole.
        files.sort();
        return files;
    }

private slots:
    void initTestCase()
    {
        // Checked before HOME is redirected, as an invalid folder has no usable path.
        QVERIFY(home.isValid());
        // Test mode keeps the user's own folder settings out; the desktop is then $HOME/Desktop.
        QStandardPaths::setTestModeEnabled(true);
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
    }

    void cleanupTestCase() { qputenv("HOME", savedHome); }

    // Runs before each test because some of them remove the folder; an existing one is no error
    // for mkpath.
    void init() { QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop"))); }

    void cleanup()
    {
        // This takes the home folder itself away as well, so it is made again at the same path,
        // which HOME still names.
        QDir(home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(home.path()));
    }

    void helpFileIsTheFirstOfChmDocTxt()
    {
        QTemporaryDir folder;
        const QString names[] = {QStringLiteral("Help.chm"), QStringLiteral("Help.doc"), QStringLiteral("Help.txt")};
        // Each bit of present stands for one name. For 6 (binary 110) the .chm is absent and the
        // other two exist, so the .doc is expected; for 0 the result must be empty.
        for (int present = 0; present < 8; ++present) { // every set of the three files
            QString expected;
            for (int i = 0; i < 3; ++i) {
                const QString path = QDir(folder.path()).filePath(names[i]);
                if (present & (1 << i)) {
                    WriteAll(path, "help");
                    // The names stand in order of preference, so the first one present wins.
                    if (expected.isEmpty())
                        expected = path;
                } else {
                    // Files stay from the round before, so those not in this set are removed.
                    QFile::remove(path);
                }
            }
            QCOMPARE(knot::FindHelpFile(folder.path(), knot::UiLanguage::Chinese), expected);
        }
        // A folder of that name is no help document.
        QVERIFY(QFile::remove(QDir(folder.path()).filePath(names[0])));
        // The last round left all three files in place, so with a folder in place of the .chm the
        // search has to move on to the .doc.
        QVERIFY(QDir(folder.path()).mkdir(names[0]));
        QCOMPARE(knot::FindHelpFile(folder.path(), knot::UiLanguage::Chinese), QDir(folder.path()).filePath(names[1]));
    }

    // English asks for its own document first and falls back on the Chinese one.
    void helpFileInEnglishIsTheEnglishOneWhenThere()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        WriteAll(dir.filePath(QStringLiteral("Help.chm")), "help");
        QCOMPARE(knot::FindHelpFile(folder.path(), knot::UiLanguage::English), dir.filePath(QStringLiteral("Help.chm")));
        WriteAll(dir.filePath(QStringLiteral("Help.en.txt")), "help");
        // Language goes before kind: the English .txt wins over the .chm that was found a moment
        // ago, while Chinese still gets the .chm.
        QCOMPARE(knot::FindHelpFile(folder.path(), knot::UiLanguage::English), dir.filePath(QStringLiteral("Help.en.txt")));
        QCOMPARE(knot::FindHelpFile(folder.path(), knot::UiLanguage::Chinese), dir.filePath(QStringLiteral("Help.chm")));
    }

    void desktopFolderEndsInASeparatorAndMustExist()
    {
        QCOMPARE(knot::SpecialFolderPath(QStandardPaths::DesktopLocation), Desktop());
        // With the folder gone the result is an empty string, not a path that leads nowhere.
        QVERIFY(QDir(Desktop()).removeRecursively());
        QCOMPARE(knot::SpecialFolderPath(QStandardPaths::DesktopLocation), QString());
    }

    // Pairs of file contents before and after writing the link. They are byte arrays and not text
    // because some rows hold bytes that are not valid UTF-8 and must survive.
    void shortcutReplacesOnlyItsKey_data()
    {
        const QByteArray url = "URL=" + kUrl.toUtf8();
        const QByteArray link = "Type=Link\nName=" + QStringLiteral("示例网站").toUtf8() + "\n";
        const QByteArray icon = "Icon=web-browser\n";
        QTest::addColumn<QByteArray>("before"); // null: no file yet
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no file") << QByteArray() << kNewFile;
        // Empty but not null, so the test does create this file, unlike in the row above.
        QTest::newRow("empty file") << QByteArray("") << kNewFile;
        QTest::newRow("other section, no final break")
            << QByteArray("[Other]\nA=1") << QByteArray("[Other]\nA=1\n") + kNewFile;
        // The key is found despite the spaces around it and is rewritten without them. The URL
        // keys in [Other] and [Z] belong to other sections and stay.
        QTest::newRow("the address replaced in place, the user's keys and odd bytes kept, CR LF kept")
            << QByteArray("\xEF\xBB\xBF# note \xFF\xFE\r\n[Other]\r\nURL=keep\r\n[Desktop Entry]\r\nIcon=mine\r\n"
                          "  URL = old \r\nName=Mine\r\nType=Link\r\nX=\xC3\x28\r\n\r\n[Z]\r\nURL=z\r\n")
            << QByteArray("\xEF\xBB\xBF# note \xFF\xFE\r\n[Other]\r\nURL=keep\r\n[Desktop Entry]\r\nIcon=mine\r\n"
                          + url + "\r\nName=Mine\r\nType=Link\r\nX=\xC3\x28\r\n\r\n[Z]\r\nURL=z\r\n");
        // The new keys go right after Comment=c, ahead of the comment line and the blank line that
        // end the section.
        QTest::newRow("missing keys after the section's last entry")
            << QByteArray("[Desktop Entry]\nComment=c\n# c\n\n[X]\nY=2\n")
            << QByteArray("[Desktop Entry]\nComment=c\n") + link + url + "\n" + icon + "# c\n\n[X]\nY=2\n";
        QTest::newRow("section is the last line") << QByteArray("[Desktop Entry]") << kNewFile;
        // URL is replaced where it stands and the missing Type, Name and Icon follow it; the
        // second section keeps its own address.
        QTest::newRow("only the first of two sections")
            << QByteArray("[Desktop Entry]\nURL=a\n[Desktop Entry]\nURL=b\n")
            << QByteArray("[Desktop Entry]\n") + url + "\n" + link + icon + "[Desktop Entry]\nURL=b\n";
        // The length is given because the text holds a NUL, at which the constructor would
        // otherwise stop.
        QTest::newRow("NUL and control bytes kept")
            << QByteArray("[X]\nK=\0\x01\x7F\n", 10) << QByteArray("[X]\nK=\0\x01\x7F\n", 10) + kNewFile;
    }

    void shortcutReplacesOnlyItsKey()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = Desktop() + QStringLiteral("示例网站.desktop");
        if (!before.isNull())
            WriteAll(path, before);
        QCOMPARE(Refusal(QStringLiteral("示例网站")), QString());
        QCOMPARE(ReadAll(path), after);
        // Written again, it is the same file: one section, one key.
        QCOMPARE(Refusal(QStringLiteral("示例网站")), QString());
        QCOMPARE(ReadAll(path), after);
        // The link must be the sole file left, with no temporary or backup file beside it.
        QCOMPARE(FilesInHome(), QStringList{QStringLiteral("Desktop/示例网站.desktop")});
        QVERIFY(QFileInfo(path).permission(QFileDevice::ExeOwner)); // desktops open only marked launchers
    }

    // A backslash starts an escape in a desktop entry: the address keeps its own.
    void backslashesInTheAddressAreEscaped()
    {
        QCOMPARE(Refusal(QStringLiteral("站"), QStringLiteral("https://a/b\\c")), QString());
        QVERIFY(ReadAll(Desktop() + QStringLiteral("站.desktop")).contains("\nURL=https://a/b\\\\c\n"));
    }

    void unwritableShortcutNamesItsPathAndLeavesNoFile()
    {
        // A folder where the file would go: it can be neither read nor replaced, even by root.
        const QString path = Desktop() + QStringLiteral("站.desktop");
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(Refusal(QStringLiteral("站")), QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
        QVERIFY(QFileInfo(path).isDir());
        // FilesInHome() does not list folders, so the blocking one is not counted, while a
        // half-written file would be.
        QCOMPARE(FilesInHome(), QStringList());
    }

    void noDesktopFolderWritesNothing()
    {
        QVERIFY(QDir(Desktop()).removeRecursively());
        QVERIFY(Refusal(QStringLiteral("站")).contains(QStringLiteral("桌面")));
        QCOMPARE(FilesInHome(), QStringList());
        // The missing desktop must not be created on the way.
        QVERIFY(!QFileInfo::exists(Desktop()));
    }

    void namesAndAddressesThatWouldBreakOutAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("parent folder") << QStringLiteral("../站") << kUrl;
        QTest::newRow("sub folder") << QStringLiteral("a/b") << kUrl;
        QTest::newRow("backslash") << QStringLiteral("..\\站") << kUrl;
        QTest::newRow("dots alone") << QStringLiteral("..") << kUrl;
        QTest::newRow("empty") << QString() << kUrl;
        QTest::newRow("line break in the name") << QStringLiteral("a\nb") << kUrl;
        // Written as it is, this address would end its line and add a section [X] with a key of
        // its own.
        QTest::newRow("line break in the address") << QStringLiteral("站") << QStringLiteral("https://a/\n[X]\nY=1");
    }

    void namesAndAddressesThatWouldBreakOutAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        const QString refusal = Refusal(name, url);
        QVERIFY2(refusal.contains(QStringLiteral("没有建立快捷方式")), qPrintable(refusal));
        // Covers the home folder and not just the desktop, because "../站" would land one level
        // above Desktop.
        QCOMPARE(FilesInHome(), QStringList());
    }
};

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
