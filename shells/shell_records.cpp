// The three shell records: defaults, *.BQ1 / *.BQ2 / *.BQ3 files, result lists.
#include "corekit/record_fields.h"
#include "folderkit/write_kind.h"
#include "shells/shell.h"

#include "services/itemdata.h"
#include "winapi.h"

#include <cmath>
#include <cstring>
#include <memory>

// Reads, checks and writes the records of the three shells and builds their result lists. A `kind`
// of 1, 2 or 3 (rectangle, hexagon, circle) selects the file tag, the form of the value lines and
// the list. The same range checks serve loading and calculation through two ShellRangeCheck
// classes: one passes failures to the file reader, the other keeps a message for a box. LoadShell
// fills a separate blank record and copies it over this one only after everything has been read
// and accepted, and SaveShell writes the lines in the order in which LoadShell expects them.
CTotalData1 G_TotalData1;
CTotalData G_TotalData;
CTotalData2 G_TotalData2;

namespace {

// Any kind other than 1 and 2 is taken as the circle, here and in OldTag.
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

// The fields of the value lines, as the range checks name them (b and the
// second design factor on the rectangle only).
const char *const kRectGeometryNames[8] = {
    "a", "b", "壳顶厚度", "壳底厚度", "壳顶厚度不变区半径", "矢高", "梁宽度", "梁高度"};
const char *const kGeometryNames[7] = {"a",    "壳顶厚度", "壳底厚度", "壳顶厚度不变区半径",
                                       "矢高", "梁宽度",   "梁高度"};
const char *const kRectMaterialNames[11] = {
    "荷载", "混凝土强度等级", "壳体钢筋级别", "备用",     "备用",    "纵筋级别",
    "as",   "设计系数",       "蒸气养护",     "设计系数", "配筋方式"};
const char *const kMaterialNames[10] = {"荷载",     "混凝土强度等级", "壳体钢筋级别", "备用",
                                        "备用",     "纵筋级别",       "as",           "设计系数",
                                        "蒸气养护", "配筋方式"};

// The reader's failures name the file and the line.
class ReaderCheck : public ShellRangeCheck {
  public:
    // Keeps a reference, so the reader has to outlive the check. Failures end up in the reader,
    // which is why LoadShell asks rd.Ok() after checking.
    explicit ReaderCheck(CJsRecordReader &rd) : m_rd(rd) {}
    void Range(const char *what, int value, int lo, int hi) override {
        m_rd.Range(what, value, lo, hi);
    }
    void Range(const char *what, float value, float lo, float hi) override {
        m_rd.Range(what, value, lo, hi);
    }
    void Fail(const std::string &what) override { m_rd.Fail(what.c_str()); }

  private:
    CJsRecordReader &m_rd;
};

// The calculation keeps the first failure.
class FirstFailure : public ShellRangeCheck {
  public:
    void Range(const char *what, int value, int lo, int hi) override {
        if (value < lo || value > hi)
            Fail(KvFormat("%s %d 不在%d到%d之间", what, value, lo, hi));
    }
    void Range(const char *what, float value, float lo, float hi) override {
        // Written as a negated "inside" test so that NaN fails too: each comparison with NaN is
        // false, and `value < lo || value > hi` would let it through.
        if (!(value >= lo && value <= hi))
            Fail(std::string(what) + " " + KvPlainNumber(value) + " 不在" + KvPlainNumber(lo) +
                 "到" + KvPlainNumber(hi) + "之间");
    }
    void Fail(const std::string &what) override {
        // Later failures are dropped, so the order of the checks decides which message appears.
        if (error.empty())
            error = what;
    }
    std::string error;
};

} // namespace

// The plan, thickness and beam sizes of the first value line.
void CShellRecordBase::CheckGeometry(ShellRangeCheck &check, bool withB) const {
    // The lower limit shuts out zero; the rectangle's drawer, for one, divides by b.
    check.Range("a", a, 1e-3f, kMaxPlan);
    if (withB)
        check.Range("b", b, 1e-3f, kMaxPlan);
    check.Range("壳顶厚度", t1, 1, kMaxThickness);
    check.Range("壳底厚度", t2, 1, kMaxThickness);
    // Zero is allowed here. The limit is written 0.0f because Range has an int and a float
    // overload, and a plain 0 between two floats would make the call ambiguous.
    check.Range("壳顶厚度不变区半径", r0, 0.0f, kMaxPlan);
    check.Range("矢高", f, 1e-3f, kMaxPlan);
    check.Range("梁宽度", bw, 1, kMaxBeam);
    check.Range("梁高度", hb, 1, kMaxBeam);
}

