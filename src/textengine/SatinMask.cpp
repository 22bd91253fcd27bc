/*
 * Turns text into an 8-bit coverage mask by drawing it enlarged and averaging blocks of pixels.
 * DrawText measures the text, RenderText draws it into a grey raster F times as large in each
 * direction, and Downsample resizes the mask and averages into it. Measuring and drawing both read
 * the owner canvas's current font, so it must be the same for both steps. Callers address rows
 * from the top, and Row translates that to the bottom-up storage.
 */
#include "textengine/SatinMask.h"

#include "platform/Canvas.h"
#include "platform/GlyphRasterizer.h"
#include "textengine/SatinFontBase.h"
#include "textengine/SatinMeasure.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numbers>
#include <stdexcept>

namespace knot {

namespace {

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
constexpr int AlignTo4(int n) { return (n + 3) & ~3; }

// Works on its own copy, so the canvas font is untouched. The escapement is not scaled, because an
// angle is the same at any size.
FontDescription Oversampled(FontDescription d, int factor)
{
    d.height *= factor;
    d.width *= factor;
    return d;
}

// F = 3: the top row's right value and the bottom row's left value count half,
// so that the weights add up to 8 and the average is a shift.
int BlockSum3(const std::uint8_t *r0, const std::uint8_t *r1, const std::uint8_t *r2)
{
    // Seven full and two half weights make 8: a block of nine 80s sums to 560 + 40 + 40 = 640, and
    // 640 >> 3 is 80 again.
    return r0[0] + r0[1] + r0[2] / 2 + r1[0] + r1[1] + r1[2] + r2[0] / 2 + r2[1] + r2[2];
}

} // namespace

// Stores the owner without using it, since TSatinFontBase passes itself while it is still being
// constructed.
TSatinMask::TSatinMask(TSatinFontBase *AOwner) : FOwner(AOwner) { SetQuality(fqMedium); }

void TSatinMask::Assign(const TSatinPersistent &Source)
{
    const auto *source = dynamic_cast<const TSatinMask *>(&Source);
    if (!source) {
        TSatinPersistent::Assign(Source);
        return;
    }
    // The owner is not copied: the target keeps measuring and drawing with its own font's canvas.
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    // Goes through the setter so that the factor follows the quality.
    SetQuality(source->FQuality);
    FBitmapStride = source->FBitmapStride;
    FStride = source->FStride;
    // A deep copy, so a shadow can blur its mask without changing the text's.
    FData = source->FData;
}

void TSatinMask::SetQuality(TSatinQuality Value)
{
    FQuality = Value;
    FFactor = QualityFactor(Value);
}

const std::uint8_t *TSatinMask::ScanLine(int Row) const
{
    // On an empty mask FHeight is 0, so any row is refused.
    if (Row < 0 || Row >= FHeight)
        throw SatinEInvalidLine();
    // The parameter hides the method of the same name, hence this->.
    return this->Row(Row);
}

std::uint8_t *TSatinMask::ScanLine(int Row)
{
    if (Row < 0 || Row >= FHeight)
        throw SatinEInvalidLine();
    return this->Row(Row);
}

QSize TSatinMask::TextExtent(const QString &Text) const
{
    QPoint origin;
    return GetTextExtent(Text, origin);
}

QSize TSatinMask::GetTextExtent(const QString &Text, QPoint &Origin) const
{
    if (!FOwner || !FOwner->Canvas())
        return {0, 0};
    const FontDescription font = Oversampled(FOwner->Canvas()->Font().Handle(), FFactor);
    const QSize measured = MeasureTextCell(font, Text);
    // Rounds up so that a partly covered mask pixel still gets room: 100 raster pixels at factor 3
    // need 34.
    int width = (measured.width() + FFactor - 1) / FFactor;
    const int height = (measured.height() + FFactor - 1) / FFactor;
    if (font.italic && !Text.isEmpty())
        width = ItalicWidth(width, AnsiLength(Text));
    if (font.escapement == 0)
        return {width, height};
    // Tenths of a degree to radians: 450 * pi / 1800 is pi / 4.
    const TRotatedBox box = RotateTextBox(width, height, font.escapement * std::numbers::pi_v<long double> / 1800);
    Origin = box.Origin;
    return box.Size;
}

void TSatinMask::DrawText(const QString &Text) { RenderText(Text, TextExtent(Text), QPoint(0, 0)); }

void TSatinMask::RenderText(const QString &Text, QSize Size, QPoint Offset)
{
    if (!FOwner || !FOwner->Canvas())
        return;
    const int f = FFactor;
    QImage work;
    if (Size.width() > 0 && Size.height() > 0) {
        work = QImage(Size.width() * f, Size.height() * f, QImage::Format_Grayscale8);
        // QImage reports a failed allocation as a null image, which is turned into an exception
        // here.
        if (work.isNull())
            throw std::bad_alloc();
        // A new QImage has undefined contents, and leftover bytes would count as ink.
        work.fill(0);
        const FontDescription font = Oversampled(FOwner->Canvas()->Font().Handle(), f);
        QPoint position = Offset * f;
        // Turned text is drawn from a reference point inside its box. That point is measured in
        // mask pixels and so is scaled by f like the offset.
        if (font.escapement != 0) {
            QPoint origin;
            GetTextExtent(Text, origin);
            position += origin * f;
        }
        DrawGlyphs(work, position.x(), position.y(), font, Text);
    }
    // Runs for an empty size too, with a null raster, so that the old mask is replaced by an empty
    // one.
    Downsample(work, Size);
}

void TSatinMask::Resize(QSize Size, int bitmapStride)
{
    FWidth = std::max(Size.width(), 0);
    FHeight = std::max(Size.height(), 0);
    FBitmapStride = bitmapStride;
    FStride = AlignTo4(FWidth);
    // Zeroes all bytes, padding included. Width 5 and height 3 take a stride of 8 and 24 bytes.
    FData.assign(static_cast<std::size_t>(FStride) * FHeight, 0);
}

void TSatinMask::Downsample(const QImage &WorkBitmap, QSize Size)
{
    const int f = FFactor;
    const bool empty = Size.width() <= 0 || Size.height() <= 0;
    // The loops below read raw bytes, f rows of f bytes per mask pixel, so a smaller or deeper
    // raster would be read wrongly or past its end.
    if (!empty && (WorkBitmap.depth() != 8 || WorkBitmap.width() < Size.width() * f
                   || WorkBitmap.height() < Size.height() * f))
        throw std::invalid_argument("oversampled raster smaller than the mask");
    Resize(Size, AlignTo4(WorkBitmap.width()));
    if (empty) // a zero-width text: rows of no bytes and no raster to read them from
        return;
    for (int r = 0; r < FHeight; ++r) {
        std::uint8_t *out = Row(r);
        // Row i of the raster block behind mask row r: at factor 3, mask row 2 reads raster rows 6
        // to 8.
        const auto in = [&](int i) { return WorkBitmap.constScanLine(r * f + i); };
        switch (f) {
        case 1:
            std::memcpy(out, in(0), static_cast<std::size_t>(FWidth));
            break;
        case 2: {
            const std::uint8_t *a = in(0), *b = in(1);
            for (int c = 0; c < FWidth; ++c, a += 2, b += 2)
                out[c] = static_cast<std::uint8_t>((a[0] + a[1] + b[0] + b[1]) >> 2);
            break;
        }
        case 3: {
            const std::uint8_t *a = in(0), *b = in(1), *d = in(2);
            for (int c = 0; c < FWidth; ++c, a += 3, b += 3, d += 3)
                out[c] = static_cast<std::uint8_t>(BlockSum3(a, b, d) >> 3);
            break;
        }
        // Reads 4 x 4 blocks, so a factor that ends up here has to be 4; a sum of 16 samples is
        // divided by >> 4.
        default: {
            const std::uint8_t *rows[4] = {in(0), in(1), in(2), in(3)};
            for (int c = 0; c < FWidth; ++c) {
                int sum = 0;
                for (const std::uint8_t *row : rows)
                    sum += row[4 * c] + row[4 * c + 1] + row[4 * c + 2] + row[4 * c + 3];
                out[c] = static_cast<std::uint8_t>(sum >> 4);
            }
        }
        }
    }
}

} // namespace knot
