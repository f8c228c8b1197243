// Lining section record and its file "HYDRAULIC_TUNNEL_LINING_V10".
#include "lining/chenqidata.h"
#include "folderkit/write_kind.h"

#include "lining/lining_io.h"

#include "matcodes.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Of the three markers only this one is compared on reading; the other two lines are just skipped.
// Its text is part of the file format, so a changed wording would make existing files unreadable.
const char *const kMarkerSection = "TUNNEL_JMCS--截面参数";
const char *const kMarkerThreeCentred = "TUNNEL_JMCS--三心圆弧1";
const char *const kMarkerOld = "TUNNEL_JMCS--老版本的数据";
// Lower bound that keeps the wave velocities usable as divisors.
constexpr float kMinVelocity = 0.00001f;
constexpr float kG = 9.81f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kBarTextBytes = 99;           // a bar text holds 100 characters with its terminator
constexpr int kMaxSegmentsPerMember = 1000; // calculation segments of one member
// Bounds of the section's own records.
constexpr float kMaxSeismicCoefficient = 10;
constexpr float kMaxPeriod = 100;      // s
constexpr float kMaxVelocity = 100000; // m/s
constexpr int kMaxCombinations = 100;
constexpr float kMaxMillimetres = 10000; // bar spacing, as, cover
constexpr float kMaxCrackWidth = 10;     // mm
constexpr int kMaxSeismicSetting = 4;    // the member design's seismic grades 0..4
} // namespace

// ---------------------------------------------------------------- CDiZhenCanShu
int CDiZhenCanShu::CalcSeismicStresses(float E, float G, float *s1, float *s2, float *s3) {
    // Velocities below the minimum are raised in the record itself, not in a copy, and the
    // stresses are still computed with the raised value. The return of 0 tells the caller that
    // this happened. A null output pointer skips that stress.
    int ok = 1;
    if (c1 < kMinVelocity)
        c1 = kMinVelocity, ok = 0;
    if (c2 < kMinVelocity)
        c2 = kMinVelocity, ok = 0;
    if (s1)
        *s1 = k * kG * T * E / (kTwoPi * c1) * 1000;
    if (s2)
        *s2 = k * kG * T * G / (kTwoPi * c2) * 1000;
    // Unlike the other two, this stress takes the length r and the square of c2, and not the
    // period T.
    if (s3)
        *s3 = E * r * k * kG / (c2 * c2) * 1000;
    return ok;
}

// The return value is 1 even for bad values: errors collect in the reader, and ReadFile asks
// rd.Ok() later. The field order must stay the same as in SaveData.
int CDiZhenCanShu::LoadData(CJsRecordReader &rd) {
    using namespace lining_io;
    lining_io::Scan(rd, "地震作用,地震计算长度r,地震系数,地震周期,波速c1,波速c2",
                    "%d,%f,%f,%f,%f,%f", &on, &r, &k, &T, &c1, &c2);
    Flag(rd, "地震作用", on);
    SizeOrZero(rd, "地震计算长度r", r);
    rd.Range("地震系数", k, 0.0f, kMaxSeismicCoefficient);
    rd.Range("地震周期", T, 0.0f, kMaxPeriod);
    rd.Range("波速c1", c1, 0.0f, kMaxVelocity);
    rd.Range("波速c2", c2, 0.0f, kMaxVelocity);
    return 1;
}

int CDiZhenCanShu::SaveData(FILE *fp) const {
    if (fp)
        fprintf(fp, "%d,%f,%f,%f,%f,%f\n", on, r, k, T, c1, c2);
    return 1;
}

// ---------------------------------------------------------------- CGongKuangXiShu
int CGongKuangXiShu::LoadData(CJsRecordReader &rd) {
    using namespace lining_io;
    // The labels, the conversions and the pointers are three parallel lists in file order; a new
    // field has to go into all of them and into SaveData.
    lining_io::Scan(rd,
                    "规范,结构重要性系数,荷载组合数,持久状况系数,短暂状况系数,偶然状况系数,"
                    "正常使用结构重要性系数",
                    "%d,%f,%d,%f,%f,%f,%f", &codeIndex, &gamma0Ultimate, &combinations, &persistent,
                    &transient, &accidental, &gamma0Service);
    rd.Range("规范", codeIndex, 0, 1);
    rd.Range("结构重要性系数", gamma0Ultimate, kMinFactor, kMaxFactor);
    rd.Range("荷载组合数", combinations, 0, kMaxCombinations);
    rd.Range("持久状况系数", persistent, kMinFactor, kMaxFactor);
    rd.Range("短暂状况系数", transient, kMinFactor, kMaxFactor);
    rd.Range("偶然状况系数", accidental, kMinFactor, kMaxFactor);
    rd.Range("结构重要性系数", gamma0Service, kMinFactor, kMaxFactor);
    return 1;
}

