// Saving a plate picture into what is not a plain file: special files, links, a full disk.
#include "layers/PictureFile.h"
#include "platform/BmpWriter.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace knot;

namespace {

QString SaveFailure(const QImage &picture, const QString &path)
{
    try {
        SavePlatePicture(picture, path);
    } catch (const KnotError &error) {
        return error.message();
    }
    return QString();
}

QImage Plate()
{
    QImage picture = NewRaster(40, 30);
    picture.fill(qRgb(10, 120, 200));
    return picture;
}

} // namespace

// The special files are made in the test's own folder: were the refusal to fail, only
// they would be replaced, never a device of the system.
TEST(SpecialOutput, DevicesAndPipesAreRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.bmp")));
    const QByteArray device = QFile::encodeName(dir.filePath(QStringLiteral("null.bmp")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const bool haveDevice = ::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; // as /dev/null
    QStringList paths{QFile::decodeName(fifo), dir.filePath(QStringLiteral("to-pipe.jpg"))};
    ASSERT_TRUE(QFile::link(paths[0], paths[1]));
    if (haveDevice) {
        paths += {QFile::decodeName(device), dir.filePath(QStringLiteral("to-device.bmp"))};
        ASSERT_TRUE(QFile::link(paths[2], paths[3]));
    }

    for (const QString &path : paths) {
        const QString failure = SaveFailure(Plate(), path);
        EXPECT_TRUE(failure.contains(QStringLiteral("不是普通文件"))) << qPrintable(failure);
        EXPECT_EQ(failure.count(QFileInfo(path).fileName()), 1) << qPrintable(failure);
    }
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    if (haveDevice) {
        ASSERT_EQ(::lstat(device.constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    for (qsizetype i = 1; i < paths.size(); i += 2)
        EXPECT_EQ(QFileInfo(paths[i]).symLinkTarget(), paths[i - 1]);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              paths.size())
        << "a temporary file was left";
    if (!haveDevice)
        GTEST_SKIP() << "no device node could be made here; the pipe was checked";
}

TEST(SpecialOutput, LinkToAFileIsWrittenThroughAndKept)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QString target = dir.filePath(QStringLiteral("real/plate.bmp"));
    const QString link = dir.filePath(QStringLiteral("plate.bmp"));
    const QString dangling = dir.filePath(QStringLiteral("new.bmp"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("real/plate.bmp"), link));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new.bmp"), dangling));

    for (const QString &path : {link, dangling}) {
        SavePlatePicture(Plate(), path);
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << qPrintable(path);
        EXPECT_EQ(LoadPictureFile(path), Plate());
    }
    EXPECT_EQ(LoadPictureFile(target), Plate());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("real/new.bmp"))));
}

// A full disk, through the codecs' own write path: /dev/full fails every write with ENOSPC.
TEST(SpecialOutput, FullDiskSaysSo)
{
    for (const bool jpeg : {false, true}) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        QString reason;
        try {
            // Noise, so that even the JPEG is larger than the file's buffer.
            QImage picture = NewRaster(400, 300);
            quint32 seed = 1;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    picture.setPixel(x, y, seed >> 8);
                }
            if (jpeg)
                EncodeJpeg(picture, full);
            else
                EncodeBmp(picture, full);
            full.close();
        } catch (const KnotError &error) {
            reason = error.message();
        }
        EXPECT_TRUE(reason.contains(QStringLiteral("磁盘已满"))) << jpeg << ": " << qPrintable(reason);
        EXPECT_FALSE(reason.contains(QStringLiteral("Unknown error"))) << qPrintable(reason);
    }
}

// The save's own path when the disk takes only part of the picture: a file-size limit
// stands in for a full disk (EFBIG for ENOSPC; the first write is cut short, the next
// refused). No cut file may be kept, and the system's reason is given.
TEST(SpecialOutput, PartWrittenFileIsRefusedWithTheSystemsReason)
{
    QTemporaryDir dir;
    for (const char *name : {"plate.bmp", "plate.jpg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 100;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const QString failure = SaveFailure(Plate(), path);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_TRUE(failure.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(failure);
        EXPECT_FALSE(failure.contains(QStringLiteral("Unknown error"))) << qPrintable(failure);
        EXPECT_FALSE(QFileInfo::exists(path)) << name;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
