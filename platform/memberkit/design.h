// memberkit section design: PJ_BEAM_KV, PJ_BEAM_I_KV, PJ_COLUMN, PJ_COLUMN_KV,
// PJ_COLUMN_FDC, PJ_COLUMN_FDC_KV, PJ_COLUMN_DC_KV, CJsLieFen, GetZhuErJieWanJu.
//
// Design codes: GB50010-2002 (G_guifan 2002, 2008) or GB50010-2010 (2010);
// GBJ10-89 (89) and SL/T191-96 (96) for bending, eccentric loading and crack
// width. The *_KV objects design civil-defence members under blast load with the
// dynamic strengths of GB50038-2005 4.2.3 (steel γd by grade; concrete 1.5 up
// to C55, 1.4 above; ×0.9 when steam-cured), the rules of GB50038-2005 4.10 and
// the minimum ratios of table 4.11.7.
//
// Units: forces N, moments N·mm, lengths mm, strengths N/mm², areas mm² for the
// section passed (a strip 1000 mm wide gives mm²/m); stirrup results are areas
// per unit length along the member (mm²/mm, all legs unless said).
// Signs: a moment's sign only chooses the face; design uses |M|. The tension
// face ("As") is the face pulled by the moment. Axial force N > 0 is tension,
// N < 0 compression. An I-section column: Mx ≥ 0 compresses the face of the
// flange bf × hf, Mx < 0 the face of bf1 × hf1; the results keep their roles
// (Asx at the tension face, Asx1 at the compressed face).
// Column axes: Mx bends over the depth h (width b) together with the shear Vy;
// My bends over the depth b (width h) together with the shear Vx.
//
// An over-reinforced or impossible section: if_CJCX() answers 1 and the message
// is kept for Out_CJCX; the callers then take −1 for the areas. Over-reinforced
// means ξ above its limit or, under blast, the GB50038-2005 4.10 ductility rule;
// the maximum ratios of GB50038-2005 table 4.11.8 only warn (bWarn). Bad input (sizes
// ≤ 0, h0 ≤ 0, an unknown grade) is reported with tell_error 210, sets bFail and
// leaves all results 0 (never NaN or infinity).
#pragma once

#include <cstdio>
#include <string>

// Section kinds and design-object kinds passed by the callers.
enum BEAM_TYPE { BEAM_GENERAL = 0, BEAM_SHEAR_PLATE = 2 };
// 0 blast-loaded beam or slab/wall strip; 1 door-frame wall root (corbel or
// cantilever with a horizontal force); 2 slab/wall edge shear (whole edge width).
enum BEAM_KV_TYPE { BEAM_KV_MEMBER = 0, BEAM_KV_DOORFRAME = 1, BEAM_KV_EDGESHEAR = 2 };
// 0 column, frame member or shell strip; 1 lining section; 2 wall strip or column
// with unsymmetric bars.
enum COLUMN_KV_TYPE { COLUMN_KV_MEMBER = 0, COLUMN_KV_LINING = 1, COLUMN_KV_WALL = 2 };
// Section type of PJ_COLUMN::set_value: a strip has bars on its two long faces only
// and is designed in X alone (as are wall-flagged sections and lining sections).
enum COLUMN_TYPE { COLUMN_RECT = 0, COLUMN_STRIP = 1 };
// Shape of a column section (the section sketch's type numbers).
enum COLUMN_SHAPE { COLUMN_SHAPE_RECT = 0, COLUMN_SHAPE_I = 2, COLUMN_SHAPE_CIRCLE = 4 };

// Geometry of a column section (mm). Rectangle: b × h. I-section: the web b over the
// depth h of Mx, the flange bf × hf at the face that Mx ≥ 0 compresses and bf1 × hf1
// at the face that Mx < 0 compresses; a flange of thickness 0 is none, whatever its
// width. Circle: diameter D.
struct ColumnGeometry {
    int shape = COLUMN_SHAPE_RECT;
    float b = 0, h = 0, bf = 0, hf = 0, bf1 = 0, hf1 = 0, D = 0;
    float Area() const; // mm²
    // Radius of gyration (mm) for bending over h (Mx; a circle: any axis) and over b.
    float RadiusX() const;
    float RadiusY() const;
};

