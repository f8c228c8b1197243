// Lining module input: defaults, data file, geometry of the four section
// kinds, geometry check and the "ExOut.ini" exchange.
#include "lining/chenqidata0.h"

#include "lining/lining_io.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "penkit.h"
#include "winapi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Does two jobs: the tolerance of the intersection tests, and the limit below which a rise counts
// as flat, so no circle is fitted through nearly collinear points.
constexpr float kTol = 0.001f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

bool BlankLine(const char *line) {
    // strspn counts the leading blanks, so a terminator at that index means nothing else is there.
    // An empty string counts as blank too.
    return line[std::strspn(line, " \t\r\n")] == '\0';
}

// Nothing but blank lines (and comments) is left of the file.
bool OnlyBlankLinesLeft(FILE *fp) {
    // Reads on from the current position and uses up what it reads: on false, the first non-blank
    // line is gone from the stream.
    char buf[CJsRecordReader::kLineBytes];
    while (fgets_skip_comment(buf, sizeof buf, fp))
        if (!BlankLine(buf))
            return false;
    return true;
}

// Of the found points, the one nearer to (x0, y0); at equal distance the second.
void Nearer(int count, const float *px, const float *py, float x0, float y0, float *x, float *y) {
    // Expects at least one found point, since px[0] is taken without a test; px[1] is read only
    // when the count says it was filled.
    int k = 0;
    if (count > 1 && JH_GetDist(px[1], py[1], x0, y0) <= JH_GetDist(px[0], py[0], x0, y0))
        k = 1;
    *x = px[k];
    *y = py[k];
}

// A part of the section outline: an arc (counter-clockwise a0 → a1) or a chord.
struct Part {
    // The chord ends are filled for arcs as well, but the radius, centre and angles mean something
    // only when arc is true.
    bool arc = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // chord
    float r = 0, cx = 0, cy = 0, a0 = 0, a1 = 0;
};

// Arc through three points (running through the middle one) or the chord
// from the first to the third; false when the arc cannot be formed.
bool MakePart(bool arc, const float xs[3], const float ys[3], Part &p) {
    p.arc = arc;
    p.x1 = xs[0], p.y1 = ys[0], p.x2 = xs[2], p.y2 = ys[2];
    if (!arc)
        return true;
    if (!GetArcBy3Points(xs, ys, &p.r, &p.cx, &p.cy, &p.a0, &p.a1))
        return false;
    const float am = JH_GetAngle(p.cx, p.cy, xs[1], ys[1]);
    // Both angles are measured from a0. With a0 = 0, a1 = π/2 and the middle point at π, π > π/2,
    // so the ends are swapped and the arc runs from π/2 through π round to 0.
    if (JH_Set2PI(am - p.a0) > JH_Set2PI(p.a1 - p.a0)) // middle not on a0 → a1: run the other way
        std::swap(p.a0, p.a1);
    return true;
}

// Tells whether two outline parts have a common point within kTol. Each pairing of chord and arc
// has its own intersection routine, and a positive count means contact.
bool Meet(const Part &a, const Part &b) {
    float px[2], py[2];
    if (!a.arc && !b.arc)
        return JH_GetInterPoint_LineSection(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py,
                                            kTol) > 0;
    if (a.arc && b.arc)
        return JH_GetInterPoint_Arc_Arc(a.cx, a.cy, a.r, a.a0, a.a1, b.cx, b.cy, b.r, b.a0, b.a1,
                                        px, py, kTol) > 0;
    // Exactly one of the two is an arc here, so c becomes the chord and d the arc whatever the
    // order of the arguments.
    const Part &c = a.arc ? b : a, &d = a.arc ? a : b;
    return JH_GetInterPoint_LineSection_Arc(c.x1, c.y1, c.x2, c.y2, d.cx, d.cy, d.r, d.a0, d.a1, px,
                                            py, kTol) > 0;
}
} // namespace

CChenQiData0::CChenQiData0() {
    static const char *const names[kDrawings] = {
        "尺寸荷载简图", "变形图",     "轴力图",     "剪力图",     "弯矩图",
        "切向位移图",   "法向位移图", "转角位移图", "抗力分布图", "计算配筋简图"};
    // One start option for each drawing, in the order of the titles above; the loop below copies
    // them next to the common scale of 100.
    static const float options[kDrawings] = {100, 100, 1, 1, 1, 100, 100, 100, 100, 100};
    moduleName = "CHENQI";
    moduleTitle = "衬砌计算及绘图设计";
    modifyTitle = "衬砌配筋修改";
    dataFileTitle = "衬砌数据文件";
    resultFileTitle = "衬砌结果文件";
    SetDrawingTitles(std::vector<std::string>(names, names + kDrawings));
    // The only element of frameFlags that the data file carries, as the last field of the
    // reinforcement line.
    frameFlags[0] = 1;
    for (int i = 0; i < kDrawings; ++i) {
        drawScale[i] = 100;
        drawOption[i] = options[i];
    }
    for (int k = 6; k <= 8; ++k)
        rows[0][k].on = 0; // no equivalent static loads in the ordinary situation
}

