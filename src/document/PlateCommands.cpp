/*
 * Turns edits of a design into steps that can be undone and redone on the plate. The change is
 * already there when a step is made, so the first redo() does nothing; later calls run the
 * concrete step's Redo() or Undo() and then set the current layer. Steps of one kind, serial and
 * key are offered to Absorb(), which folds the later into the earlier, and a merged step that
 * comes to nothing may mark itself obsolete so that the stack drops it. Layers are named by index,
 * which holds only while steps are replayed in stack order.
 */
#include "document/PlateCommands.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace knot {
namespace {

// Bit i set where field i of two records differs.
std::uint64_t ChangedFields(const TPlateGridData &a, const TPlateGridData &b)
{
    // A changed Width and KnotSize give 1 | 4 = 5. The mask is the merge key of plate settings, so
    // typing in one field never merges with typing in another.
    return (a.Width != b.Width ? 1U : 0U) | (a.Height != b.Height ? 2U : 0U) | (a.KnotSize != b.KnotSize ? 4U : 0U)
           | (a.BackColor != b.BackColor ? 8U : 0U) | (a.FaceColor != b.FaceColor ? 16U : 0U);
}

std::uint64_t ChangedFields(const TKnotFontLayerData &a, const TKnotFontLayerData &b)
{
    return (a.Text != b.Text ? 1U : 0U) | (a.FontName != b.FontName ? 2U : 0U) | (a.FontSize != b.FontSize ? 4U : 0U)
           | (a.Bold != b.Bold ? 8U : 0U) | (a.Angle != b.Angle ? 16U : 0U) | (a.Vertical != b.Vertical ? 32U : 0U);
}

std::uint64_t ChangedFields(const TKnotImageLayerData &a, const TKnotImageLayerData &b)
{
    // These ten numbers take bits 0 to 9 in this order, and the flags below go on from bit 10, so
    // one more number here must shift them. Blue and Flip changed give 4 | 2048 = 2052.
    const std::int32_t TImageEffectData::*fields[] = {
        &TImageEffectData::Red,        &TImageEffectData::Green,      &TImageEffectData::Blue,
        &TImageEffectData::Brightness, &TImageEffectData::Contrast,   &TImageEffectData::Saturation,
        &TImageEffectData::ColorSplit, &TImageEffectData::RateWidth,  &TImageEffectData::RateHeight,
        &TImageEffectData::Angle};
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < std::size(fields); ++i)
        mask |= a.*fields[i] != b.*fields[i] ? 1ULL << i : 0;
    mask |= (a.Invert != b.Invert ? 1ULL << 10 : 0) | (a.Flip != b.Flip ? 1ULL << 11 : 0)
            | (a.Flop != b.Flop ? 1ULL << 12 : 0) | (a.Dither != b.Dither ? 1ULL << 13 : 0);
    return mask;
}

std::uint64_t LayerKey(int index, std::uint64_t fields)
{
    // The index fills the upper 32 bits and the fields the lower. Moves and knot edits pass no
    // fields, so their key tells layers apart and nothing else.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 32) | fields;
}

std::size_t PictureBytes(const QImage &image)
{
    return static_cast<std::size_t>(image.sizeInBytes());
}

} // namespace

// ---- PlateCommand --------------------------------------------------------------------

PlateCommand::PlateCommand(TPlateModel &plate, const QString &text)
    : QUndoCommand(text), plate_(plate), currentBefore_(plate.LayerIndex()), currentAfter_(plate.LayerIndex())
{
}

void PlateCommand::redo()
{
    // QUndoStack::push() calls redo() at once, when the plate already holds the change. done_
    // swallows that one call; without it a move would be made twice.
    if (std::exchange(done_, false))
        return;
    Redo();
    // Set last, since Redo() may select the step's own layer or change the number of layers.
    plate_.SetLayerIndex(currentAfter_);
}

void PlateCommand::undo()
{
    Undo();
    plate_.SetLayerIndex(currentBefore_);
}

MergingCommand::MergingCommand(TPlateModel &plate, const QString &text, Kind kind, std::uint64_t serial,
                               std::uint64_t key)
    : PlateCommand(plate, text), kind_(kind), serial_(serial), key_(key)
{
}

// QUndoStack asks the step on top whether it takes in the one being pushed, and deletes the newer
// one on true. It asks only when both id() values are equal, and those come from Kind, so the cast
// holds.
bool MergingCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = static_cast<const MergingCommand *>(other);
    if (serial_ == 0 || later->serial_ != serial_ || later->key_ != key_ || later->kind_ != kind_)
        return false;
    if (!Absorb(*later))
        return false;
    // currentBefore_ stays the first step's, so undo goes back to the layer that was current
    // before the whole run.
    currentAfter_ = later->currentAfter_;
    return true;
}

// ---- Plate settings ------------------------------------------------------------------