// Design strengths and code constants of one design object (N/mm²).
struct PjStrength {
    int code = 2010;        // code year in force at initialisation
    int con = 30;           // concrete grade
    float fc = 0;           // compressive design strength used in the compression zone
    float fcA = 0;          // axial compressive design strength (axial capacity, shear limit)
    float fc0 = 0;          // static axial compressive design strength (axial-load ratio)
    float ft = 0;           // tensile design strength
    float ftk = 0;          // tensile characteristic strength (static)
    float ft0 = 0, fy0 = 0; // static ft and fy (minimum ratios 45·ft/fy)
    float fcu = 30;         // cube strength (the grade)
    float Ec = 0;
    float fy = 0;  // longitudinal bars, tension
    float fy1 = 0; // longitudinal bars, compression fy'
    float fyT = 0; // longitudinal bars of axially / small-eccentrically tensioned members
    float fyv = 0; // stirrups (shear, torsion), ≤ 360 before the dynamic factor
    float Es = 0;
    float alpha1 = 1.0f; // GB50010-2010 6.2.6
    float beta1 = 0.8f;
    float epscu = 0.0033f;
    float xib = 0;       // relative balanced depth ξb
    float gammaD = 1.0f; // SL/T191-96 structural factor (1.2), else 1.0
};

// ---------------------------------------------------------------- beams and strips
class PJ_BEAM_KV {
  public:
    PJ_BEAM_KV();
    virtual ~PJ_BEAM_KV();

    // Beam: as/as1 cover to the bar centroids (mm), h section depth (mm), L span
    // (m, 0 = none), shearAdj the concrete shear-strength adjustment factor
    // (砼抗剪强度调整系数, on ft and the section limit in shear), kvType see BEAM_KV_TYPE. For
    // kvType 0 and 2: f1 extra factor on the concrete shear term, i1 1 = dynamic strengths (KV
    // members always), f2/f3 mid-span and support section factors (kept for the callers), f4/f5
    // kept. For kvType 1 (door-frame wall): f1 inclined flag, i1 lever arm a of the vertical
    // resultant (mm), f2 horizontal force per metre (N), f3 resultant per metre (N), f4 |z| (mm),
    // f5 kept.
    void Ini_Liang(int con, int rein, int stirrup, int reserved, int as, int as1, int beamType,
                   float h, float L, float shearAdj, int steam, int kvType, float f1 = 1.0f,
                   int i1 = 1, float f2 = 1.0f, float f3 = 1.0f, float f4 = 1.0f, float f5 = 1.0f);
    // Slab or wall strip: as Ini_Liang without depth and span.
    void Ini_QiangBan(int con, int rein, int stirrup, int reserved, int as, int as1, int beamType,
                      float shearAdj, int steam, int kvType, float f1 = 1.0f, int i1 = 1,
                      float f2 = 1.0f, float f3 = 1.0f, float f4 = 1.0f, float f5 = 1.0f);
    // Minimum ratios for the next designs; a negative value keeps the setting.
    // rmin tension bars (rou_min), rmin1 compression-face bars of Bent_SJ (rou_min1),
    // rsvmin stirrup ratio Asv/(b·s) applied when stirrups are needed (rou_sv_min;
    // 0.24ft/fyv for beams after initialisation, 0 for strips and after Set_min_PJ(…, 0)).
    void Set_min_PJ(float rmin, float rmin1, float rsvmin);
    // Forces of the next design: M (N·mm), V (N), T (N·mm), b and h (mm), section
    // flag (1 mid-span, 0 support/end), ζ torsion ratio, λ shear span (0: uniform load).
    virtual void set_value(float M, float V, float T, float b, float h, int flag, float zeta,
                           float lambda);

