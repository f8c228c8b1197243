// Frame member record: outline, labels, diagrams and the solver-file readers.
#include "gj_member.h"

#include "corekit.h"
#include "framefem.h"
#include "memberkit.h"

#include <cmath>
#include <cstdio>

namespace {
// Single precision is enough here: it turns radians into degrees for Draw_Arc, adds a full turn in
// ArcAngles and makes a quarter turn for normals.
constexpr float kPi = 3.14159265f;
// ValueRow multiplies these by the member's textScale, so with the default 0.2 the three rows sit
// at offsets 0.04, -0.24 and -0.48. DrawRebar uses all three rows, DrawDisplacements the first
// two.
constexpr float kRowOffset[3] = {0.2f, -1.2f, -2.4f}; // × text scale
} // namespace

// For an arc member this is the chord, not the developed length; DrawLabel works out R * sw itself
// when it prints the length of an arc.
float CGangJiaGanJian::GetLength() const {
    return get_dist(x1, y1, x2, y2);
}

// The arc is taken to run counterclockwise about (xc, yc) from start to end. The radius comes from
// the start point alone, so the end point must lie at the same distance from the centre.
void CGangJiaGanJian::ArcAngles(float *a0, float *sweep, float *radius) const {
    *a0 = get_line_angle(xc, yc, x1, y1);
    float a1 = get_line_angle(xc, yc, x2, y2);
    // An end angle smaller than the start angle means the arc passes the zero direction. From 350°
    // to 10° the end becomes 370° and the sweep 20°. Equal angles give a sweep of 0, not a full
    // circle.
    if (*a0 > a1)
        a1 += 2 * kPi;
    *sweep = a1 - *a0;
    *radius = get_dist(xc, yc, x1, y1);
}

// f = 0 gives the start and f = 1 the end; station i of the nine result stations lies at f = i /
// 8. f is not clamped, so values outside 0 to 1 extend the line or the arc.
void CGangJiaGanJian::PointAt(float f, float *x, float *y) const {
    if (!arc) {
        *x = x1 + f * (x2 - x1), *y = y1 + f * (y2 - y1);
        return;
    }
    float a0, sw, R;
    ArcAngles(&a0, &sw, &R);
    *x = xc + R * std::cos(a0 + f * sw), *y = yc + R * std::sin(a0 + f * sw);
}

// dx and dy shift the picture and leave the member's own coordinates alone. The end circles scale
// with the text, not with the member.
void CGangJiaGanJian::Draw(CBase_SGT *pen, float dx, float dy) const {
    pen->Draw_Circle(x1 + dx, y1 + dy, 0.3f * textScale, 1);
    pen->Draw_Circle(x2 + dx, y2 + dy, 0.3f * textScale, 1);
    if (!arc) {
        pen->Draw_Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy, 1);
        return;
    }
    float a0, sw, R;
    ArcAngles(&a0, &sw, &R);
    // Draw_Arc is given degrees, while Draw_Text_Along_Arc below is given radians. The end angle
    // may pass 360, as in 350 to 370, because the sweep is added to the start without wrapping.
    pen->Draw_Arc(xc + dx, yc + dy, R, a0 * 180 / kPi, (a0 + sw) * 180 / kPi, 1);
}

// Single place where text placement splits into line and arc, so the callers need not know the
// member's shape. mode and place are handed on unchanged; offset is already in drawing units,
// multiplied by textScale by the caller.
static void AlongMember(const CGangJiaGanJian &m, CBase_SGT *pen, float dx, float dy, int mode,
                        int place, const char *text, float offset) {
    if (!m.arc) {
        pen->Draw_Text_Along_Line(m.x1 + dx, m.y1 + dy, m.x2 + dx, m.y2 + dy, mode, place, text,
                                  m.textScale, offset);
        return;
    }
    float a0, sw, R;
    m.ArcAngles(&a0, &sw, &R);
    pen->Draw_Text_Along_Arc(m.xc + dx, m.yc + dy, R, a0, a0 + sw, mode, place, text, m.textScale,
                             offset);
}

