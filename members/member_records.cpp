// The wall, door-frame wall, beam-section and column-section records and their files.
#include "members/member_records.h"

#include "corekit/record_fields.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <cmath>
#include <cstdio>

// Holds the text layout of the four member records: how each prints its value lines and how it
// scans and checks them again. WriteLines prints in the newest layout only, while ReadLines scans
// the same fields in the same order, one call per line, and range-checks a line's fields after its
// scan. The two must be changed together, since nothing but position ties a number to its field.
// The version handed to ReadLines matters for walls and columns, whose older files lack some
// values; door-frame walls and beams ignore it. The process-wide records defined here start out
// with the member defaults from the header.
MKQ_JS_STRUCT G_MkqJs_MKQ, G_MkqJs_CJQ;
QIANG_JS_STRUCT G_QiangJs_WQ, G_QiangJs_LKQ, G_QiangJs_GQ, G_QiangJs_NQ;
BEAM_JS_STRUCT G_BeamJs;
ZHU_PJ_STRUCT G_ZhuPj;

namespace {

// Sizes in mm up to 100 m; spans and heights in m up to 100 m.
constexpr int kMaxMm = 100000;

// Range check of a number with no bound of its own (NaN and infinities never
// scan; this keeps the magnitude within what a float prints back).
bool Finite(CJsRecordReader &rd, const char *what, float v) {
    // The bound of 1e30 is well below the largest float, about 3.4e38.
    return rd.Range(what, v, -1e30f, 1e30f);
}

// b, h and the flanges bf, hf and bf', hf' of a section (a beam's bf' is its
// compression flange; a column's Mx ≥ 0 compresses bf, Mx < 0 bf').
void SectionSizes(CJsRecordReader &rd, int b, int h, int bf, int hf, int bf1, int hf1) {
    // Each size is checked alone against 0 to 32767, whatever the section type, so a rectangle's
    // unused flange sizes must be in range too. Zero passes, and no size is compared with another.
    rd.Range("b(mm)", b, 0, kMaxSectionMm);
    rd.Range("h(mm)", h, 0, kMaxSectionMm);
    rd.Range("bf(mm)", bf, 0, kMaxSectionMm);
    rd.Range("hf(mm)", hf, 0, kMaxSectionMm);
    rd.Range("bf'(mm)", bf1, 0, kMaxSectionMm);
    rd.Range("hf'(mm)", hf1, 0, kMaxSectionMm);
}

void StirrupSpacing(CJsRecordReader &rd, int s) {
    // The lower bound is 1, not 0, because a zero spacing would give no stirrup area.
    rd.Range("箍筋间距(mm)", s, 1, kMaxStirrupSpacingMm);
}

} // namespace

void NoteHpbBarsAfterLoad(int version, bool hpbBars) {
    // Only version 1 maps to 2002; every other version maps to 2010. A wall file of version 2
    // therefore counts as 2010, although its β is still filled in on reading.
    NoteHpb300Upgrade(version == 1 ? 2002 : 2010, hpbBars ? 1 : 0);
}

// These instantiations pair with the extern template lines in the header, which keep other sources
// from instantiating the class themselves. A new record type needs both lines.
template class CMemberRecord<MKQ_JS_STRUCT>;
template class CMemberRecord<QIANG_JS_STRUCT>;
template class CMemberRecord<BEAM_JS_STRUCT>;
template class CMemberRecord<ZHU_PJ_STRUCT>;

// ---------------------------------------------------------------- door-frame wall

void MKQ_JS_STRUCT::WriteLines(FILE *fp) const {
    // "%f" keeps six decimals, so a float below half a millionth comes back as 0 after saving and
    // loading.
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%f,%f,%f\n", m_nType, m_nHaunch, m_nH, m_nL, m_nL1, m_nL2,
                 m_fQe, m_fQi, m_fLa);
    std::fprintf(fp, "%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_fShearAdj, m_nSteam, m_nCon, m_nAs,
                 m_nRein, m_nReserved, m_nStirrup, m_nStirrupS, m_nReport, m_nCrack);
}

