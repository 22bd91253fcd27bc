#pragma once

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <span>

// The kinds of picture file the program reads and writes, in one table: which extensions
// name each kind and how it is decoded and encoded. Every rule about file names (what an
// image layer may load, what a plate is saved as, what the command line accepts) asks here.
namespace knot {

struct PictureFormat {
    // The two names as written; shown through Description() and FileKind(), in the language in use.
    const char *description; // as the command line's help names it: "24 位 BMP"
    const char *fileKind;    // as a file dialog's filter names it: "位图文件"
    QStringList extensions; // lower-case, with the dot; the first is the one names are given
    // The file's whole contents to a kRasterFormat picture of at least 1 x 1 pixels; nullptr
    // when the program does not read this kind.
    QImage (*decode)(const QByteArray &bytes);
    // The picture to the device; nullptr when the program never writes this kind.
    void (*encode)(const QImage &picture, QIODevice &out);
    // Both throw KnotError whose message is the reason only, a phrase without final
    // punctuation: the one caller that knows the file's name adds it.

    QString Description() const;
    QString FileKind() const;
};

// JPEG, BMP, PNG, icon, GIF, WebP, TIFF, in the order help texts list them.
std::span<const PictureFormat> PictureFormats();

// The extension of a file name: from the last dot of its file part (never of a folder) to
// the end, upper-cased; empty when that part has no dot.
QString UpperExtension(const QString &fileName);

// The format whose extensions include the name's (any letter case); nullptr when none does.
const PictureFormat *PictureFormatOfName(const QString &fileName);

// The format the bytes are by their first bytes, whatever the file is named; nullptr when
// they look like none of the table's. Only for telling a user what a mislabelled file is:
// decoding always goes by the name.
const PictureFormat *PictureFormatOfContent(const QByteArray &bytes);

// What a plate picture saved under this name is written as: the named format when it can be
// written, a 24-bit BMP under the name given otherwise.
const PictureFormat &PlateSaveFormatOf(const QString &fileName);

// The format the designer saves a plate in when the chosen name names none: JPEG.
const PictureFormat &DesignerSaveFormat();

} // namespace knot
