// Item records of the walls, door-frame walls and member sections, each a
// tagged record file: the tag, the value lines, then the common block of
// CJsBaseData. One file serves as the item data file ("&KV_nnnn.dat") and as
// the user's own data file (*.WQ, *.LKQ, *.GQ, *.NQ, *.MKQ, *.CJQ, *.BEM, *.ZHU).
//
// Reading: a file without an accepted tag is refused with "文件类型不匹配 !" and
// its name; the values are read into a copy and range-checked field by field; a
// field that is not a number (NaN, inf, text), a value out of range or a missing
// line refuses the whole file with its file, line and field (tell_error 6), and
// the record stays as it was. A line that ends early (an older layout) leaves
// the values it does not hold at a new record's. Writing always gives the newest
// tag and every line.
//
// Units: lengths mm unless said; a and b of the wall in m; loads kN/m, kPa;
// moments kN·m(/m); forces kN; areas mm²/m for walls.
#pragma once

#include "corekit.h"
#include "memberkit/member_record.h"

#include <string>

// Stirrup spacing of the beam, column and door-frame wall records (mm): 0
// would give no stirrup area at all.
inline constexpr int kMaxStirrupSpacingMm = 100000;
// Section sizes b, h, D and flanges of the beam and column records (mm).
inline constexpr int kMaxSectionMm = 32767;
// Cover as of the beam, column and door-frame wall records (mm).
inline constexpr int kMaxCoverMm = 999;
// Wall width a and height b (m) are saved with "%f": a smaller size would be
// saved as 0, so none smaller is taken or read.
inline constexpr float kMinWallSizeM = 0.000001f;

// After a load of one of these records: the note on the HPB235 → HPB300
// upgrade of an older file (version 1) with grade-1 bars (hpbBars).
void NoteHpbBarsAfterLoad(int version, bool hpbBars);

// Where the loads of a door-frame wall act, from its cantilever length L (mm):
// qi 33.3 mm inside the tip (L1), qe ending 100 mm inside it (L2); whole mm,
// truncated, as the dialog shows them.
constexpr int MkqQiPosition(int lengthMm) {
    return static_cast<int>(lengthMm - 33.333332);
}
constexpr int MkqQePosition(int lengthMm) {
    return static_cast<int>(lengthMm - 100.0);
}

// Door-frame wall (kind 0) and window-well wall (kind 1). Tag "KV_MKQ_V30".
class MKQ_JS_STRUCT : public CMemberRecord<MKQ_JS_STRUCT> {
  public:
    // L1 and L2 from L, as the dialog derives them: a new item's data file
    // holds them, so that leaving it untouched changes nothing.
    void DeriveLoadPositions() {
        m_nL1 = MkqQiPosition(m_nL);
        m_nL2 = MkqQePosition(m_nL);
    }
    static constexpr const char *kTags = "KV_MKQ_V20;KV_MKQ_V30";
    static constexpr const char *kTag = "KV_MKQ_V30";
    static constexpr const char *kSuffix = "_MKCJ";
    void ReadLines(CJsRecordReader &rd, int version);
    void WriteLines(FILE *fp) const;
    void Loaded(int version) const {
        NoteHpbBarsAfterLoad(version, m_nRein == 1 || m_nStirrup == 1);
    }

    int m_nType = 1; // section type 1 or 2
    int m_nHaunch = 200, m_nH = 600, m_nL = 900, m_nL1 = 800, m_nL2 = 600;
    float m_fQe = 150.0f;  // uniform load qe, kN/m²
    float m_fQi = 1000.0f; // line load qi, kN/m
    float m_fLa = 2.2f;    // door opening side, m
    float m_fShearAdj = 0.8f;
    int m_nSteam = 0, m_nCon = 30, m_nAs = 20, m_nRein = 2, m_nReserved = 1;
    int m_nStirrup = 1, m_nStirrupS = 200, m_nReport = 1, m_nCrack = 0;
};

// Outer (kind 0), exposed (1), unit partition (2) and inner (3) walls.
// Tag "KV_LKQ_V40"; a V30 file gets β = 2.0, a V20 file β = 2.0 and no p-δ.
class QIANG_JS_STRUCT : public CMemberRecord<QIANG_JS_STRUCT> {
  public:
    static constexpr const char *kTags = "KV_LKQ_V20;KV_LKQ_V30;KV_LKQ_V40";
    static constexpr const char *kTag = "KV_LKQ_V40";
    static constexpr const char *kSuffix = "_QIANG";
    void ReadLines(CJsRecordReader &rd, int version);
    void WriteLines(FILE *fp) const;
    void Loaded(int version) const { NoteHpbBarsAfterLoad(version, m_nRein == 1); }
    // Sets every result to 0 and marks them invalid.
    void ClearWallResults();

    int m_nEdge[4] = {0, 0, 0, 0};   // bottom, right, top, left: 0 hinged, 1 fixed, 2 elastic
    int m_nCorner[4] = {0, 0, 0, 0}; // corner flags (passed through)
    int m_nCon = 30;
    float m_fS = 2000.0f; // vertical distributed load, kN/m (compression positive)
    float m_fQ = 30.0f;   // uniform face load, kPa
    float m_fA = 6.0f;    // wall width a, m
    float m_fB = 3.0f;    // wall height b, m
    int m_nT = 300;       // thickness, mm
    float m_fP = 0.0f;    // triangular face load (at the bottom), kPa
    int m_nSteam = 0, m_nAs = 15, m_nRein = 2;
    float m_fKMid = 1.0f, m_fKSup = 1.0f;
    int m_nMethod = 0; // 0 elastic, 1 plastic
    int m_nReserved = 0;
    float m_fFixity = 0.8f;
    int m_nOneWay = 0; // 1: vertical one-way strip
    float m_fShearFactor = 1.0f;
    int m_nPDelta = 0;
    float m_fBeta = 2.0f;

