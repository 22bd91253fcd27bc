#pragma once

#include "layers/LayerRecords.h"
#include "platform/Raster.h"

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The colour steps of the image layer pipeline and their tables, each computed to the rounding
// of the picture type the program was designed with: the 256-entry tables, their composition
// for one layer's settings, the folded per-pixel form that the one pass (layers/TurnScaleAndGrey.h)
// applies, and the threshold. A picture is a QImage in kRasterFormat; a null or 0-sized QImage
// is an empty picture. The same steps one at a time, on whole pictures, are the tests'
// reference (tests/support).
//
// Parameters of the colour steps are already mapped onto their ranges (MapAdjustment). Values
// beyond +-kAdjustmentLimit act as that limit, which gives the same pixels: every such value
// already drives each channel to 0 or 255 (or leaves it where the step leaves it at any size).
namespace knot {

inline constexpr int kAdjustmentLimit = 1 << 20;

inline bool IsEmptyPicture(const QImage &picture)
{
    return picture.isNull() || picture.width() <= 0 || picture.height() <= 0;
}

// An adjustment value v (-100..100 as edited) mapped onto lo..hi:
// RoundEven((hi - lo) / 200 * (v + 100) + lo), evaluated in long double.
std::int64_t MapAdjustment(std::int64_t v, int lo, int hi);

// The colour steps as tables over a channel's value i, so that they compose into one pass.
using ChannelTable = std::array<std::uint8_t, 256>;

// Channel offset: clamp(i + offset), each channel with an offset of its own.
ChannelTable OffsetTable(int offset);
// Brightness k (-256..256): k > 0: clamp(i + (((255 - i) * k) >> 8));
// k < 0: clamp(i - ((i * -k) >> 8)); the same table for the three channels.
ChannelTable BrightnessTable(int k);
// Contrast k (-256..256): clamp(i + ((i - 128) * k) div 256), the division truncating.
ChannelTable ContrastTable(int k);
// Saturation s (0..510): A(i) = (s * i) >> 8; with g = red div 3 + green div 3 + blue div 3,
// each channel becomes clamp(g + A(channel) - A(g)).
std::array<int, 256> SaturationTable(int s);
// Each channel = 255 - channel.
ChannelTable InversionTable();

// Colour steps that end in the grey conversion, composed: the three channel tables (offsets,
// brightness and contrast composed, or identities), the saturation step when `saturate`, the
// grey conversion (red = green = blue = red div 3 + green div 3 + blue div 3), then `grey`
// turns each grey level into the final pixel (inversion, threshold); the mirrors only choose
// where each pixel lands.
struct GreySteps {
    ChannelTable red{};
    ChannelTable green{};
    ChannelTable blue{};
    bool saturate = false;
    std::array<int, 256> saturation{}; // A(i), as SaturationTable gives it
    std::array<QRgb, 256> grey{};
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
};
ChannelTable IdentityTable();
// Table b applied after table a.
ChannelTable Compose(const ChannelTable &a, const ChannelTable &b);

// The record's colour steps and mirrors composed, as the one pass takes them. With Dither the
// threshold is left out: the pass then gives grey levels, and ApplyDither cuts them after it.
GreySteps EffectSteps(const TImageEffectData &Data);

// The black/white threshold, in place: nothing when ColorSplit is 0; otherwise a pixel whose
// L = RoundEven(0.3 * red + 0.59 * green + 0.11 * blue) (its low 8 bits) is at least
// ColorSplit becomes white, any other black.
void ApplyColorSplit(int ColorSplit, QImage &Picture);

// The level the error diffusion cuts at: ColorSplit, held within 1..255, or the middle, 128,
// when ColorSplit is 0 (no threshold chosen). Held so that the carried error stays bounded.
int DitherThreshold(int ColorSplit);

// Floyd-Steinberg error diffusion of a grey picture to black and white, in place, by integers
// only. Rows from the top; even rows (0, 2, ...) left to right, odd rows right to left. A
// pixel's value s is its grey level (the low 8 bits) plus the error gathered at it, held in
// sixteenths E and taken as (E + 8) >> 4 (rounded, halves up); s >= DitherThreshold(ColorSplit)
// makes it white, else black, and e = s - 255 or s - 0 goes on as 7e to the next pixel along
// the row, 3e, 5e and e to the pixels below: behind, straight below, ahead. Error that falls
// outside the picture is dropped. Sequential by nature: the same pixels on any machine.
void ApplyDither(int ColorSplit, QImage &Picture);

// The same diffusion a run of rows at a time, from the top down, the error carried from one run
// to the next: so that it can follow a pass that finishes rows in order. The rows of a picture
// `width` pixels wide (above 0) lie at `bits`, `bytesPerLine` apart; each call takes the rows
// [first, last), first being the last of the call before (0 at the start).
class ErrorDiffusion {
public:
    ErrorDiffusion(int ColorSplit, int width);
    ErrorDiffusion(const ErrorDiffusion &) = delete;
    ErrorDiffusion &operator=(const ErrorDiffusion &) = delete;
    void Rows(uchar *bits, qsizetype bytesPerLine, int first, int last);

private:
    int threshold_;
    int width_;
    std::vector<int> errors_; // two rows in sixteenths, each with a spare entry either side
    int *above_;
    int *below_;
};

// The steps folded into fewer lookups: each channel goes straight to the third of its value
// after its table (what the grey conversion adds up); with saturation, to A of that value, and
// one table over every sum base + A that can occur does the clamp and the third at once.
class FoldedGreySteps {
public:
    explicit FoldedGreySteps(const GreySteps &steps);

    template <bool Saturate> QRgb operator()(QRgb p) const
    {
        const std::size_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const std::size_t level = std::size_t(redThird_[r]) + greenThird_[g] + blueThird_[b];
        if constexpr (!Saturate) {
            return grey_[level];
        } else {
            const int base = base_[level];
            return grey_[std::size_t(clampThird_[static_cast<std::size_t>(base + redA_[r])])
                         + clampThird_[static_cast<std::size_t>(base + greenA_[g])]
                         + clampThird_[static_cast<std::size_t>(base + blueA_[b])]];
        }
    }

private:
    std::array<QRgb, 256> grey_;
    std::array<std::uint8_t, 256> redThird_{}, greenThird_{}, blueThird_{};
    std::array<int, 256> redA_{}, greenA_{}, blueA_{}, base_{};
    std::vector<std::uint8_t> clampThird_;
};

} // namespace knot