PlateSettingsCommand::PlateSettingsCommand(TPlateModel &plate, const TPlateGridData &before, std::uint64_t serial)
    : MergingCommand(plate, QCoreApplication::translate("PlateCommands", "修改字版设置"), kPlateSettings, serial,
                     ChangedFields(before, plate.PlateData())),
      before_(before), after_(plate.PlateData())
{
}

void PlateSettingsCommand::Redo()
{
    plate_.SetPlateData(after_);
}

void PlateSettingsCommand::Undo()
{
    plate_.SetPlateData(before_);
}

bool PlateSettingsCommand::Absorb(const MergingCommand &later)
{
    // before_ stays, so a size typed from 40 to 41 and then 42 goes back to 40 in one undo.
    after_ = static_cast<const PlateSettingsCommand &>(later).after_;
    if (after_ == before_)
        setObsolete(true); // typed back to where it was: no step at all
    return true;
}

// ---- Adding and deleting layers ----------------------------------------------------

LayerPresenceCommand::LayerPresenceCommand(TPlateModel &plate, Kind kind, int index, int currentBefore,
                                           TPlateLayer removed)
    : PlateCommand(plate, kind == Insert ? QCoreApplication::translate("PlateCommands", "添加图层")
                                         : QCoreApplication::translate("PlateCommands", "删除图层")),
      kind_(kind), index_(index), held_(std::move(removed))
{
    // The base class read the current layer after the change, so the caller passes the one from
    // before it.
    currentBefore_ = currentBefore;
}

// While the layer is on the plate held_ is empty, so a done Insert or an undone Remove counts for
// little more than the object itself.
std::size_t LayerPresenceCommand::Bytes() const
{
    return sizeof(*this) + PictureBytes(held_.Raster) + PictureBytes(held_.Source)
           + static_cast<std::size_t>(held_.File.Bytes.size());
}

void LayerPresenceCommand::Put()
{
    // held_ is emptied only after the insert, so if that throws the step still has the layer.
    plate_.InsertLayer(index_, held_);
    held_ = TPlateLayer();
}

void LayerPresenceCommand::Take()
{
    // Read afresh from the plate, not remembered from the insert, so the layer comes back with the
    // records and raster it has at this moment.
    TPlateLayer layer = plate_.Layer(index_);
    plate_.RemoveLayer(index_);
    held_ = std::move(layer);
}

void LayerPresenceCommand::Redo()
{
    kind_ == Insert ? Put() : Take();
}

void LayerPresenceCommand::Undo()
{
    kind_ == Insert ? Take() : Put();
}

// ---- Moving --------------------------------------------------------------------------

MoveLayerCommand::MoveLayerCommand(TPlateModel &plate, const QString &text, int dx, int dy, std::uint64_t serial)
    : MergingCommand(plate, text, kMove, serial, LayerKey(plate.LayerIndex(), 0)), index_(plate.LayerIndex()),
      dx_(dx), dy_(dy)
{
}

void MoveLayerCommand::Redo()
{
    // MoveLayer acts on the current layer, so the step selects its own first; redo() and undo()
    // choose the final current layer afterwards.
    plate_.SetLayerIndex(index_);
    plate_.MoveLayer(dx_, dy_);
}

void MoveLayerCommand::Undo()
{
    plate_.SetLayerIndex(index_);
    plate_.MoveLayer(-dx_, -dy_);
}

bool MoveLayerCommand::Absorb(const MergingCommand &later)
{
    const auto &move = static_cast<const MoveLayerCommand &>(later);
    // Wrapping like the 32-bit positions they move.
    dx_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(dx_) + static_cast<std::uint32_t>(move.dx_));
    dy_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(dy_) + static_cast<std::uint32_t>(move.dy_));
    // Only the sum is kept: (3, 0) and (0, 2) become (3, 2), and a drag that ends where it began
    // leaves no step.
    if (dx_ == 0 && dy_ == 0)
        setObsolete(true);
    return true;
}

// ---- Layer settings ------------------------------------------------------------------

LayerSettingsCommand::LayerSettingsCommand(TPlateModel &plate, const TPlateLayer &before, std::uint64_t serial)
    : MergingCommand(plate, QCoreApplication::translate("PlateCommands", "修改图层"), kLayerSettings, serial, 0),
      index_(plate.LayerIndex()), before_(before)
{
    const TPlateLayer after = plate.LayerRecord(index_);
    fontAfter_ = after.Font;
    imageAfter_ = after.Image;
    // Must follow the two lines above: Fields() compares before_ with the settings just stored.
    fields_ = Fields();
    if (before.Edited)
        kept_ = KeptRaster(before.Raster);
    // Pictures left in before_ would stay in memory uncounted, as Bytes() adds only kept_.
    before_.Raster = QImage();
    before_.Source = QImage(); // the plate keeps the source; undo takes it from there
    before_.File = SourceFile();
}

