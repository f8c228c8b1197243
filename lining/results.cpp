// Lining results: the compression-only ground-spring iteration, its verdict,
// the member tables with one line per node, and the section design of every
// node (longitudinal bars and ties, or the crack check) through memberkit.
#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"

#include "matcodes.h"
#include "memberkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace {
// Finds which ground springs act, then turns the solved chain into report tables and a design per
// node. IterateSprings solves, lets CheckResistanceAssumption rewrite the spring flags from the
// normal displacements, and repeats until they stop changing, a solve fails or the pass limit is
// reached. WriteIterationOutput records the outcome, prints the verdict and calls back for the
// member tables, where WriteMemberResults sends each node through WriteNodeResult and
// DesignNodeSection. crackCase and the owner's seismic and rebar switches choose both the heading
// and the row columns, so those writers must change together.
constexpr float kPi = 3.1415927f;
// One tolerance serves kN, N·mm and mm values alike, so how strict it is depends on the unit at
// each use.
constexpr float kTiny = 0.00001f;
constexpr int kRed = 255;
constexpr int kBlue = 16711680;
constexpr int kCause = 7288576;
constexpr float kKpaPerMpa = 1000; // k (MN/m³) · v (m) is MPa; the tables and diagrams show kPa

// Six doubles per node, members one after another with n + 1 nodes each. For n = 10, node 3 of
// member 2 starts at 6 * (2 * 11 + 3) = 150 and its normal displacement is element 154.
float V(const double *nodes, int member, int n, int i) {
    return nodes[6 * (member * (n + 1) + i) + 4];
}

// The design year of the lining's code index (1: GB50010-2002).
int CodeYear(const CChenQiData *sec) {
    // A missing owner and every index other than 1 fall back to 96.
    return sec && sec->situation.codeIndex == 1 ? 2002 : 96;
}
} // namespace

// ---------------------------------------------------------------- spring iteration
int CLining::CheckResistanceAssumption(int n, int members, const double *nodes, int *nodeFlags,
                                       int *midFlags, int midCheck, FILE *trace) {
    if (n < 1 || members < 1 || !nodes || !nodeFlags || !midFlags)
        return 1;
    // Stays 1 only if the solved displacements confirm every assumed node flag, and every midpoint
    // flag too when midCheck is set. The flags are corrected in place, so the caller's next solve
    // starts from the pattern found here.
    int result = 1;
    // The assumed pattern has to be printed before the loop below overwrites the flags.
    if (trace) {
        fprintf(trace, "\n[ 抗力假设验证 ]\n");
        fprintf(trace, "假定抗力分布: \n");
        for (int m = 0; m < members; ++m) {
            for (int i = 0; i <= n; ++i) {
                fprintf(trace, "%s", nodeFlags[m * (n + 1) + i] ? "         1" : "         0");
                if (midCheck && i < n)
                    fprintf(trace, "%s", midFlags[m * n + i] ? "         1" : "         0");
            }
            fprintf(trace, "\n");
        }
        fprintf(trace, "\n");
        fprintf(trace, "法向位移(mm): \n");
    }
    auto writeValue = [&](double v, bool changed) {
        if (!trace)
            return;
        // Metres to mm, clamped so that the columns hold: -10000.000 fills exactly ten characters.
        const std::string txt = KvFormat("%10.3f", std::clamp(v * 1000, -10000.0, 10000.0));
        if (changed)
            VornkaiScript_Text(trace, txt.c_str(), kRed, 1);
        else
            fprintf(trace, "%s", txt.c_str());
    };
    for (int m = 0; m < members; ++m) {
        for (int i = 0; i <= n; ++i) {
            const double v = V(nodes, m, n, i);
            int &flag = nodeFlags[m * (n + 1) + i];
            // Strictly greater: a displacement equal to the threshold switches the spring off.
            const int now = v > resistanceThreshold ? 1 : 0;
            const bool changed = now != flag;
            if (changed) {
                flag = now;
                result = 0;
            }
            writeValue(v, changed);
            if (i < n) {
                // The midpoint has no solved value, so the mean of both ends stands for it: 0.004
                // and -0.002 give 0.001, which keeps the midpoint spring on at a threshold of 0
                // although the second end is off.
                const double vm = (v + V(nodes, m, n, i + 1)) / 2;
                int &mf = midFlags[m * n + i];
                const int mnow = vm > resistanceThreshold ? 1 : 0;
                const bool mchanged = mnow != mf;
                // Updated even without midCheck, because the next solve is given these flags too;
                // midCheck only decides whether a change here denies the verdict.
                mf = mnow;
                if (mchanged && midCheck)
                    result = 0;
                if (midCheck)
                    writeValue(vm, mchanged);
            }
        }
        if (trace)
            fprintf(trace, "\n");
    }
    if (trace)
        fprintf(trace, "\n");
    return result;
}

