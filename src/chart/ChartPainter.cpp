/*
 * Draws a knot plate as a printable chart: page 0 is a summary with a small picture and a page
 * map, and each later page shows one block of the layout enlarged. The constructor settles the
 * layout and the colour names, and the painting methods just read them, so pages can be painted in
 * whatever order is asked. Paint walks a range of pages, and PaintPage works out the scale and
 * hands over to PaintOverview or PaintBlock. Both lay things out in millimetres and convert to
 * device pixels at the moment of drawing. IsFace decides what counts as a foreground knot for the
 * pictures as well as for the written run lists.
 */
#include "chart/ChartPainter.h"

#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/FontFamilyNames.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace knot {

namespace {

// 72 points and 25.4 mm both make an inch, so a 3.5 mm font is about 9.9 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
const QColor kNumberColor(0, 0, 0);
const QColor kCountColor(0, 0, 160);
const QColor kMapColor(0, 40, 160);
const QColor kThinLine(150, 150, 150);
// Partly transparent, so the colours of the overlap knots stay readable under it.
const QColor kOverlapShade(40, 40, 40, 110);

QColor ColorOf(TColor color)
{
    return QColor::fromRgb(ToPixel(color));
}

// A font whose em is the given height in millimetres on any device: Qt turns points into
// the painter's device pixels.
QFont ChartFont(double heightMm, bool bold = false)
{
    // Under the names Qt lists them by, which under a Chinese locale are the Chinese ones.
    static const QStringList families{knot::QtFamilyName(QStringLiteral("DejaVu Sans")),
                                      knot::QtFamilyName(QStringLiteral("WenQuanYi Zen Hei"))};
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(heightMm * kPointsPerMm);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Millimetres to the device's pixels.
struct Mm {
    // Device pixels per millimetre: at 254 dpi it is 10, and a 0.4 mm line becomes 4 pixels wide.
    double scale;
    double operator()(double mm) const { return mm * scale; }
    QRectF operator()(double x, double y, double w, double h) const
    {
        return QRectF(x * scale, y * scale, w * scale, h * scale);
    }
};

// Text turned to read bottom to top, centred in a box.
void DrawTurnedText(QPainter &painter, const QRectF &box, int align, const QString &text)
{
    // After the quarter turn the text's x axis points up the page, so the rectangle swaps width
    // and height. Qt::AlignLeft therefore puts the text at the bottom of the box and
    // Qt::AlignRight at the top.
    painter.save();
    painter.translate(box.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width()),
                     align | Qt::AlignVCenter, text);
    painter.restore();
}

// A text shrunk to fit a width, if it does not.
void DrawFitted(QPainter &painter, const QRectF &box, int align, const QString &text, QFont font)
{
    // Measured on the painter's own device, so the text width and the box are in the same pixels.
    // A text 120 wide in a box of 60 gets half its point size. The height is not checked, and the
    // font stays set on the painter afterwards.
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    if (width > box.width() && width > 0)
        font.setPointSizeF(font.pointSizeF() * box.width() / width);
    painter.setFont(font);
    painter.drawText(box, align, text);
}

QString ShortName(const QString &name)
{
    // A character outside the basic plane takes two UTF-16 units, and cutting between them would
    // leave half a character. An empty name has no first unit to look at and is returned as it is.
    return name.isEmpty() ? name : name.left(name.at(0).isHighSurrogate() ? 2 : 1);
}

} // namespace

ChartPlate ChartPlateOf(const TPlateModel &plate, const QString &designName)
{
    // The painter takes the row counts as background knots and the column counts as foreground
    // knots; the legend's sums and the swatches beside the counts rest on that.
    const TPlateGridData data = plate.PlateData();
    return ChartPlate{plate.KnotBitmap(),   plate.Counts().rows, plate.Counts().columns,
                      data.BackColor,       data.FaceColor,      designName};
}

