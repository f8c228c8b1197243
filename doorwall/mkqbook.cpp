// Door-frame wall calculation book and prompt text.
#include "doorwall/mkqjisuan.h"
#include "doorwall/mkqtables.h"

#include "dlgkit/book.h"

#include <cmath>
#include <ctime>
#include <string>

namespace {

// Builds the printed calculation book and the shorter prompt text of the door-frame wall from
// finished input and results; it designs nothing itself. WriteCalcBook runs the sections in
// reading order, and their hard-coded chapter numbers rely on that order. Per-side values are
// formatted into arrays of four strings by Cells and printed as one line by Row4, so each table
// keeps the side order of G_strMkqSides. Each section sets its own text style between Push_ENV and
// Pop_ENV. WriteResultTable repeats the main warnings and the result table in a prompt.
const char *I = "    ";
// The colour marks are split into two literals on purpose: a hex escape takes every hex digit that
// follows it, so "\x0106" would be read as one oversized character instead of the byte 1 followed
// by the text 06.
#define RED                                                                                        \
    "\x01"                                                                                         \
    "06"
#define MAGENTA                                                                                    \
    "\x01"                                                                                         \
    "05"
#define GREEN                                                                                      \
    "\x01"                                                                                         \
    "02"
#define NORMAL                                                                                     \
    "\x01"                                                                                         \
    "01"

void Heading(CRTF *b) {
    b->SetCurTextStyle(0, 21, 1, 1, 0, 0);
}
void Body(CRTF *b) {
    b->SetCurTextStyle(0, 21, 1, 0, 0, 0);
}

// One row of the four sides' cells.
void Row4(CRTF *b, const char *fmt, const std::string &label, const std::string c[4]) {
    // The format needs five %s: the label first, then one for each side. Callers with the label
    // already in their format pass the indent as the label.
    b->InsertText(fmt, label.c_str(), c[0].c_str(), c[1].c_str(), c[2].c_str(), c[3].c_str());
}

// The widths add up to an 83-column line: 4 spaces, 11 for the label and 4 times 17 for the sides.
// SideHeaderRow uses the same format, which keeps the headings above their cells.
const char *kRowFmt = "    %-11s%-17s%-17s%-17s%-17s\n";

void SideHeaderRow(CRTF *b) {
    const std::string c[4] = {G_strMkqSides[0], G_strMkqSides[1], G_strMkqSides[2],
                              G_strMkqSides[3]};
    Row4(b, kRowFmt, I, c);
}

// Calls f once per side, in order 0 to 3, before returning, so flags that a lambda sets by
// reference are complete on the next line. A lambda with several returns has to give the same type
// in each of them.
template <typename F> void Cells(std::string c[4], F f) {
    for (int s = 0; s < 4; ++s)
        c[s] = f(s);
}

// Text that CGangJin cannot read counts as area 0. Where steel is required, such a side then shows
// up as short of reinforcement instead of being passed over.
float BarArea(const std::string &text, int grade) {
    CGangJin g;
    g.mode = 1;
    g.grade = grade;
    return g.FromString(text) ? g.Area() : 0.0f;
}

// T is one of the report table classes with a data pointer. The pointer is set before FillTable,
// which takes no arguments and so has no other way to get the input. The table object lives only
// for this call.
template <typename T> void InsertReportTable(CRTF *b, CMkqData *d, int width) {
    T t;
    t.data = d;
    t.SetReportLayout(1);
    t.FillTable();
    b->InsertTable(&t, 4, width, 0, 0, 1);
}

} // namespace

// The force and bar sections use Result() without a test of their own, so the check here is their
// precondition. Missing data returns 1, the same value as a written book, so callers can't tell
// the two apart. The order is fixed: the force section prints the heading of chapter 2, and the
// bar section only continues it with 2.2.
int CMkqJiSuan::WriteCalcBook(int, CRTF *book) {
    if (!book || !Data() || !Result())
        return 1;
    WriteBookHeader(book);
    Data()->WriteDesignData(book, 1);
    WriteForceSection(book, 1);
    return WriteBarSection(book, 1);
}

