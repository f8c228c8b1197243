// Lining module calculation book (header, input chapter, results with the bar
// tables and the result sketches) and the prompt text with the result table.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/chenqitables.h"

#include "corekit.h"
#include "dlgkit/book.h"
#include "matcodes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace {
// Colour mark of the writer: 0x01 and two digits (01 back to normal).
std::string Mark(int n) {
    // Room for the 0x01 byte, two digits and the terminator: Mark(6) gives 0x01, '0', '6'. A
    // number above 99 would lose its last digit, because snprintf cuts at the buffer size.
    char b[4];
    snprintf(b, sizeof b, "\x01%02d", n);
    return b;
}

// The caller must set the table's data first, since UpdateTable builds the content here, after the
// report layout is chosen and before the table is inserted.
void Table(CRTF *book, CTableWnd &t, int width = 50, int titleRow = 0) {
    t.SetReportLayout(1);
    t.UpdateTable();
    book->InsertTable(&t, 4, width, titleRow, 0, 1);
    book->InsertText("\n");
}

// The position of a line matters: both writers choose the indent by index (2 to 4 are the numbered
// causes), and kFailMarks is read with the same index. Insert or reorder lines in both arrays and
// in both loops together.
const char *const kFailLines[6] = {"未达到计算各点设定抗力条件和法向位移一致!\n",
                                   "计算失败的原因可能有：\n",
                                   "(1) 交互的计算迭代次数不够\n",
                                   "(2) 截面刚度太弱(截面尺寸或弹性模量过小)\n",
                                   "(3) 参数之间的数量级相差太大\n",
                                   "请检查参数，修改后重新计算！\n"};
const int kFailMarks[6] = {6, 2, 2, 2, 2, 6};

// The segment check of each situation that has advice, in the warning colour.
void WriteSegmentAdvice(CRTF &book, const CChenQiResult &res, const char *indent) {
    // Mark(1) comes after the line break, so the text that follows is back in the normal colour.
    // The book passes four blanks as indent, the prompt passes none.
    for (int s = 0; s < CChenQiResult::kSituations; ++s)
        if (!res.segmentAdvice[s].empty())
            book.InsertText("%s%s%s：%s\n%s", Mark(6).c_str(), indent, G_strLoadSituations[s],
                            res.segmentAdvice[s].c_str(), Mark(1).c_str());
}
} // namespace

// ---------------------------------------------------------------- input chapter
int CChenQiData0::WriteInputReport(CRTF *book) {
    // The 0 returned for a missing book makes WriteCalcBook skip the results chapter.
    if (!book)
        return 0;
    // Paired with Pop_ENV at the end. An early return added between the two would leave the
    // environment pushed.
    book->Push_ENV();
    book->SetCurTextStyle(0, 21, 1, 1, 0, 0);
    book->InsertText("\n");
    book->InsertText("%d 设计资料\n", 1);
    book->SetCurTextStyle(0, 21, 1, 0, 0, 0);
    book->InsertText("%d.%d 简图\n", 1, 1);
    book->InsertText("    ");
    // Picture 0 is the input sketch; the results chapter inserts pictures 1 to 9 through the same
    // GetJtFileName.
    book->InsertDXF(KvWorkFilePath(GetJtFileName(0).c_str()).c_str(), 100, 100);
    book->InsertText("\n");
    book->InsertText("%d.%d 已知条件\n", 1, 2);
    book->InsertText("    (%d) 断面基本信息\n", 1);
    {
        CTabChenQiSect t;
        t.data = this;
        Table(book, t);
    }
    book->InsertText("    (%d) 荷载信息\n", 2);
    book->InsertText("    静荷载：\n");
    {
        CTabJHeZai t;
        t.data = this;
        Table(book, t);
    }
    book->InsertText("    等效静荷载：\n");
    {
        CTabDHeZai t;
        t.data = this;
        // Title row 1 is passed for this table, where the other tables of the chapter keep the
        // default 0.
        Table(book, t, 50, 1);
    }
    book->InsertText("    荷载组合：\n");
    book->InsertText("    编号  荷载名称       %s   %s   %s\n", G_strLoadSituations[0],
                     G_strLoadSituations[1], G_strLoadSituations[2]);
    {
        CTabHeZaiZuHe t;
        t.data = this;
        Table(book, t, 60);
    }
    book->InsertText("    (%d) 材料信息\n", 3);
    {
        CTabCaiLiaoInfo t;
        t.data = this;
        Table(book, t);
    }
    book->InsertText("%d.%d 计算内容\n", 1, 3);
    book->InsertText("    (%d) 衬砌内力计算\n", 1);
    book->InsertText("    (%d) 衬砌配筋计算\n", 2);
    book->InsertText("\n");
    book->Pop_ENV();
    return 1;
}

