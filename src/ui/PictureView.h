#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture unscaled at its top-left corner, one screen pixel per picture pixel, and is
// exactly as large as the picture; only the exposed part is painted.
class TPictureView : public QWidget {
public:
    explicit TPictureView(QWidget *parent = nullptr);

    // Takes the picture (shared, not copied) and the size given; an empty picture may still
    // have one side that is not 0.
    void SetPicture(const QImage &Picture, QSize Size);
    const QImage &Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
};
