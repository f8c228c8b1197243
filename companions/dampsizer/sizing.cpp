/*
 * Checks the chamber sizes and reports them. CheckWaveSizes turns the sizes into a list of
 * verdicts, WaveSizingBook renders sizes and verdicts as text, and WriteWaveSizing makes both,
 * stores the book and only then writes the exchange section. A failed check does not stop the
 * writing; it only changes the wording of the book.
 */
#include "companions/dampsizer/sizing.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "services/wave_exchange.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace {
// GB50038-2005 3.4.7 (3): limits of l / sqrt(b h) of an expansion chamber.
constexpr double kLengthRatioMin = 0.5;
constexpr double kLengthRatioMax = 4.0;
// GB50038-2005 3.4.7 (1): a 乙类 chamber's cross-section per valve area.
constexpr double kAreaPerValveArea = 9.0;
constexpr double kMm2PerM2 = 1e6;

std::string F(const char *fmt, double v) {
    return KvFormatNumber(fmt, v);
}

struct Chamber {
    const char *name;
    double b, h, l;
};

// Any type other than 2 counts as a single chamber, so the second chamber's sizes go unchecked.
std::vector<Chamber> Chambers(const KvWaveSizes &s) {
    std::vector<Chamber> c{{"第一扩散室", s.width1, s.height1, s.length1}};
    if (s.type == 2)
        c.push_back({"第二扩散室", s.width2, s.height2, s.length2});
    return c;
}

bool EndsWithRtf(const std::string &path) {
    // Without this guard size() - 3 would wrap round for a shorter path and substr would throw.
    if (path.size() < 3)
        return false;
    std::string tail = path.substr(path.size() - 3);
    // The cast to unsigned char matters for non-ASCII path bytes, since tolower is undefined for
    // negative values other than EOF.
    for (char &ch : tail)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return tail == "rtf";
}
} // namespace

std::vector<KvSizeCheck> CheckWaveSizes(const KvWaveSizes &s) {
    std::vector<KvSizeCheck> checks;
    for (const Chamber &c : Chambers(s)) {
        // The default first chamber gives 2000 / √(2000 × 2800) = 0.845. A zero width or height
        // gives infinity or NaN, and either one fails the range test below.
        const double ratio = c.l / std::sqrt(c.b * c.h);
        KvSizeCheck k;
        k.text = std::string(c.name) + "净长 (GB50038-2005 第3.4.7条第3款: 0.5 ≤ l/√(b·h) ≤ 4.0)";
        k.value = "l/√(b·h) = " + F("%.0f", c.l) + "/√(" + F("%.0f", c.b) + "×" + F("%.0f", c.h) +
                  ") = " + F("%.3f", ratio);
        // Both limits are inclusive and are compared with the unrounded ratio, so a value printed
        // as 0.500 may still fail.
        k.ok = ratio >= kLengthRatioMin && ratio <= kLengthRatioMax;
        checks.push_back(k);
    }
    // A valve area of 0 means not given, so no check is added and the book says so instead.
    if (s.shelterClass == 2 && s.valveArea > 0) {
        // mm² to m²: 2000 × 2800 / 1e6 = 5.6 m². With a valve area of 0.6 m² the need is 5.4 and
        // the check holds; with 0.7 it is 6.3 and fails.
        const double area = s.width1 * s.height1 / kMm2PerM2;
        const double need = kAreaPerValveArea * s.valveArea;
        KvSizeCheck k;
        // WaveSizingBook finds this check by the word 横截面 in its text, so the two must change
        // together.
        k.text = "第一扩散室横截面净面积 (GB50038-2005 第3.4.7条第1款, 乙类: b·h ≥ 9 "
                 "倍悬板活门通风面积)";
        k.value = "b·h = " + F("%.3f", area) + " m2, 9×" + F("%.3f", s.valveArea) + " = " +
                  F("%.3f", need) + " m2";
        k.ok = area >= need;
        checks.push_back(k);
    }
    return checks;
}