// Two texts at mid-member: "label-length" at offset 0.2 and "B*H" at -1.2 text scales. The length
// starts as the chord and is replaced by the developed arc length R * sw for an arc.
void CGangJiaGanJian::DrawLabel(CBase_SGT *pen, float dx, float dy) const {
    float len = GetLength();
    if (arc) {
        float a0, sw, R;
        ArcAngles(&a0, &sw, &R);
        len = R * sw;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%.0f", label, len);
    AlongMember(*this, pen, dx, dy, 7, 3, buf, 0.2f * textScale);
    std::snprintf(buf, sizeof buf, "%.0f*%.0f", B, H);
    AlongMember(*this, pen, dx, dy, 8, 3, buf, -1.2f * textScale);
}

// Prints three values, for start, middle and end. fmt must consume exactly one floating-point
// argument. fail may be null, meaning that all values are valid; otherwise a nonzero entry
// replaces its number with a dash.
void CGangJiaGanJian::ValueRow(CBase_SGT *pen, float dx, float dy, const float v[3],
                               const char *fmt, float offset, bool skipMiddle,
                               const int *fail) const {
    // Place codes for start, middle and end differ between the two text routines: 1, 3, 5 along a
    // line and 1, 4, 7 along an arc.
    const int place[3] = {1, arc ? 4 : 3, arc ? 7 : 5};
    char buf[40];
    for (int i = 0; i < 3; ++i) {
        if (skipMiddle && i == 1)
            continue;
        if (fail && fail[i])
            std::snprintf(buf, sizeof buf, "——");
        else
            std::snprintf(buf, sizeof buf, fmt, v[i]);
        AlongMember(*this, pen, dx, dy, 8, place[i], buf, offset * textScale);
    }
}

// Stations 0, 4 and 8 are start, middle and end. The product of both factors is the one
// DesignSections applies, but its support and midspan factors are not included in the printed
// moments.
void CGangJiaGanJian::DrawMoments(CBase_SGT *pen, float dx, float dy) const {
    const float f = factor1 * factor2, v[3] = {M[0] * f, M[4] * f, M[8] * f};
    ValueRow(pen, dx, dy, v, "%.1f", kRowOffset[0]);
}
void CGangJiaGanJian::DrawShears(CBase_SGT *pen, float dx, float dy) const {
    const float f = factor1 * factor2, v[3] = {V[0] * f, V[4] * f, V[8] * f};
    ValueRow(pen, dx, dy, v, "%.1f", kRowOffset[0]);
}
void CGangJiaGanJian::DrawAxialForces(CBase_SGT *pen, float dx, float dy) const {
    const float f = factor1 * factor2, v[3] = {N[0] * f, N[4] * f, N[8] * f};
    ValueRow(pen, dx, dy, v, "%.1f", kRowOffset[0]);
}
// Upper and lower bars share barFail because both come from one bending design. The stirrup row
// leaves out the middle section and has its own failure flags.
void CGangJiaGanJian::DrawRebar(CBase_SGT *pen, float dx, float dy) const {
    ValueRow(pen, dx, dy, upper, "%.0f", kRowOffset[0], false, barFail);
    ValueRow(pen, dx, dy, lower, "%.0f", kRowOffset[1], false, barFail);
    ValueRow(pen, dx, dy, stirrup, "%.0f", kRowOffset[2], true, stirrupFail);
}
// Displacements are printed as read, without factor1 and factor2: the x components in the first
// row, the y components in the second.
void CGangJiaGanJian::DrawDisplacements(CBase_SGT *pen, float dx, float dy) const {
    const float a[3] = {ux[0], ux[4], ux[8]}, b[3] = {uy[0], uy[4], uy[8]};
    ValueRow(pen, dx, dy, a, "%.1f", kRowOffset[0]);
    ValueRow(pen, dx, dy, b, "%.1f", kRowOffset[1]);
}

// Draws nine ordinates k * w[i] square to the member and joins them. A positive value lands on the
// right-hand side of the walk from start to end, which for moments is the tension side. k converts
// the result's unit into drawing units.
void CGangJiaGanJian::Curve(CBase_SGT *pen, float dx, float dy, const float *w, float k) const {
    float qx[9], qy[9];
    if (!arc) {
        // (nx, ny) is the left normal, so subtracting moves a positive value to the right. For a
        // member running along +x, k = 2 and w = 10 put the point 20 below the line.
        const float th = get_line_angle(x1, y1, x2, y2), nx = std::cos(th + kPi / 2),
                    ny = std::sin(th + kPi / 2);
        for (int i = 0; i < 9; ++i) {
            float px, py;
            PointAt(i / 8.0f, &px, &py);
            qx[i] = px - k * w[i] * nx, qy[i] = py - k * w[i] * ny;
        }
    } else {
        float a0, sw, R;
        ArcAngles(&a0, &sw, &R);
        for (int i = 0; i < 9; ++i) {
            // On a counterclockwise arc the right-hand side points away from the centre, so here a
            // positive value enlarges the radius; the sign differs from the straight branch but
            // the side is the same.
            const float t = a0 + i * sw / 8;
            qx[i] = xc + (R + k * w[i]) * std::cos(t), qy[i] = yc + (R + k * w[i]) * std::sin(t);
        }
    }
    // The two closing ordinates at the ends go on layer 7 and the curve itself on layer 1; the pen
    // is left on layer 7.
    pen->SetCurLayer("7");
    pen->Draw_Line(x1 + dx, y1 + dy, qx[0] + dx, qy[0] + dy);
    pen->SetCurLayer("1");
    for (int i = 0; i < 8; ++i)
        pen->Draw_Line(qx[i] + dx, qy[i] + dy, qx[i + 1] + dx, qy[i + 1] + dy);
    pen->SetCurLayer("7");
    pen->Draw_Line(qx[8] + dx, qy[8] + dy, x2 + dx, y2 + dy);
}

void CGangJiaGanJian::DrawMomentCurve(CBase_SGT *pen, float dx, float dy) const {
    Curve(pen, dx, dy, M, momentScale);
}
void CGangJiaGanJian::DrawShearCurve(CBase_SGT *pen, float dx, float dy) const {
    Curve(pen, dx, dy, V, shearScale);
}

// Draws a double arrow sized by the mean axial force. In tension the tips point outwards to
// fractions 0.1 and 0.9; in compression they point inwards to 0.25 and 0.75.
void CGangJiaGanJian::DrawAxialGlyph(CBase_SGT *pen, float dx, float dy) const {
    float mean = 0;
    for (float n : N)
        mean += n;
    mean /= 9;
    // In compression h is negative, which merely mirrors the outline across its axis, as the shape
    // is symmetric. The heads are 2|h| wide and the shaft 0.8|h|. A zero mean counts as tension
    // and collapses onto the axis.
    const float h = axialScale * mean;
    const bool tension = mean >= 0;
    pen->SetCurLayer(tension ? "2" : "1");
    // point at fraction f, offset `off` across the member (left normal, or radius on an arc)
    auto P = [&](float f, float off, float *x, float *y) {
        if (!arc) {
            const float th = get_line_angle(x1, y1, x2, y2);
            PointAt(f, x, y);
            *x += off * std::cos(th + kPi / 2), *y += off * std::sin(th + kPi / 2);
        } else {
            float a0, sw, R;
            ArcAngles(&a0, &sw, &R);
            *x = xc + (R + off) * std::cos(a0 + f * sw),
            *y = yc + (R + off) * std::sin(a0 + f * sw);
        }
    };
    std::vector<std::pair<float, float>> outline; // (fraction, offset)
    // Adds one long side of the shaft. On an arc it needs points in between to follow the curve,
    // in walking order: going back from 0.75 to 0.25, 1 - f yields 0.625, 0.5, 0.375.
    auto longSide = [&](float from, float to, float off) {
        outline.push_back({from, off});
        if (arc)
            for (float f : {0.375f, 0.5f, 0.625f})
                outline.push_back({from < to ? f : 1.0f - f, off});
        outline.push_back({to, off});
    };
    if (tension) {
        outline = {{0.1f, 0}, {0.25f, h}};
        longSide(0.25f, 0.75f, 0.4f * h);
        outline.insert(outline.end(), {{0.75f, h}, {0.9f, 0}, {0.75f, -h}});
        longSide(0.75f, 0.25f, -0.4f * h);
        outline.insert(outline.end(), {{0.25f, -h}, {0.1f, 0}});
    } else {
        outline = {{0.1f, -h}, {0.1f, h}, {0.25f, 0}};
        longSide(0.25f, 0.75f, 0.4f * h);
        outline.insert(outline.end(), {{0.75f, 0}, {0.9f, h}, {0.9f, -h}, {0.75f, 0}});
        longSide(0.75f, 0.25f, -0.4f * h);
        outline.insert(outline.end(), {{0.25f, 0}, {0.1f, -h}});
    }
    // Both outlines end on their first point, so the polyline closes without a separate closing
    // segment.
    std::vector<float> xs, ys;
    for (auto [f, off] : outline) {
        float x, y;
        P(f, off, &x, &y);
        xs.push_back(x + dx), ys.push_back(y + dy);
    }
    pen->Draw_PLine(int(xs.size()), xs.data(), ys.data());
}

// ux and uy are components along the global axes, so they are added to x and y directly, with no
// turn into the member's direction.
void CGangJiaGanJian::DrawDeflection(CBase_SGT *pen, float dx, float dy) const {
    float qx[9], qy[9];
    for (int i = 0; i < 9; ++i) {
        PointAt(i / 8.0f, &qx[i], &qy[i]);
        qx[i] += dispScale * ux[i], qy[i] += dispScale * uy[i];
    }
    for (int i = 0; i < 8; ++i)
        pen->Draw_Line(qx[i] + dx, qy[i] + dy, qx[i + 1] + dx, qy[i + 1] + dy);
}

// Each section is designed twice, once for bars and once for stirrups. Results are copied out of
// col before the next set_value, since the same object serves all three sections.
void CGangJiaGanJian::DesignSections(FILE *fp, PJ_COLUMN *col, float spacing, float supFactor,
                                     float midFactor) {
    static const char *const kHead[3] = {"**左截面:", "**中截面:", "**右截面:"};
    const float f = factor1 * factor2, L = GetLength();
    auto note = [&](int s) {
        if (fp && col->if_CJCX() == 1) {
            KvFprintf(fp, "%s\n", kHead[s]);
            col->Out_CJCX(fp);
        }
    };
    for (int s = 0; s < 3; ++s) {
        const int st = 4 * s;
        // Section s reads station 4s. The end sections take supFactor, the middle one midFactor: M
        // = 50 kN·m, both general factors 1 and midFactor 1.2 give 60e6 N·mm. Shear and axial
        // force get no section factor.
        const float Md = M[st] * 1e6f * f * (s == 1 ? midFactor : supFactor); // N·mm
        const float Vd = V[st] * 1000 * f, Nd = N[st] * 1000 * f;             // N
        // memberkit pairs Mx (depth h) with the shear Vy: both act in the frame's plane.
        col->set_value(Md, 0, 0, Vd, Nd, B, H, L, COLUMN_RECT, 0, 2, 0);
        col->ZhouYaBi();
        col->PianLaYa();
        // One area is stored for both faces, so the bars are symmetric: As for upper and lower,
        // Asy for the two sides.
        upper[s] = lower[s] = col->As;
        leftSide[s] = rightSide[s] = col->Asy;
        barFail[s] = col->bFail;
        note(s);
        // The same actions are loaded again so that the stirrup design starts from the inputs and
        // not from values left by the bar design.
        col->set_value(Md, 0, 0, Vd, Nd, B, H, L, COLUMN_RECT, 0, 2, 0);
        col->ZhouYaBi();
        col->LaYaJian_y();
        // Avy is an area per mm of length; 0.5 mm²/mm at a spacing of 200 mm gives 100 mm².
        stirrup[s] = col->Avy * spacing;
        stirrupFail[s] = col->bShearFail;
        note(s);
    }
}

std::string FrameBarText(float area, int fail) {
    return fail ? KvFormat("%9s", "——") : KvFormat("%9.1f", area);
}

// The list is emptied before the file is opened, so a failure there leaves no members of an
// earlier model behind.
int ReadFrameStructure(std::vector<CGangJiaGanJian> &members) {
    members.clear();
    struc_ld_file_Frm s("STRUC_LD.FB");
    if (!s.ok()) {
        tell_error(301, "读入梁信息时发生错误");
        return 0;
    }
    s.read_fixpoint();
    s.read_beam();
    members.resize(s.beam_count());
    for (int i = 0; i < s.beam_count(); ++i) {
        const float *v = s.beam(i);
        CGangJiaGanJian &m = members[i];
        // The file counts arc and material from 1, the member from 0: a stored 1 becomes 0,
        // straight or reinforced concrete. Coordinates are in metres and are multiplied by 1000
        // below; H and B are taken unscaled.
        m.arc = int(v[0]) - 1, m.material = int(v[1]) - 1, m.grade = int(v[10]);
        m.xc = v[8] * 1000, m.yc = v[9] * 1000;
        m.sectionData[0] = int(v[2]), m.sectionData[1] = int(v[3]);
        m.H = v[4], m.B = v[5];
        m.x1 = v[11] * 1000, m.y1 = v[12] * 1000, m.x2 = v[13] * 1000, m.y2 = v[14] * 1000;
        m.label = i + 1;
    }
    return 1;
}

// Needs the members from ReadFrameStructure first: the beam count must equal their number, and
// results are matched to members purely by position.
int ReadFrameForces(std::vector<CGangJiaGanJian> &members) {
    force_file_Frm f("FORCE.FB");
    if (!f.ok()) {
        tell_error(301, "打不开有限元计算内力文件 ！");
        return 0;
    }
    // a file without a load case holds no result: the run fails rather than
    // report zeros as forces
    if (f.case_count() < 1 || f.beam_count() != int(members.size()) || !f.read_beam(0)) {
        tell_error(301, "读入梁内力信息时发生错误");
        return 0;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const float *v = f.beam(int(i));
        CGangJiaGanJian &m = members[i];
        for (int j = 0; j < 9; ++j) {
            m.M[j] = v[kFfM + j], m.N[j] = v[kFfN + j], m.V[j] = v[kFfV + j];
            m.ux[j] = v[kFfUx + j], m.uy[j] = v[kFfUy + j];
        }
    }
    // The values have been copied into the members by now; the row pointers from f.beam are not
    // used after this.
    f.free_beam();
    return 1;
}

// i must be a valid index into m_members, as it is not checked here. The node references in the
// row are positions counted from 1; a position outside the node table gives node number 0.
void TakePreparedMember(CGangJiaGanJian &m, const CForm_YXY_Dat_Frm &former, std::size_t i) {
    const auto &f = former.m_members[i];
    m.number = int(f[0]);
    m.hidden = int(f[5]);
    const int s = int(f[1]) - 1, e = int(f[2]) - 1, nn = int(former.m_nodes.size());
    m.startNode = s >= 0 && s < nn ? int(former.m_nodes[s][0]) : 0;
    m.endNode = e >= 0 && e < nn ? int(former.m_nodes[e][0]) : 0;
}
