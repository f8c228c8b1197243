// CLining base: defaults, parameter line, small answers, sketch and labels.
#include "lining/lining.h"

#include "lining/chenqidata.h"
#include "lining/lining_io.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Supplies what a lining shape does unless it overrides it: reads and writes the shared parameter
// line, answers symmetry and size questions, and draws the calculation sketch and its labels.
// Sizes come from the shape's own GetBoundRect; loads and reinforcement symmetry come from the
// owner, which may be null. DrawCalcSketch works out drawingScale, which the grout arrows and
// rebar labels then use, so the sketch comes before them. It also clears rebarDrawingOn, which
// DrawRebarResult sets so that labels are drawn.
CLining::CLining() = default;

// ReadData is virtual, so a shape that overrides it has its own lines read through this same
// entry; failures collect in the reader and are tested once at the end.
int CLining::LoadData(FILE *fp) {
    if (!fp)
        return -1;
    CJsRecordReader rd(fp, "", 0);
    ReadData(rd);
    return rd.Ok() ? 0 : -1;
}

void CLining::ReadData(CJsRecordReader &rd) {
    using namespace lining_io;
    lining_io::Scan(rd,
                    "轴力图比例,剪力图比例,弯矩图比例,切向位移图比例,法向位移图比例,转角图比例,"
                    "弹性模量,最大迭代次数,抗力图比例,抗力验证要求,位移收敛精度,荷载箭头比例",
                    "%f,%f,%f,%f,%f,%f,%f,%d,%f,%d,%f,%f", &diagramScaleN, &diagramScaleQ,
                    &diagramScaleM, &diagramScaleU, &diagramScaleV, &diagramScaleW, &elasticModulus,
                    &maxIterations, &diagramScaleResistance, &resistanceCheckLevel, &dispTolerance,
                    &loadArrowScale);
    // The scales are tested after the whole line has been stored, so a refused value is already in
    // its field when the reader reports the failure.
    for (float v : {diagramScaleN, diagramScaleQ, diagramScaleM, diagramScaleU, diagramScaleV,
                    diagramScaleW, diagramScaleResistance, loadArrowScale})
        rd.Range("图形比例", v, 0.0f, kMaxScale);
    rd.Range("弹性模量", elasticModulus, kMinModulus, kMaxModulus);
    // no pass or fewer is read as one pass
    rd.Range("最大迭代次数", maxIterations, INT_MIN, kMaxIterations);
    // INT_MIN as lower bound lets a count such as -3 pass the range test and become 1 here instead
    // of failing the file.
    if (maxIterations < 1)
        maxIterations = 1;
    Flag(rd, "抗力验证要求", resistanceCheckLevel);
    // The positive lower bound keeps the convergence tolerance from being zero or negative.
    rd.Range("位移收敛精度", dispTolerance, 1e-6f, kMaxSize);
}

int CLining::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    // Must keep the field order and the two %d positions (8th and 10th) of the format in ReadData,
    // or saved files no longer load correctly.
    fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%d,%f,%d,%f,%f\n", diagramScaleN, diagramScaleQ,
            diagramScaleM, diagramScaleU, diagramScaleV, diagramScaleW, elasticModulus,
            maxIterations, diagramScaleResistance, resistanceCheckLevel, dispTolerance,
            loadArrowScale);
    return 0;
}

int CLining::IsOpenOnSupports() {
    return 0;
}
int CLining::IsHalfModel() {
    // A section not open on supports is always halved; an open one only when both geometry and
    // loads are symmetric.
    return !IsOpenOnSupports() || (IsGeometrySymmetric() && IsLoadSymmetric()) ? 1 : 0;
}
int CLining::IsGeometrySymmetric() {
    return 1;
}
int CLining::IsLoadSymmetric() {
    if (!IsOpenOnSupports())
        return 1;
    // Only an open section consults the load record; without an owner the loads count as
    // symmetric.
    const CHeZaiCanShu *p = GetLoadParams();
    return p ? p->symmetric : 1;
}
int CLining::IsArchRoof() {
    return 1;
}
int CLining::IsRoofArchOnly() {
    return 0;
}
int CLining::IsQuarterModel() {
    return 0;
}

// The side is ignored here: both sides get the full bounding height until a shape overrides this.
float CLining::GetSideHeight(int) {
    CFRect r;
    GetBoundRect(&r);
    return r.Height();
}

