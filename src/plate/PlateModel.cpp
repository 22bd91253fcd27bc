#include "plate/PlateModel.h"

#include "layers/FontLayer.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFile.h"
#include "plate/PlateLabels.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <climits>
#include <utility>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace knot;

namespace {

[[noreturn]] void ThrowIndexError(int index)
{
    throw KnotError(QCoreApplication::translate("PlateModel", "列表索引越界（%1）。").arg(index));
}

// The picture of a plate of w x h knots of k pixels; no raster holds one whose sides
// pass an int.
QSize PictureSizeOf(int w, int h, int k, int margin)
{
    const long long width = static_cast<long long>(w) * k + 2LL * margin;
    const long long height = static_cast<long long>(h) * k + 2LL * margin;
    if (width > INT_MAX || height > INT_MAX)
        throw std::bad_alloc();
    return {static_cast<int>(width), static_cast<int>(height)};
}

// d[i] &= s[i], four pixels at a time where every x86-64 can.
void AndPixels(QRgb *d, const QRgb *s, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        auto *to = reinterpret_cast<__m128i *>(d + i);
        const __m128i layer = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        _mm_storeu_si128(to, _mm_and_si128(_mm_loadu_si128(to), layer));
    }
#endif
    for (; i < n; ++i)
        d[i] &= s[i];
}

// d[i] = white where s[i] has ink, four pixels at a time where every x86-64 can.
void CutPixels(QRgb *d, const QRgb *s, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        auto *to = reinterpret_cast<__m128i *>(d + i);
        const __m128i layer = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)), colour);
        // All ones where the layer is white, where the knot stays; kWhitePixel is all ones.
        const __m128i keep = _mm_cmpeq_epi32(layer, colour);
        _mm_storeu_si128(to, _mm_or_si128(_mm_loadu_si128(to), _mm_xor_si128(keep, _mm_set1_epi32(-1))));
    }
#endif
    for (; i < n; ++i)
        if (!IsWhite(s[i]))
            d[i] = kWhitePixel;
}

// How many of n knots changed kind (white or not) from was to now; no branch per knot,
// as when most of them change which way each goes cannot be guessed.
std::size_t ChangedKinds(const QRgb *was, const QRgb *now, int n)
{
    std::size_t changed = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(was + i)), colour);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(now + i)), colour);
        const __m128i differ = _mm_xor_si128(_mm_cmpeq_epi32(a, colour), _mm_cmpeq_epi32(b, colour));
        const auto lanes = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(differ)));
        changed += static_cast<std::size_t>(__builtin_popcount(lanes));
    }
#endif
    for (; i < n; ++i)
        changed += IsWhite(was[i]) != IsWhite(now[i]) ? 1 : 0;
    return changed;
}

// The pixels of a raster lying at (Left, Top) on the plate that cover Knots, clipped to what
// an int holds: far-off layers stay exact where they meet the plate.
QRect RasterPart(const QRect &Knots, long long Left, long long Top)
{
    const auto side = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min() / 2,
                                                      std::numeric_limits<int>::max() / 2));
    };
    return QRect(QPoint(side(Knots.left() - Left), side(Knots.top() - Top)),
                 QPoint(side(Knots.right() - Left), side(Knots.bottom() - Top)));
}

// Room for one more element, so the push_back that adds a layer cannot fail.
template <typename T>
void MakeRoom(std::vector<T> &v)
{
    if (v.size() == v.capacity())
        v.reserve(v.size() * 2 + 1);
}

// Runs RowOp over each row of Area where the raster at Left, Top lies, knots first.
template <typename RowOp>
void CombineRows(QImage &knotBitmap, const QImage &raster, int Left, int Top, const QRect &Area, RowOp rowOp)
{
    const long long x0 = std::max<long long>(Area.left(), Left);
    const long long x1 = std::min<long long>(Area.right() + 1LL, static_cast<long long>(Left) + raster.width());
    const long long y0 = std::max<long long>(Area.top(), Top);
    const long long y1 = std::min<long long>(Area.bottom() + 1LL, static_cast<long long>(Top) + raster.height());
    if (x0 >= x1)
        return;
    uchar *knots = knotBitmap.bits();
    const qsizetype stride = knotBitmap.bytesPerLine();
    for (long long y = y0; y < y1; ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(raster.constScanLine(static_cast<int>(y - Top))) + (x0 - Left);
        rowOp(reinterpret_cast<QRgb *>(knots + y * stride) + x0, s, static_cast<std::size_t>(x1 - x0));
    }
}

} // namespace

TPlateModel::TPlateModel(QObject *parent) : QObject(parent)
{
    FMargin = MarginFor(FPlateWidth, FPlateHeight, FKnotSize);
    DrawPlate();
}

int TPlateModel::MarginFor(int Width, int Height, int KnotSize)
{
    return KnotSize > 8 ? LabelMargin(Width, Height) : 10;
}

QSize TPlateModel::PictureSize() const
{
    return PictureSizeOf(std::max(FPlateWidth, 0), std::max(FPlateHeight, 0), std::max(FKnotSize, 0), FMargin);
}

void TPlateModel::SetPlateData(const TPlateGridData &Data)
{
    // Everything that can fail comes before the first field changes, so a plate that
    // cannot be had leaves the settings, rasters and picture as they were.
    const int margin = MarginFor(Data.Width, Data.Height, Data.KnotSize);
    TRedrawMemory memory = ReservePlate(Data, margin);
    const bool changed = Data != PlateData();
    StorePlateData(Data, margin);
    if (FUpdateCount > 0)
        FDrawn = false;
    else
        Redraw(std::move(memory));
    if (changed) {
        emit PlateDataChanged();
        Announce(PlateChangeFlag::PlateData, FLayerIndex);
    }
    Paint();
}

// What a redraw of a plate of these settings must allocate.
TPlateModel::TRedrawMemory TPlateModel::ReservePlate(const TPlateGridData &Data, int Margin)
{
    const int w = std::max(Data.Width, 0);
    const int h = std::max(Data.Height, 0);
    return ReserveRedraw(w, h, PictureSizeOf(w, h, std::max(Data.KnotSize, 0), Margin));
}