int CMkqJiSuan::WriteBookHeader(CRTF *b) {
    b->Push_ENV();
    Heading(b);
    b->InsertText("                       %s 门框墙计算\n", Data()->itemName.c_str());
    SetTextStyleJss(b, 0);
    // The wide left margin moves the date to the right of the page. It is set back to 0 before the
    // project block, which would be indented too.
    b->SetCurLeftMargin(55);
    char when[32];
    const std::time_t now = std::time(nullptr);
    // A date such as 2024-05-17 takes 10 characters plus the terminator, well within the buffer.
    std::strftime(when, sizeof when, "%Y-%m-%d", std::localtime(&now));
    b->InsertText("\n%s\n\n", when);
    b->SetCurLeftMargin(0);
    WriteGCXX(b);
    SetTextStyleJss(b, 1);
    b->InsertText("依据标准：\n");
    SetTextStyleJss(b, 0);
    b->InsertText("    《混凝土结构设计规范》(GB 50010-2002),  本文简称《混凝土规范》\n");
    b->InsertText("    《建筑结构荷载规范》(GB 50009-2001),  本文简称《荷载规范》\n");
    b->InsertText("    《人民防空地下室设计规范》(GB 50038-2005),  本文简称《人防规范》\n");
    WriteDivLine(b);
    b->Pop_ENV();
    return 1;
}

// Prints chapter 1 from the input alone, so it needs no results. A nonzero full adds the sketches
// of the four sides and moves the later section numbers up by one.
int CMkqData::WriteDesignData(CRTF *b, int full) {
    if (!b)
        return 1;
    b->Push_ENV();
    Heading(b);
    b->InsertText("\n");
    b->InsertText("%d 设计资料\n", 1);
    Body(b);
    if (full) {
        b->InsertText("%d.%d 简图\n", 1, 1);
        // Two sketches go on each line: even sides start with the indent, odd sides with a single
        // space and end the line. The constructor lists two drawings per side with the calculation
        // sketch first, so 2 * s gives 0, 2, 4 and 6.
        for (int s = 0; s < 4; ++s) {
            b->InsertText("%s", s % 2 == 0 ? I : " ");
            b->InsertDXF(KvWorkFilePath(GetJtFileName(2 * s).c_str()).c_str(), 130, 130);
            if (s % 2 == 1)
                b->InsertText("\n");
        }
    }
    // With sketches the known conditions are 1.2 and the contents 1.3; without them they become
    // 1.1 and 1.2, so the numbering has no gap.
    const int n = full ? 2 : 1;
    b->InsertText("%d.%d 已知条件\n", 1, n);
    b->InsertText("    %d) 门类型及尺寸\n", 1);
    InsertReportTable<CTabDoor>(b, this, 50);
    b->InsertText("\n");
    b->InsertText("    %d) 门框墙尺寸\n", 2);
    InsertReportTable<CTabMkqSize>(b, this, 80);
    b->InsertText("\n");
    b->InsertText("    %d) 荷载信息\n", 3);
    InsertReportTable<CTabHeZaiIfo>(b, this, 80);
    b->InsertText("\n");
    b->InsertText("    %d) 材料信息\n", 4);
    InsertReportTable<CTabCaiLiaoInfo_MKQ>(b, this, 50);
    b->InsertText("\n");
    b->InsertText("%d.%d 计算内容\n", 1, n + 1);
    b->InsertText("    %d) 门框墙内力计算\n", 1);
    b->InsertText("    %d) 门框墙配筋计算\n", 2);
    b->InsertText("\n");
    b->Pop_ENV();
    return 1;
}