// ---------------------------------------------------------------- data file
int CChenQiData0::LoadData(const char *path) {
    // The input cannot be copied: a scratch input reads and checks the file
    // first, so that a refused file leaves this one as it was.
    if (!std::make_unique<CChenQiData0>()->ReadFile(path, true))
        return 0;
    // Second pass over the same file, now into this object. It is silent, because the scratch pass
    // has already reported any refusal.
    return ReadFile(path, false);
}

// Reads the lines in the exact order SaveData writes them. Scan stores straight into the fields
// and the ranges are tested afterwards, so a refused file leaves the object partly overwritten;
// that is why LoadData tries a scratch object first.
int CChenQiData0::ReadFile(const char *path, bool tell) {
    using namespace lining_io;
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    // A wrong tag or marker ends the read before the record reader exists, so this exit returns 0
    // without going through rd.Refuse().
    if (!CheckBiaoShi(fp, kChenQiDataTag, 1)) {
        fclose(fp);
        return 0;
    }
    // Every field with its table's range; a line that is cut, a field that is
    // no number or out of range refuses the file as a whole.
    CJsRecordReader rd(fp, path);
    // The ranges are tested only when the whole line was scanned. A failed line is remembered by
    // rd and refuses the file at the final rd.Ok() test.
    if (lining_io::Scan(rd,
                        "衬砌断面类型,净宽,侧墙净高,顶拱内矢高,仰拱内矢高,侧墙拱内矢高,拱顶厚,"
                        "底板厚,侧墙厚,顶拱外半径",
                        "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f", &sectionKind, &L, &H, &f, &fi, &fs, &tc,
                        &tb, &tw, &Ro)) {
        // As the geometry uses the kinds: 0 has no floor part, 1 a flat floor, 2 a floor that may
        // be an invert arc, and 3 may have curved side walls as well.
        rd.Range("衬砌断面类型", sectionKind, 0, 3);
        rd.Range("净宽", L, kMinSizeMm, kMaxSizeMm);
        rd.Range("侧墙净高", H, kMinSizeMm, kMaxSizeMm);
        // The three rises may be 0, which makes the part flat, whereas width, wall height and
        // thicknesses must reach the minimum size.
        rd.Range("顶拱内矢高", f, 0.0f, kMaxSizeMm);
        rd.Range("仰拱内矢高", fi, 0.0f, kMaxSizeMm);
        rd.Range("侧墙拱内矢高", fs, 0.0f, kMaxSizeMm);
        rd.Range("拱顶厚", tc, kMinSizeMm, kMaxSizeMm);
        rd.Range("底板厚", tb, kMinSizeMm, kMaxSizeMm);
        rd.Range("侧墙厚", tw, kMinSizeMm, kMaxSizeMm);
        // The geometry uses this radius for kinds 0 to 2 only; kind 3 gets its outer crown from
        // the inner rise f and the thickness tc.
        rd.Range("顶拱外半径", Ro, 0.0f, kMaxSizeMm);
    }
    if (lining_io::Scan(rd,
                        "侧墙底支座类型,顶拱围岩弹性抗力系数,仰拱围岩弹性抗力系数,"
                        "侧墙围岩弹性抗力系数,衬砌弹性模量",
                        "%d,%f,%f,%f,%f", &supportType, &crownSpring, &invertSpring, &wallSpring,
                        &E)) {
        rd.Range("侧墙底支座类型", supportType, 0, 2);
        Spring(rd, "顶拱围岩弹性抗力系数", crownSpring);
        Spring(rd, "仰拱围岩弹性抗力系数", invertSpring);
        Spring(rd, "侧墙围岩弹性抗力系数", wallSpring);
        rd.Range("衬砌弹性模量", E, kMinModulus, kMaxModulus);
    }
    if (lining_io::Scan(
            rd,
            "顶部围岩压力,底部围岩压力,侧向围岩压力,顶部核爆等效静载,底部核爆等效静载,"
            "侧向核爆等效静载,顶部常武等效静载,底部常武等效静载,侧向常武等效静载,备用值,备用值,"
            "备用值,衬砌容重,抹灰荷载,顶拱回填荷载,外水压水头高,外水压折减系数",
            "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &topRock, &bottomRock,
            &lateralRock, &topNuclear, &bottomNuclear, &lateralNuclear, &topConventional,
            &bottomConventional, &lateralConventional, &spare[0], &spare[1], &spare[2], &unitWeight,
            &plasterLoad, &backfillLoad, &waterHead, &waterReduction)) {
        // ExchangeExOut applies the same limit to imported loads, so a value accepted there is
        // also accepted when the saved file is read again.
        const float load = static_cast<float>(kChenQiMaxLoad);
        rd.Range("顶部围岩压力", topRock, -kMaxPressure, kMaxPressure);
        rd.Range("底部围岩压力", bottomRock, -kMaxPressure, kMaxPressure);
        rd.Range("侧向围岩压力", lateralRock, -kMaxPressure, kMaxPressure);
        rd.Range("顶部核爆等效静载", topNuclear, -load, load);
        rd.Range("底部核爆等效静载", bottomNuclear, -load, load);
        rd.Range("侧向核爆等效静载", lateralNuclear, -load, load);
        rd.Range("顶部常武等效静载", topConventional, -load, load);
        rd.Range("底部常武等效静载", bottomConventional, -load, load);
        rd.Range("侧向常武等效静载", lateralConventional, -load, load);
        // The spare values are only checked and written back, which keeps the number of fields on
        // the line constant.
        for (float v : spare)
            rd.Range("备用值", v, -kMaxPressure, kMaxPressure);
        rd.Range("衬砌容重", unitWeight, 0.0f, kMaxUnitWeight);
        rd.Range("抹灰荷载", plasterLoad, 0.0f, kMaxPressure);
        rd.Range("顶拱回填荷载", backfillLoad, 0.0f, kMaxPressure);
        rd.Range("外水压水头高", waterHead, -kMaxSize, kMaxSize);
        rd.Range("外水压折减系数", waterReduction, 0.0f, kMaxWaterReduction);
    }
    // One line per load row, holding the switch and partial factor of the ordinary, nuclear and
    // conventional situations side by side; the first index of rows is the situation.
    for (int k = 0; k < kRows; ++k) {
        Row *r[3] = {&rows[0][k], &rows[1][k], &rows[2][k]};
        if (!lining_io::Scan(rd,
                             "平时荷载组合选择,平时荷载分项系数,核爆荷载组合选择,核爆荷载分项系数,"
                             "常武荷载组合选择,常武荷载分项系数",
                             "%d,%f,%d,%f,%d,%f", &r[0]->on, &r[0]->factor, &r[1]->on,
                             &r[1]->factor, &r[2]->on, &r[2]->factor))
            break;
        for (const Row *row : r) {
            Flag(rd, "荷载组合选择", row->on);
            rd.Range("荷载分项系数", row->factor, 0.0f, kChenQiMaxCombinationFactor);
        }
    }
    if (lining_io::Scan(rd, "平时荷载组合,核爆荷载组合,常武荷载组合,绘制荷载", "%d,%d,%d,%d",
                        &situationOn[0], &situationOn[1], &situationOn[2], &drawLoads)) {
        for (int on : situationOn)
            Flag(rd, "荷载组合", on);
        Flag(rd, "绘制荷载", drawLoads);
    }
    if (lining_io::Scan(rd,
                        "结构重要性系数,计算分段数,计算迭代次数,抗力验证要求,对称配筋,"
                        "混凝土强度等级,纵筋级别,拉筋级别,配筋调整系数,as,蒸气养护或掺早强剂,"
                        "纵筋最小直径,纵筋最大直径,纵筋优选直径,拉筋最小直径,拉筋最大直径,"
                        "拉筋优选直径,拉筋最小间距,拉筋最大间距,拉筋优选间距,模块标志",
                        "%f,%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &gamma0,
                        &segments, &maxIterations, &resistanceLevel, &symmetric, &concreteGrade,
                        &mainGrade, &tieGrade, &rebarFactor, &as, &steamCuring, &mainDia[0],
                        &mainDia[1], &mainDia[2], &tieDia[0], &tieDia[1], &tieDia[2],
                        &tieSpacing[0], &tieSpacing[1], &tieSpacing[2], &frameFlags[0])) {
        rd.Range("结构重要性系数", gamma0, kMinFactor, kMaxFactor);
        rd.Range("计算分段数", segments, kChenQiMinSegments, kChenQiMaxSegments);
        rd.Range("计算迭代次数", maxIterations, 1, kChenQiMaxIterations);
        Flag(rd, "抗力验证要求", resistanceLevel);
        Flag(rd, "对称配筋", symmetric);
        rd.ConcreteGrade("混凝土强度等级", concreteGrade);
        rd.RebarGrade("纵筋级别", mainGrade);
        rd.RebarGrade("拉筋级别", tieGrade);
        rd.Range("配筋调整系数", rebarFactor, kMinFactor, kMaxFactor);
        rd.Range("as", as, 0.0f, kMaxSizeMm);
        Flag(rd, "蒸气养护或掺早强剂", steamCuring);
        // minimum <= preferred <= maximum within the table's range
        auto range = [&](const char *what, const int v[3], int top) {
            // The array order is minimum, maximum, preferred. For 12, 25, 16 the tests are 0 ≤ 12
            // ≤ 16, 12 ≤ 16 ≤ 25 and 16 ≤ 25 ≤ top, and all hold; a preferred value of 10 fails
            // the first one, as 12 > 10.
            rd.Range(what, v[0], 0, v[2]);
            rd.Range(what, v[2], v[0], v[1]);
            rd.Range(what, v[1], v[2], top);
        };
        range("纵筋直径范围", mainDia, kChenQiMaxBarDiameter);
        range("拉筋直径范围", tieDia, kChenQiMaxBarDiameter);
        range("拉筋间距范围", tieSpacing, kChenQiMaxTieSpacing);
        Flag(rd, "模块标志", frameFlags[0]);
    }
    for (int i = 0; i < kDrawings && rd.Ok(); ++i)
        if (lining_io::Scan(rd, "简图比例,简图选项", "%f,%f", &drawScale[i], &drawOption[i])) {
            rd.Range("简图比例", drawScale[i], kChenQiMinDrawScale, kMaxScale);
            rd.Range("简图选项", drawOption[i], 0.0f, kMaxScale);
        }
    // Older files end before the dynamic coefficients: they take 1.0, never
    // the coefficients of the input read before. Blank lines after the last
    // line are the end of the file; one with the coefficients after it is not.
    const char *last = rd.Ok() ? rd.Next() : "";
    // Only a blank tail is turned into the empty string that means end of file. A blank line with
    // text after it stays in last and goes to the field check below, where two numbers are
    // expected.
    if (BlankLine(last) && OnlyBlankLinesLeft(fp))
        last = "";
    dynNuclear = dynConventional = kDefaultDynamicFactor;
    // The number of converted fields goes along with the expected 2, so a line with just one
    // coefficient is not taken for a complete one.
    if (*last)
        CheckFields(rd, "核爆动力系数,常武动力系数", last, 2,
                    JSVsscanf::vsscanf(last, "%f,%f", &dynNuclear, &dynConventional));
    if (*last && rd.Ok()) {
        const float top = static_cast<float>(kChenQiMaxDynamicFactor);
        rd.Range("核爆动力系数", dynNuclear, 0.0f, top);
        rd.Range("常武动力系数", dynConventional, 0.0f, top);
    }
    // The file is closed before the verdict, so both the refused and the accepted path leave it
    // closed.
    fclose(fp);
    // The message belongs to the scratch pass (tell is true); the second pass would only repeat
    // it.
    if (!rd.Ok())
        return tell ? rd.Refuse() : 0;
    return 1;
}