void TPlateModel::StorePlateData(const TPlateGridData &Data, int Margin)
{
    FPlateWidth = Data.Width;
    FPlateHeight = Data.Height;
    FKnotSize = Data.KnotSize;
    FBackColor = Data.BackColor;
    FFaceColor = Data.FaceColor;
    FMargin = Margin;
}

TPlateGridData TPlateModel::PlateData() const
{
    return {FPlateWidth, FPlateHeight, FKnotSize, FBackColor, FFaceColor};
}

// The knot raster is drawn into only when nobody holds a copy of it (a copy would be
// made on the first write, and that can fail half-way through the redraw); the
// picture's memory is reserved the same way.
TPlateModel::TRedrawMemory TPlateModel::ReserveRedraw(int Width, int Height, QSize Picture)
{
    TRedrawMemory memory;
    if (FKnotBitmap.width() != Width || FKnotBitmap.height() != Height || !FKnotBitmap.isDetached()) {
        memory.Knots = NewRaster(Width, Height);
        memory.NewKnots = true;
    }
    FPlateBitmap.Reserve(Picture.width(), Picture.height());
    return memory;
}

TPlateModel::TRedrawMemory TPlateModel::ReserveRedraw()
{
    return ReserveRedraw(std::max(FPlateWidth, 0), std::max(FPlateHeight, 0), PictureSize());
}

void TPlateModel::DrawPlate()
{
    Redraw(ReserveRedraw());
}

void TPlateModel::Redraw(TRedrawMemory &&Memory)
{
    FDrawn = false;
    if (Memory.NewKnots)
        FKnotBitmap = std::move(Memory.Knots);
    int text = 0;
    int image = 0;
    const QRect everyKnot = FKnotBitmap.rect();
    bool first = true;
    bool cutOut = false;
    for (std::size_t i = 0; i < FLayerKinds.size() && !everyKnot.isEmpty(); ++i) {
        const QPoint at = PositionAt(i, text, image);
        const TLayerMode mode = FLayerModes[i];
        cutOut |= mode.CutOut && !mode.Hidden;
        if (!mode.Ordinary())
            continue;
        if (std::exchange(first, false))
            CopyFirstLayer(i, at.x(), at.y());
        else
            AndLayer(i, at.x(), at.y(), everyKnot);
    }
    if (first)
        FKnotBitmap.fill(kWhitePixel);
    if (cutOut) {
        text = image = 0;
        for (std::size_t i = 0; i < FLayerKinds.size(); ++i) {
            const QPoint at = PositionAt(i, text, image);
            if (FLayerModes[i].CutOut && !FLayerModes[i].Hidden)
                CutLayer(i, at.x(), at.y(), everyKnot);
        }
    }
    const QSize size = PictureSize();
    DrawPicture(FPlateBitmap.Resize(size.width(), size.height()));
    FDrawn = true;
}

// Layer Index's top-left on the plate, counting it among its kind (the layers before it
// counted in Text and Image).
QPoint TPlateModel::PositionAt(std::size_t Index, int &Text, int &Image) const
{
    if (FLayerKinds[Index] == lkImage) {
        const TKnotImageLayerData &layer = FImageLayers[static_cast<std::size_t>(Image++)];
        return {layer.Left, layer.Top};
    }
    const TKnotFontLayerData &layer = FFontLayers[static_cast<std::size_t>(Text++)];
    return {layer.Left, layer.Top};
}

// The whole picture from the knots, and the counts with it.
void TPlateModel::DrawPicture(QImage &Picture)
{
    FKnotPainter.Draw(Picture, FKnotBitmap, FKnotSize, FMargin, FBackColor, FFaceColor, FCounts);
    if (FKnotSize > 8 && !Picture.isNull())
        FLabelPainter.Draw(Picture, LabelInput());
    FChangedRegion = QRegion(Picture.rect());
}

PlateLabelInput TPlateModel::LabelInput() const
{
    PlateLabelInput labels;
    labels.plateWidth = FPlateWidth;
    labels.plateHeight = FPlateHeight;
    labels.knotSize = FKnotSize;
    labels.margin = FMargin;
    labels.backColor = FBackColor;
    labels.faceColor = FFaceColor;
    labels.rowCounts = FCounts.rows;
    labels.columnCounts = FCounts.columns;
    return labels;
}

void TPlateModel::Paint()
{
    if (FUpdateCount == 0)
        emit PictureChanged();
}

void TPlateModel::BeginUpdate()
{
    ++FUpdateCount;
}

void TPlateModel::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (!FDrawn) {
        DrawPlate();
        Paint();
    }
}

// The knots of the plate a layer covers (none when it lies off the plate).
QRect TPlateModel::LayerKnots(std::size_t Index) const
{
    int text = 0;
    int image = 0;
    for (std::size_t i = 0; i < Index; ++i)
        (FLayerKinds[i] == lkImage ? image : text) += 1;
    const bool isImage = FLayerKinds[Index] == lkImage;
    const long long left = isImage ? FImageLayers[static_cast<std::size_t>(image)].Left
                                   : FFontLayers[static_cast<std::size_t>(text)].Left;
    const long long top = isImage ? FImageLayers[static_cast<std::size_t>(image)].Top
                                  : FFontLayers[static_cast<std::size_t>(text)].Top;
    const QImage &raster = FLayerBitmaps[Index];
    const long long x0 = std::max(left, 0LL);
    const long long y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + raster.width(), static_cast<long long>(FPlateWidth));
    const long long y1 = std::min(top + raster.height(), static_cast<long long>(FPlateHeight));
    if (x0 >= x1 || y0 >= y1)
        return {};
    return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

QRect TPlateModel::CurrentLayerKnots() const
{
    return FLayerIndex < 0 ? QRect() : LayerKnots(static_cast<std::size_t>(FLayerIndex));
}