// Prints the formulas first, then the stored values of each side; nothing is recalculated except
// for units. With full set to 0 the legend of symbols is left out.
int CMkqJiSuan::WriteForceSection(CRTF *b, int full) {
    const MkqSideResult *r = Result()->sideResults;
    b->Push_ENV();
    Heading(b);
    b->InsertText("%d 计算过程及计算结果\n", 2);
    Body(b);
    b->InsertText("%d.%d 内力计算\n", 2, 1);
    for (const char *f : {"q`v=q`i*sin(Greek(b))+q`e*l`2", "q`h=q`i*cos(Greek(b))+T`i",
                          "M=q`i*sin(Greek(b))*l`1+q`e*mark(l,2,2)/2-q`h*h`h", "V=q`v", "C=M/V"}) {
        b->InsertText("%s%s", I, I);
        b->InsertFormula(f);
        b->InsertText("\n");
    }
    if (full) {
        b->InsertText("%s式中：\n", I);
        // Each legend entry is itself the format string and holds exactly two %s for the indents.
        // A literal percent sign in a new entry would have to be doubled.
        for (const char *t :
             {"%s%sq`v~ —— 垂直作用于门框墙合力(N/mm)\n",
              "%s%sq`h~ —— 平行作用于门框墙合力(N/mm)\n", "%s%sβ —— q`i~与水平方向夹角(度)\n",
              "%s%sM —— 门框墙根部的弯矩(N.mm/mm)\n", "%s%sV —— 门框墙根部的剪力(N/mm)\n",
              "%s%sh`h~ —— 水平集中力至根部截面形心的距离(mm)(形心以上为正，以下为负)\n",
              "%s%sC —— 换算剪跨(mm)\n"})
            b->InsertText(t, I, I);
    }
    b->InsertText("\n");
    b->InsertText("%s             %-12s %-12s %-12s %-12s\n", I, G_strMkqSides[0], G_strMkqSides[1],
                  G_strMkqSides[2], G_strMkqSides[3]);
    std::string c[4];
    Cells(c, [&](int s) { return KvFormat("%.3f", r[s].qh); });
    Row4(b, "%sq`h~(N/mm)     %-12s %-12s %-12s %-12s\n", I, c);
    Cells(c, [&](int s) { return KvFormat("%.0f", r[s].hh); });
    Row4(b, "%sh`h~(mm)       %-12s %-12s %-12s %-12s\n", I, c);
    // Moments are stored in kN.mm/mm and printed here in N.mm/mm, so a stored 45 appears as
    // 45000.0.
    Cells(c, [&](int s) { return KvFormat("%.1f", r[s].moment * 1000); });
    Row4(b, "%sM(N.mm/mm)   %-12s %-12s %-12s %-12s\n", I, c);
    Cells(c, [&](int s) { return KvFormat("%.3f", r[s].qv); });
    Row4(b, "%sV(N/mm)      %-12s %-12s %-12s %-12s\n", I, c);
    // The shear span is stored in metres, being a moment in kN.mm/mm over a shear in N/mm. For
    // example 45 / 180 = 0.25, printed as 250 mm.
    Cells(c, [&](int s) { return KvFormat("%.0f", r[s].shearSpan * 1000); });
    Row4(b, "%sC(mm)        %-12s %-12s %-12s %-12s\n", I, c);
    b->InsertText("\n");
    b->Pop_ENV();
    return 1;
}

