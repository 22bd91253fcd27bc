#pragma once

#include "document/KeptRaster.h"
#include "plate/PlateModel.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <vector>

// The steps of a design's history. Each is made after its change was done on the plate
// (so a change the plate refuses leaves no step), holds only what it needs to go back
// and forth, and restores the current layer the step found or left.
namespace knot {

class PlateCommand : public QUndoCommand {
public:
    // Memory the step holds beyond the plate, for the history's size.
    virtual std::size_t Bytes() const { return sizeof(*this); }

protected:
    PlateCommand(TPlateModel &plate, const QString &text);
    void redo() final;
    void undo() final;
    virtual void Redo() = 0;
    virtual void Undo() = 0;

    TPlateModel &plate_;
    int currentBefore_;
    int currentAfter_ = -1;

private:
    bool done_ = true; // the change was made before the step was pushed
};

// Steps of one gesture or one field's typing carry the same serial; only such steps merge.
class MergingCommand : public PlateCommand {
public:
    int id() const override { return kind_; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    enum Kind { kPlateSettings = 1, kLayerSettings, kMove, kKnots };
    MergingCommand(TPlateModel &plate, const QString &text, Kind kind, std::uint64_t serial, std::uint64_t key);
    // Takes the later step's change into this one; it is already done.
    virtual bool Absorb(const MergingCommand &later) = 0;

private:
    int kind_;
    std::uint64_t serial_;
    std::uint64_t key_; // what a step changed; steps of one key merge
};

class PlateSettingsCommand : public MergingCommand {
public:
    PlateSettingsCommand(TPlateModel &plate, const TPlateGridData &before, std::uint64_t serial);

private:
    void Redo() override;
    void Undo() override;
    bool Absorb(const MergingCommand &later) override;
    TPlateGridData before_, after_;
};

// A layer added (Insert) or deleted (Remove). The layer is held only while it is off the
// plate, so a raster later replaced on the plate is not kept alive here.
class LayerPresenceCommand : public PlateCommand {
public:
    enum Kind { Insert, Remove };
    LayerPresenceCommand(TPlateModel &plate, Kind kind, int index, int currentBefore, TPlateLayer removed);
    std::size_t Bytes() const override;

private:
    void Redo() override;
    void Undo() override;
    void Put();
    void Take();
    Kind kind_;
    int index_;
    TPlateLayer held_;
};

class MoveLayerCommand : public MergingCommand {
public:
    // Serial 0 never merges: a centring or one arrow key is a step of its own.
    MoveLayerCommand(TPlateModel &plate, const QString &text, int dx, int dy, std::uint64_t serial);

private:
    void Redo() override;
    void Undo() override;
    bool Absorb(const MergingCommand &later) override;
    int index_;
    std::int32_t dx_, dy_;
};

// A layer's record changed and its raster rendered again. The old raster is kept only
// when it held what its record does not render (knot edits).
class LayerSettingsCommand : public MergingCommand {
public:
    LayerSettingsCommand(TPlateModel &plate, const TPlateLayer &before, std::uint64_t serial);
    std::size_t Bytes() const override;

private:
    void Redo() override;
    void Undo() override;
    bool Absorb(const MergingCommand &later) override;
    std::uint64_t Fields() const;
    int index_;
    std::uint64_t fields_; // what the first edit changed; later edits of these merge
    TPlateLayer before_;   // records only; the raster in kept_
    KeptRaster kept_;
    TKnotFontLayerData fontAfter_;
    TKnotImageLayerData imageAfter_;
};

// A layer cut out or put back, hidden or shown.
class LayerModeCommand : public PlateCommand {
public:
    LayerModeCommand(TPlateModel &plate, const QString &text, int index, const TLayerMode &before);

private:
    void Redo() override;
    void Undo() override;
    int index_;
    TLayerMode before_, after_;
};

// The design's chart title changed.
class TitleCommand : public PlateCommand {
public:
    TitleCommand(TPlateModel &plate, const QString &text, const QString &before);

private:
    void Redo() override;
    void Undo() override;
    QString before_, after_;
};

// Knots painted, cleared or toggled in one layer's raster.
class KnotEditCommand : public MergingCommand {
public:
    struct Change {
        QPoint pixel;
        QRgb before, after;
    };
    KnotEditCommand(TPlateModel &plate, int index, const QString &text, std::vector<Change> changes,
                    std::uint64_t serial);
    std::size_t Bytes() const override;

private:
    void Redo() override;
    void Undo() override;
    bool Absorb(const MergingCommand &later) override;
    void Write(bool after);
    int index_;
    std::vector<Change> changes_;
};

} // namespace knot
