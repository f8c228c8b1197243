// Wall internal forces and reinforcement.
#include "members/slab.h"
#include "members/wall.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

using kvmembers::Out;

namespace {

// Limit in kN/m², taken on the absolute value, so a triangular load of either sign above it is
// calculated and one at or below it skips the table lookup. WriteWallReport prints the load by the
// same limit; change both together.
constexpr float kTinyLoad = 1e-5f;

// Ma, Mb, bottom, right, top, left of one elastic calculation (uniform and, when
// present, triangular load), edges × ks and mid-span × km, signs of the tables.
void ElasticMoments(const QIANG_JS_STRUCT &r, const int code[4], float out[6]) {
    Plate_force f;
    float c1 = 0, c2 = 0;
    G_BemPlt.Cal_Plate_Force_Use_Table(r.m_fA, r.m_fB, code, r.m_nCorner, r.m_fQ, 0.2f, f, c1, c2,
                                       -1.0f);
    out[0] = f.Mx * r.m_fKMid;
    out[1] = f.My * r.m_fKMid;
    for (int k = 0; k < 4; ++k)
        out[2 + k] = f.M_edge[k] * r.m_fKSup;
    // The triangular part is worked out apart from the uniform one and added, which superposition
    // allows for elastic moments with the same edge codes. The same ks and km apply to both parts.
    if (std::fabs(r.m_fP) > kTinyLoad) {
        Plate_force g;
        G_TabPlt3.Cal_Plate_Force_Use_Table(r.m_fA, r.m_fB, code, r.m_nCorner, r.m_fP, 0.2f, g, c1,
                                            c2, -1.0f);
        out[0] += g.Mx * r.m_fKMid;
        out[1] += g.My * r.m_fKMid;
        for (int k = 0; k < 4; ++k)
            out[2 + k] += g.M_edge[k] * r.m_fKSup;
    }
}

// The six moments of the panel (steps of the elastic-edge, plastic and elastic cases).
void PanelMoments(const QIANG_JS_STRUCT &r, FILE *fp, float M[6]) {
    int code[4];
    bool anyElastic = false;
    for (int k = 0; k < 4; ++k) {
        code[k] = r.m_nEdge[k] + 1; // 1 hinged, 2 fixed, 3 elastic
        anyElastic = anyElastic || code[k] == 3;
    }
    // One elastic edge is enough to take this branch, and m_nMethod is then not looked at: the
    // plastic formula is not used with elastic edges.
    if (anyElastic) {
        // Elastically restrained edges: linear between hinged (r = 0) and fixed (r = 1).
        Out(fp, "\t内力按弹性理论计算(泊松比取0.2):\n");
        // Hinged and fixed edges keep their own code in both runs; only the elastic ones change.
        // The two results therefore bracket the real restraint and differ through the elastic
        // edges alone.
        int fixedCode[4], hingedCode[4];
        for (int k = 0; k < 4; ++k) {
            fixedCode[k] = code[k] == 3 ? 2 : code[k];
            hingedCode[k] = code[k] == 3 ? 1 : code[k];
        }
        float Mf[6], Mh[6];
        ElasticMoments(r, fixedCode, Mf);
        ElasticMoments(r, hingedCode, Mh);
        const float xs[2] = {0.0f, 1.0f};
        for (int i = 0; i < 6; ++i) {
            const float ys[2] = {Mh[i], Mf[i]};
            // With fixity 0.25, a mid-span moment of 12 hinged and 8 fixed gives 12 + 0.25·(8 −
            // 12) = 11, and an edge moment of 0 and −20 gives −5. liner_inter holds the end
            // values, so a fixity below 0 counts as 0 and one above 1 as 1.
            M[i] = liner_inter(xs, ys, 2, r.m_fFixity);
        }
        // ElasticMoments has already included the triangular load; going on to the end of the
        // function would add it twice.
        return;
    }
    Out(fp, "[内力结果]  (已乘计算放大系数)\n\n");
    if (r.m_nMethod == 1) {
        Out(fp, "\t内力按塑性理论计算(适用于大偏心受压):\n");
        // A one-way wall spans between bottom and top, so its right and left edges are taken as
        // hinged. Only the local codes change, not the record, and the triangular load below reads
        // the changed codes too.
        if (r.m_nOneWay)
            code[1] = code[3] = 1;
        Plate_force f;
        float alpha = 0, beta = 0;
        G_SxPlt.Cal_Plate_Force_Use_Formula(r.m_fA, r.m_fB, code, r.m_nCorner, r.m_fQ, r.m_fBeta, f,
                                            alpha, beta, -1.0f, -1.0f);
        // The uniform load of a one-way wall is carried by the vertical strip alone, so its
        // horizontal moments are dropped here.
        if (r.m_nOneWay)
            f.Mx = f.M_edge[1] = f.M_edge[3] = 0;
        M[0] = f.Mx * r.m_fKMid;
        M[1] = f.My * r.m_fKMid;
        // The plastic formula gives edge moments with the sign opposite to the tables. The minus
        // brings them to the record's convention, and it must come before the triangular part is
        // added from the table.
        for (int k = 0; k < 4; ++k)
            M[2 + k] = -(f.M_edge[k] * r.m_fKSup);
    } else {
        Out(fp, "\t内力按弹性理论计算(适用于小偏心受压,泊松比取0.2):\n");
        Plate_force f;
        float c1 = 0, c2 = 0;
        G_BemPlt.Cal_Plate_Force_Use_Table(r.m_fA, r.m_fB, code, r.m_nCorner, r.m_fQ, 0.2f, f, c1,
                                           c2, -1.0f);
        M[0] = f.Mx * r.m_fKMid;
        M[1] = f.My * r.m_fKMid;
        for (int k = 0; k < 4; ++k)
            M[2 + k] = f.M_edge[k] * r.m_fKSup;
    }
    if (std::fabs(r.m_fP) > kTinyLoad) {
        // The triangular load always by the elastic table (with the codes above).
        if (r.m_nMethod == 1)
            Out(fp, "\t注意：三角形荷载按弹性理论计算\n");
        Plate_force g;
        float c1 = 0, c2 = 0;
        G_TabPlt3.Cal_Plate_Force_Use_Table(r.m_fA, r.m_fB, code, r.m_nCorner, r.m_fP, 0.2f, g, c1,
                                            c2, -1.0f);
        M[0] += g.Mx * r.m_fKMid;
        M[1] += g.My * r.m_fKMid;
        for (int k = 0; k < 4; ++k)
            M[2 + k] += g.M_edge[k] * r.m_fKSup;
    }
}

// Expects the whole array of six, not the edges alone: M[2] to M[5] are bottom, right, top, left,
// the order of the heading. ComputeWall prints with it before and again after the second-order
// increase.
void EdgeMomentLines(FILE *fp, const float M[6]) {
    Out(fp, "\t             下             右               上              左\n");
    Out(fp, "\t    %10.2f      %10.2f       %10.2f       %10.2f\n", M[2], M[3], M[4], M[5]);
}

} // namespace

