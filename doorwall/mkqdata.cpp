// Door-frame wall module: data, result and project record files, and the
// exchange of sizes and loads with the load program.
#include "doorwall/mkqdata.h"
#include "folderkit/write_kind.h"

#include "corekit/table.h"
#include "matcodes.h"
#include "memberkit.h"
#include "winapi.h"

#include <cmath>
#include <cstdlib>
#include <string>

// Keeps the input, results and project record of the door-frame wall in tagged text files and
// exchanges sizes and loads with the load program through a profile file. The three globals are
// the module's working set, and the project record has no input of its own: it writes and reads
// G_MkqData. Record readers fill a temporary, check it and copy it over only when everything
// passed, so a refused record leaves the object as it was. Writers and readers share a fixed order
// of lines and fields, which has to be changed on both sides together.
CMkqData G_MkqData;
CMkqResult G_MkqResult;
CMkqBaseData G_MkqBaseData;

namespace {

// Largest size or load a record may hold; beyond it a value is a damaged file.
constexpr float kMaxValue = 1.0e6f;

const char *kSideTitleFormats[2] = {"计算简图(%s)", "配筋简图(%s)"};

// Runs only after every line has been scanned, so no check sees a half-filled input. Sizes can't
// be negative, but loads may have either sign.
void RangeInput(CJsRecordReader &rd, const MkqInput &d) {
    rd.Range("门类型", d.doorType, 0, 1);
    rd.Range("门洞宽(mm)", d.doorWidth, 0.0f, kMaxValue);
    rd.Range("门洞高(mm)", d.doorHeight, 0.0f, kMaxValue);
    rd.Range("是否绘制荷载", d.drawLoads, 0, 1);
    for (const MkqSide &s : d.sides) {
        for (float v : {s.length, s.thickness, s.haunch, s.sideWallThickness, s.bevelDx, s.bevelDy,
                        s.bearingWidth, s.pointLoadPos, s.uniformLoadWidth})
            rd.Range("门框墙尺寸(mm)", v, 0.0f, kMaxValue);
        for (float v : {s.pointLoad, s.horizontalLoad, s.uniformLoad})
            rd.Range("荷载", v, -kMaxValue, kMaxValue);
    }
    rd.ConcreteGrade("混凝土强度等级", d.concreteGrade);
    rd.RebarGrade("纵筋级别", d.mainBarGrade);
    rd.RebarGrade("箍筋级别", d.stirrupGrade);
    rd.Range("保护层(mm)", d.cover, 0.0f, kMaxValue);
    rd.Range("蒸气养护", d.steamCured, 0, 1);
    // The lower limits above zero here and for the drawing scales keep a factor or scale of 0 out
    // of the input.
    rd.Range("配筋调整系数", d.rebarFactor, 0.01f, 100.0f);
    for (int v : {d.mainDiaMin, d.mainDiaMax, d.mainDiaBest, d.stirrupDiaMin, d.stirrupDiaMax,
                  d.stirrupDiaBest})
        rd.Range("钢筋直径(mm)", v, 0, 100);
    for (int v : {d.stirrupSpacingMin, d.stirrupSpacingMax, d.stirrupSpacingBest})
        rd.Range("箍筋间距(mm)", v, 0, 100000);
    rd.Range("配筋图比例", d.rebarDrawingScale, 0.001f, kMaxValue);
    for (float v : d.drawingScales)
        rd.Range("简图比例", v, 0.001f, kMaxValue);
}

// A number of the exchange file; false (out untouched) when the key is
// missing or its value is not a plain number.
bool IniNumber(const std::string &path, const char *section, const char *key, float *out) {
    const std::string v = KvGetProfileString(section, key, std::string(), path, 260);
    if (v.empty())
        return false;
    float f;
    // A number beyond kMaxValue in either direction is treated like a missing one, so the caller
    // keeps its old value.
    if (!KvParseFloatText(v, &f) || std::fabs(f) > kMaxValue)
        return false;
    *out = f;
    return true;
}

// Load positions of a side from the leaf's bearing width b: the reaction at a
// third of the truncated width from the opening, the uniform load up to it.
void PlaceFlatLoads(MkqSide &s, float b) {
    s.bearingWidth = b;
    // The fraction is dropped before the positions are worked out, while bearingWidth keeps it.
    // With a length of 500 and b = 100.8, g is 100, the point load sits at 466.67 and the uniform
    // load covers 400.
    const int g = static_cast<int>(b);
    s.pointLoadPos = s.length - g / 3.0f;
    s.uniformLoadWidth = s.length - g;
}

// Opens a module file, reads it with `read` (1 read) and closes it.
template <typename F> int ReadTagged(const char *path, F read) {
    // A null path is handled like a file that can't be opened and gives 0. The file is closed
    // whether or not the reading succeeded.
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    const int ok = read(fp);
    fclose(fp);
    return ok;
}

// Writes a module file through `write`; 1 when the file was saved.
template <typename F> int WriteTagged(const char *path, F write) {
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return 0;
    write(fp);
    // Buffered text may reach the disk only at fclose, so a full disk can first show up here. That
    // is why its result decides whether the file counts as saved.
    return fclose(fp) == 0 ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------- CMkqData

CMkqData::CMkqData() {
    moduleName = "MKQ";
    moduleTitle = "门框墙计算及绘图";
    modifyTitle = "门框墙配筋修改";
    dataFileTitle = "门框墙数据文件";
    resultFileTitle = "门框墙结果文件";
    // Two titles per side, calculation sketch then reinforcement sketch, take indexes 0 to 7, and
    // the combined drawing takes 8. The calculation book and SetFileName rely on these positions.
    std::vector<std::string> titles;
    for (int s = 0; s < 4; ++s)
        for (const char *f : kSideTitleFormats)
            titles.push_back(KvFormat(f, G_strMkqSides[s]));
    titles.push_back("配筋图(全部)");
    SetDrawingTitles(titles);
    frameFlags[0] = frameFlags[1] = frameFlags[2] = 0;
    frameFlags[3] = 1;
}

// Writes seven lines: door, four sides, materials with bar limits, and drawing scales. ReadRecord
// expects the same field counts of 5, 12, 15 and 11. Only a null file gives 0; write errors are
// left for the caller to find at fclose.
int CMkqData::WriteRecord(FILE *fp) const {
    if (!fp)
        return 0;
    KvFprintf(fp, "%d,%f,%f,%d,%d\n", doorType, doorWidth, doorHeight, drawLoads, spareFlag);
    for (const MkqSide &s : sides)
        KvFprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n", s.length, s.thickness, s.haunch,
                  s.sideWallThickness, s.bevelDx, s.bevelDy, s.bearingWidth, s.pointLoadPos,
                  s.pointLoad, s.horizontalLoad, s.uniformLoadWidth, s.uniformLoad);
    KvFprintf(fp, "%d,%d,%d,%f,%d,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", concreteGrade, mainBarGrade,
              stirrupGrade, cover, steamCured, rebarFactor, mainDiaMin, mainDiaMax, mainDiaBest,
              stirrupDiaMin, stirrupDiaMax, stirrupDiaBest, stirrupSpacingMin, stirrupSpacingMax,
              stirrupSpacingBest);
    KvFprintf(fp, "%f", rebarDrawingScale);
    // Writes the whole array, while the reader expects exactly ten scales after the first number,
    // so a change of the array size also changes the record format.
    for (float v : drawingScales)
        KvFprintf(fp, ",%f", v);
    KvFprintf(fp, "\n");
    return 1;
}

// Expects the file to stand just after the tag, which the callers have already checked; they pass
// 1 as linesRead.
int CMkqData::ReadRecord(FILE *fp, const std::string &path, int linesRead) {
    if (!fp)
        return 0;
    // Works on a copy, so a damaged line or a value out of range leaves this object unchanged.
    // CopyInput below is the single point where the new values take effect.
    MkqInput d = *this;
    CJsRecordReader rd(fp, path, linesRead);
    rd.ScanAll(5, "%d,%f,%f,%d,%d", &d.doorType, &d.doorWidth, &d.doorHeight, &d.drawLoads,
               &d.spareFlag);
    for (MkqSide &s : d.sides)
        rd.ScanAll(12, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &s.length, &s.thickness, &s.haunch,
                   &s.sideWallThickness, &s.bevelDx, &s.bevelDy, &s.bearingWidth, &s.pointLoadPos,
                   &s.pointLoad, &s.horizontalLoad, &s.uniformLoadWidth, &s.uniformLoad);
    rd.ScanAll(15, "%d,%d,%d,%f,%d,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d", &d.concreteGrade,
               &d.mainBarGrade, &d.stirrupGrade, &d.cover, &d.steamCured, &d.rebarFactor,
               &d.mainDiaMin, &d.mainDiaMax, &d.mainDiaBest, &d.stirrupDiaMin, &d.stirrupDiaMax,
               &d.stirrupDiaBest, &d.stirrupSpacingMin, &d.stirrupSpacingMax,
               &d.stirrupSpacingBest);
    float *sc = d.drawingScales;
    rd.ScanAll(11, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &d.rebarDrawingScale, &sc[0], &sc[1], &sc[2],
               &sc[3], &sc[4], &sc[5], &sc[6], &sc[7], &sc[8], &sc[9]);
    if (rd.Ok())
        RangeInput(rd, d);
    if (!rd.Ok())
        return rd.Refuse();
    d.currentSide = currentSide;
    CopyInput(d);
    return 1;
}

// The tag is checked before any field is read. The extra argument 1 has to match the one in
// SaveData; result files use the same tag without it.
int CMkqData::LoadData(const char *path) {
    return ReadTagged(
        path, [&](FILE *fp) { return CheckBiaoShi(fp, kTag, 1) ? ReadRecord(fp, path, 1) : 0; });
}

int CMkqData::SaveData(const char *path) {
    return WriteTagged(path, [&](FILE *fp) {
        SetBiaoShi(fp, kTag, 1);
        WriteRecord(fp);
    });
}

// Gives the caller an object of its own to read a file into, leaving this one alone.
std::unique_ptr<CJsDataBase> CMkqData::NewForReading() const {
    auto read = std::make_unique<CMkqData>();
    read->CopyInput(*this); // what the file does not hold stays equal
    return read;
}

// Hands the door type and opening to the load program. The type is stored from 0 but exported from
// 1, and the sizes are rounded to whole numbers, so 1500.4 is written as 1500.
int CMkqData::ExportSizes() {
    const std::string ini = KvExchangeFilePath();
    constexpr KvWriteKind kExchange = KvWriteKind::Exchange;
    bool ok = KvWriteProfileString("MKQCC", "Type", KvFormat("%d", doorType + 1), ini, kExchange);
    // The write comes before && ok so that a failed entry doesn't stop the later ones from being
    // tried.
    ok = KvWriteProfileString("MKQCC", "Width", KvFormat("%.0f", doorWidth), ini, kExchange) && ok;
    ok =
        KvWriteProfileString("MKQCC", "Height", KvFormat("%.0f", doorHeight), ini, kExchange) && ok;
    ok = KvWriteProfileString("MKQCC", "IsXB", KvFormat("%d", isXB), ini, kExchange) && ok;
    return ok ? 1 : 0;
}

// Mode 1 takes over loads, mode 0 takes over sizes, and any other mode returns 0. Each key is
// optional: a missing or unreadable one leaves the old value, and the call still returns 1. Loads
// depend on doorType, the opening and the side lengths, so these must be up to date before a mode
// 1 call.
int CMkqData::ImportLoads(const char *path, int mode) {
    if (!path || (mode != 0 && mode != 1))
        return 0;
    // Opening the file first separates a missing file, which returns 0, from missing keys, which
    // are just skipped.
    FILE *probe = KvFopen(path, "rt");
    if (!probe)
        return 0;
    fclose(probe);
    const std::string ini = path;
    MkqSide &L = sides[0], &R = sides[1], &U = sides[2], &D = sides[3];
    if (mode == 1) {
        float qe;
        // A value of 0.05 in the file becomes 50 on all four sides.
        if (IniNumber(ini, "MKQQE", "QE", &qe)) // N/mm² -> kPa
            for (MkqSide &s : sides)
                s.uniformLoad = qe * 1000.0f;
        float v;
        if (doorType == 0) {
            if (IniNumber(ini, "PBMKQHZ", "MSWidth", &v)) {
                // The leaf overlaps the opening equally on both sides: a leaf width of 1700 over
                // an opening of 1500 leaves 100 for each.
                const float b = (v - doorWidth) * 0.5f;
                PlaceFlatLoads(L, b);
                PlaceFlatLoads(R, b);
            }
            if (IniNumber(ini, "PBMKQHZ", "MSHeight", &v)) {
                const float b = (v - doorHeight) * 0.5f;
                PlaceFlatLoads(U, b);
                PlaceFlatLoads(D, b);
            }
            // Suffix 1 goes to sides 2 and 3, suffix 2 to sides 0 and 1; the horizontal loads
            // follow the same pairing.
            if (IniNumber(ini, "PBMKQHZ", "Verq1", &v))
                U.pointLoad = D.pointLoad = v;
            if (IniNumber(ini, "PBMKQHZ", "Verq2", &v))
                L.pointLoad = R.pointLoad = v;
            if (IniNumber(ini, "PBMKQHZ", "Horq1", &v))
                U.horizontalLoad = D.horizontalLoad = v;
            if (IniNumber(ini, "PBMKQHZ", "Horq2", &v))
                L.horizontalLoad = R.horizontalLoad = v;
        } else {
            // In this branch the reaction acts at half the width v, not at a third, and nothing is
            // truncated. With a length of 500 and v = 120 the point load is at 440 and the uniform
            // load covers 380. Only sides 0 and 1 are changed.
            if (IniNumber(ini, "GXMKQHZ", "x", &v))
                for (MkqSide *s : {&L, &R}) {
                    s->bevelDx = v;
                    s->pointLoadPos = s->length - v / 2.0f;
                    s->uniformLoadWidth = s->length - v;
                }
            if (IniNumber(ini, "GXMKQHZ", "y", &v))
                L.bevelDy = R.bevelDy = v;
            if (IniNumber(ini, "GXMKQHZ", "Verq2", &v))
                L.pointLoad = R.pointLoad = v;
            if (IniNumber(ini, "GXMKQHZ", "Horq2", &v))
                L.horizontalLoad = R.horizontalLoad = v;
        }
        return 1;
    }
    // mode 0: sizes of the load program's wave-elimination record
    int xb;
    const std::string xbText = KvGetProfileString("XB2MKQ", "XB", std::string(), ini, 260);
    if (!xbText.empty() && KvParseIntText(xbText, &xb))
        isXB = xb;
    // The results are ignored because a missing key is meant to leave the present size.
    IniNumber(ini, "XB2MKQ", "DW", &doorWidth);
    IniNumber(ini, "XB2MKQ", "DH", &doorHeight);
    // The exchange file numbers the sides differently: side 0 is read from SIZE-3, side 1 from
    // SIZE-1, side 2 from SIZE-2 and side 3 from SIZE-0.
    static const int kKeys[4] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        MkqSide &s = sides[i];
        const std::string v =
            KvGetProfileString("XB2MKQ", KvFormat("SIZE-%d", kKeys[i]), std::string(), ini, 260);
        if (v.empty())
            continue;
        // Scanned into a copy, because a short entry would already have overwritten the first
        // fields when the count turns out not to be 6. Such a side is skipped and the others are
        // still read.
        MkqSide t = s;
        if (JSVsscanf::vsscanf(v.c_str(), "%f,%f,%f,%f,%f,%f", &t.length, &t.thickness, &t.haunch,
                               &t.sideWallThickness, &t.bevelDx, &t.bevelDy) != 6)
            continue;
        bool inRange = true;
        // Written as a positive test, so a value that is not a number fails it too.
        for (float f : {t.length, t.thickness, t.haunch, t.sideWallThickness, t.bevelDx, t.bevelDy})
            inRange = inRange && f >= 0 && f <= kMaxValue;
        if (!inRange)
            continue;
        s = t;
        // The load positions depend on the length just read, so they are derived again from the
        // bearing width kept in s. Here the third itself is truncated: a length of 500 and a
        // bearing width of 100 give 467 and 400.
        s.pointLoadPos = s.length - static_cast<int>(s.bearingWidth / 3);
        s.uniformLoadWidth = s.length - s.bearingWidth;
    }
    return 1;
}