float CLining::CheckNormalDisplacement(int n, int members, const double *nodes,
                                       const double *prevNodes, FILE *trace) {
    // Lower than any real difference, and returned as it is when there is nothing to compare.
    double largest = -1000000;
    if (trace) {
        fprintf(trace, "\n[ 法向位移验证 ]\n");
        fprintf(trace, "和上次结果的差别(mm): \t");
    }
    if (n >= 1 && nodes && prevNodes)
        for (int m = 0; m < members; ++m)
            for (int i = 0; i <= n; ++i) {
                // An absolute value, so the printout needs clamping only from above.
                const double d = std::fabs(V(nodes, m, n, i) - V(prevNodes, m, n, i));
                largest = std::max(largest, d);
                if (trace)
                    fprintf(trace, "%10.3f", std::min(d * 1000, 10000.0));
            }
    if (trace)
        fprintf(trace, "\n最大值(mm): \t\t%10.3f\n", std::min(largest * 1000, 10000.0));
    return static_cast<float>(largest);
}

int CLining::WriteCalcConclusion(int passes, int verdict, float, FILE *report) {
    if (!report)
        return 0;
    char txt[256];
    // Both verdicts return 1; 0 only means there was no report to write to.
    if (verdict) {
        snprintf(txt, sizeof txt, "计算结论:经过%d次计算,达到各点设定抗力条件和法向位移一致!\n\n",
                 passes);
        VornkaiScript_Text(report, txt, kBlue, 1.0f);
        return 1;
    }
    snprintf(
        txt, sizeof txt,
        "计算结论:经过%d次迭代,未达到计算各点设定抗力条件和法向位移一致!计算失败的原因可能有:\n\n",
        passes);
    VornkaiScript_Text(report, txt, kRed, 1.0f);
    VornkaiScript_Text(report, "  (1)交互的计算迭代次数不够!\n\n", kCause, 1.0f);
    VornkaiScript_Text(report, "  (2)截面刚度太弱(截面尺寸或弹性模量过小)!\n\n", kCause, 1.0f);
    VornkaiScript_Text(report, "  (3)参数之间的数量级相差太大!\n\n", kCause, 1.0f);
    VornkaiScript_Text(report, "请检查交互的参数,修改后重新计算!\n\n", kRed, 1.0f);
    return 1;
}

int CLining::WriteCrackNote(FILE *report) {
    if (!report)
        return 0;
    if (crackCase != 0 && crackNoteFlag == 1) {
        fprintf(report, "注:\n");
        fprintf(report,
                "   裂缝结果中“---” 表示按规范对于e0/h0<=0.55的偏心受压构件，可不验算裂缝宽度。\n");
    }
    return 1;
}