    virtual void Bent_DJ(); // singly reinforced bending: As; As1 = 0
    virtual void Bent_SJ(); // doubly reinforced bending: As and the compression face As1
    void Sheer();           // stirrups Av (mm²/mm)
    void Sheer_Twist();     // shear with torsion: Asv, Avt (one leg), Ast

    int if_CJCX() const { return bCJCX; } // 1: over-reinforced / a limit exceeded
    void Out_CJCX(FILE *fp) const;        // writes the note of the last design
    int if_GZPJ() const { return bGZPJ; } // 1: detailing (minimum) governs
    void Out_GZPJ(FILE *fp) const;

    // Named texts of the last design; "" when absent. "Wan.Ksai": ξ of the last bending
    // design; after Sheer "JianNiu.RTF.JieMian" (section limit), "JianNiu.RTF.No_Av1",
    // "JianNiu.RTF.No_Av2" (concrete share), "JianNiu.No_Av" ("1" when stirrups are
    // needed) and "JianNiu.RTF.Av0" … "JianNiu.RTF.Av3" (stirrup calculation).
    std::string GetText(const std::string &key) const;

    // Inputs kept (the callers read and copy them).
    int iCon = 30, iRein = 2, iStirrup = 1, iReserved = 0, iAs = 35, iAs1 = 35;
    int iBeamType = 0, iSteam = 0, iKvType = 0, iDynamic = 1, iA = 0;
    float fH = 0, fSpan = 0, fShearAdj = 1.0f, fShearFac = 1.0f;
    float fMidFactor = 1.0f, fSupFactor = 1.0f, fF4 = 1.0f, fF5 = 1.0f;
    float fIncline = 0, fQh = 0, fQ = 0, fZ = 0; // door-frame wall root
    int bJieDian = 0;    // section at a continuous-beam support or frame joint (kept)
    bool bPlate = false; // initialised by Ini_QiangBan
    bool bKv = true;     // GB50038-2005 rules in force (i1 = 1 or a door-frame wall)

    // Strengths after initialisation (N/mm²): ft, fc, fy, fyv, ftk as the design uses them.
    PjStrength S;
    float ft = 0, fc = 0, fy = 0, fyv = 0, ftk = 0;
    float rou_min = 0, rou_min1 = 0, rou_sv_min = 0;

    // Forces and sizes of the next design.
    float M = 0, V = 0, T = 0, b = 0, h = 0, zeta = 1.2f, lambda = 0;
    int iFlag = 0;

    // Results.
    float As = 0, As1 = 0; // tension and compression face, mm²
    float Ksai = 0;        // relative compression depth ξ of the last bending design
    float Av = 0;          // shear stirrups, mm²/mm
    float Asv = 0, Avt = 0,
          Ast = 0; // with torsion: stirrups (all legs), one torsion leg, longitudinal
    int bFail = 0; // the section failed outright (bad input or over the limits)
    int bCJCX = 0, bGZPJ = 0;
    int bNoBendLines = 0; // bending areas not to be printed (no valid design)
    int bCombined = 0;    // shear-torsion stirrups given as one value (torsion negligible)
    int bMinBend = 0, bMinShear = 0; // minimum ratio governed bending / stirrups
    int bOver = 0;                   // ξ > ξb
    // Three messages of the last design: over-reinforcement, a further limit, a note.
    int bMsg1 = 0, bMsg2 = 0, bMsg3 = 0;
    std::string Msg1, Msg2, Msg3;
    // Advisory limit passed (GB50038-2005 table 4.11.8 maximum ratio): a warning
    // text, not a failure; if_CJCX is not set by it. Out_CJCX writes it too.
    int bWarn = 0;
    std::string MsgWarn;

