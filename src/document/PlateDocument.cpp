/*
 * Runs the edits of one design together with its undo history, file name and modified state. An
 * edit method changes FPlate first and then pushes a step describing the change, so an edit that
 * throws or changes nothing leaves no step. FSerial decides what may merge: steps pushed while it
 * stands still can fold together, and raising it closes the run, as undo, saving, choosing a layer
 * and the ends of a gesture do. ResetDesign() replaces the design and drops the history with it.
 */
#include "document/PlateDocument.h"

#include "document/DesignFile.h"
#include "document/DesignSchema.h"
#include "document/LayerListModel.h"
#include "document/PlateCommands.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "plate/SettingRanges.h"

#include <memory>
#include <vector>

using namespace knot;

namespace {

enum KnotEdit { kSet, kClear, kToggle };

} // namespace

TPlateDocument::TPlateDocument(QObject *parent)
    : QObject(parent), FLayerList(new LayerListModel(FPlate, this))
{
    FPlate.SetPlateData(kStartingPlate);
    // Undo and redo end merging: the next edit must not fold into a step it did not follow.
    connect(&FUndoStack, &QUndoStack::indexChanged, this, [this] {
        // This fires for a push as well, which Push() makes up for.
        ++FSerial;
        emit Changed();
    });
    connect(&FUndoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

TPlateDocument::~TPlateDocument()
{
    // The steps refer to the plate; they go first, telling nobody.
    FUndoStack.blockSignals(true);
    FUndoStack.clear();
}

void TPlateDocument::Push(QUndoCommand *Command)
{
    std::unique_ptr<QUndoCommand> owned(Command);
    // Pushing moves the index, and the handler in the constructor raises FSerial. Put back, two
    // keystrokes in one field both carry serial 7 and can merge; otherwise the second would carry
    // 8 and never could.
    const std::uint64_t serial = FSerial;
    FUndoStack.push(owned.release());
    FSerial = serial; // a step of its own keeps the serial its successors may merge with
}

void TPlateDocument::MarkSaved(const QString &FileName)
{
    FUndoStack.setClean();
    if (FileName != FFileName) {
        FFileName = FileName;
        emit FileNameChanged(FFileName);
    }
    // Typing that goes on after a save starts a step of its own.
    ++FSerial;
}

void TPlateDocument::ResetDesign(const TPlateDesign &Design, const QString &FileName, bool Modified)
{
    // The plate goes first, so a throw here leaves history and file name untouched.
    FPlate.SetDesign(Design);
    FUndoStack.clear();
    // resetClean() leaves the stack with no clean state, so undoing back to the empty history does
    // not make an unsaved design look saved.
    if (Modified)
        FUndoStack.resetClean();
    else
        FUndoStack.setClean();
    if (FileName != FFileName) {
        FFileName = FileName;
        emit FileNameChanged(FFileName);
    }
    // Sent by hand, because the stack signals only a switch of its clean state and a new design
    // may keep the old one.
    emit ModifiedChanged(Modified);
    ++FSerial;
    emit Changed();
}

void TPlateDocument::NewDesign()
{
    TPlateDesign design;
    design.Plate = kStartingPlate;
    ResetDesign(design, QString(), false);
}

void TPlateDocument::SetPlateData(const TPlateGridData &Data)
{
    // Read before the change; the step takes the new values from the plate itself.
    const TPlateGridData before = FPlate.PlateData();
    if (Data == before)
        return;
    FPlate.SetPlateData(Data);
    Push(new PlateSettingsCommand(FPlate, before, Serial()));
}

void TPlateDocument::CheckRoomForLayer() const
{
    knot::CheckRoomForLayer(FPlate.LayerCount());
}

void TPlateDocument::AddFontLayer(const TKnotFontLayerData &Data, const TLayerMode &Mode)
{
    CheckRoomForLayer();
    // Adding makes the new layer current, so the old one is noted first, for the step and for
    // PutInMode().
    const int current = FPlate.LayerIndex();
    FPlate.AddFontLayer(Data);
    PutInMode(Mode, current);
    // The step gets an empty layer because the real one is on the plate; its undo fetches it from
    // there.
    auto *step = new LayerPresenceCommand(FPlate, LayerPresenceCommand::Insert, FPlate.LayerIndex(), current, {});
    step->setText(tr("添加文字图层"));
    Push(step);
    ++FSerial;
}

void TPlateDocument::AddImageLayer(const TKnotImageLayerData &Data, const QImage &Source, const SourceFile &File,
                                   const TLayerMode &Mode)
{
    CheckRoomForLayer();
    const int current = FPlate.LayerIndex();
    FPlate.AddImageLayer(Data, Source, File);
    PutInMode(Mode, current);
    auto *step = new LayerPresenceCommand(FPlate, LayerPresenceCommand::Insert, FPlate.LayerIndex(), current, {});
    step->setText(tr("添加图片图层"));
    Push(step);
    ++FSerial;
}

// The layer just added takes its mode before its step is made; a redraw that cannot get
// memory takes the layer off again, so the add changes nothing.
void TPlateDocument::PutInMode(const TLayerMode &Mode, int CurrentBefore)
{
    if (Mode == TLayerMode{})
        return;
    try {
        FPlate.SetLayerMode(FPlate.LayerIndex(), Mode);
    } catch (...) {
        FPlate.RemoveLayer(FPlate.LayerIndex());
        // Removing the layer alone need not bring back the earlier choice.
        FPlate.SetLayerIndex(CurrentBefore);
        throw;
    }
}

void TPlateDocument::DeleteLayer()
{
    const int index = FPlate.LayerIndex();
    if (index < 0)
        return;
    // Copied whole before the removal, since the step must be able to put back pictures as well as
    // records.
    TPlateLayer layer = FPlate.Layer(index);
    FPlate.RemoveLayer(index);
    // The index serves twice: as the layer's place and as the current layer that undo restores.
    Push(new LayerPresenceCommand(FPlate, LayerPresenceCommand::Remove, index, index, std::move(layer)));
    ++FSerial;
}

void TPlateDocument::CenterLayer()
{
    const int index = FPlate.LayerIndex();
    if (index < 0)
        return;
    // The plate works out the centre, so the offset is found by comparing positions: from (10, 4)
    // to (25, 1) gives dx 15 and dy -3.
    const QPoint before = FPlate.LayerPosition(index);
    FPlate.CenterLayer();
    const QPoint after = FPlate.LayerPosition(index);
    const auto offset = [](int to, int from) {
        // Unsigned subtraction wraps where a signed one could overflow, like the sums in
        // MoveLayerCommand.
        return static_cast<int>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
    };
    const int dx = offset(after.x(), before.x());
    const int dy = offset(after.y(), before.y());
    if (dx != 0 || dy != 0)
        Push(new MoveLayerCommand(FPlate, tr("图层居中"), dx, dy, 0));
    ++FSerial;
}

void TPlateDocument::MoveLayer(int DX, int DY)
{
    if (FPlate.LayerIndex() < 0 || (DX == 0 && DY == 0))
        return;
    FPlate.MoveLayer(DX, DY);
    // A drag is one step; each arrow key is one of its own.
    Push(new MoveLayerCommand(FPlate, tr("移动图层"), DX, DY, FInGesture ? Serial() : 0));
}

void TPlateDocument::SetFontLayerData(const TKnotFontLayerData &Data)
{
    const int index = FPlate.LayerIndex();
    if (index < 0 || FPlate.LayerKind(index) != lkText)
        return;
    // Taken before the new render: the step reads the old settings from it, and the old raster if
    // it held knot edits.
    const TPlateLayer before = FPlate.LayerRecord(index);
    if (before.Font == Data)
        return;
    FPlate.SetFontLayerData(Data);
    // Carries the running serial even outside a gesture, so keystrokes in one field become one
    // step until something raises it.
    Push(new LayerSettingsCommand(FPlate, before, Serial()));
}

void TPlateDocument::SetImageLayerData(const TKnotImageLayerData &Data)
{
    const int index = FPlate.LayerIndex();
    if (index < 0 || FPlate.LayerKind(index) != lkImage)
        return;
    const TPlateLayer before = FPlate.LayerRecord(index);
    if (before.Image == Data)
        return;
    FPlate.SetImageLayerData(Data);
    Push(new LayerSettingsCommand(FPlate, before, Serial()));
}

void TPlateDocument::SetLayerCutOut(int Index, bool CutOut)
{
    // Starts from the present mode, so the other flag keeps its value.
    TLayerMode mode = FPlate.LayerMode(Index);
    mode.CutOut = CutOut;
    SetLayerMode(Index, mode, CutOut ? tr("镂空图层") : tr("取消镂空"));
}

void TPlateDocument::SetLayerHidden(int Index, bool Hidden)
{
    TLayerMode mode = FPlate.LayerMode(Index);
    mode.Hidden = Hidden;
    SetLayerMode(Index, mode, Hidden ? tr("隐藏图层") : tr("显示图层"));
}

void TPlateDocument::SetLayerMode(int Index, const TLayerMode &Mode, const QString &Text)
{
    const TLayerMode before = FPlate.LayerMode(Index);
    if (before == Mode)
        return;
    FPlate.SetLayerMode(Index, Mode);
    Push(new LayerModeCommand(FPlate, Text, Index, before));
    ++FSerial;
}

void TPlateDocument::ApplyImageSettings(const TKnotImageLayerData &Data)
{
    // Raised before and after, so these settings merge neither with typing before them nor with
    // edits that follow.
    ++FSerial;
    SetImageLayerData(Data);
    ++FSerial;
}

void TPlateDocument::SetTitle(const QString &Title)
{
    const QString before = FPlate.Title();
    if (Title == before)
        return;
    // Checked before the plate is touched, so a refused title changes nothing.
    if (Title.size() > kMaxDesignTitleLength)
        throw KnotError(
            tr("图表标题太长（%1 个字符），最多 %2 个字符。").arg(Title.size()).arg(kMaxDesignTitleLength));
    FPlate.SetTitle(Title);
    Push(new TitleCommand(FPlate, tr("更改图表标题"), before));
    ++FSerial;
}

void TPlateDocument::SetKnot(int Column, int Row, bool Clear)
{
    EditKnot(Column, Row, Clear ? kClear : kSet);
}

void TPlateDocument::ToggleKnot(int Column, int Row)
{
    EditKnot(Column, Row, kToggle);
}

void TPlateDocument::EditKnot(int Column, int Row, int Edit)
{
    const int index = FPlate.LayerIndex();
    if (index < 0)
        return;
    const std::optional<QPoint> hit = FPlate.KnotPixel(index, Column, Row);
    if (!hit)
        return;
    const QPoint pixel = *hit;
    // Read in place: a copy of the raster held now would make the edit copy it whole.
    const QRgb before = FPlate.LayerBitmap(index).pixel(pixel);
    Edit == kToggle ? FPlate.ToggleKnot(Column, Row) : FPlate.SetKnot(Column, Row, Edit == kClear);
    const QRgb after = FPlate.LayerBitmap(index).pixel(pixel);
    // Painting a knot that is already set, for example, leaves no step.
    if (after == before)
        return;
    const QString text = Edit == kSet ? tr("描结") : Edit == kClear ? tr("擦结") : tr("切换结点");
    // Within a gesture the edits of one layer share a serial and merge into one step, if their
    // kind is the same; outside, 0 keeps each apart.
    Push(new KnotEditCommand(FPlate, index, text, {{pixel, before, after}}, FInGesture ? Serial() : 0));
}

void TPlateDocument::SetLayerIndex(int Index)
{
    FPlate.SetLayerIndex(Index);
    // Choosing a layer is no step of the history, but it parts the edits before it from those
    // after.
    ++FSerial;
}

void TPlateDocument::BeginGesture()
{
    // The serial then stands still until the gesture ends, which is what lets its moves or knots
    // merge. Gestures do not nest: FInGesture is a flag, so the first EndGesture() ends it.
    ++FSerial;
    FInGesture = true;
}

void TPlateDocument::EndGesture()
{
    ++FSerial;
    FInGesture = false;
}

void TPlateDocument::EndEdit()
{
    // The next change of the same field becomes a new step.
    ++FSerial;
}

std::size_t TPlateDocument::HistoryBytes() const
{
    std::size_t bytes = 0;
    // count() includes undone steps still waiting for redo. The cast holds only while every
    // command on the stack is a PlateCommand; a plain QUndoCommand or a macro would break it.
    for (int i = 0; i < FUndoStack.count(); ++i)
        bytes += static_cast<const PlateCommand *>(FUndoStack.command(i))->Bytes();
    return bytes;
}