// The layout is computed from the members, not from the parameters, which have been moved from by
// then. plate_ and settings_ must therefore stay declared before layout_. A bitmap without columns
// or rows makes LayOutChart throw.
ChartPainter::ChartPainter(ChartPlate plate, ChartSettings settings)
    : plate_(std::move(plate)), settings_(std::move(settings)),
      layout_(LayOutChart(plate_.knots.width(), plate_.knots.height(), settings_.page))
{
    // The counts are later indexed by row and column without a check, so too few must be refused
    // here. Longer lists are accepted and their surplus is ignored.
    if (std::ssize(plate_.rowCounts) < plate_.knots.height() || std::ssize(plate_.columnCounts) < plate_.knots.width())
        throw std::invalid_argument("ChartPainter: fewer counts than rows or columns");
    // A name the user gave wins, then the standard name of the colour, then the plain word for
    // background or foreground. A name of nothing but spaces counts as not given.
    const auto named = [](const QString &given, TColor color, const QString &fallback) {
        if (!given.trimmed().isEmpty())
            return given.trimmed();
        const QString standard = ChineseColorName(color);
        return standard.isEmpty() ? fallback : standard;
    };
    backName_ = named(settings_.backName, plate_.backColor, tr("背景"));
    faceName_ = named(settings_.faceName, plate_.faceColor, tr("前景"));
    backShort_ = ShortName(backName_);
    faceShort_ = ShortName(faceName_);
    if (backShort_ == faceShort_) { // 紫色 and 紫红: the whole names tell them apart
        backShort_ = backName_;
        faceShort_ = faceName_;
    }
}

// Anything but pure white is foreground. The mask drops the top byte, so 0xFFFFFFFF is background
// and 0xFF000000 is foreground. The row is read as 32-bit pixels, so the bitmap must have such a
// format, and the caller keeps column and row inside it.
bool ChartPainter::IsFace(int column, int row) const
{
    return (reinterpret_cast<const QRgb *>(plate_.knots.constScanLine(row))[column] & 0xFFFFFFu) != 0xFFFFFFu;
}

QString ChartPainter::RunList(int row, KnotSpan columns) const
{
    // Each pass takes the longest stretch of one colour from c on and continues right after it.
    // Two background knots and three foreground ones, with the short names 红 and 白, give "2红 3白".
    // An empty span gives an empty text.
    QStringList runs;
    for (int c = columns.first; c <= columns.last;) {
        const bool face = IsFace(c, row);
        int end = c + 1;
        while (end <= columns.last && IsFace(end, row) == face)
            ++end;
        runs += QString::number(end - c) + (face ? faceShort_ : backShort_);
        c = end;
    }
    return runs.join(u' ');
}

QRectF ChartPainter::KnotRectMm(int page, int column, int row) const
{
    // Page 1 is the first block. Page 0, the overview, has no knot rectangles: its index wraps
    // round to a huge number and at() throws.
    const ChartBlock &block = layout_.blocks.at(static_cast<std::size_t>(page - 1));
    const double k = layout_.knotMm;
    // Counted from the first knot shown, overlap included: where a block's own columns start at 40
    // and it shows them from 38, column 40 lies two knots in from the left edge. A knot that is
    // not on the page gets a rectangle outside the block.
    return QRectF(layout_.KnotsLeftMm() + (column - block.shownColumns.first) * k,
                  layout_.KnotsTopMm() + (row - block.shownRows.first) * k, k, k);
}

void ChartPainter::Paint(QPagedPaintDevice &device, int first, int last) const
{
    // Pages are 0-based and both ends are included; a negative last means up to the end. Numbers
    // out of range are pulled in, and a last before first becomes first: of 5 pages, 3 to 1 prints
    // page 3 alone.
    first = std::clamp(first, 0, PageCount() - 1);
    last = last < 0 ? PageCount() - 1 : std::clamp(last, first, PageCount() - 1);
    QPainter painter(&device);
    if (!painter.isActive())
        throw KnotError(tr("无法在这个设备上绘制图表"));
    for (int page = first; page <= last; ++page) {
        // The device already stands on its first page when painting begins, so a new one is
        // started just between pages; otherwise a blank sheet would come out.
        if (page > first)
            device.newPage();
        PaintPage(painter, page);
    }
}