    // Results of the last run (not in the file).
    int m_bResults = 0;               // 1 after a run that completed
    float m_fMa = 0, m_fMb = 0;       // mid-span: horizontal, vertical (kN·m/m)
    float m_fMEdge[4] = {0, 0, 0, 0}; // bottom, right, top, left
    // Horizontal bars: left, middle, right; vertical bars: top, middle, bottom.
    // [i][0] loaded face, [i][1] other face; −1 over-reinforced.
    float m_fAsH[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    float m_fAsV[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    float m_fV[4] = {0, 0, 0, 0}; // edge shears of the shear check
};

// Beam section. Tag "KV_LIANG_V30".
class BEAM_JS_STRUCT : public CMemberRecord<BEAM_JS_STRUCT> {
  public:
    static constexpr const char *kTags = "KV_LIANG_V20;KV_LIANG_V30";
    static constexpr const char *kTag = "KV_LIANG_V30";
    static constexpr const char *kSuffix = "_BEM";
    void ReadLines(CJsRecordReader &rd, int version);
    void WriteLines(FILE *fp) const;
    void Loaded(int version) const {
        NoteHpbBarsAfterLoad(version, m_nRein == 1 || m_nStirrup == 1);
    }

    int m_nType = 1; // 1 矩形截面, 2 T形截面, 3 工字形截面
    int m_nB = 200, m_nH = 500, m_nBf = 400, m_nHf = 80, m_nBf1 = 400, m_nHf1 = 80;
    int m_nCon = 30, m_nAs = 35;
    int m_nRein = 3, m_nStirrup = 1, m_nStirrupS = 200;
    int m_nMode = 2; // 1 单筋, 2 双筋
    float m_fM = 50.0f, m_fV = 100.0f, m_fT = 0.0f;
    int m_nReserved = 0;
    float m_fZeta = 1.2f;
    float m_fSpan = 6.0f, m_fShearAdj = 0.8f;
    int m_nSteam = 0, m_nJoint = 0, m_nReport = 1;

    // Results of the last design (not saved): tension and compression bars and
    // the stirrups of one spacing, all legs (mm²); −1 where the design failed.
    float m_fAsRes = 0, m_fAs1Res = 0, m_fStirrupRes = 0;
    int m_bResults = 0; // 1 after a run that completed
    void ClearBeamResults() {
        m_fAsRes = m_fAs1Res = m_fStirrupRes = 0;
        m_bResults = 0;
    }
};

// Column section. Tag "KV_ZHU_V30"; a V20 file has no fourth line.
class ZHU_PJ_STRUCT : public CMemberRecord<ZHU_PJ_STRUCT> {
  public:
    static constexpr const char *kTags = "KV_ZHU_V20;KV_ZHU_V30";
    static constexpr const char *kTag = "KV_ZHU_V30";
    static constexpr const char *kSuffix = "_ZHU";
    void ReadLines(CJsRecordReader &rd, int version);
    void WriteLines(FILE *fp) const;
    void Loaded(int version) const {
        NoteHpbBarsAfterLoad(version, m_nRein == 1 || m_nStirrup == 1);
    }

    int m_nType = 1; // 1 矩形截面, 2 工字形截面, 3 圆形截面
    // flanges 100 thick so that a new I-section fits the default h of 500
    int m_nB = 500, m_nH = 500, m_nBf = 800, m_nHf = 100, m_nBf1 = 800, m_nHf1 = 100, m_nD = 500;
    float m_fL0 = 3.0f; // m
    int m_nCon = 30, m_nAs = 35, m_nRein = 3;
    int m_nMode = 1; // 1 对称, 2 非对称
    int m_nStirrup = 1, m_nStirrupS = 200;
    float m_fMx = 50.0f, m_fMy = 50.0f, m_fVx = 100.0f, m_fVy = 100.0f, m_fN = 1000.0f;
    int m_nSeismic = 0, m_nSteam = 0, m_nReport = 1;
    int m_nPDelta = 0;
    float m_fMx1 = -150.0f, m_fMx2 = -150.0f, m_fMy1 = -150.0f, m_fMy2 = -150.0f;

    // Results of the last design (not saved), mm²: bars of the X faces (tension
    // side, other side), of the Y faces, and the stirrups of one spacing for Vx
    // and Vy (all legs); −1 where the design failed.
    float m_fAsxRes = 0, m_fAsx1Res = 0, m_fAsyRes = 0, m_fAsy1Res = 0;
    float m_fAvxRes = 0, m_fAvyRes = 0;
    int m_bResults = 0; // 1 after a run that completed
    void ClearColumnResults() {
        m_fAsxRes = m_fAsx1Res = m_fAsyRes = m_fAsy1Res = m_fAvxRes = m_fAvyRes = 0;
        m_bResults = 0;
    }
};

extern template class CMemberRecord<MKQ_JS_STRUCT>;
extern template class CMemberRecord<QIANG_JS_STRUCT>;
extern template class CMemberRecord<BEAM_JS_STRUCT>;
extern template class CMemberRecord<ZHU_PJ_STRUCT>;

// The process-wide records of the commands.
extern MKQ_JS_STRUCT G_MkqJs_MKQ, G_MkqJs_CJQ;
extern QIANG_JS_STRUCT G_QiangJs_WQ, G_QiangJs_LKQ, G_QiangJs_GQ, G_QiangJs_NQ;
extern BEAM_JS_STRUCT G_BeamJs;
extern ZHU_PJ_STRUCT G_ZhuPj;
