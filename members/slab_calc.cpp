// Slab internal forces, reinforcement, punching and edge shears.
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"
#include "members/slab.h"
#include "services/messagebox.h"

#include "matcodes.h"
#include "winapi.h"

#include <cmath>
#include <memory>
#include <new>

using kvmembers::Out;

namespace {

// Zeroes the moments and both area arrays so that a run which stops early leaves no figures from
// the previous one. ComputeSlab calls it at the start and again on exits where partial results
// must not survive. The inputs and the edge shears m_fV are left alone.
void ClearResults(BAN_JS_STRUCT &r) {
    r.m_fMx = r.m_fMy = 0;
    for (int k = 0; k < 4; ++k)
        r.m_fMEdge[k] = 0;
    for (int k = 0; k < 6; ++k)
        r.m_fAs[k] = r.m_fAs1[k] = 0;
}

// Six moments (Mx, My, bottom, right, top, left) of the elastic table, support
// moments as hogging magnitudes (the table gives them negative) times ks.
void ElasticMoments(const BAN_JS_STRUCT &r, const int code[4], float km, float ks, float out[6]) {
    // The corner codes are all zero here, as in the plastic branch of ComputeSlab. The two
    // analyses differ only in how they treat the edges.
    const int corner[4] = {0, 0, 0, 0};
    Plate_force f;
    float fc = 0, fm = 0;
    G_BemPlt.Cal_Plate_Force_Use_Table(r.m_fA, r.m_fB, code, corner, r.m_fQ, 0.2f, f, fc, fm,
                                       -1.0f);
    out[0] = f.Mx * km;
    out[1] = f.My * km;
    // The minus sign turns the table's negative support moments into positive magnitudes: a table
    // value of -20 with ks = 0.9 is stored as 18. ComputeSlab relies on this when it applies the
    // signs for roof or floor.
    for (int k = 0; k < 4; ++k)
        out[2 + k] = -(f.M_edge[k] * ks);
}

} // namespace

