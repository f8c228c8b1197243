/*
 * Keeps the sizes of a one- or two-chamber 消波系统, stores them in a record file and draws them as a
 * DXF sketch, and brings the sizing program's calculation book into the project. LoadData and
 * TakeExchangeSizes both fill a copy of the record, run CheckSizes on it and assign it back when
 * it passes. DrawSketch takes the exchanged sizes first and then calls WriteSketch, which checks
 * again, derives the openings and positions through GeometryOf and draws the plan and sections on
 * one sheet. SetFileName has to come before WriteCalcBook, which builds its path from the stored
 * name.
 */
#include "loads/kuosan.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include "corekit/record_fields.h"
#include "penkit.h"
#include "services/toolpath.h"
#include "winapi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

CKuoSanData G_KuoSanData;

namespace {
// SaveData writes this tag at the head of the record and LoadData refuses a file without it, so
// changing the text would shut out records saved earlier.
constexpr const char *kTag = "KuoSan_V10";
// One format serves both reading and writing, since %f takes a float pointer when scanning and a
// promoted double when printing. The order is part of the file format: Hg2 stands between Height2
// and Length2.
constexpr const char *kLine2 = "%d,%f,%f,%f,%f,%f,%f,%f\n";
constexpr const char *kSection = "XBXTCC";
// Largest size taken from a file (the sizing program's own limit).
constexpr float kMaxSizeMm = 50000;
// The openings stand this far below the lower chamber's ceiling.
constexpr float kOpeningBelowCeiling = 1000;
// Opening width = narrower chamber's width / this.
constexpr float kOpeningWidthRatio = 2.5f;

constexpr const char *kWallLayer = "WALL";
constexpr const char *kWallColor = "7";
constexpr const char *kOpeningLayer = "WINDOW";
constexpr const char *kOpeningColor = "2";
constexpr const char *kMarkColor = "4";
constexpr int kThin = CPenSGT::LT_THIN;
constexpr int kDashDot = CPenSGT::LT_DASHDOT;
constexpr int kDashed = CPenSGT::LT_DASHED;

std::string Mm(float v) {
    return KvPlainNumber(v);
}

// v as the record's line writes it.
std::string FixedText(float v) {
    // 64 bytes are enough for any float: the largest one takes 39 digits, a point, six decimals
    // and a sign.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return buf;
}

// "" when 0 < v <= the largest size (0 <= v with zeroAllowed), else the message.
std::string SizeOutOfRange(const char *label, const char *key, float v, bool zeroAllowed) {
    // The upper limit itself is allowed, so 50000 passes. NaN and infinity are refused here, which
    // lets the later geometry rely on ordinary numbers.
    const bool ok = std::isfinite(v) && (zeroAllowed ? v >= 0 : v > 0) && v <= kMaxSizeMm;
    if (ok)
        return {};
    return std::string(label) + " " + key + " = " + Mm(v) + " mm 不在" +
           (zeroAllowed ? "0" : "0 (不含)") + " 至 " + Mm(kMaxSizeMm) + " mm 之内";
}

// The sizes as the sketch uses them.
struct Geometry {
    bool twoLevel;
    // Inner sizes in mm, 1 for the first chamber and 2 for the second. With one chamber the second
    // set repeats the first, so the drawing code can use it without asking.
    float W1, H1, L1, W2, H2, L2;
    // b0 and h0 are the width and height of the openings. e and f are half the width by which the
    // first chamber exceeds the second, and 0 otherwise.
    float b0, h0, e, f;
    // Positions along the axis: X2 is the end of the first chamber, X3 the start of the last
    // chamber and XE its end.
    float X2, X3, XE;
};

// X3 and XE depend on m_fWallThick, so WriteSketch sets that field before it calls this.
// CheckSizes may call it earlier, as it uses nothing but h0, which does not depend on the wall.
Geometry GeometryOf(const CKuoSanData &d) {
    Geometry g{};
    g.twoLevel = d.XBType != 1;
    g.W1 = d.Width1, g.H1 = d.Height1, g.L1 = d.Length1;
    if (g.twoLevel) {
        g.W2 = d.Width2, g.H2 = d.Height2, g.L2 = d.Length2;
    } else { // one chamber: nothing of a second one's values enters the drawing
        g.W2 = g.W1, g.H2 = g.H1, g.L2 = g.L1;
    }
    // The smaller chamber governs, so that one opening size fits both. Widths of 3000 and 2500
    // give b0 = 1000; heights of 3200 and 3000 give h0 = 2000. A height of 1000 or less makes h0
    // zero or negative, which CheckSizes refuses.
    g.b0 = std::min(g.W1, g.W2) / kOpeningWidthRatio;
    g.h0 = std::min(g.H1, g.H2) - kOpeningBelowCeiling;
    g.e = g.twoLevel && d.Width1 > d.Width2 ? (d.Width1 - d.Width2) / 2 : 0;
    g.f = g.twoLevel && g.W2 < g.W1 ? (g.W1 - g.W2) / 2 : 0;
    // 1800 is the 1000 in front of the first wall plus its thickness of 800. It has to change
    // together with the thickness set in WriteSketch. With L1 = 4000 and L2 = 3000, X2 is 5800, X3
    // is 6600 and XE is 9600; with one chamber X3 is 1800 and XE equals X2.
    g.X2 = 1800 + g.L1;
    g.X3 = g.twoLevel ? g.X2 + d.m_fWallThick : 1800;
    g.XE = g.X3 + g.L2;
    return g;
}

struct Pt {
    float x, y;
};

void Run(CPenSGT &pen, std::initializer_list<Pt> pts, int type = kThin,
         const char *layer = kWallLayer, const char *color = kWallColor) {
    std::vector<float> xs, ys;
    for (const Pt &p : pts) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    pen.Draw_PLine(type, static_cast<int>(xs.size()), xs.data(), ys.data(), false, layer, color);
}

void Line(CPenSGT &pen, float x1, float y1, float x2, float y2, int type = kThin,
          const char *layer = kWallLayer, const char *color = kWallColor) {
    pen.Draw_Line(type, x1, y1, x2, y2, false, layer, color);
}

void Rect(CPenSGT &pen, float x, float y, float w, float h, const char *layer, const char *color) {
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    pen.Draw_PLine(kThin, 4, xs, ys, true, layer, color);
}

void Opening(CPenSGT &pen, float x1, float y1, float x2, float y2, int type = kThin) {
    Line(pen, x1, y1, x2, y2, type, kOpeningLayer, kOpeningColor);
}

// Draws into the component pen, puts it into the sheet at (dx, dy) and empties it.
template <class F> void Component(CPenSGT &sheet, CPenSGT &part, float dx, float dy, F draw) {
    draw(part);
    sheet.InsertDxf(&part, dx, dy, 0.0f, 1.0f, 1.0f);
    // Without this the next component would put these entities into the sheet a second time.
    part.ClearAllEntity();
}

// A section across a chamber of width W and height H, lower-left at (D, y0).
void CrossSection(CPenSGT &sheet, const Geometry &g, float D, float y0, float W, float H,
                  const char *label) {
    // The outer rectangle leaves 500 of concrete on each side of the chamber, and the strip below
    // is 100 thick and 100 wider at each end. For W = 3000 the widths are 4000, 3000 and 4200.
    Rect(sheet, D, y0, W + 1000, H + 1000, kWallLayer, kWallColor);
    Rect(sheet, D + 500, y0 + 500, W, H, kWallLayer, kWallColor);
    Rect(sheet, D - 100, y0 - 100, W + 1200, 100, kWallLayer, kWallColor);
    // The dashed outline is the wide mouth of the stepped opening, halfway between chamber and
    // clear opening in both directions. For W = 3000 and b0 = 1200 it starts 450 from the side and
    // is 2100 wide; for H = 3000 and h0 = 2000 it is 2600 high.
    const float x1 = D + 500 + (W - g.b0) / 4;
    const float yt = y0 + 500 + (H + g.h0 + 200) / 2;
    const float xr = x1 + (W + g.b0) / 2;
    Run(sheet, {{x1, y0 + 500}, {x1, yt}, {xr, yt}, {xr, y0 + 500}}, kDashed, kOpeningLayer,
        kOpeningColor);
    // The clear opening is centred in the chamber. Its sill is 200 above the floor, which itself
    // lies at y0 + 500.
    const float xo = D + 500 + (W - g.b0) / 2;
    Rect(sheet, xo, y0 + 700, g.b0, g.h0, kOpeningLayer, kOpeningColor);
    Run(sheet,
        {{xo, y0 + 700}, {xo + g.b0 / 5, y0 + 700 + 4 * g.h0 / 5}, {xo + g.b0, y0 + 700 + g.h0}},
        kThin, kOpeningLayer, kOpeningColor);
    sheet.Draw_DrawingName(D + (W + 600) / 2, y0 - 1000, label, false, 'R');
}
} // namespace