int CLining::WriteResultTableHeader(FILE *report) {
    if (!report)
        return 1;
    // Without an owner the table is headed as symmetric, with stirrups and without seismic
    // columns.
    const int sym = owner ? owner->rebar.symmetric : 1;
    const int stirrup = owner ? owner->rebar.stirrupOn : 1;
    const int seismic = owner ? owner->seismic.on : 0;
    // These cases have the short table whose rows come from the first branch in WriteNodeResult
    // followed by WriteCrackCheck.
    if (crackCase == 1 || crackCase == 2) {
        if (!sym) {
            fprintf(report, "      轴向力      弯矩     围岩抗力  实配钢筋     实配钢筋   裂缝宽度 "
                            "  拉筋应力\n");
            fprintf(
                report,
                "         Nk        Mk                (内侧)       (外侧)     Wmax      stress\n");
            fprintf(
                report,
                "       (kN)       (kN.m)    (kPa)                            (mm)     (MPa) \n");
        } else {
            fprintf(report,
                    "      轴向力      弯矩     围岩抗力  实配钢筋   裂缝宽度   拉筋应力\n");
            fprintf(report, "         Nk        Mk                (单侧)       Wmax      stress\n");
            fprintf(report, "       (kN)       (kN.m)    (kPa)                (mm)      (MPa) \n");
        }
        return 1;
    }
    // The seismic moment column is wider because its rows print a second moment in brackets.
    const char *force =
        seismic ? "      轴向力      剪力             弯矩          切向位移   法向位移   转角   "
                  "围岩抗力"
                : "      轴向力      剪力      弯矩     切向位移   法向位移   转角   围岩抗力";
    const char *symbol =
        seismic
            ? "         N          Q              M              U         V         W           "
            : "         N          Q        M         U         V         W           ";
    const char *unit =
        seismic ? "       (kN)       (kN)          (kN.m)           (mm)       (mm)     (度)     "
                  "(kPa)  "
                : "       (kN)       (kN)     (kN.m)    (mm)       (mm)     (度)     (kPa)  ";
    static const char *const parts[2][2][3] = {
        // [symmetric][stirrup]
        {{" 内侧纵筋 外侧纵筋 抗剪验算\n", "  As      As1\n", "(mm^2)   (mm^2)       \n"},
         {" 内侧纵筋 外侧纵筋 箍筋面积 抗剪验算\n", "  As      As1       Av\n",
          "(mm^2)   (mm^2)   (mm^2)\n"}},
        {{" 单侧纵筋 抗剪验算\n", "  As         \n", "(mm^2)          \n"},
         {" 单侧纵筋 箍筋面积 抗剪验算\n", "  As       Av\n", "(mm^2)   (mm^2)\n"}}};
    // Any non-zero switch is folded to 1 before it is used as an index.
    const char *const *p = parts[sym ? 1 : 0][stirrup ? 1 : 0];
    fprintf(report, "%s%s", force, p[0]);
    fprintf(report, "%s%s", symbol, p[1]);
    fprintf(report, "%s%s", unit, p[2]);
    return 1;
}

CChenQiResult *CLining::ModuleResult() const {
    // Null for situation 0, so such a run prints its tables without storing node values; callers
    // test for it.
    return owner && owner->situationNumber >= 1 ? owner->resultRecord : nullptr;
}

int CLining::WriteMemberResults(int n, const double *nodes, float spring, float tFirst, float tLast,
                                FILE *report, int) {
    if (n < 1 || !nodes)
        return 0;
    const CChenQiData *sec = owner;
    const int seismic = sec ? sec->seismic.on : 0;
    // Cleared for each member, so no earlier seismic values survive when the seismic load is off
    // or not computed.
    seismicN = seismicQ = seismicM = 0;
    if (seismic && sec) {
        Con_Prop cp;
        // Poisson's ratio falls back to 0.2 for an unknown grade, which makes G = E / 2.4.
        const float nu = get_rc_property(sec->rebar.concreteGrade, &cp) ? cp.nu : 0.2f;
        const float G = elasticModulus / (2 * (1 + nu));
        float g0 = 1, psi = 1, factor = 1, longTerm = 1;
        GetSituationFactors(&g0, &psi, crackCase);
        GetCombinationFactor(&factor, &longTerm, &sec->zuhe, crackCase, kLoadSeismic, 1);
        if (sec->zuhe.rows[kLoadSeismic].compute == 1) {
            // A copy, so the owner's seismic input is not altered by the stress calculation.
            CDiZhenCanShu d = sec->seismic;
            d.CalcSeismicStresses(elasticModulus, G, &seismicN, &seismicQ, &seismicM);
            const float k = g0 * psi * factor * longTerm;
            seismicN *= k, seismicQ *= k, seismicM *= k;
        }
    }
    // Per-member maxima start again here and are raised node by node in WriteNodeDesign.
    memberMaxRebarIn = memberMaxRebarOut = 0;
    CChenQiResult *res = ModuleResult();
    const CChenQiData0 *input = res ? res->input : nullptr;
    for (int i = 0; i <= n; ++i) {
        const double *node = nodes + 6 * i;
        // The ground can push but not pull, so a negative displacement gives no resistance. With
        // spring 100 and v = 0.002 m the result is 0.2 MPa, shown as 200 kPa.
        const double resistance = node[4] >= 0 ? spring * node[4] * kKpaPerMpa : 0.0;
        // A working copy with a seventh slot for the second seismic moment; the solver's nodes
        // stay unchanged for whoever reads them later.
        double work[7];
        std::memcpy(work, node, sizeof(double) * 6);
        work[6] = work[2];
        // Linear between the member's ends: 0.3 to 0.5 m over n = 10 gives 0.4 m at i = 5.
        float t = tFirst + i * (tLast - tFirst) / n;
        // A thickness given in the input for this point, in mm, replaces the interpolated one; a
        // failed lookup keeps the interpolation.
        if (input && input->sectionKind <= 2 && memberKind == 0) {
            float tm = 0;
            if (input->GetThickness(i, 0, &tm))
                t = tm / 1000;
        }
        // The seismic axial force and shear take the sign of the static value, so for positive
        // seismic stresses its magnitude grows: N = -100 with Ns = 20 becomes -120. The moment can
        // act either way, so both sums are kept: M = 30 with Ms = 40 gives 70 and -10.
        if (seismic) {
            const double Ns = seismicN * t, Qs = seismicQ * t, Ms = 0.25 * seismicM * t * t;
            work[0] = work[0] > -kTiny ? work[0] + Ns : work[0] - Ns;
            work[1] = work[1] > -kTiny ? work[1] + Qs : work[1] - Qs;
            const double M = work[2];
            work[2] = M + Ms;
            work[6] = M - Ms;
        }
        // Keep this order: WriteNodeResult prints the left part of the row without a line end, and
        // the design call completes the row. With a report it also zeroes tiny forces in work
        // before they are designed.
        WriteNodeResult(i, work, static_cast<float>(resistance), report);
        DesignNodeSection(i, t, static_cast<float>(work[0]), static_cast<float>(work[1]),
                          static_cast<float>(work[2]), static_cast<float>(work[6]), report);
    }
    return 0;
}

