// Slab calculation report, load derivation and where a book's part is written.
#include "members/slab.h"

#include "matcodes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

// Writes the text report of a slab: optional load derivation, input conditions, then forces,
// reinforcement and the punching check. The lines pass through Out, which formats first and does
// nothing when fp is null, so callers need not test the file themselves. WriteSlabReport sets the
// order and calls ComputeSlab part way through, so writing a report also recalculates the record
// and replaces its results. WriteSlabResults hands this report and DrawSlab to a common routine.
void kvmembers::Out(FILE *fp, const char *format, ...) {
    if (!fp)
        return;
    va_list ap;
    va_start(ap, format);
    const std::string text = KvVFormat(format, ap);
    va_end(ap);
    std::fputs(text.c_str(), fp);
}

// Takes the code after the 1 has been added, so 0 means free. The words carry leading blanks
// because WriteSlabReport joins four of them into one row under the edge names; changing the
// padding shifts the columns.
const char *kvmembers::EdgeWord(int code) {
    switch (code) {
    case 0:
        return "             自由";
    case 1:
        return "             简支";
    case 2:
        return "             固定";
    case 3:
        return "             弹性";
    default:
        return "             ——";
    }
}

using kvmembers::EdgeWord;
using kvmembers::Out;

namespace {

// The lines of the floor-load rule of each protection class; they state the
// shares SuperstructureWeightTaken uses.
void FloorClassLines(FILE *fp, int cls) {
    // The text is fixed per class and repeats the shares as words, so a change to the kShare table
    // must be made here too. For class 3 the three lines stand for 0, 1 and 0.5. An unknown class
    // prints nothing.
    switch (cls) {
    case 0:
        Out(fp, "\t核6B级人防,上部建筑物自重取全部标准值\n");
        break;
    case 1:
        Out(fp, "\t核6级人防,上部建筑物自重取全部标准值\n");
        break;
    case 2:
        Out(fp, "\t核5级人防,当上部建筑物为砌体结构时上部建筑物自重取标准值之半\n");
        Out(fp, "\t其他结构形式时，上部建筑物自重取全部标准值\n");
        break;
    case 3:
        Out(fp, "\t核4B级人防,当上部建筑物为砌体结构时上部建筑物自重不考虑\n");
        Out(fp, "\t当上部建筑物为钢筋混凝土承重墙结构时，上部建筑物自重取全部标准值\n");
        Out(fp, "\t其他结构形式时，上部建筑物自重取标准值之半\n");
        break;
    case 4:
        Out(fp, "\t核4级人防,当上部建筑物为砌体结构时上部建筑物自重不考虑\n");
        Out(fp, "\t当上部建筑物为钢筋混凝土承重墙结构时，上部建筑物自重取标准值之半\n");
        Out(fp, "\t其他结构形式时，上部建筑物自重不考虑\n");
        break;
    default:
        break;
    }
}

} // namespace

int WriteSlabResults(BAN_JS_STRUCT &record, FILE *fp, CBase_SGT *pen) {
    return kvmembers::WriteReportAndDrawing(record, fp, pen, WriteSlabReport, DrawSlab);
}

// Prints the load formula with the record's numbers filled in. The totals come from m_fRoofDesign
// and m_fFloorDesign and are not worked out here, so they must have been set from the same inputs
// beforehand. A kind other than 0 or 1 prints nothing.
int WriteSlabLoads(FILE *fp, const BAN_JS_STRUCT &r) {
    CNumericLocale cLocale;
    if (r.m_nKind == 0) {
        Out(fp, "[ 顶板荷载 ]\n");
        Out(fp, "\t根据规范4.9.2及4.9.3规定，顶板荷载组合应包括：\n");
        Out(fp, "\t顶板武器爆炸等效静荷载,顶板静荷载\n");
        Out(fp, "\t因此：\n");
        Out(fp, "\t顶板荷载 = 1.2(顶板自重 + 建筑做法 + 覆土重 + 其它静荷载) + 顶板等效静荷载\n");
        Out(fp, "\t= 1.2 * (%.1f + %.1f/1000 *%.1f + %.3f *%.3f + %.1f) + %.1f\n", r.m_fSelfWeight,
            r.m_fFinishT, r.m_fFinishGamma, r.m_fSoilGamma, r.m_fSoilT, r.m_fOtherStatic, r.m_fQe);
        Out(fp, "\t= %.1f(kN/m2)\n\n", r.m_fRoofDesign);
    } else if (r.m_nKind == 1) {
        Out(fp, "[ 底板荷载 ]\n");
        Out(fp, "\t根据规范4.9.3规定，底板荷载组合应包括：\n");
        Out(fp,
            "\t底板核武器爆炸等效静荷载,上部建筑物自重，顶板传来静荷载，防空地下室墙体(柱)自重\n");
        FloorClassLines(fp, r.m_nClass);
        // Calls the same function as FloorSlabDesignLoad, so the weight shown is the reduced one:
        // 20000 kN for class 2 and form 0 is printed as 10000.
        float Wt = SuperstructureWeightTaken(r.m_fBuildingW, r.m_nClass, r.m_nBuildForm);
        // NaN compares unequal to 0 and would select the long formula with an unusable number in
        // it. Setting it to 0 selects the short one.
        if (std::isnan(Wt)) // class or form outside the lists
            Wt = 0;
        Out(fp, "\t因此：\n");
        if (Wt != 0) {
            Out(fp, "\t底板荷载 = 建筑物总重/基础面积 + 底板等效静荷载 + 地下水浮力 - 底板自重 - "
                    "覆土重 \n");
            Out(fp, "\t= %.1f/%.1f + %.1f + %.1f - %.1f - %.3f*%.3f\n", Wt, r.m_fFoundationA,
                r.m_fQe, r.m_fBuoyancy, r.m_fBaseWeight, r.m_fSoilGamma, r.m_fSoilT);
        } else {
            Out(fp, "\t底板荷载 = 底板等效静荷载 + 地下水浮力\n");
            Out(fp, "\t= %.1f + %.1f\n", r.m_fQe, r.m_fBuoyancy);
        }
        Out(fp, "\t= %.1f(kN/m2)\n\n", r.m_fFloorDesign);
    }
    return 1;
}

