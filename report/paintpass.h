#pragma once

#include "layoutpass.h"

class QPagedPaintDevice;
class QPainter;

// Sets the device to the report's sheet, without margins of its own: the
// pages carry the report's margins.
void setUpDevice(QPagedPaintDevice &device, const ReportPageSetup &page);

// Draws one page with the painter's top left at the sheet's, pixelsPerMm
// device pixels to the millimetre.
void paintPage(QPainter &painter, const ReportPage &page, double pixelsPerMm);

// The same on a screen at any zoom: the text is shaped at the layout's
// resolution and scaled, so that a line is as wide as on paper and never
// runs past the rules that the layout measured it against.
void paintPageScaled(QPainter &painter, const ReportPage &page, double pixelsPerMm);

// Told the number of pages painted so far; returning false cancels.
using PaintProgress = std::function<bool(qsizetype done)>;

enum class PaintResult { Painted, Cancelled, Failed };

// Draws the pages on the device, one new page after each but the last;
// Failed when the device cannot be painted on.
PaintResult paintReport(const QList<ReportPage> &pages, QPagedPaintDevice &device, const PaintProgress &progress = {});
