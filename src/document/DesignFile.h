#pragma once

#include "plate/PlateLayer.h"
#include "platform/PictureReadErrors.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Design files (".knotplate"): a zip container of design.json, the source pictures as
// they were loaded and every layer's raster as PNG. docs/design-file.md describes the
// format for other programs.
namespace knot {

// Written into design.json and checked on reading; a file of a newer version is refused.
// Version 2 added how a layer counts (cut out, hidden) and vertical text; version 1 files
// read with those at their defaults.
inline constexpr int kDesignFormatVersion = 2;
inline constexpr char kDesignFormatName[] = "knotplate-design";
inline constexpr char kDesignFileExtension[] = ".knotplate";

// What a design file may hold. Beyond these a design is refused on reading, and refused
// on saving too, so that no file is saved that cannot be opened again.
inline constexpr int kMaxDesignLayers = 1000;
inline constexpr int kMaxDesignTitleLength = 200; // UTF-16 code units
inline constexpr qint64 kMaxDesignEntries = 2 * kMaxDesignLayers + 16;
inline constexpr qint64 kMaxDesignJsonBytes = 64 * 1024 * 1024;
// Every picture of a design together (sources and rasters), in pixels: four of the largest
// picture the readers take.
inline constexpr qint64 kMaxDesignPixels = 4 * kMaxPicturePixels;
// The file, and all of its entries unpacked together.
inline constexpr qint64 kMaxDesignBytes = qint64{2} * 1024 * 1024 * 1024;

// The design in a design file's bytes: the records, sources and rasters as they were
// written, the rasters in kRasterFormat, nothing rendered again. Refuses anything that is
// not such a file whole and within the limits above and the settings' ranges, and
// throws KnotError whose message is the reason only (the caller names the file).
TPlateDesign ReadDesign(const QByteArray &bytes);

// Writes the design as a design file from the device's position; the device must be
// writable and able to seek. A design the reader would refuse is refused before anything
// is written. Throws KnotError whose message is the reason only.
void WriteDesign(const TPlateDesign &design, QIODevice &out);

// Reads the design file; throws KnotError "无法打开设计文件“…”：reason。".
TPlateDesign LoadDesignFile(const QString &fileName);

// Saves the design through a temporary file, as plate pictures are saved: a failure leaves
// an existing file as it was and no partial file, and throws KnotError
// "无法保存设计文件“…”：reason。".
void SaveDesignFile(const TPlateDesign &design, const QString &fileName);

} // namespace knot
