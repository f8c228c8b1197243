// Load parameters, load-combination table and their load pictures.
#include "lining/loads.h"

#include "lining/lining_io.h"

#include "corekit.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kSymTol = 0.00001f;   // equality of two load values
constexpr float kDrawMin = 0.001f;    // a pressure below this is not drawn
constexpr float kConstTol = 0.00001f; // two end values this close: a constant diagram

// Counts every byte that is not a UTF-8 continuation byte (binary 10xxxxxx), so each character
// counts once however many bytes it takes: "±0.000" has seven bytes and gives 6. A null pointer
// gives 0, which lets DrawWaterLevelMark call this before it tests its label.
int Utf8Chars(const char *s) {
    int n = 0;
    for (; s && *s; ++s)
        if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80)
            ++n;
    return n;
}

// f = 0 gives a and f = 1 gives b. f is not clamped, so a position outside the span extrapolates.
float Lerp(float a, float b, float f) {
    return a + (b - a) * f;
}

// Level mark: a triangle of height t standing on its tip at (x, y).
void DrawLevelTriangle(CBase_SGT *pen, float x, float y, float t) {
    // The fourth point repeats the first to close the outline.
    const float xs[4] = {x, x - t, x + t, x};
    const float ys[4] = {y, y + t, y + t, y};
    pen->Draw_PLine(4, xs, ys);
}
} // namespace

// ---------------------------------------------------------------- CHeZaiCanShu
void CHeZaiCanShu::SetDefaults() {
    symmetric = 1;
    bottomSide = bottomMiddle = bottomRight = 0;
    lateralLeftUpper = lateralLeftLower = lateralRightUpper = lateralRightLower = 0;
    topSide = topMiddle = topRight = 70;
    innerHead = 6.0f;
    outerHead = 0;
    beta = 0.4f;
    otherGrout = 0;
    crownGrout = 20;
    crownGroutAngle = 60;
    roofGroutStart = 0;
    selfWeightOn = 1;
    unitWeight = 24;
}

// Reads five lines in the order SaveData writes them, so a change to one needs the same change in
// the other. The return value is 0 in every case; a bad field is reported through rd alone.
int CHeZaiCanShu::LoadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // Pressures may be negative down to the same limit, although the pictures treat negative
    // values as nothing to draw.
    auto pressure = [&](const char *what, float v) {
        rd.Range(what, v, -kMaxPressure, kMaxPressure);
    };
    lining_io::Scan(rd, "荷载对称", "%d", &symmetric);
    Flag(rd, "荷载对称", symmetric);
    // The names are matched to the targets by position, so both lists must keep the same order.
    // The two middle pressures are not on this line; they follow with the self-weight switch.
    lining_io::Scan(rd,
                    "底部围岩压力(侧),底部围岩压力(右),左侧向围岩压力(上),左侧向围岩压力(下),"
                    "右侧向围岩压力(上),右侧向围岩压力(下),顶部围岩压力(侧),顶部围岩压力(右)",
                    "%f,%f,%f,%f,%f,%f,%f,%f", &bottomSide, &bottomRight, &lateralLeftUpper,
                    &lateralLeftLower, &lateralRightUpper, &lateralRightLower, &topSide, &topRight);
    for (float v : {bottomSide, bottomRight})
        pressure("底部围岩压力", v);
    for (float v : {lateralLeftUpper, lateralLeftLower, lateralRightUpper, lateralRightLower})
        pressure("侧向围岩压力", v);
    for (float v : {topSide, topRight})
        pressure("顶部围岩压力", v);
    lining_io::Scan(rd, "内水压水头,外水压水头,外水压折减系数", "%f,%f,%f", &innerHead, &outerHead,
                    &beta);
    // A head may be negative, which puts the water level below the reference level.
    rd.Range("内水压水头", innerHead, -kMaxSize, kMaxSize);
    rd.Range("外水压水头", outerHead, -kMaxSize, kMaxSize);
    rd.Range("外水压折减系数", beta, 0.0f, kMaxWaterReduction);
    lining_io::Scan(rd, "计算自重,底部围岩压力(中),顶部围岩压力(中)", "%d,%f,%f", &selfWeightOn,
                    &bottomMiddle, &topMiddle);
    Flag(rd, "计算自重", selfWeightOn);
    pressure("底部围岩压力", bottomMiddle);
    pressure("顶部围岩压力", topMiddle);
    lining_io::Scan(rd, "其余灌浆压力,衬砌容重,顶部灌浆压力,顶部灌浆角度,顶板灌浆起始距离",
                    "%f,%f,%f,%f,%f", &otherGrout, &unitWeight, &crownGrout, &crownGroutAngle,
                    &roofGroutStart);
    rd.Range("其余灌浆压力", otherGrout, 0.0f, kMaxPressure);
    rd.Range("衬砌容重", unitWeight, 0.0f, kMaxUnitWeight);
    rd.Range("顶部灌浆压力", crownGrout, 0.0f, kMaxPressure);
    // Both ends are allowed here, unlike lining_io::Angle, which keeps off 0 and 180.
    rd.Range("顶部灌浆角度", crownGroutAngle, 0.0f, 180.0f);
    SizeOrZero(rd, "顶板灌浆起始距离", roofGroutStart);
    return 0;
}

