// Checks of the shapes' dimensions and the drawings of a lining's chain figure.
#include "lining/shapes/figure.h"

#include "lining/chenqidata.h"

#include "services/kvstrings.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Fixed arrays in DrawFigureCentreline and DrawFigureFaceArrows hold kFaceSteps + 1 points (25
// here), because both ends of the run are included. FigureFaces samples each face at the same
// fractions k/24.
constexpr int kFaceSteps = 24; // polyline steps of a member's faces and centre line

// Kinds up to 2 print one decimal, higher ones three. The value printed is the one from
// FigureDiagramValue, so kinds 3 and 4 are already multiplied by 1000 when they get here.
const char *LabelFormat(int kind) {
    return kind <= 2 ? "%.1f" : "%.3f";
}

// Passes drawn from a member's own nodes: 1 with the left half, 0 with the right
// half of a whole model, or (mirrored figure) both, pass 0 as the mirror.
bool DrawnOnPass(const ChainFigure &fig, const FigureMember &m, int pass) {
    // A member whose side is neither 0 nor 1 is drawn on no pass. In a mirrored figure side 0 is
    // skipped as well, since pass 0 draws the side 1 members again with x negated by the caller.
    return fig.mirrored ? m.side == 1 : m.side == (pass ? 1 : 0);
}
// The centre line under a result drawing, then the drawing's colour.
void BeginResultDrawing(CBase_SGT *pen, const ChainFigure &fig, float s, float th) {
    // The pen environment is left pushed, so each caller must end with its own Pop_ENV. Colour 3
    // is set last because the centre line is drawn in colour 7 and the curves that follow must not
    // take that over.
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("7");
    DrawFigureCentreline(pen, fig, s, 0.2f * th);
    pen->SetCurColor("3");
}
} // namespace

// Both ends of the chain get the same rows, those GetBoundaryMatrix writes for a first argument of
// 0.
void CutChainEnds(LiningChain &chain) {
    CLining::GetBoundaryMatrix(0, chain.start.rows);
    CLining::GetBoundaryMatrix(0, chain.end.rows);
}

// The rectangle is centred on x = 0 and starts at y = 0, with top holding the smaller y: halfWidth
// 3 and height 5 give left −3, right 3, top 0, bottom 5. A null rect returns −1 and nothing is
// written.
int SymmetricBound(CFRect *rect, float halfWidth, float height) {
    if (!rect)
        return -1;
    rect->left = -halfWidth;
    rect->right = halfWidth;
    rect->top = 0;
    rect->bottom = height;
    return 0;
}

// A null report or a lining without an owner gives −1 silently, while a segment count below 1 also
// raises a message. Callers must stop on −1 and not use it as a count; the report itself is only
// tested here, not written to.
int AnalysisSegments(const CLining &lin, FILE *report) {
    if (!report || !lin.owner)
        return -1;
    const int n = lin.owner->segmentsPerMember;
    if (n >= 1)
        return n;
    tell_error1(201, "计算分段数%d不合理，应至少为1，不能计算！", n);
    return -1;
}

// Unlike AnalysisSegments this cannot fail: without an owner it gives 10, and a count of 0 or less
// becomes 1, so code that divides by the result never divides by zero.
int DrawingSegments(const CLining &lin) {
    return std::max(1, lin.owner ? lin.owner->segmentsPerMember : 10);
}

// The constant −1 lets a check return this call directly as its own result. The strings from
// KvPlainNumber are temporaries that live until the whole call statement ends, so their c_str()
// pointers hold during the message.
int RefuseShapeValue(const char *what, float value) {
    tell_error1(201, "衬砌参数“%s”的值%s不合理，不能计算！", what, KvPlainNumber(value).c_str());
    return -1;
}

// The margin of 0.00001 refuses zero and values that are zero but for rounding. A NaN is refused
// too, because the comparison is false for it.
int CheckPositive(const char *what, float value) {
    return value > 0.00001f ? 0 : RefuseShapeValue(what, value);
}

// Both limits are excluded, so 0 and 180 degrees are refused along with values a rounding error
// away from them. NaN fails the first comparison and is refused as well.
int CheckAngle(const char *what, float degrees) {
    return degrees > 0.00001f && degrees < 180 - 0.00001f ? 0 : RefuseShapeValue(what, degrees);
}

// The limit itself is not allowed: value 6 against limit 6 is refused. The message differs from
// RefuseShapeValue's in that it also names the limit.
int CheckBelow(const char *what, float value, float limit) {
    if (value < limit)
        return 0;
    tell_error1(201, "衬砌参数“%s”的值%s不合理，应小于%s，不能计算！", what,
                KvPlainNumber(value).c_str(), KvPlainNumber(limit).c_str());
    return -1;
}

// The thickness must stay below twice the radius, so that the inner face radius R − t/2 remains
// positive: with R = 3 a thickness of 6.2 would give −0.1 and is refused. A radius of zero or less
// skips the check and returns 0.
int CheckArcFaces(const char *heading, float radius, float tFirst, float tLast) {
    if (radius <= 0)
        return 0;
    // the member's name: the heading up to its bracket, without a lead-in
    // ("----对称只计算左拱,…" names the left arch)
    std::string name = heading ? heading : "";
    // The heading in the example above goes through these steps as follows: the dashes are erased,
    // the text is cut at the comma to 对称只计算左拱, everything up to and including 计算 is dropped, and
    // 左拱厚度 is what the message names. A heading of dashes and newlines alone becomes empty.
    name.erase(0, name.find_first_not_of("\n-"));
    name = name.substr(0, name.find_first_of("(,:\n"));
    // The last occurrence is taken, so a heading that has the word twice keeps only what follows
    // the second. Without the word the whole remaining text stays as the name.
    const size_t lead = name.rfind("计算");
    if (lead != std::string::npos)
        name.erase(0, lead + std::string("计算").size());
    name += "厚度";
    // Testing the thicker end is enough, because the thinner one then passes too. Equal
    // thicknesses report the first.
    const bool firstThicker = !(tLast > tFirst);
    return CheckBelow(name.c_str(), firstThicker ? tFirst : tLast, 2 * radius);
}

namespace {
// A rule is a std::function that may be empty, and calling an empty one throws. Here an empty rule
// means that no label is shown, so PassLabel and EndLabelRules can take one for a side or an end
// without text.
FigureLabelPlace Apply(const FigureLabelRule &r, int end, int pass, float px, float py, float cx,
                       float cy) {
    return r ? r(end, pass, px, py, cx, cy) : FigureLabelPlace{false, 0, 0};
}
} // namespace

