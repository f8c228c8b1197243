// Pieces shared by the three shell reports.
#include "shells/shell_report.h"
#include "folderkit/write_kind.h"

#include "matcodes.h"

#include <cmath>
#include <cstdarg>

namespace shellreport {

// Writes the text blocks that the shell reports have in common. Open creates the report and writes
// its heading; the caller then passes the same FILE to the other functions, owns it meanwhile and
// hands it to Close. Open returns null when the file cannot be created, and that has to be tested
// before writing.
void Out(FILE *fp, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const std::string s = KvVFormat(format, ap);
    va_end(ap);
    // The text is already formatted, so fputs is used: a percent sign in it is not interpreted
    // again.
    std::fputs(s.c_str(), fp);
}

void Dash(FILE *fp) {
    Out(fp, "--------------------------------------\n");
}

void Heading(FILE *fp, const std::string &name) {
    const char *rule = "------------------------------------------------------------\n";
    Out(fp, "%s计算项目%s\n%s", rule, name.c_str(), rule);
}

FILE *Open(const CJsBaseData &rec) {
    // All results of a shell record carry the same RTF name, so the first one stands for the whole
    // record.
    FILE *fp = KvFopen(G_strWorkPath + rec.GetRtfFileName(0), "wt", KvWriteKind::Book);
    if (!fp)
        return nullptr;
    Heading(fp, rec.m_strName);
    Out(fp, "[ 计算条件 ]\n");
    return fp;
}

bool Close(FILE *fp) {
    Out(fp, " ");
    return std::fclose(fp) == 0;
}

const char *const kSignNote = "注: 弯矩为正表示下侧受拉, 反之表示上侧受拉\n";

void ConditionLines(FILE *fp, const ShellInput &in, const char *beam, bool ringAxes, int eAlpha,
                    int e1Alpha, const char *support) {
    Out(fp, "  壳顶厚度: %dmm\n", in.t1);
    Out(fp, "  壳底厚度: %dmm\n", in.t2);
    Out(fp, "  壳顶厚度不变区半径: %.3fm\n", in.r0);
    Out(fp, "  壳体钢筋级别: %s\n", _GJ(in.shellBarGrade));
    Out(fp, "  矢高: %.3fm\n", in.f);
    Out(fp, "  配筋计算 as: %dmm\n", in.as);
    Out(fp, "  混凝土强度等级: %s\n", _HNT(in.concreteGrade));
    Out(fp, "  均布荷载: %.3fkPa\n", in.q);
    Out(fp, "  %s纵筋级别: %s\n", beam, _GJ(in.beamBarGrade));
    Out(fp, "  %s宽度: %dmm\n", beam, in.bw);
    Out(fp, "  %s高度: %dmm\n", beam, in.hb);
    // Without `ringAxes` the support text is not touched, so it may be null.
    if (ringAxes) {
        Out(fp, "  轴心距eα: %dmm\n", eAlpha);
        Out(fp, "  轴心距e1α: %dmm\n", e1Alpha);
        Out(fp, "  支座条件: %s\n", support);
    }
    Out(fp, "  配筋方式: %s\n", in.layout == 0 ? "对称" : "非对称");
    Out(fp, in.steam ? "  考虑蒸气养护或掺早强剂\n" : "  不考虑蒸气养护或掺早强剂\n");
}

const char *FindingText(int checkFlag) {
    switch (checkFlag) {
    case 1:
        return "  x向拉应力>4ftd, 壳体厚度不满足\n";
    case 2:
        return "  x向压应力>fcd, 壳体厚度不满足\n";
    case 3:
        return "  y向拉应力>4ftd, 壳体厚度不满足\n";
    case 4:
        return "  y向压应力>fcd, 壳体厚度不满足\n";
    case 5:
        return "  砼检验强度不满足\n";
    default:
        return nullptr;
    }
}

void Finding(FILE *fp, int checkFlag) {
    // Flags outside 1 to 5 have no text, and nothing is written for them.
    if (const char *text = FindingText(checkFlag))
        VornkaiScript_Text(fp, text, 255, 1.0f);
}

void PointBars(FILE *fp, float xTop, float xBottom, float yTop, float yBottom, float diagTop,
               float diagBottom) {
    Out(fp,
        "  纵向钢筋: X向上侧(%.1fmm2), X向下侧(%.1fmm2)\n"
        "            Y向上侧(%.1fmm2), Y向下侧(%.1fmm2)\n",
        xTop, xBottom, yTop, yBottom);
    Out(fp, "  斜向钢筋: 上侧(%.1fmm2), 下侧(%.1fmm2)\n", diagTop, diagBottom);
}

void DrawingItem(FILE *fp, const CJsBaseData &rec, int result) {
    VornkaiScript(fp, "InsertDxf=%s", rec.GetDxfFileName(result).c_str());
}

float RelativeError(float reaction, float load) {
    // In percent: a reaction of 98 against a load of 100 gives 2. Loads under 0.0005 return 0,
    // which avoids dividing by zero.
    return load < 0.0005f ? 0.0f : std::fabs(reaction - load) / load * 100;
}

} // namespace shellreport