// After a change of layers inside Knots: the knots there recomposed, and only the cells
// whose kind changed and the counts that changed redrawn. A picture that has to move to
// other memory (someone keeps a copy of it) is redrawn whole; so is one where more than
// 1/kWholeDrawingShare of the knots changed: cells scattered that thickly cost more drawn one
// run at a time than the whole picture drawn row by row (BM_MoveWholePlateLayer).
void TPlateModel::Refresh(TRedrawMemory &&Memory, const QRegion &Knots)
{
    if (FUpdateCount > 0) {
        FDrawn = false;
        return;
    }
    const QImage &shown = FPlateBitmap.Image();
    const uchar *bits = shown.constBits();
    const QSize shownSize = shown.size();
    const QSize size = PictureSize();
    if (!FDrawn || Memory.NewKnots || shownSize != size || shown.isNull()) {
        Redraw(std::move(Memory));
        return;
    }
    QImage &picture = FPlateBitmap.Resize(size.width(), size.height());
    if (picture.constBits() != bits) {
        Redraw(std::move(Memory));
        return;
    }
    FDrawn = false; // until the partial redraw is done
    FOldRowCounts.assign(FCounts.rows.size(), -1);
    FOldColumnCounts.assign(FCounts.columns.size(), -1);
    std::vector<QRect> &areas = FChangedCells;
    areas.clear();
    const std::size_t wholeFrom = static_cast<std::size_t>(FKnotBitmap.width()) *
                                  static_cast<std::size_t>(FKnotBitmap.height()) / kWholeDrawingShare;
    std::size_t changedKnots = 0;
    for (const QRect &area : Knots & QRect(0, 0, FKnotBitmap.width(), FKnotBitmap.height()))
        RecomposeKnots(area, areas, changedKnots, wholeFrom);
    if (changedKnots > wholeFrom) {
        DrawPicture(picture);
        FDrawn = true;
        return;
    }
    QRect cellBounds;
    for (const QRect &cells : areas)
        cellBounds |= cells;
    for (const QRect &cells : areas)
        FKnotPainter.DrawArea(picture, FKnotBitmap, FKnotSize, FMargin, FBackColor, FFaceColor, cells);
    FChangedRegion = QRegion(cellBounds);
    if (FKnotSize > 8) {
        // The counts that changed, old and new, each side in one strip.
        const PlateLabelInput labels = LabelInput();
        QRect rows;
        QRect columns;
        for (std::size_t r = 0; r < FOldRowCounts.size(); ++r) {
            if (FOldRowCounts[r] < 0)
                continue;
            const int row = static_cast<int>(r);
            rows |= FLabelPainter.RowCountRect(labels, size, row, FOldRowCounts[r]);
            rows |= FLabelPainter.RowCountRect(labels, size, row, FCounts.rows[r]);
        }
        for (std::size_t c = 0; c < FOldColumnCounts.size(); ++c) {
            if (FOldColumnCounts[c] < 0)
                continue;
            const int column = static_cast<int>(c);
            columns |= FLabelPainter.ColumnCountRect(labels, size, column, FOldColumnCounts[c]);
            columns |= FLabelPainter.ColumnCountRect(labels, size, column, FCounts.columns[c]);
        }
        const std::size_t cells = areas.size();
        for (const QRect &strip : {rows, columns}) {
            if (strip.isEmpty())
                continue;
            FKnotPainter.DrawArea(picture, FKnotBitmap, FKnotSize, FMargin, FBackColor, FFaceColor, strip);
            areas.push_back(strip);
            FChangedRegion += strip;
        }
        // Labels never reach into the knot cells; the cells go along only in case they do.
        if (areas.size() > cells)
            FLabelPainter.DrawArea(picture, labels, areas);
    }
    FDrawn = true;
}

// The knots as the first layer alone makes them: its pixels where it lies (white AND a
// pixel is the pixel), white elsewhere. One pass over the knots instead of a fill and an AND.
void TPlateModel::CopyFirstLayer(std::size_t Index, int Left, int Top)
{
    const QRect on = LayerKnots(Index);
    MakeLayerPart(Index, RasterPart(on, Left, Top));
    const QImage &raster = FLayerBitmaps[Index];
    uchar *knots = FKnotBitmap.bits();
    const qsizetype stride = FKnotBitmap.bytesPerLine();
    const int w = FKnotBitmap.width();
    for (int y = 0; y < FKnotBitmap.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(knots + y * stride);
        if (on.isEmpty() || y < on.top() || y > on.bottom()) {
            std::fill(row, row + w, kWhitePixel);
            continue;
        }
        const int sourceLine = static_cast<int>(static_cast<long long>(y) - Top);
        const auto *source = reinterpret_cast<const QRgb *>(raster.constScanLine(sourceLine));
        std::fill(row, row + on.left(), kWhitePixel);
        std::memcpy(row + on.left(), source + (on.left() - static_cast<long long>(Left)),
                    static_cast<std::size_t>(on.width()) * sizeof(QRgb));
        std::fill(row + on.right() + 1, row + w, kWhitePixel);
    }
}

// A layer ANDed into the knots of Area, which lies inside the knot raster.
void TPlateModel::AndLayer(std::size_t Index, int Left, int Top, const QRect &Area)
{
    MakeLayerPart(Index, RasterPart(Area, Left, Top));
    CombineRows(FKnotBitmap, FLayerBitmaps[Index], Left, Top, Area, AndPixels);
}

// Where a cut-out layer in Area has ink, the knots become background (white).
void TPlateModel::CutLayer(std::size_t Index, int Left, int Top, const QRect &Area)
{
    MakeLayerPart(Index, RasterPart(Area, Left, Top));
    CombineRows(FKnotBitmap, FLayerBitmaps[Index], Left, Top, Area, CutPixels);
}