int CMkqData::GetStrengthFactors(float *gMain, float *gStirrup, float *gConcrete) const {
    // The design objects' own dynamic strengths divided by the static ones,
    // so the factors printed are those the design uses.
    auto gamma = [](int grade) {
        PjStrength s;
        Rein_Prop r;
        // The tests run from left to right, so r.fy is looked at only after the lookup has filled
        // r. An unknown grade or a static strength of 0 gives the neutral factor 1 instead of a
        // division by zero.
        if (!GetKvStrength(s, 30, grade, grade, 0) || !get_rein_property(grade, &r) || r.fy <= 0)
            return 1.0f;
        return s.fy / r.fy;
    };
    if (gMain)
        *gMain = gamma(mainBarGrade);
    if (gStirrup)
        *gStirrup = gamma(stirrupGrade);
    if (gConcrete) {
        // Steam curing lowers the factor by a tenth: 1.5 becomes 1.35 for grades up to 55, and 1.4
        // becomes 1.26 above that. Any of the three output pointers may be null.
        float g = concreteGrade <= 55 ? 1.5f : 1.4f;
        *gConcrete = steamCured == 1 ? g * 0.9f : g;
    }
    return 1;
}

// ---------------------------------------------------------------- CMkqResult

int CMkqResult::WriteRecord(FILE *fp) const {
    if (!fp)
        return 0;
    // Each side takes two lines, 16 numbers and then six bar texts, so the record has eight lines
    // in side order.
    for (const MkqSideResult &r : sideResults) {
        KvFprintf(fp, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%d,%d,%d,%f,%f\n", r.method, r.qh, r.qv,
                  r.moment, r.shearSpan, r.z, r.a, r.as, r.asSpare, r.asv, r.hh, r.sectionOk,
                  r.bendState, r.shearState, r.tieSpacingH, r.tieSpacingV);
        KvFprintf(fp, "%s,%s,%s,%s,%s,%s\n", r.barMain.c_str(), r.barMain2.c_str(),
                  r.barTieH.c_str(), r.barTieV.c_str(), r.barDistH.c_str(), r.barDistV.c_str());
    }
    return 1;
}