// ---------------------------------------------------------------- book
int CChenQiJiSuan::WriteCalcBook(int, CRTF *book) {
    // Input and result are checked here once; the header and results writers dereference them
    // without a test of their own.
    if (!book || !Input() || !Result())
        return 0;
    if (WriteBookHeader(book) == 0)
        return 0;
    const int a = Input()->WriteInputReport(book);
    // The results are written only after the input chapter has succeeded, and the book counts as
    // written only if both return nonzero.
    const int b = a ? WriteBookResults(book) : 0;
    return a && b ? 1 : 0;
}

int CChenQiJiSuan::WriteBookHeader(CRTF *book) {
    book->Push_ENV();
    book->SetCurTextStyle(0, 21, 1, 1, 0, 0);
    book->InsertText("                         %s 衬砌计算\n", Input()->itemName.c_str());
    SetTextStyleJss(book, 0);
    book->SetCurLeftMargin(55);
    // Starts empty so that a null from localtime prints a blank line in place of the date.
    char today[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm *lt = std::localtime(&now))
        std::strftime(today, sizeof today, "%Y-%m-%d", lt);
    book->InsertText("\n%s\n\n", today);
    // The margin of 55 is meant for the date alone, so it goes back to 0 before the project
    // information is written.
    book->SetCurLeftMargin(0);
    WriteGCXX(book);
    SetTextStyleJss(book, 1);
    book->InsertText("依据标准：\n");
    SetTextStyleJss(book, 0);
    book->InsertText("    《混凝土结构设计规范》(GB 50010-2002),  本文简称《混凝土规范》\n");
    book->InsertText("    《建筑结构荷载规范》(GB 50009-2001),  本文简称《荷载规范》\n");
    book->InsertText("    《人民防空地下室设计规范》(GB 50038-2005),  本文简称《人防规范》\n");
    WriteDivLine(book);
    book->Pop_ENV();
    return 1;
}