// The label moves to the side of the curve point away from the centre line: if the centre line
// lies to the right (cx > px), the offset left is used. tieLeft decides when both have the same x,
// as at a node whose value is zero. The drawing code multiplies the offsets by the text height.
FigureLabelRule BesideLabel(float dy, float left, float right, bool tieLeft) {
    return [=](int, int, float px, float, float cx, float) {
        return FigureLabelPlace{true, cx > px || (tieLeft && cx == px) ? left : right, dy};
    };
}

// The choice depends on whether the curve point is above its own centre-line point. With equal
// heights tieOver selects over, otherwise under.
FigureLabelRule OverUnderLabel(FigureLabelPlace over, FigureLabelPlace under, bool tieOver) {
    return [=](int, int, float, float py, float, float cy) {
        return py > cy || (tieOver && py == cy) ? over : under;
    };
}

// The level is compared with py as the drawing code passes it, already multiplied by the drawing
// scale, so it has to be given in drawing units and not in model units.
FigureLabelRule OverUnderLevelLabel(FigureLabelPlace over, FigureLabelPlace under, float level) {
    return [=](int, int, float, float py, float, float) { return py > level ? over : under; };
}

FigureLabelRule FixedLabel(float dx, float dy) {
    return [=](int, int, float, float, float, float) { return FigureLabelPlace{true, dx, dy}; };
}

// Both rules are captured by copy, so the combined rule does not depend on the arguments staying
// alive. Pass 1 takes left and pass 0 takes right.
FigureLabelRule PassLabel(FigureLabelRule left, FigureLabelRule right) {
    return [=](int end, int pass, float px, float py, float cx, float cy) {
        return Apply(pass ? left : right, end, pass, px, py, cx, cy);
    };
}

// The end argument comes from the test i == n in the drawing loops: 0 at a member's first node, 1
// at its last.
FigureLabelRule EndLabelRules(FigureLabelRule first, FigureLabelRule last) {
    return [=](int end, int pass, float px, float py, float cx, float cy) {
        return Apply(end ? last : first, end, pass, px, py, cx, cy);
    };
}

// The length is R·phi, which holds only with phi in radians: R = 3 and phi = 1.5 give 4.5. The two
// end thicknesses may differ, unlike those of slabs and walls.
MemberSpan SpanOf(const ArcMember &arc) {
    return {arc.R * arc.phi, arc.R, arc.k, arc.t1, arc.t2};
}
// A radius of 0 stands for a straight member, and the single thickness is given for both ends.
MemberSpan SpanOf(const SlabMember &slab) {
    return {slab.L, 0, slab.k, slab.t, slab.t};
}
MemberSpan SpanOf(const WallMember &wall) {
    return {wall.L, 0, wall.k, wall.t, wall.t};
}

LiningChainMember ChainLink(int n, const MemberSpan &span, float joint,
                            std::function<int(const int *, const int *, double *, double *)> run) {
    LiningChainMember m;
    m.run = std::move(run);
    m.n = n;
    m.segmentLength = span.length / n;
    m.jointAngle = joint;
    m.radius = span.radius;
    m.spring = span.spring;
    return m;
}

// Angles are in radians, u runs from 0 to 1, and the normal points away from the centre whichever
// way the arc runs. Only the tangent follows the direction of travel: from angle 0 to π/2 it
// starts as (0, 1) at the point (cx + r, cy), while from π/2 to 0 it ends there as (0, −1).
std::function<NodeGeom(float)> ArcFigure(float cx, float cy, float r, float a0, float a1) {
    return [=](float u) {
        const float a = a0 + (a1 - a0) * u, c = std::cos(a), s = std::sin(a);
        const float dir = a1 >= a0 ? 1.0f : -1.0f;
        return NodeGeom{cx + r * c, cy + r * s, -dir * s, dir * c, c, s};
    };
}

// The normal is taken from the caller as it is, so it must have unit length for face offsets to
// equal half the thickness. A line of zero length gets a zero tangent instead of a division by
// zero.
std::function<NodeGeom(float)> LineFigure(float x0, float y0, float x1, float y1, float nx,
                                          float ny) {
    const float L = std::hypot(x1 - x0, y1 - y0);
    const float tx = L > 0 ? (x1 - x0) / L : 0, ty = L > 0 ? (y1 - y0) / L : 0;
    return
        [=](float u) { return NodeGeom{x0 + (x1 - x0) * u, y0 + (y1 - y0) * u, tx, ty, nx, ny}; };
}

// Each node has six values. On the mirrored half the caller sets negate, which turns the sign of
// kinds 1 and 5 and leaves the others: node[1] = 12.5 is returned as −12.5 for kind 1. An unknown
// kind gives 0.
double FigureDiagramValue(int kind, const double *node, float spring, int negate) {
    const double sign = negate ? -1.0 : 1.0;
    switch (kind) {
    case 0:
        return node[0];
    case 1:
        return sign * node[1];
    case 2:
        return node[2];
    case 3:
        return node[3] * 1000;
    case 4:
        return node[4] * 1000;
    case 5:
        return sign * node[5] * 57.2957763671875;
    case 6:
        // The spring acts only where node[4] is positive; elsewhere the value is 0 and not a
        // negative pressure. A spring of 200 with node[4] = 0.002 gives 400.
        return node[4] > 0 ? spring * node[4] * 1000 : 0.0; // kPa
    default:
        return 0;
    }
}

// Every member is drawn whatever pass the caller is on, and a mirrored figure draws each one a
// second time with x negated, so the full outline stands under a diagram of one half.
void DrawFigureCentreline(CBase_SGT *pen, const ChainFigure &fig, float s, float width) {
    float xs[kFaceSteps + 1], ys[kFaceSteps + 1];
    for (const FigureMember &m : fig.members)
        for (int mirror = 0; mirror <= (fig.mirrored ? 1 : 0); ++mirror) {
            const float mx = mirror ? -1.0f : 1.0f;
            for (int k = 0; k <= kFaceSteps; ++k) {
                const NodeGeom q = m.at(float(k) / kFaceSteps);
                xs[k] = mx * q.x * s, ys[k] = q.y * s;
            }
            pen->Draw_PLine(kFaceSteps + 1, xs, ys, width);
        }
}

