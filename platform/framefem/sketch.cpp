// Support and load symbols of a frame model on the computing sketch.
#include "framefem.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

namespace {
// Draws the supports and loads of a frame model as lines and small circles, at the model's own
// coordinates shifted by dx, dy. Symbol sizes are multiples of m_textScale, while m_loadScale
// turns the intensity of a distributed load into a length. Member loads are placed through
// AlongMember, which turns a distance along a line into a point and a normal; supports and node
// loads sit on their node directly. The load case is not looked at, so loads of different cases
// are drawn together.
struct Pt {
    double x, y;
};
constexpr int kMaxOrdinates = 200; // ordinates of one distributed load at most

// Point at distance s along a member and its right-hand normal.
void AlongMember(const CJsBzData_Frm &m, const FrmLine &l, double s, Pt *p, Pt *n) {
    const FrmNode *a = m.FindNode(l.start), *b = m.FindNode(l.end);
    if (!l.arc) {
        // The floor of 1e-9 keeps coincident nodes from dividing by zero. A beam drawn left to
        // right has c = 1 and sn = 0, hence the normal (0, -1), downward.
        const double L = std::max(std::hypot(b->x - a->x, b->y - a->y), 1e-9);
        const double c = (b->x - a->x) / L, sn = (b->y - a->y) / L;
        *p = {a->x + c * s, a->y + sn * s};
        *n = {sn, -c};
        return;
    }
    const double R = std::max(std::hypot(a->x - l.xc, a->y - l.yc), 1e-9);
    const double a0 = std::atan2(a->y - l.yc, a->x - l.xc);
    // Arcs are walked anticlockwise from the start node, whose distance from the centre is the
    // radius: from (5, 0) around the origin, s = 7.854 gives an angle of 1.5708 and the point (0,
    // 5).
    const double t = a0 + s / R;
    *p = {l.xc + R * std::cos(t), l.yc + R * std::sin(t)};
    // walking anticlockwise, the right-hand side points away from the centre
    *n = {std::cos(t), std::sin(t)};
}
} // namespace

void CJianTu_StrLd_Frm::Draw_YueShu(const CJsBzData_Frm *model, CBase_SGT *pen, double dx,
                                    double dy) const {
    if (!model || !pen)
        return;
    const double c = m_textScale;
    for (const FrmSupport &s : model->supports) {
        const FrmNode *n = model->FindNode(s.node);
        if (!n)
            continue;
        const float x = float(n->x + dx), y = float(n->y + dy);
        if (s.code == 3 || s.code == 4) { // clamp: base line with hatch
            pen->Draw_Line(x - 1.5 * c, y, x + 1.5 * c, y);
            for (int i = 0; i < 4; ++i) {
                const float x0 = float(x - 1.5 * c + i * c);
                pen->Draw_Line(x0, y, float(x0 + 0.6 * c), float(y - 0.8 * c));
            }
        } else if (s.code == 5) { // spring: zigzag from the node along its direction, then a base
            // The direction (ux, uy) runs against the support's angle: at 90 degrees it is (0,
            // -1), so the spring hangs below the node.
            const double a = s.angle * 3.14159265358979323846 / 180, ux = -std::cos(a),
                         uy = -std::sin(a);
            double px = x, py = y;
            for (int i = 1; i <= 6; ++i) {
                // Six steps of half a symbol size swing to alternate sides; the last has no swing,
                // so the zigzag ends on its axis, 3c from the node (0.6 for c = 0.2).
                const double side = i == 6 ? 0 : (i % 2 ? 0.5 : -0.5) * c;
                const double qx = x + ux * 0.5 * c * i - uy * side,
                             qy = y + uy * 0.5 * c * i + ux * side;
                pen->Draw_Line(float(px), float(py), float(qx), float(qy));
                px = qx, py = qy;
            }
            pen->Draw_Line(float(px + uy * c), float(py - ux * c), float(px - uy * c),
                           float(py + ux * c));
        } else { // hinge (and roller: a second base line)
            pen->Draw_Line(x, y, float(x - c), float(y - 1.5 * c));
            pen->Draw_Line(x, y, float(x + c), float(y - 1.5 * c));
            pen->Draw_Line(float(x - 1.5 * c), float(y - 1.5 * c), float(x + 1.5 * c),
                           float(y - 1.5 * c));
            if (s.code == 2)
                pen->Draw_Line(float(x - 1.5 * c), float(y - 2 * c), float(x + 1.5 * c),
                               float(y - 2 * c));
        }
    }
}