int CLining::WriteNodeResult(int index, double *node, float resistance, FILE *report) {
    if (!node)
        return 0;
    if (!report)
        return 1;
    // Changes the caller's array. Only the first six entries are cleaned, but a seismic row also
    // reads node[6], so the array must then hold seven.
    for (int c = 0; c < 6; ++c)
        if (std::fabs(node[c]) < 1e-6)
            node[c] = 0;
    // Metres to mm and radians to degrees: a rotation of 0.01 becomes 0.573.
    const double u = node[3] * 1000, v = node[4] * 1000, w = node[5] * 180 / kPi;
    if (CChenQiResult *res = ModuleResult()) {
        // Situations count from 1, table columns from 0; a column outside 0 to 2 is stored in the
        // first.
        int s = owner->situationNumber - 1;
        if (s < 0 || s > 2)
            s = 0;
        // The order is the quantity index of the result table, 0 to 6; WriteNodeDesign fills 7 to
        // 9 for the same node.
        const float values[7] = {float(node[0]), float(node[1]), float(node[2]), float(u),
                                 float(v),       float(w),       resistance};
        for (int q = 0; q < 7; ++q) {
            float *slot = res->At(memberKind, q, s, index);
            if (!slot) {
                // One message per node is enough, so the loop stops; the report row is still
                // printed.
                tell_error1(201, "衬砌结果的位置(构件%d, 第%d点)超出结果表的范围！", memberKind,
                            index);
                break;
            }
            *slot = values[q];
        }
    }
    const int seismic = owner ? owner->seismic.on : 0;
    // through the report formatter: a value that rounds to zero never reads "-0.000"
    if (crackCase == 1 || crackCase == 2)
        KvFprintf(report, "%2d %9.3f %9.3f %8.3f ", index, node[0], node[2], resistance);
    else if (seismic)
        KvFprintf(report, "%2d %9.3f %9.3f %9.3f(%9.3f) %9.3f %9.3f %9.3f %7.1f", index, node[0],
                  node[1], node[2], node[6], u, v, w, resistance);
    else
        KvFprintf(report, "%2d %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7.1f", index, node[0], node[1],
                  node[2], u, v, w, resistance);
    return 1;
}