// ---------------------------------------------------------------- record file
int CKuoSanData::SetFileName(const std::string &base) {
    m_strFileName = base;
    // Clearing first keeps a repeated call from piling up entries; DrawSketch asks for the file
    // name at index 0.
    ClearResults();
    char dxf[300];
    // A base of P1 gives P1_KuoSan_jt_01.dxf. The book is registered as P1.RTF while WriteCalcBook
    // writes P1.rtf, which Windows treats as the same file.
    std::snprintf(dxf, sizeof dxf, "%s_KuoSan_jt_%02d.dxf", base.c_str(), 1);
    AddResult("简图", dxf, base + ".RTF");
    return 1;
}

int CKuoSanData::LoadData(const char *path) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    if (!CheckBiaoShi(fp, kTag)) {
        std::fclose(fp);
        return 0;
    }
    // Read into a copy: a refused file leaves the record as it was.
    CKuoSanData r(*this);
    CJsRecordReader rd(fp, path);
    // The 8 must match the number of fields in kLine2 and of the pointers passed, in the same
    // order.
    if (KvScanWhole(rd, 8, kLine2, &r.XBType, &r.Width1, &r.Height1, &r.Length1, &r.Width2,
                    &r.Height2, &r.Hg2, &r.Length2)) {
        // "%f" writes a size below half a millionth as 0.000000: such a file
        // would not read back as the record it holds.
        const struct {
            const char *key;
            float v;
        } sizes[] = {{"Width1", r.Width1},  {"Height1", r.Height1}, {"Length1", r.Length1},
                     {"Width2", r.Width2},  {"Height2", r.Height2}, {"Hg2", r.Hg2},
                     {"Length2", r.Length2}};
        // A size of 0.0000003 is refused here, while a true zero passes and is left to CheckSizes,
        // which allows it for Hg2. The second chamber's sizes are tested even for a one-chamber
        // record, because SaveData writes them all the same.
        for (const auto &sz : sizes)
            if (sz.v != 0 && FixedText(std::fabs(sz.v)) == "0.000000")
                rd.Fail(
                    (std::string(sz.key) + " = " + Mm(sz.v) + " mm 按%f写出为0, 不能保存").c_str());
        const std::string bad = r.CheckSizes();
        if (!bad.empty())
            rd.Fail(bad.c_str());
    }
    // Failures of the scan and of both size checks gather in rd, so this one test covers them all.
    if (!rd.Ok()) {
        std::fclose(fp);
        return rd.Refuse();
    }
    // The base part follows the size line in the file, as SaveData writes it. It is read into the
    // copy too, so the record is replaced in a single step.
    r.CJsBaseData::LoadData(fp);
    std::fclose(fp);
    *this = r;
    return 1;
}

