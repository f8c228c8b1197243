// The lining's drawing helpers: thick arcs (faces at R ± t(φ)/2, true arcs where the thickness is
// constant), the arch's outline drawn through them, and the support symbols with their marks on
// the side asked for.
#include "lining_fixture.h"

#include "lining/shapes/gongxing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr float kPi = 3.1415927f;

std::vector<const DxfEntity *> OfKind(const CBase_SGT &pen, DxfKind kind, int color = -1) {
    std::vector<const DxfEntity *> out;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == kind && (color < 0 || e.color == color))
            out.push_back(&e);
    return out;
}
} // namespace

// Polylines of the given steps at R ± t/2 with t linear in the angle; thicknesses
// within 0.01 of each other (or no steps) give two true arcs at R ± (t1 + t2)/4.
TEST(ThickArc, FacesFollowTheThicknessLaw) {
    struct Case {
        const char *name;
        float t1, t2;
        int steps, mode;
        size_t polylines, arcs;
    } cases[] = {
        {"varying, both faces", 90, 60, 8, 0, 2, 0},
        {"varying, inner face", 90, 60, 8, 1, 1, 0},
        {"varying, outer face", 90, 60, 8, 2, 1, 0},
        {"constant within 0.01", 60, 60.005f, 8, 0, 0, 2},
        {"no steps", 90, 60, 0, 0, 0, 2},
        {"constant, outer face", 60, 60, 50, 2, 0, 1},
    };
    const float cx = 100, cy = -200, R = 500, a1 = 150 * kPi / 180, a2 = kPi / 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CLining_GongXing lin;
        CBase_SGT pen;
        pen.New_MemDxf();
        ASSERT_EQ(0, lin.DrawThickArc(&pen, cx, cy, R, a1, a2, c.t1, c.t2, c.steps, c.mode));
        const auto plines = OfKind(pen, DxfKind::Polyline), arcs = OfKind(pen, DxfKind::Arc);
        ASSERT_EQ(c.polylines, plines.size());
        ASSERT_EQ(c.arcs, arcs.size());
        for (const DxfEntity *p : plines) {
            ASSERT_EQ(static_cast<size_t>(c.steps) + 1, p->verts.size());
            // the face's side from its first vertex: outer beyond R
            const float first = std::hypot(p->verts[0].x - cx, p->verts[0].y - cy);
            const float face = first > R ? 0.5f : -0.5f;
            if (c.mode) {
                EXPECT_EQ(c.mode == 2, face > 0);
            }
            for (size_t k = 0; k < p->verts.size(); ++k) {
                const float u = float(k) / c.steps, a = a1 + (a2 - a1) * u;
                const float r = R + face * (c.t1 + (c.t2 - c.t1) * u); // R ± t(φ)/2
                // float geometry at a radius of 500: 1e-3 drawing units
                EXPECT_NEAR(cx + r * std::cos(a), p->verts[k].x, 1e-3) << k;
                EXPECT_NEAR(cy + r * std::sin(a), p->verts[k].y, 1e-3) << k;
            }
        }
        for (const DxfEntity *e : arcs) {
            const float d = (c.t1 + c.t2) / 4;
            EXPECT_TRUE(std::fabs(e->r - (R + d)) < 1e-3f || std::fabs(e->r - (R - d)) < 1e-3f)
                << e->r;
            EXPECT_FLOAT_EQ(cx, e->x1);
            EXPECT_FLOAT_EQ(cy, e->y1);
            EXPECT_NEAR(90, e->a0, 1e-3); // counter-clockwise from the smaller angle
            EXPECT_NEAR(150, e->a1, 1e-3);
        }
    }
    CLining_GongXing lin;
    EXPECT_EQ(-1, lin.DrawThickArc(nullptr, 0, 0, 1, 0, 1, 1, 2, 10, 0));
}

// The arch (centre line radius 5 m, springing 150° and 30°, thickness 0.9 m there
// and 0.6 m at the crown) drawn at its scale: every face vertex lies at
// R ± t(φ)/2 with t linear in the angle; of one thickness its faces are four arcs.
TEST(ThickArc, ArchFacesLieOnTheThicknessLaw) {
    CLining_GongXing arch;
    arch.drawingScale = 100;
    float cx = 0, cy = 0;
    arch.GetArchCentre(&cx, &cy);
    const float s = arch.drawingScale, R = arch.radius;
    const float springing = (90 + arch.angleLeft) * kPi / 180;
    CBase_SGT pen;
    pen.New_MemDxf();
    ASSERT_EQ(0, arch.DrawOutline(&pen));
    size_t checked = 0;
    for (const DxfEntity *p : OfKind(pen, DxfKind::Polyline, 7)) {
        if (p->verts.size() <= 20)
            continue; // the support's marks
        for (const DxfVertex &v : p->verts) {
            const float dx = v.x / s - cx, dy = v.y / s - cy;
            // the polar angle on the left half (the right one mirrored), 0 at the springing
            const float phi = kPi - std::atan2(dy, std::fabs(dx));
            const float u = (springing - phi) / (springing - kPi / 2);
            const float t =
                arch.springThicknessLeft + (arch.crownThickness - arch.springThicknessLeft) * u;
            const float d = std::hypot(dx, dy);
            // metres from float drawing units at a scale of 100: 1e-4 m
            EXPECT_NEAR(R + (d > R ? 0.5f : -0.5f) * t, d, 1e-4) << phi;
            ++checked;
        }
    }
    EXPECT_GE(checked, 4u * 51u); // two faces of each half, 50 steps
    EXPECT_TRUE(OfKind(pen, DxfKind::Arc, 7).empty());

    arch.crownThickness = arch.springThicknessLeft;
    CBase_SGT constant;
    constant.New_MemDxf();
    ASSERT_EQ(0, arch.DrawOutline(&constant));
    const auto arcs = OfKind(constant, DxfKind::Arc, 7);
    ASSERT_EQ(4u, arcs.size());
    for (const DxfEntity *e : arcs) {
        const float t = arch.crownThickness;
        EXPECT_TRUE(std::fabs(e->r / s - (R + t / 2)) < 1e-4f ||
                    std::fabs(e->r / s - (R - t / 2)) < 1e-4f)
            << e->r;
    }
}

