// The wall, door-frame wall, beam-section and column-section records and their files.
#include "members/member_records.h"

#include "app/shared/itemdata.h"
#include "winapi.h"

#include <cmath>
#include <cstdio>

MKQ_JS_STRUCT G_MkqJs_MKQ, G_MkqJs_CJQ;
QIANG_JS_STRUCT G_QiangJs_WQ, G_QiangJs_LKQ, G_QiangJs_GQ, G_QiangJs_NQ;
BEAM_JS_STRUCT G_BeamJs;
ZHU_PJ_STRUCT G_ZhuPj;

namespace {

// Sizes in mm up to 100 m; spans and heights in m up to 100 m.
constexpr int kMaxMm = 100000;

// Opens a record file and checks its tag: the 1-based version, 0 when the file
// cannot be opened (silent) or holds another type ("文件类型不匹配 !").
int OpenTagged(const char *path, const char *tags, FILE *&fp) {
    fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    const int version = CJsBaseData::CheckMultiBiaoShi(fp, tags, -1);
    if (version < 1) {
        std::fclose(fp);
        fp = nullptr;
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }
    return version;
}

// Range check that also refuses NaN and infinities.
bool Finite(CJsRecordReader &rd, const char *what, float v) {
    return rd.Range(what, v, -1e30f, 1e30f);
}

// Writes the tag, the record's lines (through `lines`) and the common block.
template <class Rec, class Lines>
int SaveTagged(Rec &r, const char *path, const char *tag, Lines lines) {
    if (!path)
        return 0;
    FILE *fp = KvFopen(path, "wt");
    if (!fp)
        return CJsBaseData::ReportSaveFailure(path);
    {
        CNumericLocale c;
        CJsBaseData::SetBiaoShi(fp, tag);
        lines(fp);
        r.SetFileName_(path);
        r.CJsBaseData::SaveData(fp);
    }
    if (std::fclose(fp) != 0)
        return CJsBaseData::ReportSaveFailure(path);
    return 1;
}

// The end of every reader: refuse, or take the copy with its common block.
template <class Rec> int Finish(Rec &self, Rec &copy, CJsRecordReader &rd, FILE *fp, const char *path) {
    if (!rd.Ok()) {
        std::fclose(fp);
        return rd.Refuse();
    }
    copy.CJsBaseData::LoadData(fp);
    std::fclose(fp);
    copy.m_nKind = self.m_nKind; // the kind belongs to the program, not the file
    self = copy;
    self.SetFileName_(path);
    return 1;
}

} // namespace

// ---------------------------------------------------------------- door-frame wall

MKQ_JS_STRUCT::MKQ_JS_STRUCT() { SetFileName("NONAME"); }

int MKQ_JS_STRUCT::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + "_MKCJ" + ".DXF", base + "_MKCJ" + ".RTF");
    return 1;
}

int MKQ_JS_STRUCT::SaveData(const char *path) {
    return SaveTagged(*this, path, "KV_MKQ_V30", [this](FILE *fp) {
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%f,%f,%f\n", m_nType, m_nHaunch, m_nH, m_nL, m_nL1,
                     m_nL2, m_fQe, m_fQi, m_fLa);
        std::fprintf(fp, "%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_fShearAdj, m_nSteam, m_nCon, m_nAs,
                     m_nRein, m_nReserved, m_nStirrup, m_nStirrupS, m_nReport, m_nCrack);
    });
}

int MKQ_JS_STRUCT::LoadData(const char *path) {
    FILE *fp = nullptr;
    const int version = OpenTagged(path, kTags, fp);
    if (!version)
        return 0;
    CNumericLocale c;
    MKQ_JS_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.Scan("%d,%d,%d,%d,%d,%d,%f,%f,%f\n", &r.m_nType, &r.m_nHaunch, &r.m_nH, &r.m_nL, &r.m_nL1,
            &r.m_nL2, &r.m_fQe, &r.m_fQi, &r.m_fLa);
    rd.Range("截面类型", r.m_nType, 1, 2);
    for (int v : {r.m_nHaunch, r.m_nH, r.m_nL, r.m_nL1, r.m_nL2})
        rd.Range("尺寸(mm)", v, 0, kMaxMm);
    Finite(rd, "qe", r.m_fQe);
    Finite(rd, "qi", r.m_fQi);
    rd.Range("门洞边长La(m)", r.m_fLa, 0.0f, 100.0f);
    rd.Scan("%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", &r.m_fShearAdj, &r.m_nSteam, &r.m_nCon, &r.m_nAs,
            &r.m_nRein, &r.m_nReserved, &r.m_nStirrup, &r.m_nStirrupS, &r.m_nReport, &r.m_nCrack);
    rd.Range("砼抗剪强度调整系数", r.m_fShearAdj, 0.0f, 10.0f);
    rd.Range("蒸气养护", r.m_nSteam, 0, 1);
    rd.ConcreteGrade("砼强度等级", r.m_nCon);
    rd.Range("as(mm)", r.m_nAs, 0, 32767);
    rd.RebarGrade("纵筋级别", r.m_nRein);
    rd.RebarGrade("箍筋级别", r.m_nStirrup);
    rd.Range("箍筋间距(mm)", r.m_nStirrupS, 0, kMaxMm);
    rd.Range("计算书详细程度", r.m_nReport, 0, 2);
    rd.Range("裂缝验算", r.m_nCrack, 0, 1);
    const int ok = Finish(*this, r, rd, fp, path);
    if (ok && (m_nRein == 1 || m_nStirrup == 1))
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return ok;
}