// %f keeps six decimals, so anything finer is lost in a save and reload.
int CHeZaiCanShu::SaveData(FILE *fp) const {
    if (!fp)
        return -1;
    fprintf(fp, "%d\n", symmetric);
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", bottomSide, bottomRight, lateralLeftUpper,
            lateralLeftLower, lateralRightUpper, lateralRightLower, topSide, topRight);
    fprintf(fp, "%f,%f,%f\n", innerHead, outerHead, beta);
    fprintf(fp, "%d,%f,%f\n", selfWeightOn, bottomMiddle, topMiddle);
    fprintf(fp, "%f,%f,%f,%f,%f\n", otherGrout, unitWeight, crownGrout, crownGroutAngle,
            roofGroutStart);
    return 0;
}

// The three flags come from the caller and choose which values are printed; of the stored switches
// only `symmetric` affects the layout, and only for a section open on supports.
int CHeZaiCanShu::WriteReport(FILE *fp, int openOnSupports, int archRoof, int roofArchOnly) const {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 荷载参数 ]\n\n");
    if (!openOnSupports) {
        // In this layout the left-hand values stand for both sides, so the right-hand members are
        // not printed. DrawRockPressures follows the same rule.
        fprintf(fp, "    底部山岩压力(侧)：            \t\t%.3f(kN/m)\n", bottomSide);
        fprintf(fp, "    底部山岩压力(中)：            \t\t%.3f(kN/m)\n", bottomMiddle);
        fprintf(fp, "    侧向山岩压力(上)：            \t\t%.3f(kN/m)\n", lateralLeftUpper);
        fprintf(fp, "    侧向山岩压力(下)：            \t\t%.3f(kN/m)\n", lateralLeftLower);
        fprintf(fp, "    顶部山岩压力(侧)：            \t\t%.3f(kN/m)\n", topSide);
        fprintf(fp, "    顶部山岩压力(中)：            \t\t%.3f(kN/m)\n", topMiddle);
    } else if (symmetric) {
        // Both layouts for a section open on supports leave out the bottom pressures, matching the
        // picture, which draws none there.
        fprintf(fp, "    顶部山岩压力(侧)：            \t\t%.3f(kN/m)\n", topSide);
        fprintf(fp, "    顶部山岩压力(中)：            \t\t%.3f(kN/m)\n", topMiddle);
        fprintf(fp, "    侧向山岩压力(上)：            \t\t%1.3f(kN/m)\n", lateralLeftUpper);
        fprintf(fp, "    侧向山岩压力(下)：            \t\t%10.3f(kN/m)\n", lateralLeftLower);
    } else {
        // The order runs round the section: up the left side, across the top, down the right side.
        fprintf(fp, "    侧向山岩压力(左下)：          \t\t%.3f(kN/m)\n", lateralLeftLower);
        fprintf(fp, "    侧向山岩压力(左上)：          \t\t%.3f(kN/m)\n", lateralLeftUpper);
        fprintf(fp, "    顶部山岩压力(左)              \t\t%.3f(kN/m)\n", topSide);
        fprintf(fp, "    顶部山岩压力(中)              \t\t%.3f(kN/m)\n", topMiddle);
        fprintf(fp, "    顶部山岩压力(右)              \t\t%.3f(kN/m)\n", topRight);
        fprintf(fp, "    侧向山岩压力(右上)：          \t\t%.3f(kN/m)\n", lateralRightUpper);
        fprintf(fp, "    侧向山岩压力(右下)：          \t\t%.3f(kN/m)\n", lateralRightLower);
    }
    fprintf(fp, "    内水压力水头：                \t\t%.3f(m)\n", innerHead);
    fprintf(fp, "    外水压力水头：                \t\t%.3f(m)\n", outerHead);
    fprintf(fp, "    外水压力折减系数(β)：        \t\t%.3f\n", beta);
    if (archRoof) {
        // crownGrout is printed for either roof shape, but its extent differs: an arch takes an
        // angle, a flat roof a starting distance.
        fprintf(fp, "    顶拱灌浆压力：                \t\t%.3f(kPa)\n", crownGrout);
        fprintf(fp, "    顶拱灌浆压力作用范围角：      \t\t%.3f(度)\n", crownGroutAngle);
    } else {
        fprintf(fp, "    顶板灌浆压力：                \t\t%.3f(kPa)\n", crownGrout);
        fprintf(fp, "    顶板灌浆压力作用起点距离：    \t\t%.3f(m)\n", roofGroutStart);
    }
    if (!roofArchOnly)
        fprintf(fp, "    其它段灌浆压力：              \t\t%.3f(kPa)\n", otherGrout);
    fprintf(fp, "    衬砌容重：                    \t\t%.3f(kN/m3)\n", unitWeight);
    return 0;
}