namespace {
// A face near a member end: a circle about (cx, cy) of radius r, or (r < 0)
// the straight line through the end along the end tangent.
struct FaceCurve {
    // The default r of −1 makes an empty FaceCurve a straight line, which is what FaceAt returns
    // for a member that is not an arc.
    double cx = 0, cy = 0, r = -1;
};

// A member whose centre line is a circular arc: its centre, the signed radius
// ρ (> 0 where the outward normal points away from the centre) and the polar
// angles of its first and last node, unwrapped along the member.
struct MemberArcPath {
    double cx = 0, cy = 0, rho = 0;
    // Being unwrapped, these can lie outside −π to π. Their difference is the signed sweep, and
    // DrawArcFace divides by it.
    float a0 = 0, a1 = 0;
};

// The angle a turned by whole turns to within half a turn of ref.
float UnwrapNear(float a, float ref) {
    // With a = −3.0 and ref = 3.0 the gap is 6.0, more than π, so one turn is added and 3.283 is
    // returned, 0.283 from ref.
    while (a - ref > lining_angles::kPi)
        a -= lining_angles::kTwoPi;
    while (ref - a > lining_angles::kPi)
        a += lining_angles::kTwoPi;
    return a;
}

// The geometry is recovered from three samples at u = 0, 0.5 and 1, so it works for any function
// that fills NodeGeom. The middle sample gives the radius because a full circle has the same
// normal at both ends. On a false return *arc is left unchanged.
bool MemberArc(const FigureMember &m, MemberArcPath *arc) {
    const NodeGeom p = m.at(0), q = m.at(0.5f), o = m.at(1);
    const double dnx = double(p.nx) - q.nx, dny = double(p.ny) - q.ny;
    const double dn2 = dnx * dnx + dny * dny;
    // Normals that differ by less than 1e-4 count as parallel. This test must come before the
    // division by dn2.
    if (dn2 < 1e-8)
        return false; // straight
    // on a circle P − ρ·n is the centre for every point (ρ signed)
    const double rho = ((double(p.x) - q.x) * dnx + (double(p.y) - q.y) * dny) / dn2;
    // With P = (3, 0), n = (1, 0) and Q = (0, 3), n = (0, 1), the normals differ by (1, −1), so ρ
    // = (3 + 3)/2 = 3 and the centre is (0, 0). If both normals pointed inwards, ρ would be −3
    // with the same centre.
    const double cx = p.x - rho * p.nx, cy = p.y - rho * p.ny;
    // Two points always yield some ρ, so the last node must lead back to the same centre before
    // the member counts as an arc. The tolerance grows with the radius: 4e-4 for ρ = 3.
    if (std::hypot(o.x - rho * o.nx - cx, o.y - rho * o.ny - cy) > 1e-4 * (1 + std::fabs(rho)))
        return false; // not an arc: keep to the tangent
    auto angle = [&](const NodeGeom &g) {
        return static_cast<float>(std::atan2(g.y - cy, g.x - cx));
    };
    arc->cx = cx, arc->cy = cy, arc->rho = rho;
    arc->a0 = angle(p);
    // Going through the middle keeps sweeps of more than half a turn. For an arc from 0° to 270°
    // the middle is at 135° and atan2 gives −90° for the end; brought near 135° it becomes 270°,
    // whereas brought near 0° it would have stayed at −90°.
    arc->a1 = UnwrapNear(angle(o), UnwrapNear(angle(q), arc->a0));
    return true;
}

// The face at offset d off a member's centre line: the centre line's circle
// grown by d when the member is a circular arc.
FaceCurve FaceAt(const FigureMember &m, float d) {
    MemberArcPath arc;
    if (!MemberArc(m, &arc))
        return {};
    // The offset is added to the signed ρ, so a face on the normal's side shrinks when the normal
    // points to the centre: ρ = −3 with d = 0.2 gives a radius of 2.8, ρ = 3 gives 3.2.
    return {arc.cx, arc.cy, std::fabs(arc.rho + d)};
}

// Where two faces meet: their intersection nearest to `corner` (the tangents'
// corner); false when they do not meet.
bool MeetFaces(const FaceCurve &a, FacePoint pa, float tax, float tay, const FaceCurve &b,
               FacePoint pb, float tbx, float tby, FacePoint corner, FacePoint *out) {
    // Candidate points are collected here first, at most two, and the one nearest the corner is
    // chosen at the end. *out is written only when the function returns true.
    std::vector<FacePoint> hits;
    auto circleLine = [&](const FaceCurve &c, FacePoint p, double tx, double ty) {
        // |p + λt − C|² = r², |t| = 1
        const double ex = p.x - c.cx, ey = p.y - c.cy, bq = tx * ex + ty * ey;
        // Because the tangent has unit length, the roots are −bq ± √disc with no further divisor.
        // A negative value means that the line misses the circle, and no candidate is added.
        const double disc = bq * bq - (ex * ex + ey * ey - c.r * c.r);
        if (disc < 0)
            return;
        for (double sg : {-1.0, 1.0}) {
            const double lam = -bq + sg * std::sqrt(disc);
            hits.push_back({float(p.x + lam * tx), float(p.y + lam * ty)});
        }
    };
    if (a.r >= 0 && b.r >= 0) {
        const double dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
        // Circles with a common centre, too far apart, or one inside the other do not meet. The
        // first test also protects the divisions by d below.
        if (d < 1e-9 || d > a.r + b.r || d < std::fabs(a.r - b.r))
            return false;
        // l is the distance from a's centre to the chord through both intersections and h is half
        // that chord: radii of 5 and 5 with centres 8 apart give l = 4 and h = 3.
        const double l = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
        // For circles that just touch, rounding can make the difference slightly negative, hence
        // the limit at 0 before the root.
        const double h = std::sqrt(std::max(0.0, a.r * a.r - l * l));
        const double mx = a.cx + l * dx / d, my = a.cy + l * dy / d;
        for (double sg : {-1.0, 1.0})
            hits.push_back({float(mx - sg * h * dy / d), float(my + sg * h * dx / d)});
    } else if (a.r >= 0) {
        // The straight face is represented by its end point and end tangent, and is treated as an
        // unbounded line.
        circleLine(a, pb, tbx, tby);
    } else if (b.r >= 0) {
        circleLine(b, pa, tax, tay);
    } else {
        // Two straight faces meet at the tangents' corner, which the caller already has, so false
        // leaves it to use that point.
        return false;
    }
    // min_element on an empty list returns the end iterator, which must not be dereferenced.
    if (hits.empty())
        return false;
    auto dist = [&](FacePoint h) { return std::hypot(h.x - corner.x, h.y - corner.y); };
    *out = *std::min_element(hits.begin(), hits.end(),
                             [&](FacePoint u, FacePoint v) { return dist(u) < dist(v); });
    return true;
}
} // namespace

