// Member load vectors: rock pressure distributions, load factors of the
// combination table, the tangential and normal load intensities of the seven
// member kinds at a Runge–Kutta stage point, and their stage and segment sums.
#include "lining/lining.h"

#include "lining/chenqidata.h"

#include <cmath>
#include <cstring>

namespace {
// Length of a load or state vector; the member matrices are S × S, stored row by row.
constexpr int S = 6;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kWaterWeight = 10.0f; // kN/m³
constexpr float kEdgeTol = 0.0001f;   // a point this far outside a pressure's range still gets it
constexpr float kConstTol = 0.00001f; // angle equal to a quadrant boundary
constexpr float kMinArcLength = 0.0001f; // m

// Shared argument check of the load vectors: segment i counts from 0, the stage from 1 to 4. It
// runs before anything is written, so a rejected call leaves out untouched.
bool BadStage(int n, int i, int stage, const double *out) {
    return n < 1 || i < 0 || i >= n || stage < 1 || stage > 4 || !out;
}

void Clear(double *out) {
    std::memset(out, 0, sizeof(double) * S);
}

// Only the first two entries carry load, tangential then normal. The other four must be zero
// because AddCoupling and SumStages work on all six.
void Put(double *out, float qt, float qn) {
    Clear(out);
    out[0] = qt;
    out[1] = qn;
}

// Tangential and normal intensities of rock pressure V, H and weight g on an
// arc, c and sn the cosine and sine of the point's angle from the crown (roof
// arcs) or from the lowest point (floor arcs).
struct ArcIntensity {
    float qt, qn;
};

// V acts per metre of horizontal projection and H per metre of vertical projection, so c and sn
// turn them into loads per metre of arc; g already is one. At the crown (c = 1, sn = 0) this gives
// qt = 0, qn = V + g; at 90° (c = 0, sn = 1) it gives qt = g, qn = H.
ArcIntensity RoofArc(float V, float H, float g, float c, float sn) {
    const float Fv = V * c + g, Fh = H * sn;
    return {sn * Fv - c * Fh, c * Fv + sn * Fh};
}

// Below the lining V pushes up while the weight still pulls down, hence V·c − g. At the lowest
// point qn = V − g and qt = 0; at 90° qt = g and qn = H, the same as RoofArc gives there, so the
// two formulas meet.
ArcIntensity FloorArc(float V, float H, float g, float c, float sn) {
    const float Fv = V * c - g, Fh = H * sn;
    return {c * Fh - sn * Fv, c * Fv + sn * Fh};
}
// Arc intensity plus the normal grouting and water pressures; qt negated when flip.
template <class Loads> void PutArc(double *out, ArcIntensity q, bool flip, const Loads &p) {
    // Normal loads count positive towards the inside: grouting and external water add, internal
    // water subtracts. Travelling the arc the other way reverses only the tangential direction, so
    // qn keeps its sign. The loads must already carry their factors.
    Put(out, flip ? -q.qt : q.qt, q.qn + p.pg - p.pin + p.pout);
}
} // namespace

// ---------------------------------------------------------------- pressures
float CLining::LateralRockPressure(float y, int side) {
    const CHeZaiCanShu *p = GetLoadParams();
    if (!p)
        return 0;
    const float h = GetSideHeight(side);
    if (y < -kEdgeTol || y > h + kEdgeTol)
        return 0;
    float up = p->lateralLeftUpper, low = p->lateralLeftLower;
    // The right side has values of its own only in a section open on supports; a closed section
    // uses the left values on both sides.
    if (side == 0 && IsOpenOnSupports()) {
        if (IsGeometrySymmetric()) {
            if (!IsLoadSymmetric())
                up = p->lateralRightUpper, low = p->lateralRightLower;
        } else if (IsLoadSymmetric()) {
            const float h1 = GetSideHeight(1); // the left gradient over the right height
            // Keeps the pressure change per metre when the right wall has another height. With up
            // = 20, low = 50, h1 = 6 and h = 4 the lower value becomes 20 + 30 · 4/6 = 40, so both
            // sides change by 5 per metre. A zero left height leaves low as it is.
            low = up + (low - up) * (h1 != 0 ? h / h1 : 1.0f);
        } else {
            up = p->lateralRightUpper, low = p->lateralRightLower;
        }
    }
    // Guards the division below; a side without height gets the lower value.
    if (h <= 0)
        return low;
    return up + (low - up) * (h - y) / h;
}

