// Shallow spherical shell on a circular plan on a ring beam: closed-form bending
// solution in Kelvin functions (hinged, fixed or elastic edge), station forces,
// stress checks, meridional and hoop bars and the ring beam.
#include "shells/shell.h"
#include "shells/shell_design.h"

#include "winapi.h"

#include <cmath>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt12 = 3.4641016151377544;
constexpr double kSqrt6 = 2.449489742783178;
// Shallow-shell limits: crown thickness over sphere radius, rise over span.
constexpr float kMaxThinness = 0.05f, kMaxRiseRatio = 0.2f;

} // namespace

// Thickness in metres at radius rr: constant up to r0, then linear to t2 at the rim. With t1 =
// 100, t2 = 200, r0 = 6 and a = 10, radius 8 gives 0.15.
float CTotalData2::ThicknessAt(float rr) const {
    const float t1m = t1 / 1000.0f, t2m = t2 / 1000.0f;
    // with r0 ≥ a the whole shell keeps the crown thickness (no 0/0 at r0 = a)
    if (rr < r0 || r0 >= a)
        return t1m;
    return t1m + (t2m - t1m) * (rr - r0) / (a - r0);
}

void CTotalData2::CalcSphereRadius() {
    // From a*a + (R - f)*(R - f) = R*R; f must not be 0. For a = 10 and f = 2, R = 104 / 4 = 26.
    // With f > 0, R is never below a.
    R = (a * a + f * f) / (2 * f);
}

// Needs R from CalcSphereRadius. With a = 10, a rise of 2 gives 0.1 and passes, while a rise of 5
// gives 0.25 and is refused.
int CTotalData2::CheckApplicable() {
    if (t1 / 1000.0f / R > kMaxThinness || f / (2 * a) > kMaxRiseRatio)
        return 0;
    // the ring beam's centre line must lie inside the plan
    if (a - bw / 2000.0f < 0)
        return 0;
    return 1;
}

namespace {

bool Solve3(double m[9], const double rhs[3], double &C1, double &C2, double &C3) {
    // corekit's gaussj takes a block of right-hand sides: three equal columns
    double b[9] = {rhs[0], rhs[0], rhs[0], rhs[1], rhs[1], rhs[1], rhs[2], rhs[2], rhs[2]};
    if (!gaussj(m, 3, b, 3))
        return false;
    // gaussj leaves the solution in b, stored by rows of three equal copies, so the unknowns stand
    // at 0, 3 and 6.
    C1 = b[0];
    C2 = b[3];
    C3 = b[6];
    return true;
}

// Hinged and fixed edges: no deflection (row 1), no meridional movement (row 3),
// and no moment (hinged) or no rotation (fixed) in row 2.
bool SolveRigidEdge(bool fixed, double lambda, double X, double &C1, double &C2, double &C3) {
    KelvinValues k;
    KelvinAt(lambda, k);
    const double L = lambda;
    // Each row is a formula of CalcStation at x = lambda without its common factor: w in row 1, v
    // in row 3, and M or phi in row 2. C3 does not occur in M or phi, so that coefficient stays 0.
    // A sign changed in one place must be changed in the other.
    double m[9] = {k.bei, k.ber, 1, 0, 0, 0, -k.berD, k.beiD, L};
    if (fixed) {
        m[3] = k.beiD;
        m[4] = k.berD;
    } else {
        m[3] = k.ber - k.beiD / L;
        m[4] = -(k.berD / L + k.bei);
    }
    // Of these conditions only the meridional movement carries a load term, X.
    const double rhs[3] = {0, 0, X};
    return Solve3(m, rhs, C1, C2, C3);
}

} // namespace

int CTotalData2::SolveHinged() {
    return SolveRigidEdge(false, lambda, l * l * R * lambda * q / 4, C1, C2, C3);
}

int CTotalData2::SolveFixed() {
    return SolveRigidEdge(true, lambda, l * l * R * lambda * q / 4, C1, C2, C3);
}

