#pragma once

#include "textengine/SatinPersistent.h"
#include "textengine/SatinTypes.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace knot {

class TSatinFontBase;

// An 8-bit coverage mask of a text (0 = no ink, 255 = full ink), drawn with
// the owner canvas's font at F times the size and averaged down per F x F block.
// Rows are stored bottom-up with a 4-byte aligned stride, like a bitmap.
class TSatinMask : public TSatinPersistent {
public:
    explicit TSatinMask(TSatinFontBase *AOwner);
    TSatinMask(const TSatinMask &) = delete;
    TSatinMask &operator=(const TSatinMask &) = delete;

    QString ClassName() const override { return QStringLiteral("TSatinMask"); }
    void Assign(const TSatinPersistent &Source) override;

    TSatinQuality Quality() const { return FQuality; }
    // Takes effect at the next measurement or build.
    void SetQuality(TSatinQuality Value);
    int Factor() const { return FFactor; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Stride() const { return FStride; }
    int BitmapStride() const { return FBitmapStride; }

    // Logical row Row (0 = top of the text); SatinEInvalidLine outside the mask.
    std::uint8_t *ScanLine(int Row);
    const std::uint8_t *ScanLine(int Row) const;

    // Size a build of Text will have, the turning of the canvas font included.
    QSize TextExtent(const QString &Text) const;
    void DrawText(const QString &Text);
    // A mask of exactly Size with the text drawn at Offset (mask pixels).
    void RenderText(const QString &Text, QSize Size, QPoint Offset);
    // Averages an oversampled grey raster (at least Size x F) into a mask of Size.
    void Downsample(const QImage &WorkBitmap, QSize Size);

    void DoOutline();
    void DoBlur(TSatinBlurStrength Strength);
    void DoSpray(TSatinSprayRange Range);
    void DoHorzMirror();
    void DoVertMirror();

private:
    // Size, and where the reference point lies for turned text (else untouched).
    QSize GetTextExtent(const QString &Text, QPoint &Origin) const;
    void Resize(QSize Size, int bitmapStride);
    std::uint8_t *Row(int r) { return FData.data() + static_cast<std::size_t>(FHeight - 1 - r) * FStride; }
    const std::uint8_t *Row(int r) const
    {
        return FData.data() + static_cast<std::size_t>(FHeight - 1 - r) * FStride;
    }

    TSatinQuality FQuality = fqMedium;
    std::vector<std::uint8_t> FData;
    int FHeight = 0;
    int FWidth = 0;
    int FBitmapStride = 0;
    int FStride = 0;
    int FFactor = 3;
    TSatinFontBase *FOwner;
};

} // namespace knot