int CMkqResult::ReadRecord(FILE *fp, const std::string &path, int linesRead) {
    if (!fp)
        return 0;
    // All four sides are collected here first; sideResults is replaced only after the last one has
    // passed.
    MkqSideResult tmp[4];
    CJsRecordReader rd(fp, path, linesRead);
    for (MkqSideResult &r : tmp) {
        rd.ScanAll(16, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%d,%d,%d,%f,%f", &r.method, &r.qh, &r.qv,
                   &r.moment, &r.shearSpan, &r.z, &r.a, &r.as, &r.asSpare, &r.asv, &r.hh,
                   &r.sectionOk, &r.bendState, &r.shearState, &r.tieSpacingH, &r.tieSpacingV);
        // One more byte than kBarBytes leaves room for the terminator. The %99s widths below need
        // buffers of at least 100 bytes, so both have to be changed together.
        char b[6][kBarBytes + 1] = {};
        rd.ScanAll(6, "%99s,%99s,%99s,%99s,%99s,%99s", b[0], b[1], b[2], b[3], b[4], b[5]);
        // Leaves the loop before the texts and numbers of a failed scan are used; the test after
        // the loop then refuses the record.
        if (!rd.Ok())
            break;
        r.barMain = b[0], r.barMain2 = b[1], r.barTieH = b[2];
        r.barTieV = b[3], r.barDistH = b[4], r.barDistV = b[5];
        rd.Range("验算方法", r.method, 0, 2);
        rd.Range("截面验算", r.sectionOk, 0, 1);
        rd.Range("纵筋状态", r.bendState, 0, 2);
        rd.Range("箍筋状态", r.shearState, 0, 2);
        // Forces, moments and z can be negative, so the limits are the same in both directions.
        for (float v : {r.qh, r.qv, r.moment, r.shearSpan, r.z, r.a, r.as, r.asSpare, r.asv, r.hh})
            rd.Range("计算结果", v, -1e30f, 1e30f);
        rd.Range("拉筋间距(mm)", r.tieSpacingH, 0.0f, 100000.0f);
        rd.Range("拉筋间距(mm)", r.tieSpacingV, 0.0f, 100000.0f);
    }
    if (!rd.Ok())
        return rd.Refuse();
    for (int i = 0; i < 4; ++i)
        sideResults[i] = tmp[i];
    return 1;
}