// Field order and line breaks must match ReadFile: a field added here needs its place in the scan
// there. Values are written as they stand, and their ranges are tested on reading.
int CChenQiData0::SaveData(const char *path) {
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return 0;
    SetBiaoShi(fp, kChenQiDataTag, 1);
    fprintf(fp, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f\n", sectionKind, L, H, f, fi, fs, tc, tb, tw, Ro);
    fprintf(fp, "%d,%f,%f,%f,%f\n", supportType, crownSpring, invertSpring, wallSpring, E);
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n", topRock, bottomRock,
            lateralRock, topNuclear, bottomNuclear, lateralNuclear, topConventional,
            bottomConventional, lateralConventional, spare[0], spare[1], spare[2], unitWeight,
            plasterLoad, backfillLoad, waterHead, waterReduction);
    for (int k = 0; k < kRows; ++k)
        fprintf(fp, "%d,%f,%d,%f,%d,%f\n", rows[0][k].on, rows[0][k].factor, rows[1][k].on,
                rows[1][k].factor, rows[2][k].on, rows[2][k].factor);
    fprintf(fp, "%d,%d,%d,%d\n", situationOn[0], situationOn[1], situationOn[2], drawLoads);
    fprintf(fp, "%f,%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", gamma0,
            segments, maxIterations, resistanceLevel, symmetric, concreteGrade, mainGrade, tieGrade,
            rebarFactor, as, steamCuring, mainDia[0], mainDia[1], mainDia[2], tieDia[0], tieDia[1],
            tieDia[2], tieSpacing[0], tieSpacing[1], tieSpacing[2], frameFlags[0]);
    for (int i = 0; i < kDrawings; ++i)
        fprintf(fp, "%f,%f\n", drawScale[i], drawOption[i]);
    // This line is written even for default coefficients, so a newly saved file does not depend on
    // the short-file rule in ReadFile.
    fprintf(fp, "%f,%f\n", dynNuclear, dynConventional);
    // Closing flushes the buffered text, so a write error that shows up only then still turns the
    // result into 0.
    return fclose(fp) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- geometry
bool CChenQiData0::FaceCircles(int face, Circle &crown, Circle &side, Circle &invert) const {
    // Faces are 0 inner, 1 middle and 2 outer. A circle whose exists stays false stands for a
    // straight part, and GetKeyPoints then intersects with a line instead; false is returned only
    // when a needed circle cannot be formed.
    crown = side = invert = Circle{};
    if (sectionKind <= 2) {
        crown.exists = true;
        crown.cx = 0;
        // The outer circle has radius Ro and its top at H + f + tc. With H = 3000, f = 1000, tc =
        // 400 and Ro = 2500 the centre is at y = 1900; the middle face gets r = 2500 - 200 = 2300
        // and its top at 4200, half the thickness below the outer top at 4400.
        crown.cy = H + f + tc - Ro;
        crown.r = Ro - (2 - face) * tc / 2;
    } else if (f >= kTol) {
        // For kind 3 the inner circle runs through both upper corners and the apex. The other
        // faces share its centre and grow by half the thickness per face, so this crown has
        // constant thickness.
        const float xs[3] = {L / 2, 0, -L / 2}, ys[3] = {H, H + f, H};
        if (!GetCircleBy3Points(xs, ys, &crown.r, &crown.cx, &crown.cy))
            return false;
        crown.exists = true;
        crown.cx = 0;
        crown.r += face * tc / 2;
    }
    if (sectionKind >= 2 && fi >= kTol) {
        const float xs[3] = {-L / 2, 0, L / 2}, ys[3] = {0, -fi, 0};
        if (!GetCircleBy3Points(xs, ys, &invert.r, &invert.cx, &invert.cy))
            return false;
        invert.exists = true;
        // By symmetry the centre lies on the axis; setting it to 0 removes the rounding left by
        // the three-point fit.
        invert.cx = 0;
        invert.r += face * tb / 2;
    }
    if (sectionKind == 3 && fs >= kTol) {
        // This is the left wall: both inner corners and the bulge at mid-height. In kind 3 the
        // walls take their thickness from tc, not tw.
        const float xs[3] = {-L / 2, -L / 2 - fs, -L / 2}, ys[3] = {H, H / 2, 0};
        if (!GetCircleBy3Points(xs, ys, &side.r, &side.cx, &side.cy))
            return false;
        side.exists = true;
        side.cy = H / 2;
        side.r += face * tc / 2;
    }
    return true;
}

// Finds the upper and lower end of the left wall on one face; callers mirror x for the right side.
// Returns 1, 0 for a bad face or circle, -1 when crown and wall do not meet, and -2 when floor and
// wall do not meet. The outputs are written only on 1, and each may be null.
int CChenQiData0::GetKeyPoints(int face, float *xT, float *yT, float *xB, float *yB) const {
    if (face < 0 || face > 2)
        return 0;
    // On the inner face the corners follow directly from the width and wall height, so no
    // intersection is needed.
    float x1 = -L / 2, y1 = H, x2 = -L / 2, y2 = 0;
    if (face > 0) {
        Circle crown, side, invert;
        if (!FaceCircles(face, crown, side, invert))
            return 0;
        const bool curved = sectionKind == 3;
        // Distance of the face from the inner wall: with L = 3000, tw = 300 and face 2 the
        // straight wall stands at x = -1500 - 300 = -1800.
        const float wallX = -L / 2 - face * (curved ? tc : tw) / 2;
        const float cornerX = curved ? -L / 2 - fs - face * tc / 2 : wallX;
        const float spanX = L / 2 + fs + tw;
        float px[2], py[2];
        int n = 0;
        // top
        const float topY = H + f + face * tc / 2;
        // The top point is where the crown meets the wall, and either may be curved or straight:
        // two circles, crown circle with vertical wall line, side circle with horizontal top line,
        // or simply the corner of two lines.
        if (crown.exists && side.exists)
            n = JH_GetInterPoint_Circle_Circle(crown.cx, crown.cy, crown.r, side.cx, side.cy,
                                               side.r, px, py, kTol);
        else if (crown.exists)
            n = JH_GetInterPoint_Circle_LineSection(crown.cx, crown.cy, crown.r, wallX, H + f + tc,
                                                    wallX, -fi - tb, px, py, kTol);
        else if (side.exists)
            n = JH_GetInterPoint_Circle_LineSection(side.cx, side.cy, side.r, -spanX, topY, spanX,
                                                    topY, px, py, kTol);
        else
            px[0] = cornerX, py[0] = topY, n = 1;
        // A circle gives up to two hits, and the one near the inner corner is the springing point.
        // For the middle face of a straight wall a miss is no error yet, because the block below
        // replaces the point.
        if (n > 0)
            Nearer(n, px, py, -L / 2, H, &x1, &y1);
        else if (curved || face == 2)
            return -1;
        if (!curved && face == 1) {
            // midpoint of the inner corner and the outer crown circle on the outer wall face
            float ox, oy;
            // The search line is lengthened by Ro at both ends so that it reaches past the outer
            // circle, and a miss means that the wall face lies outside the crown.
            n = JH_GetInterPoint_Circle_LineSection(0, H + f + tc - Ro, Ro, -L / 2 - tw,
                                                    H + f + tc + Ro, -L / 2 - tw, -fi - tb - Ro, px,
                                                    py, kTol);
            if (n == 0)
                return -1;
            Nearer(n, px, py, -L / 2, H, &ox, &oy);
            // With L = H = 3000, f = 1000, tc = 400, tw = 300 and Ro = 2500 the outer hit is
            // (-1800, 3635) and the inner corner (-1500, 3000), so the middle-line point becomes
            // (-1650, 3317).
            x1 = (-L / 2 + ox) / 2;
            y1 = (H + oy) / 2;
        }
        // bottom
        const float botY = sectionKind == 0   ? 0.0f
                           : sectionKind == 1 ? -face * tb / 2
                                              : -fi - face * tb / 2;
        // Same four cases as at the top, with the invert in place of the crown and the lower inner
        // corner as the reference point.
        if (invert.exists && side.exists)
            n = JH_GetInterPoint_Circle_Circle(invert.cx, invert.cy, invert.r, side.cx, side.cy,
                                               side.r, px, py, kTol);
        else if (invert.exists)
            n = JH_GetInterPoint_Circle_LineSection(invert.cx, invert.cy, invert.r, wallX,
                                                    H + f + tc, wallX, -fi - tb, px, py, kTol);
        else if (side.exists)
            n = JH_GetInterPoint_Circle_LineSection(side.cx, side.cy, side.r, -spanX, botY, spanX,
                                                    botY, px, py, kTol);
        else
            px[0] = cornerX, py[0] = botY, n = 1;
        if (n == 0)
            return -2;
        Nearer(n, px, py, -L / 2, 0, &x2, &y2);
    }
    if (xT)
        *xT = x1;
    if (yT)
        *yT = y1;
    if (xB)
        *xB = x2;
    if (yB)
        *yB = y2;
    return 1;
}

// Circle of one part on one face, found from the key points and the part's apex. Parts are 0
// crown, 1 left side wall (kind 3 only) and 2 invert (kinds 2 and 3); CheckGeometry numbers floor
// and wall the other way round. Returns 0 with the outputs untouched when there is no such arc,
// which callers also read as a flat part.
int CChenQiData0::GetArc(int face, int part, float *r, float *cx, float *cy) const {
    if (part < 0 || part > 2 || (part == 1 && sectionKind < 3) || (part == 2 && sectionKind < 2))
        return 0;
    float xT, yT, xB, yB;
    if (GetKeyPoints(face, &xT, &yT, &xB, &yB) != 1)
        return 0;
    float xs[3], ys[3];
    if (part == 0) {
        // The three points are the mirrored right end, the apex and the left end, so the fitted
        // circle is symmetric about the axis.
        xs[0] = -xT, ys[0] = yT, xs[1] = 0, ys[1] = H + f + face * tc / 2, xs[2] = xT, ys[2] = yT;
    } else if (part == 1) {
        xs[0] = xT, ys[0] = yT, xs[1] = -L / 2 - fs - face * tc / 2, ys[1] = H / 2;
        xs[2] = xB, ys[2] = yB;
    } else {
        xs[0] = xB, ys[0] = yB, xs[1] = 0, ys[1] = -fi - face * tb / 2, xs[2] = -xB, ys[2] = yB;
    }
    float R, X, Y;
    if (!GetCircleBy3Points(xs, ys, &R, &X, &Y))
        return 0;
    if (r)
        *r = R;
    if (cx)
        *cx = X;
    if (cy)
        *cy = Y;
    return 1;
}

// Thickness at station b of a part: 0 crown, 1 wall, 2 floor. Only the crown of kinds 0 to 2
// varies along its length; station 0 is the left springing point and station segments the apex.
// Returns 0 for an index out of range or the floor of kind 0.
int CChenQiData0::GetThickness(int b, int part, float *t) const {
    if (b < 0 || b > segments || part < 0 || part > 2 || (part == 2 && sectionKind == 0))
        return 0;
    float v = tb;
    if (part == 1)
        v = sectionKind == 3 ? tc : tw;
    else if (part == 0) {
        v = tc;
        float ri, xi, yi, rc, xc, yc, ro, xo, yo, xT, yT;
        // If the inner or middle crown arc cannot be formed, as with a flat inner crown, the plain
        // thickness tc stands.
        if (sectionKind <= 2 && GetArc(0, 0, &ri, &xi, &yi) && GetArc(1, 0, &rc, &xc, &yc) &&
            GetKeyPoints(1, &xT, &yT, nullptr, nullptr) == 1) {
            const float a0 = JH_GetAngle(xc, yc, xT, yT);
            // Goes in equal angles from the springing point to the vertical. With a0 = 2.5708, b =
            // 5 and 10 segments the angle is 2.5708 - 0.5 = 2.0708. The product is formed in float
            // before dividing, so b / segments is not an integer division.
            const float a = a0 - (a0 - kHalfPi) * b / segments;
            float px, py, ix, iy, ox, oy;
            GetPolarPoint(xc, yc, rc, a, &px, &py);
            // Inner, middle and outer circles need not share a centre, so the middle-line point is
            // projected onto the inner and outer arcs from each arc's own centre.
            GetPolarPoint(xi, yi, ri, JH_GetAngle(xi, yi, px, py), &ix, &iy);
            if (GetArc(2, 0, &ro, &xo, &yo))
                GetPolarPoint(xo, yo, ro, JH_GetAngle(xo, yo, px, py), &ox, &oy);
            else
                ox = ix, oy = H;
            v = JH_GetDist(ix, iy, ox, oy);
        }
    }
    if (t)
        *t = v;
    return 1;
}

// Tests whether the section can be built, with a message before every failure. Returns 1, the code
// of GetKeyPoints (0, -1, -2) for the first face that fails, 0 when an arc cannot be formed, or -3
// when the inner and outer outlines meet.
int CChenQiData0::CheckGeometry() const {
    float kx[3][4];
    for (int face = 0; face <= 2; ++face) {
        const int rc = GetKeyPoints(face, &kx[face][0], &kx[face][1], &kx[face][2], &kx[face][3]);
        if (rc == 1)
            continue;
        if (rc == -2)
            tell_error1(301,
                        "注意：\n    尺寸数据错误：仰拱与侧边无交点\n    请增加增高或减小净宽！");
        else if (rc == -1)
            tell_error1(
                301, "注意：\n    尺寸数据错误：顶拱与侧边无交点\n    请加大外拱半径或减小净宽！");
        else
            tell_error1(301, "注意：\n    计算数据错误！");
        return rc;
    }
    const bool curved = sectionKind == 3;
    // per face: crown, invert, side part an arc
    auto isArc = [&](int face, int part) {
        // The outer crown of kinds 0 to 2 is an arc even when f is 0, since it comes from Ro;
        // their walls are straight on every face.
        if (curved)
            return (part == 0 ? f : part == 1 ? fi : fs) > kTol;
        if (part == 0)
            return face > 0 || f > kTol;
        if (part == 1)
            return sectionKind == 2 && fi > kTol;
        return false;
    };
    // Only the crown, the floor and the left wall are built, as the section is symmetric. Kind 0
    // skips the floor, so count ends as 2 there and 3 otherwise, the same for both outlines.
    Part inner[3], outer[3];
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        const int face = side ? 2 : 0;
        const float xT = kx[face][0], yT = kx[face][1], xB = kx[face][2], yB = kx[face][3];
        // Scales the thickness offsets of the apex points: none on the inner outline, the full
        // thickness on the outer one.
        const float off = side ? 1.0f : 0.0f;
        Part *parts = side ? outer : inner;
        count = 0;
        for (int part = 0; part < 3; ++part) {
            if (part == 1 && sectionKind == 0)
                continue;
            float xs[3], ys[3];
            if (part == 0) {
                xs[0] = -xT, ys[0] = yT, xs[1] = 0, ys[1] = H + f + off * tc, xs[2] = xT,
                ys[2] = yT;
            } else if (part == 1) {
                xs[0] = xB, ys[0] = yB, xs[1] = 0, ys[1] = -fi - off * tb, xs[2] = -xB, ys[2] = yB;
            } else {
                xs[0] = xT, ys[0] = yT;
                // MakePart uses this middle point only for an arc; a straight wall is just the
                // chord between its ends.
                xs[1] = curved ? -L / 2 - fs - off * tc : -L / 2 - off * tw, ys[1] = H / 2;
                xs[2] = xB, ys[2] = yB;
            }
            if (!MakePart(isArc(face, part), xs, ys, parts[count])) {
                tell_error1(301, "注意：\n    尺寸数据错误：三点成弧计算错误！");
                return 0;
            }
            ++count;
        }
    }
    // Each inner part is tested against each outer part, not only its counterpart, because a crown
    // can also cut a wall or the floor.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (Meet(inner[i], outer[j])) {
                tell_error1(301, "注意：\n    尺寸数据错误：内外边界相交！");
                return -3;
            }
    return 1;
}

