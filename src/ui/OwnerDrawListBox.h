#pragma once

#include <QListView>

#include <functional>

// A list box whose rows its owner draws, every row the same height, over a list model
// (the rows' texts are the model's display role). Selecting a row
// from the program raises no click; only the user's mouse and keys do. Once a row is
// selected the user cannot take the selection away (no gesture deselects), and only the
// left button selects and double-clicks rows.
class TOwnerDrawListBox : public QListView {
    Q_OBJECT

public:
    explicit TOwnerDrawListBox(QWidget *parent = nullptr);

    using DrawItemHandler = std::function<void(QPainter &Painter, int Index, const QRect &Rect, bool Selected)>;
    void SetOnDrawItem(DrawItemHandler Handler) { FOnDrawItem = std::move(Handler); }
    void SetItemHeight(int Height);
    int ItemHeight() const { return FItemHeight; }

    int count() const;
    QString ItemText(int Index) const;
    QVariant ItemData(int Index, int Role) const;
    QRect ItemRect(int Index) const;

    // The selected row, -1 for none; setting it raises no click.
    int ItemIndex() const;
    void SetItemIndex(int Index);

signals:
    // The user selected a row (or pressed on the selected one).
    void Click();
    void DblClick();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Delegate;
    friend class Delegate;
    DrawItemHandler FOnDrawItem;
    int FItemHeight = 17;
};
