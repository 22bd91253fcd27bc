#pragma once

#include "plate/PlateModel.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>

namespace knot {
class LayerListModel;
}

// The design the user works on: the plate, its history of steps, the file it belongs
// to and whether it changed since. Every change of the plate goes through here and
// becomes one step of the history; the plate itself is read through Plate(). A change
// the plate refuses throws, leaves the plate as it was and adds no step.
class TPlateDocument : public QObject {
    Q_OBJECT

public:
    explicit TPlateDocument(QObject *parent = nullptr);
    ~TPlateDocument() override;

    const TPlateModel &Plate() const { return FPlate; }

    QUndoStack &UndoStack() { return FUndoStack; }
    knot::LayerListModel &LayerList() { return *FLayerList; }

    // The design's file ("" until saved or opened) and whether it changed since.
    QString FileName() const { return FFileName; }
    bool IsModified() const { return !FUndoStack.isClean(); }
    // The design now is what the file holds (after saving or opening it).
    void MarkSaved(const QString &FileName);
    // The whole design, and a design put in place of everything (a new or opened one:
    // the history starts again). An opened design counts as saved in its file; a
    // recovered one counts as changed.
    TPlateDesign Design() const { return FPlate.Design(); }
    void ResetDesign(const TPlateDesign &Design, const QString &FileName, bool Modified);
    void NewDesign();

    // Refuses a layer more on a design that holds as many as a design file keeps. Adding
    // checks it; a caller asks first to spare reading a picture that could not be added.
    void CheckRoomForLayer() const;

    // Changes; each is one step, or merges into the step before it as the rules say.
    void SetPlateData(const TPlateGridData &Data);
    // A layer added in a mode (cut out) is one step all the same.
    void AddFontLayer(const TKnotFontLayerData &Data, const TLayerMode &Mode = {});
    void AddImageLayer(const TKnotImageLayerData &Data, const QImage &Source,
                       const knot::SourceFile &File = knot::SourceFile(), const TLayerMode &Mode = {});
    void DeleteLayer();
    void CenterLayer();
    void MoveLayer(int DX, int DY);
    // The current layer's fields; consecutive edits of the same fields of the same layer
    // are one step until EndEdit.
    void SetFontLayerData(const TKnotFontLayerData &Data);
    void SetImageLayerData(const TKnotImageLayerData &Data);
    // How a layer counts: cut out, hidden. Each change is a step of its own.
    void SetLayerCutOut(int Index, bool CutOut);
    void SetLayerHidden(int Index, bool Hidden);
    // The adjustment dialog's settings: always a step of its own.
    void ApplyImageSettings(const TKnotImageLayerData &Data);
    // The chart's title the design keeps ("" for the design's name): a step of its own.
    // Refused beyond knot::kMaxDesignTitleLength, as a design file could not keep it.
    void SetTitle(const QString &Title);
    // Knots of the current layer, 1-based plate column and row as the mouse gives them.
    void SetKnot(int Column, int Row, bool Clear);
    void ToggleKnot(int Column, int Row);

    // Choosing the current layer is no step; it ends merging, as undo and redo do.
    void SetLayerIndex(int Index);
    // A mouse gesture (a drag that moves a layer or paints knots) is one step.
    void BeginGesture();
    void EndGesture();
    // The end of typing into one field: the next edit is a step of its own.
    void EndEdit();

    // Memory the history holds beyond the plate.
    std::size_t HistoryBytes() const;

signals:
    void ModifiedChanged(bool Modified);
    void FileNameChanged(const QString &FileName);
    // The design changed (a step done, undone or redone, or a design put in place).
    void Changed();

private:
    void Push(QUndoCommand *Command);
    void EditKnot(int Column, int Row, int Edit);
    void SetLayerMode(int Index, const TLayerMode &Mode, const QString &Text);
    void PutInMode(const TLayerMode &Mode, int CurrentBefore);
    std::uint64_t Serial() const { return FSerial; }

    TPlateModel FPlate;
    QUndoStack FUndoStack;
    knot::LayerListModel *FLayerList;
    QString FFileName;
    std::uint64_t FSerial = 1;
    bool FInGesture = false;
};