// Finds the rise that makes two neighbouring arcs of kind 3 tangent at the upper corner: which = 1
// gives the wall rise from the crown, 0 the crown rise from the wall. Tangent arcs have both
// centres on one line through their joint, so the new centre is sought along that line.
int CChenQiData0::CalcTangentRise(int which, float *rise) const {
    if (sectionKind != 3 || which < 0 || which > 1 || !rise)
        return 0;
    float r, cx, cy;
    if (which == 1) {
        // With a flat crown the wall arc must leave the corner horizontally, which makes it a
        // semicircle over the height H with rise H / 2.
        if (!GetArc(0, 0, &r, &cx, &cy)) {
            *rise = H / 2;
            return 1;
        }
        const float d = JH_GetAngle(L / 2, H, cx, cy);
        const float m = std::fmod(d, kPi);
        // A horizontal line through the corner does not reach mid-height, and the division by the
        // sine below would have no usable result.
        if (m < 0.00001f || m > 3.1415827f || std::fabs(std::sin(d)) < 1e-6f) {
            *rise = 0;
            return 0;
        }
        // Follows the line from the corner to mid-height, where the wall centre lies by symmetry.
        // With L = 3000, H = 2000 and f = 500 the crown centre is (0, 0), so h = 750, the radius
        // is 1250 and the rise 750 + 1250 - 1500 = 500.
        const float s = (-H / 2) / std::sin(d);
        const float h = L / 2 + s * std::cos(d);
        *rise = h + JH_GetDist(h, H / 2, L / 2, H) - L / 2;
    } else {
        // With a flat wall the crown must start vertically, so it is a semicircle over the width
        // with rise L / 2.
        if (!GetArc(0, 1, &r, &cx, &cy)) {
            *rise = L / 2;
            return 1;
        }
        // GetArc describes the left wall, so its centre is mirrored with -cx to match the
        // right-hand corner used here.
        const float d = JH_GetAngle(L / 2, H, -cx, cy);
        const float m = std::fmod(d, 4.712389f);
        if (m < 0.00001f || m > 4.712379f || std::fabs(std::cos(d)) < 1e-6f) {
            *rise = 0;
            return 0;
        }
        // Now the line is followed to the axis x = 0, where the crown centre lies. The example
        // above reversed: a wall rise of 500 puts the wall centre at (750, 1000), which gives h =
        // 0, radius 2500 and a crown rise of 500.
        const float s = (-L / 2) / std::cos(d);
        const float h = H + s * std::sin(d);
        *rise = h + JH_GetDist(0, h, L / 2, H) - H;
    }
    // On a negative rise the value still stands in *rise, so callers must go by the return value.
    return *rise >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------- "ExOut.ini"
int CChenQiData0::ExchangeExOut(const std::string &path, int mode) {
    // Mode 1 writes the section for the load program, and mode 0 takes its loads back. Returns 1
    // when done, 0 for another mode or an absent file, and -1 after a refused value. The buffer
    // holds any finite float printed with %f.
    char v[64];
    if (mode == 1) {
        auto put = [&](const char *key, const char *fmt, float value) {
            snprintf(v, sizeof v, fmt, value);
            KvWriteProfileString("CQCC", key, v, path, KvWriteKind::Exchange);
        };
        // A flat inner crown has no circle and is passed on as radius -1.
        float r = -1.0f;
        if (!GetArc(0, 0, &r, nullptr, nullptr))
            r = -1.0f;
        put("L", "%.0f", L);
        put("H", "%.0f", H);
        put("f", "%.0f", f);
        put("r", "%.0f", r);
        put("Hg", "%.0f", tc);
        put("Hs", "%.0f", tw);
        put("E", "%.1f", E);
        return 1;
    }
    if (mode != 0 || !if_file_exist(path.c_str()))
        return 0;
    // Each value with the range of the equivalent-load table it goes into; a
    // key that is missing keeps the current value.
    struct Key {
        // Note the order in the table below: q1 is top, q2 lateral and q3 bottom, unlike the data
        // file, which has bottom before lateral.
        const char *section, *key;
        float *field;
        double lo, hi;
    } keys[8] = {
        {"CQCWHZ", "q1", &topConventional, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQCWHZ", "q2", &lateralConventional, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQCWHZ", "q3", &bottomConventional, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQCWHZ", "k", &dynConventional, 0, kChenQiMaxDynamicFactor},
        {"CQHWHZ", "q1", &topNuclear, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQHWHZ", "q2", &lateralNuclear, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQHWHZ", "q3", &bottomNuclear, -kChenQiMaxLoad, kChenQiMaxLoad},
        {"CQHWHZ", "k", &dynNuclear, 0, kChenQiMaxDynamicFactor},
    };
    // Holds the parsed values until all eight have passed, so the fields are written together or
    // not at all.
    float got[8];
    for (int i = 0; i < 8; ++i) {
        const Key &k = keys[i];
        // The current value serves as the default text, so a missing key returns it to six
        // decimals. It then passes through the same range test as an imported one.
        snprintf(v, sizeof v, "%f", *k.field);
        const std::string s = KvGetProfileString(k.section, k.key, v, path, 260);
        const char *text = s.c_str();
        char *end = nullptr;
        const double x = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // Refuses a text without a number, one with anything but blanks after it such as "12kN",
        // and one out of range. The negated comparison also catches NaN, for which both
        // comparisons are false.
        if (end == text || *end || !(x >= k.lo && x <= k.hi)) {
            // one bad value and none is taken: the loads stay as they are
            tell_error1(6,
                        "荷载计算程序的结果[%s]%s=%s不合理，应在%s到%s之间；等效静载未导入，"
                        "保持原值。",
                        k.section, k.key, s.c_str(), KvPlainNumber(k.lo).c_str(),
                        KvPlainNumber(k.hi).c_str());
            return -1;
        }
        got[i] = static_cast<float>(x);
    }
    for (int i = 0; i < 8; ++i)
        *keys[i].field = got[i];
    return 1;
}
