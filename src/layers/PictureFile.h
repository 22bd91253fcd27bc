#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading and saving picture files, and the file-name rules every caller follows; the
// formats themselves are in layers/PictureFormats.h.
namespace knot {

// A picture file whose extension names no format the program reads (PictureFormats).
class UnsupportedPictureFormat : public KnotError {
public:
    UnsupportedPictureFormat();
};

// True when the name's extension (any letter case) names a format an image layer can load:
// ".JPG", ".JPEG", ".BMP", ".ICO", ".PNG", ".GIF", ".WEBP", ".TIF", ".TIFF".
bool IsLoadablePictureName(const QString &fileName);

// The extensions an image layer loads, for a message: ".jpg、.jpeg、... 或 .tiff".
QString LoadablePictureExtensions();

// True when the name's extension names a format a plate can be written in: ".JPG", ".JPEG",
// ".BMP" (what the command line accepts for its output).
bool IsSavablePictureName(const QString &fileName);

// The name the designer saves a plate under: the name chosen when its extension is the
// first of a format that can be written (".JPG" or ".BMP", any letter case), otherwise the
// name with ".jpg" appended ("plate.jpeg" becomes "plate.jpeg.jpg").
QString PlateSaveFileName(const QString &chosen);

// A picture file as an image layer loaded it: the file's name (its file part, no folder)
// and its whole contents. Decoding Bytes by Name's extension gives the layer's source again,
// which is how a design file brings a picture back exactly as it was loaded.
struct SourceFile {
    QString Name;
    QByteArray Bytes;

    bool operator==(const SourceFile &) const = default;
};

// Reads a picture file's bytes for an image layer, with the checks LoadPictureFile makes
// before decoding (extension, size, an empty file). Throws as LoadPictureFile does.
SourceFile ReadPictureFile(const QString &path);

// Decodes a source file by its name's extension, as LoadPictureFile does; errors name
// Shown (the path the user knows the file by) or, when empty, the source's own name.
QImage DecodePictureFile(const SourceFile &source, const QString &shown = QString());

// Reads a picture file for an image layer. The extension alone (any letter case) picks
// the decoder: JPEG for ".JPG" and ".JPEG", BMP for ".BMP", for ".ICO" the largest image
// of the icon, and PNG, GIF (its first frame), WebP and TIFF (its first page) by theirs.
// Transparent and partly transparent pixels are laid over white: they make no knots. The
// result is a kRasterFormat picture of at least 1 x 1 pixels. Throws
// UnsupportedPictureFormat for other extensions, KnotError naming the file when it cannot
// be read or decoded (a file whose content is another kind the program reads says which).
QImage LoadPictureFile(const QString &path);

// Saves the plate picture: JPEG when the extension is ".JPG" or ".JPEG" (any letter
// case), a 24-bit BMP under the name given otherwise. Goes through a temporary file, so
// on failure any existing file is untouched and no partial file is left; the failure
// throws KnotError naming the file and the reason.
void SavePlatePicture(const QImage &picture, const QString &fileName);

} // namespace knot