// The load and materials of the second value line.
void CShellRecordBase::CheckMaterials(ShellRangeCheck &check) const {
    check.Range("荷载", q, 0.0f, kMaxLoad);
    check.Range("混凝土强度等级", concreteGrade, CJsRecordReader::kMinConcreteGrade,
                CJsRecordReader::kMaxConcreteGrade);
    check.Range("壳体钢筋级别", shellBarGrade, 1, CJsRecordReader::kMaxRebarGrade);
    check.Range("纵筋级别", beamBarGrade, 1, CJsRecordReader::kMaxRebarGrade);
    check.Range("as", as, 0, kMaxThickness - 1);
    check.Range("设计系数", designFactor, 0.0f, 2.0f);
    check.Range("蒸气养护", steam, 0, 1);
    check.Range("配筋方式", layout, 0, 1);
}

// Runs all the checks but reports one failure: with t1 = 0 and a negative load, the message names
// just the thickness. CheckExtra comes last and covers fields that only some kinds have, such as
// the support of the circle.
int CShellRecordBase::CheckInput(bool withB) {
    FirstFailure check;
    CheckGeometry(check, withB);
    CheckMaterials(check);
    CheckExtra(check);
    if (check.error.empty())
        return 1;
    return Refuse(("扁壳数据有误: " + check.error).c_str());
}

// Returns 0 so that a caller can show the message, drop the computed state and fail in one
// statement.
int CShellRecordBase::Refuse(const char *box) {
    KvMessageBox(box);
    computed = 0;
    return 0;
}

// A null path or a file that does not open gives 0 without a message; a wrong tag or bad values
// are reported. This record stays as it was in each of these cases.
int CShellRecordBase::LoadShell(const char *path, int kind) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    std::string first;
    KvReadRawLine(fp, first, CJsBaseData::kTagLineBytes - 1);
    int version = 0;
    // The version matters further down: with 20 the layout is reset, and the note on bar grade 1
    // gets a different year.
    if (first.find(OldTag(kind)) != std::string::npos)
        version = 20;
    else if (first.find(Tag(kind)) != std::string::npos)
        version = 30;
    if (!version) {
        fclose(fp);
        KvMessageBox(KvTagMismatchText(path));
        return 0;
    }
    std::unique_ptr<CShellRecordBase> r(Blank());
    CJsRecordReader rd(fp, path);
    ReaderCheck check(rd);
    // The rectangle's line has b as an extra second value. The sizes are checked only if the whole
    // line could be read.
    if (kind == 1 ? KvScanWhole(rd, kRectGeometryNames, 8, "%f,%f,%d,%d,%f,%f,%d,%d", &r->a, &r->b,
                                &r->t1, &r->t2, &r->r0, &r->f, &r->bw, &r->hb)
                  : KvScanWhole(rd, kGeometryNames, 7, "%f,%d,%d,%f,%f,%d,%d", &r->a, &r->t1,
                                &r->t2, &r->r0, &r->f, &r->bw, &r->hb))
        r->CheckGeometry(check, kind == 1);
    // The rectangle's line holds a design factor in places 8 and 10. Both are read, and with 1.0
    // in place 8 and 1.1 in place 10 the record gets 1.1.
    float factor2 = r->designFactor;
    const bool materials =
        rd.Ok() &&
        (kind == 1
             ? KvScanWhole(rd, kRectMaterialNames, 11, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%f,%d", &r->q,
                           &r->concreteGrade, &r->shellBarGrade, &r->reserved1, &r->reserved2,
                           &r->beamBarGrade, &r->as, &r->designFactor, &r->steam, &factor2,
                           &r->layout)
             : KvScanWhole(rd, kMaterialNames, 10, "%f,%d,%d,%d,%d,%d,%d,%f,%d,%d", &r->q,
                           &r->concreteGrade, &r->shellBarGrade, &r->reserved1, &r->reserved2,
                           &r->beamBarGrade, &r->as, &r->designFactor, &r->steam, &r->layout));
    if (materials) {
        if (kind == 1)
            r->designFactor = factor2; // the 10th value is the one kept
        // Whatever an old file holds in this place is replaced by 0, the symmetric layout. It has
        // to happen before CheckMaterials, which would refuse a value other than 0 or 1.
        if (version == 20)
            r->layout = 0;
        r->CheckMaterials(check);
        // A range failure above also clears rd.Ok(), so the extra line is read only after the
        // materials have passed.
        if (rd.Ok())
            r->ReadExtra(rd);
        if (rd.Ok())
            r->CheckExtra(check);
    }
    if (!rd.Ok()) {
        fclose(fp);
        return rd.Refuse();
    }
    // Goes on from where the value lines ended; SaveShell writes this part last for the same
    // reason.
    r->CJsBaseData::LoadData(fp);
    fclose(fp);
    r->computed = computed; // results stay those of the last calculation
    CopyFrom(*r);
    SetFileName_(path);
    // CopyFrom has already run, so these are the grades from the file.
    if (shellBarGrade == 1 || beamBarGrade == 1)
        NoteHpb300Upgrade(version == 20 ? 2002 : 2010, 1);
    return 1;
}

