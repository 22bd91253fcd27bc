#pragma once

#include <QString>

class QPdfWriter;

namespace knot {

class ChartPainter;

inline constexpr char kChartFileExtension[] = ".pdf";
// A name that asks for a chart: it ends in .pdf, in any letter case.
bool IsChartFileName(const QString &fileName);

// Sets a PDF writer's page to the chart's paper and orientation, with no margins of its own.
void PrepareChartPdf(QPdfWriter &writer, const ChartPainter &chart);

// Writes every page of the chart as a PDF file, through a temporary file: on failure
// (KnotError with a message naming the file) an existing file is left as it was and no
// partial file remains.
void WriteChartPdf(const QString &fileName, const ChartPainter &chart);

} // namespace knot
