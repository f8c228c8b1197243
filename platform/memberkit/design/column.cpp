// Sections under moment and axial force: eccentric compression and tension in
// two directions, axial-load ratio, shear with axial force in one and two directions.
#include "rules.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

using pjr::Finite;
using pjr::Fmt;
using pjr::kTiny;

namespace {

// Moments below 1 N·mm are no moment (the callers round to this).
constexpr float kNoMoment = 1.0f;
// GB50038-2005 4.10 compression-zone rule for large eccentricity: tension ratio
// above 1.5 %, allowed ductility ratio [β] = 2.0 (GB50038-2005, allowable ductility ratios).
constexpr float kDuctileRatio = 0.015f;
constexpr float kDuctility = 2.0f;

// Factor of the axial capacity 0.9φ(fc·A + fy'·As'): GB50010-2002 7.3.1 / GB50010-2010
// 6.2.15; GBJ10-89 and SL/T191-96 have none.
float AxialFactor(const PjStrength &s) {
    return pjr::OldCode(s.code) ? 1.0f : 0.9f;
}

constexpr float kPi = 3.14159265358979323846f;

// Second moment of area (mm⁴) of the I-section about its centroid, bending over h.
float InertiaX(const ColumnGeometry &g) {
    const float hw = g.h - g.hf - g.hf1;
    // parts from the compression face: flange bf × hf, web b × hw, flange bf1 × hf1
    const float A[] = {g.bf * g.hf, g.b * hw, g.bf1 * g.hf1};
    const float y[] = {g.hf / 2, g.hf + hw / 2, g.h - g.hf1 / 2};
    const float d[] = {g.hf, hw, g.hf1};
    const float area = A[0] + A[1] + A[2];
    const float yc = (A[0] * y[0] + A[1] * y[1] + A[2] * y[2]) / area;
    float I = 0;
    for (int k = 0; k < 3; ++k)
        I += A[k] * (d[k] * d[k] / 12 + (y[k] - yc) * (y[k] - yc));
    return I;
}

} // namespace

float ColumnGeometry::Area() const {
    switch (shape) {
    case COLUMN_SHAPE_CIRCLE:
        return kPi * D * D / 4;
    case COLUMN_SHAPE_I:
        return bf * hf + b * (h - hf - hf1) + bf1 * hf1;
    default:
        return b * h;
    }
}

float ColumnGeometry::RadiusX() const {
    switch (shape) {
    case COLUMN_SHAPE_CIRCLE:
        return D / 4;
    case COLUMN_SHAPE_I: {
        const float A = Area();
        return A > 0 ? std::sqrt(InertiaX(*this) / A) : 0.0f;
    }
    default:
        return h / std::sqrt(12.0f);
    }
}

float ColumnGeometry::RadiusY() const {
    switch (shape) {
    case COLUMN_SHAPE_CIRCLE:
        return D / 4;
    case COLUMN_SHAPE_I: {
        // the three parts share the axis of symmetry
        const float A = Area();
        const float I =
            (hf * bf * bf * bf + (h - hf - hf1) * b * b * b + hf1 * bf1 * bf1 * bf1) / 12;
        return A > 0 ? std::sqrt(I / A) : 0.0f;
    }
    default:
        return b / std::sqrt(12.0f);
    }
}

PJ_COLUMN::PJ_COLUMN() = default;
PJ_COLUMN::~PJ_COLUMN() = default;

bool PJ_COLUMN::Init(int con, int rein, int stirrup, int steam) {
    iCon = con;
    iRein = rein;
    iStirrup = stirrup;
    iSteam = steam;
    std::string err;
    bReady = pjr::LoadStrength(S, con, rein, stirrup, bDynamic, steam != 0, err);
    if (!bReady) {
        tell_error1(210, "柱配筋: %s", err.c_str());
        bFail = 1;
        fcd = ftd = fy = fyv = 0;
        return false;
    }
    fcd = S.fcA;
    ftd = S.ft;
    fy = S.fy;
    fyv = S.fyv;
    rou_min = pjr::MinTensionCompMember(S, rein, bDynamic);
    rou_min1 = pjr::MinOneSide(S);
    rou_all_min = pjr::MinTotal(S, rein, bDynamic, iWall != 0);
    return true;
}