// Writing the book also changes the result: designValid is cleared when the inner or outer bars
// exceed the limit. Nothing in this method sets it back to 1.
int CChenQiJiSuan::WriteBookResults(CRTF *book) {
    CChenQiData0 &in = *Input();
    CChenQiResult &res = *Result();
    book->Push_ENV();
    book->SetCurTextStyle(0, 21, 1, 1, 0, 0);
    book->InsertText("%d 计算过程及计算结果\n", 2);
    book->SetCurTextStyle(0, 21, 1, 0, 0, 0);
    book->InsertText("%d.%d 内力配筋计算结果\n", 2, 1);
    // One situation that has not converged is enough to replace the success line with the failure
    // text. The tables below are still written in that case.
    bool failed = false;
    for (int s = 0; s < 3; ++s)
        if (res.converged[s] == 0) {
            failed = true;
            book->InsertText("%s    %s经过%d次迭代\n", Mark(6).c_str(), G_strLoadSituations[s],
                             res.passes[s]);
        }
    if (!failed) {
        // The success line quotes the slowest situation: passes of 12, 30 and 7 print 30.
        const int most = *std::max_element(res.passes, res.passes + 3);
        book->InsertText("%s    经过%d次迭代,达到计算各点设定抗力条件和法向位移一致!\n",
                         Mark(2).c_str(), most);
    } else {
        for (int i = 0; i < 6; ++i)
            book->InsertText("%s%s%s", Mark(kFailMarks[i]).c_str(),
                             i == 0 || i == 5 ? "    "
                             : i == 1         ? "    "
                                              : "      ",
                             kFailLines[i]);
    }
    WriteSegmentAdvice(*book, res, "    ");
    book->InsertText("%s\n", Mark(1).c_str());
    // The three heading rows share this format, and the value rows further down repeat its widths
    // (4, 10, 10, 10, 9, 9, 8, 9, 7, 7, 7) with number conversions. Change them together or the
    // columns drift apart.
    const char *fmt = "%-4s%-10s%-10s%-10s%-9s%-9s%-8s%-9s%-7s%-7s%-7s\n";
    book->InsertText(fmt, " ", "轴向力", "剪力", "弯矩", "切向位移", "法向位移", "转角", "围岩抗力",
                     "内纵筋", "外纵筋", "抗剪筋");
    book->InsertText(fmt, " ", "N", "Q", "M", "U", "V", "θ", " ", "As0", "As1", "Av");
    book->InsertText(fmt, " ", "(kN/m)", "(kN/m)", "(kN.m/m)", "(mm)", "(mm)", "(度)", "(kPa)",
                     "(mm^2~/m)", "(mm^2~/m)", "(mm^2~/m)");
    // At most three lines are printed, and fewer when the result holds fewer, so res.lines[f]
    // stays in range.
    const int lines = std::min(3, static_cast<int>(res.lines.size()));
    for (int f = 0; f < lines; ++f) {
        CChenQiResult::_ChenQiLineRes &line = res.lines[f];
        book->InsertText("\n");
        // Quantity q follows the heading columns: 0 to 2 are N, Q and M, 3 to 5 are U, V and the
        // rotation, 6 is the ground resistance and 7 to 9 are the bar areas. A value that At does
        // not have is printed as 0.
        auto value = [&](int q, int s, int i) {
            const float *v = res.At(f, q, s, i);
            return v ? *v : 0.0f;
        };
        // For section kind 0 the third line gets just the values of point 0 in each situation,
        // with dashes for what is not given. The continue also skips its bar table and warnings.
        if (f == 2 && in.sectionKind == 0) {
            book->InsertText("(%d)%s\n", 3, line.name.c_str());
            for (int s = 0; s < 3; ++s) {
                book->InsertText("    %s：\n", G_strLoadSituations[s]);
                book->InsertText("%-4s%-10.3f%-10.3f%-10.3f%-9.3f%-9.3f%-8.3f%-9s%-7s%-7s\n", " ",
                                 value(0, s, 0), value(1, s, 0), value(2, s, 0), value(3, s, 0),
                                 value(4, s, 0), value(5, s, 0), "---", "---", "---");
            }
            continue;
        }
        book->InsertText("(%d)%s\n", f + 1, line.name.c_str());
        const int n = line.PointCount();
        for (int s = 0; s < 3; ++s) {
            // A situation that is switched off gets neither a heading nor rows.
            if (!in.situationOn[s])
                continue;
            book->InsertText("    %s：\n", G_strLoadSituations[s]);
            for (int i = 0; i < n; ++i)
                book->InsertText(
                    "%-4d%-10.3f%-10.3f%-10.3f%-9.3f%-9.3f%-8.3f%-9.3f%-7.0f%-7.0f%-7.0f\n", i,
                    value(0, s, i), value(1, s, i), value(2, s, i), value(3, s, i), value(4, s, i),
                    value(5, s, i), value(6, s, i), value(7, s, i), value(8, s, i), value(9, s, i));
        }
        // bar table
        const float t = ChenQiLineThickness(in, f, true);
        // Ratios below are area / (t * 10). For a strip 1 m wide and t in mm that is a percentage:
        // 3000 mm2 at t = 400 gives 3000 / 4000 = 0.75.
        float actual[3], need[3] = {line.areaIn, line.areaOut, line.areaTie};
        bool over[3], shortOf[2] = {false, false};
        for (int k = 0; k < 3; ++k) {
            // Index 2 is the tie and takes kind 2 and the tie grade; 0 and 1 are the inner and
            // outer main bars. A bar text that cannot be parsed counts as area 0, so it shows up
            // as too little steel wherever some is needed.
            CGangJin g;
            g.kind = k == 2 ? 2 : 1;
            g.grade = k == 2 ? in.tieGrade : in.mainGrade;
            actual[k] = g.FromString(line.bars[k]) ? g.Area() : 0.0f;
            // The limit is strict: at t = 400 a required area of 10000 mm2 is exactly 2.5 and
            // still passes.
            over[k] = need[k] / (t * 10) * 1.0f > 2.5f;
        }
        const char *row = "%-27s%-15s%-15s%-15s%-15s\n";
        book->InsertText("\n");
        book->InsertText(row, "    ", "内侧", "外侧", "拉筋(抗剪)", "分布筋");
        // The cells are reused from row to row, so a row must fill all the cells it prints before
        // its InsertText.
        char cell[4][96];
        for (int k = 0; k < 3; ++k) {
            const int s = line.ctrlSituation[k];
            const char *sit = s >= 0 && s < 3 ? G_strLoadSituations[s] : "--";
            snprintf(cell[k], sizeof cell[k], "%.6s/%d", sit, line.ctrlPoint[k]); // 2 characters
        }
        book->InsertText(row, "控制荷载组合/点号", cell[0], cell[1], cell[2], "---");
        for (int k = 0; k < 3; ++k) {
            const int s = line.ctrlSituation[k], p = line.ctrlPoint[k];
            // M and N are taken at the same controlling situation and point, so they form a pair
            // and are not separate maxima. Either stays 0 if At returns null.
            float M = 0, N = 0;
            if (const float *m = res.At(f, 2, s, p))
                M = *m;
            if (const float *nn = res.At(f, 0, s, p))
                N = *nn;
            snprintf(cell[k], sizeof cell[k], "%.1f/%.1f", M, N);
        }
        book->InsertText(row, "控制荷载M(kN.m/m)/N(kN/m)", cell[0], cell[1], cell[2], "---");
        for (int k = 0; k < 3; ++k) {
            const float ratio = need[k] / (t * 10);
            if (over[k])
                snprintf(cell[k], sizeof cell[k], "%s%.0f/%.2f%s", Mark(6).c_str(), need[k], ratio,
                         Mark(1).c_str());
            else
                snprintf(cell[k], sizeof cell[k], "%.0f/%.2f", need[k], ratio);
        }
        book->InsertText(row, "计算配筋面积(mm2)/配筋率%", cell[0], cell[1], cell[2], "---");
        // A required area over the limit has no usable bar choice, so a word in the warning colour
        // replaces the bar text.
        for (int k = 0; k < 3; ++k) {
            if (over[k])
                snprintf(cell[k], sizeof cell[k], "%s%s%s", Mark(6).c_str(),
                         k == 2 ? "失败" : "超筋", Mark(1).c_str());
            else
                snprintf(cell[k], sizeof cell[k], "%s", line.bars[k].c_str());
        }
        snprintf(cell[3], sizeof cell[3], "%s", line.bars[3].c_str());
        book->InsertText(row, "实配钢筋", cell[0], cell[1], cell[2], cell[3]);
        // Starts from the tie because the loop covers only the two main sides; their actual ratios
        // can then raise it.
        bool highRatio = over[2];
        // The order of the tests decides the cell: an excessive requirement hides the actual area,
        // then a ratio above 2.5 is marked, then a shortage. With t = 400, need 3000 and actual
        // 2513 the cell reads 2513/0.63 in mark 5 and shortOf is set.
        for (int k = 0; k < 2; ++k) {
            const float ratio = actual[k] / (t * 10);
            if (over[k]) {
                snprintf(cell[k], sizeof cell[k], "%s---%s", Mark(6).c_str(), Mark(1).c_str());
            } else if (ratio > 2.5f) {
                snprintf(cell[k], sizeof cell[k], "%s%.0f/%.2f%s", Mark(6).c_str(), actual[k],
                         ratio, Mark(1).c_str());
                highRatio = true;
            } else if (need[k] > actual[k]) {
                snprintf(cell[k], sizeof cell[k], "%s%.0f/%.2f%s", Mark(5).c_str(), actual[k],
                         ratio, Mark(1).c_str());
                shortOf[k] = true;
            } else {
                snprintf(cell[k], sizeof cell[k], "%.0f/%.2f", actual[k], ratio);
            }
        }
        // The tie cell shows dashes as well when one main side has an actual ratio above 2.5.
        if (over[2] || highRatio)
            snprintf(cell[2], sizeof cell[2], "%s---%s", Mark(6).c_str(), Mark(1).c_str());
        else
            snprintf(cell[2], sizeof cell[2], "%.0f/%.2f", actual[2], actual[2] / (t * 10));
        book->InsertText(row, "实配钢筋面积(mm2)/配筋率%", cell[0], cell[1], cell[2], "---");
        if (line.ratioOk[3] == 0)
            book->InsertText("%s\n注意：抗剪截面尺寸不足！\n%s", Mark(6).c_str(), Mark(1).c_str());
        if (over[0] || over[1]) {
            // Only the inner and outer bars clear the flag; an excessive tie alone leaves it as it
            // was.
            res.designValid = 0;
            book->InsertText("%s\n注意：存在超筋情况，请重新设计！\n%s", Mark(6).c_str(),
                             Mark(1).c_str());
        }
        if (highRatio)
            book->InsertText("%s\n注意：存在 配筋率 > 2.50%% 的情况！\n%s", Mark(6).c_str(),
                             Mark(1).c_str());
        if (shortOf[0] || shortOf[1])
            book->InsertText("%s\n注意：存在 配筋面积 < 计算配筋面积 的情况！\n%s", Mark(5).c_str(),
                             Mark(1).c_str());
    }
    book->InsertText("\n");
    book->InsertText("%d.%d 结果简图\n", 2, 2);
    // The flags are added as 0 or 1 to count the active situations. Pictures 1 to 8 get 100 units
    // of size for each, so two situations give 200, while picture 9 stays at 100.
    const int n = in.situationOn[0] + in.situationOn[1] + in.situationOn[2];
    for (int d = 1; d <= 9; ++d) {
        book->InsertText("    ");
        book->InsertDXF(KvWorkFilePath(in.GetJtFileName(d).c_str()).c_str(), 100,
                        d == 9 ? 100 : n * 100);
        book->InsertText("\n");
    }
    book->InsertText("\n");
    book->Pop_ENV();
    return 1;
}