  protected:
    // Values behind the named texts of the last shear design (texts built on request).
    struct ShearNote {
        int kind =
            0; // 0 none, 1 slab (βh), 2 concentrated load (λ), 3 uniform load (ψ1), 4 torsion
        float Vd = 0, Vc = 0, lim = 0, coef = 0, ft = 0, h0 = 0, k = 0, fyv = 0, bt = 0;
        bool minGoverns = false;
    } m_sh;
    bool Init(int con, int rein, int stirrup, int steam);
    bool CheckSizes(const char *what);
    void ClearResults();
    void BendRect(bool doubly, float bw, float hh, float bfc, float hfc, float bft, float hft);
    void DoorFrame();
    float Psi1() const;
    bool bReady = false;
};

// I-section (a slab with a capital below it): set_value takes both flanges.
// (bf, hf) is the flange on the tension face, (bf1, hf1) the flange on the compression face.
class PJ_BEAM_I_KV : public PJ_BEAM_KV {
  public:
    using PJ_BEAM_KV::set_value;
    void set_value(float M, float V, float T, float b, float h, float bf, float hf, float bf1,
                   float hf1, int flag, float zeta, float lambda);
    void Bent_DJ() override;
    void Bent_SJ() override;
    float bf = 0, hf = 0, bf1 = 0, hf1 = 0;
};

// ---------------------------------------------------------------- sections with axial force
class PJ_COLUMN {
  public:
    PJ_COLUMN();
    virtual ~PJ_COLUMN();

    // Static design (no dynamic factors). i6 1 = add the accidental eccentricity ea;
    // i7 1 for the bending initialisation, 0 for the shear one (kept); i8..i10 kept.
    void Ini(int con, int rein, int stirrup, int seismic, int as, int i6 = 1, int i7 = 1,
             int i8 = 0, int i9 = 0, int i10 = 0);
    // Mx, My (N·mm), Vx, Vy (N), N (N, tension > 0), b, h, l0 (mm), section type,
    // then kept integers (seismic use, reserved). The shape stays as set below.
    void set_value(float Mx, float Vx, float My, float Vy, float N, float b, float h, float l0,
                   int type, int i1 = 0, int i2 = 2, int i3 = 0);
    // I-section (web b, depth h of set_value), designed for Mx alone, with the flange
    // bf × hf at the face that Mx ≥ 0 compresses and bf1 × hf1 at the face that
    // Mx < 0 compresses: the compressed flange's face carries Asx1, the other Asx.
    // A flange of thickness 0 is none (its width is not checked); a thicker one is
    // at least as wide as the web. Vx is the shear on the web b·h0. My and Vy are
    // not used.
    void set_I(float bf, float hf, float bf1, float hf1);
    // Circle of diameter D, bars evenly round the perimeter (all bars Ast, full-section
    // flag set) for the resultant of Mx and My; stirrups Avx for the resultant of Vx
    // and Vy. Compression only.
    void set_circle(float D);
    ColumnGeometry Geometry() const;

    void ZhouYaBi();                        // axial-load ratio N/(A·fc)
    void PianLaYa();                        // eccentric compression or tension, both directions
    void LaYaJian_x();                      // stirrups for Vx (depth b)
    void LaYaJian_y();                      // stirrups for Vy (depth h)
    void LaYaJian_xy(float avx, float avy); // biaxial shear from the two uniaxial areas

    int if_CJCX() const { return bCJCX; }
    void Out_CJCX(FILE *fp) const;
    void Out_Message(FILE *fp) const;
    void Out_Message_KV(FILE *fp, int flag) const; // flag 1: X direction notes, 0: Y