int CMkqResult::LoadData(const char *path) {
    return ReadTagged(path, [&](FILE *fp) {
        return CheckBiaoShi(fp, CMkqData::kTag) ? ReadRecord(fp, path, 1) : 0;
    });
}

int CMkqResult::SaveData(const char *path) {
    return WriteTagged(path, [&](FILE *fp) {
        SetBiaoShi(fp, CMkqData::kTag);
        WriteRecord(fp);
    });
}

// ---------------------------------------------------------------- CMkqBaseData

int CMkqBaseData::SaveData(const char *path) {
    // The order in the file is tag, input record, then the base class part, and LoadData reads it
    // back the same way. Failure to open and failure to close both go through ReportSaveFailure.
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return ReportSaveFailure(path ? path : "");
    CJsBaseData::SetBiaoShi(fp, kTag);
    G_MkqData.WriteRecord(fp);
    CJsBaseData::SaveData(fp);
    if (fclose(fp) != 0)
        return ReportSaveFailure(path);
    return 1;
}

int CMkqBaseData::LoadData(const char *path) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    int ok = 0;
    // The input record has to be read before the base part, since that moves the file position to
    // where the base part begins. A wrong tag stops the reading before G_MkqData is touched.
    if (CJsBaseData::CheckBiaoShi(fp, kTag) && G_MkqData.ReadRecord(fp, path, 1))
        ok = CJsBaseData::LoadData(fp) ? 1 : 0;
    fclose(fp);
    return ok;
}