// Member i owns two lists: 2i for the face at −t/2 and 2i + 1 for the one at +t/2, each running
// from its first node to its last. DrawFigureFaces relies on this order. The points are in model
// units, neither scaled nor mirrored.
std::vector<std::vector<FacePoint>> FigureFaces(const ChainFigure &fig) {
    const size_t m = fig.members.size();
    std::vector<std::vector<FacePoint>> faces(2 * m);
    for (size_t i = 0; i < m; ++i) {
        const FigureMember &mb = fig.members[i];
        for (int f = 0; f < 2; ++f) {
            const float face = f ? 0.5f : -0.5f;
            for (int k = 0; k <= kFaceSteps; ++k) {
                const float u = float(k) / kFaceSteps;
                const NodeGeom q = mb.at(u);
                // The thickness runs linearly from end to end: 0.4 to 0.6 gives 0.5 at the middle,
                // so the faces lie 0.25 on either side of the centre line.
                const float d = face * (mb.tFirst + u * (mb.tLast - mb.tFirst));
                faces[2 * i + f].push_back({q.x + q.nx * d, q.y + q.ny * d});
            }
        }
    }
    // Where a member starts at the end of the one before it and turns, each
    // face of the two runs on to where the two faces meet (the circles of
    // arcs, the lines of straight members, at the point nearest the corner
    // of their end tangents); a face that overshoots it (the inside of the
    // turn) is cut back there. Faces that do not meet near the joint end at
    // the corner of their end tangents.
    for (size_t i = 1; i < m; ++i) {
        const FigureMember &a = fig.members[i - 1], &b = fig.members[i];
        const NodeGeom qa = a.at(1), qb = b.at(0);
        const float cross = qa.tx * qb.ty - qa.ty * qb.tx;
        // Only neighbours in the member list are joined. A gap of more than 1e-4 means that they
        // do not share a node, and a cross product near zero means that they run on without a
        // turn; it is also the divisor for lam below.
        if (std::hypot(qa.x - qb.x, qa.y - qb.y) > 1e-4f || std::fabs(cross) < 1e-3f)
            continue;
        // Tangents that are almost parallel meet far from the joint, and this limit stops such a
        // spike. With thicknesses of 0.5 and 0.3 a meeting point may lie up to 2.0 from either
        // face end; the smallest reach is 0.04.
        const float reach = 4 * std::max({a.tLast, b.tFirst, 0.01f});
        for (int f = 0; f < 2; ++f) {
            const float face = f ? 0.5f : -0.5f;
            std::vector<FacePoint> &fa = faces[2 * (i - 1) + f], &fb = faces[2 * i + f];
            // The end points are copied, not referenced, because the trimming below changes both
            // lists while inReach and the curves still need the original ends.
            const FacePoint pa = fa.back(), pb = fb.front();
            auto inReach = [&](FacePoint x) {
                return std::hypot(x.x - pa.x, x.y - pa.y) <= reach &&
                       std::hypot(x.x - pb.x, x.y - pb.y) <= reach;
            };
            // lam is the distance along a's end tangent to b's tangent line. From pa = (0, 0)
            // along (1, 0) to the line through pb = (2, 1) along (0, 1), cross is 1 and lam is 2,
            // so the corner is (2, 0).
            const float lam = ((pb.x - pa.x) * qb.ty - (pb.y - pa.y) * qb.tx) / cross;
            FacePoint x{pa.x + lam * qa.tx, pa.y + lam * qa.ty};
            const FaceCurve ca = FaceAt(a, face * a.tLast), cb = FaceAt(b, face * b.tFirst);
            FacePoint met;
            // The true meeting point of the curves comes first, then the tangents' corner, and
            // each counts only within reach of both face ends.
            if (MeetFaces(ca, pa, qa.tx, qa.ty, cb, pb, qb.tx, qb.ty, x, &met) && inReach(met))
                x = met;
            else if (!inReach(x))
                continue; // nearly parallel: leave the faces as they are
            // Points at or beyond x along the end tangent are dropped by looking at the last but
            // one, so the final point is left for the step below, which either moves it or adds x
            // after it. Two points are kept at least, so the face remains a line.
            while (fa.size() > 2 &&
                   (fa[fa.size() - 2].x - x.x) * qa.tx + (fa[fa.size() - 2].y - x.y) * qa.ty >= 0)
                fa.pop_back();
            // an arc run on to the point ends with it; other ends move there
            if (ca.r >= 0 && (fa.back().x - x.x) * qa.tx + (fa.back().y - x.y) * qa.ty < 0)
                fa.push_back(x);
            else
                fa.back() = x;
            // The same trimming from the other side: here a point is surplus when it lies at or
            // before x along b's starting tangent, so the signs are opposite to those for fa.
            while (fb.size() > 2 && (fb[1].x - x.x) * qb.tx + (fb[1].y - x.y) * qb.ty <= 0)
                fb.erase(fb.begin());
            if (cb.r >= 0 && (fb.front().x - x.x) * qb.tx + (fb.front().y - x.y) * qb.ty > 0)
                fb.insert(fb.begin(), x);
            else
                fb.front() = x;
        }
    }
    return faces;
}

// The environment pushed here stays open for the caller, who must call Pop_ENV once the drawing is
// complete.
void BeginLiningDrawing(CBase_SGT *pen) {
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetBiLiChi(10);
}

// The pen's current sizes are changed in place, so calling this twice leaves a quarter of the
// original.
void HalveDimensionSizes(CBase_SGT *pen) {
    pen->m_fDimDist *= 0.5f;
    pen->m_fDimTextHeight *= 0.5f;
    pen->m_fDimArrow *= 0.5f;
}

// The heading is used as a printf format with n as its only argument, so it may hold at most one
// integer conversion and any other percent sign must be doubled. A negative kind keeps the
// memberKind already set, and a slot outside 0 to 4 stores nothing.
void WriteLiningMemberTable(CLining &lin, int n, const char *heading, int kind, const double *nodes,
                            float spring, float tFirst, float tLast, FILE *report, int slot) {
    fprintf(report, heading, n);
    if (kind >= 0)
        lin.memberKind = kind;
    lin.WriteMemberResults(n, nodes, spring, tFirst, tLast, report, 0);
    if (slot >= 0 && slot < 5) {
        // The two maxima are read only after WriteMemberResults has run for this member, and
        // copied because the shared fields are not kept per member.
        lin.memberRebar[slot][0] = lin.memberMaxRebarIn;
        lin.memberRebar[slot][1] = lin.memberMaxRebarOut;
    }
}

// Returns with the pen environment still pushed, in colour 7, so that the caller can add to the
// outline before popping it.
void BeginFigureOutline(const CLining &lin, CBase_SGT *pen, const ChainFigure &fig, float s) {
    BeginLiningDrawing(pen);
    pen->SetCurColor("8");
    DrawFigureCentreline(pen, fig, s, 0);
    pen->SetCurColor("7");
    DrawFigureFaces(lin, pen, fig, s);
}