// ---------------------------------------------------------------- walls

QIANG_JS_STRUCT::QIANG_JS_STRUCT() { SetFileName("NONAME"); }

int QIANG_JS_STRUCT::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + "_QIANG" + ".DXF", base + "_QIANG" + ".RTF");
    return 1;
}

void QIANG_JS_STRUCT::ClearWallResults() {
    m_bResults = 0;
    m_fMa = m_fMb = 0;
    for (int k = 0; k < 4; ++k)
        m_fMEdge[k] = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            m_fAsH[i][j] = m_fAsV[i][j] = 0;
}

int QIANG_JS_STRUCT::SaveData(const char *path) {
    return SaveTagged(*this, path, "KV_LKQ_V40", [this](FILE *fp) {
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d\n", m_nEdge[0], m_nEdge[1], m_nEdge[2],
                     m_nEdge[3], m_nCorner[0], m_nCorner[1], m_nCorner[2], m_nCorner[3]);
        std::fprintf(fp, "%d,%f,%f,%f,%f,%d,%f\n", m_nCon, m_fS, m_fQ, m_fA, m_fB, m_nT, m_fP);
        std::fprintf(fp, "%d,%d,%d,%f,%f,%d,%d,%f,%d,%f,%d,%f\n", m_nSteam, m_nAs, m_nRein,
                     m_fKMid, m_fKSup, m_nMethod, m_nReserved, m_fFixity, m_nOneWay,
                     m_fShearFactor, m_nPDelta, m_fBeta);
    });
}

int QIANG_JS_STRUCT::LoadData(const char *path) {
    FILE *fp = nullptr;
    const int version = OpenTagged(path, kTags, fp);
    if (!version)
        return 0;
    CNumericLocale c;
    QIANG_JS_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.Scan("%d,%d,%d,%d,%d,%d,%d,%d\n", &r.m_nEdge[0], &r.m_nEdge[1], &r.m_nEdge[2],
            &r.m_nEdge[3], &r.m_nCorner[0], &r.m_nCorner[1], &r.m_nCorner[2], &r.m_nCorner[3]);
    for (int k = 0; k < 4; ++k) {
        rd.Range("支承条件", r.m_nEdge[k], 0, 2);
        rd.Range("角柱", r.m_nCorner[k], 0, 1);
    }
    rd.Scan("%d,%f,%f,%f,%f,%d,%f\n", &r.m_nCon, &r.m_fS, &r.m_fQ, &r.m_fA, &r.m_fB, &r.m_nT,
            &r.m_fP);
    rd.ConcreteGrade("砼强度等级", r.m_nCon);
    rd.Range("竖向均布荷载(kN/m)", r.m_fS, -1e8f, 1e8f);
    rd.Range("墙面均布荷载(kPa)", r.m_fQ, 0.0f, 1e8f);
    rd.Range("墙宽a(m)", r.m_fA, 1e-8f, 500.0f);
    rd.Range("墙高b(m)", r.m_fB, 1e-8f, 100.0f);
    rd.Range("墙厚t(mm)", r.m_nT, 0, 32767);
    Finite(rd, "墙面三角形荷载(kPa)", r.m_fP);
    rd.Scan("%d,%d,%d,%f,%f,%d,%d,%f,%d,%f,%d,%f\n", &r.m_nSteam, &r.m_nAs, &r.m_nRein, &r.m_fKMid,
            &r.m_fKSup, &r.m_nMethod, &r.m_nReserved, &r.m_fFixity, &r.m_nOneWay,
            &r.m_fShearFactor, &r.m_nPDelta, &r.m_fBeta);
    if (version <= 2)
        r.m_fBeta = 2.0f;
    if (version == 1)
        r.m_nPDelta = 0;
    rd.Range("蒸气养护", r.m_nSteam, 0, 1);
    rd.Range("as(mm)", r.m_nAs, 0, 32767);
    rd.RebarGrade("纵筋级别", r.m_nRein);
    rd.Range("跨中计算放大系数", r.m_fKMid, 0.0f, 100.0f);
    rd.Range("支座计算放大系数", r.m_fKSup, 0.0f, 100.0f);
    rd.Range("内力方法", r.m_nMethod, 0, 1);
    rd.Range("弹性边界嵌固率", r.m_fFixity, 0.0f, 1.0f);
    rd.Range("竖向单向板", r.m_nOneWay, 0, 1);
    Finite(rd, "砼抗剪强度系数", r.m_fShearFactor);
    rd.Range("p-δ效应", r.m_nPDelta, 0, 1);
    rd.Range("系数β", r.m_fBeta, 1.0f, 2.0f);
    const int ok = Finish(*this, r, rd, fp, path);
    if (ok)
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, m_nRein);
    return ok;
}