void PJ_COLUMN::Ini(int con, int rein, int stirrup, int seismic, int as, int i6, int i7, int i8,
                    int i9, int i10) {
    iSeismic = seismic;
    iAs = as;
    iEa = i6;
    iBend = i7;
    (void)i8;
    (void)i9;
    (void)i10;
    fCompFactor = 1.0f;
    Init(con, rein, stirrup, 0);
}

void PJ_COLUMN_KV::IniKv(int con, int rein, int stirrup, int seismic, int as, float compFactor,
                         int steam, int kvType, float factor) {
    iSeismic = seismic;
    iAs = as;
    fCompFactor = compFactor > 0 ? compFactor : 1.0f;
    iKvType = kvType;
    fFactor = factor;
    Init(con, rein, stirrup, steam);
}

void PJ_COLUMN_KV::Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor,
                       int steam, int sym, int i9, int bend, int i11, int kvType, float f13) {
    bSymmetric = sym;
    iBend = bend;
    (void)i9;
    (void)i11;
    IniKv(con, rein, stirrup, seismic, as, compFactor, steam, kvType, f13);
}

void PJ_COLUMN_FDC_KV::Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor,
                           int steam, int wall, int kvType, float f10) {
    bSymmetric = 0;
    iWall = wall;
    IniKv(con, rein, stirrup, seismic, as, compFactor, steam, kvType, f10);
}

void PJ_COLUMN_DC_KV::Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor,
                          int steam, int wall, int kvType, float f10) {
    bSymmetric = 1;
    iWall = wall;
    IniKv(con, rein, stirrup, seismic, as, compFactor, steam, kvType, f10);
}

void PJ_COLUMN::set_value(float mx, float vx, float my, float vy, float n, float bb, float hh,
                          float l, int type, int i1, int i2, int i3) {
    Mx = mx;
    Vx = vx;
    My = my;
    Vy = vy;
    N = n;
    b = bb;
    h = hh;
    l0 = l;
    iType = type;
    (void)i1;
    (void)i2;
    (void)i3;
}

void PJ_COLUMN::set_I(float f, float hf_, float f1, float hf1_) {
    iShape = COLUMN_SHAPE_I;
    bf = f;
    hf = hf_;
    bf1 = f1;
    hf1 = hf1_;
}

void PJ_COLUMN::set_circle(float d) {
    iShape = COLUMN_SHAPE_CIRCLE;
    D = d;
}

ColumnGeometry PJ_COLUMN::Geometry() const {
    ColumnGeometry g;
    g.shape = iShape;
    g.b = b;
    g.h = h;
    g.bf = bf;
    g.hf = hf;
    g.bf1 = bf1;
    g.hf1 = hf1;
    g.D = D;
    return g;
}

bool PJ_COLUMN::Strip() const {
    // A wall or lining strip (bars on its two long faces only) is what the caller
    // asks for: the wall flag, the lining kind or the strip section type. The
    // shape alone never makes one.
    return iWall != 0 || iKvType == COLUMN_KV_LINING || iType == COLUMN_STRIP;
}

float PJ_COLUMN::CompFc() const {
    // GB50038-2005 4.10.3: in normal-section checks of compressed walls and columns
    // the axial compressive dynamic strength is reduced (0.8 from the callers);
    // not in tension, bending alone or shear.
    return N < -kTiny ? fCompFactor : 1.0f;
}

