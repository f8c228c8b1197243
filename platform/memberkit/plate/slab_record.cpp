// The roof / floor slab record BAN_JS_STRUCT and its tagged record file.
#include "memberkit/plate.h"

#include <cstdio>

namespace {
// The slab dialog takes sides of 0.001 m to 100 m; a file beyond that (or not a
// number) would make the plan drawing run away.
constexpr float kMinSide = 0.001f, kMaxSide = 100.0f;
} // namespace

// Only the two names are set here; every other field shown starts from its in-class initialiser,
// so a new field needs its default in the header.
BAN_JS_STRUCT::BAN_JS_STRUCT() {
    m_strName = "";
    SetFileName("BAN");
}

// Writes ten pairs of a caption line and a comma-separated value line. ReadLines scans the values
// by position alone, so a field added, dropped or moved here must change there too, in both the
// format and the count.
void BAN_JS_STRUCT::WriteLines(FILE *fp) const {
    std::fprintf(fp, "// 支承条件:下,右,上,左(0简支,1固定,2弹性);角部:4个;板编号\n");
    // Nine integers in one line: four edges, four corner values, and the slab number last.
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_nEdge[0], m_nEdge[1], m_nEdge[2], m_nEdge[3],
                 m_nCorner[0], m_nCorner[1], m_nCorner[2], m_nCorner[3], m_nBanNo);
    std::fprintf(
        fp, "// 砼强度等级,纵筋级别,板厚(mm),as(mm),蒸气养护,内力方法(0弹性,1塑性),荷载导算\n");
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d\n", m_nCon, m_nRein, m_nT, m_nAs, m_nSteam, m_nMethod,
                 m_nLoadDerive);
    std::fprintf(fp,
                 "// q(kPa),a(m),b(m),β,跨中放大系数,支座放大系数,嵌固率,周边墙厚(mm),抗剪系数\n");
    // %f keeps six decimals: the default β goes out as 1.500000, while an amount below 0.0000005
    // becomes zero in the file.
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f\n", m_fQ, m_fA, m_fB, m_fBeta, m_fKMid, m_fKSup,
                 m_fFixity, m_fTw, m_fShearFactor);
    std::fprintf(fp, "// 板边弯矩输入值:下,右,上,左(kN.m/m)\n");
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fMEdgeIn[0], m_fMEdgeIn[1], m_fMEdgeIn[2], m_fMEdgeIn[3]);
    std::fprintf(
        fp, "// 顶板荷载:自重,做法厚(mm),做法容重,其它静载,等效静载,覆土容重,覆土厚(m),设计值\n");
    // The design value goes out as stored, not recomputed from the seven inputs before it.
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", m_fSelfWeight, m_fFinishT, m_fFinishGamma,
                 m_fOtherStatic, m_fQe, m_fSoilGamma, m_fSoilT, m_fRoofDesign);
    std::fprintf(
        fp, "// 底板荷载:抗力级别,建筑形式,建筑总重(kN),基础面积,地下水浮力,基础板重,设计值\n");
    std::fprintf(fp, "%d,%d,%f,%f,%f,%f,%f\n", m_nClass, m_nBuildForm, m_fBuildingW, m_fFoundationA,
                 m_fBuoyancy, m_fBaseWeight, m_fFloorDesign);
    std::fprintf(fp, "// 弯矩:水平跨中,竖向跨中,下,右,上,左(kN.m/m)\n");
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fMx, m_fMy, m_fMEdge[0], m_fMEdge[1], m_fMEdge[2],
                 m_fMEdge[3]);
    std::fprintf(fp, "// 受拉面配筋As:水平跨中,竖向跨中,下,右,上,左(mm^2/m)\n");
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fAs[0], m_fAs[1], m_fAs[2], m_fAs[3], m_fAs[4],
                 m_fAs[5]);
    std::fprintf(fp, "// 受压面配筋As':同上\n");
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fAs1[0], m_fAs1[1], m_fAs1[2], m_fAs1[3], m_fAs1[4],
                 m_fAs1[5]);
    std::fprintf(fp, "// 板边剪力:下,右,上,左(kN)\n");
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fV[0], m_fV[1], m_fV[2], m_fV[3]);
}

