// Formula method for the equivalent static blast loads of a civil-air-defence
// basement, by the GB50038-2005 clauses on air shock waves, soil compression
// waves, dynamic loads, natural frequencies and dynamic factors: nuclear loads
// qe1 (roof), qe3 (floor), qe2 (outer wall in soil), qe2' (outer wall above
// ground) and conventional-weapon loads qce1, qce2, qce2'.
//
// Units: lengths m, pressures kPa (= kN/m2), times s, circular frequencies 1/s,
// air content in %, soil density kg/m3, wave speeds m/s, charge kg TNT.
// Grades: nuclear 0 核6B, 1 核6, 2 核5, 3 核4B, 4 核4; conventional 0 常6, 1 常5.
#pragma once

#include <string>

namespace kvloads {

// x rounded to n decimals, halves away from zero.
float RoundToDigits(float x, int n);

// Member of a basement whose ground overpressure factor is looked up.
enum class UpperMember { Roof = 0, Wall = 1 };

// Air-shock overpressure ΔPms on roof or outer wall (空气冲击波超压), by the
// GB50038-2005 ground-overpressure factors of the upper building: dPm times
// the factor of the grade when `upper` is set, dPm otherwise.
float UpperBuildingOverpressure(UpperMember member, float dPm, int nuclearGrade, int upper);
// Equivalent duration t2 (s) of the ground shock wave by nuclear grade, GB50038-2005.
float GroundWaveDuration(int nuclearGrade);
// Peak pressure Ph of the soil compression wave at depth d (土中压缩波的最大压力),
// GB50038-2005: ΔPms·[1 - d/(t2·vo/γ)·(1 - δ)]; ΔPms itself for d <= 1.5 m.
float SoilWavePressure(float dPms, float depth, int nuclearGrade, float gamma, float vo,
                       float delta);
// Cover-depth limit (m) of the composite reflection factor K (顶板综合反射系数),
// GB50038-2005 table, by grade and short clear span L0.
float KDepthLimit(int nuclearGrade, float L0);
// K of unsaturated soil by depth, GB50038-2005 table, with the factor of the
// structure form (0 flat roof, 1 multi-storey x1.05, 2 non-flat roof x0.9).
float KByDepth(int nuclearGrade, int form, float depth);
// Nuclear dynamic factor Kd (动力系数), GB50038-2005 table by allowable ductility
// ratio [β] and ω·tr (frequency ω, rise time tr); without rise time 2[β]/(2[β]-1).
float NuclearDynamicFactor(float beta, float omega, float tr, bool withRise);
// Conventional dynamic factor Kdc (动力系数), GB50038-2005, from [β], ω, the rise
// time tr (0 without rise) and the equivalent duration td:
// Kdc = ξr / [(2/u)·√(2[β]-1) + (2[β]-1)/(2[β]·(1 + 4/u))], u = ω·td.
float ConventionalDynamicFactor(float beta, float omega, float tr, float td, bool withRise);

// Default ΔPm (kPa) by nuclear grade: 30, 50, 100, 200, 300.
float DefaultGroundOverpressure(int nuclearGrade);
// Default TNT charge (kg) by conventional grade: 117.45, 272.7.
float DefaultCharge(int conventionalGrade);

} // namespace kvloads

// Every input and result of the formula method. Plain data, never saved.
class CDxsGongShiData {
  public:
    CDxsGongShiData();