// Unfactored pressure at distance x from the left edge, made of two straight lines that meet at x
// = b1. With half widths of 3 m, edges of 10 and a middle of 40, both x = 1.5 and x = 4.5 give 25.
// Beyond the width the result is 0.
float CLining::VerticalRockPressure(float x, int top) {
    const CHeZaiCanShu *p = GetLoadParams();
    if (!p)
        return 0;
    const float b1 = GetHalfWidth(1), b0 = GetHalfWidth(0);
    const float vl = top ? p->topSide : p->bottomSide;
    const float vm = top ? p->topMiddle : p->bottomMiddle;
    const float vr = IsLoadSymmetric() ? vl : (top ? p->topRight : p->bottomRight);
    if (x < -kEdgeTol || x > b1 + b0 + kEdgeTol)
        return 0;
    // The tolerance keeps the centre point in the left half, where both lines give vm. A half of
    // zero width returns vm instead of dividing by zero.
    if (x <= b1 + kEdgeTol)
        return b1 > 0 ? vl + (vm - vl) * x / b1 : vm;
    return b0 > 0 ? vm + (vr - vm) * (x - b1) / b0 : vm;
}

// ---------------------------------------------------------------- factors
int CLining::GetSituationFactors(float *gamma0, float *psi, int kind) const {
    float g = 1, ps = 1;
    if (owner) {
        const CGongKuangXiShu &gk = owner->situation;
        if (kind == 0)
            g = gk.gamma0Ultimate;
        else
            g = gk.codeIndex == 1 ? 1.0f : gk.gamma0Service;
        if (kind == 0 && gk.codeIndex == 0)
            ps = owner->zuhe.psi;
    }
    if (gamma0)
        *gamma0 = g;
    if (psi)
        *psi = ps;
    return 0;
}

// Looks up one row of the table by position, not by the row's kind field. A missing table gives
// factors of 1 and returns −1; a row outside the table gives factor 0, which removes the load, and
// still returns 0.
int CLining::GetCombinationFactor(float *factor, float *longTerm, const CHeZaiZuHe *table, int kind,
                                  int row, int top) {
    float f = 1, l = 1;
    int rc = -1;
    if (table) {
        rc = 0;
        // Top and bottom rock, and crown and other grouting, are neighbours in the table, so top =
        // 0 moves on to the second of the pair.
        const int r = top ? row : row + 1;
        if (r < 0 || r >= CHeZaiZuHe::kRows) {
            f = 0;
        } else {
            const CHeZaiZuHe::_ZuHeRow &zr = table->rows[r];
            // A load switched off gets 0 in every case. Kinds 1 and 2 replace the partial factor
            // by 1, and only kind 2 brings in the long-term factor: a row with 1.2 and 0.8 gives
            // 1.2 for kind 0, 1 for kind 1 and 0.8 for kind 2.
            f = zr.compute != 1 ? 0.0f : (kind == 1 || kind == 2) ? 1.0f : zr.partial;
            l = kind == 2 ? zr.longTerm : 1.0f;
        }
    }
    if (factor)
        *factor = f;
    if (longTerm)
        *longTerm = l;
    return rc;
}

// Multiplies the loads in place, so each value may pass through only once; a null pointer skips
// its load. With a crackCase outside 0..2 it returns −1 and changes nothing.
int CLining::ApplyLoadFactors(float *vertical, float *lateral, float *selfWeight, float *grouting,
                              float *innerWater, float *outerWater, int top,
                              int crownGrouting) const {
    if (crackCase < 0 || crackCase > 2)
        return -1;
    float g0 = 1, psi = 1;
    GetSituationFactors(&g0, &psi, crackCase);
    const CHeZaiZuHe *table = owner ? &owner->zuhe : nullptr;
    auto apply = [&](float *v, int row, int rowTop) {
        if (!v)
            return;
        float f = 1, l = 1;
        // A pressure of 100 with g0 = 1.1, psi = 1, f = 1.2 and l = 1 becomes 132. Without a table
        // f and l stay 1.
        GetCombinationFactor(&f, &l, table, crackCase, row, rowTop);
        *v *= g0 * psi * f * l;
    };
    apply(vertical, kLoadTopRock, top); // row 1 on top, row 2 below
    // The 1 selects the row itself; a 0 would take the following row, here the internal water.
    apply(lateral, kLoadLateralRock, 1);
    apply(selfWeight, kLoadSelfWeight, 1);
    apply(grouting, kLoadCrownGrout, crownGrouting); // row 6 crown, row 7 the others
    apply(innerWater, kLoadInnerWater, 1);
    apply(outerWater, kLoadOuterWater, 1);
    return 0;
}