// Unlike the two rigid edges, this solver also sets the ring beam's area Ar and inertia Ir, in
// metres: bw = 300 and hb = 600 give 0.18 and 0.0054.
int CTotalData2::SolveElastic() {
    KelvinValues k;
    KelvinAt(lambda, k);
    const double L = lambda, X = l * l * R * L * q / 4;
    // s and c are the sine and cosine of the rim slope; the root is real because R is at least a.
    // The crown thickness t1 is used here as in CalcStation; the thickening towards t2 enters only
    // through ThicknessAt.
    const double s = a / R, c = std::sqrt(1 - s * s), t = t1 / 1000.0, hm = hb / 1000.0;
    const double e = eAlpha / 1000.0, e1 = e1Alpha / 1000.0;
    Ar = (bw / 1000.0f) * (hb / 1000.0f);
    Ir = (bw / 1000.0f) * std::pow(hb / 1000.0f, 3) / 12.0f;
    const double aa = double(a) * a;
    const double O = 2 * (aa / Ar) * (1 + 12 * e * e1 / (hm * hm)) / (L * l * l);
    const double K = -12 * e1 * (aa / Ar) / (hm * hm);
    const double G = aa * l * t * t / (2 * kSqrt6 * Ir);
    const double g = 2 * e / (L * l * l);
    const double A1 = -K * (k.ber - k.beiD / L) / R + O * k.berD - kSqrt12 * s * k.bei / (t * t) -
                      kSqrt2 * c * k.berD / (l * t);
    const double A2 = -O * k.beiD + K * (k.berD / L + k.bei) / R - kSqrt12 * s * k.ber / (t * t) +
                      kSqrt2 * c * k.beiD / (l * t);
    const double A3 = kSqrt2 * c * L / (l * t) - kSqrt12 * s / (t * t);
    // Row 1 is c * w + s * v = 0 at the rim, with CalcStation's w and v multiplied by E * t.
    double m[9] = {kSqrt12 * c / t * k.bei - kSqrt2 * s / l * k.berD,
                   kSqrt12 * c / t * k.ber + kSqrt2 * s / l * k.beiD,
                   kSqrt12 * c / t + kSqrt2 * s / l * L,
                   A1,
                   A2,
                   A3,
                   -k.beiD - G * (k.ber - k.beiD / L) / R - G * g * k.berD,
                   -k.berD + G * g * k.beiD + G * (k.berD / L + k.bei) / R,
                   0};
    const double rhs[3] = {kSqrt2 * s / l * X, X * (kSqrt2 * c / (l * t) + O), -G * g * X};
    return Solve3(m, rhs, C1, C2, C3);
}

// Station 10 is the rim itself, which the ring beam design uses; station 12 is the beam's centre
// line, 9.85 m for a = 10 and bw = 300, which the report's load check uses.
void CTotalData2::InitStations() {
    for (int k = 0; k <= 10; ++k)
        r[k] = k * a / 10.0f;
    r[11] = r0;
    r[12] = a - (bw / 1000.0f) / 2;
}

// Evaluates the closed-form solution at one station; needs C1 to C3, l, E and r[k].
void CTotalData2::CalcStation(int k) {
    const double t = t1 / 1000.0, l2 = l * l;
    // The general formulas divide by x, so the crown takes their limits: as x goes to 0, ber goes
    // to 1, beiD / x to 1/2 and berD / x to 0. The radius test also covers r0 = 0 and a beam as
    // wide as the plan, where station 11 or 12 falls on the crown.
    if (k == 0 || r[k] <= 0) {
        KelvinValues kv;
        KelvinAt(0, kv);
        N[k] = H[k] = float(-C2 / l2 - q * R / 2.0);
        M[k] = float(-C1 / (2 * R));
        Q[k] = 0;
        w[k] = float(kSqrt12 / (E * t * t) * (C1 * kv.bei + C2 * kv.ber + C3));
        v[k] = 0;
        phi[k] = 0;
        return;
    }
    // At r = a this argument equals lambda, the one the edge conditions were solved for.
    const double x = kSqrt2 * r[k] / l;
    // This local f hides the member f, the rise, for the rest of the method.
    KelvinValues f;
    KelvinAt(x, f);
    // Compression is negative: without the C terms N is -q * R / 2, or -65 kN/m for q = 5 and R =
    // 26.
    N[k] = float(2 * (f.berD * C1 - f.beiD * C2 - q * R * l2 * x / 4) / (l2 * x));
    H[k] =
        float(2 * (-(f.berD / x + f.bei) * C1 - (f.ber - f.beiD / x) * C2 - q * R * l2 / 4) / l2);
    M[k] = float(-((f.ber - f.beiD / x) * C1 - (f.berD / x + f.bei) * C2) / R);
    Q[k] = float(-kSqrt2 * (f.berD * C1 - f.beiD * C2) / (l * R));
    w[k] = float(kSqrt12 / (E * t * t) * (f.bei * C1 + f.ber * C2 + C3));
    v[k] = float(kSqrt2 / (E * t * l) * (f.beiD * C2 - f.berD * C1 + C3 * x - x * l2 * q * R / 4));
    phi[k] = float(2 * kSqrt6 / (E * t * t * l) * (f.beiD * C1 + f.berD * C2));
}

