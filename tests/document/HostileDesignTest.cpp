// Hostile design files cost little before their answer: the command-line renderer opens each
// in an address space far smaller than what reading or decoding them whole would take, and
// says what is wrong, not that the memory ran out.
#include "document/DesignFile.h"
#include "document/DesignSchema.h"
#include "document/ZipContainer.h"
#include "platform/Color.h"
#include "support/LanguageEnvironment.h"
#include "support/PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace knot;

namespace {

// Far below the 2 GB a file of that size read whole takes, or the 600 MB each of the rasters
// below decodes to; well above what the renderer needs to start.
constexpr int kAddressSpaceKb = 900 * 1024;

struct Refusal {
    int exitCode = -1;
    QString err;
};

Refusal OpenInLittleMemory(const QString &design, const QString &output)
{
    QProcess process;
    process.setProcessEnvironment(ChineseEnvironment());
    const QString limited = QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(kAddressSpaceKb);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), limited, QStringLiteral(KNOTPLATE_CLI),
                                           QStringLiteral("render"), QStringLiteral("--design"), design,
                                           QStringLiteral("-o"), output});
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// A design of layers whose rasters are each a 1-bit PNG declaring the largest picture the
// readers take: about 20 KB apiece, 600 MB apiece decoded.
QByteArray DesignOfHugeRasters(int layers)
{
    QImage blank(int(kMaxPictureSide), int(kMaxPicturePixels / kMaxPictureSide), QImage::Format_Mono);
    blank.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    blank.fill(0);
    const QByteArray png = test::Encoded(blank, "png");

    TPlateDesign design;
    design.Plate = {500, 500, 19, clRed, clYellow};
    std::vector<LayerEntries> entries(static_cast<size_t>(layers));
    for (int i = 0; i < layers; ++i) {
        TPlateLayer layer;
        layer.Kind = lkText;
        layer.Font.Text = QStringLiteral("福");
        design.Layers.push_back(layer);
        entries[size_t(i)].raster = QStringLiteral("rasters/%1.png").arg(i);
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ZipWriter zip(out);
    zip.Add(QStringLiteral("design.json"), DesignJson(design, entries), ZipWriter::Method::Deflate);
    for (const LayerEntries &entry : entries)
        zip.Add(entry.raster, png, ZipWriter::Method::Store);
    zip.Finish();
    return bytes;
}

// A sparse file: the size given, nothing written but the bytes at its end.
QString SparseFile(const QString &path, qint64 size, const QByteArray &end = QByteArray())
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size - end.size()));
    EXPECT_TRUE(file.seek(size - end.size()));
    EXPECT_EQ(file.write(end), end.size());
    return path;
}

} // namespace

TEST(HostileDesign, RefusedBeforeItCostsMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray huge = DesignOfHugeRasters(5);
    ASSERT_LT(huge.size(), 200 * 1024);
    const QString design = dir.filePath(QStringLiteral("small.knotplate"));
    const QString zeros = dir.filePath(QStringLiteral("zeros.knotplate"));
    const QString junk = dir.filePath(QStringLiteral("junk.knotplate"));
    test::WriteFile(design, huge);
    SparseFile(zeros, 2'000'000'000);
    SparseFile(junk, (qint64{1} << 30) + huge.size(), huge);

    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {design, "所有图片合计超过 6 亿像素"},
        {zeros, "不是 zip 压缩包"},
        {junk, "压缩包前面有 1073741824 字节不属于它的数据"},
    };
    for (const auto &c : cases) {
        const Refusal refusal = OpenInLittleMemory(c.file, dir.filePath(QStringLiteral("out.png")));
        EXPECT_EQ(refusal.exitCode, 1) << qPrintable(c.file);
        EXPECT_TRUE(refusal.err.contains(QString::fromUtf8(c.reason))) << qPrintable(refusal.err);
    }
    QFile::remove(zeros);
    QFile::remove(junk);
}
