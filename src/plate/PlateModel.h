#pragma once

#include "layers/LayerRecords.h"
#include "plate/KnotDrawing.h"
#include "plate/PlateChange.h"
#include "plate/PlateLayer.h"
#include "plate/PlateLabels.h"
#include "plate/PlateRecords.h"
#include "platform/RasterBuffer.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <optional>
#include <span>
#include <vector>

// The plate: its settings, its layers (records, rendered rasters, image sources),
// the knot raster that combines them and the plate picture. It needs no window:
// the widget shows its picture, the command line saves it, the tests read it.
// Every operation that changes what the plate shows ends with the picture redrawn
// and PictureChanged emitted. An operation that fails (a layer that cannot be
// rendered, rasters that cannot be allocated) throws and leaves the plate as it was.
// Edits of knots and layers redraw only the knots they change and the counts that
// change with them, leaving the picture exactly as a whole redraw would.
class TPlateModel : public QObject {
    Q_OBJECT

public:
    explicit TPlateModel(QObject *parent = nullptr);

    // Settings. A plate whose rasters cannot be held throws std::bad_alloc.
    void SetPlateData(const TPlateGridData &Data);
    TPlateGridData PlateData() const;
    int Margin() const { return FMargin; }

    // Layers. Adding renders the layer first: a record or picture that cannot be
    // rendered throws and adds nothing.
    void AddFontLayer(const TKnotFontLayerData &Data);
    void AddImageLayer(const TKnotImageLayerData &Data, const QImage &Source,
                       const knot::SourceFile &File = knot::SourceFile());
    void GetFontLayerData(TKnotFontLayerData &Data) const;
    void SetFontLayerData(const TKnotFontLayerData &Data);
    void GetImageLayerData(TKnotImageLayerData &Data) const;
    void SetImageLayerData(const TKnotImageLayerData &Data);
    void GetImageLayerSource(QImage &Picture) const;
    bool IsImageLayer() const;
    int LayerIndex() const { return FLayerIndex; }
    void SetLayerIndex(int Value);
    void DeleteLayer();
    int LayerCount() const { return static_cast<int>(FLayerKinds.size()); }
    int FontLayerIndex() const { return FFontLayerIndex; }
    int ImageLayerIndex() const { return FImageLayerIndex; }
    // A picture layer's raster is made, after a change of its settings, only where the plate
    // shows it; the rest when something asks for the raster (here, Layer, Design, knot edits).
    const QImage &LayerBitmap(int Index) const;
    QSize LayerSize(int Index) const; // the raster's size; makes nothing

    // Layers by index, whole, for undo and design files. Nothing here renders: a layer
    // goes in with the raster it carries. Each throws on a bad index or, like every
    // change, std::bad_alloc with the plate as it was.
    TPlateLayer Layer(int Index) const; // shares the layer's pictures, copies nothing
    // The same without the raster when it is what the record makes (no knot edits): the
    // records alone, nothing made.
    TPlateLayer LayerRecord(int Index) const;
    TLayerKind LayerKind(int Index) const;
    QPoint LayerPosition(int Index) const; // the raster's top-left on the plate (Left, Top)
    // Inserts before Index (LayerCount() appends); the new layer becomes the current one.
    void InsertLayer(int Index, const TPlateLayer &Layer);
    // The current layer follows as DeleteLayer's does.
    void RemoveLayer(int Index);
    // Records, source and raster of the layer at Index as given; its kind stays.
    void ReplaceLayer(int Index, const TPlateLayer &Layer);
    struct TRasterPixel {
        QPoint Pixel; // in the layer's raster
        QRgb Value;
    };
    // How a layer counts (cut out, hidden); a change redraws only the knots it covers.
    TLayerMode LayerMode(int Index) const;
    void SetLayerMode(int Index, const TLayerMode &Mode);
    // Writes pixels of one layer's raster (knot edits and their undoing).
    void WriteLayerPixels(int Index, std::span<const TRasterPixel> Pixels);
    // The whole design, and a whole design at once (one drawing, nothing rendered).
    TPlateDesign Design() const;
    // The same with no raster for a picture layer without knot edits, whose raster is what
    // its record makes of its source: nothing is made here (MakePictureRasters makes them).
    TPlateDesign DesignLeavingPictureRasters() const;
    void SetDesign(const TPlateDesign &Design);
    // The chart's title as the design keeps it ("" for the design's name). The plate does
    // not draw it: nothing to redraw, nothing to say.
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Title) { FTitle = Title; }

    // Knot editing and layer moving.
    QPoint PixelToKnot(QPoint P) const;
    // The pixel of a layer's raster that a plate knot (1-based column and row) lies on;
    // none off the raster or for a hidden layer, which takes no knot edits. Makes nothing.
    std::optional<QPoint> KnotPixel(int Index, int Column, int Row) const;
    void SetKnot(int Column, int Row, bool Clear);
    void ToggleKnot(int Column, int Row);
    void MoveLayer(int DX, int DY);
    void CenterLayer();

    // What the plate shows. A copy of the picture is a snapshot, safe to keep: later
    // redraws and the model's end leave it as it was.
    const QImage &PlateBitmap() const { return FPlateBitmap.Image(); }
    const QImage &KnotBitmap() const { return FKnotBitmap; }
    const knot::KnotCounts &Counts() const { return FCounts; }
    void SaveToFile(const QString &FileName) const;

    // Recomposes every layer and redraws the whole picture (emits nothing). While a copy
    // of the picture is kept, this may need new memory and throw std::bad_alloc.
    void DrawPlate();

    // The part of the picture the last change redrew (all of it after a whole redraw):
    // whoever shows the picture need repaint only this when PictureChanged comes.
    const QRegion &ChangedRegion() const { return FChangedRegion; }

    // A batch of changes: until the EndUpdate that matches the first BeginUpdate, changes
    // store their settings and layers but leave the knots, counts and picture as they are
    // and emit nothing; that EndUpdate redraws the whole plate once and emits
    // PictureChanged. A failing change inside a batch still leaves the plate as it was.
    void BeginUpdate();
    void EndUpdate();