// The dimensions callback runs inside the pushed environment in colour 4 and may be empty. With a
// null pen nothing is called at all and −1 is returned.
int DrawLiningSketch(CLining &lin, CBase_SGT *pen, bool halveDimensions,
                     const std::function<void()> &dimensions) {
    if (!pen)
        return -1;
    BeginLiningDrawing(pen);
    // The qualified call selects CLining's own version even if a derived shape overrides it,
    // whereas DrawOutline below is called in the ordinary way.
    lin.CLining::DrawCalcSketch(pen);
    // Halving comes after the calculation sketch and before the outline, so it affects the
    // outline's dimensions and those of the callback, not the sketch already drawn.
    if (halveDimensions)
        HalveDimensionSizes(pen);
    lin.DrawOutline(pen);
    pen->SetCurColor("4");
    if (dimensions)
        dimensions();
    pen->Pop_ENV();
    return 0;
}

namespace {
// Farther than this (metres) from its circle, a face's end point is joined to
// the arc by a line: a corner where the faces found no meeting point.
constexpr float kFaceOffCircle = 1e-4f;

// One face (−t/2 or +t/2 off the centre line) of an arc member, from the
// angle of its first point to that of its last, the thickness running on
// linearly in the angle; mirrored about the vertical axis with mx = −1.
void DrawArcFace(const CLining &lin, CBase_SGT *pen, const FigureMember &m,
                 const MemberArcPath &arc, float face, const std::vector<FacePoint> &f, float mx,
                 float s, int steps) {
    const float cx = static_cast<float>(arc.cx), cy = static_cast<float>(arc.cy);
    const float R = static_cast<float>(std::fabs(arc.rho));
    auto angle = [&](FacePoint p, float ref) {
        return UnwrapNear(std::atan2(p.y - cy, p.x - cx), ref);
    };
    // The angles come from the trimmed face points, so they may lie a little inside or outside the
    // member's own a0 to a1. Unwrapping each near its own end keeps the sweep in the right
    // direction.
    const float b0 = angle(f.front(), arc.a0), b1 = angle(f.back(), arc.a1);
    auto t = [&](float a) {
        // Beyond the member's ends this extrapolates: with a0 = 0, a1 = 1 and thicknesses 0.4 to
        // 0.6, angle 1.1 gives 0.62. The caller must have excluded a1 == a0.
        return m.tFirst + (m.tLast - m.tFirst) * (a - arc.a0) / (arc.a1 - arc.a0);
    };
    // With ρ > 0 the +t/2 face is the outer one. With ρ < 0 the normal points to the centre and
    // the −t/2 face is the outer one.
    const bool outer = (face > 0) == (arc.rho > 0);
    // Mirroring about the vertical axis turns angle a into π − a, so 30° becomes 150°; the
    // centre's x is negated separately.
    auto turned = [&](float a) { return mx < 0 ? lining_angles::kPi - a : a; };
    lin.DrawThickArc(pen, mx * cx * s, cy * s, R * s, turned(b0), turned(b1), t(b0) * s, t(b1) * s,
                     steps, outer ? 2 : 1);
    // The arc's end is computed again as DrawThickArc places it, at R ± t/2, and compared with the
    // face point. A line closes the gap when the corner does not lie on the arc.
    for (auto [p, b] : {std::pair{f.front(), b0}, std::pair{f.back(), b1}}) {
        const float r = R + (outer ? 0.5f : -0.5f) * t(b);
        const float ex = cx + r * std::cos(b), ey = cy + r * std::sin(b);
        if (std::hypot(ex - p.x, ey - p.y) > kFaceOffCircle)
            pen->Draw_Line(mx * ex * s, ey * s, mx * p.x * s, p.y * s);
    }
}
} // namespace

void DrawFigureFaces(const CLining &lin, CBase_SGT *pen, const ChainFigure &fig, float s) {
    const std::vector<std::vector<FacePoint>> faces = FigureFaces(fig);
    std::vector<float> xs, ys;
    for (size_t i = 0; i < faces.size(); ++i) {
        const FigureMember &m = fig.members[i / 2];
        MemberArcPath arc;
        // arc is filled only when MemberArc returns true, so that call must stand first. The
        // second test keeps the zero sweep out of DrawArcFace's division.
        const bool curved = MemberArc(m, &arc) && arc.a1 != arc.a0;
        for (int mirror = 0; mirror <= (fig.mirrored ? 1 : 0); ++mirror) {
            const float mx = mirror ? -1.0f : 1.0f;
            if (curved) {
                DrawArcFace(lin, pen, m, arc, i % 2 ? 0.5f : -0.5f, faces[i], mx, s, fig.arcSteps);
                continue;
            }
            // Straight members, and curved ones that are not circular, are drawn through the
            // trimmed points themselves.
            xs.clear(), ys.clear();
            for (const FacePoint &p : faces[i])
                xs.push_back(mx * p.x * s), ys.push_back(p.y * s);
            pen->Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data());
        }
    }
}

// nodes holds six doubles per node and each member needs n + 1 nodes from its firstNode on. Bad
// arguments return −1 before anything is pushed on the pen.
int DrawFigureDiagram(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int kind, int n,
                      const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    BeginResultDrawing(pen, fig, s, th);
    float scale = 1;
    int flip = 0;
    lin.GetDiagramStyle(kind, nullptr, &scale, &flip);
    const float dir = flip ? 1.0f : -1.0f; // inwards unless flipped
    // Pass 0 of a mirrored figure reuses the side 1 results, which needs two changes together: x
    // is negated for the position, and FigureDiagramValue turns the sign of the kinds that change
    // under mirroring.
    const int mirror = fig.mirrored && !pass;
    const float mx = mirror ? -1.0f : 1.0f;
    for (const FigureMember &m : fig.members) {
        if (!DrawnOnPass(fig, m, pass))
            continue;
        std::vector<float> xs, ys;
        for (int i = 0; i <= n; ++i) {
            const NodeGeom q = m.at(float(i) / n);
            // For a member with firstNode 11, node i = 2 starts at nodes[78].
            const double v =
                FigureDiagramValue(kind, nodes + 6 * (m.firstNode + i), m.spring, mirror);
            // U and V are labelled in mm but drawn in metres times their scale
            const double drawn = kind == 3 || kind == 4 ? v / 1000 : v;
            const float d = static_cast<float>(drawn) * scale * dir;
            const float x = mx * (q.x + q.nx * d) * s, y = (q.y + q.ny * d) * s;
            // The curve starts on the centre line and returns to it after the loop, so the end
            // ordinates are drawn as well and the polyline has n + 3 points.
            if (i == 0)
                xs.push_back(mx * q.x * s), ys.push_back(q.y * s);
            xs.push_back(x), ys.push_back(y);
            if (i == 0 || i == n) {
                const FigureLabelPlace at = m.label
                                                ? m.label(i == n, pass, x, y, mx * q.x * s, q.y * s)
                                                : FigureLabelPlace{};
                if (at.show) {
                    // The label shows v as returned, independent of the diagram scale; only the
                    // position uses the scaled ordinate.
                    const std::string txt = KvFormat(LabelFormat(kind), v);
                    pen->Draw_Text(x + at.dx * th, y + at.dy * th, th, 0, txt.c_str());
                }
            }
        }
        const NodeGeom e = m.at(1);
        xs.push_back(mx * e.x * s), ys.push_back(e.y * s);
        pen->Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data());
    }
    pen->Pop_ENV();
    return 0;
}