bool PJ_COLUMN::CheckSizes() {
    const bool forces = std::isfinite(Mx) && std::isfinite(My) && std::isfinite(N) &&
                        std::isfinite(Vx) && std::isfinite(Vy);
    if (!bReady) {
        tell_error(210, "柱配筋: 配筋对象未初始化或材料等级错误");
    } else if (iShape == COLUMN_SHAPE_CIRCLE) {
        if (!(D - 2.0f * iAs > 0) || !forces)
            tell_error1(210, "柱配筋: 截面尺寸或内力错误 (D=%.0f, as=%d)", D, iAs);
        else if (N > kTiny)
            tell_error1(210, "柱配筋: 圆形截面不能受拉 (N=%.1fkN)", N / 1000.0);
        else
            return true;
    } else if (iShape == COLUMN_SHAPE_I &&
               (!(b > 0) || !(h - 2.0f * iAs > 0) || !(hf >= 0) || !(hf1 >= 0) ||
                (hf > 0 && !(bf >= b)) || (hf1 > 0 && !(bf1 >= b)) || !(hf + hf1 < h) || !forces)) {
        tell_error1(210, "柱配筋: 截面尺寸或内力错误 (b=%.0f, h=%.0f, hf=%.0f, hf'=%.0f, as=%d)", b,
                    h, hf, hf1, iAs);
    } else if (iShape != COLUMN_SHAPE_I && (!(b > 0) || !(h > 0) || !(h - 2.0f * iAs > 0) ||
                                            !(b - 2.0f * iAs > 0) || !forces)) {
        tell_error1(210, "柱配筋: 截面尺寸或内力错误 (b=%.0f, h=%.0f, as=%d)", b, h, iAs);
    } else {
        return true;
    }
    bFail = bCJCX = 1;
    MsgCJCX = "截面尺寸或数据错误, 无法配筋 !";
    return false;
}

void PJ_COLUMN::ZhouYaBi() {
    ZYB = 0;
    bZYB = 0;
    ZYBMsg.clear();
    const float A = Geometry().Area();
    if (!bReady || !(A > 0) || !std::isfinite(N))
        return;
    // On the static fc and the section's real area, as the seismic limits assume
    // (also under blast load).
    if (N < 0)
        ZYB = -N * S.gammaD / (S.fc0 * A);
    // Limits of frame columns with seismic grades 1-4 (GB50010-2010 11.4.16;
    // GB50010-2002 11.4.16 0.7/0.8/0.9); otherwise the concrete's own capacity,
    // N ≤ fc·A with the (dynamic) design strength.
    float lim = S.fcA / S.fc0;
    static const float k2010[] = {1.0f, 0.65f, 0.75f, 0.85f, 0.90f};
    static const float k2002[] = {1.0f, 0.70f, 0.80f, 0.90f, 1.0f};
    if (iSeismic >= 1 && iSeismic <= 4)
        lim = S.code == 2010 ? k2010[iSeismic] : k2002[iSeismic];
    if (ZYB > lim) {
        bZYB = 1;
        ZYBMsg = Fmt("轴压比 %.3f > %.2f, 请加大截面 !", ZYB, lim);
    }
}

