// The three shell records: defaults, *.BQ1 / *.BQ2 / *.BQ3 files, result lists.
#include "shells/shell.h"

#include "app/shared/itemdata.h"
#include "winapi.h"

#include <cmath>
#include <cstring>
#include <memory>

CTotalData1 G_TotalData1;
CTotalData G_TotalData;
CTotalData2 G_TotalData2;

namespace {

constexpr int kLineBytes = 290 * 3 / 2 + 2; // a 290-byte GBK line held as UTF-8

const char *Tag(int kind) {
    return kind == 1 ? CTotalData1::kTag : kind == 2 ? CTotalData::kTag : CTotalData2::kTag;
}
const char *OldTag(int kind) {
    return kind == 1   ? CTotalData1::kOldTag
           : kind == 2 ? CTotalData::kOldTag
                       : CTotalData2::kOldTag;
}

constexpr float kMaxPlan = kShellMaxPlan;
constexpr int kMaxThickness = kShellMaxThickness;
constexpr int kMaxBeam = kShellMaxBeam;
constexpr float kMaxLoad = kShellMaxLoad;

bool In(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

} // namespace

bool CShellRecordBase::CheckInput(std::string &why) const {
    struct {
        const char *what;
        bool ok;
    } checks[] = {
        {"a", In(a, 1e-3f, kMaxPlan)},
        {"b", In(b, 1e-3f, kMaxPlan)},
        {"壳顶厚度", t1 > 0 && t1 <= kMaxThickness},
        {"壳底厚度", t2 > 0 && t2 <= kMaxThickness},
        {"壳顶厚度不变区半径", In(r0, 0.0f, kMaxPlan)},
        {"矢高", In(f, 1e-3f, kMaxPlan)},
        {"梁宽度", bw > 0 && bw <= kMaxBeam},
        {"梁高度", hb > 0 && hb <= kMaxBeam},
        {"荷载", In(q, 0.0f, kMaxLoad)},
        {"混凝土强度等级", concreteGrade >= 10 && concreteGrade <= 100},
        {"壳体钢筋级别", shellBarGrade >= 1 && shellBarGrade <= 8},
        {"纵筋级别", beamBarGrade >= 1 && beamBarGrade <= 8},
        {"as", as >= 0 && as < kMaxThickness},
        {"设计系数", In(designFactor, 0.0f, 2.0f)},
        {"蒸气养护", steam == 0 || steam == 1},
        {"配筋方式", layout == 0 || layout == 1},
    };
    for (const auto &c : checks)
        if (!c.ok) {
            why = c.what;
            return false;
        }
    return CheckExtra(why);
}

int CShellRecordBase::Refuse(const char *box) {
    KvMessageBox(box);
    computed = 0;
    return 0;
}

int CShellRecordBase::LoadShell(const char *path, int kind) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    std::string first;
    KvReadRawLine(fp, first, CJsBaseData::kTagLineBytes - 1);
    int version = 0;
    if (first.find(OldTag(kind)) != std::string::npos)
        version = 20;
    else if (first.find(Tag(kind)) != std::string::npos)
        version = 30;
    if (!version) {
        fclose(fp);
        KvMessageBox("文件类型不匹配 !");
        return 0;
    }
    std::unique_ptr<CShellRecordBase> r(Blank());
    char buf[kLineBytes];
    int dataLine = 0; // value lines read (comments not counted)
    std::string lines[3];
    auto next = [&]() -> const char * {
        const char *s = fgets_skip_comment(buf, sizeof buf, fp);
        lines[dataLine++] = s ? s : "";
        return lines[dataLine - 1].c_str();
    };
    // Says where the file is wrong (file, value line, raw text); the record stays as it was.
    auto refuse = [&](const char *what, const char *raw) {
        fclose(fp);
        std::string text = raw;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        tell_error1(6, "文件 %s 第%d个数据行: %s 有误 (%s), 文件不能读入 !", path, dataLine, what,
                    text.c_str());
        return 0;
    };
    const char *g = next();
    const int ng = kind == 1 ? JSVsscanf::vsscanf(g, "%f,%f,%d,%d,%f,%f,%d,%d", &r->a, &r->b,
                                                  &r->t1, &r->t2, &r->r0, &r->f, &r->bw, &r->hb)
                             : JSVsscanf::vsscanf(g, "%f,%d,%d,%f,%f,%d,%d", &r->a, &r->t1, &r->t2,
                                                  &r->r0, &r->f, &r->bw, &r->hb);
    if (ng != (kind == 1 ? 8 : 7))
        return refuse("几何数据行不完整", g);
    const char *m = next();
    float factor2 = r->designFactor;
    const int nm =
        kind == 1
            ? JSVsscanf::vsscanf(m, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%f,%d", &r->q, &r->concreteGrade,
                                 &r->shellBarGrade, &r->reserved1, &r->reserved2, &r->beamBarGrade,
                                 &r->as, &r->designFactor, &r->steam, &factor2, &r->layout)
            : JSVsscanf::vsscanf(m, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%d", &r->q, &r->concreteGrade,
                                 &r->shellBarGrade, &r->reserved1, &r->reserved2, &r->beamBarGrade,
                                 &r->as, &r->designFactor, &r->steam, &r->layout);
    if (nm != (kind == 1 ? 11 : 10))
        return refuse("材料数据行不完整", m);
    if (kind == 1)
        r->designFactor = factor2; // the 10th value is the one kept
    if (version == 20)
        r->layout = 0;
    if (kind == 3)
        r->ReadExtra(next());
    std::string why;
    if (!r->CheckInput(why)) {
        // name the line that holds the value
        const bool onExtra = why == "支座条件" || why == "轴心距";
        const bool onGeometry = why == "a" || why == "b" || why.find("厚度") != std::string::npos ||
                                why == "矢高" || why.find("梁") == 0;
        dataLine = onExtra ? 3 : onGeometry ? 1 : 2;
        return refuse(why.c_str(), lines[dataLine - 1].c_str());
    }
    r->CJsBaseData::LoadData(fp);
    fclose(fp);
    r->computed = computed; // results stay those of the last calculation
    CopyFrom(*r);
    SetFileName_(path);
    if (shellBarGrade == 1 || beamBarGrade == 1)
        NoteHpb300Upgrade(version == 20 ? 2002 : 2010, 1);
    return 1;
}