// node[3] is taken along the tangent and node[4] along the normal, both enlarged by the scale of
// kind 4, so the deformed shape is not distorted between the two directions. No sign changes are
// needed for the mirror, since mx turns the whole displaced point over.
int DrawFigureDeformed(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int n,
                       const double *nodes, int pass) {
    if (!pen || !nodes || n < 1)
        return -1;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    BeginResultDrawing(pen, fig, s, th);
    float scale = 1;
    lin.GetDiagramStyle(4, nullptr, &scale, nullptr);
    const float mx = fig.mirrored && !pass ? -1.0f : 1.0f;
    for (const FigureMember &m : fig.members) {
        if (!DrawnOnPass(fig, m, pass))
            continue;
        std::vector<float> xs(n + 1), ys(n + 1);
        for (int i = 0; i <= n; ++i) {
            const NodeGeom q = m.at(float(i) / n);
            const double *node = nodes + 6 * (m.firstNode + i);
            const float u = static_cast<float>(node[3]) * scale,
                        v = static_cast<float>(node[4]) * scale;
            xs[i] = mx * (q.x + q.tx * u + q.nx * v) * s;
            ys[i] = (q.y + q.ty * u + q.ny * v) * s;
            if (i == 0 || i == n) {
                // Without a rule of its own a member still gets labels at both ends, 3 text
                // heights to the left and 2 down, unlike in DrawFigureDiagram.
                const FigureLabelPlace at =
                    m.deformedLabel
                        ? m.deformedLabel(i == n, pass, xs[i], ys[i], mx * q.x * s, q.y * s)
                        : FigureLabelPlace{true, -3, -2};
                if (at.show) {
                    const std::string txt =
                        KvFormat("(%.2f, %.2f)", node[3] * 1000, node[4] * 1000);
                    pen->Draw_Text(xs[i] + at.dx * th, ys[i] + at.dy * th, th, 0, txt.c_str());
                }
            }
        }
        pen->Draw_PLine(n + 1, xs.data(), ys.data());
    }
    pen->Pop_ENV();
    return 0;
}

// The index is tested before the table is read, and any type outside 0 to 2 gives a question mark.
const char *SupportTypeName(int type) {
    return type >= 0 && type <= 2 ? G_strSupportTypes[type] : "?";
}

const char *TransitionTypeName(int type) {
    return type >= 0 && type <= 2 ? G_strJianBianTypes[type] : "?";
}

// ---------------------------------------------------------------- drawing helpers
namespace {
// Thicknesses closer than this (drawing units) draw a member of one thickness.
constexpr float kThickArcTolerance = 0.01f;
// The smallest mark size of a support symbol (drawing units).
constexpr float kMinSupportSpacing = 0.01f;
} // namespace

// Angles are in radians and may run either way. Mode 1 draws the inner face, mode 2 the outer one,
// and any other value both.
int CLining::DrawThickArc(CBase_SGT *pen, float cx, float cy, float R, float a1, float a2, float t1,
                          float t2, int steps, int mode) const {
    if (!pen)
        return -1;
    const bool inner = mode != 2, outer = mode != 1;
    // Besides a constant thickness, this branch takes steps below 1, which the polyline branch
    // could not divide by; a varying thickness is then averaged.
    if (std::fabs(t2 - t1) < kThickArcTolerance || steps < 1) {
        // Half the mean thickness is (t1 + t2)/4, so 0.4 at both ends gives 0.2. Draw_Arc is given
        // degrees with the smaller angle first.
        const float d = (t1 + t2) / 4, deg = 180 / lining_angles::kPi;
        const float from = std::min(a1, a2) * deg, to = std::max(a1, a2) * deg;
        if (inner)
            pen->Draw_Arc(cx, cy, R - d, from, to);
        if (outer)
            pen->Draw_Arc(cx, cy, R + d, from, to);
        return 0;
    }
    std::vector<float> xs(static_cast<size_t>(steps) + 1), ys(xs.size());
    for (const float face : {-0.5f, 0.5f}) {
        if ((face < 0 && !inner) || (face > 0 && !outer))
            continue;
        for (int k = 0; k <= steps; ++k) {
            const float u = static_cast<float>(k) / steps, a = a1 + (a2 - a1) * u;
            // Radius and angle both vary linearly with u, so a tapering face is a spiral piece and
            // has to be drawn as a polyline.
            const float r = R + face * (t1 + (t2 - t1) * u);
            xs[static_cast<size_t>(k)] = cx + r * std::cos(a);
            ys[static_cast<size_t>(k)] = cy + r * std::sin(a);
        }
        pen->Draw_PLine(steps + 1, xs.data(), ys.data());
    }
    return 0;
}