// Returns 1 only if the loads look the same with top and bottom exchanged. Only the left and
// middle values are compared; the right-hand members and `symmetric` are not consulted, so
// left-right symmetry has to be established by the caller. The values from SetDefaults already
// fail the first test, with 70 on top against 0 below.
int CHeZaiCanShu::IsDoublySymmetric(int archRoof, float angle) const {
    if (std::fabs(topSide - bottomSide) > kSymTol || std::fabs(topMiddle - bottomMiddle) > kSymTol)
        return 0;
    if (std::fabs(lateralLeftUpper - lateralLeftLower) > kSymTol)
        return 0;
    // Water pressure grows with depth, so a positive head breaks the symmetry. The outer head
    // counts after reduction: with beta = 0 any outer head passes.
    if (innerHead > kSymTol || beta * outerHead > kSymTol)
        return 0;
    // Weight acts downwards only, so it must be switched off or have no unit weight.
    if (selfWeightOn && unitWeight > kSymTol)
        return 0;
    // Crown and remaining grouting must be equal, and the crown part must also cover the whole
    // roof, which the last two tests check: for an arch of 60 degrees a grouting angle of 59.9995
    // still passes, 59.9 does not.
    if (std::fabs(otherGrout - crownGrout) > kSymTol)
        return 0;
    if (archRoof)
        return crownGroutAngle >= angle - 0.001f ? 1 : 0;
    return roofGroutStart <= 0.001f ? 1 : 0;
}