    // Settings.
    int iCon = 30, iRein = 2, iStirrup = 1, iSeismic = 0, iAs = 35;
    int iEa = 1, iBend = 1, iSteam = 0, iKvType = 0, iWall = 0;
    int bSymmetric = 1;
    bool bDynamic = false;
    // Reduction of the axial compressive dynamic strength in normal-section checks of
    // compressed walls and columns (GB50038-2005 4.10.3: 0.8); not in shear, tension
    // or the axial-load ratio.
    float fCompFactor = 1.0f;
    float fFactor = 1.0f; // last float argument of the KV initialisation (kept)
    // Preset concrete shear coefficient of LaYaJian_*: Vc = coef·ft·b·h0 ± axial term;
    // 0 takes 1.75/(λ+1) with λ = M/(V·h0) between 1 and 3 (GB50010-2010 6.3.12);
    // 0.5 is the wall value of GB50010-2010 6.3.21 at λ = 1.5. Ini does not change it.
    float fVcCoef = 0;
    PjStrength S;
    float fcd = 0, ftd = 0, fy = 0, fyv = 0;
    float rou_min = 0, rou_min1 = 0, rou_all_min = 0;

    // Forces.
    float Mx = 0, Vx = 0, My = 0, Vy = 0, N = 0, b = 0, h = 0, l0 = 0;
    int iType = 0;
    // Shape (COLUMN_SHAPE) and the flanges or the diameter of set_I / set_circle.
    int iShape = COLUMN_SHAPE_RECT;
    float bf = 0, hf = 0, bf1 = 0, hf1 = 0, D = 0;

    // Results.
    float ZYB = 0; // axial-load ratio
    int bZYB = 0;  // axial-load ratio above its limit
    std::string ZYBMsg;
    float As = 0, As1 = 0; // X direction: tension face and opposite face (= Asx, Asx1)
    float Asx = 0, Asx1 = 0, Asy = 0, Asy1 = 0;
    float Ast = 0;   // whole section (axially loaded, or a circle)
    float Alpha = 0; // a circle: compressed share of the concrete area
    int bFullSection = 0;
    float Avx = 0, Avy = 0; // stirrups per unit length (mm²/mm)
    int bShearFail = 0;
    int bFail = 0, bCJCX = 0;
    int bLargeX = 1, bLargeY = 1; // large eccentricity (or tension) per direction
    std::string MsgX, MsgY, MsgShear, MsgCJCX;
    float fVcX = 0, fVcY = 0; // concrete (and axial) shear share of the last X / Y design, N

  protected:
    bool Init(int con, int rein, int stirrup, int steam);
    bool CheckSizes();
    // ecc: distance of N from the near bars, η·ei + h/2 − as (mm); flanges: the
    // I-section's flanges take part (bending over h, the sign of Md choosing the
    // compressed flange).
    void Design1(float Md, float bw, float hh, float &At, float &Ac, int &large, std::string &msg,
                 float &ecc, bool flanges = false);
    void DesignCircle();
    void Biaxial(float ex, float ey); // biaxial compression check, raises the bars
    float CompFc() const;             // compression factor of the normal section
    // Stirrups for Vd over the width bw and the effective depth h0 (hw: web height).
    float Shear1(float Vd, float Md, float bw, float h0, float hw, float &Vc);
    // Bars needed by the axial capacity N ≤ 0.9φ(fc·A + fy'·As') (GB50010-2010 6.2.15).
    float AxialBars() const;
    static float MinRadius(const ColumnGeometry &g); // of the weaker axis
    bool Strip() const;
    bool bReady = false;
};

// Unsymmetric bars.
class PJ_COLUMN_FDC : public PJ_COLUMN {
  public:
    PJ_COLUMN_FDC() { bSymmetric = 0; }
};

// Civil-defence sections (dynamic strengths, GB50038-2005).
class PJ_COLUMN_KV : public PJ_COLUMN {
  public:
    PJ_COLUMN_KV() { bDynamic = true; }
    // compFactor: see fCompFactor (0.8); sym 1 symmetric bars;
    // i9, i11 kept; bend 1 bending / 0 shear initialisation; kvType COLUMN_KV_TYPE.
    void Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor, int steam,
             int sym, int i9, int bend, int i11, int kvType, float f13);

  protected:
    // The settings all civil-defence initialisations share, then the strengths.
    void IniKv(int con, int rein, int stirrup, int seismic, int as, float compFactor, int steam,
               int kvType, float factor);
};

