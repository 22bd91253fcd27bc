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

TOwnerDrawListBox::TOwnerDrawListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new Delegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

QItemSelectionModel::SelectionFlags TOwnerDrawListBox::selectionCommand(const QModelIndex &index,
                                                                          const QEvent *event) const
{
    // Qt clears the selection on a press beside the rows and deselects the row under
    // Ctrl+click or Ctrl+Space; here a gesture only ever selects another row.
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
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
    QListWidget::mousePressEvent(event);
    // A press on the row that is already selected counts as a click too.
    if (ItemIndex() != before || (before >= 0 && itemAt(event->position().toPoint())))
        emit Click();
}

void TOwnerDrawListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void TOwnerDrawListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & ~Qt::LeftButton) {
        event->accept(); // a drag with another button held selects nothing
        return;
    }
    const int before = ItemIndex();
    QListWidget::mouseMoveEvent(event);
    if (ItemIndex() != before)
        emit Click();
}

void TOwnerDrawListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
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
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void TOwnerDrawListBox::SetItemIndex(int Index)
{
    if (Index >= 0 && Index < count()) {
        setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
}
