// Plain-text reports of the formula method (*.OUT): roof and floor, outer
// wall; nuclear lines for 甲类 only. Also the results-page helpers that hold
// engineering rules: governing loads and the member's natural frequency.
#include "loads/dxsgongshi.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "loads/omega.h"

#include <algorithm>
#include <cstdio>

namespace {

const char *const kBanner = "\n                             ********************\n"
                            "                             *   报        表   *\n"
                            "                             ********************\n"
                            "\n";

const char *const kNuclearGradeLine[5] = {
    "  防核武器抗力级别:  核6B\n", "  防核武器抗力级别:  核6\n", "  防核武器抗力级别:  核5\n",
    "  防核武器抗力级别:  核4B\n", "  防核武器抗力级别:  核4\n"};

// projectClass 0 selects the 甲类 line and every other value the 乙类 line. The report builders and
// Governing split on the same test, so the heading agrees with the sections printed under it.
std::string ClassLine(const CDxsGongShiData &d) {
    return d.projectClass == 0 ? "  甲类防空地下室: 按防核武器和防常规武器爆炸分别计算\n"
                               : "  乙类防空地下室: 按防常规武器爆炸计算\n";
}

// The clamp keeps the index inside the five-row table: a grade of -1 prints row 0 (核6B) and a
// grade of 7 prints row 4 (核4).
std::string NuclearGradeLine(const CDxsGongShiData &d) {
    return kNuclearGradeLine[std::clamp(d.nuclearGrade, 0, 4)];
}

// Just the value 1 gives 常5; any other stored value is reported as 常6.
std::string ConventionalGradeLine(const CDxsGongShiData &d) {
    return d.conventionalGrade == 1 ? "  防常规武器抗力级别:  常5\n"
                                    : "  防常规武器抗力级别:  常6\n";
}

// True for 核6B and 核6, the first two rows of kNuclearGradeLine. For these two grades alone the
// wall report prints the nuclear pressure Pc2' and load qe2' of the wall above ground.
bool LowGrade(const CDxsGongShiData &d) {
    return d.nuclearGrade == 0 || d.nuclearGrade == 1;
}

} // namespace