signals:
    // The picture's pixels changed (and maybe its size): whoever shows it repaints.
    void PictureChanged();
    // What changed besides the picture, each said once the change is complete.
    void PlateDataChanged();
    void LayerInserted(int Index);
    void LayerRemoved(int Index);
    void LayerChanged(int Index); // its record, position or raster
    void LayersReset();           // every layer may have changed (a whole design was set)
    void CurrentLayerChanged(int Index);
    // Every completed change once, with what it touched: the one signal views refresh from.
    void Changed(const knot::PlateChange &Change);

private:
    // What a redraw must allocate, allocated before the plate changes (ReserveRedraw).
    struct TRedrawMemory {
        bool NewKnots = false; // Knots replaces the knot raster
        QImage Knots;
    };
    enum class TKnotEdit { Set, Clear, Toggle };

    void Announce(knot::PlateChanges What, int Layer);
    static int MarginFor(int Width, int Height, int KnotSize);
    QSize PictureSize() const;
    TRedrawMemory ReserveRedraw(int Width, int Height, QSize Picture);
    TRedrawMemory ReserveRedraw();
    TRedrawMemory ReservePlate(const TPlateGridData &Data, int Margin);
    void StorePlateData(const TPlateGridData &Data, int Margin);
    void Redraw(TRedrawMemory &&Memory);
    void Refresh(TRedrawMemory &&Memory, const QRegion &Knots);
    void DrawPicture(QImage &Picture);
    void RecomposeKnots(const QRect &Area, std::vector<QRect> &ChangedCells, std::size_t &Changed,
                        std::size_t Limit);
    void AndLayer(std::size_t Index, int Left, int Top, const QRect &Area);
    void CutLayer(std::size_t Index, int Left, int Top, const QRect &Area);
    void CopyFirstLayer(std::size_t Index, int Left, int Top);
    void MakeLayerPart(std::size_t Index, const QRect &Part) const;
    void MakeWholeLayer(std::size_t Index) const;
    TPlateLayer LayerRecord(int Index, bool WithRaster) const;
    TPlateDesign DesignOf(bool PictureRasters) const;
    QPoint PositionAt(std::size_t Index, int &Text, int &Image) const;
    QRect LayerKnots(std::size_t Index) const;
    QRect CurrentLayerKnots() const;
    knot::PlateLabelInput LabelInput() const;
    void ReserveLayerRoom(TLayerKind Kind);
    void EditKnot(int Column, int Row, TKnotEdit Edit);
    void Paint();
    QImage RenderImageLayer(const TImageEffectData &Data, const QImage &Source) const;
    QImage RenderCurrentLayer(const TKnotFontLayerData *Font, const TImageEffectData *Image) const;
    std::int32_t &CurrentLeft();
    std::int32_t &CurrentTop();
    QImage *CurrentRaster(int Column, int Row, QPoint &Pixel);
    void CheckIndex(int Index) const;
    int KindIndex(int Index) const; // the layer's index among the layers of its kind
    void SelectLayer(int Value);    // sets the current layer, says nothing
    void SetCurrent(int Value);     // the same, and says so when it changed
    QImage OwnedRaster(QImage &Raster) const;

    std::int32_t FPlateWidth = 32;
    std::int32_t FPlateHeight = 32;
    std::int32_t FKnotSize = 9;
    TColor FBackColor = knot::clRed;
    TColor FFaceColor = knot::clYellow;
    std::int32_t FMargin = 10;

    std::vector<int> FLayerKinds;
    std::vector<TKnotFontLayerData> FFontLayers;
    std::vector<TKnotImageLayerData> FImageLayers;
    // Made on first need (MakeLayerPart): what of each raster is not made yet.
    mutable std::vector<QImage> FLayerBitmaps;
    mutable std::vector<QRegion> FLayerUnmade; // beside FLayerBitmaps
    std::vector<QImage> FImageSources;
    std::vector<knot::SourceFile> FSourceFiles; // beside FImageSources
    std::vector<char> FLayerEdited;             // beside FLayerBitmaps
    std::vector<TLayerMode> FLayerModes;        // beside FLayerBitmaps
    int FLayerIndex = -1;
    QString FTitle;
    int FFontLayerIndex = -1;
    int FImageLayerIndex = -1;

    QImage FKnotBitmap;
    knot::RasterBuffer FPlateBitmap;
    knot::KnotPainter FKnotPainter;
    knot::MarginLabelPainter FLabelPainter;
    knot::KnotCounts FCounts;

    int FUpdateCount = 0;
    bool FDrawn = false; // the knots, counts and picture show the settings and layers
    QRegion FChangedRegion;
    // An edit that changes more than this share of the knots draws the whole picture.
    static constexpr std::size_t kWholeDrawingShare = 8;
    // Scratch of a partial redraw, kept to spare allocations: the knots before the change,
    // the cells that changed, and the old count of each row and column (-1: unchanged).
    std::vector<QRgb> FOldKnots;
    std::vector<QRect> FChangedCells;
    std::vector<int> FOldRowCounts;
    std::vector<int> FOldColumnCounts;
};
