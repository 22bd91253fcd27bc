#pragma once

#include "platform/Color.h"

#include <QImage>
#include <span>

// The numbered margin of plates whose knot cells are larger than 8 pixels.
namespace knot {

// Margin in pixels that holds the labels of a width x height plate.
int LabelMargin(int plateWidth, int plateHeight);

struct PlateLabelInput {
    int plateWidth = 0;  // W, knots
    int plateHeight = 0; // H, knots
    int knotSize = 0;    // K, pixels
    int margin = 0;      // M, pixels
    TColor backColor = 0;
    TColor faceColor = 0;
    std::span<const int> rowCounts;    // H entries: background knots of each row
    std::span<const int> columnCounts; // W entries: foreground knots of each column
};

// Draws the numbers, counts and the two colour dots onto the plate picture.
void DrawMarginLabels(QImage &platePicture, const PlateLabelInput &input);

} // namespace knot