void CJianTu_StrLd_Frm::Draw_HeZai(const CJsBzData_Frm *model, CBase_SGT *pen, double dx,
                                   double dy) const {
    if (!model || !pen)
        return;
    const double c = m_textScale;
    for (const FrmMember &m : model->members) {
        const FrmLine *l = model->FindLine(m.line);
        if (!l)
            continue;
        for (const FrmLoad &ld : m.loads) {
            if (ld.type == 8) {
                if (std::fabs(ld.v[1]) < 1e-5 && std::fabs(ld.v[4]) < 1e-5)
                    continue;
                const double a = ld.v[2], b = ld.v[3];
                // one ordinate every 1.5 symbol sizes, in whatever unit the model is drawn
                const double gap = 1.5 * c;
                // Counts intervals, not ordinates: a load 6 long at c = 0.2 has a gap of 0.3 and
                // gives 20 intervals with 21 ordinates. A load of zero length still gets one, and
                // a symbol size of 0 skips the division.
                const int steps =
                    gap > 0 ? std::clamp(int(std::lround((b - a) / gap)), 1, kMaxOrdinates) : 1;
                Pt prev{}, p{}, n{};
                for (int i = 0; i <= steps; ++i) {
                    const double s = a + (b - a) * i / steps;
                    // Linear between the two end intensities: from 10 to 20 the middle ordinate is
                    // 15.
                    const double q = ld.v[1] + (ld.v[4] - ld.v[1]) * i / steps;
                    AlongMember(*model, *l, s, &p, &n);
                    // the diagram stands on the side the load comes from
                    const Pt o{p.x - n.x * q * m_loadScale, p.y - n.y * q * m_loadScale};
                    pen->Draw_Line(float(p.x + dx), float(p.y + dy), float(o.x + dx),
                                   float(o.y + dy));
                    if (i > 0)
                        pen->Draw_Line(float(prev.x + dx), float(prev.y + dy), float(o.x + dx),
                                       float(o.y + dy));
                    prev = o;
                }
            } else if (ld.type == 1) {
                Pt p{}, n{};
                AlongMember(*model, *l, ld.v[2], &p, &n);
                // The length does not follow the size of the force, only its sign: a negative
                // force puts the line on the other side of the member.
                const double len = 3 * c * m_forceScale * (ld.v[1] < 0 ? -1 : 1);
                pen->Draw_Line(float(p.x - n.x * len + dx), float(p.y - n.y * len + dy),
                               float(p.x + dx), float(p.y + dy));
                pen->Draw_Circle(float(p.x + dx), float(p.y + dy), float(0.2 * c));
            }
        }
    }
    for (const FrmNodeLoad &l : model->nodeLoads) {
        const FrmNode *n = model->FindNode(l.node);
        const double f = std::hypot(l.fx, l.fy);
        // A node load that is a couple alone has no direction to draw, and dividing by its f would
        // be a division by zero.
        if (!n || f < 1e-9)
            continue;
        const double len = 3 * c * m_forceScale;
        // The line starts upstream of the force and ends at the node: Fx = 3, Fy = -4 with len =
        // 0.6 starts 0.36 to the left and 0.48 above.
        pen->Draw_Line(float(n->x - l.fx / f * len + dx), float(n->y - l.fy / f * len + dy),
                       float(n->x + dx), float(n->y + dy));
        pen->Draw_Circle(float(n->x + dx), float(n->y + dy), float(0.2 * c));
    }
}