// Types are clamped to 0..2; the side flag puts every mark on one side of the
// foot line (left of its direction with 1); the hinge is a circle of the
// spacing's radius off the foot's middle, the fixed support's line runs past the
// foot by the stroke length, the elastic one has two springs from L/4 and 3L/4.
TEST(SupportSymbol, MarksStandOnTheSideAsked) {
    struct Case {
        int type, side;
        size_t circles, springs;
    } cases[] = {
        {-3, 1, 1, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 2}, {9, 0, 0, 2},
    };
    // a foot 60 long from (10, 20) at 30°; spacing 5, stroke 20
    const float x1 = 10, y1 = 20, L = 60, a = 30 * kPi / 180, w = 5, b = 20;
    const float ux = std::cos(a), uy = std::sin(a), x2 = x1 + L * ux, y2 = y1 + L * uy;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " side " << c.side);
        CLining_GongXing lin;
        CBase_SGT pen;
        pen.New_MemDxf();
        ASSERT_EQ(0, lin.DrawSupportSymbol(&pen, c.type, x1, y1, x2, y2, c.side, -w, b));
        const float sign = c.side ? 1.0f : -1.0f;
        // along the foot and off it towards the side asked
        auto along = [&](float x, float y) { return (x - x1) * ux + (y - y1) * uy; };
        auto off = [&](float x, float y) { return sign * (-(x - x1) * uy + (y - y1) * ux); };
        for (const DxfEntity &e : pen.Entities()) {
            if (e.kind == DxfKind::Line) {
                EXPECT_GT(off(e.x1, e.y1), -1e-3);
                EXPECT_GT(off(e.x2, e.y2), -1e-3);
            }
            for (const DxfVertex &v : e.verts)
                EXPECT_GT(off(v.x, v.y), -1e-3);
        }
        const auto circles = OfKind(pen, DxfKind::Circle);
        ASSERT_EQ(c.circles, circles.size());
        for (const DxfEntity *e : circles) {
            EXPECT_NEAR(w, e->r, 1e-4);
            EXPECT_NEAR(L / 2, along(e->x1, e->y1), 1e-3);
            EXPECT_NEAR(w, off(e->x1, e->y1), 1e-3);
        }
        const auto springs = OfKind(pen, DxfKind::Polyline);
        ASSERT_EQ(c.springs, springs.size());
        for (size_t k = 0; k < springs.size(); ++k) {
            EXPECT_NEAR((k ? 3 : 1) * L / 4, along(springs[k]->verts[0].x, springs[k]->verts[0].y),
                        1e-3);
            EXPECT_NEAR(0, off(springs[k]->verts[0].x, springs[k]->verts[0].y), 1e-3);
        }
        // the line across the foot: 0..L, the fixed support's −b..L + b
        const DxfEntity *foot = OfKind(pen, DxfKind::Line).front();
        const bool fixed = c.type == 1;
        EXPECT_NEAR(fixed ? -b : 0, along(foot->x1, foot->y1), 1e-3);
        EXPECT_NEAR(fixed ? L + b : L, along(foot->x2, foot->y2), 1e-3);
        EXPECT_NEAR(0, off(foot->x2, foot->y2), 1e-3);
    }
}

// The arch's supports stand across its feet, their marks away from the arch:
// nothing of them reaches along the arch past the foot line.
TEST(SupportSymbol, ArchSupportsStandAwayFromTheArch) {
    CLining_GongXing arch;
    arch.drawingScale = 100;
    float cx = 0, cy = 0;
    arch.GetArchCentre(&cx, &cy);
    const float s = arch.drawingScale, a = (90 + arch.angleLeft) * kPi / 180;
    // the left foot and the arch's direction from it (towards the crown)
    const float fx = cx + arch.radius * std::cos(a), fy = cy + arch.radius * std::sin(a);
    const float tx = std::sin(a), ty = -std::cos(a);
    for (int type : {0, 1, 2}) {
        arch.supportTypeLeft = type;
        CBase_SGT pen;
        pen.New_MemDxf();
        ASSERT_EQ(0, arch.DrawOutline(&pen));
        auto towardsArch = [&](float x, float y) { return (x / s - fx) * tx + (y / s - fy) * ty; };
        size_t marks = 0;
        for (const DxfEntity &e : pen.Entities()) {
            const float x = e.verts.empty() ? e.x1 : e.verts[0].x;
            if (e.color != 7 || x > 0 ||
                (e.kind != DxfKind::Line && e.kind != DxfKind::Circle &&
                 !(e.kind == DxfKind::Polyline && e.verts.size() <= 20)))
                continue; // the left support only (the dimensions are in colour 4)
            ++marks;
            const float reach = e.kind == DxfKind::Circle ? e.r / s : 0;
            if (e.kind != DxfKind::Polyline) {
                EXPECT_LT(towardsArch(e.x1, e.y1) + reach, 1e-4) << type;
            }
            if (e.kind == DxfKind::Line) {
                EXPECT_LT(towardsArch(e.x2, e.y2), 1e-4) << type;
            }
            for (const DxfVertex &v : e.verts)
                EXPECT_LT(towardsArch(v.x, v.y), 1e-4) << type;
        }
        EXPECT_GT(marks, 4u) << type;
    }
}