// ---------------------------------------------------------------- load pictures
int DrawLateralPressure(CBase_SGT *pen, float x, float yLow, float yHigh, float vLow, float vHigh,
                        float s, float t, float k, int leftSide) {
    // x, y and the diagram offsets v * k are in section units and are multiplied by s on drawing;
    // t is already a drawing size, hence t / s wherever it is added before scaling. Nothing is
    // drawn when both ends are below kDrawMin, and negative values count as below.
    if (!pen || (vLow < kDrawMin && vHigh < kDrawMin))
        return 0;
    const float sg = leftSide ? -1.0f : 1.0f; // the diagram lies outside the wall line
    pen->SetCurStyle("HZ");
    // Corners run wall bottom, wall top, outer top, outer bottom and back to the start. The offset
    // at each end is proportional to its pressure, so unequal ends give a trapezoid.
    const float xs[5] = {s * x, s * x, s * (x + sg * vHigh * k), s * (x + sg * vLow * k), s * x};
    const float ys[5] = {s * yLow, s * yHigh, s * yHigh, s * yLow, s * yLow};
    pen->Draw_PLine(5, xs, ys);
    const float step = 3 * t / s;
    auto valueAt = [&](float y) {
        // The height test also keeps the division below from dividing by zero.
        if (std::fabs(vHigh - vLow) < kConstTol || std::fabs(yHigh - yLow) < 1e-9f)
            return vHigh;
        return Lerp(vLow, vHigh, (y - yLow) / (yHigh - yLow));
    };
    // Without this test a zero text height would leave y unchanged and the loop would not end.
    if (step > 0) {
        float y = yHigh - step;
        bool first = true;
        // On the right side the first arrow is drawn even if the wall is shorter than one step; on
        // the left it is not. With step 0.9 and height 0.5 the right side gets one arrow, the left
        // none.
        while ((!leftSide && first) || y > yLow) {
            pen->DrawLineArrow(s * (x + sg * valueAt(y) * k), s * y, s * x, s * y);
            y -= step;
            first = false;
        }
    }
    char txt[64];
    snprintf(txt, sizeof txt, "%.1f", vHigh);
    pen->Draw_Text(s * (x + sg * 2 * t / s), s * (yHigh + t / s), t, 0, txt);
    snprintf(txt, sizeof txt, "%.1f", vLow);
    pen->Draw_Text(s * (x + sg * 2 * t / s), s * (yLow - 2 * t / s), t, 0, txt);
    return 0;
}

int DrawVerticalPressure(CBase_SGT *pen, float xLeft, float xRight, float y, float halfWidth,
                         float vLeft, float vMiddle, float vRight, float s, float t, float k,
                         int fromBelow) {
    if (!pen || (vLeft < kDrawMin && vMiddle < kDrawMin && vRight < kDrawMin))
        return 0;
    pen->SetCurStyle("HZ");
    // From below, the diagram hangs under the base line y; otherwise it stands on it.
    const float dir = fromBelow ? -1.0f : 1.0f;
    // The middle value sits halfWidth from the left end, which need not be the centre, so the two
    // halves may differ in length.
    const float xm = xLeft + halfWidth;
    auto lvl = [&](float v) { return s * (y + dir * v * k); };
    pen->Draw_Line(s * xm, s * y, s * xm, lvl(vMiddle));
    // A half is drawn if either its outer end or the shared middle value is large enough, so a
    // middle value alone gives two triangles.
    const bool leftOn = vLeft >= kDrawMin || vMiddle >= kDrawMin;
    const bool rightOn = vRight >= kDrawMin || vMiddle >= kDrawMin;
    if (leftOn) {
        const float xs[5] = {s * xm, s * xLeft, s * xLeft, s * xm, s * xm};
        const float ys[5] = {s * y, s * y, lvl(vLeft), lvl(vMiddle), s * y};
        pen->Draw_PLine(5, xs, ys);
    }
    if (rightOn) {
        const float xs[5] = {s * xm, s * xRight, s * xRight, s * xm, s * xm};
        const float ys[5] = {s * y, s * y, lvl(vRight), lvl(vMiddle), s * y};
        pen->Draw_PLine(5, xs, ys);
    }
    const float step = 3 * t / s;
    if (step > 0) {
        for (float x = xLeft + step; x < xRight; x += step) {
            // An arrow exactly on the middle line belongs to the left half.
            const bool left = x <= xm;
            const float vEnd = left ? vLeft : vRight;
            if (vEnd < kDrawMin && vMiddle < kDrawMin)
                continue;
            float v = vMiddle;
            if (std::fabs(vEnd - vMiddle) >= kConstTol) {
                // f runs from 0 at the outer end to 1 at the middle in both halves. With xLeft =
                // 0, xm = 2, an end value of 40 and a middle value of 80, the arrow at x = 0.5 has
                // f = 0.25 and v = 50.
                const float span = left ? xm - xLeft : xRight - xm;
                const float f =
                    span > 1e-9f ? (left ? (x - xLeft) / span : (xRight - x) / span) : 1.0f;
                v = Lerp(vEnd, vMiddle, f);
            }
            pen->DrawLineArrow(s * x, lvl(v), s * x, s * y);
        }
    }
    char txt[64];
    snprintf(txt, sizeof txt, "%.1f", vLeft);
    pen->Draw_Text(s * (xLeft - 5 * t / s), fromBelow ? s * (y - t / s) : s * y, t, 0, txt);
    // The middle and right labels share this height; the left label has its own, next to the base
    // line.
    const float h = fromBelow ? s * (y + t / s) : lvl(vMiddle) + t;
    snprintf(txt, sizeof txt, "%.1f", vMiddle);
    pen->Draw_Text(s * (xm - 2 * t / s), h, t, 0, txt);
    snprintf(txt, sizeof txt, "%.1f", vRight);
    pen->Draw_Text(s * (xRight + 2 * t / s), h, t, 0, txt);
    return 0;
}

