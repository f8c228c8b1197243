// Lining module drawings: the size-and-load sketch, the result diagrams per
// situation, the reinforcement sketch and the reinforcement drawing, all on
// the section outline of the input (mm, origin in the middle of the floor line).
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"

#include "corekit.h"
#include "penkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kRise = 0.001f; // mm: below it a rise counts as none

// Half width of the outline box beyond the clear width.
float SideOffset(const CChenQiData0 &d) {
    return d.sectionKind == 3 ? d.tc / 2 + d.fs : d.tw / 2;
}
float BottomLevel(const CChenQiData0 &d) {
    return d.sectionKind == 0 ? 0.0f : d.sectionKind == 1 ? -d.tb / 2 : -d.fi - d.tb / 2;
}
} // namespace

// ---------------------------------------------------------------- section
int CChenQiData0::DrawSection(CPenSGT_Ex *pen, int drawingKind, const char *title,
                              const std::vector<std::string> *bars) const {
    if (!pen)
        return 0;
    switch (sectionKind) {
    case 0:
    case 1:
    case 2: {
        using B = CPenSGT_Ex::SectionBottom;
        const B bottom = sectionKind == 0 ? B::None : sectionKind == 1 ? B::Slab : B::Invert;
        return pen->Draw_ZhiQiangGong({L, H, f, bottom, fi, Ro, Ro < 0, tc, tw, tb, supportType,
                                       static_cast<CPenSGT_Ex::SectionDrawing>(drawingKind), true,
                                       title, bars});
    }
    case 3:
        return pen->Draw_QvQiangGong({L, H, f, fs, fi, tc, tb,
                                      static_cast<CPenSGT_Ex::SectionDrawing>(drawingKind), true,
                                      title, bars});
    default:
        return 0;
    }
}

int CChenQiData0::DrawSketch(CBase_SGT *target) {
    if (!target)
        return 0;
    auto pen = std::make_unique<CPenSGT_Ex>();
    pen->SetCurBiLi(150, false);
    const int rc = DrawSection(pen.get(), 0, nullptr, nullptr);
    if (sectionKind < 0 || sectionKind > 3)
        return 0;
    DrawSketchLoads(pen.get(), drawLoads);
    target->InsertDxf(pen.get(), 0, 0, 0, 1, 1);
    return rc;
}

int CChenQiData0::DrawSketchLoads(CPenSGT_Ex *pen, int flag) const {
    if (!pen)
        return 0;
    const float u = pen->GetAbsLength(1);
    const float y0 = BottomLevel(*this);
    const float c = SideOffset(*this);
    const float left = -(L / 2 + c), right = L / 2 + c, top = H + f + tc;
    pen->Draw_LevelMark(0, y0, 0, 0, false, true, "TC");
    int tops = 0, laterals = 0, bottoms = 0;
    auto across = [&](float y, float v, int side, const char *colour) {
        const float xs[2] = {left, right}, ys[2] = {y, y}, vs[2] = {v, v};
        pen->Draw_PLineLoad(2, xs, ys, vs, 1, side, nullptr, colour, 2.5f);
    };
    if (flag) {
        if (backfillLoad > 0.001f)
            across(top + 7 * u, backfillLoad, 0, "6");
        static const char *const colours[3] = {"1", "2", "3"};
        for (int s = 0; s < 3; ++s) {
            if (s > 0 && !situationOn[s])
                continue;
            const float vt = s == 0 ? topRock : s == 1 ? topNuclear : topConventional;
            const float vl = s == 0 ? lateralRock : s == 1 ? lateralNuclear : lateralConventional;
            const float vb = s == 0 ? bottomRock : s == 1 ? bottomNuclear : bottomConventional;
            if (std::fabs(vt) > 0.001f) {
                across(top + 5 * u + 20 * u * tops, vt, 0, colours[s]);
                ++tops;
            }
            if (std::fabs(vl) > 0.001f) {
                ++laterals;
                const float x = left - 20 * u * laterals;
                const float xs[2] = {x, x}, ys[2] = {y0, top}, vs[2] = {vl, vl};
                pen->Draw_PLineLoad(2, xs, ys, vs, 1, 0, nullptr, colours[s], 2.5f);
                const float mx[2] = {-x, -x};
                pen->Draw_PLineLoad(2, mx, ys, vs, 1, 1, nullptr, colours[s], 2.5f);
            }
            if (sectionKind >= 1 && std::fabs(vb) > 0.001f) {
                ++bottoms;
                across(y0 - 5 * u - 20 * u * bottoms, vb, 1, colours[s]);
            }
        }
    }
    const float xw = -(left - 20 * u * laterals - 15 * u);
    const float yw = y0 + waterHead * 1000;
    pen->Draw_LevelMark(xw, yw, waterHead, 0, false, false, "TC");
    pen->Draw_WaterLine(xw, yw, 1, nullptr, "4");
    pen->SetJTState(1);
    pen->Draw_DrawingName(0, y0 - 30 * u - 20 * u * bottoms,
                          drawingTitles.empty() ? "" : drawingTitles[0].c_str(), false, 82);
    pen->SetJTState(0);
    return 1;
}