float CLining::GetHalfWidth(int) {
    CFRect r;
    GetBoundRect(&r);
    return r.Width() / 2;
}

// The three default diagram methods draw nothing and return 1, unlike the 0 of a completed
// drawing.
int CLining::DrawResultDiagram(CBase_SGT *, int, int, const double *, int) {
    return 1;
}
int CLining::DrawDeformedShape(CBase_SGT *, int, const double *, int) {
    return 1;
}
int CLining::DrawSeismicDiagram(CBase_SGT *, int, int, int) {
    return 1;
}

// Points into the owner's own record, so the caller must not free it and must test for null.
CHeZaiCanShu *CLining::GetLoadParams() const {
    return owner ? &owner->loads : nullptr;
}

int CLining::SymmetricReinforcement() const {
    return owner ? owner->rebar.symmetric : 0;
}

// Turns a percentage-like setting into a drawing factor: the default M scale 0.5 gives 0.005. An
// unknown kind returns with the outputs untouched, so callers should initialise them. Each output
// pointer may be null.
void CLining::GetDiagramStyle(int kind, int *component, float *scale, int *flip) const {
    int c = 0, f = 0;
    float s = 0;
    switch (kind) {
    case 0:
        c = 0, s = diagramScaleN / 100, f = diagramFlipN;
        break;
    case 1:
        c = 1, s = diagramScaleQ / 100, f = diagramFlipQ;
        break;
    case 2:
        c = 2, s = diagramScaleM / 100, f = diagramFlipM;
        break;
    case 3:
        c = 3, s = diagramScaleU, f = diagramFlipU;
        break;
    case 4:
        c = 4, s = diagramScaleV, f = diagramFlipV;
        break;
    case 5:
        c = 5, s = diagramScaleW / 20, f = diagramFlipW;
        break;
    case 6:
        // Resistance is proportional to the normal displacement, so it takes component 4 and V's
        // flip but keeps its own scale.
        c = 4, s = diagramScaleResistance / 100, f = diagramFlipV;
        break; // resistance from V
    default:
        return;
    }
    if (component)
        *component = c;
    if (scale)
        *scale = s;
    if (flip)
        *flip = f;
}

int CLining::DrawCalcSketch(CBase_SGT *pen) {
    rebarDrawingOn = 0;
    if (!pen)
        return -1;
    CFRect r;
    GetBoundRect(&r);
    const float extent = std::max(r.Width(), r.Height());
    // Fits the larger dimension to drawingSize: 1000 units over a 10 m section gives 100 units per
    // metre. An empty rectangle keeps the previous scale and avoids a division by zero.
    if (extent > 0)
        drawingScale = drawingSize / extent;
    const CHeZaiCanShu *loads = GetLoadParams();
    const float leftH = GetSideHeight(1), rightH = GetSideHeight(0);
    if (loads)
        loads->DrawRockPressures(pen, &r, drawingScale, textHeight, loadArrowScale / 100,
                                 GetHalfWidth(1), IsOpenOnSupports(), leftH, rightH);
    DrawGroutLoads(pen);
    // The smaller difference is the rise above the taller side: height 8 m with sides of 5 and 6 m
    // gives 2 m.
    if (loads)
        loads->DrawWaterHeads(pen, &r, std::min(r.Height() - rightH, r.Height() - leftH),
                              drawingScale, textHeight);
    if (sketchTitleOn == 1) {
        const float h = 3 * textHeight;
        pen->Push_ENV();
        pen->SetCurColor("0");
        pen->SetCurStyle("HZ");
        pen->m_fWidthFactor = 0.7f;
        pen->Draw_Text(drawingScale * (r.left + r.right) / 2, drawingScale * r.MinY() - 5 * h, h, 0,
                       "计算简图", "BC");
        pen->Pop_ENV();
    }
    return 0;
}

