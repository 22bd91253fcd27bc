/*
 * Alters a finished mask in place to outline, soften, scatter or mirror the text, keeping its
 * size. Outline and blur need unchanged neighbours and therefore read from a separate buffer,
 * while spray and the mirrors work directly on the mask. Rows are addressed from the top through
 * Row, and bytes past the width are padding.
 */
#include "textengine/SatinMask.h"

#include "platform/Rounding.h"
#include "platform/SharedRandom.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// The in-place mask operations behind the outline, blur, spray and mirror effects.
namespace knot {

void TSatinMask::DoOutline()
{
    // Without a pixel that has neighbours on all sides there is nothing to compute, and the mask
    // stays as it is.
    if (FWidth < 3 || FHeight < 3)
        return;
    const std::vector<std::uint8_t> copy = FData;
    // Repeats the bottom-up addressing of Row on the copy.
    const auto source = [&](int r) { return copy.data() + static_cast<std::size_t>(FHeight - 1 - r) * FStride; };
    // The outermost rows and columns are skipped and keep their drawn values.
    for (int r = 1; r < FHeight - 1; ++r) {
        const std::uint8_t *up = source(r - 1), *mid = source(r), *down = source(r + 1);
        std::uint8_t *out = Row(r);
        for (int c = 1; c < FWidth - 1; ++c) {
            // Sums the differences across the pixel in four directions, so evenly inked areas
            // become 0 and edges stay. With 0 in the left and middle columns and 255 in the right
            // one, the sum is 765 and the result 191.
            const int edge = std::abs(down[c] - up[c]) + std::abs(mid[c + 1] - mid[c - 1])
                             + std::abs(down[c - 1] - up[c + 1]) + std::abs(down[c + 1] - up[c - 1]);
            out[c] = static_cast<std::uint8_t>(std::min(edge >> 2, 255));
        }
    }
}

void TSatinMask::DoBlur(TSatinBlurStrength Strength)
{
    // An empty mask would give the clamps below an upper bound under their lower one.
    if (FWidth <= 0 || FHeight <= 0)
        return;
    // Scales percent to 0..255: 80 becomes 204, and 100 becomes 255.
    const int k = static_cast<int>(RoundEven(Strength * 255.0L / 100));
    // Separable 5 x 5 sums with the edge rows and columns repeated.
    std::vector<int> across(static_cast<std::size_t>(FWidth) * FHeight);
    for (int r = 0; r < FHeight; ++r) {
        const std::uint8_t *row = Row(r);
        int *sums = across.data() + static_cast<std::size_t>(r) * FWidth;
        for (int c = 0; c < FWidth; ++c) {
            int sum = 0;
            // At column 0 the clamp reads columns 0, 0, 0, 1 and 2.
            for (int j = -2; j <= 2; ++j)
                sum += row[std::clamp(c + j, 0, FWidth - 1)];
            sums[c] = sum;
        }
    }
    // The second pass adds five row sums and reads just the buffer, so writing into the mask
    // cannot disturb later pixels.
    for (int r = 0; r < FHeight; ++r) {
        const int *rows[5];
        for (int i = -2; i <= 2; ++i)
            rows[i + 2] = across.data() + static_cast<std::size_t>(std::clamp(r + i, 0, FHeight - 1)) * FWidth;
        std::uint8_t *out = Row(r);
        for (int c = 0; c < FWidth; ++c) {
            const int sum = rows[0][c] + rows[1][c] + rows[2][c] + rows[3][c] + rows[4][c];
            // Adding 12 rounds to the nearest: a sum of 37 gives 1, and 38 gives 2.
            const int average = (sum + 12) / 25; // a 25th never ends in a half
            const int old = out[c];
            // The shift divides by 256, so k = 255 would fall short of the full average and gets
            // its own case. With old 0, average 100 and k = 204 the result is 20400 >> 8 = 79.
            out[c] = static_cast<std::uint8_t>(k == 255 ? average : old + (((average - old) * k) >> 8));
        }
    }
}

void TSatinMask::DoSpray(TSatinSprayRange Range)
{
    // In place: a pixel may take a value that was itself sprayed earlier in the pass.
    for (int r = 0; r < FHeight; ++r) {
        std::uint8_t *out = Row(r);
        for (int c = 0; c < FWidth; ++c) {
            const int d = Random(Range + 1);
            // With d = 3 and a second draw of 5 the pixel is taken from 2 columns to the left; the
            // clamp keeps the source inside the mask.
            const int sx = std::clamp(c + d - Random(2 * d), 0, FWidth - 1);
            const int sy = std::clamp(r + d - Random(2 * d), 0, FHeight - 1);
            out[c] = Row(sy)[sx];
        }
    }
}

void TSatinMask::DoHorzMirror()
{
    // Reverses the width and not the stride, so the padding stays at the end of the row.
    for (int r = 0; r < FHeight; ++r)
        std::reverse(Row(r), Row(r) + FWidth);
}

void TSatinMask::DoVertMirror()
{
    // Stops at half the height, since going on would swap the rows back. With 5 rows, 0 and 4
    // change places, then 1 and 3, and row 2 stays.
    for (int r = 0; r < FHeight / 2; ++r)
        std::swap_ranges(Row(r), Row(r) + FStride, Row(FHeight - 1 - r));
}

} // namespace knot
