// Circular shell drawings: ordinate diagrams along the drawn meridian, the
// bar diagrams, the radius of each station and the two value tables.
#include "shells/shell_draw.h"
#include "shells/shell_draw_common.h"

#include <algorithm>
#include <cmath>

using namespace shelldraw;

namespace {
// The meridian is drawn at this fixed radius whatever the real size; its centre (30, -30) puts the
// crown at (30, 0).
constexpr float kArcRadius = 30, kCentreX = 30, kCentreY = -30;
} // namespace

// Fills phi, x and y, which the arc diagrams read, so it must run before them. Stations start at
// the crown and go left and down: with r/R = 0.6 the sine is 0.6 and the cosine 0.8, giving x = 30
// - 18 = 12 and y = 24 - 30 = -6.
void CCirShellDrawer::PlaceStations() {
    const CTotalData2 &d = m_rec;
    // The clamp keeps asin from returning NaN when rounding or input puts r beyond R.
    const auto angle = [&](float r) { return std::asin(std::clamp(r / d.R, -1.0f, 1.0f)); };
    for (int k = 0; k < CTotalData2::kStations; ++k) {
        float r = d.a * k / 10;
        if (k == 11)
            r = d.r0;
        else if (k == 12)
            r = d.a - d.bw / 1000.0f;
        // This phi is the drawer's slope angle in radians; the record's phi is the computed
        // rotation, which is plotted as a value.
        phi[k] = d.R > 0 ? angle(r) : 0;
        x[k] = kCentreX - kArcRadius * std::sin(phi[k]);
        y[k] = kArcRadius * std::cos(phi[k]) - kArcRadius;
    }
}

void CCirShellDrawer::DrawArc(DXF &dxf) const {
    // The angle is measured from the crown at 90 degrees: a/R = 0.6 draws from 90 to about 126.9
    // degrees.
    const float sweep = m_rec.R > 0 ? std::asin(std::min(1.0f, m_rec.a / m_rec.R)) : 0;
    dxf.Write_Arc(kCentreX, kCentreY, 0, kArcRadius, 90, 90 + sweep / 3.14f * 180, 1, "0",
                  "BYLAYER", "BYLAYER");
}

void CCirShellDrawer::DrawTitle(DXF &dxf, const char *text) const {
    Text(dxf, 17, -20, 1.5f, text, "HZ");
}

// Draws one sloping ordinate per station, sized relative to the largest absolute value, which gets
// 3 units before the cosine factor. With a maximum of 100, a value of 50 at the crown runs from
// (30, 0) to (31.5, -1.5). Positive values go right and down, negative ones left and up.
void CCirShellDrawer::DrawOrdinates(DXF &dxf, const float *values, float scale,
                                    const char *format) const {
    float m = 0;
    for (int k = 0; k < CTotalData2::kStations; ++k)
        m = std::max(m, std::fabs(values[k]));
    for (int k = 0; k < CTotalData2::kStations; ++k) {
        const float v = values[k];
        // all values 0: no ordinate, only the printed zeros
        const float L = m > 0 ? 3 * std::fabs(v) / m : 0, c = std::cos(phi[k]);
        if (L > 0) {
            if (v > 0)
                Line(dxf, x[k], y[k], x[k] + L * c, y[k] - L * c);
            else
                Line(dxf, x[k], y[k], x[k] - L * c, y[k] + L * c);
        }
        // scale changes only the printed number, as in metres to millimetres; the ordinates are
        // relative and need no conversion.
        const std::string text = KvFormat(format, v * scale);
        // The number stands on the side away from its ordinate; a zero takes the same place as a
        // negative value.
        if (v > 0)
            Text(dxf, x[k] - 0.5f, y[k] + 0.7f, 0.3f, text);
        else
            Text(dxf, x[k] + 0.3f, y[k] - 0.7f, 0.3f, text);
    }
}

// Marks each station with one line centred on it, its length set by the top bar areas; the bottom
// areas appear as numbers only.
void CCirShellDrawer::DrawBars(DXF &dxf, const float *top, const float *bottom, bool hoop) const {
    float m = 0;
    for (int k = 0; k < CTotalData2::kStations; ++k)
        m = std::max(m, hoop ? std::fabs(top[k]) : top[k]);
    // The bar lines fall one unit for each unit to the right, so text turned by this angle runs
    // along them.
    const float angle = std::atan(1.0f) * 180 / 3.1415927f - 90; // −45°
    for (int k = 0; k < CTotalData2::kStations; ++k) {
        const float L = m > 0 ? 3 * std::fabs(top[k]) / m * std::cos(phi[k]) : 0;
        if (L > 0) {
            Line(dxf, x[k], y[k], x[k] + L, y[k] - L);
            Line(dxf, x[k], y[k], x[k] - L, y[k] + L);
        }
        Text(dxf, x[k] - 1.5f * L, y[k] + 1.5f * L, 0.3f, KvFormat("上侧: %.2f", top[k]), "HZ",
             angle);
        Text(dxf, x[k] + L, y[k] - L, 0.3f, KvFormat("下侧: %.2f", bottom[k]), "HZ", angle);
    }
}

