// The roof / floor slab record BAN_JS_STRUCT and its tagged record file.
#include "memberkit/plate.h"
#include "corekit/write_kind.h"
#include "winapi.h"

#include <cstdio>

namespace {
// The slab dialog takes sides of 0.001 m to 100 m; a file beyond that (or not a
// number) would make the plan drawing run away.
constexpr float kMinSide = 0.001f, kMaxSide = 100.0f;
} // namespace

BAN_JS_STRUCT::BAN_JS_STRUCT() {
    m_strName = "";
    SetFileName("BAN");
}

int BAN_JS_STRUCT::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + "_BAN.DXF", base + "_BAN.RTF");
    return 1;
}

int BAN_JS_STRUCT::SaveData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "wt", KvWriteKind::Record);
    if (!fp)
        return ReportSaveFailure(path);
    {
        CNumericLocale c;
        SetBiaoShi(fp, kTag);
        std::fprintf(fp, "// 支承条件:下,右,上,左(0简支,1固定,2弹性);角部:4个;板编号\n");
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_nEdge[0], m_nEdge[1], m_nEdge[2],
                     m_nEdge[3], m_nCorner[0], m_nCorner[1], m_nCorner[2], m_nCorner[3], m_nBanNo);
        std::fprintf(
            fp, "// 砼强度等级,纵筋级别,板厚(mm),as(mm),蒸气养护,内力方法(0弹性,1塑性),荷载导算\n");
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d\n", m_nCon, m_nRein, m_nT, m_nAs, m_nSteam,
                     m_nMethod, m_nLoadDerive);
        std::fprintf(
            fp, "// q(kPa),a(m),b(m),β,跨中放大系数,支座放大系数,嵌固率,周边墙厚(mm),抗剪系数\n");
        std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f\n", m_fQ, m_fA, m_fB, m_fBeta, m_fKMid,
                     m_fKSup, m_fFixity, m_fTw, m_fShearFactor);
        std::fprintf(fp, "// 板边弯矩输入值:下,右,上,左(kN.m/m)\n");
        std::fprintf(fp, "%f,%f,%f,%f\n", m_fMEdgeIn[0], m_fMEdgeIn[1], m_fMEdgeIn[2],
                     m_fMEdgeIn[3]);
        std::fprintf(
            fp,
            "// 顶板荷载:自重,做法厚(mm),做法容重,其它静载,等效静载,覆土容重,覆土厚(m),设计值\n");
        std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", m_fSelfWeight, m_fFinishT, m_fFinishGamma,
                     m_fOtherStatic, m_fQe, m_fSoilGamma, m_fSoilT, m_fRoofDesign);
        std::fprintf(
            fp, "// 底板荷载:抗力级别,建筑形式,建筑总重(kN),基础面积,地下水浮力,基础板重,设计值\n");
        std::fprintf(fp, "%d,%d,%f,%f,%f,%f,%f\n", m_nClass, m_nBuildForm, m_fBuildingW,
                     m_fFoundationA, m_fBuoyancy, m_fBaseWeight, m_fFloorDesign);
        std::fprintf(fp, "// 弯矩:水平跨中,竖向跨中,下,右,上,左(kN.m/m)\n");
        std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fMx, m_fMy, m_fMEdge[0], m_fMEdge[1], m_fMEdge[2],
                     m_fMEdge[3]);
        std::fprintf(fp, "// 受拉面配筋As:水平跨中,竖向跨中,下,右,上,左(mm^2/m)\n");
        std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fAs[0], m_fAs[1], m_fAs[2], m_fAs[3], m_fAs[4],
                     m_fAs[5]);
        std::fprintf(fp, "// 受压面配筋As':同上\n");
        std::fprintf(fp, "%f,%f,%f,%f,%f,%f\n", m_fAs1[0], m_fAs1[1], m_fAs1[2], m_fAs1[3],
                     m_fAs1[4], m_fAs1[5]);
        std::fprintf(fp, "// 板边剪力:下,右,上,左(kN)\n");
        std::fprintf(fp, "%f,%f,%f,%f\n", m_fV[0], m_fV[1], m_fV[2], m_fV[3]);
        SetFileName_(path);
        CJsBaseData::SaveData(fp);
    }
    if (std::fclose(fp) != 0)
        return ReportSaveFailure(path);
    return 1;
}