class PJ_COLUMN_FDC_KV : public PJ_COLUMN_KV {
  public:
    PJ_COLUMN_FDC_KV() { bSymmetric = 0; }
    // wall 1: a wall strip (table 4.11.7 wall values), 0 a column.
    void Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor, int steam,
             int wall, int kvType, float f10);
};

// Symmetric bars, wall-type initialisation.
class PJ_COLUMN_DC_KV : public PJ_COLUMN_KV {
  public:
    PJ_COLUMN_DC_KV() { bSymmetric = 1; }
    void Ini(int con, int rein, int stirrup, int seismic, int as, float compFactor, int steam,
             int wall, int kvType, float f10);
};

// ---------------------------------------------------------------- crack width
// Input record of CJsLieFen. Lengths mm, areas mm², strengths N/mm².
struct LF_JieMian {
    float b = 0, h = 0, l0 = 0; // width, depth, effective length (l0 ≤ 14h: ηs = 1)
    float As = 0;               // tension bars
    float as = 0, as1 = 0;      // cover to the tension / compression bar centroids
    float c = 0;                // concrete cover of the tension bars
    float deq = 0;              // equivalent diameter Σn·d²/Σn·d
    float Es = 0, fy = 0;       // main bars: modulus and design strength (stress limit)
    float ftk = 0;              // concrete tensile characteristic strength
    int barKind = 0;            // LF_BAR_RIBBED or LF_BAR_PLAIN (the code's coefficient follows)
    int n = 1;                  // number of sections described (1)
    float bf = 0, hf = 0;       // tension flange (0: none)
    float bf1 = 0, hf1 = 0;     // compression flange (0: none)
    float As1 = 0;              // compression bars (not used)
};

// Surface of the tension bars: the bond coefficient of each code year follows from it.
enum { LF_BAR_RIBBED = 0, LF_BAR_PLAIN = 1 };

// Member kinds of CalLieFeng.
enum { LF_AXIAL_TENSION = 1, LF_ECC_TENSION = 2, LF_BENDING = 3, LF_ECC_COMPRESSION = 4 };

class CJsLieFen {
  public:
    virtual ~CJsLieFen() = default;
    void set_value(int shortTerm); // 1 short-term (characteristic) combination, 0 long-term
    // Nk (N, |Nk| used), Mk (N·mm, ≥ 0), kind (LF_*), section → wmax (mm); 0 on bad input.
    float CalLieFeng(float Nk, float Mk, int kind, const LF_JieMian *sec);

    int iShort = 1;
    float wmax = 0, sigma_s = 0, psi = 0, rho_te = 0, deq = 0, alpha_cr = 0;
    int bSigmaOver = 0; // steel stress above the bars' design strength
    int bFail = 0;
};

// Dynamic design strengths of GB50038-2005 4.2.3 (fd = γd·f; concrete 1.5 up to
// C55, 1.4 above, ×0.9 when steam-cured) under the code year in force, as the
// civil-defence design objects take them. false (s cleared) for an unknown grade;
// stirrup 0 takes the main bars' grade.
bool GetKvStrength(PjStrength &s, int con, int rein, int stirrup, int steam);

// Second-order moment of GB50010-2010 6.2.3/6.2.4 (Cm·ηns): M the moment to amplify,
// N axial force (|N|, N), M1, M2 end moments (N·mm, same sign = single curvature),
// h0, h, l0 (mm), A (mm²), i radius of gyration (mm; a rectangle h/√12, a circle D/4
// with h = D and h0 = r + rs), ea (mm), concrete grade. Returns the amplified moment
// (N·mm, the sign of M); M unchanged when the member needs no amplification or the
// input is bad (tell_error 210). Optional report and outputs Cm, ηns, ζc.
float GetZhuErJieWanJu(float M, float N, float M1, float M2, float h0, float h, float l0, float A,
                       float i, float ea, int con, FILE *report = nullptr, float *Cm = nullptr,
                       float *etans = nullptr, float *zetac = nullptr);
