// Renders a corekit DXF drawing onto a QPainter: in a view (black background),
// into an image (white background, for reports and the clipboard) and onto a
// printer. Chinese texts use a CJK font; every text is stretched to the width
// DXF::GetTextWidth gives it, so what is drawn matches the drawing's extents.
#pragma once

#include "corekit.h"

#include <QColor>
#include <QImage>

class QPainter;
class QPrinter;

struct DxfRenderOptions {
    QColor background = Qt::black; // light backgrounds get dark lines (colour 7 black)
    bool fillBackground = true;
    float textRatio = 1.0f; // shown text height / true height (views pass G_RatioText)
    double lineWidth = 0;   // thin-line width in device pixels; 0 cosmetic 1 px
    bool antialias = true;
};

// RGB of an AutoCAD colour number (1..255); 7 is white.
QColor DxfAciColor(int aci);
// The colour an entity is drawn in on the given background.
QColor DxfEntityColor(const DXF &dxf, const DxfEntity &e, const QColor &background);

// Draws the drawing through the coordinate system (see CFCoor).
void DxfDraw(QPainter &painter, const DXF &dxf, const CFCoor &coor,
             const DxfRenderOptions &opt = DxfRenderOptions());

// The coordinate system that shows `rect` whole and centred in a device area of
// width x height pixels, leaving `margin` (a fraction of each side) free.
// A rectangle of zero size still gets a finite scale.
CFCoor DxfFitCoor(const CFRect &rect, double width, double height, double margin = 0.05);

// The picture of a drawing as the clipboard and the reports carry it: the
// extents enlarged by 1/20 on each side, the longer side 2000 logical units
// (single-precision scale, sizes truncated), and its suggested size in
// hundredths of a millimetre (8 per unit: the longer side about 160 mm).
struct DxfPictureExtents {
    CFRect rect;                      // enlarged extents
    float w = 0, h = 0;               // its width and height (at least 0.00001)
    float f = 0;                      // logical units per drawing unit
    int extX = 0, extY = 0;           // picture size in logical units (pixels)
    int himetricX = 0, himetricY = 0; // suggested size, 0.01 mm
};
DxfPictureExtents DxfPictureExtentsOf(const CFRect &modelRect);

// The picture image (white background) of `dxf` by those extents (an empty
// drawing gives a blank picture of 2000 x 2000 units of its zero extents).
QImage DxfToPicture(const DXF &dxf, DxfPictureExtents *ext = nullptr, float textRatio = 1.0f);

// An image whose longer side is `longSide` pixels showing the whole drawing
// (white background unless given). An empty drawing gives a blank image.
QImage DxfToImage(const DXF &dxf, int longSide, const QColor &background = Qt::white,
                  float textRatio = 1.0f);

// PNG bytes of DxfToPicture (for RTF \pngblip); empty when the drawing is empty.
QByteArray DxfToPng(const DXF &dxf, DxfPictureExtents *ext = nullptr);