// The version argument is unnamed because one layout serves all files. Each line is scanned
// straight into the members and range-checked afterwards, before the next line is read.
void BAN_JS_STRUCT::ReadLines(CJsRecordReader &rd, int) {
    rd.ScanAll(9, "%d,%d,%d,%d,%d,%d,%d,%d,%d", &m_nEdge[0], &m_nEdge[1], &m_nEdge[2], &m_nEdge[3],
               &m_nCorner[0], &m_nCorner[1], &m_nCorner[2], &m_nCorner[3], &m_nBanNo);
    // These codes are not those of the plate solvers: here 0 is hinged and 1 fixed, there 1 is
    // hinged and 2 fixed. Passed on unconverted, a fixed edge would count as hinged, and 0 or −1
    // would be refused.
    for (int k = 0; k < 4; ++k)
        rd.Range("支承条件", m_nEdge[k], -1, 2);
    rd.ScanAll(7, "%d,%d,%d,%d,%d,%d,%d", &m_nCon, &m_nRein, &m_nT, &m_nAs, &m_nSteam, &m_nMethod,
               &m_nLoadDerive);
    rd.ConcreteGrade("砼强度等级", m_nCon);
    rd.RebarGrade("纵筋级别", m_nRein);
    rd.Range("板厚t(mm)", m_nT, 0, kMaxMm);
    rd.Range("配筋计算as(mm)", m_nAs, 0, kMaxMm);
    rd.Range("蒸气养护", m_nSteam, 0, 1);
    rd.Range("内力方法", m_nMethod, 0, 1);
    rd.Range("荷载导算", m_nLoadDerive, 0, 1);
    // The scan targets must stay float: scanf-style %f stores through a float pointer, although
    // the same %f in WriteLines would also print a double.
    rd.ScanAll(9, "%f,%f,%f,%f,%f,%f,%f,%f,%f", &m_fQ, &m_fA, &m_fB, &m_fBeta, &m_fKMid, &m_fKSup,
               &m_fFixity, &m_fTw, &m_fShearFactor);
    // The positive lower bound also keeps out zero and negative sides, which both plate solvers
    // refuse.
    rd.Range("板长a(m)", m_fA, kMinSide, kMaxSide);
    rd.Range("板宽b(m)", m_fB, kMinSide, kMaxSide);
    rd.Range("系数β", m_fBeta, 1.0f, 2.0f);
    rd.Range("跨中计算放大系数", m_fKMid, 0.0f, kMaxFactor);
    rd.Range("支座计算放大系数", m_fKSup, 0.0f, kMaxFactor);
    rd.Range("弹性边界嵌固率", m_fFixity, 0.0f, 1.0f);
    // The wall thickness is a float, unlike the slab thickness; 32767 converts to float exactly,
    // so the limit does not shift.
    rd.Range("周边墙厚(mm)", m_fTw, 0.0f, static_cast<float>(kMaxMm));
    rd.Range("抗剪系数", m_fShearFactor, 0.0f, kMaxShearFactor);
    rd.ScanAll(4, "%f,%f,%f,%f", &m_fMEdgeIn[0], &m_fMEdgeIn[1], &m_fMEdgeIn[2], &m_fMEdgeIn[3]);
    rd.ScanAll(8, "%f,%f,%f,%f,%f,%f,%f,%f", &m_fSelfWeight, &m_fFinishT, &m_fFinishGamma,
               &m_fOtherStatic, &m_fQe, &m_fSoilGamma, &m_fSoilT, &m_fRoofDesign);
    rd.ScanAll(7, "%d,%d,%f,%f,%f,%f,%f", &m_nClass, &m_nBuildForm, &m_fBuildingW, &m_fFoundationA,
               &m_fBuoyancy, &m_fBaseWeight, &m_fFloorDesign);
    rd.Range("抗力级别", m_nClass, 0, 4);
    rd.Range("建筑形式", m_nBuildForm, 0, 2);
    // Results come back from the file without recalculation. Mid-span values precede the edges,
    // matching m_fAs: m_fMEdge[k] belongs with m_fAs[k + 2], so the right edge (k = 1) pairs with
    // m_fAs[3].
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &m_fMx, &m_fMy, &m_fMEdge[0], &m_fMEdge[1], &m_fMEdge[2],
               &m_fMEdge[3]);
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &m_fAs[0], &m_fAs[1], &m_fAs[2], &m_fAs[3], &m_fAs[4],
               &m_fAs[5]);
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &m_fAs1[0], &m_fAs1[1], &m_fAs1[2], &m_fAs1[3], &m_fAs1[4],
               &m_fAs1[5]);
    rd.ScanAll(4, "%f,%f,%f,%f", &m_fV[0], &m_fV[1], &m_fV[2], &m_fV[3]);
}

// Counterpart of the extern template declaration in the header, which stops other units from
// instantiating the base implicitly; without this line its non-inline members could be left
// undefined at link time.
template class CMemberRecord<BAN_JS_STRUCT>;
