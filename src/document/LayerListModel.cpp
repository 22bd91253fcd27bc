/*
 * Presents the plate's layers to Qt views as a flat, read-only list. The plate's signals drive it:
 * a layer inserted, removed, changed or reset is passed on as the matching model signal, and
 * data() then reads kind, mode and text straight from the plate. Only the number of rows is kept
 * here, so it has to follow the plate's signals exactly.
 */
#include "document/LayerListModel.h"

#include "plate/PlateModel.h"

#include <QCoreApplication>

namespace knot {

LayerListModel::LayerListModel(const TPlateModel &plate, QObject *parent)
    : QAbstractListModel(parent), plate_(plate), rows_(plate.LayerCount())
{
    // rowCount() must still give the old number when beginInsertRows is called and the new one at
    // endInsertRows, so rows_ changes between the two.
    connect(&plate, &TPlateModel::LayerInserted, this, [this](int index) {
        beginInsertRows(QModelIndex(), index, index);
        ++rows_;
        endInsertRows();
    });
    connect(&plate, &TPlateModel::LayerRemoved, this, [this](int index) {
        beginRemoveRows(QModelIndex(), index, index);
        --rows_;
        endRemoveRows();
    });
    connect(&plate, &TPlateModel::LayerChanged, this, [this](int index) {
        const QModelIndex row = this->index(index);
        emit dataChanged(row, row, {Qt::DisplayRole, KindRole, CutOutRole, HiddenRole});
    });
    connect(&plate, &TPlateModel::LayersReset, this, [this] {
        beginResetModel();
        rows_ = plate_.LayerCount();
        endResetModel();
    });
}

// An explicit context: tr() would be "knot::LayerListModel", which lupdate run without the
// include path does not see.
QString LayerListModel::TextTag()
{
    return QCoreApplication::translate("LayerListModel", "[文字]");
}

QString LayerListModel::ImageTag()
{
    return QCoreApplication::translate("LayerListModel", "[图片]");
}

int LayerListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : rows_;
}

QVariant LayerListModel::data(const QModelIndex &index, int role) const
{
    // A view may still ask for a row the plate has already dropped, so the bound is the plate's
    // own count and not rows_.
    if (!index.isValid() || index.row() >= plate_.LayerCount())
        return {};
    switch (role) {
    case KindRole: return static_cast<int>(plate_.LayerKind(index.row()));
    case CutOutRole: return plate_.LayerMode(index.row()).CutOut;
    case HiddenRole: return plate_.LayerMode(index.row()).Hidden;
    case Qt::DisplayRole: break;
    default: return {};
    }
    const TPlateLayer layer = plate_.LayerRecord(index.row());
    if (layer.Kind == lkText)
        return TextTag() + QLatin1Char(' ') + layer.Font.Text;
    return ImageTag() + QLatin1Char(' ')
           + (layer.File.Name.isEmpty() ? QCoreApplication::translate("LayerListModel", "（空白）") : layer.File.Name);
}

} // namespace knot