// Runs in fixed stages: clear the old results, find six moments, sign them by slab kind, print and
// store them, then design six sections for steel. JS_ERROR_CODE is shared by the solvers and the
// design object, so it is reset first and tested after each stage. Returns 1 only when all six
// designs have run, 0 otherwise. An over-reinforced section still counts as a completed run.
int ComputeSlab(BAN_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    JS_ERROR_CODE = 0;
    ClearResults(r);

    int code[4];
    bool anyElastic = false;
    for (int k = 0; k < 4; ++k) {
        // The record stores edge codes one lower than the solvers expect, so a stored 1 becomes 2,
        // fixed. DrawSlabOutline and WriteSlabReport add the same 1, and the three must stay in
        // step.
        code[k] = r.m_nEdge[k] + 1; // 1 hinged, 2 fixed, 3 elastic
        anyElastic = anyElastic || code[k] == 3;
    }
    const float km = r.m_fKMid, ks = r.m_fKSup;
    float M[6] = {0, 0, 0, 0, 0, 0}; // Mx, My, bottom, right, top, left

    // This branch is tested before m_nMethod, so one elastic edge is enough to force the elastic
    // tables even when the plastic method is chosen.
    if (anyElastic) {
        // Elastically restrained edges: linear between the hinged (r = 0) and
        // the fixed (r = 1) solution.
        int fixedCode[4], hingedCode[4];
        for (int k = 0; k < 4; ++k) {
            // Only the elastic edges change between the two runs. Edges given as hinged or fixed
            // keep their own code in both, so interpolation moves nothing but the effect of the
            // elastic restraint.
            fixedCode[k] = code[k] == 3 ? 2 : code[k];
            hingedCode[k] = code[k] == 3 ? 1 : code[k];
        }
        float Mf[6], Mh[6];
        ElasticMoments(r, fixedCode, km, ks, Mf);
        ElasticMoments(r, hingedCode, km, ks, Mh);
        const float xs[2] = {0.0f, 1.0f};
        for (int i = 0; i < 6; ++i) {
            const float ys[2] = {Mh[i], Mf[i]};
            // One fixity applies to all elastic edges and all six moments. With a support moment
            // of 0 hinged and 12 fixed, a fixity of 0.25 gives 3; a mid-span moment of 10 hinged
            // and 6 fixed gives 9.
            M[i] = liner_inter(xs, ys, 2, r.m_fFixity);
        }
    } else if (r.m_nMethod == 1) {
        Out(fp, "\t内力按塑性理论计算:\n");
        const int corner[4] = {0, 0, 0, 0};
        Plate_force f;
        float alpha = 0, beta = 0;
        G_SxPlt.Cal_Plate_Force_Use_Formula(r.m_fA, r.m_fB, code, corner, r.m_fQ, r.m_fBeta, f,
                                            alpha, beta, -1.0f, -1.0f);
        M[0] = f.Mx * km;
        M[1] = f.My * km;
        // The plastic formula's edge moments are taken without a sign change, unlike the table
        // values in ElasticMoments. Both paths must hand positive hogging magnitudes to the sign
        // step below.
        for (int k = 0; k < 4; ++k)
            M[2 + k] = f.M_edge[k] * ks;
    } else {
        Out(fp, "\t内力按弹性理论计算:\n");
        ElasticMoments(r, code, km, ks, M);
    }

    // The load acts downward on a roof slab: supports hog (negative). On a floor
    // slab it acts upward: the mid-span moments turn negative.
    if (r.m_nKind == 0) {
        // Indices 2 to 5 are the four supports and 0 and 1 the mid-spans. For a support magnitude
        // of 18 and a mid-span of 10, a roof slab gets -18 and 10, a floor slab 18 and -10.
        // Another kind keeps both positive.
        for (int k = 2; k < 6; ++k)
            M[k] = -M[k];
    } else if (r.m_nKind == 1) {
        M[0] = -M[0];
        M[1] = -M[1];
    }
    for (float &m : M)
        m += 0.0f; // −0 (a hinged edge negated) reads as 0
    // Nothing has been stored in the record yet, so an error in the force calculation leaves the
    // cleared zeros in place.
    if (JS_ERROR_CODE != 0)
        return 0;

    if (r.m_nKind == 1)
        Out(fp, "\t[注意:荷载作用在板底,方向向上]\n");
    Out(fp, "\t跨中弯矩(kN.m/m):\n");
    Out(fp, "\t\t水平 = %10.2f     竖向 = %10.2f\n", M[0], M[1]);
    Out(fp, "\t垂直板边弯矩(kN.m/m):\n");
    Out(fp, "             下边           右边             上边            左边\n");
    Out(fp, "       %10.2f      %10.2f      %10.2f      %10.2f\n", M[2], M[3], M[4], M[5]);
    r.m_fMx = M[0];
    r.m_fMy = M[1];
    for (int k = 0; k < 4; ++k)
        r.m_fMEdge[k] = M[2 + k];

    // Every section is a 1 m strip bending over the thickness.
    if (!SectionDepthsDesignable(fp, r.m_nAs, {{"板厚t", r.m_nT}})) {
        // The moments were already stored above, so they are cleared again here. A thickness that
        // cannot be designed must not leave half a result.
        ClearResults(r);
        return 0;
    }
    std::unique_ptr<PJ_BEAM_KV> pj(new (std::nothrow) PJ_BEAM_KV);
    if (!pj)
        tell_error(301, "内存不够 !");
    if (JS_ERROR_CODE != 0)
        return 0;
    // One design object is initialised once with the materials and cover and then reused for all
    // six sections. Inside the loop only the section values passed to set_value change.
    pj->Ini_QiangBan(r.m_nCon, r.m_nRein, 1, 0, r.m_nAs, r.m_nAs, BEAM_GENERAL, 1.0f, r.m_nSteam,
                     BEAM_KV_MEMBER, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    float As[6], As1[6];
    for (int i = 0; i < 6; ++i) {
        // The factor 1.0e6 turns kN.m into N.mm, and the width is 1000 mm: a moment of 12.5 kN.m/m
        // goes in as 12 500 000 N.mm on a one-metre strip. The resulting areas are therefore per
        // metre.
        pj->set_value(M[i] * 1.0e6f, 0, 0, 1000.0f, static_cast<float>(r.m_nT), i < 2 ? 1 : 0, 1.2f,
                      0);
        pj->Bent_SJ();
        if (pj->if_CJCX()) {
            // An area of -1 marks an over-reinforced section and is what the printed note about
            // negative areas refers to. The loop carries on, so the remaining sections still get
            // their own areas.
            As[i] = As1[i] = -1.0f;
        } else {
            As[i] = pj->As;
            As1[i] = pj->As1;
        }
    }

    // A design that could not run (a bad grade) is a failed run, not an
    // over-reinforced section: no areas are written or kept.
    if (JS_ERROR_CODE != 0) {
        ClearResults(r);
        return 0;
    }
    Out(fp, "\t钢筋级别 %s (配筋面积小于0表示超筋)\n", _GJ(r.m_nRein));
    if (r.m_nKind == 0 || r.m_nKind == 1) {
        // The face named is the one in tension: bottom at mid-span and top at the supports for a
        // roof slab, the reverse for a floor slab whose load pushes upward.
        const char *midFace = r.m_nKind == 0 ? "下" : "上";
        const char *supFace = r.m_nKind == 0 ? "上" : "下";
        Out(fp, "\t跨中配筋(mm^2/m):\n");
        Out(fp, "\t%s:    水平 = %10.2f     竖向 = %10.2f\n", midFace, As[0], As[1]);
        Out(fp, "\t垂直板边配筋(mm^2/m):\n");
        Out(fp, "\t           下边             右边             上边             左边\n");
        Out(fp, "\t%s:    %10.2f      %10.2f       %10.2f       %10.2f\n", supFace, As[2], As[3],
            As[4], As[5]);
    }
    // The areas wait in local arrays until the error check has passed, so the record receives
    // either all six pairs or none.
    for (int i = 0; i < 6; ++i) {
        r.m_fAs[i] = As[i];
        r.m_fAs1[i] = As1[i];
    }
    return 1;
}

// The return value says only that the message box file could be opened. Whether the slab was
// actually computed comes back through completed, which takes the result of ComputeSlab.
int CalcSlab(BAN_JS_STRUCT &record, int *completed) {
    return kvmembers::RunIntoMessageBox([&record](FILE *fp) { return ComputeSlab(record, fp); },
                                        completed);
}

namespace {
// Both flags describe the latest RunIntoMessageBox call and are shared by every calculation that
// goes through it, not only slabs.
bool g_messageBoxWritten = false;
bool g_calculationRan = false;
} // namespace

// True once the output file has opened and the calculation has been started, even if that
// calculation then returned 0.
bool kvmembers::CalculationRan() {
    return g_calculationRan;
}

// The flag is tested before the file is read, so text left on disk by an earlier run is not
// returned after a run that failed to open or close its file.
bool kvmembers::ReadMessageBox(std::string &text) {
    return g_messageBoxWritten && KvReadTextFile(MessageBoxPath(), text, KvReadKind::Scratch);
}

// Opens the scratch file, lets the callback write its steps into it, and records the outcome in
// the two flags. Returns 0 only when the file cannot be opened, in which case the callback is not
// called. A callback that fails still gives 1, with its own result in *completed; completed may be
// null.
int kvmembers::RunIntoMessageBox(const std::function<int(FILE *)> &compute, int *completed) {
    // The flags and *completed are reset before anything can fail, so an early return cannot leave
    // the previous run's state showing.
    g_messageBoxWritten = false;
    g_calculationRan = false;
    if (completed)
        *completed = 0;
    JS_ERROR_CODE = 0;
    const std::string box = MessageBoxPath();
    FILE *fp =
        box.empty() ? nullptr : open_file_no_comment(box.c_str(), "wt", KvWriteKind::Scratch);
    if (!fp) {
        // The results would have nowhere to go: the file is named, not the data blamed.
        JS_ERROR_CODE = 301;
        KvTellFileNotWritable(box, "本次计算未进行。");
        return 0;
    }
    g_calculationRan = true;
    const int ok = compute(fp);
    if (completed)
        *completed = ok;
    // Buffered text may reach the disk only at the close, so a full disk can show up here. The run
    // still counts as done and the computed results stay; only the text is reported as not saved.
    g_messageBoxWritten = std::fclose(fp) == 0;
    if (!g_messageBoxWritten)
        KvTellFileNotWritable(box, "本次计算的步骤没有保存。");
    --JS_OpenFileNum;
    return 1;
}

// Takes the thickness in mm. For 1400 mm the result is 1 - 600 * 0.1 / 1200 = 0.95, and the line
// meets both constant ranges without a step.
float PunchingDepthFactor(float t) {
    // GB50010-2010 6.5.1: βh = 1.0 for h ≤ 800 mm, 0.9 for h ≥ 2000 mm, linear between.
    if (t <= 800.0f)
        return 1.0f;
    if (t >= 2000.0f)
        return 0.9f;
    return 1.0f - (t - 800.0f) * 0.1f / 1200.0f;
}

// Works in metres and kN, with the record's mm values divided by 1000 first. For a 6 m by 4 m
// slab, 300 mm thick with 300 mm walls, the loaded area is 3.1 * 5.1 = 15.81 m², so a load of 100
// kN/m² gives Q = 1581 kN. The record is only read, so the check can be repeated.
SlabPunching SlabPunchingValues(const BAN_JS_STRUCT &r) {
    SlabPunching p;
    const float t = r.m_nT / 1000.0f, tw = r.m_fTw / 1000.0f;
    PjStrength st; // GB50038-2005 4.2.3 dynamic strength (grade, steam curing)
    if (GetKvStrength(st, r.m_nCon, r.m_nRein, 0, r.m_nSteam))
        p.ftd = st.ft;
    p.area = (r.m_fB - 2 * t - tw) * (r.m_fA - 2 * t - tw);
    // Each side is tested on its own because two negative sides would multiply to a positive area:
    // -0.2 * -0.2 gives 0.04.
    p.applies = (r.m_fB - 2 * t - tw) > 0 && (r.m_fA - 2 * t - tw) > 0;
    p.Q = r.m_fQ * p.area;
    p.h0 = t - r.m_nAs / 1000.0f;
    // A cover distance equal to or above the thickness would make the effective depth zero or
    // negative. The 1 mm floor keeps the depth in the perimeter and resistance positive.
    if (p.h0 < 0.001f)
        p.h0 = 0.001f;
    p.Um = 2 * (r.m_fB - tw - p.h0) + 2 * (r.m_fA - tw - p.h0);
    p.betaH = PunchingDepthFactor(1000.0f * t);
    // GB50010-2010 6.5.1: Fl ≤ 0.7·βh·ft·um·h0 (ftd in MPa = 1000 kN/m²).
    p.KL = p.betaH * 0.7f * p.ftd * p.Um * p.h0 * 1000.0f;
    // ok is also false when the check does not apply, so callers must look at applies first, as
    // CheckSlabPunching does.
    p.ok = p.applies && p.Q <= p.KL;
    return p;
}

// Prints the values from SlabPunchingValues and does no arithmetic of its own beyond units. It
// returns 1 whether the check passes, fails or does not apply; the verdict is only in the text.
int CheckSlabPunching(FILE *fp, const BAN_JS_STRUCT &r) {
    CNumericLocale cLocale;
    const SlabPunching p = SlabPunchingValues(r);
    Out(fp, "[ 冲切验算 ]\n");
    Out(fp, "\t周边墙厚按 %.0f (mm) 计算\n", r.m_fTw);
    if (!p.applies) {
        // (b − 2t − tw) or (a − 2t − tw) not positive: no area inside the
        // punching cone, the check does not apply.
        Out(fp, "\t冲切面积 (lx - 2t - tw)*(ly - 2t - tw) 不大于0, 不需进行冲切验算\n");
        Out(fp, " ");
        return 1;
    }
    Out(fp, "\t冲切力 Q = q0 * (lx - 2t - tw)*(ly -2t - tw) = %.1f * %.1f = %.1f(kN)\n", r.m_fQ,
        p.area, p.Q);
    Out(fp, "\t抗冲切力 KL = 0.7*βh*ftd*Um*h0 = 0.7 * %.3f * %.3f * %.3f * %.3f = %.3f (kN)\n",
        p.betaH, 1000.0f * p.ftd, p.Um, p.h0, p.KL);
    if (p.ok) {
        Out(fp, "\tKL > Q\n");
        Out(fp, "\t冲切验算满足 !\n");
    } else {
        Out(fp, "\tKL < Q 冲切验算不满足 !\n");
    }
    Out(fp, " ");
    return 1;
}

// Shares the load among the edges by 45 degree lines from the corners and stores the total force
// per edge in kN, not per metre. For 6 m by 4 m and 10 kN/m², a long edge takes 10 * (4 + 4) = 80
// and a short edge 10 * 4 = 40. Together the four carry 240, the whole load.
void SlabEdgeShears(BAN_JS_STRUCT &r) {
    const float s = std::min(r.m_fA, r.m_fB), l = std::max(r.m_fA, r.m_fB);
    const float vLong = r.m_fQ * (s * s / 4 + s * (l - s) / 2); // trapezoid on a long edge
    const float vShort = r.m_fQ * s * s / 4;                    // triangle on a short edge
    // Bottom and top edges have length m_fA, right and left m_fB. For a square slab both flags are
    // false and every edge takes the triangle, which equals the trapezoid when l = s.
    const bool aLonger = r.m_fA > r.m_fB;
    const bool bLonger = r.m_fB > r.m_fA;
    const float vBottomTop = aLonger ? vLong : vShort;
    const float vRightLeft = bLonger ? vLong : vShort;
    r.m_fV[0] = r.m_fV[2] = vBottomTop;
    r.m_fV[1] = r.m_fV[3] = vRightLeft;
}

void SlabEdgeShearsPerMetre(const BAN_JS_STRUCT &record, float out[4]) {
    // SlabEdgeShears writes into its argument, so it works on a copy and the caller's record stays
    // unchanged.
    BAN_JS_STRUCT r(record);
    SlabEdgeShears(r);
    for (int k = 0; k < 4; ++k) {
        const float length = k % 2 == 0 ? r.m_fA : r.m_fB;
        // Even indices are bottom and top, divided by m_fA; odd ones are right and left, divided
        // by m_fB. The 80 kN on a 6 m edge becomes 13.33 kN/m. A zero length gives 0 instead of a
        // division by zero.
        out[k] = length > 0 ? r.m_fV[k] / length : 0.0f;
    }
}

// Refreshes the edge shears in the record, then checks one edge of each opposite pair, since both
// edges of a pair carry the same force. The output file is opened only after the design object is
// ready, so an initialisation error leaves no new part behind. The result is that of closing the
// file.
int WriteSlabShearCheck(BAN_JS_STRUCT &r) {
    CNumericLocale cLocale;
    SlabEdgeShears(r);
    std::unique_ptr<PJ_BEAM_KV> pj(new (std::nothrow) PJ_BEAM_KV);
    if (!pj)
        tell_error(301, "内存不够 !");
    if (JS_ERROR_CODE != 0)
        return 0;
    const std::string path = BookPartPath(r);
    CRTF rtf;
    if (path.empty() || !rtf.Open(path.c_str(), KvWriteKind::Scratch))
        return 0;
    rtf.InsertText("[ 抗剪验算 ]\n");
    rtf.InsertText("  抗剪钢筋级别: %s\n", _GJ(r.m_nRein));
    rtf.InsertText("  板计算宽度: 按全宽计算\n");
    rtf.InsertText("  板边剪力: 左右边V=%.2fkN, 上下边V=%.2fkN\n", r.m_fV[1], r.m_fV[0]);
    pj->Ini_QiangBan(r.m_nCon, r.m_nRein, r.m_nRein, 0, r.m_nAs, r.m_nAs, BEAM_SHEAR_PLATE, 1.0f,
                     r.m_nSteam, BEAM_KV_EDGESHEAR, r.m_fShearFactor, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int pass = 0; pass < 2; ++pass) {
        rtf.InsertText(pass == 0 ? "  上下边:\n" : "  左右边:\n");
        const float V = pass == 0 ? r.m_fV[0] : r.m_fV[1];
        const float width = (pass == 0 ? r.m_fA : r.m_fB) * 1000.0f;
        // Force and width both cover the whole edge, in N and mm: 80 kN on a 6 m edge goes in as
        // 80 000 N over 6000 mm. Giving one of them per metre would break the match.
        pj->set_value(0, V * 1000.0f, 0, width, static_cast<float>(r.m_nT), 0, 1.2f, 0);
        pj->Sheer();
        rtf.InsertText("    截面验算：\n");
        // The texts are read from the design object after Sheer. The second pass reuses the same
        // object, so each pass must write its texts before the next set_value.
        rtf.InsertText("%s\n", pj->GetText("JianNiu.RTF.JieMian").c_str());
        rtf.InsertText("    不配抗剪钢筋验算：\n");
        rtf.InsertText("%s\n", pj->GetText("JianNiu.RTF.No_Av1").c_str());
        rtf.InsertText("%s\n", pj->GetText("JianNiu.RTF.No_Av2").c_str());
        if (pj->GetText("JianNiu.No_Av") == "1") {
            rtf.InsertText("    配筋计算：\n");
            for (const char *key :
                 {"JianNiu.RTF.Av0", "JianNiu.RTF.Av1", "JianNiu.RTF.Av2", "JianNiu.RTF.Av3"})
                rtf.InsertText("%s\n", pj->GetText(key).c_str());
        }
    }
    return rtf.Close();
}

// ---------------------------------------------------------------- loads

float RoofSlabDesignLoad(const BAN_JS_STRUCT &r) {
    // GB50038-2005 4.9.2/4.9.3: 1.2 × static loads + equivalent static blast load.
    return 1.2f * (r.m_fSelfWeight + r.m_fFinishT / 1000.0f * r.m_fFinishGamma +
                   r.m_fSoilGamma * r.m_fSoilT + r.m_fOtherStatic) +
           r.m_fQe;
}

// Returns the part of W that counts in the floor load. A class of 3 with form 2 gives 0.5 * W.
// Indices outside the table give NaN, which stays distinct from a genuine share of 0;
// WriteSlabLoads tests for it.
float SuperstructureWeightTaken(float W, int cls, int form) {
    if (cls < 0 || cls > 4 || form < 0 || form > 2)
        return std::nanf("");
    // GB50038-2005 4.9.3: share of the superstructure's self weight by
    // protection class (rows) and building form (砌体, 钢砼外墙, 其它).
    static const float kShare[5][3] = {
        {1.0f, 1.0f, 1.0f}, // 核6B级
        {1.0f, 1.0f, 1.0f}, // 核6级
        {0.5f, 1.0f, 1.0f}, // 核5级
        {0.0f, 1.0f, 0.5f}, // 核4B级
        {0.0f, 0.5f, 0.0f}, // 核4级
    };
    return kShare[cls][form] * W;
}

// Returns 1 and writes *q, or returns 0 with a reason in *why and *q untouched. Both pointers may
// be null. With a counted weight of 10000 kN on 500 m², buoyancy 10, blast load 50, soil 18 and
// base weight 10, the load is 20 + 10 + 50 - 18 - 10 = 52.
int FloorSlabDesignLoad(const BAN_JS_STRUCT &r, float *q, std::string *why) {
    if (r.m_nClass < 0 || r.m_nClass > 4 || r.m_nBuildForm < 0 || r.m_nBuildForm > 2) {
        if (why)
            *why = "抗力级别或上部建筑形式不对!";
        return 0;
    }
    const float Wt = SuperstructureWeightTaken(r.m_fBuildingW, r.m_nClass, r.m_nBuildForm);
    float v;
    // A counted weight of 0 drops the soil and base weights as well, not just the building term.
    // It also means the foundation area is not needed and not checked. WriteSlabLoads prints the
    // matching formula by the same test.
    if (Wt != 0) {
        // Written as a negated comparison so that a NaN area is refused along with zero and
        // negative ones.
        if (!(r.m_fFoundationA > 0)) {
            if (why)
                *why = "基础面积必须大于0 (上部建筑物自重按基础面积分布)!";
            return 0;
        }
        v = Wt / r.m_fFoundationA + r.m_fBuoyancy + r.m_fQe - r.m_fSoilT * r.m_fSoilGamma -
            r.m_fBaseWeight;
    } else {
        v = r.m_fBuoyancy + r.m_fQe;
    }
    // Catches NaN or infinite inputs that pass the earlier tests, before they can reach the caller
    // as a load.
    if (!std::isfinite(v)) {
        if (why)
            *why = "荷载数据不对!";
        return 0;
    }
    if (q)
        *q = v;
    return 1;
}
