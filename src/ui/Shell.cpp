#include "ui/Shell.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace knot {

namespace {

// One line of a profile file: [start, end) without its line break, next = where the
// following line starts.
struct ProfileLine {
    qsizetype start;
    qsizetype end;
    qsizetype next;
};

ProfileLine LineAt(const QByteArray &content, qsizetype start)
{
    qsizetype end = content.indexOf('\n', start);
    if (end < 0)
        return {start, content.size(), content.size()};
    const qsizetype next = end + 1;
    if (end > start && content[end - 1] == '\r')
        --end;
    return {start, end, next};
}

// The file's own line break, so that an added line looks like its neighbours; a new
// file gets the format's own.
QByteArray LineBreakOf(const QByteArray &content, const QByteArray &native)
{
    const qsizetype lf = content.indexOf('\n');
    if (lf < 0)
        return native;
    return lf > 0 && content[lf - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// How a profile file is written: its line break when new, its comment mark, and whether
// names compare without regard to case.
struct ProfileStyle {
    QByteArray lineBreak;
    char comment;
    Qt::CaseSensitivity names;
};
#ifdef Q_OS_WIN
const ProfileStyle kShortcutStyle{QByteArrayLiteral("\r\n"), ';', Qt::CaseInsensitive};
#else
const ProfileStyle kShortcutStyle{QByteArrayLiteral("\n"), '#', Qt::CaseSensitive};
#endif

// Sets Key=Value in the first section named Section, as a profile writer does: the
// key's line is replaced where it stands (unless Replace is false: an entry there stays),
// a missing key goes after the section's last entry, a missing section is appended. Every
// other byte is kept.
QByteArray SetProfileValue(QByteArray content, const QByteArray &Section, const QByteArray &Key,
                           const QByteArray &Value, const ProfileStyle &Style, bool Replace = true)
{
    const auto sameName = [&Style](const QByteArray &a, const QByteArray &b) {
        return a.trimmed().compare(b, Style.names) == 0;
    };
    const QByteArray lineBreak = LineBreakOf(content, Style.lineBreak);
    const QByteArray entry = Key + '=' + Value;
    const qsizetype bom = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool inSection = false;
    qsizetype insertAt = -1; // after the section's header or its last entry
    for (qsizetype start = 0; start < content.size();) {
        const ProfileLine line = LineAt(content, start);
        const qsizetype from = start == 0 ? bom : start;
        const QByteArray text = content.mid(from, line.end - from).trimmed();
        start = line.next;
        if (text.startsWith('[')) {
            if (inSection)
                break;
            const qsizetype close = text.indexOf(']');
            inSection = insertAt < 0 && sameName(text.mid(1, close < 0 ? -1 : close - 1), Section);
            if (inSection)
                insertAt = line.next;
            continue;
        }
        if (!inSection || text.isEmpty() || text.startsWith(Style.comment))
            continue;
        insertAt = line.next;
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0 && sameName(text.left(equals), Key))
            return Replace ? content.replace(line.start, line.end - line.start, entry) : content;
    }
    if (insertAt < 0) {
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += lineBreak;
        return content + '[' + Section + ']' + lineBreak + entry + lineBreak;
    }
    // The entry before the place may be the file's last line, without a break.
    const bool needsBreak = insertAt > 0 && content[insertAt - 1] != '\n';
    return content.insert(insertAt, (needsBreak ? lineBreak : QByteArray()) + entry + lineBreak);
}

[[noreturn]] void ThrowUnableToWrite(const QString &path)
{
    throw KnotError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The name stays one file inside the desktop folder: no separators, no line breaks,
// not empty and not made of dots alone.
bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || HasControlCharacter(name))
        return false;
    for (const QChar c : name)
        if (c != QLatin1Char('.'))
            return true;
    return false;
}

#ifdef Q_OS_WIN
constexpr char kShortcutExtension[] = ".URL";
#else
constexpr char kShortcutExtension[] = ".desktop";

// A string as a desktop entry holds it: a backslash is the start of an escape there.
QByteArray DesktopEntryValue(const QString &text)
{
    return text.toUtf8().replace('\\', QByteArrayLiteral("\\\\"));
}
#endif

} // namespace

QString AppFilePath(const QString &FileName)
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + FileName;
}

QStringList HelpFolders(const QString &DataFromProgram)
{
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.path(), QDir::cleanPath(program.filePath(DataFromProgram))};
}

QString FindHelpFile(const QString &Folder, UiLanguage Language)
{
    const QDir folder(Folder);
    QStringList bases{QStringLiteral("Help")};
    if (Language == UiLanguage::English)
        bases.prepend(QStringLiteral("Help.en"));
    for (const QString &base : bases)
        for (const char *kind : {".chm", ".doc", ".txt"}) {
            const QString path = folder.absoluteFilePath(base + QLatin1String(kind));
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

QString SpecialFolderPath(QStandardPaths::StandardLocation Folder)
{
    QString path = QStandardPaths::writableLocation(Folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void CreateUrlShortcut(const QString &Name, const QString &Url)
{
    const QString desktop = SpecialFolderPath(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        throw KnotError(QCoreApplication::translate("Shell", "找不到桌面文件夹，没有建立快捷方式。"));
    if (!IsPlainFileName(Name))
        throw KnotError(
            QCoreApplication::translate("Shell", "“%1”不能用作快捷方式的文件名，没有建立快捷方式。").arg(Name));
    if (HasControlCharacter(Url))
        throw KnotError(
            QCoreApplication::translate("Shell", "网址“%1”含有控制字符，没有建立快捷方式。").arg(Url));

    const QString path = desktop + Name + QLatin1String(kShortcutExtension);
    QByteArray content;
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly))
            ThrowUnableToWrite(path);
        content = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            ThrowUnableToWrite(path);
    }
#ifdef Q_OS_WIN
    content = SetProfileValue(std::move(content), QByteArrayLiteral("InternetShortcut"), QByteArrayLiteral("URL"),
                              Url.toUtf8(), kShortcutStyle);
#else
    // The desktop's own link: the address replaced, what makes it a link added where missing.
    const QByteArray section = QByteArrayLiteral("Desktop Entry");
    const auto add = [&](const char *key, const QByteArray &value) {
        content = SetProfileValue(std::move(content), section, key, value, kShortcutStyle, false);
    };
    add("Type", QByteArrayLiteral("Link"));
    add("Name", Name.toUtf8());
    content = SetProfileValue(std::move(content), section, QByteArrayLiteral("URL"), DesktopEntryValue(Url),
                              kShortcutStyle);
    add("Icon", QByteArrayLiteral("web-browser"));
#endif
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        ThrowUnableToWrite(path);
#ifndef Q_OS_WIN
    // Desktops open a link file that could run as a program only when it is marked so; one
    // that cannot be marked still opens from a file manager.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
#endif
}

} // namespace knot