// Fills the water pressures and the weight at height y, still without factors. With a head of 6 m
// and y = 2 m the pressure is 40 kPa, and beta = 0.5 would halve it on the outside only. Above the
// water level the pressure is 0, not negative. The heads count from the base, so y must too.
void CLining::WaterAndWeight(float y, float t, PointLoads &p) const {
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return;
    p.pin = y < l->innerHead ? kWaterWeight * (l->innerHead - y) : 0.0f;
    p.pout = y < l->outerHead ? kWaterWeight * l->beta * (l->outerHead - y) : 0.0f;
    p.g = l->unitWeight * t + extraDeadLoad;
}

// ---------------------------------------------------------------- load vectors
int CLining::SlabLoadVector(int n, int i, int stage, const SlabMember &slab, double *out,
                            int bottom) {
    const float L = slab.L, t = slab.t, y = slab.y, x0 = slab.x0;
    if (BadStage(n, i, stage, out))
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    // Distance along the member to the stage point: whole segments passed plus the stage's share
    // of the current one.
    const float s = (i + RkStageOffset(stage)) * (L / n);
    // With L = 3 and x0 = 0 the floor starts at x = 3 and ends at x = 0, while the roof starts at
    // x0 and moves right.
    const float x = bottom ? L + x0 - s : s + x0; // the floor runs from the centre outwards
    PointLoads p;
    p.V = VerticalRockPressure(x, bottom ? 0 : 1);
    WaterAndWeight(y, t, p);
    if (bottom)
        p.pg = l->otherGrout;
    else
        p.pg = x > l->roofGroutStart - 0.001f ? l->crownGrout : 0.0f;
    // Each load has its own table row, so the factors must go on before the loads are summed.
    ApplyLoadFactors(&p.V, nullptr, &p.g, &p.pg, &p.pin, &p.pout, bottom ? 0 : 1, bottom ? 0 : 1);
    // On the floor the weight acts against the upward rock pressure, so it is subtracted; on the
    // roof it adds.
    const float qn = p.V - p.pin + p.pout + p.pg + (bottom ? -p.g : p.g);
    Put(out, 0.0f, qn);
    return 0;
}

int CLining::WallLoadVector(int n, int i, int stage, const WallMember &wall, double *out,
                            int side) {
    const float y0 = wall.y0, L = wall.L, t = wall.t;
    if (BadStage(n, i, stage, out))
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float s = (i + RkStageOffset(stage)) * (L / n);
    // The left wall is followed from its foot upwards, the right wall from its top downwards,
    // which continues the path over the roof.
    const float y = side ? y0 + s : y0 + L - s;
    PointLoads p;
    p.H = LateralRockPressure(y, side);
    WaterAndWeight(y, t, p);
    p.pg = l->otherGrout;
    ApplyLoadFactors(nullptr, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 0, 0);
    // The weight acts along the wall, so it is the tangential load, and its sign turns with the
    // direction of travel. Water, grouting and lateral rock pressure are all normal to the wall.
    Put(out, side ? p.g : -p.g, p.H - p.pin + p.pout + p.pg);
    return 0;
}