void ChartPainter::PaintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= PageCount())
        throw std::out_of_range("ChartPainter: no such page");
    // Qt sizes point fonts by the logical resolution, so taking the same one here keeps the texts
    // in proportion to the lines and boxes. Positions include the margin, so the painter's origin
    // has to be the corner of the paper.
    const double scale = painter.device()->logicalDpiX() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (page == 0)
        PaintOverview(painter, scale);
    else
        PaintBlock(painter, scale, page);
    painter.restore();
}

void ChartPainter::PaintOverview(QPainter &painter, double scale) const
{
    const Mm mm{scale};
    const ChartLayout &at = layout_;
    const double left = at.marginMm;
    const double width = at.pageMm.width() - 2 * at.marginMm;
    // The top of the next item in millimetres. Each part moves it down by its own height, and the
    // small plate gets what is left of the page.
    double y = at.marginMm;
    const int columns = plate_.knots.width(), rows = plate_.knots.height();

    painter.setPen(kNumberColor);
    const QString title = settings_.title.trimmed();
    if (!title.isEmpty()) {
        DrawFitted(painter, mm(left, y, width, 10), Qt::AlignLeft | Qt::AlignVCenter, title, ChartFont(7, true));
        y += 12;
    }
    QStringList lines;
    if (!plate_.designName.isEmpty())
        lines += tr("设计：%1").arg(plate_.designName);
    lines += tr("字版：%1 × %2 结（宽 × 高），共 %3 页：本页总览，第 2 至 %3 页各为一块")
                 .arg(columns)
                 .arg(rows)
                 .arg(PageCount());
    for (const QString &line : lines) {
        DrawFitted(painter, mm(left, y, width, 6), Qt::AlignLeft | Qt::AlignVCenter, line, ChartFont(3.5));
        y += 6.5;
    }

    // The legend: each colour with its name and how many knots it has.
    const long long back = std::accumulate(plate_.rowCounts.begin(), plate_.rowCounts.begin() + rows, 0LL);
    // The row counts add up the background, and the rest of the plate is foreground: a 3 x 2 plate
    // with row counts 2 and 1 has 3 background knots and 6 - 3 = 3 foreground ones.
    const long long face = static_cast<long long>(columns) * rows - back;
    const struct {
        TColor color;
        QString text;
    } legend[] = {{plate_.backColor, tr("%1（背景）：%2 结").arg(backName_).arg(back)},
                  {plate_.faceColor, tr("%1（前景）：%2 结").arg(faceName_).arg(face)}};
    y += 1;
    for (const auto &entry : legend) {
        painter.setPen(QPen(kNumberColor, mm(0.2)));
        painter.setBrush(ColorOf(entry.color));
        painter.drawRect(mm(left, y + 0.5, 8, 5));
        painter.setBrush(Qt::NoBrush);
        DrawFitted(painter, mm(left + 11, y, width - 11, 6), Qt::AlignLeft | Qt::AlignVCenter, entry.text,
                   ChartFont(3.5));
        y += 7;
    }
    y += 3;

    // The whole plate, small, with the page map over it.
    const double areaHeight = at.pageMm.height() - at.marginMm - y;
    // The largest square knot that fits both ways. With 190 mm for 100 columns and 200 mm for 50
    // rows, it is min(1.9, 4) = 1.9 mm, and the plate is 95 mm high. It is centred across the page
    // but starts right below the legend.
    const double k = std::min(width / columns, areaHeight / rows);
    const double x0 = left + (width - k * columns) / 2;
    const double y0 = y;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorOf(plate_.backColor));
    painter.drawRect(mm(x0, y0, k * columns, k * rows));
    // Foreground knots side by side become one rectangle. That means fewer shapes, and no
    // hairlines of background between them, which antialiased edges could leave.
    std::vector<QRectF> runs;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!IsFace(c, r)) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < columns && IsFace(end, r))
                ++end;
            runs.push_back(mm(x0 + c * k, y0 + r * k, (end - c) * k, k));
            c = end;
        }
    painter.setBrush(ColorOf(plate_.faceColor));
    painter.drawRects(runs.data(), static_cast<int>(runs.size()));

    painter.setBrush(Qt::NoBrush);
    // The map outlines each block's own knots without the overlaps, so the frames meet edge to
    // edge and cover the plate once.
    painter.setPen(QPen(kMapColor, mm(0.35)));
    for (const ChartBlock &block : at.blocks)
        painter.drawRect(mm(x0 + block.columns.first * k, y0 + block.rows.first * k, block.columns.Count() * k,
                            block.rows.Count() * k));
    // A second loop, so that no frame is drawn across a number that reaches beyond a small block.
    for (std::size_t i = 0; i < at.blocks.size(); ++i) {
        const ChartBlock &block = at.blocks[i];
        const QRectF box = mm(x0 + block.columns.first * k, y0 + block.rows.first * k, block.columns.Count() * k,
                              block.rows.Count() * k);
        // The first block is printed as page 2, after the overview.
        const QString number = QString::number(i + 2);
        // The box is in pixels, and dividing by the scale brings it back to millimetres. The
        // number takes 35 % of the shorter side within 1 to 8 mm: 7 mm for a block of 20 x 30 mm,
        // 8 mm for one of 40 x 40.
        QFont font = ChartFont(std::clamp(std::min(box.width(), box.height()) / scale * 0.35, 1.0, 8.0), true);
        const QFontMetricsF metrics(font, painter.device());
        const QRectF label(box.center().x() - metrics.horizontalAdvance(number) / 2 - mm(0.5),
                           box.center().y() - metrics.height() / 2, metrics.horizontalAdvance(number) + mm(1),
                           metrics.height());
        painter.fillRect(label, QColor(255, 255, 255, 200));
        painter.setPen(kMapColor);
        painter.setFont(font);
        painter.drawText(label, Qt::AlignCenter, number);
    }
}