// Formats values already stored in the fields and calculates nothing, so the calculation has to be
// finished before this is called. The section numbers are fixed here, because each of the seven
// sections is printed for both classes.
std::string CDxsGongShiData::ReportRoofFloorText() const {
    const bool jia = projectClass == 0;
    std::string s = "[人防地下室顶底板等效均布静荷载标准值计算]\n";
    s += kBanner;
    s += "\n(1)基本信息\n";
    s += ClassLine(*this);
    if (jia)
        s += NuclearGradeLine(*this);
    s += ConventionalGradeLine(*this);
    s += KvFormat("  常规武器等效TNT装药量:  %.3f(kg)\n", double(charge));
    s += KvFormat("  常规武器爆心至作用点距离:  %.1f(m)\n", double(Rroof));
    s += KvFormat("  覆盖土厚   %.3f(m)\n", double(cover));
    s += KvFormat("  短跨净跨 L0 = %.3f(m)\n", double(L0));
    s += form == 1 ? "  结构形式:    双层结构\n"
                   : (form == 2 ? "  结构形式:    非平顶结构\n" : "  结构形式:    普通结构\n");
    // From here on each 甲类 section carries a nuclear block followed by a conventional block, each
    // under its own subheading. For 乙类 the conventional lines stand alone, without a subheading.
    if (jia) {
        s += "防核武器爆炸:\n";
        // The flag has three outcomes: 1 and 0 each print a line, and any other value prints none.
        // The conventional flag below follows the same rule.
        if (roofUpperNuclear == 1)
            s += "  顶板考虑上部建筑物的影响\n";
        else if (roofUpperNuclear == 0)
            s += "  顶板不考虑上部建筑物的影响\n";
        s += "防常规武器爆炸:\n";
    }
    if (roofUpperConventional == 1)
        s += "  顶板考虑上部建筑物的影响\n";
    else if (roofUpperConventional == 0)
        s += "  顶板不考虑上部建筑物的影响\n";
    if (mainStructure == 1)
        s += "  是主体结构\n";
    s += saturated ? KvFormat("  是饱和土, 含气量 %.2f(%%)\n", double(airContent))
                   : std::string("  不是饱和土\n");

    s += "\n(2)空气冲击波超压计算\n";
    if (jia) {
        s += "防核武器爆炸 △Pms:\n";
        s += KvFormat("  顶板△Pms = %.2f(kPa)\n", double(dPmsRoof));
        s += "防常规武器爆炸 △Pcm:\n";
    }
    s += KvFormat("  顶板△Pcm = %.2f(kPa)\n", double(dPcmRoof));

    s += "\n(3)土中压缩波的最大压力计算\n";
    s += KvFormat("  波速比 : %.2f\n", double(gamma));
    s += KvFormat("  起始压力波速:   %.2f(m/s)\n", double(vo));
    s += KvFormat("  应变恢复比 : %.2f\n", double(delta));
    s += KvFormat("  顶板计算时土的计算深度 :    %.3f(m)\n", double(roofSoilDepth));
    if (jia) {
        s += "防核武器爆炸 Ph:\n";
        s += KvFormat("  核武器爆炸升压时间 %.3f(s)\n", double(trRoof));
        s += KvFormat("  顶板Ph = %.2f (kPa)\n", double(PhRoof));
        s += "防常规武器爆炸 Pch:\n";
    }
    s += KvFormat("  常规武器爆炸等效作用时间 %.3f(s)\n", double(t0Roof));
    s += KvFormat("  顶板Pch = %.2f (kPa)\n", double(PchRoof));

    s += "\n(4)结构上的爆炸动荷载最大值 Pc 计算\n";
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  结构顶板核爆动载综合反应系数K  = %.2f \n", double(K));
        s += KvFormat("  底压系数 : %.2f\n", double(etaFloor));
        s += KvFormat("  顶板Pc1 = %.2f(kPa)\n", double(Pc1));
        s += KvFormat("  底板Pc3 = %.2f(kPa)\n", double(Pc3));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  顶板荷载均布化系数Ce  = %.1f \n", double(CeRoof));
    s += KvFormat("  顶板综合反射系数Kr  = %.1f \n", double(KrRoof));
    s += KvFormat("  顶板Pc1 = %.2f(kPa)\n", double(Pc1c));

    s += "\n(5)构件自振圆频率计算\n";
    s += KvFormat("  顶板自振圆频率 %.3f(1/s)\n", double(omegaRoof));

    // The heading's symbol follows the class: Kd when both kinds of blast are listed, Kdc when the
    // section holds conventional values alone. The headings of section 7 do the same with qe and
    // qce.
    s += jia ? "\n(6)动力系数 Kd计算\n" : "\n(6)动力系数 Kdc计算\n";
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  顶板允许延性比 %.3f\n", double(betaRoof));
        s += KvFormat("  底板允许延性比 %.3f\n", double(betaFloor));
        s += KvFormat("  顶板动力系数 Kd = %.3f\n", double(KdRoof));
        s += KvFormat("  底板动力系数 Kd = %.3f\n", double(KdFloor));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  顶板允许延性比 %.3f\n", double(betaRoofC));
    s += KvFormat("  升压时间 tr = %.4f(s)\n", double(trRoofC));
    s += KvFormat("  等效作用时间 td = %.4f(s)\n", double(tdRoofC));
    s += KvFormat("  顶板动力系数 Kdc1 = %.3f\n", double(Kdc1));

    s += jia ? "\n(7)等效均布静荷载标准值qe计算\n" : "\n(7)等效均布静荷载标准值qce计算\n";
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  顶板等效均布静荷载标准值qe1 = %.3f(kPa)\n", double(qe1));
        s += KvFormat("  底板等效均布静荷载标准值qe3 = %.3f(kPa)\n", double(qe3));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  顶板等效均布静荷载标准值qce1 = %.3f(kPa)\n", double(qce1));
    return s;
}