int CGongKuangXiShu::SaveData(FILE *fp) const {
    if (fp)
        fprintf(fp, "%d,%f,%d,%f,%f,%f,%f\n", codeIndex, gamma0Ultimate, combinations, persistent,
                transient, accidental, gamma0Service);
    return 1;
}

// ---------------------------------------------------------------- CPeiJinCanShu
int CPeiJinCanShu::LoadData(CJsRecordReader &rd) {
    // a bar text is one field of at most 99 bytes
    auto barText = [&]() {
        // Only the part before the first comma is kept, and the length is limited after that cut.
        std::string t = lining_io::Text(rd.Next());
        const size_t comma = t.find(',');
        if (comma != std::string::npos)
            t.erase(comma);
        return KvCutGbkBytes(t, kBarTextBytes);
    };
    // The calls follow the file: inner bars, outer bars, then the line of numbers. Swapping them
    // would exchange the two sides.
    innerBars = barText();
    outerBars = barText();
    // The sixth and seventh values are separated by a blank (with or without a
    // comma): every blank run becomes one comma before the fields are scanned.
    std::string line = rd.Next(), norm;
    // For example "2,1 200.0,1.0" becomes "2,1,200.0,1.0", while "2,1, 200.0" only loses its
    // blank.
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == ' ' || ch == '\t') {
            size_t j = i;
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
                ++j;
            const bool commaBefore = !norm.empty() && norm.back() == ',';
            const bool commaAfter = j < line.size() && line[j] == ',';
            const bool atEnd = j >= line.size() || line[j] == '\n' || line[j] == '\r';
            // No comma is added at the start, beside an existing comma or before the line end,
            // since each of these would create an empty field.
            if (!norm.empty() && !commaBefore && !commaAfter && !atEnd)
                norm += ',';
            // Stops on the last blank of the run, because the loop's own increment then moves on
            // to the next character.
            i = j - 1;
        } else {
            norm += ch;
        }
    }
    using namespace lining_io;
    // 14 is the number of labels and of conversions, and the scan's own count is checked against
    // it. A short line is thus noticed even though the fields before the gap are already stored.
    CheckFields(rd,
                "箍筋计算,裂缝计算,对称配筋,砼强度等级,纵筋级别,箍筋级别,箍筋间距,配筋调整系数,"
                "配筋计算as,最大裂缝宽度允许值,砼保护层厚度,其他系数,裂缝荷载效应组合,抗震等级",
                norm.c_str(), 14,
                JSVsscanf::vsscanf(norm.c_str(), "%d,%d,%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%d,%d",
                                   &stirrupOn, &crackOn, &symmetric, &concreteGrade, &mainGrade,
                                   &stirrupGrade, &stirrupSpacing, &rebarFactor, &as, &crackLimit,
                                   &cover, &further, &crackCombination, &seismicSetting));
    Flag(rd, "箍筋计算", stirrupOn);
    Flag(rd, "裂缝计算", crackOn);
    Flag(rd, "对称配筋", symmetric);
    rd.ConcreteGrade("砼强度等级", concreteGrade);
    rd.RebarGrade("纵筋级别", mainGrade);
    rd.RebarGrade("箍筋级别", stirrupGrade);
    rd.Range("箍筋间距", stirrupSpacing, 1.0f, kMaxMillimetres);
    rd.Range("配筋调整系数", rebarFactor, kMinFactor, kMaxFactor);
    rd.Range("配筋计算as", as, 0.0f, kMaxMillimetres);
    rd.Range("最大裂缝宽度允许值", crackLimit, kMinFactor, kMaxCrackWidth);
    rd.Range("砼保护层厚度", cover, 0.0f, kMaxMillimetres);
    // The one value here whose range reaches below zero.
    rd.Range("其他系数", further, -kMaxPressure, kMaxPressure);
    rd.Range("裂缝荷载效应组合", crackCombination, 0, 1);
    rd.Range("抗震等级", seismicSetting, 0, kMaxSeismicSetting);
    return 1;
}

