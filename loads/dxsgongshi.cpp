// Formula method of GB50038-2005 for basement blast loads: the nuclear chain
// (ΔPms -> Ph -> K, Pc -> Kd -> qe) and the conventional chain
// (ΔPcm, t0 -> Pch -> Pc -> Kdc -> qce).
#include "loads/dxsgongshi.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>

CDxsGongShiData G_DxsGongShi;

namespace kvloads {

namespace {

int ClampGrade(int g, int maxGrade) {
    return g < 0 ? 0 : (g > maxGrade ? maxGrade : g);
}

// Cover-depth limit of K, GB50038-2005 table: L0 (m) -> limit (m), grades
// 核6B..核5 and 核4B, 核4.
const float kLimL0Low[17] = {1, 2,    2.5f, 3,    3.5f, 4,    4.5f, 5, 5.5f,
                             6, 6.5f, 7,    7.5f, 8,    8.5f, 9,    10};
const float kLimHLow[17] = {1,    1, 1.2f, 1.5f, 1.7f, 2,    2.2f, 2.5f, 2.7f,
                            2.9f, 3, 3.2f, 3.4f, 3.6f, 3.8f, 4,    4};
const float kLimL0High[17] = {2, 3,    3.5f, 4,    4.5f, 5,    5.5f, 6, 6.5f,
                              7, 7.5f, 8,    8.5f, 9,    9.5f, 10,   11};
const float kLimHHigh[17] = {1,    1,    1.2f, 1.4f, 1.6f, 1.8f, 1.9f, 2.1f, 2.3f,
                             2.5f, 2.7f, 3,    3.2f, 3.5f, 3.7f, 4,    4};

// K of unsaturated soil by depth (m), GB50038-2005 table.
const float kKDepth[7] = {1, 2, 3, 4, 5, 6, 7};
const float kKLow[7] = {1.45f, 1.4f, 1.35f, 1.3f, 1.25f, 1.22f, 1.2f};
const float kKHigh[7] = {1.52f, 1.47f, 1.42f, 1.37f, 1.31f, 1.28f, 1.26f};

// Nuclear dynamic factor Kd, GB50038-2005 table: rows ω·tr, columns
// [β] = 1.0, 1.2, 1.5, 2.0, 3.0.
const float kWtr[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20};
const float kBetaHeads[5] = {1.0f, 1.2f, 1.5f, 2.0f, 3.0f};
const float kKd[5][13] = {
    {2.0f, 1.96f, 1.84f, 1.67f, 1.5f, 1.4f, 1.33f, 1.29f, 1.25f, 1.22f, 1.2f, 1.13f, 1.1f},
    {1.71f, 1.68f, 1.58f, 1.44f, 1.3f, 1.22f, 1.17f, 1.14f, 1.11f, 1.09f, 1.08f, 1.05f, 1.05f},
    {1.5f, 1.47f, 1.4f, 1.28f, 1.18f, 1.13f, 1.09f, 1.07f, 1.06f, 1.05f, 1.05f, 1.05f, 1.05f},
    {1.34f, 1.31f, 1.26f, 1.18f, 1.11f, 1.07f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f},
    {1.2f, 1.19f, 1.15f, 1.1f, 1.06f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f},
};

} // namespace

float RoundToDigits(float x, int n) {
    const double b = std::pow(10.0, n);
    const double a = std::fabs(double(x) * b);
    double d = std::floor(a);
    if (a - d >= 0.5)
        d += 1.0;
    const double r = d / b;
    return float(x < 0 ? -r : r);
}

float UpperBuildingOverpressure(UpperMember member, float dPm, int nuclearGrade, int upper) {
    if (!upper)
        return dPm;
    // ΔPms/ΔPm with the upper building by grade, GB50038-2005.
    static const float roof[5] = {1.0f, 1.0f, 0.95f, 1.0f, 1.0f};
    static const float wall[5] = {1.1f, 1.1f, 1.2f, 1.25f, 1.0f};
    const int g = ClampGrade(nuclearGrade, 4);
    return dPm * (member == UpperMember::Roof ? roof[g] : wall[g]);
}

float GroundWaveDuration(int nuclearGrade) {
    static const float t2[5] = {1.26f, 1.04f, 0.78f, 0.52f, 0.38f};
    return t2[ClampGrade(nuclearGrade, 4)];
}

float SoilWavePressure(float dPms, float depth, int nuclearGrade, float gamma, float vo,
                       float delta) {
    if (depth <= 1.5f)
        return dPms;
    const float g = gamma < 0.001f ? 0.001f : gamma;
    const float vPeak = vo / g;
    const float t2 = GroundWaveDuration(nuclearGrade);
    // Soil compression wave peak Ph = ΔPms·[1 - d/(t2·vPeak)·(1 - δ)], GB50038-2005.
    return float(dPms * (1.0 - double(depth) / (double(t2) * vPeak) * (1.0 - delta)));
}

float KDepthLimit(int nuclearGrade, float L0) {
    if (ClampGrade(nuclearGrade, 4) <= 2)
        return liner_inter(kLimL0Low, kLimHLow, 17, L0);
    return liner_inter(kLimL0High, kLimHHigh, 17, L0);
}

float KByDepth(int nuclearGrade, int form, float depth) {
    float k = ClampGrade(nuclearGrade, 4) <= 2 ? liner_inter(kKDepth, kKLow, 7, depth)
                                               : liner_inter(kKDepth, kKHigh, 7, depth);
    if (form == 1)
        k *= 1.05f;
    else if (form == 2)
        k *= 0.9f;
    return k;
}

float NuclearDynamicFactor(float beta, float omega, float tr, bool withRise) {
    const float b = std::clamp(beta, 1.0f, 3.0f);
    if (!withRise) // Kd without rise time, GB50038-2005
        return 2.0f * b / (2.0f * b - 1.0f);
    const float x = omega * tr;
    float col[5];
    for (int j = 0; j < 5; ++j)
        col[j] = liner_inter(kWtr, kKd[j], 13, x);
    return liner_inter(kBetaHeads, col, 5, b);
}

float ConventionalDynamicFactor(float beta, float omega, float tr, float td, bool withRise) {
    double xiR = 1.0;
    // ξr tends to 1 as ω·tr -> 0; a zero frequency must not give 0·∞.
    if (withRise && beta > 0 && tr > 0 && omega > 0) {
        // Rise factor ξr = 0.5 + (√[β]/(ω·tr))·sin(ω·tr/(2√[β])), GB50038-2005.
        const double sb = std::sqrt(double(beta));
        const double wt = double(omega) * tr;
        xiR = 0.5 + (sb / wt) * std::sin(wt / (2.0 * sb));
    }
    const double b2 = 2.0 * beta - 1.0;
    if (b2 <= 0)
        return 0.0f;
    const double u = double(omega) * td;
    // Kdc of the conventional load with equivalent duration td, GB50038-2005.
    return float(xiR / ((2.0 / u) * std::sqrt(b2) + b2 / (2.0 * beta * (1.0 + 4.0 / u))));
}

float DefaultGroundOverpressure(int nuclearGrade) {
    static const float v[5] = {30, 50, 100, 200, 300};
    return v[ClampGrade(nuclearGrade, 4)];
}

float DefaultCharge(int conventionalGrade) {
    return conventionalGrade == 1 ? 272.7f : 117.45f;
}

} // namespace kvloads