int CLining::CrownArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                                 int direction) {
    const auto [R, t1, t2, phi, y0, x0, k] = arc;
    if (BadStage(n, i, stage, out) || R * phi < kMinArcLength)
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float d = (i + RkStageOffset(stage)) * phi / n;
    // Direction 1 climbs the left half from the springing (phi) to the crown (0); direction 0 goes
    // down the right half from the crown.
    const float pc = direction ? phi - d : d; // angle from the crown
    // y0 is the springing level: the height added is 0 at pc = phi and the full rise R(1 − cos
    // phi) at the crown.
    const float y = y0 + R * (std::cos(pc) - std::cos(phi));
    const float x = direction ? x0 + R * (std::sin(phi) - std::sin(pc)) : x0 + R * std::sin(pc);
    PointLoads p;
    p.V = VerticalRockPressure(x, 1);
    p.H = LateralRockPressure(y, direction);
    WaterAndWeight(y, RkStageValue(n, i, stage, t1, t2), p);
    // The grouting angle is measured from the crown to each side. The extra 0.01 rad keeps a point
    // at the very limit loaded in spite of rounding: for 60° the limit is 1.0572 instead of
    // 1.0472.
    p.pg = pc < l->crownGroutAngle * kPi / 180 + 0.01f ? l->crownGrout : 0.0f;
    ApplyLoadFactors(&p.V, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 1, 1);
    PutArc(out, RoofArc(p.V, p.H, p.g, std::cos(pc), std::sin(pc)), !direction, p);
    return 0;
}

int CLining::InvertArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out) {
    const auto [R, t1, t2, phi, y0, x0, k] = arc;
    if (BadStage(n, i, stage, out) || R * phi < kMinArcLength)
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float pb = (i + RkStageOffset(stage)) * phi / n; // from the lowest point
    // The lowest point is taken as the base, y = 0, and as the centre, x = b1; from there the path
    // rises towards the left edge. Only this left half is formed, so the lateral pressure is that
    // of side 1 and qt is not negated.
    const float y = R * (1 - std::cos(pb));
    const float x = GetHalfWidth(1) - R * std::sin(pb);
    PointLoads p;
    p.V = VerticalRockPressure(x, 0);
    p.H = LateralRockPressure(y, 1);
    WaterAndWeight(y, RkStageValue(n, i, stage, t1, t2), p);
    p.pg = l->otherGrout;
    ApplyLoadFactors(&p.V, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 0, 0);
    PutArc(out, FloorArc(p.V, p.H, p.g, std::cos(pb), std::sin(pb)), false, p);
    return 0;
}

// A corner is a quarter circle whatever arc.phi holds. Direction 1 is the bottom corner, running
// from its lowest point outwards and up; direction 0 is the top corner, running from its springing
// up and inwards.
int CLining::CornerArcLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                                 int direction) {
    const auto [R, t1, t2, phi, y0, x0, k] = arc;
    if (BadStage(n, i, stage, out) || R * kHalfPi < kMinArcLength)
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float pq = (i + RkStageOffset(stage)) * kHalfPi / n;
    const float c = std::cos(pq), sn = std::sin(pq);
    const float b1 = GetHalfWidth(1);
    PointLoads p;
    float y, x;
    if (direction) { // bottom corner
        y = R * (1 - c);
        x = b1 - R * sn;
    } else { // top corner
        y = y0 + R * sn;
        x = b1 - R * c;
    }
    p.V = VerticalRockPressure(x, direction ? 0 : 1);
    p.H = LateralRockPressure(y, 1);
    WaterAndWeight(y, RkStageValue(n, i, stage, t1, t2), p);
    p.pg = l->otherGrout;
    // The vertical pressure takes the top row for the top corner and the bottom row for the bottom
    // one. Both corners count as other grouting, not as crown.
    ApplyLoadFactors(&p.V, &p.H, &p.g, &p.pg, &p.pin, &p.pout, direction ? 0 : 1, 0);
    // The top corner's point lies π/2 − pq from the crown.
    PutArc(out, direction ? FloorArc(p.V, p.H, p.g, c, sn) : RoofArc(p.V, p.H, p.g, sn, c), false,
           p);
    return 0;
}