namespace {
// The project record over input values of its own: G_MkqData holds them only
// while the record reads or writes, and then gets its own back.
class CMkqOwnInput : public CMkqBaseData {
  public:
    using CMkqBaseData::LoadData;
    using CMkqBaseData::SaveData;
    // Takes a copy of the input as it is in G_MkqData at this moment; later edits of the global
    // don't reach m_input.
    explicit CMkqOwnInput(const CMkqBaseData &record) : CMkqBaseData(record), m_input(G_MkqData) {}
    int LoadData(const char *path) override {
        return Lend([&] { return CMkqBaseData::LoadData(path); });
    }
    int SaveData(const char *path) override {
        return Lend([&] { return CMkqBaseData::SaveData(path); });
    }

  private:
    // Swaps this object's input into G_MkqData, runs the load or save and swaps back. While run is
    // active, any code that reads the global sees the lent values.
    template <class F> int Lend(F run) {
        const MkqInput global = G_MkqData;
        G_MkqData.CopyInput(m_input);
        const int result = run();
        // Taken back before the global is restored, otherwise the values just loaded would be
        // lost.
        m_input = G_MkqData;
        G_MkqData.CopyInput(global);
        return result;
    }
    MkqInput m_input;
};
} // namespace

std::unique_ptr<CJsBaseData> CMkqBaseData::NewForReading() const {
    return std::make_unique<CMkqOwnInput>(*this);
}

int CMkqBaseData::SetFileName(const std::string &name) {
    m_strFileName = name;
    // Clears the old entries first, so that a second call replaces the list instead of adding nine
    // more.
    ClearResults();
    // Names count from 1 while titles count from 0: for the name M1, title 0 goes with
    // M1_MKQ_jt_01.dxf and title 8 with M1_MKQ_jt_09.dxf. All nine entries share M1.RTF.
    for (int n = 0; n < 9; ++n)
        AddResult(G_MkqData.drawingTitles[n], KvFormat("%s_MKQ_jt_%02d.dxf", name.c_str(), n + 1),
                  name + ".RTF");
    return 0;
}