void PJ_COLUMN::Design1(float Md, float bw, float hh, float &At, float &Ac, int &large,
                        std::string &msg, float &ecc, bool flanges) {
    pjr::EccInput in;
    in.N = N;
    in.M = Md;
    in.b = bw;
    in.h = hh;
    if (flanges) {
        // Md ≥ 0 compresses the face of (bf, hf), Md < 0 that of (bf1, hf1); the
        // compressed face carries As1, the other As
        const bool neg = Md < 0;
        in.bc = neg ? bf1 : bf;
        in.hc = neg ? hf1 : hf;
        in.bt = neg ? bf : bf1;
        in.ht = neg ? hf : hf1;
    }
    in.as = in.as1 = static_cast<float>(iAs);
    in.l0 = l0;
    in.fc = S.fc * CompFc();
    in.symmetric = bSymmetric != 0;
    in.useEa = iEa != 0 || bDynamic;
    in.minT = rou_min;
    in.minC = rou_min1;
    in.minTT = pjr::MinTension(S, iRein, bDynamic, false);
    const pjr::EccResult r = pjr::EccDesign(S, in);
    At = Finite(r.As);
    Ac = Finite(r.As1);
    large = r.large;
    ecc = r.eta * r.ei + hh / 2 - iAs;
    const char *kind = N > kTiny ? (r.large ? "大偏心受拉" : "小偏心受拉")
                                 : (N < -kTiny ? (r.large ? "大偏心受压" : "小偏心受压") : "受弯");
    msg = std::string(kind) + Fmt(", ξ=%.3f", r.xi);
    if (r.over) {
        bCJCX = 1;
        bFail = 1;
        MsgCJCX = "纵筋配筋率超过5%, 截面尺寸不足, 请加大截面 !";
    }
    // GB50038-2005 4.10: a blast-loaded large-eccentricity compression member whose
    // tension ratio exceeds 1.5 % keeps x/h0 = (ρ − ρ')·fy/(αc·fc) ≤ 0.5/[β], [β] = 2.0;
    // αc is the β1 of the grade (0.8 up to C50): x is the depth of the neutral axis,
    // its block taking (As − As')·fy over the section's width at that depth.
    const float h0 = hh - iAs;
    if (bDynamic && N < -kTiny && r.large && h0 > 0) {
        const float rho = At / (bw * h0);
        const pjr::EccShape sh(bw, hh, in.bc, in.hc, in.bt, in.ht);
        const float xr = sh.DepthForBlock((At - Ac) * S.fy / S.fc) / (S.beta1 * h0);
        if (rho > kDuctileRatio && xr > 0.5f / kDuctility) {
            bCJCX = 1;
            MsgCJCX =
                Fmt("受拉钢筋配筋率%.2f%%>1.5%%, x/h0=%.3f > 0.5/[β]=0.25, 请加大受压钢筋或截面 !",
                    100.0 * rho, xr);
        }
    }
}

void PJ_COLUMN::PianLaYa() {
    bFail = bCJCX = 0;
    bFullSection = 0;
    As = As1 = Asx = Asx1 = Asy = Asy1 = Ast = 0;
    MsgX.clear();
    MsgY.clear();
    MsgCJCX.clear();
    if (!CheckSizes())
        return;
    if (iShape == COLUMN_SHAPE_CIRCLE) {
        DesignCircle();
        return;
    }
    const ColumnGeometry geo = Geometry();
    const float A = geo.Area();
    const bool strip = Strip();
    // an I-section bends about x alone
    const bool ishape = iShape == COLUMN_SHAPE_I;
    const float my = ishape ? 0.0f : My;
    if (std::fabs(Mx) < kNoMoment && std::fabs(my) < kNoMoment) {
        // axially loaded section
        bFullSection = 1;
        if (N > kTiny) {
            Ast = N * S.gammaD / S.fyT; // all bars in tension
            Ast = std::max(Ast, 2.0f * pjr::MinTension(S, iRein, bDynamic, false) * A);
            MsgX = "轴心受拉";
        } else {
            // GB50010-2010 6.2.15: N ≤ 0.9φ(fc·A + fy'·As'); GBJ10-89 / SL/T191-96 without 0.9
            Ast = std::max(AxialBars(), rou_all_min * A);
            MsgX = Fmt("轴心受压, φ=%.3f", pjr::StabilityPhiRadius(l0, MinRadius(geo)));
        }
        if (Ast > 0.05f * A) {
            bCJCX = bFail = 1;
            MsgCJCX = "纵筋配筋率超过5%, 截面尺寸不足, 请加大截面 !";
        }
        Ast = Finite(Ast);
        As = As1 = Asx = Asx1 = 0.5f * Ast;
        return;
    }
    float ex = 0, ey = 0;
    Design1(std::fabs(Mx) < kNoMoment ? 0.0f : Mx, b, h, Asx, Asx1, bLargeX, MsgX, ex, ishape);
    if (std::fabs(Mx) < kNoMoment) {
        Asx = Asx1 = rou_min1 * A;
        MsgX = "X向无弯矩";
    }
    if (ishape) {
        MsgY.clear(); // no bars designed for Y
    } else if (!strip) {
        if (std::fabs(My) >= kNoMoment)
            Design1(My, h, b, Asy, Asy1, bLargeY, MsgY, ey);
        else
            Asy = Asy1 = rou_min1 * A;
    } else if (std::fabs(My) >= kNoMoment) {
        MsgY = "墙条带, Y向弯矩不计";
    }
    if (!strip && !ishape && N < -kTiny && std::fabs(Mx) >= kNoMoment &&
        std::fabs(My) >= kNoMoment && !bFail)
        Biaxial(ex, ey);
    if (N < -kTiny) {
        // all bars of a compression member (GB50010 8.5.1 / GB50038-2005 table 4.11.7)
        // and the axial capacity about the weaker axis
        const float total = bSymmetric ? 2 * (Asx + Asy) : Asx + Asx1 + Asy + Asy1;
        const float axial = AxialBars();
        const float need = std::max(rou_all_min * A, axial);
        if (axial > 0.05f * A) {
            bCJCX = bFail = 1;
            MsgCJCX = "轴心受压承载力不足, 截面尺寸不足, 请加大截面 !";
        }
        if (total < need) {
            const float d = need - total;
            if (strip || ishape) {
                Asx += d / 2;
                Asx1 += d / 2;
            } else if (bSymmetric) {
                Asx += d / 4;
                Asy += d / 4;
            } else {
                Asx += d / 4;
                Asx1 += d / 4;
                Asy += d / 4;
                Asy1 += d / 4;
            }
        }
    }
    if (bSymmetric) {
        Asx1 = Asx;
        Asy1 = Asy;
    }
    As = Asx;
    As1 = Asx1;
}