// Recomposes the knots of Area from every layer, adds how many changed kind to Changed and,
// unless that passes Limit (the picture will then be drawn whole, counts and all), updates
// the counts and adds the picture rectangles of the changed cells, a run of a knot row each.
void TPlateModel::RecomposeKnots(const QRect &Area, std::vector<QRect> &ChangedCells, std::size_t &Changed,
                                 std::size_t Limit)
{
    const int w = Area.width();
    uchar *knots = FKnotBitmap.bits();
    const qsizetype stride = FKnotBitmap.bytesPerLine();
    FOldKnots.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(Area.height()));
    QRgb *old = FOldKnots.data();
    for (int y = Area.top(); y <= Area.bottom(); ++y, old += w) {
        auto *row = reinterpret_cast<QRgb *>(knots + y * stride) + Area.left();
        std::memcpy(old, row, static_cast<std::size_t>(w) * sizeof(QRgb));
        std::fill(row, row + w, kWhitePixel);
    }
    int text = 0;
    int image = 0;
    bool cutOut = false;
    for (std::size_t i = 0; i < FLayerKinds.size(); ++i) {
        const QPoint at = PositionAt(i, text, image);
        cutOut |= FLayerModes[i].CutOut && !FLayerModes[i].Hidden;
        if (FLayerModes[i].Ordinary())
            AndLayer(i, at.x(), at.y(), Area);
    }
    if (cutOut) {
        text = image = 0;
        for (std::size_t i = 0; i < FLayerKinds.size(); ++i) {
            const QPoint at = PositionAt(i, text, image);
            if (FLayerModes[i].CutOut && !FLayerModes[i].Hidden)
                CutLayer(i, at.x(), at.y(), Area);
        }
    }
    old = FOldKnots.data();
    for (int y = Area.top(); y <= Area.bottom(); ++y, old += w)
        Changed += ChangedKinds(old, reinterpret_cast<const QRgb *>(knots + y * stride) + Area.left(), w);
    if (Changed > Limit)
        return;
    old = FOldKnots.data();
    for (int y = Area.top(); y <= Area.bottom(); ++y, old += w) {
        const auto *row = reinterpret_cast<const QRgb *>(knots + y * stride) + Area.left();
        const auto r = static_cast<std::size_t>(y);
        int runStart = -1;
        const auto endRun = [&](int x) {
            if (runStart < 0)
                return;
            ChangedCells.push_back(QRect(FMargin + (Area.left() + runStart) * FKnotSize, FMargin + y * FKnotSize,
                                         (x - runStart) * FKnotSize, FKnotSize));
            runStart = -1;
        };
        for (int x = 0; x < w;) {
#if defined(__SSE2__)
            // Most knots keep their kind: four at a time are passed over unless one changed.
            if (x + 4 <= w) {
                const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
                const __m128i was = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(old + x)), colour);
                const __m128i now = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), colour);
                const __m128i changed = _mm_xor_si128(_mm_cmpeq_epi32(was, colour), _mm_cmpeq_epi32(now, colour));
                if (_mm_movemask_epi8(changed) == 0) {
                    endRun(x);
                    x += 4;
                    continue;
                }
            }
#endif
            const bool face = !IsWhite(row[x]);
            if (face != !IsWhite(old[x])) {
                const auto c = static_cast<std::size_t>(Area.left() + x);
                if (FOldRowCounts[r] < 0)
                    FOldRowCounts[r] = FCounts.rows[r];
                if (FOldColumnCounts[c] < 0)
                    FOldColumnCounts[c] = FCounts.columns[c];
                FCounts.rows[r] += face ? -1 : 1;
                FCounts.columns[c] += face ? 1 : -1;
                if (runStart < 0)
                    runStart = x;
            } else {
                endRun(x);
            }
            ++x;
        }
        endRun(w);
    }
}

// ---- Layers ------------------------------------------------------------------------

QImage TPlateModel::RenderImageLayer(const TImageEffectData &Data, const QImage &Source) const
{
    QImage picture = AsRaster(Source);
    ApplyImageEffect(Data, picture);
    return picture;
}

// The lists grow in step: a push_back that failed after another succeeded would leave
// a kind without its record.
void TPlateModel::ReserveLayerRoom(TLayerKind Kind)
{
    MakeRoom(FLayerKinds);
    MakeRoom(FLayerBitmaps);
    MakeRoom(FLayerUnmade);
    MakeRoom(FLayerEdited);
    MakeRoom(FLayerModes);
    if (Kind == lkText) {
        MakeRoom(FFontLayers);
    } else {
        MakeRoom(FImageLayers);
        MakeRoom(FImageSources);
        MakeRoom(FSourceFiles);
    }
}

void TPlateModel::AddFontLayer(const TKnotFontLayerData &Data)
{
    QImage raster;
    RenderFontLayer(Data, raster);
    ReserveLayerRoom(lkText);
    TRedrawMemory memory = ReserveRedraw();
    FLayerKinds.push_back(lkText);
    FFontLayers.push_back(Data);
    FLayerBitmaps.push_back(std::move(raster));
    FLayerUnmade.emplace_back();
    FLayerEdited.push_back(false);
    FLayerModes.emplace_back();
    SelectLayer(LayerCount() - 1);
    Refresh(std::move(memory), CurrentLayerKnots());
    emit LayerInserted(FLayerIndex);
    emit CurrentLayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerList | PlateChangeFlag::CurrentLayer, FLayerIndex);
    Paint();
}

void TPlateModel::AddImageLayer(const TKnotImageLayerData &Data, const QImage &Source, const SourceFile &File)
{
    // Made where the plate shows it, the rest on first need, as after a change of settings.
    QImage source = AsRaster(Source);
    QImage raster;
    const QRect made =
        ApplyImageEffect(Data, source, raster, RasterPart(QRect(0, 0, FPlateWidth, FPlateHeight), Data.Left, Data.Top));
    QRegion unmade = QRegion(raster.rect()).subtracted(made);
    ReserveLayerRoom(lkImage);
    TRedrawMemory memory = ReserveRedraw();
    FLayerKinds.push_back(lkImage);
    FImageLayers.push_back(Data);
    FImageSources.push_back(std::move(source));
    FSourceFiles.push_back(File);
    FLayerBitmaps.push_back(std::move(raster));
    FLayerUnmade.push_back(std::move(unmade));
    FLayerEdited.push_back(false);
    FLayerModes.emplace_back();
    SelectLayer(LayerCount() - 1);
    Refresh(std::move(memory), CurrentLayerKnots());
    emit LayerInserted(FLayerIndex);
    emit CurrentLayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerList | PlateChangeFlag::CurrentLayer, FLayerIndex);
    Paint();
}