int CPeiJinCanShu::SaveData(FILE *fp) const {
    if (!fp)
        return 1;
    // The texts are cut to the same byte limit as on reading, so the length limit does not shorten
    // them again when the file is loaded.
    fprintf(fp, "%s\n", KvCutGbkBytes(innerBars, kBarTextBytes).c_str());
    fprintf(fp, "%s\n", KvCutGbkBytes(outerBars, kBarTextBytes).c_str());
    // The blank between the sixth and seventh values belongs to the file format; LoadData turns it
    // into a comma before scanning.
    fprintf(fp, "%d,%d,%d,%d,%d,%d %f,%f,%f,%f,%f,%f,%d,%d\n", stirrupOn, crackOn, symmetric,
            concreteGrade, mainGrade, stirrupGrade, stirrupSpacing, rebarFactor, as, crackLimit,
            cover, further, crackCombination, seismicSetting);
    return 1;
}

int CPeiJinCanShu::WriteSummary(FILE *fp) const {
    if (!fp)
        return -1;
    // With symmetric bars the inner area stands for both sides. For maxAs 1200 and maxAs1 900 the
    // text gives 1200 outside and 2400 in total, otherwise 900 and 2100.
    const float outer = symmetric ? maxAs : maxAs1;
    const float sum = symmetric ? 2 * maxAs : maxAs + maxAs1;
    fprintf(fp,
            "衬砌内侧纵筋最大面积As = %.1fmm^2，外侧纵筋最大面积As1 = %.1fmm^2；\n纵筋面积总和As = "
            "%.1fmm^2。\n",
            maxAs, outer, sum);
    if (stirrupOn)
        fprintf(fp, "箍筋最大面积Av = %.1fmm^2。\n", maxAv);
    fprintf(fp, "截面尺寸抗剪验算：");
    if (sectionOk)
        fprintf(fp, "  %7s\n", "满足。\n");
    else
        VornkaiScript_Text(fp, "   不满足。\n", 255, 1);
    fprintf(fp, "注:此处纵筋即为受力筋。\n");
    return 1;
}

int CPeiJinCanShu::WriteReport(FILE *fp, int codeIndex) const {
    if (!fp)
        return 0;
    // Sets the global code year, which stays changed after the call. It has to come first, because
    // the grade names and the bar strengths below are looked up with it. Index 1 means 2002, any
    // other value 96.
    G_guifan = codeIndex == 1 ? 2002 : 96;
    CGuiFanString gf(G_guifan);
    fprintf(fp, "\n[ 配筋参数 ]\n\n");
    fprintf(fp, "    对称配筋：          \t\t\t%s\n", symmetric ? "是" : "否");
    fprintf(fp, "    混凝土等级：        \t\t\tC%d\n", concreteGrade);
    Rein_Prop rp;
    get_rein_property(mainGrade, &rp, G_guifan);
    fprintf(fp, "    纵筋等级：          \t\t\t%s", gf.GetGangJinName(mainGrade));
    fprintf(fp, "(fy=%3.fMPa,fyk=%3.fMPa)\n", rp.fy, rp.fyk);
    fprintf(fp, "    箍筋计算：          \t\t\t%s\n", stirrupOn ? "计算" : "不计算");
    if (stirrupOn) {
        Rein_Prop sp;
        get_rein_property(stirrupGrade, &sp, G_guifan);
        fprintf(fp, "    箍筋等级：          \t\t\t%s", gf.GetGangJinName(stirrupGrade));
        fprintf(fp, "(fy=%3.fMPa,fyk=%3.fMPa)\n", sp.fy, sp.fyk);
        fprintf(fp, "    箍筋间距：          \t\t\t%.f(mm)\n", stirrupSpacing);
    }
    fprintf(fp, "    配筋计算as：        \t\t\t%.f(mm)\n", as);
    fprintf(fp, "    配筋调整系数：      \t\t\t%.2f\n", rebarFactor);
    fprintf(fp, "    裂缝计算：          \t\t\t%s\n", crackOn ? "计算" : "不计算");
    if (crackOn) {
        // The load effect combination is printed for the 96 code only; the crack width limit is
        // printed for both.
        if (G_guifan == 96)
            fprintf(fp, "    采用的荷载效应组合：\t\t\t%s\n",
                    crackCombination ? "长期效应组合" : "短期效应组合");
        fprintf(fp, "    最大裂缝宽度允许值：\t\t\t%.2f(mm)\n", crackLimit);
        auto bars = [&](const std::string &text) {
            CGangJin gj;
            gj.FromString(text);
            // The grade is set after the parse, so that the main bar grade of this record wins
            // over whatever FromString left there.
            gj.grade = mainGrade;
            return gj.ToString();
        };
        if (symmetric) {
            fprintf(fp, "    单侧钢筋：          \t\t\t%s\n", bars(innerBars).c_str());
        } else {
            fprintf(fp, "    实配钢筋(内侧)：    \t\t\t%s\n", bars(innerBars).c_str());
            fprintf(fp, "    实配钢筋(外侧)：    \t\t\t%s\n", bars(outerBars).c_str());
        }
        fprintf(fp, "    砼保护层厚度：      \t\t\t%.f(mm)\n", cover);
    }
    return 1;
}

