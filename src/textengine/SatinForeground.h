#pragma once

#include "platform/Color.h"

#include <QImage>
#include <QRect>

// The per-pixel text colours a TSatinFont blends through: each preparation
// makes the foreground exactly width x height.
namespace knot {

class TSatinGradual;
class TSatinTexture;

void PrepareGradient(QImage &foreground, int width, int height, const TSatinGradual &gradual);
// The font colour spread by noise random draws per channel (red, green, blue).
void PrepareNoise(QImage &foreground, int width, int height, TColor fontColor, int noise);
// Every colour byte (blue, green, red of each pixel) spread by amount random draws.
void AddNoise(QImage &foreground, int amount);
// The font colour with the texture's graphic placed on it by the texture's mode.
void PrepareTexture(QImage &foreground, int width, int height, TColor fontColor, const TSatinTexture &texture);
// Copies of the graphic side by side from the rectangle's top-left, cut at its end.
void DrawTiled(QImage &target, const QRect &rect, const QImage &graphic);

} // namespace knot