void MKQ_JS_STRUCT::ReadLines(CJsRecordReader &rd, int) {
    // The count 9 has to equal the number of conversions and of pointers, and each pointer's type
    // must fit its conversion: six ints, then three floats.
    KvScanLeading(rd, 9, "%d,%d,%d,%d,%d,%d,%f,%f,%f\n", &m_nType, &m_nHaunch, &m_nH, &m_nL, &m_nL1,
                  &m_nL2, &m_fQe, &m_fQi, &m_fLa);
    rd.Range("截面类型", m_nType, 1, 2);
    rd.Range("a(mm)", m_nHaunch, 0, kMaxMm);
    rd.Range("h(mm)", m_nH, 0, kMaxMm);
    rd.Range("L(mm)", m_nL, 0, kMaxMm);
    // L1 and L2 are taken from the file as stored and not derived from L again. For L = 900
    // DeriveLoadPositions gives 866 and 800, while the member defaults are 800 and 600.
    rd.Range("L1(mm)", m_nL1, 0, kMaxMm);
    rd.Range("L2(mm)", m_nL2, 0, kMaxMm);
    Finite(rd, "qe(kN/m2)", m_fQe);
    Finite(rd, "qi(kN/m)", m_fQi);
    rd.Range("门洞边长La(m)", m_fLa, 0.0f, 100.0f);
    // m_nReserved is scanned and written back without a range check, but it must keep its place or
    // the stirrup fields after it would shift.
    KvScanLeading(rd, 10, "%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", &m_fShearAdj, &m_nSteam, &m_nCon,
                  &m_nAs, &m_nRein, &m_nReserved, &m_nStirrup, &m_nStirrupS, &m_nReport, &m_nCrack);
    rd.Range("砼抗剪强度调整系数", m_fShearAdj, 0.0f, 10.0f);
    rd.Range("蒸气养护", m_nSteam, 0, 1);
    rd.ConcreteGrade("砼强度等级", m_nCon);
    rd.Range("as(mm)", m_nAs, 0, kMaxCoverMm);
    rd.RebarGrade("纵筋级别", m_nRein);
    rd.RebarGrade("箍筋级别", m_nStirrup);
    StirrupSpacing(rd, m_nStirrupS);
    rd.Range("计算书详细程度", m_nReport, 0, 2);
    rd.Range("裂缝验算", m_nCrack, 0, 1);
}

// ---------------------------------------------------------------- walls

void QIANG_JS_STRUCT::ClearWallResults() {
    m_bResults = 0;
    m_fMa = m_fMb = 0;
    for (int k = 0; k < 4; ++k)
        m_fMEdge[k] = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            m_fAsH[i][j] = m_fAsV[i][j] = 0;
}

void QIANG_JS_STRUCT::WriteLines(FILE *fp) const {
    // The four edge codes come first, then the four corner flags, each group in the order bottom,
    // right, top, left for the edges.
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d\n", m_nEdge[0], m_nEdge[1], m_nEdge[2], m_nEdge[3],
                 m_nCorner[0], m_nCorner[1], m_nCorner[2], m_nCorner[3]);
    std::fprintf(fp, "%d,%f,%f,%f,%f,%d,%f\n", m_nCon, m_fS, m_fQ, m_fA, m_fB, m_nT, m_fP);
    std::fprintf(fp, "%d,%d,%d,%f,%f,%d,%d,%f,%d,%f,%d,%f\n", m_nSteam, m_nAs, m_nRein, m_fKMid,
                 m_fKSup, m_nMethod, m_nReserved, m_fFixity, m_nOneWay, m_fShearFactor, m_nPDelta,
                 m_fBeta);
}

