#pragma once

#include <QStyledItemDelegate>

// Draws items as usual, every row the given number of pixels high.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    TFixedRowDelegate(int RowHeight, QObject *parent) : QStyledItemDelegate(parent), FRowHeight(RowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FRowHeight};
    }

private:
    int FRowHeight;
};
