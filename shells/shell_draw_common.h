// Internal helpers of the shell drawers: every drawing is its own DXF file
// with the text style "HZ", entities on layer "0".
#pragma once

#include "corekit.h"

#include <array>
#include <functional>
#include <string>

class KvRunFiles;

namespace shelldraw {
// Writes the drawing of the record's result (work directory + its DXF name)
// with the entities `draw` adds, marked in `run` when given; 1 when the file
// was written, 0 when it could not be or the record has no such result.
int Draw(KvRunFiles *run, const CJsBaseData &rec, int result,
         const std::function<void(DXF &)> &draw);
void Line(DXF &dxf, float x1, float y1, float x2, float y2, const char *color = "BYLAYER");
void Text(DXF &dxf, float x, float y, float h, const std::string &text,
          const char *style = "STANDARD", float angle = 0);
// A direction line of length 2 in colour 3 from (x, y) and its angle in degrees.
void Direction(DXF &dxf, float x, float y, float angle, float textHeight);
// A displacement held in m, written in mm with two decimals.
std::string Millimetres(float metres);
// The least bars of the X and Y strips in six lines at x, rows ys.
void MinimumBars(DXF &dxf, float x, const std::array<float, 6> &ys, float h, float xTop,
                 float xBottom, float yTop, float yBottom);
} // namespace shelldraw