std::size_t LayerSettingsCommand::Bytes() const
{
    return sizeof(*this) + kept_.Bytes();
}

void LayerSettingsCommand::Redo()
{
    plate_.SetLayerIndex(index_);
    if (before_.Kind == lkText)
        plate_.SetFontLayerData(fontAfter_);
    else
        plate_.SetImageLayerData(imageAfter_);
}

void LayerSettingsCommand::Undo()
{
    plate_.SetLayerIndex(index_);
    if (kept_.IsNull()) {
        // The raster was what its record renders, and renders so again.
        if (before_.Kind == lkText)
            plate_.SetFontLayerData(before_.Font);
        else
            plate_.SetImageLayerData(before_.Image);
        return;
    }
    // Starts from the plate's present record and puts back settings, raster and the Edited mark
    // together; setting the data alone would render again and lose the knot edits. Unpacking may
    // throw std::bad_alloc, which happens before the layer is replaced.
    TPlateLayer layer = plate_.LayerRecord(index_);
    layer.Font = before_.Font;
    layer.Image = before_.Image;
    layer.Raster = kept_.Image();
    layer.Edited = true;
    plate_.ReplaceLayer(index_, layer);
}

// The key of this kind is 0, so layer and fields are compared here. After a FontSize edit (4)
// another FontSize edit merges, but a Bold one does not, as 4 | 8 = 12.
bool LayerSettingsCommand::Absorb(const MergingCommand &later)
{
    const auto &settings = static_cast<const LayerSettingsCommand &>(later);
    if (settings.index_ != index_)
        return false;
    // One field typed on: the later edit changes only what the first one changed.
    if (fields_ == 0 || (fields_ | settings.fields_) != fields_)
        return false;
    fontAfter_ = settings.fontAfter_;
    imageAfter_ = settings.imageAfter_;
    // Typed back to where it was: no step at all, unless the render dropped knot edits.
    if (Fields() == 0 && kept_.IsNull())
        setObsolete(true);
    return true;
}

std::uint64_t LayerSettingsCommand::Fields() const
{
    return before_.Kind == lkText ? ChangedFields(before_.Font, fontAfter_) : ChangedFields(before_.Image, imageAfter_);
}

// ---- Layer modes ---------------------------------------------------------------------

LayerModeCommand::LayerModeCommand(TPlateModel &plate, const QString &text, int index, const TLayerMode &before)
    : PlateCommand(plate, text), index_(index), before_(before), after_(plate.LayerMode(index))
{
}

void LayerModeCommand::Redo()
{
    // Addressed by index without selecting the layer, since the mode of a layer that is not
    // current can change too.
    plate_.SetLayerMode(index_, after_);
}

void LayerModeCommand::Undo()
{
    plate_.SetLayerMode(index_, before_);
}

// ---- Title ---------------------------------------------------------------------------

TitleCommand::TitleCommand(TPlateModel &plate, const QString &text, const QString &before)
    : PlateCommand(plate, text), before_(before), after_(plate.Title())
{
}

// This step leaves id() at QUndoCommand's -1, which the stack never merges, so two titles set in a
// row stay two steps.
void TitleCommand::Redo()
{
    plate_.SetTitle(after_);
}

void TitleCommand::Undo()
{
    plate_.SetTitle(before_);
}

// ---- Knots ---------------------------------------------------------------------------

KnotEditCommand::KnotEditCommand(TPlateModel &plate, int index, const QString &text, std::vector<Change> changes,
                                 std::uint64_t serial)
    : MergingCommand(plate, text, kKnots, serial, LayerKey(index, 0)), index_(index), changes_(std::move(changes))
{
}

std::size_t KnotEditCommand::Bytes() const
{
    // capacity() and not size(), as the room a merge leaves spare is memory too.
    return sizeof(*this) + changes_.capacity() * sizeof(Change);
}

// Merged changes may name one pixel twice, A to B and then B to C. Redo lists B, C and undo lists
// B, A, so the last write to the pixel is the value it must end with.
void KnotEditCommand::Write(bool after)
{
    std::vector<TPlateModel::TRasterPixel> pixels;
    pixels.reserve(changes_.size());
    // Backwards on undo, so a knot edited twice ends as it first was.
    if (after)
        for (const Change &c : changes_)
            pixels.push_back({c.pixel, c.after});
    else
        for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
            pixels.push_back({c->pixel, c->before});
    plate_.WriteLayerPixels(index_, pixels);
}

void KnotEditCommand::Redo()
{
    Write(true);
}

void KnotEditCommand::Undo()
{
    Write(false);
}

bool KnotEditCommand::Absorb(const MergingCommand &later)
{
    const auto &knots = static_cast<const KnotEditCommand &>(later);
    // Appended in the order made, which Write() relies on. A gesture that puts its knots back as
    // they were still remains a step.
    changes_.insert(changes_.end(), knots.changes_.begin(), knots.changes_.end());
    return true;
}

} // namespace knot
