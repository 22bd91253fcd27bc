#include "ui/OwnerDrawListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

class TOwnerDrawListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TOwnerDrawListBox *list) : QStyledItemDelegate(list), FList(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!FList->FOnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        FList->FOnDrawItem(*painter, index.row(), option.rect, option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FList->FItemHeight};
    }

private:
    TOwnerDrawListBox *FList;
};

TOwnerDrawListBox::TOwnerDrawListBox(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new Delegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::doubleClicked, this, [this] { emit DblClick(); });
}

int TOwnerDrawListBox::count() const
{
    return model() ? model()->rowCount() : 0;
}

QString TOwnerDrawListBox::ItemText(int Index) const
{
    return ItemData(Index, Qt::DisplayRole).toString();
}

QVariant TOwnerDrawListBox::ItemData(int Index, int Role) const
{
    return model() ? model()->index(Index, 0).data(Role) : QVariant();
}

QRect TOwnerDrawListBox::ItemRect(int Index) const
{
    return model() ? visualRect(model()->index(Index, 0)) : QRect();
}

QItemSelectionModel::SelectionFlags TOwnerDrawListBox::selectionCommand(const QModelIndex &index,
                                                                          const QEvent *event) const
{
    // Qt clears the selection on a press beside the rows and deselects the row under
    // Ctrl+click or Ctrl+Space; here a gesture only ever selects another row.
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (!index.isValid() || command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

// Clicks come from the user's own hand only: a press or drag on a row, a key that
// moves the selection. Rows the program adds, removes or selects raise none.
void TOwnerDrawListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // the other buttons neither select nor move the current row
        return;
    }
    const int before = ItemIndex();
    QListView::mousePressEvent(event);
    // A press on the row that is already selected counts as a click too.
    if (ItemIndex() != before || (before >= 0 && indexAt(event->position().toPoint()).isValid()))
        emit Click();
}

void TOwnerDrawListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void TOwnerDrawListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The view selects on some releases (after a press it chose not to select on); the
    // other buttons' releases must not, or the list shows a row the plate did not choose.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int before = ItemIndex();
    QListView::mouseReleaseEvent(event);
    if (ItemIndex() != before)
        emit Click();
}

void TOwnerDrawListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & ~Qt::LeftButton) {
        event->accept(); // a drag with another button held selects nothing
        return;
    }
    const int before = ItemIndex();
    QListView::mouseMoveEvent(event);
    if (ItemIndex() != before)
        emit Click();
}

void TOwnerDrawListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before)
        emit Click();
}

void TOwnerDrawListBox::SetItemHeight(int Height)
{
    FItemHeight = Height;
    doItemsLayout();
}

int TOwnerDrawListBox::ItemIndex() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TOwnerDrawListBox::SetItemIndex(int Index)
{
    if (!selectionModel())
        return;
    if (Index >= 0 && Index < count()) {
        selectionModel()->setCurrentIndex(model()->index(Index, 0), QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}