int CHeZaiCanShu::DrawRockPressures(CBase_SGT *pen, const CFRect *bounds, float scale,
                                    float textHeight, float arrowScale, float leftHalfWidth,
                                    int openOnSupports, float leftSideHeight,
                                    float rightSideHeight) const {
    // Written as !(scale > 0) so that NaN is refused too; the divisions by s below depend on a
    // positive scale.
    if (!pen || !bounds || !(scale > 0))
        return 0;
    const float s = scale, t = textHeight, k = arrowScale;
    const float left = bounds->left, right = bounds->right;
    const float bottom = bounds->MinY(), top = bounds->MaxY();
    // Twelve text heights of clearance on paper, whatever the scale.
    const float d = 12 * t / s;
    // Style and colour changes stay between this call and Pop_ENV, so a return added in between
    // must pop first.
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
    pen->SetCurColor("3");
    DrawLateralPressure(pen, left - d, top - leftSideHeight, top, lateralLeftLower,
                        lateralLeftUpper, s, t, k, 1);
    // Both walls hang from the top; only a section open on supports can have a right wall of its
    // own height.
    const float yLowRight = top - (openOnSupports ? rightSideHeight : leftSideHeight);
    float lower = lateralLeftLower, upper = lateralLeftUpper;
    if (openOnSupports && symmetric) {
        // the left gradient carried over the right height
        const float f = leftSideHeight != 0 ? rightSideHeight / leftSideHeight : 1.0f;
        // With 10 at the top, 30 at the bottom, a left height of 4 and a right height of 6, f is
        // 1.5 and the right bottom value becomes 40.
        lower = lateralLeftUpper + (lateralLeftLower - lateralLeftUpper) * f;
    } else if (openOnSupports) {
        lower = lateralRightLower;
        upper = lateralRightUpper;
    }
    DrawLateralPressure(pen, right + d, yLowRight, top, lower, upper, s, t, k, 0);
    if (!openOnSupports)
        DrawVerticalPressure(pen, left, right, bottom - d - 5 * t / s, leftHalfWidth, bottomSide,
                             bottomMiddle, bottomSide, s, t, k, 1);
    // When the sides count as equal, topSide is used at both ends and topRight is ignored; the
    // diagram is also set higher, ten text heights above the roof instead of five.
    const bool sameSides = !openOnSupports || symmetric;
    DrawVerticalPressure(pen, left, right, top + (sameSides ? 10 : 5) * t / s, leftHalfWidth,
                         topSide, topMiddle, sameSides ? topSide : topRight, s, t, k, 0);
    pen->Pop_ENV();
    return 0;
}