int CLining::DrawSupportSymbol(CBase_SGT *pen, int type, float x1, float y1, float x2, float y2,
                               int side, float spacing, float stroke) const {
    if (!pen)
        return -1;
    // A type out of range is drawn as the nearest known one: negative as a hinge, above 2 as
    // elastic.
    type = std::clamp(type, 0, 2);
    // The hatching advances by w, so w must not be zero or its loop would never end. The sign of
    // spacing is dropped.
    const float w = std::max(std::fabs(spacing), kMinSupportSpacing);
    const float b = stroke < 0 ? w : stroke;
    const float L = std::hypot(x2 - x1, y2 - y1);
    // A foot of zero length has no direction, so it is taken to run along x.
    const float ux = L > 0 ? (x2 - x1) / L : 1.0f, uy = L > 0 ? (y2 - y1) / L : 0.0f;
    const float off = side ? 1.0f : -1.0f; // the marks' side: left of the direction with 1
    // (a along the foot from its first point, o off it towards the marks)
    auto at = [&](float a, float o) {
        // For a foot from (0, 0) to (4, 0), at(2, 1) is (2, 1) with side 1 and (2, −1) with side
        // 0. All symbols are laid out in these foot coordinates, so none of them handles the
        // rotation itself.
        return FacePoint{x1 + ux * a - uy * off * o, y1 + uy * a + ux * off * o};
    };
    auto line = [&](float a0, float o0, float a1, float o1) {
        const FacePoint p = at(a0, o0), q = at(a1, o1);
        pen->Draw_Line(p.x, p.y, q.x, q.y);
    };
    // a base line at offset o from a0 to a1, hatched on its far side every w
    auto hatchedBase = [&](float a0, float a1, float o) {
        line(a0, o, a1, o);
        // Each stroke goes w along and w outwards, at 45°, so the last one can end up to w beyond
        // a1.
        for (float a = a0; a < a1 - 1e-6f * w; a += w)
            line(a, o, a + w, o + w);
    };
    switch (type) {
    case 0: { // hinge: a circle off the foot's middle, two legs at 45° to a hatched base
        line(0, 0, L, 0);
        const FacePoint c = at(L / 2, w);
        pen->Draw_Circle(c.x, c.y, w);
        // The legs start on the circle, d sideways and d above its centre at height w, and end 4w
        // sideways at height 5w; seen from the centre that is 4w each way, hence 45°.
        const float d = w * 0.70710678f, base = 5 * w; // 3w beyond the circle
        for (float sx : {-1.0f, 1.0f})
            line(L / 2 + sx * d, w + d, L / 2 + sx * (base - w), base);
        hatchedBase(L / 2 - base, L / 2 + base, base);
        break;
    }
    case 1: // fixed: the foot line run on by b each way, hatched
        hatchedBase(-b, L + b, 0);
        break;
    default: { // elastic: two springs of three teeth from L/4 and 3L/4 to a hatched base
        line(0, 0, L, 0);
        // For w = 1 the spring has a lead of 0.4, three teeth of 0.8 each and another lead of 0.4,
        // so the base lies 3.2 from the foot.
        const float lead = 0.4f * w, rise = 0.8f * w, top = 2 * lead + 3 * rise;
        for (float a : {L / 4, 3 * L / 4}) {
            std::vector<FacePoint> pts = {at(a, 0), at(a, lead)};
            for (int k = 0; k < 3; ++k) {
                const float o = lead + k * rise;
                pts.push_back(at(a + w / 2, o + rise / 4));
                pts.push_back(at(a - w / 2, o + 3 * rise / 4));
                pts.push_back(at(a, o + rise));
            }
            pts.push_back(at(a, top));
            std::vector<float> xs, ys;
            for (const FacePoint &p : pts)
                xs.push_back(p.x), ys.push_back(p.y);
            pen->Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data());
        }
        hatchedBase(0, L, top);
        break;
    }
    }
    return 0;
}

void DrawFootSupport(const CLining &lin, CBase_SGT *pen, int type, const NodeGeom &q, float t,
                     float dx, float dy) {
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    // The foot line runs from the inner face to the outer one, and (dx, dy) points from the foot
    // into the member. For a foot from (0, 0) to (1, 0) with a member rising along (0, 1) the
    // cross product is 1, side is 0, and the marks go below.
    const float ix = (q.x - q.nx * t / 2) * s, iy = (q.y - q.ny * t / 2) * s;
    const float ox = (q.x + q.nx * t / 2) * s, oy = (q.y + q.ny * t / 2) * s;
    // the marks on the side of the foot line away from the member
    const int side = -(oy - iy) * dx + (ox - ix) * dy < 0 ? 1 : 0;
    lin.DrawSupportSymbol(pen, type, ix, iy, ox, oy, side, th / 2, 2 * th);
}

// The text comes from value and not from the distance between the points, so the caller must keep
// the two consistent. The points are in model units and are scaled here.
void DrawFigureDimension(CBase_SGT *pen, float s, float x1, float y1, float x2, float y2,
                         float value, int side) {
    char txt[32];
    snprintf(txt, sizeof txt, "%.3f", value);
    pen->Draw_Dim_Points(x1 * s, y1 * s, x2 * s, y2 * s, txt, side, 1);
}

FacePoint DrawFigureRadius(CBase_SGT *pen, float s, float th, float cx, float cy, float r,
                           float angleDeg, float longest) {
    const float a = angleDeg * 3.1415927f / 180, c = std::cos(a), e = std::sin(a);
    // The arc end is fixed before the centre is moved below, otherwise the arrow would miss the
    // arc.
    const float x2 = (cx + r * c) * s, y2 = (cy + r * e) * s;
    if (longest > 0 && r > longest)
        cx += (r - longest) * c, cy += (r - longest) * e;
    char txt[32];
    snprintf(txt, sizeof txt, "R=%.3f", r);
    pen->Draw_Line(cx * s, cy * s, x2, y2);
    pen->DrawLineArrow(cx * s, cy * s, x2, y2);
    pen->Draw_Text_Along_Line(cx * s, cy * s, x2, y2, 0, 3, txt, th, th / 3);
    return {cx, cy};
}

void DrawFigureArrowRow(CBase_SGT *pen, float s, float x1, float y1, float x2, float y2, float nx,
                        float ny, float d, float step) {
    // A zero length would divide by zero and a step of zero or less would never finish the loop,
    // so neither draws anything.
    const float L = std::hypot(x2 - x1, y2 - y1);
    if (L <= 0 || step <= 0)
        return;
    const float ux = (x2 - x1) / L, uy = (y2 - y1) / L;
    pen->Draw_Line((x1 + nx * d) * s, (y1 + ny * d) * s, (x2 + nx * d) * s, (y2 + ny * d) * s);
    auto arrow = [&](float t) {
        const float x = x1 + ux * t, y = y1 + uy * t;
        pen->DrawLineArrow((x + nx * d) * s, (y + ny * d) * s, x * s, y * s);
    };
    // The end gets its own arrow whatever the step: L = 1 with step 0.4 puts arrows at 0, 0.4, 0.8
    // and 1.
    for (float t = 0; t < L; t += step)
        arrow(t);
    arrow(L);
}

void DrawFigureFloorGrout(const CLining &lin, CBase_SGT *pen, float p, float d, float half,
                          float t) {
    if (!pen)
        return;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor("3");
    // The arrows start d below the underside at −t/2 and point up to it. Dividing by s makes the
    // spacing three text heights on the drawing, because the row expects model units.
    DrawFigureArrowRow(pen, s, -half, -t / 2, half, -t / 2, 0, -1, d, 3 * th / s);
    char txt[32];
    snprintf(txt, sizeof txt, "%.1f", p);
    pen->Draw_Text(-2 * th, (-t / 2 - d) * s + 1.5f * th, th, 0, txt);
    pen->Pop_ENV();
}