// Takes t and width in metres and turns them into millimetres for the section design, with the
// shell's bar grade.
void CTotalData2::DesignShellStrip(float &top, float &bottom, float Mm, float Nn, float t,
                                   float width, int layoutFlag) {
    const ShellDesignSettings s = DesignSettings(*this, shellBarGrade, layoutFlag);
    DesignShellSection(s, Mm, Nn, width * 1000.0f, t * 1000.0f, top, bottom);
}

int CTotalData2::CheckStations() {
    // These settings serve only to get ftd and fcd; the bar strength is discarded, and the strips
    // are designed with their own settings.
    const ShellDesignSettings s = DesignSettings(*this, beamBarGrade, layout);
    float fyDummy = 0;
    ShellStrengths(s, ftd, fcd, fyDummy);
    tell_error1(-1111, "");
    for (int k = 0; k < kStations; ++k) {
        const float t = ThicknessAt(r[k]);
        float top = 0, bottom = 0;
        ShellFaceStresses(N[k], M[k], t, top, bottom);
        sigma1[k] = bottom; // N/A + M/W: the face a sagging moment pulls
        sigma2[k] = top;
        flag[k] = 0;
        // The three tests run in turn and each may overwrite the flag, so the report shows the
        // last that failed, while a message is told for each. A failed test does not stop the bar
        // design.
        if (std::max(top, bottom) > 4 * ftd) {
            flag[k] = 1;
            tell_error1(1, "r=%.1f 拉应力>4ftd, 壳体厚度不满足, 请增加壳厚!!", r[k]);
        }
        DesignShellStrip(asMerTop[k], asMerBottom[k], M[k], N[k], t, 1.0f, layout);
        if (std::min(top, bottom) < -fcd) {
            flag[k] = 2;
            tell_error1(1, "r=%.1f 压应力>fcd, 壳体厚度不满足, 请增加壳厚!!", r[k]);
        }
        // kN/m over metres gives kN/m2, and the 1000 turns it into N/mm2: H = -65 and t = 0.1 give
        // -0.65.
        sigmaH[k] = H[k] / t / 1000.0f;
        if (sigmaH[k] > 4 * ftd) {
            flag[k] = 3;
            tell_error1(1, "r=%.1f 砼检验强度不满足!!", r[k]);
        }
        // Hoop bars are designed for the axial force alone, with no moment and layout flag 0.
        DesignShellStrip(asHoopTop[k], asHoopBottom[k], 0, H[k], t, 1.0f, 0);
    }
    return 1;
}

void CTotalData2::CalcRingBeam() {
    // Compression in the shell pulls the ring: a = 10 and N = -65 give T = 650 kN.
    T = -a * N[10];
    // eAlpha shifts N off the beam axis: with M = 2 and eAlpha = 100, Mr = -10 * (2 + 6.5) = -85
    // kN.m.
    Mr = -a * (M[10] - (eAlpha / 1000.0f) * N[10]);
    const ShellDesignSettings s = DesignSettings(*this, beamBarGrade, layout);
    DesignShellSection(s, Mr, std::fabs(T), float(bw), float(hb), ringAsTop, ringAsBottom);
}

// The order is fixed: R before the limits, l and lambda before the edge system, its constants
// before the stations, and the station forces before the checks and the ring beam.
int CTotalData2::Calculate() {
    JS_ERROR_CODE = 0;
    if (!CheckInput(false))
        return 0;
    CalcSphereRadius();
    if (!CheckApplicable())
        return Refuse("本软件不适合这种扁壳");
    if (!ShellDesignModulus(concreteGrade, E))
        return Refuse("本软件不适合这种扁壳");
    // For t1 = 100 and R = 26, l is about 1.23 m; with a = 10, lambda is then about 11.5.
    l = 0.76 * std::sqrt(t1 / 1000.0 * R);
    lambda = kSqrt2 * a / l;
    int solved = 0;
    if (support == "简支")
        solved = SolveHinged();
    else if (support == "嵌固")
        solved = SolveFixed();
    else if (support == "弹性")
        solved = SolveElastic();
    if (!solved) // an unknown support word or a singular edge system
        return Refuse("本软件不适合这种扁壳");
    InitStations();
    for (int k = 0; k < kStations; ++k)
        CalcStation(k);
    CheckStations();
    CalcRingBeam();
    // Set only after the whole chain has run; the early returns above do not reach it.
    computed = 1;
    return 1;
}