// ---------------------------------------------------------------- CChenQiData
CChenQiData::CChenQiData() {
    // The combination rows 0 to 7 start with a partial factor of 1. LoadData relies on a new
    // section for defaults, so these values also serve files without a combination record.
    for (int r = 0; r <= 7; ++r)
        zuhe.rows[r].partial = 1.0f;
    BindLinings();
}

CChenQiData::~CChenQiData() = default;

CLining *CChenQiData::GetLining() {
    return GetLining(sectionType);
}

CLining *CChenQiData::GetLining(int type) {
    // These numbers are stored in the file as the section type, so an existing one must not be
    // given to another shape. A number outside 0 to 14 gives a null pointer, which callers have to
    // test.
    switch (type) {
    case 0:
        return &yuanXing;
    case 1:
        return &gongXing;
    case 2:
        return &chengMenKaiKou;
    case 3:
        return &chengMen;
    case 4:
        return &chengMenYuanJiao;
    case 5:
        return &fanGong;
    case 6:
        return &sanDuan;
    case 7:
        return &subWaySanDuan;
    case 8:
        return &maTiPingDi;
    case 9:
        return &maTi;
    case 10:
        return &maTiKaiKou;
    case 11:
        return &gaoBiGong;
    case 12:
        return &jianBianDuan;
    case 13:
        return &juXing;
    case 14:
        return &qvQiang;
    default:
        return nullptr;
    }
}

void CChenQiData::BindLinings() {
    // The bound must match the cases of GetLining: a number without a case would return null and
    // be dereferenced here.
    for (int type = 0; type < 15; ++type)
        GetLining(type)->owner = this;
}

int CChenQiData::DrawCalcSketch(CBase_SGT *pen) {
    // The owner links are renewed before drawing. An unknown section type draws nothing, and the
    // result is 0 either way.
    BindLinings();
    if (CLining *l = GetLining())
        l->DrawCalcSketch(pen);
    return 0;
}

int CChenQiData::CheckSectionInput() {
    // Only types 6 and 7 have a check of their own; the other types return 0 without looking at
    // the input.
    if (sectionType == 6)
        return sanDuan.CheckInput();
    if (sectionType == 7)
        return subWaySanDuan.CheckInput();
    return 0;
}

int CChenQiData::SetFileName(const std::string &base) {
    static const char *const labels[11] = {"计算简图",   "变形图",     "轴力图",     "剪力图",
                                           "弯矩图",     "切向位移图", "法向位移图", "转角位移图",
                                           "抗力分布图", "配筋结果",   "配筋施工图"};
    m_strFileName = base;
    // The old list goes first, so that a second call with another base name does not add eleven
    // more entries to it.
    ClearResults();
    for (int n = 1; n <= 11; ++n) {
        // Base "A" gives "A_CHENQI_jt_01.dxf" to "A_CHENQI_jt_11.dxf", numbered from 1 while the
        // labels count from 0. All entries share the one text file "A.RTF".
        char dxf[300];
        snprintf(dxf, sizeof dxf, "%s_CHENQI_jt_%02d.dxf", base.c_str(), n);
        AddResult(labels[n - 1], dxf, base + ".RTF");
    }
    return 0;
}