// Prints section 2.2: strength adjustment, section check, required steel and chosen bars. The
// explanatory blocks depend on which methods the four sides use, while the tables always show all
// four sides. Colours and closing warnings come from comparing the stored requirement with the
// area of the chosen bars.
int CMkqJiSuan::WriteBarSection(CRTF *b, int full) {
    CMkqData *d = Data();
    const MkqSideResult *r = Result()->sideResults;
    const bool arch = d->IsArch();
    bool anyCorbel = false, anyCantilever = false;
    // Method 0 is the cantilever check and any other value the corbel one. The conditional picks
    // which flag to set, and both end up true when the sides are mixed.
    for (int s = 0; s < 4; ++s)
        (r[s].method != 0 ? anyCorbel : anyCantilever) = true;
    b->Push_ENV();
    Body(b);
    b->InsertText("%d.%d 配筋计算\n", 2, 2);
    b->InsertText("%s%d) 材料参数调整\n", I, 1);
    b->InsertText("%s%s根据《人防规范》4.2.3及4.2.4\n", I, I);
    b->InsertText("%s%s%s", I, I, I);
    b->InsertFormula("f`d=Greek(g)`d*f");
    b->InsertText("\n");
    b->InsertText("%s%s式中：\n", I, I);
    b->InsertText("%s%s%sf`d~ —— 动荷载作用下材料强度设计值(N/mm^2~)\n", I, I, I);
    b->InsertText("%s%s%sf —— 静荷载作用下材料强度设计值(N/mm^2~)\n", I, I, I);
    b->InsertText("%s%s%sγ`d~ —— 动荷载作用下材料强度综合调整系数\n", I, I, I);

    b->InsertText("%s%d) 截面验算\n", I, 2);
    b->InsertText("%s%s", I, I);
    b->InsertFormula("h`0=h+h`a-35");
    b->InsertText("\n");
    // Numbers only the blocks that are printed, so a wall with cantilever sides alone starts at
    // (1). It is reset before the reinforcement part, which has its own sequence.
    int block = 0;
    if (anyCorbel) {
        const char *H = arch ? "当 左、右截面或者上、下截面C/h`0~≤1 时，按" : "当 C/h`0~≤1 时，按";
        b->InsertText("%s%s(%d) %s牛腿根部垂直截面高度验算：\n", I, I, ++block, H);
        for (const char *f : {"(h+h`a)>=a*k(1+sqr(1+16/k))/4+50",
                              "a=((q`i*sin(Greek(b))*l`1+0.5*q`e*mark(l,2,2))/q`v",
                              "k=mark(q,v,2)/(a*f`td*(0.8*q`v+0.4*q`h))"}) {
            b->InsertText("%s%s%s", I, I, I);
            b->InsertFormula(f);
            b->InsertText("\n");
        }
        if (full) {
            b->InsertText("%s%s式中：\n", I, I);
            b->InsertText("%s%s%sh+h`a~ —— 牛腿根部截面的高度(mm)\n", I, I, I);
            b->InsertText("%s%s%sa —— 垂直作用在牛腿的合力作用点至根部的水平距离(mm)\n", I, I, I);
        }
        b->InsertText("\n");
    }
    // Kept outside the block because the reinforcement part below uses the same condition text
    // again.
    const char *Hc = arch ? "当 上、下截面C/h`0~>1 时，按" : "当 C/h`0~>1 时，按";
    if (anyCantilever) {
        b->InsertText("%s%s(%d) %s悬臂梁截面验算：\n", I, I, ++block, Hc);
        b->InsertText("%s%s%s", I, I, I);
        b->InsertFormula("V<=0.25*Greek(b)`c*f`cd*b*h`0");
        b->InsertText("\n");
        if (full) {
            b->InsertText("%s%s式中：\n", I, I);
            b->InsertText("%s%s%sβ`c~ —— 混凝土强度影响系数\n", I, I, I);
            // The margin lines the two continuation lines up under the legend. It must return to 0
            // or the following text would be shifted as well.
            b->SetCurLeftMargin(21);
            b->InsertText("当混凝土强度等级不超过C50时，取1.0\n");
            b->InsertText("当混凝土强度等级为C80时，取0.8，其间线性插值\n");
            b->SetCurLeftMargin(0);
        }
        b->InsertText("\n");
    }
    std::string c[4];
    SideHeaderRow(b);
    // The effective depth is thickness plus haunch less the cover, all in mm, so the shear span is
    // converted from metres first. With a span of 0.3, thickness 300, haunch 50 and cover 35 the
    // ratio is 300 / 315 = 0.952.
    Cells(c, [&](int s) {
        const MkqSide &m = d->sides[s];
        return KvFormat("%.3f", r[s].shearSpan * 1000 / (m.thickness + m.haunch - d->cover));
    });
    Row4(b, kRowFmt, "C/h0", c);
    Cells(c, [&](int s) { return KvFormat("%.0f", r[s].a); });
    Row4(b, kRowFmt, "a(mm)", c);
    Cells(c, [&](int s) { return std::string(r[s].method != 0 ? "牛腿" : "悬臂"); });
    Row4(b, kRowFmt, "验算方法", c);
    bool anyFail = false;
    Cells(c, [&](int s) {
        anyFail = anyFail || !r[s].sectionOk;
        return std::string(r[s].sectionOk ? GREEN "满足             " : RED "不满足           ");
    });
    Row4(b, kRowFmt, "截面验算", c);
    if (anyFail)
        b->InsertText(RED "\n%s注意：存在截面验算不满足情况！\n" NORMAL, I);
    // These notes follow the table because the C and a printed there carry no meaning for a side
    // without vertical force.
    for (int s = 0; s < 4; ++s)
        if (r[s].noVerticalLoad)
            b->InsertText("%s注意：%s 截面竖向合力为零，C 与 a 无定义，仅按受弯计算。\n", I,
                          G_strMkqSides[s]);
    b->InsertText("\n");

    b->InsertText("%s%d) 计算配筋面积(mm^2~/m)/配筋率(%%)\n", I, 3);
    block = 0;
    if (anyCorbel) {
        b->InsertText("%s%s(%d) %s牛腿计算：\n", I, I, ++block, arch ? "" : "当 C/h`0~≤1 时，按");
        b->InsertText("%s%s纵筋：\n", I, I);
        if (arch) {
            b->InsertText("%s%s%s当 左、右截面q/z<1.6f`cd~ 时，按构造配筋\n", I, I, I);
            b->InsertText("%s%s%s当 左、右截面q/z≥1.6f`cd~ 或者上、下截面C/h`0~≤1 时\n", I, I, I);
        }
        b->InsertText("%s%s%s", I, I, I);
        b->InsertFormula("A`s>=q`v*a/(0.85*f`yd*h`0)-0.45*q`h/f`yd");
        b->InsertText("\n");
        b->InsertText("%s%s式中：\n", I, I);
        b->InsertText("%s%s%sq —— q`v~、q`h~合力大小(N/mm)\n", I, I, I);
        b->InsertText("%s%s%sz —— q`v~、q`h~合力作用线至根部距离(mm)(门框墙根部以外为正，内为负)\n",
                      I, I, I);
        b->InsertText("%s%s%sA`s~ —— 水平受力钢筋截面面积(mm^2~/mm)\n", I, I, I);
        b->InsertText("\n");
        b->InsertText("%s%s箍筋：按构造配筋\n", I, I);
        b->InsertText("\n");
    }
    if (anyCantilever) {
        b->InsertText("%s%s(%d) %s悬臂梁计算：\n", I, I, ++block, Hc);
        b->InsertText("%s%s纵筋：\n", I, I);
        for (const char *f : {"M<=Greek(a)`1*f`cd*b*x*(h`0-x/2)", "Greek(a)`1*f`cd*b*x=f`yd*A`s"}) {
            b->InsertText("%s%s%s", I, I, I);
            b->InsertFormula(f);
            b->InsertText("\n");
        }
        b->InsertText("%s%s式中：\n", I, I);
        b->InsertText("%s%s%sα`1~ —— 系数\n", I, I, I);
        b->SetCurLeftMargin(21);
        b->InsertText("当混凝土强度等级不超过C50时，α`1~取1.0\n");
        b->InsertText("当混凝土强度等级为C80时，α`1~取0.94，其间线性插值\n");
        b->SetCurLeftMargin(0);
        b->InsertText("\n");
        b->InsertText("%s%s箍筋：\n", I, I);
        for (const char *f :
             {"V<=0.7*f`td*b*h`0+0.95*f`yd*A`sv*h`0/s", "Greek(r)`svmin=0.24*f`td/f`yd"}) {
            b->InsertText("%s%s%s", I, I, I);
            b->InsertFormula(f);
            b->InsertText("\n");
        }
        if (full) {
            b->InsertText("%s%s式中：\n", I, I);
            b->InsertText("%s%s%sA`sv~ —— 箍筋截面面积(mm2/mm)\n", I, I, I);
            b->InsertText("%s%s%sρ`svmin~ —— 箍筋最小配筋率\n", I, I, I);
        }
        b->InsertText("\n");
    }
    SideHeaderRow(b);
    Cells(c, [&](int s) { return std::string(r[s].method != 0 ? "牛腿" : "悬臂"); });
    Row4(b, kRowFmt, "计算方法", c);
    bool zNegative = false, over = false;
    if (arch) {
        // Resultant of the two force components: 30 and 40 give 50.000. N/mm and kN/m are the same
        // number, so no factor is needed.
        Cells(c, [&](int s) {
            return KvFormat("%.3f", std::sqrt(r[s].qh * r[s].qh + r[s].qv * r[s].qv));
        });
        Row4(b, kRowFmt, "q(kN/m)", c);
        // Only sides 0 and 1 have a z in this table; the others get a dash. The string is built
        // explicitly so that this return matches the type of the KvFormat ones.
        Cells(c, [&](int s) {
            if (s > 1)
                return std::string("---");
            if (r[s].z < 0) {
                zNegative = true;
                return KvFormat(RED "%.0f" NORMAL, r[s].z);
            }
            return KvFormat("%.0f", r[s].z);
        });
        Row4(b, kRowFmt, "z(mm)", c);
    }
    // Indexed by state: 0 is over-reinforced, 1 is a normal result and 2 means the constructional
    // minimum governs.
    const char *marks[3] = {"(超筋)", "", "(构造)"};
    Cells(c, [&](int s) {
        const MkqSide &m = d->sides[s];
        // The area is in mm2 per metre of wall, so the percentage is as / (1000 * depth) * 100,
        // which shortens to a factor of 10. An area of 1050 on a depth of 350 gives 0.30.
        const float rho = r[s].as / ((m.thickness + m.haunch) * 10);
        if (r[s].bendState == 0) {
            over = true;
            return KvFormat(RED "%.0f/%.2f%s" NORMAL, r[s].as, rho, marks[0]);
        }
        return KvFormat("%.0f/%.2f%s", r[s].as, rho, marks[r[s].bendState == 2 ? 2 : 1]);
    });
    Row4(b, kRowFmt, "纵筋", c);
    // Stirrup area is per square metre of wall, hence the division by 10000 to get percent: 1500
    // mm2/m2 is 0.15.
    Cells(c, [&](int s) {
        const int st = r[s].shearState;
        return KvFormat("%.0f/%.2f%s", r[s].asv, r[s].asv / 10000,
                        st == 0   ? marks[0]
                        : st == 2 ? marks[2]
                                  : "");
    });
    Row4(b, kRowFmt, "箍筋", c);
    if (zNegative)
        b->InsertText(RED "\n%s注意：存在 Z<0 情况！\n" NORMAL, I);
    if (over)
        b->InsertText(RED "%s注意：存在截面超筋情况！\n" NORMAL, I);
    b->InsertText("\n");

    b->InsertText("%s%d) 实配钢筋/配筋面积(mm^2~/m)/配筋率(%%)\n", I, 4);
    SideHeaderRow(b);
    bool shortOf = false, tooMuch = false;
    std::string c2[4];
    for (int s = 0; s < 4; ++s) {
        const MkqSide &m = d->sides[s];
        const float A = BarArea(r[s].barMain, d->mainBarGrade);
        const float rho = A / ((m.thickness + m.haunch) * 10);
        // An over-reinforced side has no usable bar choice, so both of its cells are replaced and
        // it takes no part in the shortage and 2.5% warnings.
        if (r[s].bendState == 0) {
            c[s] = RED "超筋" NORMAL;
            c2[s] = RED "---" NORMAL;
            continue;
        }
        // Both flags are recorded, but a shortage wins when the colour is chosen. On a depth of
        // 350 the upper limit of 2.5% is reached at 8750 mm2/m.
        const bool low = A<r[s].as, high = rho> 2.5f;
        shortOf = shortOf || low;
        tooMuch = tooMuch || high;
        const char *pre = low ? MAGENTA : high ? RED : "";
        const char *post = low || high ? NORMAL : "";
        c[s] = KvFormat("%s%s%s", pre, r[s].barMain.c_str(), post);
        c2[s] = KvFormat("%s%.0f/%.2f%s", pre, A, rho, post);
    }
    Row4(b, kRowFmt, "纵筋", c);
    Row4(b, kRowFmt, "", c2);
    // One lambda serves both tie directions through pointers to members. The area found for the
    // bar text is scaled by 1000 / spacing to a square metre: 300 at a spacing of 500 gives 600,
    // or 0.06%. A spacing of 0 is replaced by 1 to avoid dividing by zero. Each direction is
    // compared by itself with the same required asv.
    auto ties = [&](const char *label, std::string MkqSideResult::*bar, float MkqSideResult::*sp) {
        for (int s = 0; s < 4; ++s) {
            const float sv = r[s].*sp;
            const float A = BarArea(r[s].*bar, d->stirrupGrade) * 1000 / (sv > 0 ? sv : 1);
            const bool low = A < r[s].asv;
            shortOf = shortOf || low;
            c[s] = KvFormat(low ? MAGENTA "%s*%.0f" NORMAL : "%s*%.0f", (r[s].*bar).c_str(), sv);
            c2[s] = KvFormat(low ? MAGENTA "%.0f/%.2f" NORMAL : "%.0f/%.2f", A, A / 10000);
        }
        Row4(b, kRowFmt, label, c);
        Row4(b, kRowFmt, "", c2);
    };
    ties("水平拉筋", &MkqSideResult::barTieH, &MkqSideResult::tieSpacingH);
    ties("竖向拉筋", &MkqSideResult::barTieV, &MkqSideResult::tieSpacingV);
    // Distribution bars are printed as chosen; there is no required area to compare them with
    // here.
    Cells(c, [&](int s) { return r[s].barDistH; });
    Row4(b, kRowFmt, "水平分布筋", c);
    Cells(c, [&](int s) { return r[s].barDistV; });
    Row4(b, kRowFmt, "竖向分布筋", c);
    if (shortOf)
        b->InsertText(MAGENTA "\n    注意：存在 配筋面积 < 计算配筋面积 的情况！\n" NORMAL);
    if (tooMuch)
        b->InsertText(RED "\n    注意：存在 纵筋配筋率 > 2.50%% 的情况！\n" NORMAL);
    if (full) {
        b->InsertText("\n");
        b->InsertText("%s%d) 配筋简图\n", I, 5);
        b->InsertText("%s", I);
        // Index 8 is the drawing that combines all sides, the last title set up by the CMkqData
        // constructor.
        b->InsertDXF(KvWorkFilePath(d->GetJtFileName(8).c_str()).c_str(), 150, 150);
        b->InsertText("\n");
    }
    b->InsertText("\n");
    b->Pop_ENV();
    return 1;
}