void TPlateModel::GetFontLayerData(TKnotFontLayerData &Data) const
{
    if (FFontLayerIndex < 0)
        ThrowIndexError(FFontLayerIndex);
    Data = FFontLayers[static_cast<std::size_t>(FFontLayerIndex)];
}

void TPlateModel::SetFontLayerData(const TKnotFontLayerData &Data)
{
    if (FFontLayerIndex < 0)
        return;
    QImage raster = RenderCurrentLayer(&Data, nullptr);
    TRedrawMemory memory = ReserveRedraw();
    const QRect before = CurrentLayerKnots();
    FFontLayers[static_cast<std::size_t>(FFontLayerIndex)] = Data;
    FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)] = std::move(raster);
    FLayerUnmade[static_cast<std::size_t>(FLayerIndex)] = QRegion();
    FLayerEdited[static_cast<std::size_t>(FLayerIndex)] = false;
    Refresh(std::move(memory), QRegion(before) + CurrentLayerKnots());
    emit LayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerRecord, FLayerIndex);
    Paint();
}

void TPlateModel::GetImageLayerData(TKnotImageLayerData &Data) const
{
    if (FImageLayerIndex < 0)
        ThrowIndexError(FImageLayerIndex);
    Data = FImageLayers[static_cast<std::size_t>(FImageLayerIndex)];
}

void TPlateModel::SetImageLayerData(const TKnotImageLayerData &Data)
{
    if (FImageLayerIndex < 0)
        return;
    const auto image = static_cast<std::size_t>(FImageLayerIndex);
    const auto layer = static_cast<std::size_t>(FLayerIndex);
    if (FLayerKinds[layer] == lkImage) {
        // The new raster goes into the old one's memory when nobody else holds it: fresh
        // memory costs far more to write. A failure leaves the raster as it was.
        // Only the part the plate shows is made now; the rest when something needs it.
        TRedrawMemory memory = ReserveRedraw();
        const QRect before = CurrentLayerKnots();
        const QRect shown = RasterPart(QRect(0, 0, FPlateWidth, FPlateHeight), Data.Left, Data.Top);
        const QRect made = ApplyImageEffect(Data, FImageSources[image], FLayerBitmaps[layer], shown);
        FImageLayers[image] = Data;
        FLayerUnmade[layer] = QRegion(FLayerBitmaps[layer].rect()).subtracted(made);
        FLayerEdited[layer] = false;
        Refresh(std::move(memory), QRegion(before) + CurrentLayerKnots());
        emit LayerChanged(FLayerIndex);
        Announce(PlateChangeFlag::LayerRecord, FLayerIndex);
        Paint();
        return;
    }
    QImage raster = RenderCurrentLayer(nullptr, &Data);
    TRedrawMemory memory = ReserveRedraw();
    const QRect before = CurrentLayerKnots();
    FImageLayers[static_cast<std::size_t>(FImageLayerIndex)] = Data;
    FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)] = std::move(raster);
    FLayerUnmade[static_cast<std::size_t>(FLayerIndex)] = QRegion();
    Refresh(std::move(memory), QRegion(before) + CurrentLayerKnots());
    emit LayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerRecord, FLayerIndex);
    Paint();
}

// Rendered before any record is stored, so a failure leaves the layer as it was. What
// is rendered is the current layer, which the index of the record's kind may not name;
// a record given here takes the place of the stored one of its kind.
QImage TPlateModel::RenderCurrentLayer(const TKnotFontLayerData *Font, const TImageEffectData *Image) const
{
    if (FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkText) {
        QImage raster;
        RenderFontLayer(Font ? *Font : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)], raster);
        return raster;
    }
    const auto i = static_cast<std::size_t>(FImageLayerIndex);
    return RenderImageLayer(Image ? *Image : FImageLayers[i], FImageSources[i]);
}

void TPlateModel::GetImageLayerSource(QImage &Picture) const
{
    if (FImageLayerIndex < 0)
        return;
    Picture = FImageSources[static_cast<std::size_t>(FImageLayerIndex)]; // shared: readers never write it
}

bool TPlateModel::IsImageLayer() const
{
    if (FLayerIndex < 0 || FLayerIndex >= LayerCount())
        ThrowIndexError(FLayerIndex);
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage;
}

const QImage &TPlateModel::LayerBitmap(int Index) const
{
    if (Index < 0 || Index >= LayerCount())
        ThrowIndexError(Index);
    MakeWholeLayer(static_cast<std::size_t>(Index));
    return FLayerBitmaps[static_cast<std::size_t>(Index)];
}

QSize TPlateModel::LayerSize(int Index) const
{
    CheckIndex(Index);
    return FLayerBitmaps[static_cast<std::size_t>(Index)].size();
}

// The pixels of Part (raster coordinates) of a layer made only in part, made now. Their
// record and source are the ones they were to be made from: a change of either remakes or
// replaces the raster and says what is unmade of it then.
void TPlateModel::MakeLayerPart(std::size_t Index, const QRect &Part) const
{
    QRegion &unmade = FLayerUnmade[Index];
    if (unmade.isEmpty())
        return;
    const QRegion wanted = unmade.intersected(Part);
    if (wanted.isEmpty())
        return;
    const auto image = static_cast<std::size_t>(KindIndex(static_cast<int>(Index)));
    for (const QRect &rect : wanted)
        RenderImageEffectPart(FImageLayers[image], FImageSources[image], FLayerBitmaps[Index], rect);
    unmade -= wanted;
}

void TPlateModel::MakeWholeLayer(std::size_t Index) const
{
    MakeLayerPart(Index, FLayerBitmaps[Index].rect());
}

void TPlateModel::SetLayerIndex(int Value)
{
    if (Value >= LayerCount())
        return;
    SetCurrent(Value);
}

void TPlateModel::SetCurrent(int Value)
{
    const int before = FLayerIndex;
    SelectLayer(Value);
    if (FLayerIndex != before) {
        emit CurrentLayerChanged(FLayerIndex);
        Announce(PlateChangeFlag::CurrentLayer, FLayerIndex);
    }
}

