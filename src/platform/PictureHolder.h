#pragma once

#include <QImage>
#include <functional>

// Holds one graphic and tells its owner whenever it is replaced.
namespace knot {

class PictureHolder {
public:
    PictureHolder() = default;
    PictureHolder(const PictureHolder &) = delete;
    PictureHolder &operator=(const PictureHolder &) = delete;

    const QImage &Graphic() const { return graphic_; }
    void SetGraphic(const QImage &graphic);
    // Copies the other holder's graphic; announces a change even when both are empty.
    void Assign(const PictureHolder &source) { SetGraphic(source.graphic_); }
    bool Empty() const { return graphic_.isNull() || graphic_.width() == 0 || graphic_.height() == 0; }

    std::function<void()> OnChange;

private:
    QImage graphic_;
};

} // namespace knot