void QIANG_JS_STRUCT::ReadLines(CJsRecordReader &rd, int version) {
    KvScanLeading(rd, 8, "%d,%d,%d,%d,%d,%d,%d,%d\n", &m_nEdge[0], &m_nEdge[1], &m_nEdge[2],
                  &m_nEdge[3], &m_nCorner[0], &m_nCorner[1], &m_nCorner[2], &m_nCorner[3]);
    for (int k = 0; k < 4; ++k) {
        rd.Range("支承条件", m_nEdge[k], 0, 2);
        rd.Range("角柱", m_nCorner[k], 0, 1);
    }
    KvScanLeading(rd, 7, "%d,%f,%f,%f,%f,%d,%f\n", &m_nCon, &m_fS, &m_fQ, &m_fA, &m_fB, &m_nT,
                  &m_fP);
    rd.ConcreteGrade("砼强度等级", m_nCon);
    // The vertical load may be negative, as compression is positive; the face load below may not.
    rd.Range("竖向均布荷载(kN/m)", m_fS, -1e8f, 1e8f);
    rd.Range("墙面均布荷载(kPa)", m_fQ, 0.0f, 1e8f);
    rd.Range("墙宽a(m)", m_fA, kMinWallSizeM, 500.0f);
    rd.Range("墙高b(m)", m_fB, kMinWallSizeM, 100.0f);
    rd.Range("墙厚t(mm)", m_nT, 0, 32767);
    Finite(rd, "墙面三角形荷载(kPa)", m_fP);
    KvScanLeading(rd, 12, "%d,%d,%d,%f,%f,%d,%d,%f,%d,%f,%d,%f\n", &m_nSteam, &m_nAs, &m_nRein,
                  &m_fKMid, &m_fKSup, &m_nMethod, &m_nReserved, &m_fFixity, &m_nOneWay,
                  &m_fShearFactor, &m_nPDelta, &m_fBeta);
    // This has to come after the scan, so that it overrides whatever the line held, and before the
    // check of β, which then sees 2.0 and passes. Version 1 takes both branches (β = 2.0, p-δ
    // off), version 2 only this one, and version 3 keeps the values it read.
    if (version <= 2)
        m_fBeta = 2.0f;
    if (version == 1)
        m_nPDelta = 0;
    rd.Range("蒸气养护", m_nSteam, 0, 1);
    rd.Range("as(mm)", m_nAs, 0, 32767);
    rd.RebarGrade("纵筋级别", m_nRein);
    rd.Range("跨中计算放大系数", m_fKMid, 0.0f, 100.0f);
    rd.Range("支座计算放大系数", m_fKSup, 0.0f, 100.0f);
    rd.Range("内力方法", m_nMethod, 0, 1);
    rd.Range("弹性边界嵌固率", m_fFixity, 0.0f, 1.0f);
    rd.Range("竖向单向板", m_nOneWay, 0, 1);
    rd.Range("砼抗剪强度系数", m_fShearFactor, 0.0f, 10.0f);
    rd.Range("p-δ效应", m_nPDelta, 0, 1);
    // The limits include both ends, so the 2.0 given to older files is just accepted.
    rd.Range("系数β", m_fBeta, 1.0f, 2.0f);
}

// ---------------------------------------------------------------- beam section

void BEAM_JS_STRUCT::WriteLines(FILE *fp) const {
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_nType, m_nB, m_nH, m_nBf, m_nHf, m_nBf1,
                 m_nHf1, m_nCon, m_nAs);
    std::fprintf(fp, "%d,%d,%d,%d,%f,%f,%f,%d,%f\n", m_nRein, m_nStirrup, m_nStirrupS, m_nMode,
                 m_fM, m_fV, m_fT, m_nReserved, m_fZeta);
    std::fprintf(fp, "%f,%f,%d,%d,%d\n", m_fSpan, m_fShearAdj, m_nSteam, m_nJoint, m_nReport);
}

void BEAM_JS_STRUCT::ReadLines(CJsRecordReader &rd, int) {
    KvScanLeading(rd, 9, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", &m_nType, &m_nB, &m_nH, &m_nBf, &m_nHf,
                  &m_nBf1, &m_nHf1, &m_nCon, &m_nAs);
    rd.Range("截面类型", m_nType, 1, 3);
    SectionSizes(rd, m_nB, m_nH, m_nBf, m_nHf, m_nBf1, m_nHf1);
    rd.ConcreteGrade("砼强度等级", m_nCon);
    rd.Range("as(mm)", m_nAs, 0, kMaxCoverMm);
    KvScanLeading(rd, 9, "%d,%d,%d,%d,%f,%f,%f,%d,%f\n", &m_nRein, &m_nStirrup, &m_nStirrupS,
                  &m_nMode, &m_fM, &m_fV, &m_fT, &m_nReserved, &m_fZeta);
    rd.RebarGrade("纵筋级别", m_nRein);
    rd.RebarGrade("箍筋级别", m_nStirrup);
    StirrupSpacing(rd, m_nStirrupS);
    rd.Range("配筋方式", m_nMode, 1, 2);
    Finite(rd, "弯矩M(kN.m)", m_fM);
    Finite(rd, "剪力V(kN)", m_fV);
    Finite(rd, "扭矩T(kN.m)", m_fT);
    // A ζ outside 0.6 to 1.7 is refused, not clamped: 1.8 does not become 1.7.
    rd.Range("抗扭计算ζ", m_fZeta, 0.6f, 1.7f);
    KvScanLeading(rd, 5, "%f,%f,%d,%d,%d\n", &m_fSpan, &m_fShearAdj, &m_nSteam, &m_nJoint,
                  &m_nReport);
    rd.Range("梁跨度(m)", m_fSpan, 0.0f, 1000.0f);
    rd.Range("砼抗剪强度调整系数", m_fShearAdj, 0.0f, 10.0f);
    rd.Range("蒸气养护", m_nSteam, 0, 1);
    rd.Range("连续梁支座或框架节点", m_nJoint, 0, 1);
    rd.Range("计算书详细程度", m_nReport, 0, 2);
}