void TPlateModel::SelectLayer(int Value)
{
    FLayerIndex = -1;
    FFontLayerIndex = -1;
    FImageLayerIndex = -1;
    if (Value < 0)
        return;
    FLayerIndex = Value;
    for (int i = 0; i <= Value; ++i)
        (FLayerKinds[static_cast<std::size_t>(i)] == lkText ? FFontLayerIndex : FImageLayerIndex) += 1;
}

void TPlateModel::DeleteLayer()
{
    if (FLayerIndex >= 0)
        RemoveLayer(FLayerIndex);
}

void TPlateModel::RemoveLayer(int Index)
{
    CheckIndex(Index);
    TRedrawMemory memory = ReserveRedraw();
    const QRect before = LayerKnots(static_cast<std::size_t>(Index));
    const auto index = static_cast<std::size_t>(Index);
    const int kindIndex = KindIndex(Index);
    if (FLayerKinds[index] == lkText) {
        FFontLayers.erase(FFontLayers.begin() + kindIndex);
    } else {
        FImageLayers.erase(FImageLayers.begin() + kindIndex);
        FImageSources.erase(FImageSources.begin() + kindIndex);
        FSourceFiles.erase(FSourceFiles.begin() + kindIndex);
    }
    FLayerKinds.erase(FLayerKinds.begin() + Index);
    FLayerBitmaps.erase(FLayerBitmaps.begin() + Index);
    FLayerUnmade.erase(FLayerUnmade.begin() + Index);
    FLayerEdited.erase(FLayerEdited.begin() + Index);
    FLayerModes.erase(FLayerModes.begin() + Index);
    // The current layer stays the same layer; when it went, the one now in its place.
    const int current = FLayerIndex > Index ? FLayerIndex - 1 : FLayerIndex;
    SelectLayer(current < LayerCount() ? current : LayerCount() - 1);
    Refresh(std::move(memory), before);
    emit LayerRemoved(Index);
    emit CurrentLayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerList | PlateChangeFlag::CurrentLayer, FLayerIndex);
    Paint();
}

// ---- Layers by index ------------------------------------------------------------------

void TPlateModel::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= LayerCount())
        ThrowIndexError(Index);
}

int TPlateModel::KindIndex(int Index) const
{
    int n = 0;
    for (int i = 0; i < Index; ++i)
        n += FLayerKinds[static_cast<std::size_t>(i)] == FLayerKinds[static_cast<std::size_t>(Index)] ? 1 : 0;
    return n;
}

TLayerKind TPlateModel::LayerKind(int Index) const
{
    CheckIndex(Index);
    return static_cast<TLayerKind>(FLayerKinds[static_cast<std::size_t>(Index)]);
}

QPoint TPlateModel::LayerPosition(int Index) const
{
    const auto kindIndex = static_cast<std::size_t>(KindIndex(Index));
    return LayerKind(Index) == lkImage ? QPoint(FImageLayers[kindIndex].Left, FImageLayers[kindIndex].Top)
                                       : QPoint(FFontLayers[kindIndex].Left, FFontLayers[kindIndex].Top);
}

TPlateLayer TPlateModel::Layer(int Index) const
{
    CheckIndex(Index);
    MakeWholeLayer(static_cast<std::size_t>(Index));
    return LayerRecord(Index, true);
}

TPlateLayer TPlateModel::LayerRecord(int Index) const
{
    CheckIndex(Index);
    return LayerRecord(Index, FLayerEdited[static_cast<std::size_t>(Index)] != 0);
}

TPlateLayer TPlateModel::LayerRecord(int Index, bool WithRaster) const
{
    TPlateLayer layer;
    layer.Kind = LayerKind(Index);
    const auto kindIndex = static_cast<std::size_t>(KindIndex(Index));
    if (layer.Kind == lkText) {
        layer.Font = FFontLayers[kindIndex];
    } else {
        layer.Image = FImageLayers[kindIndex];
        layer.Source = FImageSources[kindIndex];
        layer.File = FSourceFiles[kindIndex];
    }
    if (WithRaster)
        layer.Raster = FLayerBitmaps[static_cast<std::size_t>(Index)];
    layer.Edited = FLayerEdited[static_cast<std::size_t>(Index)] != 0;
    layer.Mode = FLayerModes[static_cast<std::size_t>(Index)];
    return layer;
}

void TPlateModel::InsertLayer(int Index, const TPlateLayer &Layer)
{
    if (Index < 0 || Index > LayerCount())
        ThrowIndexError(Index);
    QImage raster = AsRaster(Layer.Raster);
    QImage source = Layer.Kind == lkImage ? AsRaster(Layer.Source) : QImage();
    ReserveLayerRoom(Layer.Kind);
    TRedrawMemory memory = ReserveRedraw();
    int kindIndex = 0;
    for (int i = 0; i < Index; ++i)
        kindIndex += FLayerKinds[static_cast<std::size_t>(i)] == Layer.Kind ? 1 : 0;
    FLayerKinds.insert(FLayerKinds.begin() + Index, Layer.Kind);
    FLayerBitmaps.insert(FLayerBitmaps.begin() + Index, std::move(raster));
    FLayerUnmade.insert(FLayerUnmade.begin() + Index, QRegion());
    FLayerEdited.insert(FLayerEdited.begin() + Index, Layer.Edited);
    FLayerModes.insert(FLayerModes.begin() + Index, Layer.Mode);
    if (Layer.Kind == lkText) {
        FFontLayers.insert(FFontLayers.begin() + kindIndex, Layer.Font);
    } else {
        FImageLayers.insert(FImageLayers.begin() + kindIndex, Layer.Image);
        FImageSources.insert(FImageSources.begin() + kindIndex, std::move(source));
        FSourceFiles.insert(FSourceFiles.begin() + kindIndex, Layer.File);
    }
    SelectLayer(Index);
    Refresh(std::move(memory), CurrentLayerKnots());
    emit LayerInserted(Index);
    emit CurrentLayerChanged(Index);
    Announce(PlateChangeFlag::LayerList | PlateChangeFlag::CurrentLayer, Index);
    Paint();
}