int CChenQiData::LoadData(const char *path) {
    // The section cannot be copied: a scratch section reads and checks the file
    // first, so that a refused file leaves this one as it was.
    if (!std::make_unique<CChenQiData>()->ReadFile(path, true))
        return 0;
    // What an older file does not hold (the seismic, situation, reinforcement
    // and combination records, the newer shapes) starts from a new section's
    // values, never from the item read before.
    TakeFileValues(*std::make_unique<CChenQiData>());
    // The file is opened a second time, now into this object. This pass stays silent on errors,
    // since the probe has already reported them.
    return ReadFile(path, false);
}

// Section type, trace switch and segment count are left out because ReadFile takes them from the
// first two lines of any revision. A new record or shape must be added here, or it would keep the
// values of the item read before.
void CChenQiData::TakeFileValues(const CChenQiData &from) {
    seismic = from.seismic;
    situation = from.situation;
    rebar = from.rebar;
    zuhe = from.zuhe;
    loads = from.loads;
    yuanXing = from.yuanXing;
    gongXing = from.gongXing;
    chengMenKaiKou = from.chengMenKaiKou;
    chengMen = from.chengMen;
    chengMenYuanJiao = from.chengMenYuanJiao;
    maTiPingDi = from.maTiPingDi;
    maTi = from.maTi;
    maTiKaiKou = from.maTiKaiKou;
    gaoBiGong = from.gaoBiGong;
    jianBianDuan = from.jianBianDuan;
    juXing = from.juXing;
    fanGong = from.fanGong;
    sanDuan = from.sanDuan;
    subWaySanDuan = from.subWaySanDuan;
    qvQiang = from.qvQiang;
    // The assignments may leave the owner links pointing at the source section, which LoadData
    // destroys right after this call.
    BindLinings();
}

// Values go straight into the members while reading, so a failure leaves the object half changed;
// that is why LoadData probes with a scratch section. With probe set, content errors are reported
// through Refuse, otherwise they only return 0. Each return after the open closes the file first.
int CChenQiData::ReadFile(const char *path, bool probe) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    if (!CheckBiaoShi(fp, kLiningFileTag)) {
        fclose(fp);
        if (!probe)
            return 0;
        CJsRecordReader tagLine(nullptr, path, 1);
        tagLine.Fail(
            (std::string("不是衬砌截面文件的标识行 (应为 ") + kLiningFileTag + ")").c_str());
        return tagLine.Refuse();
    }
    CJsRecordReader rd(fp, path);
    int revision = 0;
    lining_io::Scan(rd, "截面类型,跟踪计算", "%d,%d", &sectionType, &traceOn);
    // The limit of the section type depends on the revision, which stands one line later. The line
    // number is kept so that an error still points to the first line.
    const int firstLine = rd.Line();
    lining_io::Scan(rd, "计算分段数,文件版本", "%d,%d", &segmentsPerMember, &revision);
    {
        // The first line's values, checked against the revision of the second.
        CJsRecordReader typeLine(nullptr, path, firstLine);
        // A revision 0 file knows types 0 to 11, later ones 0 to 14.
        typeLine.Range("截面类型", sectionType, 0, revision > 0 ? 14 : 11);
        typeLine.Range("跟踪计算", traceOn, 0, 1);
        if (!typeLine.Ok()) {
            fclose(fp);
            return probe ? typeLine.Refuse() : 0;
        }
    }
    rd.Range("计算分段数", segmentsPerMember, 1, kMaxSegmentsPerMember);
    rd.Range("文件版本", revision, 0, kLiningFileRevision);
    // The records grew with the revisions: seismic values from 2, situations, reinforcement and
    // combinations from 1, the last shape from 3. A record that is absent keeps the new section's
    // values, and reading it anyway would shift all later lines.
    if (revision > 1)
        seismic.LoadData(rd);
    loads.LoadData(rd);
    if (revision > 0) {
        situation.LoadData(rd);
        rebar.LoadData(rd);
        zuhe.LoadData(rd);
        // Errors are settled before the marker is looked for, so that a bad value is reported
        // itself and not as a missing marker.
        if (!rd.Ok()) {
            fclose(fp);
            return probe ? rd.Refuse() : 0;
        }
        const bool marker = CheckBiaoShi(fp, kMarkerSection) != 0;
        // CheckBiaoShi reads from fp directly and not through the reader, so the reader is
        // synchronised before its next use.
        rd.SyncLine();
        if (!marker) {
            rd.Fail((std::string("缺少标记行 ") + kMarkerSection).c_str());
            fclose(fp);
            return probe ? rd.Refuse() : 0;
        }
        fanGong.ReadData(rd);
        rd.Next(); // marker of the three-centred shapes, not checked
        sanDuan.ReadData(rd);
        subWaySanDuan.ReadData(rd);
        rd.Next(); // marker of the older shapes, not checked
    } else {
        // Shown in the second pass only, so the user gets the message once per load.
        if (!probe)
            tell_error(6, "读取老版本的数据");
        // Revision 0 has no combination record; a self weight that is switched off in the loads is
        // therefore carried over to its combination row.
        if (loads.selfWeightOn == 0)
            zuhe.rows[kLoadSelfWeight].compute = 0;
        // Done after the range check, which still uses the file's own numbering. For example 5
        // becomes 8 (maTiPingDi) and 10 becomes 13 (juXing).
        if (sectionType > 4)
            sectionType += 3; // types 5..11 of the first revision are 8..14 now
    }
    // This is the order in the file, not that of the type numbers: juXing (13) stands before
    // jianBianDuan (12). It must match the list in SaveData. The three shapes missing here have
    // been read above.
    CLining *older[11] = {&yuanXing, &gongXing,     &chengMenKaiKou, &chengMen, &chengMenYuanJiao,
                          &juXing,   &jianBianDuan, &maTiPingDi,     &maTi,     &maTiKaiKou,
                          &gaoBiGong};
    for (CLining *l : older)
        l->ReadData(rd);
    if (revision > 2)
        qvQiang.ReadData(rd);
    // Value errors are reported ahead of the end-of-file test, which would otherwise hide them
    // behind the general message about a cut file.
    if (!rd.Ok()) {
        fclose(fp);
        return probe ? rd.Refuse() : 0;
    }
    if (std::feof(fp)) {
        // The file ended inside the value lines: a cut file would load defaults.
        rd.SyncLine();
        rd.Fail("文件不完整");
        fclose(fp);
        return probe ? rd.Refuse() : 0;
    }
    // The base class reads its part from the position where the shapes end, so it has to come
    // last. The file name is taken over only once everything before has been accepted.
    CJsBaseData::LoadData(fp);
    fclose(fp);
    SetFileName_(path);
    BindLinings();
    return 1;
}