using namespace kvloads;

CDxsGongShiData::CDxsGongShiData() = default;

void CDxsGongShiData::ClampInputs() {
    float *positive[] = {&gamma,     &vo,        &delta,           &storyHeight, &L0,
                         &xi,        &betaRoof,  &betaFloor,       &betaWall,    &betaWallGround,
                         &etaFloor,  &Rroof,     &Rwall,           &charge,      &etaConventional,
                         &betaRoofC, &betaWallC, &betaWallGroundC, &KrRoof,      &KrWall,
                         &CeRoof,    &CeWall,    &CeWallGround,    &rho,         &c,
                         &n};
    for (float *p : positive)
        if (!(*p > 0.0f)) // also catches NaN
            *p = 0.001f;
    if (!(cover >= 0.0f))
        cover = 0.0f;
    if (!(airContent >= 0.0f))
        airContent = 0.0f;
}

// Soil calculation depths of roof and outer wall (土的计算深度).
void CDxsGongShiData::SoilDepths() {
    roofSoilDepth = cover;
    wallSoilDepth =
        roofDepth < 0 ? (storyHeight + roofDepth) / 2.0f : 0.5f * storyHeight + roofDepth;
    if (wallSoilDepth < 0)
        wallSoilDepth = 0;
}

float CDxsGongShiData::CalcK(float h, float span, int grade, int frm, int sat, float dPmIn,
                             float airPercent) const {
    // K in saturated soil (饱和土), GB50038-2005: with ΔPm (MPa) above 20α (α the
    // air content) K = 2.0 (1.8 non-flat roof), linear from 16α to 20α.
    auto withSaturation = [&](float d) -> float {
        const float kd = KByDepth(grade, frm, d);
        if (!sat)
            return kd;
        const float e = dPmIn / 1000.0f; // MPa
        const float a = airPercent / 100.0f;
        const float kTop = frm == 2 ? 1.8f : 2.0f;
        if (e > 20.0f * a - 0.0001f)
            return kTop;
        if (e >= 16.0f * a + 0.0001f && e <= 20.0f * a - 0.0001f) {
            const float xs[2] = {16.0f * a, 20.0f * a};
            const float ys[2] = {kd, kTop};
            return liner_inter(xs, ys, 2, e);
        }
        return kd;
    };
    // Below the cover-depth limit K runs linearly from 1.0 at cover 0 (0.5 m for
    // the main structure, 主体结构), GB50038-2005.
    const float hLim = KDepthLimit(grade, span);
    const float h0 = mainStructure ? 0.5f : 0.0f;
    if (mainStructure ? h <= 0.5f : h < 0.001f)
        return 1.0f;
    if (h >= hLim)
        return withSaturation(h);
    const float kLim = withSaturation(hLim);
    if (hLim - h0 <= 0.0f)
        return kLim;
    return float(1.0 + (double(h) - h0) / (double(hLim) - h0) * (double(kLim) - 1.0));
}