// ---------------------------------------------------------------- column section

void ZHU_PJ_STRUCT::WriteLines(FILE *fp) const {
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%f\n", m_nType, m_nB, m_nH, m_nBf, m_nHf, m_nBf1,
                 m_nHf1, m_nD, m_fL0);
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d\n", m_nCon, m_nAs, m_nRein, m_nMode, m_nStirrup,
                 m_nStirrupS);
    std::fprintf(fp, "%f,%f,%f,%f,%f,%d,%d,%d\n", m_fMx, m_fMy, m_fVx, m_fVy, m_fN, m_nSeismic,
                 m_nSteam, m_nReport);
    // This fourth line is written whatever version was loaded, so a V20 column that is saved again
    // carries its p-δ values from then on.
    std::fprintf(fp, "%d,%f,%f,%f,%f\n", m_nPDelta, m_fMx1, m_fMx2, m_fMy1, m_fMy2);
}

void ZHU_PJ_STRUCT::ReadLines(CJsRecordReader &rd, int version) {
    KvScanLeading(rd, 9, "%d,%d,%d,%d,%d,%d,%d,%d,%f\n", &m_nType, &m_nB, &m_nH, &m_nBf, &m_nHf,
                  &m_nBf1, &m_nHf1, &m_nD, &m_fL0);
    rd.Range("截面类型", m_nType, 1, 3);
    SectionSizes(rd, m_nB, m_nH, m_nBf, m_nHf, m_nBf1, m_nHf1);
    // D is checked for rectangles and I-sections as well, and b and h for circles, so unused sizes
    // must still be in range.
    rd.Range("D(mm)", m_nD, 0, kMaxSectionMm);
    rd.Range("柱计算长度l0(m)", m_fL0, 0.0f, 1000.0f);
    KvScanLeading(rd, 6, "%d,%d,%d,%d,%d,%d\n", &m_nCon, &m_nAs, &m_nRein, &m_nMode, &m_nStirrup,
                  &m_nStirrupS);
    rd.ConcreteGrade("砼强度等级", m_nCon);
    rd.Range("as(mm)", m_nAs, 0, kMaxCoverMm);
    rd.RebarGrade("纵筋级别", m_nRein);
    rd.Range("配筋方式", m_nMode, 1, 2);
    rd.RebarGrade("箍筋级别", m_nStirrup);
    StirrupSpacing(rd, m_nStirrupS);
    KvScanLeading(rd, 8, "%f,%f,%f,%f,%f,%d,%d,%d\n", &m_fMx, &m_fMy, &m_fVx, &m_fVy, &m_fN,
                  &m_nSeismic, &m_nSteam, &m_nReport);
    Finite(rd, "弯矩Mx(kN.m)", m_fMx);
    Finite(rd, "弯矩My(kN.m)", m_fMy);
    Finite(rd, "剪力Vx(kN)", m_fVx);
    Finite(rd, "剪力Vy(kN)", m_fVy);
    Finite(rd, "轴向压力N(kN)", m_fN);
    rd.Range("抗震等级", m_nSeismic, 0, 4);
    rd.Range("蒸气养护", m_nSteam, 0, 1);
    rd.Range("计算书详细程度", m_nReport, 0, 2);
    // A version 1 file goes straight from the third line to the common block. Scanning a fourth
    // line there would use up the first line of that block.
    if (version >= 2) {
        KvScanLeading(rd, 5, "%d,%f,%f,%f,%f\n", &m_nPDelta, &m_fMx1, &m_fMx2, &m_fMy1, &m_fMy2);
        rd.Range("p-δ效应", m_nPDelta, 0, 1);
        Finite(rd, "弯矩Mx1(kN.m)", m_fMx1);
        Finite(rd, "弯矩Mx2(kN.m)", m_fMx2);
        Finite(rd, "弯矩My1(kN.m)", m_fMy1);
        Finite(rd, "弯矩My2(kN.m)", m_fMy2);
    } else {
        // These repeat the member defaults, p-δ off and −150 for each end moment, so an old file
        // gives the same values whatever the record held before.
        m_nPDelta = 0;
        m_fMx1 = m_fMx2 = m_fMy1 = m_fMy2 = -150.0f;
    }
}