int CChenQiData::SaveData(const char *path) {
    // The short form saves as an ordinary record; the overload below lets the caller pass another
    // write kind.
    return SaveData(path, KvWriteKind::Record);
}

int CChenQiData::SaveData(const char *path, KvWriteKind kind) {
    FILE *fp = path ? KvFopen(path, "wt", kind) : nullptr;
    if (!fp)
        return ReportSaveFailure(path);
    // The file is written in the current layout whatever revision was loaded, so saving an older
    // item converts it. The section type already has its present number by then.
    SetBiaoShi(fp, kLiningFileTag);
    fprintf(fp, "%d,%d\n", sectionType, traceOn);
    fprintf(fp, "%d,%d\n", segmentsPerMember, kLiningFileRevision);
    seismic.SaveData(fp);
    loads.SaveData(fp);
    situation.SaveData(fp);
    rebar.SaveData(fp);
    zuhe.SaveData(fp);
    SetBiaoShi(fp, kMarkerSection);
    fanGong.SaveData(fp);
    SetBiaoShi(fp, kMarkerThreeCentred);
    sanDuan.SaveData(fp);
    subWaySanDuan.SaveData(fp);
    SetBiaoShi(fp, kMarkerOld);
    // The same order as in ReadFile, with qvQiang at the end, where files above revision 2 have
    // it.
    CLining *older[12] = {&yuanXing,  &gongXing,     &chengMenKaiKou, &chengMen, &chengMenYuanJiao,
                          &juXing,    &jianBianDuan, &maTiPingDi,     &maTi,     &maTiKaiKou,
                          &gaoBiGong, &qvQiang};
    for (CLining *l : older)
        l->SaveData(fp);
    SetFileName_(path);
    CJsBaseData::SaveData(fp);
    // Buffered data may reach the disk only at the close, so a full disk can show up here first.
    // The save counts as done only if fclose succeeds.
    return fclose(fp) == 0 ? 1 : ReportSaveFailure(path);
}