int CKuoSanData::SaveData(const char *path) {
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return ReportSaveFailure(path);
    SetBiaoShi(fp, kTag);
    std::fprintf(fp, kLine2, XBType, Width1, Height1, Length1, Width2, Height2, Hg2, Length2);
    CJsBaseData::SaveData(fp);
    // Buffered output may reach the disk only at the close, so a full disk can show up here first.
    // That is why success depends on fclose.
    return std::fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}

// ---------------------------------------------------------------- sizes
std::string CKuoSanData::CheckSizes() const {
    // Returns the first problem found, or an empty string. The type comes first because the rest
    // depends on it: GeometryOf takes every value but 1 as two chambers.
    if (XBType != 1 && XBType != 2)
        return "消波系统级数 XBType = " + std::to_string(XBType) + " 不是 1 或 2";
    struct Size {
        const char *label, *key;
        float v;
        bool used; // drawn
    } const sizes[] = {
        {"第一扩散室净宽", "Width1", Width1, true},
        {"第一扩散室净高", "Height1", Height1, true},
        {"第一扩散室净长", "Length1", Length1, true},
        {"第二扩散室净宽", "Width2", Width2, XBType == 2},
        {"第二扩散室净高", "Height2", Height2, XBType == 2},
        {"第二扩散室净长", "Length2", Length2, XBType == 2},
    };
    for (const Size &s : sizes)
        if (s.used) {
            const std::string why = SizeOutOfRange(s.label, s.key, s.v, false);
            if (!why.empty())
                return why;
        }
    // Hg2 is checked for both types and may be zero; it is stored in the record but does not enter
    // the geometry. The empty label leaves a leading blank in the message, which substr(1)
    // removes.
    std::string why = SizeOutOfRange("", "Hg2", Hg2, true);
    if (!why.empty())
        return why.substr(1);
    // Sizes can each be in range and still leave no opening. Heights of 3000 and 900 give h0 =
    // -100, and the message names Height2 as the one that governs; with equal heights it names
    // Height1.
    const Geometry g = GeometryOf(*this);
    if (!(g.h0 > 0)) {
        const bool second = g.twoLevel && Height2 < Height1;
        return std::string("洞口高度 h0 = ") + (second ? "Height2" : "Height1") + " - " +
               Mm(kOpeningBelowCeiling) + " = " + Mm(g.h0) + " mm 不大于 0 (" +
               (second ? "Height2 = " + Mm(Height2) : "Height1 = " + Mm(Height1)) + " mm)";
    }
    return {};
}