std::string CDxsGongShiData::ReportWallText() const {
    const bool jia = projectClass == 0;
    // k is the number of the Pc section, and later sections count on from it. 甲类 gives Pc 4,
    // frequency 5, dynamic factor 6 and load 7; 乙类 gives 3, 4, 5 and 6. A section inserted after
    // Pc means shifting the k + n terms below it.
    const int k = jia ? 4 : 3; // the soil-wave section is printed for 甲类 only
    std::string s = "[人防地下室外墙等效均布静荷载标准值计算]\n";
    s += kBanner;
    s += KvFormat("\n(%d)基本信息\n", 1);
    s += ClassLine(*this);
    if (jia)
        s += NuclearGradeLine(*this);
    s += ConventionalGradeLine(*this);
    s += KvFormat("  地下室层高 h = \t   %.3f(m)\n", double(storyHeight));
    s += KvFormat("  地下室顶板埋深 h1 = \t   %.3f(m)\n", double(roofDepth));
    s += saturated ? KvFormat("  是饱和土, 含气量 %.2f (%%)\n", double(airContent))
                   : std::string("  不是饱和土\n");
    if (jia) {
        s += "防核武器爆炸:\n";
        if (wallUpperNuclear == 1)
            s += "  外墙考虑上部建筑物的影响\n";
        else if (wallUpperNuclear == 0)
            s += "  外墙不考虑上部建筑物的影响\n";
    }

    s += KvFormat("\n(%d)空气冲击波超压计算\n", 2);
    if (jia) {
        s += "防核武器爆炸 △Pms:\n";
        s += KvFormat("  外墙△Pms = %.2f(kPa)\n", double(dPmsWall));
        s += "防常规武器爆炸 △Pcm:\n";
    }
    s += KvFormat("  外墙△Pcm = %.2f(kPa)\n", double(dPcmWall));

    if (jia) {
        s += KvFormat("\n(%d)土中压缩波的最大压力计算\n", 3);
        s += KvFormat("  波速比 : %.2f\n", double(gamma));
        s += KvFormat("  起始压力波速:   %.2f(m/s)\n", double(vo));
        s += KvFormat("  应变恢复比 : %.2f\n", double(delta));
        s += KvFormat("  外墙计算深度 :    %.3f (m)\n", double(wallSoilDepth));
        s += "防核武器爆炸 Ph:\n";
        s += KvFormat("  核武器爆炸升压时间 %.3f(s)\n", double(trWall));
        s += KvFormat("  外墙Ph = %.2f (kPa)\n", double(PhWall));
    }

    s += KvFormat("\n(%d)结构上的爆炸动载最大值 Pc 计算\n", k);
    s += KvFormat("  侧压系数 : %.2f\n", double(xi));
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  土中外墙Pc2 = %.2f(kPa)\n", double(Pc2));
        // The same condition guards qe2' further down, so the nuclear pressure and load of the
        // wall above ground appear or disappear together. The conventional pair is printed for
        // every grade.
        if (LowGrade(*this))
            s += KvFormat("  地面外墙Pc2' = %.2f(kPa)\n", double(Pc2p));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  土中外墙Pc2 = %.2f(kPa)\n", double(Pc2c));
    s += KvFormat("  地面外墙Pc2' = %.2f(kPa)\n", double(Pc2pc));

    s += KvFormat("\n(%d)构件自振圆频率计算\n", k + 1);
    s += KvFormat("  外墙自振圆频率 %.3f(1/s)\n", double(omegaWall));

    // Both format strings take exactly one %d, so the single argument k + 2 fits whichever is
    // chosen.
    s += KvFormat(jia ? "\n(%d)动力系数 Kd 计算\n" : "\n(%d)动力系数 Kdc 计算\n", k + 2);
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  土中外墙允许延性比 %.3f\n", double(betaWall));
        s += KvFormat("  地面外墙允许延性比 %.3f\n", double(betaWallGround));
        s += KvFormat("  土中外墙动力系数 Kd2 = %.3f\n", double(Kd2));
        s += KvFormat("  地面外墙动力系数 Kd2' = %.3f\n", double(Kd2p));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  土中外墙允许延性比 %.3f\n", double(betaWallC));
    s += KvFormat("  土中压缩波的升压时间 tr = %.4f(s)\n", double(trWallC));
    s += KvFormat("  土中压缩波按等冲量简化的等效作用时间 td = %.4f(s)\n", double(tdWallC));
    s += KvFormat("  土的地震波波速 c = %.3f(m/s)\n", double(c));
    s += KvFormat("  地面外墙允许延性比 %.3f\n", double(betaWallGroundC));
    s += KvFormat("  按等冲量简化的无升压时间三角形等效作用时间 t0 = %.4f(s)\n", double(t0Wall));
    s += KvFormat("  土中外墙动力系数 Kdc2 = %.3f\n", double(Kdc2));
    s += KvFormat("  地面外墙动力系数 Kdc2' = %.3f\n", double(Kdc2p));

    s += KvFormat(
        jia ? "\n(%d)等效均布静荷载标准值qe计算\n" : "\n(%d)等效均布静荷载标准值qce计算\n", k + 3);
    if (jia) {
        s += "防核武器爆炸:\n";
        s += KvFormat("  土中外墙等效均布静荷载标准值qe2 = %.3f(kPa)\n", double(qe2));
        if (LowGrade(*this))
            s += KvFormat("  地面外墙等效均布静荷载标准值qe2' = %.3f(kPa)\n", double(qe2p));
        s += "防常规武器爆炸:\n";
    }
    s += KvFormat("  土中外墙等效均布静荷载标准值qce2 = %.3f(kPa)\n", double(qce2));
    s += KvFormat("  地面外墙等效均布静荷载标准值qce2' = %.3f(kPa)\n", double(qce2p));
    return s;
}