namespace {
// Level mark of the section's base: a small triangle on a line and the level.
void DrawBaseLevel(CBase_SGT *pen, float x, float y, float t, float value) {
    DrawLevelTriangle(pen, x, y, t);
    pen->Draw_Line(x - 2 * t, y, x + 2 * t, y);
    char txt[32];
    // Values that would round to zero get the ± form, which also avoids "-0.000". That format has
    // no conversion, so printf ignores the extra argument.
    snprintf(txt, sizeof txt, std::fabs(value) < 0.0005f ? "±0.000" : "%.3f", value);
    pen->Draw_Text(x + 1.5f * t, y + 1.5f * t, t, 0, txt);
}
} // namespace

int CHeZaiCanShu::DrawWaterHeads(CBase_SGT *pen, const CFRect *bounds, float levelOffset,
                                 float scale, float textHeight) const {
    if (!pen || !bounds)
        return 0;
    const float s = scale, t = textHeight;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
    const float ref = bounds->MinY() + levelOffset;
    const float height = bounds->Height();
    const float heads[2] = {innerHead, outerHead};
    // The inner mark stands near x = 0, the outer one twenty text heights left of the section.
    const float xs[2] = {4 * t, s * bounds->left - 20 * t};
    for (int i = 0; i < 2; ++i) {
        const float level = ref + heads[i];
        char txt[64];
        // A level above the section is marked at the section height, and the label splits the
        // head. With MinY and levelOffset 0, height 4 and head 6, the mark is at s * 4 and reads
        // "4.000+2.000".
        if (height < level) {
            snprintf(txt, sizeof txt, "%.3f+%.3f", height, heads[i] - height);
            DrawWaterLevelMark(pen, xs[i], s * height, t, txt);
        } else {
            DrawWaterLevelMark(pen, xs[i], s * level, t, heads[i]);
        }
    }
    DrawBaseLevel(pen, 0, -s * levelOffset, t, 0);
    pen->Pop_ENV();
    return 0;
}

int DrawWaterLevelMark(CBase_SGT *pen, float x, float y, float t, float head) {
    char txt[32];
    snprintf(txt, sizeof txt, "%.3f", head);
    return DrawWaterLevelMark(pen, x, y, t, txt);
}

// Returns 1 whether or not anything was drawn, so the result does not tell a caller that the pen
// was null.
int DrawWaterLevelMark(CBase_SGT *pen, float x, float y, float t, const char *label) {
    if (!pen)
        return 1;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("4");
    // The character count, not the byte count, sets the line lengths below, at one text height per
    // character; "12.345" lengthens them by 6 * t.
    const int chars = Utf8Chars(label);
    if (label && *label)
        pen->Draw_Text(x + 1.5f * t, y + 1.5f * t, 1.3f * t, 0, label);
    DrawLevelTriangle(pen, x, y, t);
    pen->Draw_Line(x + t, y + t, x + t + t * chars, y + t);
    pen->Draw_Line(x - 1.5f * t, y, x + 1.5f * t + t * chars, y);
    // Two shortening strokes under the level line, 2t and t wide, complete the water mark.
    pen->Draw_Line(x - t, y - 0.5f * t, x + t, y - 0.5f * t);
    pen->Draw_Line(x - 0.5f * t, y - t, x + 0.5f * t, y - t);
    pen->Pop_ENV();
    return 1;
}

// ---------------------------------------------------------------- CHeZaiZuHe
const char *LiningLoadName(int kind) {
    // The position in this list is the load kind stored in the file, so entries must not be
    // reordered.
    static const char *const names[kLoadKindCount] = {"衬砌自重",     "顶岩压力",     "底岩压力",
                                                      "侧岩压力",     "内水压力",     "外水压力",
                                                      "顶部灌浆压力", "其余灌浆压力", "地震作用力"};
    // An unknown kind gives an empty text instead of null, so WriteReport can build a std::string
    // from the result.
    return kind >= 0 && kind < kLoadKindCount ? names[kind] : "";
}