// Kinds 0 and 1 grow with the thickness h, any other kind with its square: seismicM = 80 and h =
// 0.5 give 5.
float SeismicEffect(const CLining &lin, int kind, float h) {
    return kind == 0 ? lin.seismicN * h : kind == 1 ? lin.seismicQ * h : lin.seismicM * h * h / 4;
}

// Thickness runs linearly along a member, so its ends are enough to find the largest. A figure
// without members gives 0.
float FigureMaxThickness(const ChainFigure &fig) {
    float t = 0;
    for (const FigureMember &m : fig.members)
        t = std::max({t, m.tFirst, m.tLast});
    return t;
}

// Returns 1 on every path, so the result does not tell whether anything was drawn.
int DrawFigureSeismic(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int kind, int n,
                      int pass, const SeismicDiagramStyle &st) {
    if (!pen || n < 1 || fig.members.empty())
        return 1;
    const float scale = kind == 0   ? lin.diagramScaleN
                        : kind == 1 ? lin.diagramScaleQ
                                    : lin.diagramScaleM;
    // The ordinates are normalised by the effect at thickness tmax: a section of that thickness
    // reaches st.reach times the diagram scale, and one with half the effect reaches half as far.
    const float vmax = SeismicEffect(lin, kind, st.tmax);
    // no seismic value (no seismic action): nothing to normalise
    const float f = st.tmax > 0.0001f && std::fabs(vmax) > 1e-12f ? st.reach * scale / vmax : 1.0f;
    const float s = lin.drawingScale, th = lin.GetTextHeight();
    std::vector<const FigureMember *> walk;
    for (const FigureMember &m : fig.members)
        if (DrawnOnPass(fig, m, pass))
            walk.push_back(&m);
    const bool reversed = !fig.mirrored && !pass; // the right side runs from the top down
    // Reversing the member order is only half of it; uOf below also runs each member's nodes
    // backwards, so that consecutive members still meet end to start.
    if (reversed)
        std::reverse(walk.begin(), walk.end());
    const float mx = fig.mirrored && !pass ? -1.0f : 1.0f;
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    // The full centre line is drawn on pass 1 only, so running both passes does not draw it twice.
    if (pass) {
        pen->SetCurColor("7");
        DrawFigureCentreline(pen, fig, s, 0.2f * th);
    }
    pen->SetCurColor("3");
    std::vector<float> xs, ys;
    auto axis = [&](const NodeGeom &q) { xs.push_back(mx * q.x * s), ys.push_back(q.y * s); };
    // Fewer than two points make no line and are discarded. The lists are emptied in either case,
    // so the next member starts afresh.
    auto flush = [&]() {
        if (xs.size() > 1)
            pen->Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data());
        xs.clear(), ys.clear();
    };
    bool afterArc = false;
    for (size_t j = 0; j < walk.size(); ++j) {
        const FigureMember &m = *walk[j];
        const bool last = j + 1 == walk.size();
        // The normals at the two ends are compared, which is enough for the members here to tell a
        // straight one from an arc.
        const bool straight = std::fabs(m.at(0).nx - m.at(1).nx) < 1e-4f &&
                              std::fabs(m.at(0).ny - m.at(1).ny) < 1e-4f;
        // Returning to the axis between members makes sense only when each has its own polyline; a
        // single polyline runs straight on from one member to the next.
        const bool joins = !st.onePolyline && st.axisAtJoins;
        auto uOf = [&](int i) { return reversed ? 1 - float(i) / n : float(i) / n; };
        // the point at u and its label for node i
        auto point = [&](int i, float u, bool keep) {
            const NodeGeom q = m.at(u);
            const float v = SeismicEffect(lin, kind, m.tFirst + u * (m.tLast - m.tFirst));
            const float x = mx * (q.x + q.nx * v * f) * s, y = (q.y + q.ny * v * f) * s;
            if (keep)
                xs.push_back(x), ys.push_back(y);
            const SeismicNode at{j, last, i, n, pass, straight, afterArc, q};
            SeismicLabel l;
            if (st.label)
                l = st.label(at);
            else
                l.show = i == 0 || i == n;
            if (l.show) {
                const std::string txt = KvFormat("%.2f", v);
                pen->Draw_Text(x + l.dx * th, y + l.dy * th, th, l.angle, txt.c_str());
            }
        };
        // The first member follows fromAxis, later ones the joint setting; the last member's end
        // follows toAxis in the same way.
        if (j == 0 ? st.fromAxis : joins)
            axis(m.at(uOf(0)));
        for (int i = 0; i <= n; ++i)
            point(i, uOf(i), true);
        if (last ? st.toAxis : joins)
            axis(m.at(uOf(n)));
        if (!st.onePolyline)
            flush();
        // A label rule is also offered the middle of the member, marked by i = −1. keep is false,
        // so no point is added to the curve.
        if (st.label)
            point(-1, 0.5f, false);
        // Set only after the member is finished, so that a rule sees whether the member before it
        // in the walk was curved.
        afterArc = !straight;
    }
    flush();
    pen->Pop_ENV();
    return 1;
}

// Returns the point d outside the outer face at the member's middle, mirrored but not scaled, as
// an anchor for text. It is returned for a null pen as well, without drawing.
FacePoint DrawFigureFaceArrows(CBase_SGT *pen, float s, const FigureMember &m, int mirror, float d,
                               int count) {
    const float mx = mirror ? -1.0f : 1.0f;
    // a point d outside the outer face at u
    auto outside = [&](float u, float off) {
        const float t = m.tFirst + u * (m.tLast - m.tFirst);
        const NodeGeom q = m.at(u);
        return FacePoint{mx * (q.x + q.nx * (t / 2 + off)), q.y + q.ny * (t / 2 + off)};
    };
    if (!pen)
        return outside(0.5f, d);
    // At least one interval is needed for the division; count intervals give count + 1 arrows,
    // both ends included.
    count = std::max(1, count);
    for (int k = 0; k <= count; ++k) {
        const FacePoint a = outside(float(k) / count, d), b = outside(float(k) / count, 0);
        pen->DrawLineArrow(a.x * s, a.y * s, b.x * s, b.y * s);
    }
    float xs[kFaceSteps + 1], ys[kFaceSteps + 1];
    for (int k = 0; k <= kFaceSteps; ++k) {
        // The line through the arrows' tails uses its own finer steps, so it follows a curved face
        // even with few arrows.
        const FacePoint a = outside(float(k) / kFaceSteps, d);
        xs[k] = a.x * s, ys[k] = a.y * s;
    }
    pen->Draw_PLine(kFaceSteps + 1, xs, ys);
    return outside(0.5f, d);
}