void ChartPainter::PaintBlock(QPainter &painter, double scale, int page) const
{
    const Mm mm{scale};
    const ChartLayout &at = layout_;
    // Page 0 would index before the first block; PaintPage sends it to the overview instead.
    const ChartBlock &block = at.blocks[static_cast<std::size_t>(page - 1)];
    const KnotSpan cs = block.shownColumns, rs = block.shownRows;
    const double k = at.knotMm;
    const double x0 = at.KnotsLeftMm(), y0 = at.KnotsTopMm();
    const double shownWidth = cs.Count() * k, shownHeight = rs.Count() * k;
    // Left edge of a column in millimetres. One past the last shown column is allowed too and
    // gives the right edge of the block, which the grid lines use.
    const auto columnX = [&](int c) { return x0 + (c - cs.first) * k; };
    const auto rowY = [&](int r) { return y0 + (r - rs.first) * k; };

    // Heading.
    QString heading = tr("第 %1 页，共 %2 页：第 %3–%4 行，第 %5–%6 列")
                          .arg(page + 1)
                          .arg(PageCount())
                          .arg(block.rows.first + 1)
                          .arg(block.rows.last + 1)
                          .arg(block.columns.first + 1)
                          .arg(block.columns.last + 1);
    // Title and heading go in with one call of arg, which fills both places at once. Chained calls
    // would put the heading into a "%2" that the title itself contains.
    if (const QString title = settings_.title.trimmed(); !title.isEmpty())
        //: the chart's title, then the page's heading
        heading = tr("%1　%2").arg(title, heading);
    painter.setPen(kNumberColor);
    DrawFitted(painter, mm(at.marginMm, at.marginMm, at.pageMm.width() - 2 * at.marginMm, at.headerMm - 2),
               Qt::AlignLeft | Qt::AlignVCenter, heading, ChartFont(3.5));

    // Knots: the background colour under the whole block, the foreground's runs over it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorOf(plate_.backColor));
    painter.drawRect(mm(x0, y0, shownWidth, shownHeight));
    std::vector<QRectF> runs;
    for (int r = rs.first; r <= rs.last; ++r)
        for (int c = cs.first; c <= cs.last;) {
            if (!IsFace(c, r)) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end <= cs.last && IsFace(end, r))
                ++end;
            runs.push_back(mm(columnX(c), rowY(r), (end - c) * k, k));
            c = end;
        }
    painter.setBrush(ColorOf(plate_.faceColor));
    painter.drawRects(runs.data(), static_cast<int>(runs.size()));

    // The neighbours' knots, shaded.
    std::vector<QRectF> shade;
    // At the plate's edge there is no neighbour, the shown and own spans start or end together,
    // and no strip is added.
    if (cs.first < block.columns.first)
        shade.push_back(mm(x0, y0, (block.columns.first - cs.first) * k, shownHeight));
    if (cs.last > block.columns.last)
        shade.push_back(mm(columnX(block.columns.last + 1), y0, (cs.last - block.columns.last) * k, shownHeight));
    // The side strips run the full height and take the corners with them, so the strips above and
    // below keep to the own columns. Overlapping strips would darken the corners, since the shade
    // is translucent.
    const double ownLeft = columnX(block.columns.first), ownWidth = block.columns.Count() * k;
    if (rs.first < block.rows.first)
        shade.push_back(mm(ownLeft, y0, ownWidth, (block.rows.first - rs.first) * k));
    if (rs.last > block.rows.last)
        shade.push_back(mm(ownLeft, rowY(block.rows.last + 1), ownWidth, (rs.last - block.rows.last) * k));
    painter.setBrush(kOverlapShade);
    painter.drawRects(shade.data(), static_cast<int>(shade.size()));
    painter.setBrush(Qt::NoBrush);

    // Lines between knots, a thicker one every ten knots of the plate and around the block.
    std::vector<QLineF> thin, thick;
    // One line more than there are columns, to close the right side. The test for ten uses the
    // plate's own column index, so the thick lines fall between the same knots on each page: the
    // one at c = 10 separates the knots numbered 10 and 11.
    for (int c = cs.first; c <= cs.last + 1; ++c) {
        const QLineF line(mm(columnX(c)), mm(y0), mm(columnX(c)), mm(y0 + shownHeight));
        (c % 10 == 0 || c == cs.first || c == cs.last + 1 ? thick : thin).push_back(line);
    }
    for (int r = rs.first; r <= rs.last + 1; ++r) {
        const QLineF line(mm(x0), mm(rowY(r)), mm(x0 + shownWidth), mm(rowY(r)));
        (r % 10 == 0 || r == rs.first || r == rs.last + 1 ? thick : thin).push_back(line);
    }
    // Thin lines first, so that the thick ones lie unbroken over the crossings.
    painter.setPen(QPen(kThinLine, mm(0.1)));
    painter.drawLines(thin.data(), static_cast<int>(thin.size()));
    painter.setPen(QPen(kNumberColor, mm(0.4)));
    painter.drawLines(thick.data(), static_cast<int>(thick.size()));

    // Numbers of the plate on all four sides; counts right of the rows and below the columns.
    const double pad = 0.7; // keeps the numbers off the thick lines
    const QFont numbers = ChartFont(at.labelFontMm);
    // The heading left its own font on the painter. The numbers below, turned ones included, are
    // drawn with whatever font is set.
    painter.setFont(numbers);
    const double rightX = x0 + shownWidth;
    // Overlap rows are numbered as well. The count beside a row covers the whole width of the
    // plate, not just the columns on this page.
    for (int r = rs.first; r <= rs.last; ++r) {
        const double y = rowY(r);
        const QString n = QString::number(r + 1);
        painter.setPen(kNumberColor);
        painter.drawText(mm(at.marginMm, y, at.rowNumberMm - pad, k), Qt::AlignRight | Qt::AlignVCenter, n);
        painter.drawText(mm(rightX + pad, y, at.rowNumberMm - pad, k), Qt::AlignLeft | Qt::AlignVCenter, n);
        painter.setPen(kCountColor);
        painter.drawText(mm(rightX + at.rowNumberMm, y, at.rowCountMm, k), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(plate_.rowCounts[static_cast<std::size_t>(r)]));
    }
    const double topY = y0 - at.columnNumberMm;
    const double bottomY = y0 + shownHeight;
    for (int c = cs.first; c <= cs.last; ++c) {
        const double x = columnX(c);
        const QString n = QString::number(c + 1);
        const QString count = QString::number(plate_.columnCounts[static_cast<std::size_t>(c)]);
        painter.setPen(kNumberColor);
        if (at.columnNumbersTurned) {
            // In turned text, left is the bottom of the box and right is the top, so the numbers
            // above and below the block both sit against the knots.
            DrawTurnedText(painter, mm(x, topY, k, at.columnNumberMm - pad), Qt::AlignLeft, n);
            DrawTurnedText(painter, mm(x, bottomY + pad, k, at.columnNumberMm - pad), Qt::AlignRight, n);
        } else {
            painter.drawText(mm(x, topY, k, at.columnNumberMm - pad), Qt::AlignHCenter | Qt::AlignBottom, n);
            painter.drawText(mm(x, bottomY + pad, k, at.columnNumberMm - pad), Qt::AlignHCenter | Qt::AlignTop, n);
        }
        painter.setPen(kCountColor);
        // Starts below the full band of the lower column numbers, so counts and numbers cannot run
        // into each other.
        const QRectF countBox = mm(x, bottomY + at.columnNumberMm, k, at.columnCountMm);
        if (at.columnCountsTurned)
            DrawTurnedText(painter, countBox, Qt::AlignRight, count);
        else
            painter.drawText(countBox, Qt::AlignHCenter | Qt::AlignTop, count);
    }
    // Which colour each count counts: a swatch at the head of the row counts and before the
    // column counts.
    const double swatch = std::min(at.labelFontMm, 3.0);
    painter.setPen(QPen(kNumberColor, mm(0.15)));
    painter.setBrush(ColorOf(plate_.backColor));
    // The row counts belong to the background colour and the column counts to the foreground,
    // hence the different fill of the two swatches.
    painter.drawRect(mm(rightX + at.rowNumberMm, y0 - swatch - pad, swatch, swatch));
    painter.setBrush(ColorOf(plate_.faceColor));
    painter.drawRect(mm(x0 - swatch - pad, bottomY + at.columnNumberMm + pad, swatch, swatch));
    painter.setBrush(Qt::NoBrush);

    // Each row's runs over the block's own columns.
    if (at.runListMm > 0) {
        // The 1 mm gap to the counts comes out of the list's own width, so the list does not reach
        // past the room the layout gave it.
        const double runX = rightX + at.rowNumberMm + at.rowCountMm + 1;
        const double runWidth = at.runListMm - 1;
        painter.setPen(kNumberColor);
        DrawFitted(painter, mm(runX, topY, runWidth, at.columnNumberMm - pad), Qt::AlignLeft | Qt::AlignBottom,
                   tr("第 %1–%2 列，从左到右").arg(block.columns.first + 1).arg(block.columns.last + 1),
                   ChartFont(std::min(at.labelFontMm, 3.0)));
        // DrawFitted shrinks for width alone, so the height is limited here to keep the lists of
        // neighbouring rows apart. With a 1.6 mm label font and 2 mm knots, the smaller of 1.76
        // and 1.4 mm is used.
        const QFont runFont = ChartFont(std::min(at.labelFontMm * 1.1, k * 0.7));
        // Overlap rows get a list too, but the runs cover the block's own columns alone. The lists
        // of one row on neighbouring pages thus follow on without repeating a knot, and a run that
        // crosses the border is split between them.
        for (int r = rs.first; r <= rs.last; ++r)
            DrawFitted(painter, mm(runX, rowY(r), runWidth, k), Qt::AlignLeft | Qt::AlignVCenter,
                       RunList(r, block.columns), runFont);
    }
}

} // namespace knot
