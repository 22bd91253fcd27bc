#include "PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace knot::test {

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

QByteArray IconOf(const QList<QImage> &images)
{
    const int count = int(images.size());
    QByteArray directory(6 + 16 * count, '\0');
    qToLittleEndian<quint16>(1, directory.data() + 2); // type: icon
    qToLittleEndian<quint16>(quint16(count), directory.data() + 4);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        const QByteArray single = Encoded(images[i], "ico");
        const quint32 size = qFromLittleEndian<quint32>(single.mid(6 + 8, 4).constData());
        const quint32 offset = qFromLittleEndian<quint32>(single.mid(6 + 12, 4).constData());
        char *entry = directory.data() + 6 + 16 * i;
        std::memcpy(entry, single.constData() + 6, 16);
        qToLittleEndian<quint32>(quint32(directory.size() + data.size()), entry + 12);
        data += single.mid(offset, size);
    }
    return directory + data;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    EXPECT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
    return path;
}

} // namespace knot::test