int CLining::SideArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                                int direction, float endAngle) {
    const auto [R, t1, t2, phi, y0, x0, k] = arc;
    if (BadStage(n, i, stage, out) || R * phi < kMinArcLength)
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float d = (i + RkStageOffset(stage)) * phi / n;
    const float b1 = GetHalfWidth(1), b0 = GetHalfWidth(0);
    const float t = RkStageValue(n, i, stage, t1, t2);
    const float Psi = endAngle;
    PointLoads p;
    if (owner && owner->sectionType == 14) {
        // Curved wall: the point is placed by quadrant from the foot's direction.
        const float twoPi = 2 * kPi;
        // Starting angle on the full circle, where π/2 is the crown and 3π/2 the lowest point. The
        // left side then runs with falling angle, the right side with rising angle, and both end
        // at Psi.
        float th0 = direction ? Psi + phi : Psi - phi;
        if (th0 < 0)
            th0 += twoPi;
        // fmod keeps the sign of its argument, so a negative angle still needs a full turn added.
        // An angle of exactly 2π becomes 0 and falls into the upper branch, which is why that
        // branch tests for an edge near 0.
        float th = std::fmod(direction ? th0 - d : th0 + d, twoPi);
        if (th < 0)
            th += twoPi;
        const float threeHalf = 3 * kPi / 2;
        const bool lower = th >= kPi && th <= twoPi;
        // J is the angle from the nearer vertical, 0 at the crown or the lowest point and π/2 on
        // the horizontal diameter. It serves as the angle that FloorArc and RoofArc expect.
        const float J = lower ? std::fabs(th - threeHalf) : std::fabs(th - kHalfPi);
        float x = R - R * std::sin(J);
        if (!direction)
            x = b1 + b0 - x;
        float y;
        float Vb = VerticalRockPressure(x, 0), Vt = VerticalRockPressure(x, 1);
        float V;
        if (lower) {
            // Height above the starting point: the first cosine is that of the start, so y = y0
            // when th = th0.
            y = y0 + R * (std::cos(std::fabs(th0 - threeHalf)) - std::cos(J));
            const bool edge = std::fabs(th - kPi) < kConstTol || std::fabs(th - twoPi) < kConstTol;
            // Bottom and top pressure have different factors, so each is scaled by its own row
            // before they are combined.
            ApplyLoadFactors(&Vb, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
            ApplyLoadFactors(&Vt, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
            // On the horizontal diameter the pressures from below and above meet, so their
            // difference is taken. V is later multiplied by cos J, which is close to 0 there.
            V = edge ? Vb - Vt : Vb;
        } else {
            y = y0 + R * std::cos(J);
            // If the arc began below the horizontal diameter, the height from the start to that
            // diameter is added. With R = 3 and a start 30° below it this is 1.5 m, so a point 30°
            // above it lies at y0 + 1.5 + 1.5 = y0 + 3.
            if (th0 >= kPi && th0 <= twoPi)
                y += R * std::cos(std::fabs(th0 - threeHalf));
            const bool edge =
                th < kHalfPi ? std::fabs(th) < kConstTol : std::fabs(th - kPi) < kConstTol;
            ApplyLoadFactors(&Vb, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
            ApplyLoadFactors(&Vt, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
            V = edge ? Vt - Vb : Vt;
        }
        p.H = LateralRockPressure(y, direction);
        WaterAndWeight(y, t, p);
        p.pg = l->otherGrout;
        // The null vertical pressure is deliberate: V already carries its factors and must not be
        // scaled again.
        ApplyLoadFactors(nullptr, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 0, 0);
        const float c = std::cos(J), sn = std::sin(J);
        PutArc(out, lower ? FloorArc(V, p.H, p.g, c, sn) : RoofArc(V, p.H, p.g, c, sn), !direction,
               p);
        return 0;
    }
    const float ps = direction ? (Psi - phi) + d : Psi - d; // from the downward vertical
    // y0 belongs to the lower end, ps = Psi − phi, and x = 0 to the outer end, ps = Psi. With R =
    // 5, Psi = 90° and phi = 30° the lower end lies at x = 0.67, y = y0 and the upper end at x =
    // 0, y = y0 + 2.5. The right side is mirrored over the full width.
    const float y = y0 + R * (std::cos(Psi - phi) - std::cos(ps));
    float x = R * (std::sin(Psi) - std::sin(ps));
    if (!direction)
        x = b1 + b0 - x;
    // A section open on supports has no floor bearing on rock, so the side arch gets no bottom
    // pressure.
    p.V = IsOpenOnSupports() ? 0.0f : VerticalRockPressure(x, 0);
    p.H = LateralRockPressure(y, direction);
    WaterAndWeight(y, t, p);
    p.pg = l->otherGrout;
    ApplyLoadFactors(&p.V, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 0, 0);
    PutArc(out, FloorArc(p.V, p.H, p.g, std::cos(ps), std::sin(ps)), !direction, p);
    return 0;
}

int CLining::SideCrownArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                                     int direction, float endAngle) {
    const auto [R, t1, t2, phi, y0, x0, k] = arc;
    if (BadStage(n, i, stage, out) || R * phi < kMinArcLength)
        return -1;
    Clear(out);
    const CHeZaiCanShu *l = GetLoadParams();
    if (!l)
        return 0;
    const float d = (i + RkStageOffset(stage)) * phi / n;
    const float Psi = endAngle;
    // The arc covers the angles from Psi − phi to Psi. Direction 1 climbs towards the crown,
    // direction 0 descends from it; y0 is the level of the lower end, pc = Psi, in both cases.
    const float pc = direction ? Psi - d : (Psi - phi) + d; // angle from the crown
    const float y = y0 + R * (std::cos(pc) - std::cos(Psi));
    const float x = direction ? R * (std::sin(Psi) - std::sin(pc))
                              : x0 + R * (std::sin(pc) - std::sin(Psi - phi));
    PointLoads p;
    p.V = VerticalRockPressure(x, 1);
    p.H = LateralRockPressure(y, direction);
    WaterAndWeight(y, RkStageValue(n, i, stage, t1, t2), p);
    // The flag chooses both the grouting pressure and, in ApplyLoadFactors below, its table row;
    // the two choices must agree.
    if (crownGroutFlag)
        p.pg = pc < l->crownGroutAngle * kPi / 180 + 0.01f ? l->crownGrout : 0.0f;
    else
        p.pg = l->otherGrout;
    ApplyLoadFactors(&p.V, &p.H, &p.g, &p.pg, &p.pin, &p.pout, 1, crownGroutFlag ? 1 : 0);
    PutArc(out, RoofArc(p.V, p.H, p.g, std::cos(pc), std::sin(pc)), !direction, p);
    return 0;
}

// ---------------------------------------------------------------- stage and segment sums
namespace {
// out = q + h·A·(m·prev), m the stage's multiplier (none at stage 1)
void AddCoupling(const double *A, double h, int stage, const double *prev, double *out) {
    const double m = RkStageMultiplier(stage);
    if (!prev || m == 0)
        return;
    for (int r = 0; r < S; ++r) {
        double sum = 0;
        for (int c = 0; c < S; ++c)
            sum += A[r * S + c] * prev[c];
        out[r] += h * m * sum;
    }
}

// F = Σ w_c k_c over the four stages; stage(c, flag, prev, out) forms k_c.
template <class Stage> int SumStages(SegmentFlags flags, double *F, Stage stage) {
    if (!F)
        return -1;
    std::memset(F, 0, sizeof(double) * S);
    double prev[S] = {}, k[S];
    for (int c = 1; c <= 4; ++c) {
        // The spring flag may differ at the start, middle and end of the segment, so it is picked
        // anew for each stage.
        if (stage(c, RkStageSpringFlag(c, flags.start, flags.mid, flags.end),
                  c > 1 ? prev : nullptr, k))
            return -1;
        const double w = RkStageWeight(c);
        for (int e = 0; e < S; ++e)
            F[e] += w * k[e];
        std::memcpy(prev, k, sizeof k);
    }
    return 0;
}
} // namespace

namespace {
// A and the step length h of a straight member or an arc at a stage point.
int MemberMatrix(const CLining &lin, int n, int i, int stage, const StraightMember &member,
                 int springFlag, double *A) {
    return lin.StraightMemberMatrix(n, i, stage, member, springFlag, A);
}
int MemberMatrix(const CLining &lin, int n, int i, int stage, const ArcMember &arc, int springFlag,
                 double *A) {
    return lin.ArcMemberMatrix(n, i, stage, arc, springFlag, A);
}
float StepLength(const StraightMember &member, int n) {
    return member.L / n;
}
// The step is measured along the arc, since the intensities are per metre of arc.
float StepLength(const ArcMember &arc, int n) {
    return arc.R * arc.phi / n;
}

// The stage increment of every member kind: A of the member at the stage
// point, q from load(out), coupled with the previous increment over h.
template <class Member, class Load>
int MemberStageLoad(const CLining &lin, int n, int i, int stage, const Member &member,
                    int springFlag, const double *prev, double *out, Load load) {
    double A[S * S];
    // load clears and fills out before prev is read, so prev and out must be different arrays. An
    // error from the matrix skips the load, and either error returns −1.
    if (MemberMatrix(lin, n, i, stage, member, springFlag, A) || load(out))
        return -1;
    AddCoupling(A, StepLength(member, n), stage, prev, out);
    return 0;
}
} // namespace

int CLining::SlabStageLoad(int n, int i, int stage, const SlabMember &slab, int springFlag,
                           const double *prev, double *out, int bottom) {
    return MemberStageLoad(*this, n, i, stage, slab.Straight(), springFlag, prev, out,
                           [&](double *q) { return SlabLoadVector(n, i, stage, slab, q, bottom); });
}

int CLining::WallStageLoad(int n, int i, int stage, const WallMember &wall, int springFlag,
                           const double *prev, double *out, int side) {
    return MemberStageLoad(*this, n, i, stage, wall.Straight(), springFlag, prev, out,
                           [&](double *q) { return WallLoadVector(n, i, stage, wall, q, side); });
}

int CLining::CrownArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                                const double *prev, double *out, int direction) {
    return MemberStageLoad(*this, n, i, stage, arc, springFlag, prev, out, [&](double *q) {
        return CrownArchLoadVector(n, i, stage, arc, q, direction);
    });
}

int CLining::InvertArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                                 const double *prev, double *out) {
    return MemberStageLoad(*this, n, i, stage, arc, springFlag, prev, out,
                           [&](double *q) { return InvertArchLoadVector(n, i, stage, arc, q); });
}

int CLining::CornerArcStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                                const double *prev, double *out, int direction) {
    // The matrix and the step length read phi from the member, so they get a copy set to π/2. The
    // load vector uses the quarter angle by itself and can take the original arc.
    ArcMember quarter = arc;
    quarter.phi = kHalfPi;
    return MemberStageLoad(*this, n, i, stage, quarter, springFlag, prev, out, [&](double *q) {
        return CornerArcLoadVector(n, i, stage, arc, q, direction);
    });
}