int CShellRecordBase::SaveShell(const char *path, int kind) {
    FILE *fp = path ? KvFopen(path, "wt") : nullptr;
    if (!fp)
        return ReportSaveFailure(path);
    SetBiaoShi(fp, Tag(kind));
    if (kind == 1)
        std::fprintf(fp, "%f,%f,%d,%d,%f,%f,%d,%d\n", a, b, t1, t2, r0, f, bw, hb);
    else
        std::fprintf(fp, "%f,%d,%d,%f,%f,%d,%d\n", a, t1, t2, r0, f, bw, hb);
    if (kind == 1)
        std::fprintf(fp, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%f,%d\n", q, concreteGrade, shellBarGrade,
                     reserved1, reserved2, beamBarGrade, as, designFactor, steam, designFactor,
                     layout);
    else
        std::fprintf(fp, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%d\n", q, concreteGrade, shellBarGrade,
                     reserved1, reserved2, beamBarGrade, as, designFactor, steam, layout);
    WriteExtra(fp);
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

void CShellRecordBase::BuildResults(const std::string &base, int kind) {
    static const char *const rect[][2] = {
        {"Nx", "Nx"},    {"Ny", "Ny"}, {"S", "S"},        {"Mx", "Mx"},  {"My", "My"},
        {"Mxy", "Mxy"},  {"Qx", "Qx"}, {"Qy", "Qy"},      {"位移", "O"}, {"Nmax", "Nma"},
        {"Nmin", "Nmi"}, {"As", "As"}, {"边梁配筋", "Bl"}};
    static const char *const hex[][2] = {{"Nx", "Nx"},  {"Ny", "Ny"},      {"S", "S"},
                                         {"Mx", "Mx"},  {"My", "My"},      {"Mxy", "Mxy"},
                                         {"位移", "O"}, {"Nmax", "Nma"},   {"Nmin", "Nmi"},
                                         {"As", "As"},  {"边梁配筋", "Bl"}};
    static const char *const circ[][2] = {
        {"经向内力", "N"}, {"环向内力", "H"},  {"经向弯矩", "M"},  {"经向切力", "Q"},
        {"法向位移", "O"}, {"经向位移", "v"},  {"经向转角", "k"},  {"环梁配筋", "Bl"},
        {"半径", "r"},     {"经向配筋", "Jx"}, {"环向配筋", "Hx"}, {"边界条件", "Bj"}};
    m_strFileName = base;
    ClearResults();
    const char *suffix = kind == 1 ? "_BQ1" : kind == 2 ? "_BQ2" : "_BQ3";
    const auto add = [&](const char *const(*list)[2], int n) {
        for (int k = 0; k < n; ++k)
            AddResult(list[k][0], base + "_" + list[k][1] + suffix + ".DXF",
                      base + suffix + ".RTF");
    };
    if (kind == 1)
        add(rect, 13);
    else if (kind == 2)
        add(hex, 11);
    else
        add(circ, 12);
}

CTotalData1::CTotalData1() {
    SetFileName("NONAME");
}
int CTotalData1::SetFileName(const std::string &base) {
    BuildResults(base, 1);
    return 1;
}

namespace {
// Defaults of the hexagon and the circle (the rectangle's are ShellInput's).
void PlanDefaults(ShellInput &in, int t2, float r0, float f, int bw, int hb, float q, int con) {
    in.a = 5.0f;
    in.t1 = 250;
    in.t2 = t2;
    in.r0 = r0;
    in.f = f;
    in.bw = bw;
    in.hb = hb;
    in.q = q;
    in.concreteGrade = con;
    in.reserved1 = 10;
}
} // namespace

CTotalData::CTotalData() {
    PlanDefaults(*this, 500, 4.0f, 1.5f, 350, 540, 200.0f, 35);
    for (int k = 0; k < 15; ++k)
        points[k].number = k + 1;
    SetFileName("NONAME");
}
int CTotalData::SetFileName(const std::string &base) {
    BuildResults(base, 2);
    return 1;
}

CTotalData2::CTotalData2() {
    PlanDefaults(*this, 400, 4.0f, 1.2f, 500, 1500, 250.0f, 30);
    SetFileName("NONAME");
}
int CTotalData2::SetFileName(const std::string &base) {
    BuildResults(base, 3);
    return 1;
}

void CTotalData2::ReadExtra(const char *line) {
    char word[JSVsscanf::kVsscanfStringMax + 1] = "";
    support.clear(); // a missing line leaves no support: refused by the check
    if (JSVsscanf::vsscanf(line, "%d,%d,%s", &eAlpha, &e1Alpha, word) == 3)
        support = word;
}
void CTotalData2::WriteExtra(FILE *fp) const {
    std::fprintf(fp, "%d,%d,%s\n", eAlpha, e1Alpha, support.c_str());
}
bool CTotalData2::CheckExtra(std::string &why) const {
    if (eAlpha < 0 || eAlpha > kMaxBeam || e1Alpha < 0 || e1Alpha > kMaxBeam) {
        why = "轴心距";
        return false;
    }
    if (support != "简支" && support != "嵌固" && support != "弹性") {
        why = "支座条件";
        return false;
    }
    return true;
}