// ---------------------------------------------------------------- module drawings
int CChenQiJiSuan::DrawResultDiagrams(int t, int s, CPenSGT_Ex *pen, float magnification) {
    CChenQiData0 *in = Input();
    CChenQiResult *res = Result();
    if (t < 1 || t > 8 || s < 0 || s > 2 || !in || !res || !pen)
        return 1;
    float xT, yT, xB, yB;
    const int kp = in->GetKeyPoints(1, &xT, &yT, &xB, &yB);
    if (kp != 1)
        return kp;
    static const int quantity[9] = {4, 4, 0, 1, 2, 3, 4, 5, 6};
    const int q = quantity[t];
    const int kind = in->sectionKind;
    const float c = SideOffset(*in);
    const int lines = std::min(3, static_cast<int>(res->lines.size()));
    for (int g = 0; g < lines; ++g) {
        if (g == 2 && kind == 0)
            continue;
        CChenQiResult::_ChenQiLineRes &line = res->lines[g];
        // Stations as stored: a later change of the segment count never reads past them.
        const int n = line.PointCount();
        if (n < 2 || static_cast<int>(line.values[q][s].size()) < n)
            continue;
        const float *v = line.values[q][s].data();
        const float *second = t == 1 ? line.values[3][s].data() : nullptr;
        // diagram type of the first and the mirrored half
        const int typeA = (t == 1 || t == 6) ? 3 : 2;
        const int typeB = t == 3 ? 4 : (t == 1 || t == 6) ? 3 : 2;
        auto arc = [&](const float xs[3], const float ys[3], bool crown) {
            float r, cx, cy, a0, a1;
            if (!GetArcBy3Points(xs, ys, &r, &cx, &cy, &a0, &a1))
                return;
            const float mid = JH_GetAngle(cx, cy, xs[1], ys[1]);
            auto deg = [](float a) { return a * 180 / kPi; };
            // crown: right springing → apex → left springing; bottom: left foot → low → right foot
            const float aFirst = JH_GetAngle(cx, cy, xs[0], ys[0]);
            const float aLast = JH_GetAngle(cx, cy, xs[2], ys[2]);
            if (crown) {
                pen->Draw_ArcNormalValue(6, cx, cy, r, deg(aFirst), deg(mid), n, v, magnification,
                                         typeA, second, false, true, nullptr, "4");
                pen->Draw_ArcNormalValue(6, cx, cy, r, deg(mid), deg(aLast), n, v, magnification,
                                         typeB, second, true, true, nullptr, "4");
            } else {
                pen->Draw_ArcNormalValue(6, cx, cy, r, deg(aFirst), deg(mid), n, v, magnification,
                                         typeB, second, true, true, nullptr, "4");
                pen->Draw_ArcNormalValue(6, cx, cy, r, deg(mid), deg(aLast), n, v, magnification,
                                         typeA, second, false, true, nullptr, "4");
            }
        };
        auto straight = [&](float x1, float y1, float x2, float y2, bool reverse, int type) {
            pen->Draw_LineNormalValue(6, x1, y1, x2, y2, n, v, magnification, type, second, reverse,
                                      true, nullptr, "4");
        };
        if (g == 0) {
            const float yc = in->H + in->f + in->tc / 2;
            if (kind == 3 && in->f < kRise) {
                straight(-xT, yT, 0, yc, false, typeA);
                straight(0, yc, xT, yT, true, typeB);
            } else {
                const float xs[3] = {-xT, 0, xT}, ys[3] = {yT, yc, yT};
                arc(xs, ys, true);
            }
        } else if (g == 1) {
            if (kind == 3 && in->fs >= kRise) {
                const float xs[3] = {xT, -in->L / 2 - c, xB}, ys[3] = {yT, in->H / 2, yB};
                float r, cx, cy, a0, a1;
                if (GetArcBy3Points(xs, ys, &r, &cx, &cy, &a0, &a1)) {
                    // left arc runs top → foot counter-clockwise; values are foot → top
                    pen->Draw_ArcNormalValue(6, cx, cy, r, a0 * 180 / kPi, a1 * 180 / kPi, n, v,
                                             magnification, typeA, second, true, true, nullptr,
                                             "4");
                    pen->Draw_ArcNormalValue(6, -cx, cy, r, 180 - a1 * 180 / kPi,
                                             180 - a0 * 180 / kPi, n, v, magnification, typeB,
                                             second, false, true, nullptr, "4");
                }
            } else {
                // left wall top → foot, right wall foot → top: a positive value of
                // diagram type 2 lies inside the section on both, as on the arcs
                straight(xT, yT, xB, yB, true, typeB);
                straight(-xB, yB, -xT, yT, false, typeA);
            }
        } else {
            const float yc = kind == 1 ? -in->tb / 2 : -in->fi - in->tb / 2;
            if (kind >= 2 && in->fi >= kRise) {
                const float xs[3] = {xB, 0, -xB}, ys[3] = {yB, yc, yB};
                arc(xs, ys, false);
            } else {
                // both halves drawn left to right (positive inside, above)
                straight(xB, yB, 0, yc, true, typeB);
                straight(0, yc, -xB, yB, false, typeA);
            }
        }
    }
    return 1;
}