int CLining::DrawRebarLabels(CBase_SGT *pen, int orientation, float inner, float outer, float x,
                             float y, float h, float angle) {
    if (!pen)
        return -1;
    // Returns 1, not an error, when the outline is being drawn for the sketch and not for
    // reinforcement results.
    if (!rebarDrawingOn)
        return 1;
    if (orientation < 0 || orientation > 3)
        orientation = 0;
    const float X = drawingScale * x, Y = drawingScale * y;
    // Row 0 with h = 40 puts the inner figure 8 units above the point and the outer one 48 below;
    // row 2 swaps them, and rows 1 and 3 shift sideways instead.
    static const float pos[4][4] = {{0, 0.2f, 0, -1.2f}, // inner dx, dy, outer dx, dy (× h)
                                    {1.2f, 0, -0.2f, 0},
                                    {0, -1.2f, 0, 0.2f},
                                    {-0.2f, 0, 1.2f, 0}};
    const float a = (orientation == 1 || orientation == 3) ? 90 - angle : 0;
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", inner);
    pen->Draw_Text(X + pos[orientation][0] * h, Y + pos[orientation][1] * h, h, a, txt);
    // With symmetric reinforcement the inner figure alone is drawn.
    if (!SymmetricReinforcement()) {
        snprintf(txt, sizeof txt, "%.1f", outer);
        pen->Draw_Text(X + pos[orientation][2] * h, Y + pos[orientation][3] * h, h, a, txt);
    }
    return 0;
}

namespace {
// Grouting pressure p as arrows from a tail arc loadArrowScale·p/100 outside
// the face (centre (cx, cy), radius rFace, metres) onto it, between a0 and a1
// degrees, every 18° and at the end; the label at the tail's crossing of the
// vertical through the centre (above the top, below the bottom).
void DrawFaceArrows(CBase_SGT *pen, float p, float arrowScale, float s, float th, float cx,
                    float cy, float rFace, float a0Deg, float a1Deg, int textFlag, int below) {
    constexpr float kRad = 3.1415927f / 180;
    // Worked in metres and scaled only when drawn: p = 50 with arrowScale 1 puts the tail 0.5 m
    // outside the face.
    const float tail = rFace + arrowScale * p / 100;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    pen->SetBiLiChi(10);
    pen->Draw_Arc(cx * s, cy * s, tail * s, a0Deg, a1Deg);
    auto arrow = [&](float t) {
        const float c = std::cos(t), d = std::sin(t);
        pen->DrawLineArrow((cx + tail * c) * s, (cy + tail * d) * s, (cx + rFace * c) * s,
                           (cy + rFace * d) * s);
    };
    const float a0 = a0Deg * kRad, a1 = a1Deg * kRad;
    // The strict comparison leaves the end to the separate call below, so an arc that is no
    // multiple of 18° still gets its last arrow: 60° to 120° gives 60, 78, 96, 114 and 120.
    for (float t = a0; t < a1; t += 0.31415927f)
        arrow(t);
    arrow(a1);
    if (textFlag) {
        char txt[32];
        snprintf(txt, sizeof txt, "%.1f", p);
        const float y = below ? (cy - tail) * s : (cy + tail) * s;
        pen->Draw_Text(cx * s - 2 * th, y - 1.5f * th, th, 0, txt);
    }
    pen->Pop_ENV();
}
} // namespace

int CLining::DrawCrownGroutArrows(CBase_SGT *pen, float cx, float cy, float rFace, float left,
                                  float right, int textFlag) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->crownGrout < 0.001f || loads->crownGroutAngle < 0.01f)
        return 0;
    // Each side is clipped to the arc available there: a = 60 with left 90 and right 45 runs from
    // 30° to 135°.
    const float a = loads->crownGroutAngle;
    DrawFaceArrows(pen, loads->crownGrout, loadArrowScale, drawingScale, textHeight, cx, cy, rFace,
                   90 - std::min(a, left), 90 + std::min(a, right), textFlag, 0);
    return 0;
}

int CLining::DrawInvertGroutArrows(CBase_SGT *pen, float cx, float cy, float rFace, float left,
                                   float right, int textFlag) {
    const CHeZaiCanShu *loads = GetLoadParams();
    if (!pen || !loads || loads->otherGrout < 0.001f)
        return 0;
    DrawFaceArrows(pen, loads->otherGrout, loadArrowScale, drawingScale, textHeight, cx, cy, rFace,
                   270 - std::min(90.0f, left), 270 + std::min(90.0f, right), textFlag, 1);
    return 0;
}

int CLining::DrawRebarResult(CBase_SGT *pen) {
    if (!pen)
        return -1;
    // Set before DrawOutline so that DrawRebarLabels calls made while outlining write their
    // figures; it stays set until the next DrawCalcSketch. The scale is not recomputed here.
    rebarDrawingOn = 1;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
    DrawOutline(pen);
    pen->Pop_ENV();
    return 0;
}