// Writes the current tag in each case, so a record loaded from a file with the old tag is saved in
// the new form. The order is tag, geometry, materials, extra line, base data.
int CShellRecordBase::SaveShell(const char *path, int kind) {
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return ReportSaveFailure(path);
    SetBiaoShi(fp, Tag(kind));
    if (kind == 1)
        std::fprintf(fp, "%f,%f,%d,%d,%f,%f,%d,%d\n", a, b, t1, t2, r0, f, bw, hb);
    else
        std::fprintf(fp, "%f,%d,%d,%f,%f,%d,%d\n", a, t1, t2, r0, f, bw, hb);
    // The design factor is written in both of its places, which keeps the eleven values that
    // LoadShell scans and makes either place give the same number.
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
    // Buffered output may fail only when it is flushed, so the result of fclose decides whether
    // the save succeeded.
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

// The position of an entry is the result number that the drawers use. With base NONAME and kind 1,
// the entry Nma gives NONAME_Nma_BQ1.DXF; all results of a record share one report, here
// NONAME_BQ1.RTF.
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
    // Without this, a second SetFileName would append another list to the one from the
    // constructor.
    ClearResults();
    const char *suffix = kind == 1 ? "_BQ1" : kind == 2 ? "_BQ2" : "_BQ3";
    const auto add = [&](const char *const(*list)[2], int n) {
        for (int k = 0; k < n; ++k)
            AddResult(list[k][0], base + "_" + list[k][1] + suffix + ".DXF",
                      base + suffix + ".RTF");
    };
    // The counts are given by hand and have to match the tables above; a larger one would read
    // past the end.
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
    // Sets what the two plans have in common; b is left as ShellInput has it, since neither plan
    // uses it.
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
    // Point numbers start at 1, as DrawGridNumbers prints them.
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

void CTotalData2::ReadExtra(CJsRecordReader &rd) {
    static const char *const names[3] = {"轴心距eα", "轴心距e1α", "支座条件"};
    // One byte more than the longest string the scanner stores, for the terminator. The word goes
    // into `support` only when all three values were read.
    char word[JSVsscanf::kVsscanfStringMax + 1] = "";
    if (!KvScanWhole(rd, names, 3, "%d,%d,%s", &eAlpha, &e1Alpha, word))
        return;
    support = word;
}
void CTotalData2::CheckExtra(ShellRangeCheck &check) const {
    check.Range("轴心距eα", eAlpha, 0, kMaxBeam);
    check.Range("轴心距e1α", e1Alpha, 0, kMaxBeam);
    // The words are compared whole, so an empty or differently spelled support is refused.
    if (support != "简支" && support != "嵌固" && support != "弹性")
        check.Fail("支座条件 " + support + " 不是简支、嵌固或弹性");
}
void CTotalData2::WriteExtra(FILE *fp) const {
    std::fprintf(fp, "%d,%d,%s\n", eAlpha, e1Alpha, support.c_str());
}