// ---------------------------------------------------------------- beam section

BEAM_JS_STRUCT::BEAM_JS_STRUCT() { SetFileName("NONAME"); }

int BEAM_JS_STRUCT::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + "_BEM" + ".DXF", base + "_BEM" + ".RTF");
    return 1;
}

int BEAM_JS_STRUCT::SaveData(const char *path) {
    return SaveTagged(*this, path, "KV_LIANG_V30", [this](FILE *fp) {
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_nType, m_nB, m_nH, m_nBf, m_nHf,
                     m_nBf1, m_nHf1, m_nCon, m_nAs);
        std::fprintf(fp, "%d,%d,%d,%d,%f,%f,%f,%d,%f\n", m_nRein, m_nStirrup, m_nStirrupS,
                     m_nMode, m_fM, m_fV, m_fT, m_nReserved, m_fZeta);
        std::fprintf(fp, "%f,%f,%d,%d,%d\n", m_fSpan, m_fShearAdj, m_nSteam, m_nJoint, m_nReport);
    });
}

int BEAM_JS_STRUCT::LoadData(const char *path) {
    FILE *fp = nullptr;
    const int version = OpenTagged(path, kTags, fp);
    if (!version)
        return 0;
    CNumericLocale c;
    BEAM_JS_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.Scan("%d,%d,%d,%d,%d,%d,%d,%d,%d\n", &r.m_nType, &r.m_nB, &r.m_nH, &r.m_nBf, &r.m_nHf,
            &r.m_nBf1, &r.m_nHf1, &r.m_nCon, &r.m_nAs);
    rd.Range("截面类型", r.m_nType, 1, 3);
    for (int v : {r.m_nB, r.m_nH, r.m_nBf, r.m_nHf, r.m_nBf1, r.m_nHf1})
        rd.Range("截面尺寸(mm)", v, 0, kMaxMm);
    rd.ConcreteGrade("砼强度等级", r.m_nCon);
    rd.Range("as(mm)", r.m_nAs, 0, 32767);
    rd.Scan("%d,%d,%d,%d,%f,%f,%f,%d,%f\n", &r.m_nRein, &r.m_nStirrup, &r.m_nStirrupS, &r.m_nMode,
            &r.m_fM, &r.m_fV, &r.m_fT, &r.m_nReserved, &r.m_fZeta);
    rd.RebarGrade("纵筋级别", r.m_nRein);
    rd.RebarGrade("箍筋级别", r.m_nStirrup);
    rd.Range("箍筋间距(mm)", r.m_nStirrupS, 0, kMaxMm);
    rd.Range("配筋方式", r.m_nMode, 1, 2);
    Finite(rd, "M", r.m_fM);
    Finite(rd, "V", r.m_fV);
    Finite(rd, "T", r.m_fT);
    Finite(rd, "ζ", r.m_fZeta);
    rd.Scan("%f,%f,%d,%d,%d\n", &r.m_fSpan, &r.m_fShearAdj, &r.m_nSteam, &r.m_nJoint,
            &r.m_nReport);
    rd.Range("梁跨度(m)", r.m_fSpan, 0.0f, 1000.0f);
    rd.Range("砼抗剪强度调整系数", r.m_fShearAdj, 0.0f, 10.0f);
    rd.Range("蒸气养护", r.m_nSteam, 0, 1);
    rd.Range("连续梁支座或框架节点", r.m_nJoint, 0, 1);
    rd.Range("计算书详细程度", r.m_nReport, 0, 2);
    const int ok = Finish(*this, r, rd, fp, path);
    if (ok && (m_nRein == 1 || m_nStirrup == 1))
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return ok;
}