// part 1 is the outer wall and every other value is roof and floor. WriteReport chooses by the
// same test, so the text and the written file describe the same part.
std::string CDxsGongShiData::ReportText() const {
    return part == 1 ? ReportWallText() : ReportRoofFloorText();
}

namespace {
// The report is read in the desktop's plain-text editor: CR LF line ends.
bool WriteReportText(const std::string &path, const std::string &text) {
    std::string crlf;
    // Room for roughly one added CR per 16 bytes. This is an estimate that saves reallocations;
    // the string still grows if there are more lines.
    crlf.reserve(text.size() + text.size() / 16);
    // Going byte by byte is correct for UTF-8, where each byte of a multi-byte character is 0x80
    // or above and so cannot equal LF. The input must use bare LF, as the builders above do; text
    // already holding CR LF would come out as CR CR LF.
    for (char ch : text) {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    // The text is converted to GBK after the line ends are in place, and the caller gets the
    // result of the write.
    return KvWriteBinaryFile(path, Utf8ToGbk(crlf), KvWriteKind::Book);
}
} // namespace

bool CDxsGongShiData::WriteReport(const std::string &path) const {
    return part == 1 ? WriteReportWall(path) : WriteReportRoofFloor(path);
}

// Writes the roof and floor report whatever part says, as WriteReportWall does for the wall. This
// lets a caller produce both files from one record.
bool CDxsGongShiData::WriteReportRoofFloor(const std::string &path) const {
    return WriteReportText(path, ReportRoofFloorText());
}

bool CDxsGongShiData::WriteReportWall(const std::string &path) const {
    return WriteReportText(path, ReportWallText());
}

namespace kvloads {

// Replaces everything from the first dot of the file name with .OUT: "D:/v1.2/roof.a.txt" becomes
// "D:/v1.2/roof.OUT". A name without a dot just gets the ending added.
std::string ReportPathFor(const std::string &chosen) {
    std::string p = chosen;
    const size_t slash = p.find_last_of("/\\");
    // The search starts after the last slash, so a dot in a folder name does not cut the path
    // short.
    const size_t dot = p.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot != std::string::npos)
        p.erase(dot);
    return p + ".OUT";
}

// For 甲类 the roof and both wall loads are the larger of the nuclear and conventional values: qe1 =
// 60 and qce1 = 45 give a roof load of 60. The floor has a nuclear value alone, so there is
// nothing to compare it with, and for 乙类 no floor load is assigned.
GoverningLoads Governing(const CDxsGongShiData &d) {
    GoverningLoads g;
    if (d.projectClass == 0) {
        g.roof = std::max(d.qe1, d.qce1);
        g.floor = d.qe3;
        g.wall = std::max(d.qe2, d.qce2);
        g.wallGround = std::max(d.qe2p, d.qce2p);
    } else {
        g.roof = d.qce1;
        g.wall = d.qce2;
        g.wallGround = d.qce2p;
    }
    return g;
}

// Brings the input into the positive range in place. MemberOmega does not call it, so a caller
// with unchecked input has to run it first.
void ClampMember(DxsMemberInput &m) {
    // Written as "not greater than zero" so that NaN is replaced as well; a plain "<= 0" test
    // would let NaN through.
    for (float *p : {&m.a, &m.b, &m.thickness, &m.span, &m.gamma})
        if (!(*p > 0.0f))
            *p = 0.001f;
    if (m.beamWidth <= 0)
        m.beamWidth = 1;
    if (m.beamHeight <= 0)
        m.beamHeight = 1;
}

// Returns false and leaves *omega untouched when a slab is too elongated for the two-way formula.
// The caller must test the result before using the value.
bool MemberOmega(const DxsMemberInput &m, float *omega) {
    // Type 1 is a slab and every other type is calculated as a beam. Thickness, beam width and
    // beam height are divided by 1000, turning mm into m, while a, b and span are passed on
    // unchanged. The case number handed over is one higher than the stored one.
    if (m.type == 1) {
        // A side ratio of exactly 2 is accepted: 4 by 8 passes, 4 by 8.1 is refused. Testing both
        // ways round means it does not matter which side is the longer.
        if (m.a > 2.0f * m.b || m.b > 2.0f * m.a)
            return false;
        *omega =
            CalcTwoWaySlabOmega(m.a, m.b, m.thickness / 1000.0f, m.gamma, m.grade, m.slabCase + 1);
        return true;
    }
    *omega = CalcBeamOmega(m.span, m.gamma, m.beamWidth / 1000.0f, m.beamHeight / 1000.0f, m.grade,
                           m.beamCase + 1);
    return true;
}

} // namespace kvloads