float PJ_COLUMN::MinRadius(const ColumnGeometry &g) {
    return std::min(g.RadiusX(), g.RadiusY());
}

float PJ_COLUMN::AxialBars() const {
    // GB50010-2010 6.2.15: N ≤ 0.9φ(fc·A + fy'·As'), φ by l0/i of the weaker axis;
    // GBJ10-89 / SL/T191-96 without 0.9
    const ColumnGeometry g = Geometry();
    const float phi = pjr::StabilityPhiRadius(l0, MinRadius(g));
    return (-N * S.gammaD / (AxialFactor(S) * phi) - S.fcA * CompFc() * g.Area()) / S.fy1;
}

void PJ_COLUMN::DesignCircle() {
    const float A = Geometry().Area();
    bFullSection = 1;
    pjr::CircleInput in;
    in.Nc = -N;
    in.M = std::hypot(Mx, My); // a circle bends about the resultant's axis
    in.D = D;
    in.rs = D / 2 - static_cast<float>(iAs);
    in.l0 = l0;
    in.fc = S.fc * CompFc();
    in.useEa = iEa != 0 || bDynamic;
    const pjr::CircleResult r = pjr::CircleDesign(S, in);
    Alpha = r.alpha;
    // all bars and the axial capacity (GB50010 8.5.1, 6.2.15 with φ by l0/d)
    const float axial = N < -kTiny ? AxialBars() : 0.0f;
    Ast = std::max({r.Ast, rou_all_min * A, axial});
    // E.0.4 holds for six bars or more round the perimeter
    MsgX = Fmt("圆形截面偏心受压, 纵筋沿周边均匀布置(不少于6根), α=%.3f", r.alpha);
    if (r.over || Ast > pjr::kMaxTotalRatio * A) {
        bCJCX = bFail = 1;
        MsgCJCX = axial > pjr::kMaxTotalRatio * A ? "轴心受压承载力不足, 截面尺寸不足, 请加大截面 !"
                                                  : "纵筋配筋率超过5%, 截面尺寸不足, 请加大截面 !";
    }
    Ast = Finite(Ast);
    As = As1 = Asx = Asx1 = 0.5f * Ast;
}

