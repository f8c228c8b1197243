// Pieces shared by the three shell reports: the text writer, the heading,
// the condition lines, the findings and the load check.
#pragma once

#include "shells/shell.h"

#include <cstdio>
#include <type_traits>

namespace shellreport {

// Creates the record's report (work directory + its first RTF name) and
// writes the heading and "[ 计算条件 ]"; null when it cannot be created.
FILE *Open(const CJsBaseData &rec);
// The closing blank; closes the file. True when the whole report was written.
bool Close(FILE *fp);
// printf into the report through the program's result formatter.
void Out(FILE *fp, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Dash(FILE *fp); // 38 dashes
// The 60-dash rule, "计算项目<name>", the rule again.
void Heading(FILE *fp, const std::string &name);
// Moments are sagging-positive throughout the shell calculations.
extern const char *const kSignNote;

// The condition lines from the crown thickness to the rise, the as and the
// materials (every plan has them in this order). `beam`: "边梁" or "环梁".
void ConditionLines(FILE *fp, const ShellInput &in, const char *beam, bool ringAxes, int eAlpha,
                    int e1Alpha, const char *support);
// The point findings of the rectangle and the hexagon (checkFlag 1..5) as
// red lines; nothing for 0.
void Finding(FILE *fp, int checkFlag);
const char *FindingText(int checkFlag); // null for none
// The bar lines of a rectangle or hexagon point.
void PointBars(FILE *fp, float xTop, float xBottom, float yTop, float yBottom, float diagTop,
               float diagBottom);
// Qx and Qy of rectangle point `number`, the effective shear of an edge marked.
void ShearLines(FILE *fp, int number, const CaculatePoint1 &p);
// The block of one point of the rectangle or the hexagon (the hexagon's
// points have no shears), closed by a dash line.
template <class Point> void PointBlock(FILE *fp, int number, const Point &p) {
    Out(fp, "  点号: %d\n", number);
    Out(fp, "  Nx: %.1fkN/m\n  Ny: %.1fkN/m\n  S: %.1fkN/m\n", p.Nx, p.Ny, p.S);
    Out(fp, "  Mx: %.1fkN.m/m\n  My: %.1fkN.m/m\n  Mxy: %.1fkN.m/m\n", p.Mx, p.My, p.Mxy);
    if constexpr (std::is_same_v<Point, CaculatePoint1>)
        ShearLines(fp, number, p);
    Out(fp, "  Nmax: %.1fkN/m\n  Nmin: %.1fkN/m\n", p.Nmax, p.Nmin);
    Finding(fp, p.checkFlag);
    PointBars(fp, p.asXTop, p.asXBottom, p.asYTop, p.asYBottom, p.asDiagTop, p.asDiagBottom);
    Dash(fp);
}
// One drawing item per named result.
void DrawingItem(FILE *fp, const CJsBaseData &rec, int result);
// |reaction − load| / load in %; 0 for a load below 0.0005 kN.
float RelativeError(float reaction, float load);

} // namespace shellreport
