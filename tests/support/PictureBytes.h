#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Picture files made in memory, for the loaders' tests.
namespace knot::test {

// The image as Qt's writer for `format` ("bmp", "ico", "png", "jpeg") writes it.
QByteArray Encoded(const QImage &image, const char *format);

// An icon of several images, from single-image icons: the directory entries are put
// together and each image's offset moved past the longer directory.
QByteArray IconOf(const QList<QImage> &images);

// A GIF whose frames each cover the whole width x height screen, one palette index (below
// 128) per pixel, row by row; `transparent` (when 0 or more) is the index every frame
// leaves transparent. Qt writes no GIF, so the tests make their own.
QByteArray GifOf(int width, int height, const QList<QRgb> &palette, const QList<QByteArray> &frames,
                 int transparent = -1);

// Writes the bytes to the path (the test fails if it cannot) and gives the path back.
QString WriteFile(const QString &path, const QByteArray &bytes);

} // namespace knot::test
