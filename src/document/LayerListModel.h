#pragma once

#include <QAbstractListModel>

class TPlateModel;

namespace knot {

// The plate's layers as a list, bottom to top, one row a layer: "[文字] 福" or
// "[图片] photo.jpg". A view of the plate, never a second copy: the rows follow the
// plate's own signals.
class LayerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // What a row's drawer reads besides its text.
    enum Role {
        KindRole = Qt::UserRole + 1, // TLayerKind
        CutOutRole,                  // bool
        HiddenRole,                  // bool
    };

    explicit LayerListModel(const TPlateModel &plate, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static QString TextTag();
    static QString ImageTag();

private:
    const TPlateModel &plate_;
    int rows_ = 0; // the rows the views know of, until the plate's change is announced
};

} // namespace knot