// ---------------------------------------------------------------- section design
int EquivalentBarDiameter(float *out, const CGangJin &bars) {
    float n[2] = {}, d[2] = {};
    bars.GetGroups(n, d);
    // Sum of n·d² over sum of n·d: four bars of 20 with four of 16 give 2624 / 144 = 18.2.
    const float num = n[0] * d[0] * d[0] + n[1] * d[1] * d[1];
    const float den = n[0] * d[0] + n[1] * d[1];
    // No bars yields a tiny positive diameter instead of a division by zero, with -1 as the sign
    // of it. The negated test also catches NaN.
    if (!(den > 0.00001f)) {
        if (out)
            *out = 0.00001f;
        return -1;
    }
    if (out)
        *out = num / den;
    return 0;
}

int CLining::DesignNodeSection(int index, float t, float N, float Q, float M, float M2,
                               FILE *report) {
    // The code year is a global, so it is set before the crack or column object is created.
    G_guifan = CodeYear(owner);
    if (crackCase == 1 || crackCase == 2) {
        CJsLieFen crack;
        WriteCrackCheck(t, N, M, &crack, report);
        return 1;
    }
    // A blast situation takes precedence over the symmetry choice; its column class is told about
    // symmetry later, through Ini.
    std::unique_ptr<PJ_COLUMN> col;
    if (owner && owner->isBlastSituation)
        col = std::make_unique<PJ_COLUMN_KV>();
    else if (SymmetricReinforcement())
        col = std::make_unique<PJ_COLUMN>();
    else
        col = std::make_unique<PJ_COLUMN_FDC>();
    WriteNodeDesign(index, t, N, Q, M, M2, col.get(), report);
    return 1;
}