// ---------------------------------------------------------------- prompt
int CChenQiJiSuan::WriteResultTable() {
    CChenQiData0 *in = Input();
    CChenQiResult *res = Result();
    if (!in || !res)
        return 0;
    CRTF book;
    if (!KvOpenPrompt(book))
        return 0;
    book.SetCurTextStyle(3, 21, 1, 0, 0, 0);
    bool failed = false;
    for (int s = 0; s < 3; ++s)
        if (res->converged[s] == 0) {
            failed = true;
            book.InsertText("%s%s经过%d次迭代\n", Mark(6).c_str(), G_strLoadSituations[s],
                            res->passes[s]);
        }
    WriteSegmentAdvice(book, *res, "");
    // Without convergence the prompt carries the reasons alone and no result table, unlike the
    // book.
    if (failed) {
        for (int i = 0; i < 6; ++i)
            book.InsertText("%s%s%s", Mark(kFailMarks[i]).c_str(), i >= 2 && i <= 4 ? "    " : "",
                            kFailLines[i]);
    } else {
        book.InsertText("\n");
        CTabOutRes table;
        // Both pointers must be set before UpdateTable, which fills the table from them.
        table.data = in;
        table.result = res;
        table.SetReportLayout(1);
        table.UpdateTable();
        book.InsertTable(&table, 0, 90, 0, 1, 1);
        for (const CChenQiResult::_ChenQiLineRes &line : res->lines)
            if (line.ratioOk[3] == 0) {
                book.InsertText("\n%s*抗剪截面不足!", Mark(6).c_str());
                // The note is about the lining as a whole, so it is printed once however many
                // lines fail.
                break;
            }
        // Mark(1) ends the warning colour that the note above may have left on.
        book.InsertText("%s\n单位：As(mm2) M(kN.m/m) N(kN/m) ρ`s~(%%)", Mark(1).c_str());
        book.InsertText("\n         Z(控制荷载组合 0-平时 1-核爆 2-常武)");
    }
    // The text counts as delivered only if closing the prompt succeeds.
    return KvClosePrompt(book) ? 1 : 0;
}