int BAN_JS_STRUCT::LoadData(const char *path) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "rt");
    if (!fp) {
        tell_error1(6, "板数据文件 %s 无法打开", path);
        return 0;
    }
    if (CheckMultiBiaoShi(fp, kTag, -1) < 1) {
        std::fclose(fp);
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }
    // Everything is read into a copy; the record changes only when all of it is good.
    BAN_JS_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.ScanAll(9, "%d,%d,%d,%d,%d,%d,%d,%d,%d", &r.m_nEdge[0], &r.m_nEdge[1], &r.m_nEdge[2],
               &r.m_nEdge[3], &r.m_nCorner[0], &r.m_nCorner[1], &r.m_nCorner[2], &r.m_nCorner[3],
               &r.m_nBanNo);
    for (int k = 0; k < 4; ++k)
        rd.Range("支承条件", r.m_nEdge[k], -1, 2);
    rd.ScanAll(7, "%d,%d,%d,%d,%d,%d,%d", &r.m_nCon, &r.m_nRein, &r.m_nT, &r.m_nAs, &r.m_nSteam,
               &r.m_nMethod, &r.m_nLoadDerive);
    rd.ConcreteGrade("砼强度等级", r.m_nCon);
    rd.RebarGrade("纵筋级别", r.m_nRein);
    rd.Range("蒸气养护", r.m_nSteam, 0, 1);
    rd.Range("内力方法", r.m_nMethod, 0, 1);
    rd.Range("荷载导算", r.m_nLoadDerive, 0, 1);
    rd.ScanAll(9, "%f,%f,%f,%f,%f,%f,%f,%f,%f", &r.m_fQ, &r.m_fA, &r.m_fB, &r.m_fBeta, &r.m_fKMid,
               &r.m_fKSup, &r.m_fFixity, &r.m_fTw, &r.m_fShearFactor);
    rd.Range("板长a(m)", r.m_fA, kMinSide, kMaxSide);
    rd.Range("板宽b(m)", r.m_fB, kMinSide, kMaxSide);
    rd.ScanAll(4, "%f,%f,%f,%f", &r.m_fMEdgeIn[0], &r.m_fMEdgeIn[1], &r.m_fMEdgeIn[2],
               &r.m_fMEdgeIn[3]);
    rd.ScanAll(8, "%f,%f,%f,%f,%f,%f,%f,%f", &r.m_fSelfWeight, &r.m_fFinishT, &r.m_fFinishGamma,
               &r.m_fOtherStatic, &r.m_fQe, &r.m_fSoilGamma, &r.m_fSoilT, &r.m_fRoofDesign);
    rd.ScanAll(7, "%d,%d,%f,%f,%f,%f,%f", &r.m_nClass, &r.m_nBuildForm, &r.m_fBuildingW,
               &r.m_fFoundationA, &r.m_fBuoyancy, &r.m_fBaseWeight, &r.m_fFloorDesign);
    rd.Range("抗力级别", r.m_nClass, 0, 4);
    rd.Range("建筑形式", r.m_nBuildForm, 0, 2);
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &r.m_fMx, &r.m_fMy, &r.m_fMEdge[0], &r.m_fMEdge[1],
               &r.m_fMEdge[2], &r.m_fMEdge[3]);
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &r.m_fAs[0], &r.m_fAs[1], &r.m_fAs[2], &r.m_fAs[3],
               &r.m_fAs[4], &r.m_fAs[5]);
    rd.ScanAll(6, "%f,%f,%f,%f,%f,%f", &r.m_fAs1[0], &r.m_fAs1[1], &r.m_fAs1[2], &r.m_fAs1[3],
               &r.m_fAs1[4], &r.m_fAs1[5]);
    rd.ScanAll(4, "%f,%f,%f,%f", &r.m_fV[0], &r.m_fV[1], &r.m_fV[2], &r.m_fV[3]);
    if (!rd.Ok()) {
        std::fclose(fp);
        return rd.Refuse();
    }
    r.CJsBaseData::LoadData(fp); // a file without the common block keeps the name
    std::fclose(fp);
    r.m_nKind = m_nKind; // the slab kind belongs to the program, not the file
    *this = r;
    SetFileName_(path);
    return 1;
}
