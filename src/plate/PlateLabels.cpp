#include "plate/PlateLabels.h"

#include "plate/DarkenColor.h"
#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "textengine/SatinFont.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace knot {

namespace {

constexpr int kLabelPoints = 8;
constexpr TColor kCountColor = 9844993; // red 1, green 57, blue 150

// Coverage masks of label strings, kept across redraws: a plate redraws the
// same numbers and counts with the same font every time, and a mask depends on
// nothing else (font description, angle, text).
class LabelMaskCache {
public:
    const TSatinMask &Get(TSatinFont &font, const QString &prefix, const QString &text)
    {
        const QString key = prefix + text;
        auto found = masks_.find(key);
        if (found == masks_.end()) {
            font.BuildMask(text);
            auto mask = std::make_unique<TSatinMask>(nullptr);
            mask->Assign(font.Mask());
            found = masks_.emplace(key, std::move(mask)).first;
        }
        return *found->second;
    }

private:
    std::unordered_map<QString, std::unique_ptr<TSatinMask>> masks_;
};

LabelMaskCache &SharedCache()
{
    static LabelMaskCache cache;
    return cache;
}

// A text engine on the picture, set up for labels (8 points, the canvas's face,
// no oversampling, no effects but the angle), whose masks come from the cache.
// Measuring and drawing give what a fresh engine's TextWidth, TextHeight and
// TextOut give: without effects the extent is the mask's size.
class LabelWriter {
public:
    LabelWriter(QImage &picture, TSatinAngle angle) : canvas_(picture), font_(&canvas_)
    {
        canvas_.Font().SetSize(kLabelPoints);
        font_.SetQuality(fqNone);
        SetAngle(angle);
    }

    void SetAngle(TSatinAngle angle)
    {
        font_.Effect().SetAngle(angle);
        const FontDescription d = canvas_.Font().Handle();
        prefix_ = QStringLiteral("%1|%2|%3|%4|%5%6%7|%8|")
                      .arg(d.face)
                      .arg(d.height)
                      .arg(d.width)
                      .arg(d.weight)
                      .arg(int(d.italic))
                      .arg(int(d.underline))
                      .arg(int(d.strikeOut))
                      .arg(angle);
    }

    RasterCanvas &Canvas() { return canvas_; }
    int TextWidth(const QString &text) { return Mask(text).Width(); }
    int TextHeight(const QString &text) { return Mask(text).Height(); }

    void TextOut(int x, int y, const QString &text, TColor color)
    {
        canvas_.Font().SetColor(color);
        if (!text.isEmpty())
            font_.Blend().BlendColor(x, y, color, font_.Effect().Alpha(), Mask(text));
    }

private:
    const TSatinMask &Mask(const QString &text) { return SharedCache().Get(font_, prefix_, text); }

    RasterCanvas canvas_;
    TSatinFont font_;
    QString prefix_;
};

int HalfOf(int span) { return static_cast<int>(RoundEven(span / 2.0L)); }

} // namespace

int LabelMargin(int plateWidth, int plateHeight)
{
    QImage none;
    LabelWriter writer(none, 0);
    const int n = plateHeight < plateWidth ? plateWidth : plateHeight;
    return 2 * writer.TextWidth(QString::number(n)) + 28;
}

void DrawMarginLabels(QImage &platePicture, const PlateLabelInput &input)
{
    const int w = input.plateWidth, h = input.plateHeight, k = input.knotSize, m = input.margin;
    if (std::ssize(input.columnCounts) < w || std::ssize(input.rowCounts) < h)
        throw std::invalid_argument("DrawMarginLabels: fewer knot counts than rows or columns");
    const int pw = platePicture.width(), ph = platePicture.height();
    LabelWriter writer(platePicture, 90);
    RasterCanvas &canvas = writer.Canvas();

    // Columns: numbers above and below the knot area, foreground counts at the bottom.
    int a = HalfOf(k - writer.TextWidth(QStringLiteral("0")));
    const int hc = writer.TextHeight(QString::number(h));
    DrawFilledEllipse(platePicture, m - 13, ph - hc - 5, m - 4, ph - hc + 4, DarkenColor(input.faceColor, 0.6),
                      input.faceColor);
    canvas.Brush().Style = bsClear;
    for (int c = 0; c < w; ++c) {
        const QString s = QString::number(c + 1);
        const int x = m + c * k + a;
        writer.TextOut(x, m - writer.TextHeight(s) - 8, s, clBlack);
        writer.TextOut(x, ph - m + 8, s, clBlack);
        writer.TextOut(x, ph - hc - 5, QString::number(input.columnCounts[c]), kCountColor);
    }
    canvas.Brush().Style = bsSolid;

    // Rows: numbers left and right of the knot area, background counts at the right.
    writer.SetAngle(0);
    a = HalfOf(k - writer.TextHeight(QStringLiteral("0")));
    const int wr = writer.TextWidth(QString::number(w));
    DrawFilledEllipse(platePicture, pw - wr - 5, m - 13, pw - wr + 4, m - 4, DarkenColor(input.backColor, 0.6),
                      input.backColor);
    canvas.Brush().Style = bsClear;
    for (int r = 0; r < h; ++r) {
        const QString s = QString::number(r + 1);
        const int y = m + r * k + a;
        writer.TextOut(m - writer.TextWidth(s) - 8, y, s, clBlack);
        writer.TextOut(pw - m + 8, y, s, clBlack);
        writer.TextOut(pw - wr - 5, y, QString::number(input.rowCounts[r]), kCountColor);
    }
    canvas.Brush().Style = bsSolid;
}

} // namespace knot