std::string WaveSizingBook(const KvWaveSizes &s, const std::vector<KvSizeCheck> &checks) {
    std::ostringstream o;
    const bool two = s.type == 2;
    o << "消波系统尺寸计算书\n\n";
    o << "系统类型: " << (two ? "二级消波系统 (两个扩散室)" : "一级消波系统 (一个扩散室)") << "\n";
    o << "防空地下室类别: " << (s.shelterClass == 2 ? "乙类" : "甲类") << "\n\n";
    o << "一、尺寸 (mm)\n";
    o << "  第一扩散室: 净宽 b1 = " << F("%.0f", s.width1) << ", 净高 h1 = " << F("%.0f", s.height1)
      << ", 净长 l1 = " << F("%.0f", s.length1) << "\n";
    if (two)
        o << "  第二扩散室: 净宽 b2 = " << F("%.0f", s.width2)
          << ", 净高 h2 = " << F("%.0f", s.height2) << ", 净长 l2 = " << F("%.0f", s.length2)
          << "\n";
    o << "  Hg2 = " << F("%.0f", s.hg2) << "\n";
    if (s.valveArea > 0)
        o << "  悬板活门通风面积 = " << F("%.3f", s.valveArea) << " m2\n";
    o << "\n二、验算\n";
    int n = 0;
    for (const KvSizeCheck &c : checks)
        o << "  " << ++n << ". " << c.text << ":\n     " << c.value << "    "
          << (c.ok ? "满足" : "不满足") << "\n";
    // The checks carry no kind, so the cross-section check is recognised by its wording. The
    // length checks do not contain that word.
    bool areaChecked = false;
    for (const KvSizeCheck &c : checks)
        areaChecked = areaChecked || c.text.find("横截面") != std::string::npos;
    // Gives the reason for the gap: a 乙类 shelter lacks the valve area, while for 甲类 this rule is
    // not applied at all.
    if (!areaChecked)
        o << "  横截面净面积未验算: "
          << (s.shelterClass == 2 ? "未给出悬板活门通风面积。" : "本程序不按甲类规定计算横截面。")
          << "\n";
    o << "\n三、按输入采用的尺寸\n";
    o << "  以下尺寸由设计人输入，本程序未计算: 净宽 b1、净高 h1"
      << (two ? "、净宽 b2、净高 h2" : "") << "、Hg2";
    o << "; 净长 l1" << (two ? "、l2" : "") << " 亦为输入值，仅作上列验算。\n";
    bool allOk = true;
    for (const KvSizeCheck &c : checks)
        allOk = allOk && c.ok;
    o << "\n结论: " << (allOk ? "所作验算均满足。" : "有验算不满足，尺寸由设计人确认采用。")
      << "\n";
    return o.str();
}

// The shelter class and valve area are not handed over; they serve only the checks and the book.
// The second chamber's sizes are passed even for type 1. Designated initializers must follow the
// order in which the target struct declares its members, hence hg2 before length2.
KvKeyValues WaveExchangeKeys(const KvWaveSizes &s) {
    return KvWaveExchangeKeys({.type = s.type,
                               .width1 = s.width1,
                               .height1 = s.height1,
                               .length1 = s.length1,
                               .width2 = s.width2,
                               .height2 = s.height2,
                               .hg2 = s.hg2,
                               .length2 = s.length2});
}

bool WriteWaveSizing(const KvWaveSizes &s, const std::string &bookPath) {
    const std::string book = WaveSizingBook(s, CheckWaveSizes(s));
    // Stays false if the RTF file cannot be opened, which also keeps the exchange section from
    // being written.
    bool written = false;
    if (EndsWithRtf(bookPath)) {
        CRTF rtf;
        if (rtf.Open(bookPath.c_str())) {
            std::istringstream lines(book);
            // Each line is passed as an argument rather than as the format, so a percent sign in
            // it would be plain text.
            for (std::string line; std::getline(lines, line);)
                rtf.InsertText("%s\n", line.c_str());
            written = rtf.Close() != 0;
        }
    } else {
        written = KvWriteTextFile(bookPath, book, KvWriteKind::Book);
    }
    // The sizes go last: a caller takes them as the sign that the run succeeded.
    return written && KvWriteExchangeSections({{"XBXTCC", WaveExchangeKeys(s)}});
}