void TPlateModel::ReplaceLayer(int Index, const TPlateLayer &Layer)
{
    if (LayerKind(Index) != Layer.Kind)
        throw KnotError(tr("图层的种类不符（%1）。").arg(Index));
    QImage raster = AsRaster(Layer.Raster);
    QImage source = Layer.Kind == lkImage ? AsRaster(Layer.Source) : QImage();
    TRedrawMemory memory = ReserveRedraw();
    const auto index = static_cast<std::size_t>(Index);
    const auto kindIndex = static_cast<std::size_t>(KindIndex(Index));
    const QRect before = LayerKnots(index);
    if (Layer.Kind == lkText) {
        FFontLayers[kindIndex] = Layer.Font;
    } else {
        FImageLayers[kindIndex] = Layer.Image;
        FImageSources[kindIndex] = std::move(source);
        FSourceFiles[kindIndex] = Layer.File;
    }
    FLayerBitmaps[index] = std::move(raster);
    FLayerUnmade[index] = QRegion();
    FLayerEdited[index] = Layer.Edited;
    FLayerModes[index] = Layer.Mode;
    Refresh(std::move(memory), QRegion(before) + LayerKnots(index));
    emit LayerChanged(Index);
    Announce(PlateChangeFlag::LayerRecord | PlateChangeFlag::LayerPlace | PlateChangeFlag::LayerKnots
                 | PlateChangeFlag::LayerMode,
             Index);
    Paint();
}

void TPlateModel::WriteLayerPixels(int Index, std::span<const TRasterPixel> Pixels)
{
    CheckIndex(Index);
    const auto index = static_cast<std::size_t>(Index);
    MakeWholeLayer(index); // an edited raster is kept whole: undo and design files hold it
    QImage &raster = FLayerBitmaps[index];
    for (const TRasterPixel &p : Pixels)
        if (!raster.rect().contains(p.Pixel))
            throw KnotError(tr("结点不在图层内（%1, %2）。").arg(p.Pixel.x()).arg(p.Pixel.y()));
    QImage own = OwnedRaster(raster);
    TRedrawMemory memory = ReserveRedraw();
    if (!own.isNull())
        raster = std::move(own);
    const auto kindIndex = static_cast<std::size_t>(KindIndex(Index));
    const bool isImage = FLayerKinds[index] == lkImage;
    const long long left = isImage ? FImageLayers[kindIndex].Left : FFontLayers[kindIndex].Left;
    const long long top = isImage ? FImageLayers[kindIndex].Top : FFontLayers[kindIndex].Top;
    const QRect plate(0, 0, FKnotBitmap.width(), FKnotBitmap.height());
    QRegion knots;
    for (const TRasterPixel &p : Pixels) {
        raster.setPixel(p.Pixel, p.Value);
        const long long x = left + p.Pixel.x();
        const long long y = top + p.Pixel.y();
        if (x >= 0 && x < plate.width() && y >= 0 && y < plate.height())
            knots += QRect(static_cast<int>(x), static_cast<int>(y), 1, 1);
    }
    FLayerEdited[index] = true;
    Refresh(std::move(memory), knots);
    emit LayerChanged(Index);
    Announce(PlateChangeFlag::LayerKnots, Index);
    Paint();
}

TLayerMode TPlateModel::LayerMode(int Index) const
{
    CheckIndex(Index);
    return FLayerModes[static_cast<std::size_t>(Index)];
}

void TPlateModel::SetLayerMode(int Index, const TLayerMode &Mode)
{
    CheckIndex(Index);
    const auto index = static_cast<std::size_t>(Index);
    if (FLayerModes[index] == Mode)
        return;
    TRedrawMemory memory = ReserveRedraw();
    FLayerModes[index] = Mode;
    Refresh(std::move(memory), LayerKnots(index));
    emit LayerChanged(Index);
    Announce(PlateChangeFlag::LayerMode, Index);
    Paint();
}

TPlateDesign TPlateModel::Design() const
{
    return DesignOf(true);
}

TPlateDesign TPlateModel::DesignLeavingPictureRasters() const
{
    return DesignOf(false);
}

TPlateDesign TPlateModel::DesignOf(bool PictureRasters) const
{
    TPlateDesign design;
    design.Plate = PlateData();
    design.Layers.reserve(FLayerKinds.size());
    for (int i = 0; i < LayerCount(); ++i) {
        const bool picture = FLayerKinds[static_cast<std::size_t>(i)] == lkImage;
        design.Layers.push_back(picture && !PictureRasters ? LayerRecord(i) : Layer(i));
    }
    design.LayerIndex = FLayerIndex;
    design.Title = FTitle;
    return design;
}

void TPlateModel::SetDesign(const TPlateDesign &Design)
{
    const int count = static_cast<int>(Design.Layers.size());
    if (Design.LayerIndex < -1 || Design.LayerIndex >= count || (count > 0 && Design.LayerIndex < 0))
        ThrowIndexError(Design.LayerIndex);
    // The new lists are built whole first: a failure leaves the plate as it was.
    std::vector<int> kinds;
    std::vector<TKnotFontLayerData> fonts;
    std::vector<TKnotImageLayerData> images;
    std::vector<QImage> rasters;
    std::vector<QRegion> unmade;
    std::vector<QImage> sources;
    std::vector<SourceFile> files;
    std::vector<char> edited;
    std::vector<TLayerMode> modes;
    for (const TPlateLayer &layer : Design.Layers) {
        kinds.push_back(layer.Kind);
        rasters.push_back(AsRaster(layer.Raster));
        unmade.emplace_back();
        edited.push_back(layer.Edited);
        modes.push_back(layer.Mode);
        if (layer.Kind == lkText) {
            fonts.push_back(layer.Font);
        } else {
            images.push_back(layer.Image);
            sources.push_back(AsRaster(layer.Source));
            files.push_back(layer.File);
        }
    }
    const int margin = MarginFor(Design.Plate.Width, Design.Plate.Height, Design.Plate.KnotSize);
    TRedrawMemory memory = ReservePlate(Design.Plate, margin);
    StorePlateData(Design.Plate, margin);
    FLayerKinds.swap(kinds);
    FFontLayers.swap(fonts);
    FImageLayers.swap(images);
    FLayerBitmaps.swap(rasters);
    FLayerUnmade.swap(unmade);
    FImageSources.swap(sources);
    FSourceFiles.swap(files);
    FLayerEdited.swap(edited);
    FLayerModes.swap(modes);
    FTitle = Design.Title;
    SelectLayer(Design.LayerIndex);
    if (FUpdateCount > 0)
        FDrawn = false;
    else
        Redraw(std::move(memory));
    emit PlateDataChanged();
    emit LayersReset();
    emit CurrentLayerChanged(FLayerIndex);
    Announce(kWholeDesign, FLayerIndex);
    Paint();
}