// The 20 mm floor governs up to t = 600: a 300 mm wall gives 20, a 900 mm wall 30. The division is
// in float, so 650 mm gives 21.67 and not 21.
float WallAccidentalEccentricity(int t) {
    // GB50010-2010 6.2.5: ea = max(20 mm, h/30), h the wall thickness.
    return std::max(20.0f, t / 30.0f);
}

void WriteAxialRatio(FILE *fp, const PJ_COLUMN &c) {
    Out(fp, "\t轴压比:         N/(A*fc)=    %.4f\n", c.ZYB);
    if (c.bZYB == 1)
        Out(fp, "      -----%s\n", c.ZYBMsg.c_str());
}

// Works in local arrays and copies them to the record only at the very end, so every early return
// leaves the record as ClearWallResults made it. Lines already written to fp stay there. For an
// inner wall (kind 3) the plate step is skipped and all six moments stay zero.
int ComputeWall(QIANG_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    JS_ERROR_CODE = 0;
    r.ClearWallResults();
    const bool inner = r.m_nKind == 3;
    const int t = r.m_nT;
    float M[6] = {0, 0, 0, 0, 0, 0}; // Ma, Mb, bottom, right, top, left
    if (!inner) {
        PanelMoments(r, fp, M);
        if (JS_ERROR_CODE != 0)
            return 0;
        for (float &m : M)
            m += 0.0f; // −0 reads as 0
        Out(fp, "\t跨中弯矩(kN.m/m):\n");
        Out(fp, "\t    Ma = %10.2f     Mb = %10.2f\n", M[0], M[1]);
        Out(fp, "\t垂直板边弯矩(kN.m/m):\n");
        EdgeMomentLines(fp, M);
        if (G_guifan == 2010 && r.m_nPDelta) {
            // Second-order moments of the vertical strip under the vertical load (N).
            const float ea = WallAccidentalEccentricity(t);
            // Compression is positive for this call, while the column design below takes it
            // negative: 200 kN/m is 200000 here and −200000 there.
            const float Nn = r.m_fS * 1000.0f;
            // Copies of the first-order end moments, taken before M[2] and M[4] are overwritten.
            // All three amplify calls must see the same pair, whatever their order.
            const float M1 = M[2] * 1.0e6f, M2 = M[4] * 1.0e6f;
            auto amplify = [&](float m) {
                // Units are N and mm for a strip one metre wide. For t = 300, as = 35 and b = 3
                // the call gets 265, 300, a length of 3000, an area of 300000 and a radius of
                // gyration of 86.6; the factor 1e-6 brings the result back to kN·m.
                return GetZhuErJieWanJu(m * 1.0e6f, Nn, M1, M2, float(t - r.m_nAs), float(t),
                                        1000.0f * r.m_fB, 1000.0f * t, float(t) / std::sqrt(12.0f),
                                        ea, r.m_nCon) *
                       1.0e-6f;
            };
            M[1] = amplify(M[1]);
            Out(fp, "\t考虑p-δ效应的跨中弯矩(kN.m):\n\t    Ma = %10.2f     Mb = %10.2f\n", M[0],
                M[1]);
            M[2] = amplify(M[2]);
            M[4] = amplify(M[4]);
            Out(fp, "\t考虑p-δ效应的垂直板边弯矩(kN.m/m):\n");
            EdgeMomentLines(fp, M);
            if (JS_ERROR_CODE != 0)
                return 0;
        }
    }

    std::unique_ptr<PJ_BEAM_KV> beam(new (std::nothrow) PJ_BEAM_KV);
    // The nothrow form gives null instead of throwing. Message 301 sets JS_ERROR_CODE, so the
    // check that follows ends the run before the pointer is used.
    if (!beam)
        tell_error(301, "内存不够 !");
    if (JS_ERROR_CODE != 0)
        return 0;
    beam->Ini_QiangBan(r.m_nCon, r.m_nRein, 1, 0, r.m_nAs, r.m_nAs, BEAM_GENERAL, 1.0f, r.m_nSteam,
                       BEAM_KV_MEMBER, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);

    // The vertical strip's governing moment: the largest of Mb, bottom, top (ties to the later).
    float Mv = M[1];
    // The sign is kept and only sizes are compared: Mb = 12, bottom = −20, top = −15 gives −20.
    // This value serves the axial-ratio step; the bars are designed from each section's own
    // moment.
    for (float m : {M[2], M[4]})
        if (std::fabs(m) >= std::fabs(Mv))
            Mv = m;
    const float N = -r.m_fS * 1000.0f; // N per metre, compression negative
    // A negative m_fS, an upward pull, ends here. Zero load passes, as −0 is not greater than 0.
    if (N > 0) {
        tell_error(301, "此版本无抗拉验算功能 !");
        return 0;
    }
    std::unique_ptr<PJ_COLUMN_FDC_KV> col(new (std::nothrow) PJ_COLUMN_FDC_KV);
    if (!col)
        tell_error(301, "内存不够 !");
    if (JS_ERROR_CODE != 0)
        return 0;
    // A wall strip (bars on its two faces), GB50038-2005 4.10.3 factor 0.8 on fcd.
    col->Ini(r.m_nCon, r.m_nRein, 1, 0, r.m_nAs, 0.8f, r.m_nSteam, 1, COLUMN_KV_WALL, 1.0f);
    Out(fp, "[配筋结果]\n\n");
    const float l0 = 1000.0f * r.m_fB;
    col->set_value(Mv * 1.0e6f, 0, 0, 0, N, 1000.0f, float(t), l0, COLUMN_RECT, 0);
    col->ZhouYaBi();
    WriteAxialRatio(fp, *col);
    Out(fp, "\t竖直方向配筋(mm^2/m):\n");
    if (!inner)
        Out(fp, "\t    [注意:   配筋小于0表示超筋, 荷载作用面为外侧]\n");
    float AsV[3][2]; // top, middle, bottom; loaded, other
    const float Mvert[3] = {M[4], M[1], M[2]};
    static const char *const kVertLine[3] = {
        "\t    上截面：    非荷载侧=  %.0f    荷载侧=    %.0f(mm^2/m)\n",
        "\t    中截面：    非荷载侧=  %.0f    荷载侧=    %.0f(mm^2/m)\n",
        "\t    下截面：    非荷载侧=  %.0f    荷载侧=    %.0f(mm^2/m)\n"};
    for (int i = 0; i < 3; ++i) {
        // One column object serves all three sections, so the forces are set anew each time and
        // both areas zeroed, lest a section show the areas of the one before.
        col->set_value(Mvert[i] * 1.0e6f, 0, 0, 0, N, 1000.0f, float(t), l0, COLUMN_RECT, 0);
        col->As = col->As1 = 0;
        col->PianLaYa();
        if (JS_ERROR_CODE != 0)
            return 0; // the design could not run (bad grade, section too thin)
        float tension = col->As, other = col->As1;
        // The mark goes on both areas before they are assigned to faces, so an over-reinforced
        // section shows −1 on both sides.
        if (col->if_CJCX())
            tension = other = -1.0f;
        // Edges bend the loaded face in tension, mid-span the other face.
        AsV[i][0] = i == 1 ? other : tension;
        // With As = 800 and As1 = 400, mid-span stores 400 for the loaded face and 800 for the
        // other; an edge section stores them the other way round.
        AsV[i][1] = i == 1 ? tension : other;
        if (!inner)
            Out(fp, kVertLine[i], AsV[i][1], AsV[i][0]);
    }
    // With zero moments the three sections are designed from identical input, so one figure stands
    // for them all.
    if (inner)
        Out(fp, "\t    每侧配筋 = %.0f\n", AsV[2][0]);
    col.reset();

    float AsH[3][2]; // left, middle, right; loaded, other
    const float Mhor[3] = {M[5], M[0], M[3]};
    std::string warnings;
    for (int i = 0; i < 3; ++i) {
        // The horizontal strip is designed for bending alone on a width of 1000 mm; the vertical
        // load does not enter.
        beam->set_value(Mhor[i] * 1.0e6f, 0, 0, 1000.0f, float(t), 0, 1.2f, 0);
        beam->Bent_SJ();
        if (JS_ERROR_CODE != 0)
            return 0;
        float tension = beam->As, other = beam->As1;
        if (beam->if_CJCX())
            tension = other = -1.0f;
        AsH[i][0] = i == 1 ? other : tension;
        AsH[i][1] = i == 1 ? tension : other;
        // The three sections can give the same advice, which is then listed once. The test looks
        // for the text anywhere in what is collected.
        if (beam->bWarn && warnings.find(beam->MsgWarn) == std::string::npos)
            warnings += "\t    " + beam->MsgWarn + "\n";
    }
    Out(fp, "\t水平方向配筋(mm^2/m):\n");
    if (inner) {
        Out(fp, "\t    每侧构造配筋 = %.0f\n", AsH[0][1]);
    } else {
        Out(fp, "\t    [注意:   配筋小于0表示超筋]\n");
        Out(fp, "\t　　　　              左               中               右 \n");
        Out(fp, "\t    荷载侧     %10.0f      %10.0f       %10.0f  \n", AsH[0][0], AsH[1][0],
            AsH[2][0]);
        Out(fp, "\t    非荷载侧   %10.0f      %10.0f       %10.0f\n ", AsH[0][1], AsH[1][1],
            AsH[2][1]);
    }
    if (!warnings.empty()) // GB50038-2005 table 4.11.8 maximum ratios (advisory)
        Out(fp, "\n\t注意:\n%s", warnings.c_str());

    // The stored Mb, bottom and top moments include the second-order increase when it was applied,
    // so the drawing shows the moments the bars were designed for.
    r.m_fMa = M[0];
    r.m_fMb = M[1];
    for (int k = 0; k < 4; ++k)
        r.m_fMEdge[k] = M[2 + k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            r.m_fAsH[i][j] = AsH[i][j];
            r.m_fAsV[i][j] = AsV[i][j];
        }
    // Set last, once all values are in place: DrawWallMoments and DrawWallRebar rely on this flag
    // alone.
    r.m_bResults = 1;
    return 1;
}

int CalcWall(QIANG_JS_STRUCT &record, int *completed) {
    const int opened = kvmembers::RunIntoMessageBox(
        [&record](FILE *fp) { return ComputeWall(record, fp); }, completed);
    // ComputeWall clears the record itself, but without a file an earlier run's results could
    // remain and be taken for this one's.
    if (!opened)
        record.ClearWallResults();
    return opened;
}