int CLining::WriteNodeDesign(int index, float t, float N, float Q, float M, float M2,
                             PJ_COLUMN *col, FILE *report) {
    if (!col || !owner)
        return 1;
    const CPeiJinCanShu &rb = owner->rebar;
    const int sym = rb.symmetric;
    const int seismic = owner->seismic.on;
    const int seis = seismic ? rb.seismicSetting : 0;
    // Metres to mm. The section designed is a strip 1000 mm wide and h deep.
    const float h = t * 1000, R = rb.rebarFactor;
    const CChenQiResult *mod = ModuleResult();
    const int steam = mod && mod->input ? mod->input->steamCuring : 0;
    // The blast column has an Ini with other parameters, so init has to know which class it holds.
    auto *kv = dynamic_cast<PJ_COLUMN_KV *>(col);
    // One column object serves several passes: bend = 1 prepares the longitudinal bar design, bend
    // = 0 the shear design.
    auto init = [&](int bend) {
        if (kv)
            kv->Ini(rb.concreteGrade, rb.mainGrade, rb.stirrupGrade, seis, int(rb.as), 0.8f, steam,
                    sym, 1, bend, 0, 1, 0.0f);
        else if (bend)
            col->Ini(rb.concreteGrade, rb.mainGrade, rb.stirrupGrade, seis, int(rb.as), 1, 1, 0, 0,
                     0);
        else
            col->Ini(rb.concreteGrade, rb.mainGrade, rb.stirrupGrade, seis, int(rb.as), 1, 0, 0, 0,
                     0);
    };
    col->fVcCoef = 0.5f;
    init(1);
    // kN·m to N·mm: 50 becomes 5e7. Forces go from kN to N with a factor of 1000.
    float M1 = M * 1e6f;
    // In a symmetric seismic design this pass covers the positive moment only; a negative one is
    // left to the M2 pass below.
    if (seismic && sym && M1 < kTiny)
        M1 = 0;
    col->set_value(M1, 0, 0, Q * 1000, N * 1000, 1000, h, h, 0, 0, 2, 0);
    col->PianLaYa();
    // Copied out now because the same object is used again for shear.
    const float As = col->As, As1 = sym ? col->As : col->As1;
    init(0);
    col->LaYaJian_y();
    const int shearFail = col->bShearFail;
    float Ain = R * As, Aout = sym ? Ain : R * As1;
    // As belongs to the inner face under a positive moment. A negative one puts tension on the
    // outer face, so the two areas change places; for symmetric bars they are equal anyway.
    if (M1 < -kTiny)
        std::swap(Ain, Aout);
    // Avy is multiplied by the spacing to get the area per stirrup row: 0.5 at 200 mm with factor
    // 1.1 gives 110.
    const float Av = R * rb.stirrupSpacing * col->Avy;
    // Second design for the reversed moment, entered as 0 unless it is negative. Its tension face
    // is the outer one, so As2 goes to Aout, and each face keeps the larger need. Shear is not
    // repeated, since Q is the same.
    if (seismic) {
        const float M2d = M2 * 1e6f < -kTiny ? M2 * 1e6f : 0.0f;
        init(1);
        col->set_value(M2d, 0, 0, Q * 1000, N * 1000, 1000, h, h, 0, 0, 2, 0);
        col->PianLaYa();
        const float As2 = col->As, As12 = sym ? col->As : col->As1;
        Ain = std::max(Ain, R * As12);
        Aout = std::max(Aout, R * As2);
    }
    // The owner's maxima run on across members and are not reset here, unlike the two member
    // maxima.
    CPeiJinCanShu &rbw = owner->rebar;
    rbw.maxAs = std::max(rbw.maxAs, Ain);
    rbw.maxAs1 = std::max(rbw.maxAs1, Aout);
    rbw.maxAv = std::max(rbw.maxAv, Av);
    memberMaxRebarIn = std::max(memberMaxRebarIn, Ain);
    memberMaxRebarOut = std::max(memberMaxRebarOut, Aout);
    if (CChenQiResult *res = ModuleResult()) {
        int s = owner->situationNumber - 1;
        if (s < 0 || s > 2)
            s = 0;
        const float both = std::max(Ain, Aout);
        float *in = res->At(memberKind, 7, s, index), *out = res->At(memberKind, 8, s, index),
              *av = res->At(memberKind, 9, s, index);
        // All three slots must exist before any is written, so a node is never stored in part.
        // Symmetric sections store the larger area for both faces.
        if (in && out && av) {
            *in = sym ? both : Ain;
            *out = sym ? both : Aout;
            *av = Av;
            // Only ever cleared here: a later node that passes must not hide an earlier shear
            // failure. The same holds for sectionOk below.
            if (shearFail)
                res->lines[memberKind].ratioOk[3] = 0;
        } else {
            tell_error1(201, "衬砌结果的位置(构件%d, 第%d点)超出结果表的范围！", memberKind, index);
        }
    }
    if (shearFail)
        rbw.sectionOk = 0;
    // Placed after the storing, so maxima and stored areas do not depend on having a report.
    if (!report)
        return 1;
    if (sym)
        fprintf(report, " %8.1f", std::max(Ain, Aout));
    else
        fprintf(report, " %8.1f %8.1f", Ain, Aout);
    if (crackCase == 0) {
        if (rb.stirrupOn)
            fprintf(report, " %6.1f", Av);
        if (shearFail)
            VornkaiScript_Text(report, "   不满足\n", kRed, 1);
        else
            fprintf(report, "  %7s\n", "满足");
    } else {
        fprintf(report, "\n");
    }
    return 1;
}

int CLining::SetupCrackSection(float t, LF_JieMian *rec, int positiveMoment) {
    if (!rec || !owner)
        return 1;
    const CPeiJinCanShu &rb = owner->rebar;
    CGangJin bars;
    bars.grade = rb.mainGrade;
    // The bars on the tension side count: the outer ones only for an unsymmetric section under a
    // negative moment.
    bars.FromString(!rb.symmetric && !positiveMoment ? rb.outerBars : rb.innerBars);
    rec->b = 1000;
    rec->h = rec->l0 = t * 1000;
    rec->As = bars.Area();
    rec->as = rec->as1 = rb.as;
    rec->c = rb.cover;
    EquivalentBarDiameter(&rec->deq, bars);
    Rein_Prop rp;
    // If a grade is not found, the record keeps the values it came with.
    if (get_rein_property(rb.mainGrade, &rp))
        rec->Es = rp.Es, rec->fy = rp.fy;
    Con_Prop cp;
    if (get_rc_property(rb.concreteGrade, &cp))
        rec->ftk = cp.ftk;
    rec->barKind = rb.mainGrade == 1 ? LF_BAR_PLAIN : LF_BAR_RIBBED;
    rec->n = 1;
    return 1;
}