int CChenQiJiSuan::DrawResults(int t, CBase_SGT *target, int) {
    CChenQiData0 *in = Input();
    CChenQiResult *res = Result();
    if (!in || !target || t < 0 || t >= CChenQiData0::kDrawings)
        return 0;
    std::vector<int> passes;
    if (t >= 1 && t <= 8) {
        for (int s = 0; s < 3; ++s)
            if (in->situationOn[s])
                passes.push_back(s);
    } else {
        passes.push_back(0);
    }
    static const char *const units[9] = {"",       "",       "%s(kN/m)", "%s(kN/m)", "%s(kN.m/m)",
                                         "%s(mm)", "%s(mm)", "%s(度)",   "%s(kPa)"};
    const std::string name =
        t < static_cast<int>(in->drawingTitles.size()) ? in->drawingTitles[t] : std::string();
    float h = in->H + in->f + in->tc;
    if (in->sectionKind >= 1 && in->sectionKind <= 3)
        h += in->tb;
    if (in->sectionKind == 3)
        h += in->fi;
    const float scale = in->drawScale[t] > 0 ? in->drawScale[t] : 100;
    int rc = 0;
    int drawn = 0;
    for (int s : passes) {
        auto pen = std::make_unique<CPenSGT_Ex>();
        char title[160] = "";
        if (t >= 1 && t <= 8)
            snprintf(title, sizeof title, "%s(%s)", name.c_str(), G_strLoadSituations[s]);
        else if (t == 9)
            snprintf(title, sizeof title, "%s", name.c_str());
        std::string caption = title;
        if (t >= 2 && t <= 8) {
            char withUnit[200];
            snprintf(withUnit, sizeof withUnit, units[t], title);
            caption = withUnit;
        }
        pen->SetCurBiLi(scale, false);
        const int section =
            in->DrawSection(pen.get(), t == 0 ? 0 : 2, t == 0 ? nullptr : caption.c_str(), nullptr);
        if (t >= 1 && t <= 8) {
            rc = DrawResultDiagrams(t, s, pen.get(), in->drawOption[t]);
        } else if (t == 0) {
            in->DrawSketchLoads(pen.get(), in->drawOption[0] >= 0.9f);
            rc = section;
        } else if (res) {
            // drawing 9: the required areas at the middle of each part
            const int k = in->sectionKind;
            const float c = SideOffset(*in);
            const int lines = std::min(3, static_cast<int>(res->lines.size()));
            for (int g = 0; g < lines; ++g) {
                if (g == 2 && k == 0)
                    continue;
                const CChenQiResult::_ChenQiLineRes &line = res->lines[g];
                for (int side = 0; side < 2; ++side) {
                    char text[64];
                    snprintf(text, sizeof text, "%.0fmm2", side == 0 ? line.areaIn : line.areaOut);
                    const char *colour = line.ratioOk[side] == 0 ? "1" : "3";
                    const char *justIn = side == 0 ? "TC" : "BC";
                    if (g == 0) {
                        pen->CPenSGT::Draw_Text(6, 0, in->H + in->f + in->tc / 2, 0, text, justIn,
                                                nullptr, colour);
                    } else if (g == 1) {
                        const float x = in->L / 2 + c;
                        pen->CPenSGT::Draw_Text(6, -x, in->H / 2, 90, text, side == 0 ? "BC" : "TC",
                                                nullptr, colour);
                        pen->CPenSGT::Draw_Text(6, x, in->H / 2, 90, text, side == 0 ? "TC" : "BC",
                                                nullptr, colour);
                    } else {
                        const float y = k == 1 ? -in->tb / 2 : -in->fi - in->tb / 2;
                        pen->CPenSGT::Draw_Text(6, 0, y, 0, text, side == 0 ? "BC" : "TC", nullptr,
                                                colour);
                    }
                }
            }
            rc = section;
        }
        const float u = pen->GetAbsLength(1);
        const float dy = -drawn * h * 100 / scale - 60 * u * drawn;
        target->InsertDxf(pen.get(), 0, dy, 0, 1, 1);
        ++drawn;
    }
    return rc;
}

int CChenQiJiSuan::DrawRebar(CBase_SGT *target, int, int) {
    CChenQiData0 *in = Input();
    CChenQiResult *res = Result();
    if (!in || !res || !target)
        return 0;
    if (in->barsModified)
        ApplyModifiedBars();
    std::vector<std::string> bars;
    for (const CChenQiResult::_ChenQiLineRes &line : res->lines)
        for (const std::string &b : line.bars)
            bars.push_back(b);
    auto pen = std::make_unique<CPenSGT_Ex>();
    pen->SetCurBiLi(in->rebarDrawingScale, false);
    const int rc = in->DrawSection(pen.get(), 1, in->itemName.c_str(), &bars);
    target->InsertDxf(pen.get(), 0, 0, 0, 1, 1);
    return rc;
}