void PJ_COLUMN::Biaxial(float ex, float ey) {
    // GB50010-2010 6.2.21 (GB50010-2002 7.3.14): 1/Nu = 1/Nux + 1/Nuy − 1/Nu0, Nu0 =
    // fc·A + fy'·ΣAs without φ and 0.9; Nux, Nuy from the bars of the faces normal to
    // each bending direction (the side bars left out: on the safe side). Where
    // N > Nu all four faces are raised by one factor.
    const float Nd = -N * S.gammaD;
    const float A = b * h;
    const float fcz = S.fc * CompFc(), fcA = S.fcA * CompFc();
    const float as = static_cast<float>(iAs);
    auto nu = [&](float k) {
        const float ax = k * Asx, ax1 = k * (bSymmetric ? Asx : Asx1);
        const float ay = k * Asy, ay1 = k * (bSymmetric ? Asy : Asy1);
        const float nu0 = fcA * A + S.fy1 * (ax + ax1 + ay + ay1);
        const float nux = std::min(nu0, pjr::EccCapacity(S, fcz, b, h, as, as, ax, ax1, ex));
        const float nuy = std::min(nu0, pjr::EccCapacity(S, fcz, h, b, as, as, ay, ay1, ey));
        if (!(nux > 0) || !(nuy > 0))
            return 0.0f;
        const float inv = 1.0f / nux + 1.0f / nuy - 1.0f / nu0;
        return inv > 0 ? 1.0f / inv : nu0;
    };
    if (nu(1.0f) >= Nd)
        return;
    const float total = bSymmetric ? 2 * (Asx + Asy) : Asx + Asx1 + Asy + Asy1;
    const float kmax = total > 0 ? pjr::kMaxTotalRatio * A / total : 1.0f;
    if (!(kmax > 1.0f) || nu(kmax) < Nd) {
        bCJCX = bFail = 1;
        MsgCJCX = "双向偏心受压承载力不足, 截面尺寸不足, 请加大截面 !";
        return;
    }
    // the capacity rises with the factor; a hair above the root keeps N ≤ Nu
    const float k = pjr::RisingRoot([&](float t) { return nu(t) - Nd; }, 1.0f, kmax) * 1.0001f;
    Asx *= k;
    Asx1 *= k;
    Asy *= k;
    Asy1 *= k;
    MsgX += Fmt(", 双向偏心受压验算: 纵筋×%.3f", k);
}

float PJ_COLUMN::Shear1(float Vd, float Md, float bw, float h0, float hw, float &Vc) {
    Vc = 0;
    // Dynamic strengths without the compression factor (it belongs to normal sections).
    const float ftS = S.ft;
    const float lim = pjr::ShearLimit(S, S.fcA, bw, h0, hw);
    if (Vd > lim) {
        bShearFail = bCJCX = 1;
        MsgShear = Fmt("剪力V=%.1fkN > %.1fkN, 截面尺寸不足 !", Vd / 1000.0, lim / 1000.0);
    }
    float coef = fVcCoef;
    if (!(coef > 0)) {
        // GB50010-2010 6.3.12: 1.75/(λ + 1), λ = M/(V·h0) between 1 and 3
        const float lam = Vd > kTiny ? std::clamp(Md / (Vd * h0), 1.0f, 3.0f) : 3.0f;
        coef = 1.75f / (lam + 1.0f);
    }
    Vc = coef * ftS * bw * h0;
    const float Nd = N * S.gammaD;
    if (Nd < 0)
        Vc += 0.07f * std::min(-Nd, 0.3f * S.fcA * Geometry().Area()); // 6.3.12
    else
        Vc -= 0.2f * Nd; // 6.3.14
    float av = Vd > Vc ? (Vd - std::max(Vc, 0.0f)) / (S.fyv * h0) : 0.0f;
    if (Nd > 0 && Vd > kTiny)
        av = std::max(av, 0.36f * ftS * bw / S.fyv); // 6.3.14: fyv·Asv/s·h0 ≥ 0.36ft·b·h0
    return Finite(av);
}