int CLining::WriteCrackCheck(float t, float N, float M, CJsLieFen *crack, FILE *report) {
    if (!report || !crack || !owner)
        return 0;
    const CPeiJinCanShu &rb = owner->rebar;
    crack->set_value(rb.crackCombination == 0 ? 1 : 0);
    const float Mk = M * 1e6f, Nk = N * 1000;
    // Positive N is tension, and a force within the tolerance of zero is treated as compression.
    const int kind = N > kTiny ? LF_ECC_TENSION : LF_ECC_COMPRESSION;
    LF_JieMian rec;
    // The sign of the moment chooses the bars here, since the crack calculation below receives
    // only its magnitude.
    SetupCrackSection(t, &rec, Mk >= -kTiny);
    if (crackCase == 0)
        return 1;
    float w = crack->CalLieFeng(Nk, std::fabs(Mk), kind, &rec);
    float sigma = crack->sigma_s;
    if (w < kTiny)
        w = 0;
    if (sigma < kTiny)
        sigma = 0;
    auto centred = [&](const std::string &text) {
        CGangJin g;
        g.grade = rb.mainGrade;
        g.FromString(text);
        // Set again after parsing, so the text is formatted with the main grade whatever
        // FromString left there.
        g.grade = rb.mainGrade;
        const std::string s = g.ToString();
        const int len = static_cast<int>(s.size());
        // Centres the text in about 14 columns: four characters get k = 4, so five blanks on each
        // side. An odd length comes out one column narrower, and text of 12 or more keeps one
        // blank per side.
        const int k = len < 12 ? (12 - len) / 2 : 0;
        fprintf(report, "%*s%s%*s", k + 1, "", s.c_str(), k + 1, "");
    };
    centred(rb.innerBars);
    if (!rb.symmetric)
        centred(rb.outerBars);
    char txt[32];
    // The tolerance keeps a width equal to the limit from being marked red by rounding.
    if (w > rb.crackLimit + kTiny) {
        snprintf(txt, sizeof txt, " %6.2f  ", w);
        VornkaiScript_Text(report, txt, kRed, 1);
    } else {
        fprintf(report, " %6.2f ", w);
    }
    snprintf(txt, sizeof txt, " %8.1f\n", sigma);
    if (crack->bSigmaOver)
        VornkaiScript_Text(report, txt, kRed, 1);
    else
        fprintf(report, "%s", txt);
    return 1;
}

// ---------------------------------------------------------------- iteration driver
int CLining::IterateSprings(LiningChain &chain, std::vector<int> &nodeFlags,
                            std::vector<int> &midFlags, std::vector<double> &nodes,
                            LiningIteration &it) {
    it = LiningIteration{};
    const int members = static_cast<int>(chain.members.size());
    // Taken from the first member and used to index all of them, so every member must have the
    // same number of segments.
    const int n = members > 0 ? chain.members[0].n : 0;
    const int count = chain.NodeCount();
    // The first pass assumes every spring acts; the checks then take off those that do not press
    // on the ground.
    nodeFlags.assign(count, 1);
    midFlags.assign(chain.SegmentCount(), 1);
    nodes.assign(6 * count, 0.0);
    // Solving into trial keeps the last completed pass in nodes when a later one fails.
    std::vector<double> trial(6 * count, 0.0), previous(6 * count, 0.0);
    FILE *trace = owner && owner->traceOn && !referenceRun ? owner->traceFile : nullptr;
    const int midCheck = resistanceCheckLevel != 0 ? 1 : 0;
    const int limit = std::max(1, maxIterations);
    const int deferred = chain.deferFailureMessage;
    chain.deferFailureMessage = 1; // told after the segment check
    // A pass depends on the spring pattern alone: a pattern met before means
    // the passes go round for ever. Runs of the check stop there.
    std::set<std::vector<int>> seen;
    auto pattern = [&]() {
        std::vector<int> p(nodeFlags);
        p.insert(p.end(), midFlags.begin(), midFlags.end());
        return p;
    };
    // The starting pattern counts as met, so a return to it also ends a reference run.
    if (referenceRun)
        seen.insert(pattern());
    for (int t = 0;;) {
        tell_error1(1, "第%d次迭代\n", t);
        if (trace && chain.traceHeading)
            fprintf(trace, chain.traceHeading, t + chain.traceFirstPass);
        const int rc = SolveChain(chain, nodeFlags.data(), midFlags.data(), trial.data());
        if (rc != 0 || chain.report.mechanism || !chain.report.converged) {
            it.failedPass = t + 1;
            // Singular is tested first because it may come with an error code as well; after it
            // come a solver error, a mechanism and a residual that did not converge.
            it.failure = chain.report.singular ? 4 : rc != 0 ? 1 : chain.report.mechanism ? 2 : 3;
            it.error = rc;
            it.verdict = 0;
            it.failedSolve = chain.report;
            // Only a singular system or an unexpected mechanism is worth a message, and none is
            // raised if the caller had already asked to defer it.
            it.tellFailure =
                !deferred && (it.failure == 4 || (it.failure == 2 && !chain.mechanismExpected));
            break;
        }
        nodes = trial;
        it.verdict = CheckResistanceAssumption(n, members, nodes.data(), nodeFlags.data(),
                                               midFlags.data(), midCheck, trace);
        // The first pass has nothing before it, so its difference is set above the tolerance
        // instead of being measured against zeros.
        it.difference =
            t == 0 ? dispTolerance + 1000
                   : CheckNormalDisplacement(n, members, nodes.data(), previous.data(), trace);
        previous = nodes;
        it.passes = ++t;
        // The pattern is recorded only when another pass would follow; a failed insert means it
        // was solved before and the passes are cycling.
        if (it.verdict || t >= limit || (referenceRun && !seen.insert(pattern()).second))
            break;
    }
    chain.deferFailureMessage = deferred;
    tell_error(-9999, "");
    // A mechanism or an unconverged residual returns 0, so callers must look at it.failure and
    // it.failedPass too.
    return it.failure == 1 || it.failure == 4 ? it.error : 0;
}