int CLining::SideArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                               const double *prev, double *out, int direction, float endAngle) {
    return MemberStageLoad(*this, n, i, stage, arc, springFlag, prev, out, [&](double *q) {
        return SideArchLoadVector(n, i, stage, arc, q, direction, endAngle);
    });
}

int CLining::SideCrownArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                                    const double *prev, double *out, int direction,
                                    float endAngle) {
    return MemberStageLoad(*this, n, i, stage, arc, springFlag, prev, out, [&](double *q) {
        return SideCrownArchLoadVector(n, i, stage, arc, q, direction, endAngle);
    });
}

// Load vector F of segment i out of n, six values. Without load parameters every stage load is
// zero, and so is F, with return value 0.
int CLining::SlabSegmentLoad(int n, int i, const SlabMember &slab, SegmentFlags flags, double *F,
                             int bottom, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return SlabStageLoad(n, i, c, slab, flag, prev, out, bottom);
    });
}

int CLining::WallSegmentLoad(int n, int i, const WallMember &wall, SegmentFlags flags, double *F,
                             int side, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return WallStageLoad(n, i, c, wall, flag, prev, out, side);
    });
}

int CLining::CrownArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                                  int direction, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return CrownArchStageLoad(n, i, c, arc, flag, prev, out, direction);
    });
}

int CLining::InvertArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags,
                                   double *F, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return InvertArchStageLoad(n, i, c, arc, flag, prev, out);
    });
}

int CLining::CornerArcSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                                  int direction, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return CornerArcStageLoad(n, i, c, arc, flag, prev, out, direction);
    });
}

// The matrix and step length depend only on the arc, its stage and spring flag; direction and
// endAngle reach just the load vector, where they place the point and set the sign of qt.
int CLining::SideArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                                 int direction, float endAngle, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return SideArchStageLoad(n, i, c, arc, flag, prev, out, direction, endAngle);
    });
}

// Direction must match the way the segments are numbered: 1 counts them from the outer springing
// upwards, 0 from the upper end downwards.
int CLining::SideCrownArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags,
                                      double *F, int direction, float endAngle, FILE *) {
    return SumStages(flags, F, [&](int c, int flag, const double *prev, double *out) {
        return SideCrownArchStageLoad(n, i, c, arc, flag, prev, out, direction, endAngle);
    });
}
