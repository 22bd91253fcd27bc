#include "layers/FontLayer.h"

#include "layers/ResultRaster.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "textengine/SatinFont.h"

#include <QCoreApplication>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace knot {

namespace {

constexpr int kBorder = 8;

// A plate is at most 500 knots a side, one pixel per knot: a text raster far
// beyond these could never be shown, and it would take seconds and gigabytes
// to draw. Qt's scan converter also counts in 16.16 fixed point below 32768.
constexpr qint64 kMaxTextRasterSide = 30000;
constexpr qint64 kMaxTextRasterPixels = 100'000'000;

static_assert(kMaxTextLength == kMaxTextRasterSide);

void CheckTextLength(const QString &text)
{
    if (text.size() > kMaxTextLength)
        throw KnotError(
            QCoreApplication::translate("FontLayer", "文字太长：这段文字有 %1 个字符，文字层最多只能有 %2 个字符。")
                .arg(text.size())
                .arg(kMaxTextLength));
}

void CheckTextRasterSize(qint64 width, qint64 height)
{
    if (width >= 0 && height >= 0 && width <= kMaxTextRasterSide && height <= kMaxTextRasterSide && width * height <= kMaxTextRasterPixels)
        return;
    throw KnotError(QCoreApplication::translate("FontLayer", "文字太长或字号太大：这段文字要画成 %1 × %2 像素，"
                                                             "文字层最多只能每边 %3 像素、共 1 亿像素。请减少文字或改小字号。")
                        .arg(width)
                        .arg(height)
                        .arg(kMaxTextRasterSide));
}

// One character of a vertical text where it is drawn in the unturned block.
struct PlacedCharacter {
    QString text;
    int x = 0;
    int y = 0;
};

// The lines of a text as columns, the first at the right, each character upright and
// centred in its column, one under the other. Returns the block's size.
QSize LayOutColumns(TSatinFont &font, const QString &text, std::vector<PlacedCharacter> &placed)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    // An empty line still takes a column, as wide as a space is high, like an empty line across.
    const QSize space = font.TextExtent(QStringLiteral(" "));
    struct Column {
        std::vector<PlacedCharacter> characters;
        std::vector<int> widths;
        qint64 width = 0, height = 0;
    };
    std::vector<Column> columns(static_cast<std::size_t>(lines.size()));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        Column &column = columns[static_cast<std::size_t>(l)];
        const QString &line = lines[l];
        for (qsizetype i = 0; i < line.size();) {
            // A surrogate pair is one character.
            const qsizetype n = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
            const QString character = line.mid(i, n);
            i += n;
            const QSize extent = font.TextExtent(character);
            column.characters.push_back({character, 0, static_cast<int>(column.height)});
            column.widths.push_back(extent.width());
            column.width = std::max<qint64>(column.width, extent.width());
            column.height += extent.height();
            CheckTextRasterSize(0, column.height);
        }
        if (column.characters.empty())
            column.width = space.height();
    }
    qint64 width = 0;
    qint64 height = 0;
    for (const Column &column : columns) {
        width += column.width;
        height = std::max(height, column.height);
        CheckTextRasterSize(width, height);
    }
    qint64 right = width;
    for (Column &column : columns) {
        right -= column.width;
        for (std::size_t c = 0; c < column.characters.size(); ++c) {
            PlacedCharacter &character = column.characters[c];
            character.x = static_cast<int>(right + (column.width - column.widths[c]) / 2);
            placed.push_back(std::move(character));
        }
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

void FillWhite(RasterCanvas &canvas, const QImage &raster)
{
    canvas.Brush().Color = clWhite;
    canvas.Pen().Color = clWhite;
    canvas.Rectangle(0, 0, raster.width(), raster.height());
}

// A vertical text: the characters drawn upright in their columns, then the block turned
// as a whole by the record's angle (nearest pixel, so the knots stay black or white).
void RenderVertical(const TKnotFontLayerData &Data, TSatinFont &font, RasterCanvas &canvas, QImage &Raster)
{
    std::vector<PlacedCharacter> placed;
    const QSize block = LayOutColumns(font, Data.Text, placed);
    // The low 16 bits, as the engine takes a horizontal text's angle.
    const int angle = static_cast<std::uint16_t>(Data.Angle & 0xFFFF) % 360;
    if (angle == 0) {
        CheckTextRasterSize(qint64(block.width()) + 2 * kBorder, qint64(block.height()) + 2 * kBorder);
        Raster = ResultRaster(block.width() + 2 * kBorder, block.height() + 2 * kBorder, Raster, QImage());
        FillWhite(canvas, Raster);
        canvas.Font().SetColor(clBlack);
        for (const PlacedCharacter &character : placed)
            font.TextOut(kBorder + character.x, kBorder + character.y, character.text);
        return;
    }
    QImage upright = NewRaster(block.width(), block.height());
    {
        RasterCanvas blockCanvas(upright);
        FillWhite(blockCanvas, upright);
        TSatinFont blockFont(&blockCanvas);
        blockFont.SetQuality(fqNone);
        blockCanvas.Font() = canvas.Font();
        blockCanvas.Font().SetColor(clBlack);
        for (const PlacedCharacter &character : placed)
            blockFont.TextOut(character.x, character.y, character.text);
    }
    // Ink as opaque black on a transparent ground, so what the turn adds at the corners is no ink.
    QImage ink(upright.size(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    for (int y = 0; y < upright.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(upright.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(ink.scanLine(y));
        for (int x = 0; x < upright.width(); ++x)
            if (!IsWhite(from[x]))
                to[x] = 0xFF000000u;
    }
    // Counter-clockwise on screen, where y grows downwards.
    const QImage turned = ink.transformed(QTransform().rotate(-angle), Qt::FastTransformation);
    CheckTextRasterSize(qint64(turned.width()) + 2 * kBorder, qint64(turned.height()) + 2 * kBorder);
    Raster = ResultRaster(turned.width() + 2 * kBorder, turned.height() + 2 * kBorder, Raster, QImage());
    Raster.fill(kWhitePixel);
    for (int y = 0; y < turned.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(turned.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(Raster.scanLine(y + kBorder)) + kBorder;
        for (int x = 0; x < turned.width(); ++x)
            if (qAlpha(from[x]) >= 128)
                to[x] = ToPixel(clBlack);
    }
}

} // namespace

void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster)
{
    CheckTextLength(Data.Text);
    RasterCanvas canvas(Raster);
    TSatinFont font(&canvas);
    font.SetQuality(fqNone);
    CanvasFont &canvasFont = canvas.Font();
    canvasFont.SetName(IsFontFamilyInstalled(Data.FontName) ? Data.FontName : DefaultFontFamily());
    canvasFont.SetSize(Data.FontSize);
    canvasFont.SetStyle(Data.Bold ? TFontStyles{fsBold} : TFontStyles{0});
    canvasFont.SetColor(clBlack);
    if (Data.Vertical) {
        RenderVertical(Data, font, canvas, Raster);
        return;
    }
    // The engine's angle is 16 bits wide: the record hands over its low half.
    font.Effect().SetAngle(static_cast<TSatinAngle>(static_cast<std::uint16_t>(Data.Angle & 0xFFFF)));

    const QSize extent = font.TextExtent(Data.Text);
    // Before the raster is touched: a refused text leaves the layer as it was.
    CheckTextRasterSize(qint64(extent.width()) + 2 * kBorder, qint64(extent.height()) + 2 * kBorder);
    // Rewriting memory costs a fraction of fresh memory, and at large sizes a text layer
    // is tens of megabytes, remade on every change of its settings.
    Raster = ResultRaster(extent.width() + 2 * kBorder, extent.height() + 2 * kBorder, Raster, QImage());
    canvas.Brush().Color = clWhite;
    canvas.Pen().Color = clWhite;
    canvas.Rectangle(0, 0, Raster.width(), Raster.height());
    canvasFont.SetColor(clBlack);
    font.TextOut(kBorder, kBorder, Data.Text);
}

} // namespace knot