namespace {
// The segment check's advice, in red on a line of its own.
void WriteSegmentAdvice(const LiningIteration &it, FILE *report) {
    if (report && !it.adviceText.empty())
        VornkaiScript_Text(report, ("\n" + it.adviceText + "\n\n").c_str(), kRed, 1.0f);
}
} // namespace

int CLining::WriteIterationOutput(const LiningIteration &it, int n, const double *nodes,
                                  FILE *report, const std::function<void()> &writeMembers) {
    const int situation = owner ? owner->situationNumber : 0;
    CChenQiResult *res = owner ? owner->resultRecord : nullptr;
    // A numbered situation has to have a result record; situation 0 goes on without one.
    if (situation != 0 && !res)
        return 0;
    // Stored before any early return, so a failed run also leaves its passes and advice in the
    // record.
    if (situation != 0) {
        const int s = situation - 1;
        if (s >= 0 && s < CChenQiResult::kSituations) {
            res->passes[s] = it.passes;
            res->converged[s] = it.verdict;
            res->segmentAdvice[s] = it.adviceText;
        }
    }
    if (report && it.failedPass > 0) {
        static const char *const why[5] = {
            "", "构件计算出错", "抗力分布使结构成为机构(可发生刚体位移)",
            "平衡残差超过允许值，计算未收敛", "方程组奇异，无法求解"};
        char txt[300];
        snprintf(txt, sizeof txt, "计算失败：第%d次计算%s，该次计算结果无效！\n", it.failedPass,
                 why[std::clamp(it.failure, 0, 4)]);
        VornkaiScript_Text(report, txt, kRed, 1.0f);
        // A failure in pass 3 leaves passes = 2, and the results of pass 2 are printed under a
        // warning. A failure in pass 1 leaves nothing to show, so only the message and the advice
        // are written.
        if (it.passes == 0) {
            VornkaiScript_Text(report, "没有完成的计算，不输出计算结果和图形。\n\n", kRed, 1.0f);
            WriteSegmentAdvice(it, report);
            return 0;
        }
        snprintf(txt, sizeof txt, "以下为第%d次(最后一次完成的)计算的结果。\n\n", it.passes);
        VornkaiScript_Text(report, txt, 255, 1.0f);
    }
    // Still needed when there is no report, because the failure branch above is then skipped.
    if (it.passes == 0)
        return 0;
    WriteCalcConclusion(it.passes, it.verdict, it.difference, report);
    if (writeMembers)
        writeMembers();
    WriteSegmentAdvice(it, report);
    // The crack note and the drawings are made here for situation 0 only.
    if (situation == 0) {
        WriteCrackNote(report);
        BuildResultDrawings(n, nodes);
    }
    return 0;
}