void CCirShellDrawer::DrawRing(DXF &dxf) const {
    const CTotalData2 &d = m_rec;
    Text(dxf, -5, 0, 1, "环梁内力及配筋", "HZ");
    Text(dxf, -5, -5, 1, "拉力(kN)=", "HZ");
    Text(dxf, -5, -10, 1, "弯矩(kN.m)=", "HZ");
    Text(dxf, -5, -15, 1, "上侧配筋面积(mm2)=", "HZ");
    Text(dxf, -5, -20, 1, "下侧配筋面积(mm2)=", "HZ");
    Text(dxf, 0.5f, -5, 1, KvFormat("%.1f", d.T));
    Text(dxf, 1, -10, 1, KvFormat("%.1f", d.Mr));
    Text(dxf, 4, -15, 1, KvFormat("%.1f", d.ringAsTop));
    Text(dxf, 4, -20, 1, KvFormat("%.1f", d.ringAsBottom));
}

void CCirShellDrawer::DrawEdgeValues(DXF &dxf) const {
    const CTotalData2 &d = m_rec;
    // The last station, k = 12, is the one on the ring beam's section, not the rim station k = 10.
    const int e = CTotalData2::kStations - 1;
    Text(dxf, 0, 0, 0.8f, "壳与边梁交点处的内力及位移:", "HZ");
    const char *labels[7] = {
        "经向内力(kN/m)=", "环向内力(kN/m)=", "经向弯矩(kN.m/m)=", "经向切力(kN/m)=",
        "法向位移(mm)=",   "经向位移(mm)=",   "经向转角(弧度)="};
    const std::string values[7] = {KvFormat("%.1f", d.N[e]),  KvFormat("%.1f", d.H[e]),
                                   KvFormat("%.1f", d.M[e]),  KvFormat("%.1f", d.Q[e]),
                                   Millimetres(d.w[e]),       Millimetres(d.v[e]),
                                   KvFormat("%.4f", d.phi[e])};
    // Labels and values are paired by index and must stay in the same order; the rows run from y =
    // -2 to y = -14.
    for (int i = 0; i < 7; ++i) {
        Text(dxf, 0, -2.0f * (i + 1), 0.8f, labels[i], "HZ");
        Text(dxf, 10, -2.0f * (i + 1), 0.8f, values[i]);
    }
}

// Ties each drawing to its result number and returns the sum of what the Draw calls report. The
// numbers, not the order of the calls, identify a drawing: ring and edge values are drawn before
// the displacements but are numbers 7 and 11. The report pastes items 0 to 10 by these same
// numbers, so a change in the enum must be carried there.
int CCirShellDrawer::DrawAll(KvRunFiles *run) {
    const CTotalData2 &d = m_rec;
    PlaceStations();
    int written = 0;
    // Result numbers of the record's list.
    enum { kN, kH, kM, kQ, kW, kV, kPhi, kRing, kRadius, kMer, kHoop, kEdge };
    // The meridian, its title and what stands along it.
    const auto onArc = [&](int result, const char *title, const std::function<void(DXF &)> &body) {
        written += Draw(run, d, result, [&](DXF &dxf) {
            DrawArc(dxf);
            DrawTitle(dxf, title);
            body(dxf);
        });
    };
    const auto diagram = [&](int result, const char *title, const float *values, float scale,
                             const char *format) {
        onArc(result, title, [&](DXF &dxf) { DrawOrdinates(dxf, values, scale, format); });
    };
    diagram(kN, "经向内力图(kN/m)", d.N, 1, "%.1f");
    diagram(kH, "环向内力图(kN/m)", d.H, 1, "%.1f");
    diagram(kM, "经向弯矩图(kN.m/m)", d.M, 1, "%.1f");
    diagram(kQ, "经向切力图(kN/m)", d.Q, 1, "%.1f");
    written += Draw(run, d, kRing, [&](DXF &dxf) { DrawRing(dxf); });
    written += Draw(run, d, kEdge, [&](DXF &dxf) { DrawEdgeValues(dxf); });
    diagram(kW, "法向位移图(mm)", d.w, 1000, "%.2f");
    diagram(kV, "经向位移图(mm)", d.v, 1000, "%.2f");
    diagram(kPhi, "经向转角图(弧度)(顺时针为正)", d.phi, 1, "%.4f");
    onArc(kRadius, "半径(m)", [&](DXF &dxf) {
        for (int k = 0; k < CTotalData2::kStations; ++k)
            Text(dxf, x[k] + 0.3f, y[k] + 0.3f, 0.3f, KvFormat("%.1f", d.r[k]));
    });
    onArc(kMer, "经向配筋图(mm2)",
          [&](DXF &dxf) { DrawBars(dxf, d.asMerTop, d.asMerBottom, false); });
    onArc(kHoop, "环向配筋图(mm2)",
          [&](DXF &dxf) { DrawBars(dxf, d.asHoopTop, d.asHoopBottom, true); });
    return written;
}