// Returns 1 even when the calculation fails; the failure is stated in the text. The input part is
// printed before ComputeSlab runs, so it is there in either case.
int WriteSlabReport(BAN_JS_STRUCT &r, FILE *fp) {
    CNumericLocale cLocale;
    Out(fp, "-------------------------------------------------------------------\n");
    Out(fp, "计算项目: %s\n", r.m_strName.c_str());
    Out(fp, "-------------------------------------------------------------------\n");
    if (r.m_nLoadDerive)
        WriteSlabLoads(fp, r);
    Out(fp, "[ 计算条件 ]\n");
    Out(fp, "\t板长 = %.2f(m)          板宽  = %.2f (m)     板厚  = %d (mm)\n", r.m_fA, r.m_fB,
        r.m_nT);
    if (r.m_nKind == 0)
        Out(fp, "\t均布荷载: %.2f (kN/m2)\n", r.m_fQ);
    else if (r.m_nKind == 1)
        Out(fp, "\t均布荷载: %.2f (kN/m2)  [注意:荷载作用在板底,方向向上]\n", r.m_fQ);
    Out(fp, "\t砼强度等级:    %s     \n", _HNT(r.m_nCon));
    Out(fp, "\t纵筋级别:  %s\n", _GJ(r.m_nRein));
    if (r.m_nSteam)
        Out(fp, "\t考虑蒸气养护或掺早强剂        \n");
    Out(fp, "\t配筋计算 as :    %6d (mm)     \n", r.m_nAs);
    Out(fp, "\t跨中弯矩计算放大系数:    %.2f     \n", r.m_fKMid);
    Out(fp, "\t支座弯矩计算放大系数:    %.2f     \n", r.m_fKSup);

    // Starts at the tab stop of "支撑条件:"; the edge names stand over the edge words.
    Out(fp, "\t****   下边             右边             上边             左边\n");
    Out(fp, "\t支撑条件:\n");
    std::string line = "  ";
    bool anyElastic = false, anyHinged = false;
    for (int k = 0; k < 4; ++k) {
        const int code = r.m_nEdge[k] + 1;
        line += EdgeWord(code);
        anyElastic = anyElastic || code == 3;
        anyHinged = anyHinged || code == 1;
    }
    Out(fp, "%s\n", line.c_str());
    if (anyElastic)
        Out(fp, "\t弹性支座嵌固率=%.2f\n", r.m_fFixity);
    // The given edge moments are listed only for the plastic method with at least one hinged edge.
    // Edges of other kinds get a dash so that the four columns stay in place.
    if (r.m_nMethod == 1 && anyHinged) {
        Out(fp, "\t板边弯矩(kN.m/m):\n  ");
        for (int k = 0; k < 4; ++k) {
            if (r.m_nEdge[k] + 1 == 1)
                Out(fp, "       %10.2f", r.m_fMEdgeIn[k]);
            else
                Out(fp, "       %s", "      ——"); // %10s of the 4-byte GBK dash
        }
    }
    // This line is not written through Out, which has its own null check, so the file is tested
    // here.
    if (fp)
        VornkaiScript(fp, "InsertDxf=%s", r.GetDxfFileName(0).c_str());
    Out(fp, "[ 内力配筋 ]\n");
    // The punching check needs only the inputs, but it is printed only after a completed force
    // calculation. A failed run ends with the error line and no further verdict.
    const int ok = ComputeSlab(r, fp);
    if (ok)
        CheckSlabPunching(fp, r);
    else
        Out(fp, "\t计算出错, 内力配筋结果无效 !\n");
    return 1;
}