// Shows the warnings before the table so that they are seen first. It returns 1 when there is
// nothing to show, and 0 when the prompt can't be opened or closed.
int CMkqJiSuan::WriteResultTable() {
    CMkqData *d = Data();
    CMkqResult *res = Result();
    if (!d || !res)
        return 1;
    const MkqSideResult *r = res->sideResults;
    CRTF b;
    if (!KvOpenPrompt(b))
        return 0;
    b.SetCurTextStyle(3, 21, 1, 0, 0, 0);
    // Side names grouped by problem: failed section check, over-reinforcement, negative z. The
    // order must match the formats in fmts, since both use the same index.
    std::string lists[3];
    for (int s = 0; s < 4; ++s) {
        if (!r[s].sectionOk)
            lists[0] += std::string(G_strMkqSides[s]) + "、";
        if (r[s].bendState == 0)
            lists[1] += std::string(G_strMkqSides[s]) + "、";
        if (d->IsArch() && s < 2 && r[s].z < 0)
            lists[2] += std::string(G_strMkqSides[s]) + "、";
    }
    const char *fmts[3] = {RED "%d)%s截面验算：不满足！\n" NORMAL, RED "%d)%s截面：超筋！\n" NORMAL,
                           RED "%d)%s截面： Z<0 ！\n" NORMAL};
    // Counts the printed warnings and also tells whether the caption is still due. If only the
    // first and third lists are filled, they are numbered 1 and 2.
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (lists[i].empty())
            continue;
        if (n == 0)
            b.InsertText(RED "注意：\n" NORMAL);
        // Cuts the separator left after the last name. Its length is measured from the literal, so
        // the cut stays right however many bytes the character takes.
        const std::string names = lists[i].substr(0, lists[i].size() - std::string("、").size());
        b.InsertText(fmts[i], ++n, names.c_str());
    }
    for (int s = 0; s < 4; ++s)
        if (r[s].noVerticalLoad)
            b.InsertText("%s 截面竖向合力为零，仅按受弯计算。\n", G_strMkqSides[s]);
    CTabOutRes_MKQ t;
    t.data = d;
    t.result = res;
    t.SetReportLayout(1);
    t.FillTable();
    b.InsertTable(&t, 0, 92, 0, 1, 1);
    b.InsertText("\n单位：M(kN.mm/mm), V(N/mm), As(mm2/m), ρs(%%)\n");
    return KvClosePrompt(b) ? 1 : 0;
}