// A copy of a raster someone else keeps too, made where failing changes nothing (a
// write would copy it too, and lose it when that fails); null when it is ours alone.
QImage TPlateModel::OwnedRaster(QImage &Raster) const
{
    if (Raster.isDetached())
        return {};
    QImage own = Raster.copy();
    if (own.isNull() && !Raster.isNull())
        throw std::bad_alloc();
    return own;
}

// ---- Knot editing and moving --------------------------------------------------------

void TPlateModel::Announce(knot::PlateChanges What, int Layer)
{
    emit Changed(knot::PlateChange{What, Layer});
}

std::optional<QPoint> TPlateModel::KnotPixel(int Index, int Column, int Row) const
{
    if (Index < 0 || Index >= LayerCount() || FLayerModes[static_cast<std::size_t>(Index)].Hidden)
        return std::nullopt;
    const QPoint at = LayerPosition(Index);
    const QSize size = LayerSize(Index);
    const long long x = static_cast<long long>(Column) - at.x() - 1;
    const long long y = static_cast<long long>(Row) - at.y() - 1;
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
        return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QPoint TPlateModel::PixelToKnot(QPoint P) const
{
    if (FKnotSize <= 0)
        return {0, 0};
    // Cut toward zero, then count from 1; the first pixel of the first cell gives 0.
    auto toKnot = [this](int pixel) {
        return static_cast<int>((static_cast<long long>(pixel) - FMargin) / FKnotSize + (pixel > FMargin ? 1 : 0));
    };
    return {toKnot(P.x()), toKnot(P.y())};
}

std::int32_t &TPlateModel::CurrentLeft()
{
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage
               ? FImageLayers[static_cast<std::size_t>(FImageLayerIndex)].Left
               : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)].Left;
}

std::int32_t &TPlateModel::CurrentTop()
{
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage
               ? FImageLayers[static_cast<std::size_t>(FImageLayerIndex)].Top
               : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)].Top;
}

QImage *TPlateModel::CurrentRaster(int Column, int Row, QPoint &Pixel)
{
    const std::optional<QPoint> pixel = KnotPixel(FLayerIndex, Column, Row);
    if (!pixel)
        return nullptr;
    QImage &raster = FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)];
    Pixel = *pixel;
    MakeWholeLayer(static_cast<std::size_t>(FLayerIndex)); // an edited raster is kept whole
    return &raster;
}

void TPlateModel::SetKnot(int Column, int Row, bool Clear)
{
    EditKnot(Column, Row, Clear ? TKnotEdit::Clear : TKnotEdit::Set);
}

void TPlateModel::ToggleKnot(int Column, int Row)
{
    EditKnot(Column, Row, TKnotEdit::Toggle);
}

void TPlateModel::EditKnot(int Column, int Row, TKnotEdit Edit)
{
    QPoint pixel;
    QImage *raster = CurrentRaster(Column, Row, pixel);
    if (!raster)
        return;
    QImage own = OwnedRaster(*raster);
    TRedrawMemory memory = ReserveRedraw();
    if (!own.isNull())
        *raster = std::move(own);
    bool black = Edit == TKnotEdit::Set;
    if (Edit == TKnotEdit::Toggle)
        black = IsWhite(raster->pixel(pixel));
    raster->setPixel(pixel, black ? ToPixel(clBlack) : kWhitePixel);
    const long long x = static_cast<long long>(CurrentLeft()) + pixel.x();
    const long long y = static_cast<long long>(CurrentTop()) + pixel.y();
    QRegion knot;
    if (x >= 0 && x < FKnotBitmap.width() && y >= 0 && y < FKnotBitmap.height())
        knot = QRect(static_cast<int>(x), static_cast<int>(y), 1, 1);
    FLayerEdited[static_cast<std::size_t>(FLayerIndex)] = true;
    Refresh(std::move(memory), knot);
    emit LayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerKnots, FLayerIndex);
    Paint();
}

void TPlateModel::MoveLayer(int DX, int DY)
{
    if (FLayerIndex < 0)
        return;
    TRedrawMemory memory = ReserveRedraw();
    const QRect before = CurrentLayerKnots();
    // Wrap like the 32-bit fields they are instead of overflowing.
    auto add = [](std::int32_t a, int b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    CurrentLeft() = add(CurrentLeft(), DX);
    CurrentTop() = add(CurrentTop(), DY);
    Refresh(std::move(memory), QRegion(before) + CurrentLayerKnots());
    emit LayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerPlace, FLayerIndex);
    Paint();
}

void TPlateModel::CenterLayer()
{
    if (FLayerIndex < 0)
        return;
    TRedrawMemory memory = ReserveRedraw();
    const QRect before = CurrentLayerKnots();
    const QImage &raster = FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)];
    // In 64 bits: a plate side set near INT_MIN less the raster's would overflow an int.
    CurrentLeft() = static_cast<std::int32_t>((static_cast<long long>(FPlateWidth) - raster.width()) / 2);
    CurrentTop() = static_cast<std::int32_t>((static_cast<long long>(FPlateHeight) - raster.height()) / 2);
    Refresh(std::move(memory), QRegion(before) + CurrentLayerKnots());
    emit LayerChanged(FLayerIndex);
    Announce(PlateChangeFlag::LayerPlace, FLayerIndex);
    Paint();
}

void TPlateModel::SaveToFile(const QString &FileName) const
{
    SavePlatePicture(PlateBitmap(), FileName);
}