void CDxsGongShiData::CalcNuclear() {
    ClampInputs();
    dPmsRoof = UpperBuildingOverpressure(UpperMember::Roof, dPm, nuclearGrade, roofUpperNuclear);
    dPmsWall = UpperBuildingOverpressure(UpperMember::Wall, dPm, nuclearGrade, wallUpperNuclear);
    SoilDepths();
    // A deep member under a short wave would get a pulling soil pressure from
    // the attenuation formula: no pressure reaches it (as Pch below).
    PhRoof =
        std::max(0.0f, SoilWavePressure(dPmsRoof, roofSoilDepth, nuclearGrade, gamma, vo, delta));
    PhWall =
        std::max(0.0f, SoilWavePressure(dPmsWall, wallSoilDepth, nuclearGrade, gamma, vo, delta));
    K = CalcK(cover, L0, nuclearGrade, form, saturated, dPm, airContent);
    // Peak dynamic loads Pc on the members (结构上的爆炸动荷载最大值), GB50038-2005:
    // roof K·Ph, wall in soil ξ·Ph (侧压系数), wall above ground 2ΔPm (核6B, 核6
    // only), floor η·Pc1 (底压系数).
    Pc1 = K * PhRoof;
    Pc2 = xi * PhWall;
    Pc2p = (nuclearGrade == 0 || nuclearGrade == 1) ? 2.0f * dPm : 0.0f;
    Pc3 = etaFloor * Pc1;
    // Nuclear rise time tr = (γ - 1)·h/vo (核武器爆炸升压时间), GB50038-2005; plus
    // 0.025 s on the roof with the upper building.
    trRoof = (gamma - 1.0f) * roofSoilDepth / vo;
    if (roofUpperNuclear == 1)
        trRoof += 0.025f;
    KdRoof = NuclearDynamicFactor(betaRoof, omegaRoof, trRoof, true);
    trWall = (gamma - 1.0f) * wallSoilDepth / vo;
    Kd2 = NuclearDynamicFactor(betaWall, omegaWall, trWall, true);
    KdFloor = 1.0f;
    Kd2p = NuclearDynamicFactor(betaWallGround, omegaWall, 0.0f, false);
    // Equivalent static load qe = Kd·Pc (等效均布静荷载标准值), GB50038-2005.
    qe1 = RoundToDigits(KdRoof * Pc1, 3);
    qe3 = RoundToDigits(KdFloor * Pc3, 3);
    qe2 = RoundToDigits(Kd2 * Pc2, 3);
    qe2p = RoundToDigits(Kd2p * Pc2p, 3);
}