    int projectClass = 0; // 0 甲类, 1 乙类
    int part = 0;         // 0 roof and floor, 1 outer wall
    float cover = 2.5f;   // roof cover h (m)
    float storyHeight = 6.0f;
    float roofDepth = 1.2f; // h1, may be negative
    float L0 = 4.5f;
    int form = 0; // 0 flat, 1 multi-storey, 2 non-flat
    int saturated = 0;
    int mainStructure = 0;
    float airContent = 0.1f; // %
    float gamma = 2.0f;
    float vo = 200.0f;
    float delta = 0.2f;
    float xi = 0.3f;
    float roofSoilDepth = 1.5f;
    float wallSoilDepth = 2.5f;
    float omegaRoof = 188.4f;
    float omegaFloor = 188.4f;
    float omegaWall = 188.4f;
    float dPm = 30.0f;
    int nuclearGrade = 0;
    int roofUpperNuclear = 1;
    int wallUpperNuclear = 1;
    float dPmsRoof = 0, dPmsWall = 0, PhRoof = 0, PhWall = 0, Pc1 = 0, Pc3 = 0, Pc2 = 0, Pc2p = 0;
    float K = 1.4f;
    float etaFloor = 0.8f;
    float betaRoof = 3.0f, betaFloor = 3.0f, betaWall = 2.0f, betaWallGround = 2.0f;
    float trRoof = 0, trWall = 0;
    float KdRoof = 1.2f, KdFloor = 1.2f, Kd2 = 1.2f, Kd2p = 1.2f;
    float qe1 = 1.2f, qe3 = 1.2f, qe2 = 1.2f, qe2p = 1.2f;
    int conventionalGrade = 0;
    int roofUpperConventional = 1;
    float charge = 117.45f;
    float Rroof = 10.0f;
    float Rwall = 10.0f;
    float angle = 0.1f;
    float dPcmRoof = 0, dPcmWall = 0, PchRoof = 0;
    float etaConventional = 2.0f;
    float Pc1c = 0, Pc2c = 0, Pc2pc = 0;
    float KrRoof = 1.0f;
    float KrWall = 1.5f;
    float CeRoof = 1.0f;
    float CeWall = 0.9f;
    float CeWallGround = 0.95f;
    float rho = 1800.0f;
    float c = 300.0f;
    float n = 2.7f;
    float betaRoofC = 4.0f, betaWallC = 3.0f, betaWallGroundC = 3.0f;
    float t0Roof = 0.001f;
    float trRoofC = 0, tdRoofC = 0;
    float t0Wall = 0.001f;
    float trWallC = 0, tdWallC = 0;
    float Kdc1 = 1.2f, Kdc2 = 1.2f, Kdc2p = 1.2f;
    float qce1 = 1.2f, qce2 = 1.2f, qce2p = 1.2f;

    // Non-positive inputs become 0.001; a negative cover or air content 0.
    void ClampInputs();
    void CalcNuclear();
    void CalcConventional();
    // Composite reflection factor K of the roof (顶板综合反射系数), GB50038-2005;
    // reads mainStructure only.
    float CalcK(float cover, float L0, int nuclearGrade, int form, int saturated, float dPm,
                float airContentPercent) const;
    // Natural frequency ω (1/s) of a slab lx × ly (m), thickness t (m), unit
    // weight γ (kN/m3), from its edge codes (0 hinged, 1 fixed, 2 undetermined)
    // and the fixity factor (0 hinged assumption .. 1 fixed assumption).
    float CalcSlabOmega(float lx, float ly, float t, float gamma, int concreteGrade,
                        const int edges[4], float fixity) const;

    // The text report of the last run of the current part's chain (UTF-8, LF
    // line ends).
    std::string ReportText() const;
    // Write the report of the current part (WriteReportWall for the outer
    // wall, WriteReportRoofFloor otherwise) or of one chain to `path`, GBK
    // with CR LF line ends; false when the file could not be written (an
    // older file is then left as it was).
    bool WriteReport(const std::string &path) const;
    bool WriteReportRoofFloor(const std::string &path) const;
    bool WriteReportWall(const std::string &path) const;

  private:
    std::string ReportRoofFloorText() const;
    std::string ReportWallText() const;

    void SoilDepths();
};

extern CDxsGongShiData G_DxsGongShi;

namespace kvloads {

// The report file for a chosen name: an extension after the last path
// separator is replaced by ".OUT", a name without one gets ".OUT" appended.
std::string ReportPathFor(const std::string &chosen);

// Governing equivalent static loads (kPa) of the results page: 甲类 the larger
// of the nuclear and conventional load of each member (the floor: qe3), 乙类
// the conventional loads alone (floor 0).
struct GoverningLoads {
    float roof = 0, floor = 0, wall = 0, wallGround = 0;
};
GoverningLoads Governing(const CDxsGongShiData &rec);

// The member whose natural frequency the frequency step computes.
struct DxsMemberInput {
    int type = 1;   // 0 beam, 1 slab
    float a = 6.0f; // slab sides (m)
    float b = 6.0f;
    float thickness = 250.0f; // slab thickness (mm)
    int beamWidth = 250;      // mm
    int beamHeight = 600;     // mm
    float span = 6.0f;        // beam span (m)
    float gamma = 25.0f;      // unit weight (kN/m3)
    std::string gradeText = "30";
    int grade = 30;   // concrete C-number
    int slabCase = 1; // selection index: support case - 1
    int beamCase = 4;
    int mode = 1; // 0 typed by hand, 1 computed
};
// Non-positive sizes become 0.001 (beam width and height 1 mm).
void ClampMember(DxsMemberInput &m);
// ω (1/s) of the member; false, with *omega untouched, for a slab whose one
// side is more than twice the other (a one-way slab is computed as a beam).
bool MemberOmega(const DxsMemberInput &m, float *omega);

// K for the reflection-factor dialog: CalcK of `rec` with the default ΔPm of
// the grade, rounded to three decimals.
float RoofReflectionFactorK(const CDxsGongShiData &rec, float cover, float L0, int nuclearGrade,
                            int form, int saturated, float airContentPercent);
} // namespace kvloads