// ---------------------------------------------------------------- column section

ZHU_PJ_STRUCT::ZHU_PJ_STRUCT() { SetFileName("NONAME"); }

int ZHU_PJ_STRUCT::SetFileName(const std::string &base) {
    m_strFileName = base;
    ClearResults();
    AddResult("查询内容", base + "_ZHU" + ".DXF", base + "_ZHU" + ".RTF");
    return 1;
}

int ZHU_PJ_STRUCT::SaveData(const char *path) {
    return SaveTagged(*this, path, "KV_ZHU_V30", [this](FILE *fp) {
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%f\n", m_nType, m_nB, m_nH, m_nBf, m_nHf, m_nBf1,
                     m_nHf1, m_nD, m_fL0);
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d\n", m_nCon, m_nAs, m_nRein, m_nMode, m_nStirrup,
                     m_nStirrupS);
        std::fprintf(fp, "%f,%f,%f,%f,%f,%d,%d,%d\n", m_fMx, m_fMy, m_fVx, m_fVy, m_fN, m_nSeismic,
                     m_nSteam, m_nReport);
        std::fprintf(fp, "%d,%f,%f,%f,%f\n", m_nPDelta, m_fMx1, m_fMx2, m_fMy1, m_fMy2);
    });
}

int ZHU_PJ_STRUCT::LoadData(const char *path) {
    FILE *fp = nullptr;
    const int version = OpenTagged(path, kTags, fp);
    if (!version)
        return 0;
    CNumericLocale c;
    ZHU_PJ_STRUCT r(*this);
    CJsRecordReader rd(fp, path);
    rd.Scan("%d,%d,%d,%d,%d,%d,%d,%d,%f\n", &r.m_nType, &r.m_nB, &r.m_nH, &r.m_nBf, &r.m_nHf,
            &r.m_nBf1, &r.m_nHf1, &r.m_nD, &r.m_fL0);
    rd.Range("截面类型", r.m_nType, 1, 3);
    for (int v : {r.m_nB, r.m_nH, r.m_nBf, r.m_nHf, r.m_nBf1, r.m_nHf1, r.m_nD})
        rd.Range("截面尺寸(mm)", v, 0, kMaxMm);
    rd.Range("计算长度l0(m)", r.m_fL0, 0.0f, 1000.0f);
    rd.Scan("%d,%d,%d,%d,%d,%d\n", &r.m_nCon, &r.m_nAs, &r.m_nRein, &r.m_nMode, &r.m_nStirrup,
            &r.m_nStirrupS);
    rd.ConcreteGrade("砼强度等级", r.m_nCon);
    rd.Range("as(mm)", r.m_nAs, 0, 32767);
    rd.RebarGrade("纵筋级别", r.m_nRein);
    rd.Range("配筋方式", r.m_nMode, 1, 2);
    rd.RebarGrade("箍筋级别", r.m_nStirrup);
    rd.Range("箍筋间距(mm)", r.m_nStirrupS, 0, kMaxMm);
    rd.Scan("%f,%f,%f,%f,%f,%d,%d,%d\n", &r.m_fMx, &r.m_fMy, &r.m_fVx, &r.m_fVy, &r.m_fN,
            &r.m_nSeismic, &r.m_nSteam, &r.m_nReport);
    for (float v : {r.m_fMx, r.m_fMy, r.m_fVx, r.m_fVy, r.m_fN})
        Finite(rd, "内力", v);
    rd.Range("抗震等级", r.m_nSeismic, 0, 4);
    rd.Range("蒸气养护", r.m_nSteam, 0, 1);
    rd.Range("计算书详细程度", r.m_nReport, 0, 2);
    if (version >= 2) {
        rd.Scan("%d,%f,%f,%f,%f\n", &r.m_nPDelta, &r.m_fMx1, &r.m_fMx2, &r.m_fMy1, &r.m_fMy2);
        rd.Range("p-δ效应", r.m_nPDelta, 0, 1);
        for (float v : {r.m_fMx1, r.m_fMx2, r.m_fMy1, r.m_fMy2})
            Finite(rd, "杆端弯矩", v);
    } else {
        r.m_nPDelta = 0;
        r.m_fMx1 = r.m_fMx2 = r.m_fMy1 = r.m_fMy2 = -150.0f;
    }
    const int ok = Finish(*this, r, rd, fp, path);
    if (ok && (m_nRein == 1 || m_nStirrup == 1))
        NoteHpb300Upgrade(version == 1 ? 2002 : 2010, 1);
    return ok;
}
