#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// Shows a picture at its top-left corner, each picture pixel a square of Scale x Scale screen
// pixels (nearest pixel, so the picture stays crisp), and is exactly as large as the picture so
// magnified; only the exposed part is painted.
class TPictureView : public QWidget {
public:
    explicit TPictureView(QWidget *parent = nullptr);

    // Shows the picture the owner keeps (not shared, so the owner may write it in place; it
    // must outlive its showing) at the size given, magnified Scale times (at least 1); an
    // empty picture may still have one side that is not 0. nullptr shows nothing.
    void SetPicture(const QImage *Picture, QSize Size, int Scale = 1);
    const QImage &Picture() const;
    int Scale() const { return FScale; }
    // Called with the exposed part (picture coordinates) before it is painted: a picture
    // made a part at a time makes that part then.
    void SetBeforePaint(std::function<void(const QRect &)> BeforePaint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *FPicture = nullptr;
    int FScale = 1;
    std::function<void(const QRect &)> FBeforePaint;
};