CHeZaiZuHe::CHeZaiZuHe() {
    for (int n = 0; n < kRows; ++n) {
        rows[n].kind = n;
        rows[n].compute = 1;
        // Rows start with kind equal to index, so 1.05 goes to self-weight and the three rock
        // pressures, 1.2 to water, grouting and seismic loads.
        rows[n].partial = n <= 3 ? 1.05f : 1.2f;
        rows[n].longTerm = 1.0f;
    }
}

int CHeZaiZuHe::LoadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // One byte more than the longest scanned string, for the terminator. The name changes only if
    // the scan succeeds.
    char text[JSVsscanf::kVsscanfStringMax + 1] = "";
    if (lining_io::Scan(rd, "荷载组合名称", "%s", text))
        name = text;
    int marker = 0;
    lining_io::Scan(rd, "设计状况系数,组合设置1,组合设置2,组合设置3,组合设置4,组合行数",
                    "%f,%d,%d,%d,%d,%d", &psi, &settings[0], &settings[1], &settings[2],
                    &settings[3], &marker);
    rd.Range("设计状况系数", psi, kMinFactor, kMaxFactor);
    // With eight rows read, the ninth keeps the values it had before the call.
    const int count = marker == 1 ? 9 : 8; // older tables end before the seismic row
    for (int n = 0; n < count; ++n) {
        lining_io::Scan(rd, "荷载组合的荷载种类,荷载组合的是否计算,荷载分项系数,长期组合系数",
                        "%d,%d,%f,%f", &rows[n].kind, &rows[n].compute, &rows[n].partial,
                        &rows[n].longTerm);
        // The kind is read per row, so a row's load follows from this value and not from its
        // position.
        rd.Range("荷载组合的荷载种类", rows[n].kind, 0, kLoadKindCount - 1);
        Flag(rd, "荷载组合的是否计算", rows[n].compute);
        rd.Range("荷载分项系数", rows[n].partial, 0.0f, kMaxFactor);
        rd.Range("长期组合系数", rows[n].longTerm, 0.0f, kMaxFactor);
    }
    return 1;
}

int CHeZaiZuHe::SaveData(FILE *fp) const {
    if (!fp)
        return -1;
    // The name is cut to the length LoadData can scan, counted in GBK bytes. The marker on the
    // next line is written as 1 because nine rows always follow.
    fprintf(fp, "%s\n", KvCutGbkBytes(name, JSVsscanf::kVsscanfStringMax).c_str());
    fprintf(fp, "%f,%d,%d,%d,%d,%d\n", psi, settings[0], settings[1], settings[2], settings[3], 1);
    for (int n = 0; n < 9; ++n)
        fprintf(fp, "%d,%d,%f,%f\n", rows[n].kind, rows[n].compute, rows[n].partial,
                rows[n].longTerm);
    return 1;
}

int CHeZaiZuHe::WriteReport(FILE *fp, int, int seismic) const {
    using lining_io::PadGbk;
    if (!fp)
        return -1;
    fprintf(fp, "\t%s \t%s \t%s \t%s \n", PadGbk("编号", 4).c_str(), PadGbk("荷载名称", 8).c_str(),
            PadGbk("是否计算", 5).c_str(), PadGbk("分项系数", 4).c_str());
    // The seismic row is left out by position, as the ninth, not by its kind.
    const int count = seismic ? 9 : 8;
    for (int n = 0; n < count; ++n) {
        const std::string num = std::to_string(n + 1);
        // printf widths count bytes, and Chinese characters take three in UTF-8 but two in GBK, so
        // PadGbk does the padding to keep the columns aligned.
        fprintf(fp, "\t%s \t%s \t%s \t%12.2f \n", PadGbk(num, 3).c_str(),
                PadGbk(LiningLoadName(rows[n].kind), 8).c_str(),
                PadGbk(rows[n].compute == 1 ? "√" : "〤", 5).c_str(), rows[n].partial);
    }
    fprintf(fp, "\n");
    return 1;
}