void CDxsGongShiData::CalcConventional() {
    ClampInputs();
    // Air-shock overpressure ΔPcm (MPa) of the conventional burst, GB50038-2005:
    // 1.316·z³ + 0.369·z^1.5, z = C^(1/3)/R; 0.8·ΔPcm on the roof with the upper
    // building.
    const double c3 = std::pow(double(charge), 0.333333);
    const double z = c3 / Rroof;
    const double P = 1.316 * z * z * z + 0.369 * std::pow(z, 1.5);
    dPcmWall = float(1000.0 * P);
    dPcmRoof = roofUpperConventional ? float(0.8 * 1000.0 * P) : float(1000.0 * P);
    // Equivalent duration t0 = 0.0004·ΔPcm^(-0.5)·C^(1/3), ΔPcm in MPa
    // (常规武器爆炸等效作用时间), GB50038-2005.
    t0Roof = float(0.0004 * std::pow(dPcmRoof / 1000.0, -0.5) * c3);
    t0Wall = float(0.0004 * std::pow(dPcmWall / 1000.0, -0.5) * c3);

    SoilDepths();
    // Peak pressure Pch of the soil compression wave at the roof, GB50038-2005:
    // ΔPcm·[1 - h/(2η·(vo/γ)·t0)·(1 - δ)] (η 修正系数).
    const double vPeak = double(vo) / gamma;
    double pch =
        dPcmRoof * (1.0 - roofSoilDepth / (2.0 * etaConventional * vPeak * t0Roof) * (1.0 - delta));
    PchRoof = pch < 0 ? 0.0f : float(pch);

    // Roof: composite reflection factor Kr and load-uniformity factor Ce
    // (综合反射系数, 荷载均布化系数), Pc1 = Kr·Ce·Pch, GB50038-2005.
    if (roofSoilDepth > 0.5f) {
        CeRoof = 0.9f;
        KrRoof = 1.5f;
    } else {
        CeRoof = 1.0f;
        KrRoof = 1.0f;
    }
    Pc1c = KrRoof * CeRoof * PchRoof;

    // Wall in soil: soil wave peak P0 from the burst at distance Rroof, by soil
    // density ρ, seismic wave speed c and attenuation factor n, and
    // Pc2 = Ce·Kr·P0·(ξ + (1 - ξ)·cos²θ) at incidence angle θ, GB50038-2005.
    const double P0 =
        0.00682 * rho * c * std::pow(5.4 * Rroof / std::cbrt(7.4 * charge), -double(n));
    double r;
    if (roofDepth <= 0)
        r = Rroof;
    else if (roofDepth < Rroof)
        r = std::sqrt(double(Rroof) * Rroof - double(roofDepth) * roofDepth);
    else
        r = 0.00001;
    const double q = (Rroof / r) * (Rroof / r) - 1.0;
    angle = q < 0 ? 0.0f : float(std::atan(std::sqrt(q)));
    const double cs = std::cos(double(angle));
    Pc2c = float(double(CeWall) * KrWall * P0 * (xi + (1.0 - xi) * cs * cs));

    // Wall above ground: reflected air shock wave, GB50038-2005:
    // Pc2' = Ce·(2P' + 6P'²/(P' + 0.7)), P' the overpressure (MPa) at Rwall.
    const double zp = std::pow(double(charge), 0.333333) / Rwall;
    const double Pp = 1.316 * zp * zp * zp + 0.369 * std::pow(zp, 1.5);
    Pc2pc = float(1000.0 * CeWallGround * (2.0 * Pp + 6.0 * Pp * Pp / (Pp + 0.7)));

    // Dynamic factors: rise time tr and equivalent duration td of the soil
    // compression wave (升压时间, 等效作用时间), GB50038-2005; γ = 1.5 in saturated soil.
    if (saturated)
        gamma = 1.5f;
    trRoofC = (gamma - 1.0f) * roofSoilDepth / vo;
    tdRoofC = (1.0f + 0.4f * roofSoilDepth) * t0Roof + trRoofC;
    Kdc1 = ConventionalDynamicFactor(betaRoofC, omegaRoof, trRoofC, tdRoofC, true);
    trWallC = 0.1f * Rroof / c;
    tdWallC = 2.0f * Rroof / c;
    Kdc2 = ConventionalDynamicFactor(betaWallC, omegaWall, trWallC, tdWallC, true);
    Kdc2p = ConventionalDynamicFactor(betaWallGroundC, omegaWall, 0.0f, t0Wall, false);

    // Equivalent static load qce = Kdc·Pc (等效均布静荷载标准值), GB50038-2005.
    qce1 = RoundToDigits(Kdc1 * Pc1c, 3);
    qce2 = RoundToDigits(Kdc2 * Pc2c, 3);
    qce2p = RoundToDigits(Kdc2p * Pc2pc, 3);
}

float kvloads::RoofReflectionFactorK(const CDxsGongShiData &rec, float cover, float L0,
                                     int nuclearGrade, int form, int saturated,
                                     float airContentPercent) {
    const float dPm = DefaultGroundOverpressure(nuclearGrade);
    return RoundToDigits(
        rec.CalcK(cover, L0, nuclearGrade, form, saturated, dPm, airContentPercent), 3);
}
