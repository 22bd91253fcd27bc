// The command line's own output and its arguments' bytes: a full or closed standard
// output is a failure, and a name that is not UTF-8 never reaches a different file.
#include "cli/Commands.h"
#include "support/LanguageEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace knot::cli;

namespace {

struct ShellRun {
    int exitCode = -1;
    QString err;
};

// The built program under a shell, so the test can hand it raw bytes and closed outputs.
ShellRun Shell(const QString &script, const QStringList &arguments = {}, const QString &stdoutFile = {})
{
    QProcess process;
    process.setProcessEnvironment(ChineseEnvironment());
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral(KNOTPLATE_CLI)} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CliOutput, FullOrClosedStandardOutputFails)
{
    const std::pair<const char *, const char *> cases[] = {
        {"exec \"$0\" fonts", "/dev/full"},
        {"exec \"$0\" --help", "/dev/full"},
        {"exec \"$0\" fonts >&-", nullptr},
        {"exec \"$0\" --help >&-", nullptr},
    };
    for (const auto &[script, output] : cases) {
        const ShellRun run = Shell(QString::fromLatin1(script), {}, output ? QString::fromLatin1(output) : QString());
        EXPECT_EQ(run.exitCode, kFileError) << script << " > " << (output ? output : "closed");
        EXPECT_TRUE(run.err.contains(QStringLiteral("无法写入标准输出"))) << script << ": " << qPrintable(run.err);
    }
    EXPECT_EQ(Shell(QStringLiteral("exec \"$0\" --help > /dev/null")).exitCode, kSuccess);
}

TEST(CliOutput, ArgumentsThatAreNotUtf8AreRefusedNamingTheOption)
{
    const std::pair<QByteArrayList, const char *> cases[] = {
        {{"render", "-o", "plate\xFF.bmp"}, "-o"},
        {{"render", "--output", "plate.bmp", "--image", "\xC3(.bmp"}, "--image"},
        {{"render", "-o", "plate.bmp", "--text", "\xE7\xA6"}, "--text"},
    };
    for (const auto &[raw, option] : cases) {
        const auto decoded = DecodeArguments(raw);
        ASSERT_TRUE(std::holds_alternative<QString>(decoded)) << option;
        EXPECT_TRUE(std::get<QString>(decoded).startsWith(QString::fromLatin1(option) + u' '))
            << qPrintable(std::get<QString>(decoded));
    }
    const QByteArrayList good{"render", "-o", "\xE7\xA6\x8F.bmp", "--text=a"};
    const auto decoded = DecodeArguments(good);
    ASSERT_TRUE(std::holds_alternative<QStringList>(decoded));
    EXPECT_EQ(std::get<QStringList>(decoded)[2], QStringLiteral("福.bmp"));

    // Through the program: nothing is written under another name, and an existing file with
    // such a name is not reported missing.
    QTemporaryDir dir;
    const QByteArray existing = QFile::encodeName(dir.path()) + "/old\xFF.bmp";
    const int fd = ::open(existing.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const ShellRun output = Shell(QStringLiteral("exec \"$0\" render -o \"$1/new$(printf '\\377').bmp\" --text 福"),
                             {dir.path()});
    EXPECT_EQ(output.exitCode, kUsageError);
    EXPECT_TRUE(output.err.contains(QStringLiteral("-o "))) << qPrintable(output.err);
    const ShellRun image = Shell(
        QStringLiteral("exec \"$0\" render -o \"$1/plate.bmp\" --image \"$1/old$(printf '\\377').bmp\""),
        {dir.path()});
    EXPECT_EQ(image.exitCode, kUsageError);
    EXPECT_TRUE(image.err.contains(QStringLiteral("--image "))) << qPrintable(image.err);
    EXPECT_FALSE(image.err.contains(QStringLiteral("不存在"))) << qPrintable(image.err);
    // Qt cannot name these files: list and remove them by their bytes.
    int files = 0;
    if (DIR *folder = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent *entry = ::readdir(folder))
            if (entry->d_name[0] != '.') {
                ++files;
                ::unlinkat(::dirfd(folder), entry->d_name, 0);
            }
        ::closedir(folder);
    }
    EXPECT_EQ(files, 1);
}