int CKuoSanData::TakeExchangeSizes() {
    const std::string ini = KvExchangeFilePath();
    CKuoSanData r(*this);
    // Exactly one of f and i is set in each row, and that decides between %f and %d when the text
    // is scanned.
    struct Key {
        const char *name;
        float *f;
        int *i;
    } const keys[] = {
        {"XBType", nullptr, &r.XBType},   {"Width1", &r.Width1, nullptr},
        {"Height1", &r.Height1, nullptr}, {"Length1", &r.Length1, nullptr},
        {"Width2", &r.Width2, nullptr},   {"Height2", &r.Height2, nullptr},
        {"Hg2", &r.Hg2, nullptr},         {"Length2", &r.Length2, nullptr},
    };
    static const std::string missing("\n"); // no trimmed value equals it
    std::string bad;
    for (const Key &k : keys) {
        // A key absent from the exchange file keeps the record's value, so the check afterwards
        // runs on the mixture of new and kept sizes.
        const std::string text = KvGetProfileString(kSection, k.name, missing, ini, 260);
        if (text == missing)
            continue; // keeps the record's value
        const int n = k.i ? JSVsscanf::vsscanf(text.c_str(), "%d", k.i)
                          : JSVsscanf::vsscanf(text.c_str(), "%f", k.f);
        // The comma needs its own test: "3,5" would scan as 3 and count as one value read.
        if (n != 1 || text.find(',') != std::string::npos) {
            bad = std::string(k.name) + " = \"" + text + "\" 不是数值";
            break;
        }
    }
    // The sizes are checked together once every key has been read; after an unreadable value there
    // is no complete set to judge.
    if (bad.empty())
        bad = r.CheckSizes();
    if (!bad.empty()) {
        KvMessageBox("消波系统程序给出的尺寸不能采用:\n" + bad +
                         "\n本项目的数据、计算书和简图没有改变。",
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    *this = r;
    return 1;
}

// ---------------------------------------------------------------- calculation book
int CKuoSanData::WriteCalcBook() {
    const std::string target = G_strWorkPath + m_strFileName + ".rtf";
    const std::string source = KvResolvePath(ResolveToolOutputPath("KSJSS", "XBJSS.txt"));
    // Without a source there can be no book for the present sizes, so an earlier one is removed
    // before the user is told.
    if (!if_file_exist(source.c_str())) {
        KvRemoveName(target);
        KvMessageBox("消波系统程序没有留下计算书:\n" + source + "\n本项目没有计算书。",
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The last three characters decide the route: an rtf book is copied byte for byte, anything
    // else is read as text and wrapped in a new RTF file. A path shorter than three characters is
    // compared whole.
    std::string tail = source.size() >= 3 ? source.substr(source.size() - 3) : source;
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // of a Chinese path can be as plain char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string report = KvResolvePath(target);
    bool written = false;
    if (tail == "rtf") {
        std::string bytes;
        if (!KvReadBinaryFile(source, bytes, KvReadKind::Book)) {
            const std::string why = KvReadFailText(KvReadKind::Book, "", "\n");
            KvRemoveName(report); // it belongs to other sizes
            KvMessageBox("消波系统程序的计算书不能读取:\n" + source + why + "\n本项目没有计算书。",
                         std::string(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        written = KvWriteBinaryFile(report, bytes, KvWriteKind::Book);
    } else {
        CRTF rtf;
        if (rtf.Open(report.c_str())) {
            rtf.TransInTextFile(source.c_str()); // a book that cannot be read gives an empty report
            // Opening alone does not count as success; written stays false unless Close reports 1.
            written = rtf.Close() == 1;
        }
    }
    if (written)
        return 1;
    // The report on disk belongs to other sizes: removed where it can be, so
    // it is never taken for this run's; a protected one is said to be old.
    const bool canWrite = KvCanWriteFile(report);
    if (canWrite)
        KvRemoveName(report);
    // Asked after the removal attempt, so it tells whether an old book is really still there.
    // canWrite chooses the first line of the message and old the last.
    const bool old = if_file_exist(report.c_str()) != 0;
    KvMessageBox(std::string(canWrite ? kKvRunFileWriteFailed : kKvRunFileNotWritable) + "\n" +
                     report + "\n" +
                     (old ? "计算书没有更新, 它仍是以前的尺寸的计算书。" : "本项目没有计算书。"),
                 std::string(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// ---------------------------------------------------------------- sketch
int CKuoSanData::DrawSketch() {
    // When the sizes are refused the method ends before WriteSketch, so a sketch already on disk
    // is left as it was.
    if (!TakeExchangeSizes())
        return 0;
    return WriteSketch(G_strWorkPath + GetDxfFileName(0));
}

int CKuoSanData::WriteSketch(const std::string &path) {
    // Checked here as well, because this method can be called without DrawSketch and would
    // otherwise draw from unchecked sizes.
    const std::string bad = CheckSizes();
    if (!bad.empty()) {
        KvMessageBox("消波系统简图不能绘制:\n" + bad, std::string(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // These must be set before GeometryOf, which adds m_fWallThick to X2. The steps, 450 and 350,
    // are the depths within the wall at which an opening narrows.
    m_fWallThick = 800;
    m_fOuterThick = 500;
    m_fStep1 = 450;
    m_fStep2 = 350;
    const Geometry g = GeometryOf(*this);
    m_fOpenWidth = g.b0;
    m_fOpenHeight = g.h0;
    const float s1 = m_fStep1, s2 = m_fStep2, wt = m_fWallThick, ot = m_fOuterThick;
    const float b0 = g.b0, h0 = g.h0, W1 = g.W1, W2 = g.W2, H1 = g.H1, H2 = g.H2, L1 = g.L1,
                L2 = g.L2, X2 = g.X2, X3 = g.X3, XE = g.XE;
    // Distance from a chamber's side to the edge of the clear opening: W1 = 3000 and b0 = 1200
    // give c1 = 900.
    const float c1 = (W1 - b0) / 2, c2 = (W2 - b0) / 2;

    auto sheetPen = std::make_unique<CPenSGT>();
    auto partPen = std::make_unique<CPenSGT>();
    CPenSGT &sheet = *sheetPen, &part = *partPen;

    // --- plan, upper half
    Component(sheet, part, 0, W1 / 2, [&](CPenSGT &p) {
        // Local y = 0 is the chamber's side and negative y runs towards the axis. The wall face
        // steps in by c1 / 2 and, after s1, by the full c1. For W1 = 3000 and b0 = 1200 the
        // half-opening is 1050 and then 600.
        Run(p, {{0, 0},
                {1000, 0},
                {1000, -c1 / 2},
                {1000 + s1, -c1 / 2},
                {1000 + s1, -c1},
                {1000 + wt, -c1},
                {1000 + wt, 0}});
    });
    if (g.twoLevel)
        Component(sheet, part, 1800, W1 / 2, [&](CPenSGT &p) {
            // The last point lies at W1 / 2 - c1 + c2, which equals W2 / 2, so the outline meets
            // the next component exactly. With W1 = 3000, W2 = 2400 and b0 = 1200 that is 1500 -
            // 900 + 600 = 1200.
            Run(p, {{0, 0},
                    {L1, 0},
                    {L1, -c1 / 2},
                    {L1 + s1, -c1 / 2},
                    {L1 + s1, -c1},
                    {L1 + wt, -c1},
                    {L1 + wt, -c1 + c2}});
        });
    Component(sheet, part, X3, W2 / 2, [&](CPenSGT &p) {
        // e and f make up for a narrower second chamber: the end wall still reaches 1000 beyond
        // the wider chamber's side, and the short line starts at the outer face A.
        Run(p, {{0, 0}, {L2, 0}, {L2, -c2}, {L2 + s2, -c2}, {L2 + s2, 1000 + g.e}});
        Line(p, L2, 1000 + g.e, L2, ot + g.f);
    });
    const float A = std::max(W1, W2) / 2 + ot;
    Line(sheet, 0, A, XE, A);
    // the lower half: the upper one turned a half-turn about the axis
    part.InsertDxf(&sheet, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    // A rotation by pi, held as a 3 by 3 matrix. At this point the sheet must hold nothing but the
    // upper half, since all that was drawn before the copy is turned and doubled.
    float lamda[9];
    form_euler_lamda(0, std::numbers::pi_v<float>, 0, lamda);
    sheet.InsertDxf(&part, 0.0f, 0.0f, lamda);
    part.ClearAllEntity();

    // openings of the perforated walls and of the end wall
    std::vector<float> walls{1000};
    if (g.twoLevel)
        walls.push_back(X2);
    for (const float x0 : walls) {
        // Half the wide mouth, equal to W1 / 2 - c1 / 2 in the outline above: (3000 + 1200) / 4 =
        // 1050.
        const float r = (W1 + b0) / 4;
        Opening(sheet, x0, -r, x0, r);
        Opening(sheet, x0 + s1, -b0 / 2, x0 + s1, b0 / 2);
        Opening(sheet, x0 + wt, -b0 / 2, x0 + wt, b0 / 2);
        Opening(sheet, x0 + 100, b0 / 2, x0 + 400, -b0 / 2, kDashDot);
    }
    Opening(sheet, XE, -b0 / 2, XE, b0 / 2);
    Opening(sheet, XE + s2, -b0 / 2, XE + s2, b0 / 2);
    sheet.Draw_DrawingName(XE / 2, -W1 / 2 - 2500,
                           g.twoLevel ? "二级消波系统平面示意图" : "一级消波系统平面示意图", false,
                           'R');

    sheet.SetJTState(1);
    sheet.SetCurColor(kMarkColor);
    // The cut lines run 700 beyond the first chamber's side, 200 past the 500 outer wall. Cuts 1
    // and 3 stand 500 inside the first and second chambers, whose inner faces are at 1800 and X3.
    const float m = W1 / 2 + 700;
    sheet.Draw_SectionLine(2300, -m, 2300, m, "1", 0, 1, nullptr, kMarkColor);
    sheet.Draw_SectionLine(XE + 1000, 0, -1000, 0, "2", 0, 1, nullptr, kMarkColor);
    if (g.twoLevel)
        sheet.Draw_SectionLine(X3 + 500, -m, X3 + 500, m, "3", 0, 1, nullptr, kMarkColor);
    sheet.Draw_ForceSymbol(-800, 0, 200, 0, "迎波面", 300, 300, 3.5f);
    sheet.SetJTState(0);

    // --- section 2-2 along the axis
    const float ys = -1.5f * Width1 - 5000;
    // ys is the floor level of this section, placed below the plan: W1 = 3000 puts it at -9500. At
    // each wall the floor line rises by 200 after the first step, forming the sill.
    Run(sheet,
        {{0, ys}, {1000 + s1, ys}, {1000 + s1, ys + 200}, {1000 + wt, ys + 200}, {1000 + wt, ys}});
    if (g.twoLevel)
        Run(sheet, {{1800, ys}, {X2 + s1, ys}, {X2 + s1, ys + 200}, {X3, ys + 200}, {X3, ys}});
    Run(sheet, {{X3, ys}, {XE, ys}, {XE, ys + 200}, {XE + s2, ys + 200}, {XE + s2, ys}});
    // Drop from each ceiling to the top of the opening, with the 200 sill taken off: H1 = 3000 and
    // h0 = 2000 give k1 = 800. Either ceiling therefore leads to the same opening height.
    const float k1 = H1 - h0 - 200, k2 = H2 - h0 - 200;
    Run(sheet, {{0, ys + H1},
                {1000, ys + H1},
                {1000, ys + H1 - k1 / 2},
                {1000 + s1, ys + H1 - k1 / 2},
                {1000 + s1, ys + H1 - k1},
                {1000 + wt, ys + H1 - k1},
                {1000 + wt, ys + H1}});
    // The last point, H1 - k1 + k2 above the floor, equals H2, so the line ends at the second
    // chamber's ceiling.
    if (g.twoLevel)
        Run(sheet, {{1800, ys + H1},
                    {X2, ys + H1},
                    {X2, ys + H1 - k1 / 2},
                    {X2 + s1, ys + H1 - k1 / 2},
                    {X2 + s1, ys + H1 - k1},
                    {X3, ys + H1 - k1},
                    {X3, ys + H1 - k1 + k2}});
    Run(sheet, {{X3, ys + H2},
                {XE, ys + H2},
                {XE, ys + H2 - k2},
                {XE + s2, ys + H2 - k2},
                {XE + s2, ys + H2 + 1000}});
    Line(sheet, XE, ys + H2 + 1000, XE, ys + H2 + ot);
    // The roof steps at the far face of the dividing wall when the second chamber is lower, and at
    // the near face otherwise. The higher roof thus covers the wall in both cases. Z below is the
    // same position.
    const bool lowerSecond = g.twoLevel && H2 < H1;
    if (g.twoLevel) {
        const float xs = lowerSecond ? X2 + wt : X2;
        Line(sheet, xs, ys + H1 + ot, xs, ys + H2 + ot);
    }
    Line(sheet, 0, ys - ot, XE + 850, ys - ot);
    // Together with the line above this forms the 100 thick strip under the 500 floor slab, as in
    // CrossSection.
    Line(sheet, 0, ys - 600, XE + 850, ys - 600);
    Line(sheet, XE + s2, ys, XE + 850, ys);
    const float Z = 1800 + L1 + (lowerSecond ? wt : 0);
    Line(sheet, 0, ys + H1 + ot, Z, ys + H1 + ot);
    if (XE > Z) // one chamber: the roof ends over it
        Line(sheet, Z, ys + H2 + ot, XE, ys + H2 + ot);
    for (const float x0 : walls) {
        // The mouth ends at (H1 + h0 + 200) / 2, the same height as H1 - k1 / 2 in the ceiling
        // line: 2600 for H1 = 3000 and h0 = 2000.
        Opening(sheet, x0, ys, x0, ys + (H1 + h0 + 200) / 2);
        Opening(sheet, x0 + s1, ys + 200, x0 + s1, ys + 200 + h0);
        Opening(sheet, x0 + wt, ys + 200, x0 + wt, ys + 200 + h0);
        // This narrow rectangle overlaps the clear opening by 100 at the bottom and at the top.
        Rect(sheet, x0 + 250, ys + 100, 100, h0 + 200, kOpeningLayer, kOpeningColor);
    }
    Opening(sheet, XE, ys + 200, XE, ys + 200 + h0);
    Opening(sheet, XE + s2, ys + 200, XE + s2, ys + 200 + h0);
    Rect(sheet, XE - 200, ys + 100, 100, h0 + 200, kOpeningLayer, kOpeningColor);
    sheet.Draw_DrawingName(XE / 2, ys - 1500, "2-2", false, 'R');

    // --- sections 1-1 and 3-3 across the chambers
    const float D = XE + 4000;
    CrossSection(sheet, g, D, -W1 / 2 - 1000, W1, H1, "1-1");
    // With y0 = ys - ot the chamber floor, drawn 500 above y0, is level with the floor of section
    // 2-2.
    if (g.twoLevel)
        CrossSection(sheet, g, D, ys - ot, W2, H2, "3-3");

    return sheet.Write_MemDxf_To_File(path.c_str(), 1) ? 1 : 0;
}

// ---------------------------------------------------------------- geometry
int CKuoSanData::CircleThroughThreePoints(const float xs[3], const float ys[3], float *r, float *cx,
                                          float *cy) {
    // Reads no member; the result code and outputs are those of the geometry routine. Both arrays
    // must hold three values, as in ArcThroughThreePoints, which also returns a0 and a1.
    return GetCircleBy3Points(xs, ys, r, cx, cy);
}

int CKuoSanData::ArcThroughThreePoints(const float xs[3], const float ys[3], float *r, float *cx,
                                       float *cy, float *a0, float *a1) {
    return GetArcBy3Points(xs, ys, r, cx, cy, a0, a1);
}