void PJ_COLUMN::LaYaJian_x() {
    bShearFail = bCJCX = 0;
    MsgShear.clear();
    Avx = 0;
    if (!CheckSizes()) {
        bShearFail = 1;
        return;
    }
    const float as = static_cast<float>(iAs);
    if (iShape == COLUMN_SHAPE_CIRCLE) {
        // resultant shear on the equivalent rectangle b = 1.76r, h0 = 1.6r (GB50010-2010 6.3.15)
        const float r = D / 2;
        Avx = Shear1(std::hypot(Vx, Vy) * S.gammaD, std::hypot(Mx, My) * S.gammaD, 1.76f * r,
                     1.6f * r, 1.6f * r, fVcX);
    } else if (iShape == COLUMN_SHAPE_I) {
        // Vx on the web b·h0 with Mx; hw of 6.3.1: the web's clear height, h0 − hf
        // of the compression flange without a tension flange (a T), h0 without
        // flanges (a rectangle). Mx < 0 compresses (bf1, hf1).
        const bool neg = Mx <= -kNoMoment;
        const float hc = neg ? hf1 : hf, ht = neg ? hf : hf1;
        const float h0 = h - as, hw = ht > 0 ? h - hc - ht : h0 - hc;
        Avx = Shear1(std::fabs(Vx) * S.gammaD, std::fabs(Mx) * S.gammaD, b, h0, hw, fVcX);
    } else {
        Avx = Shear1(std::fabs(Vx) * S.gammaD, std::fabs(My) * S.gammaD, h, b - as, b - as, fVcX);
    }
}

void PJ_COLUMN::LaYaJian_y() {
    bShearFail = bCJCX = 0;
    MsgShear.clear();
    Avy = 0;
    if (!CheckSizes()) {
        bShearFail = 1;
        return;
    }
    if (iShape != COLUMN_SHAPE_RECT)
        return; // the circle's resultant and the I-section's web are LaYaJian_x's
    const float h0 = h - static_cast<float>(iAs);
    Avy = Shear1(std::fabs(Vy) * S.gammaD, std::fabs(Mx) * S.gammaD, b, h0, h0, fVcY);
}

void PJ_COLUMN::LaYaJian_xy(float avx, float avy) {
    Avx = avx;
    Avy = avy;
    if (!bReady || !(b > 0) || !(h > 0) || iShape != COLUMN_SHAPE_RECT)
        return;
    const float vx = std::fabs(Vx) * S.gammaD, vy = std::fabs(Vy) * S.gammaD;
    if (vx <= kTiny || vy <= kTiny)
        return;
    // GB50010-2010 6.3.17 reduces to (Vx/Vux)² + (Vy/Vuy)² ≤ 1; both capacities
    // are raised by one factor t where needed.
    const float h0x = b - iAs, h0y = h - iAs;
    const float vux = std::max(fVcX, 0.0f) + S.fyv * avx * h0x;
    const float vuy = std::max(fVcY, 0.0f) + S.fyv * avy * h0y;
    if (!(vux > 0) || !(vuy > 0))
        return;
    const float t = std::sqrt((vx / vux) * (vx / vux) + (vy / vuy) * (vy / vuy));
    if (t > 1.0f) {
        Avx = std::max(avx, (t * vux - std::max(fVcX, 0.0f)) / (S.fyv * h0x));
        Avy = std::max(avy, (t * vuy - std::max(fVcY, 0.0f)) / (S.fyv * h0y));
    }
    Avx = Finite(Avx);
    Avy = Finite(Avy);
}

void PJ_COLUMN::Out_CJCX(FILE *fp) const {
    if (!fp || !bCJCX)
        return;
    if (!MsgCJCX.empty())
        std::fprintf(fp, "      ------  %s\n", MsgCJCX.c_str());
    if (bShearFail && !MsgShear.empty())
        std::fprintf(fp, "      ------  %s\n", MsgShear.c_str());
}

void PJ_COLUMN::Out_Message(FILE *fp) const {
    if (!fp)
        return;
    if (bZYB)
        std::fprintf(fp, "      ------  %s\n", ZYBMsg.c_str());
    Out_CJCX(fp);
}

void PJ_COLUMN::Out_Message_KV(FILE *fp, int flag) const {
    if (!fp)
        return;
    const std::string &m = flag ? MsgX : MsgY;
    if (!m.empty())
        std::fprintf(fp, "      ------  %s向: %s\n", flag ? "X" : "Y", m.c_str());
}
