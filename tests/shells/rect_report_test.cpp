// Rectangular-plan shell report: chapters, key values of the default record,
// the sign wording, drawing items, red findings and the load check lines.
#include "shells/shell.h"

#include "../support/messages.h"
#include "../support/work_dir.h"
#include "box_recorder.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes a shell record through calculation and report writing, then reads the file back and
// searches its text for exact lines. The fixture supplies the work directory and both recorders,
// and its helper runs Calculate, WriteReport and the reading in that order. Tests that need
// altered results calculate first, change the flags or the load, and pass false so that the helper
// writes what they set. Many searches start from an offset, which ties a line to its point or
// edge.
class RectReport : public KvWorkDirTest {
  protected:
    RectReport() : KvWorkDirTest("kv_rect_report_") {}
    // Calculates `d`, writes its report and returns the report's text.
    std::string Report(CTotalData1 &d, bool calculate = true) {
        if (calculate) {
            // EXPECT is used here and below because the fatal ASSERT forms need a function that
            // returns void.
            EXPECT_EQ(d.Calculate(), 1);
        }
        d.WriteReport();
        std::string text;
        EXPECT_TRUE(KvReadTextFile(G_strWorkPath + "NONAME_BQ1.RTF", text));
        return text;
    }
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
};

TEST_F(RectReport, DefaultRecordChaptersAndKeyValues) {
    CTotalData1 d;
    d.m_strName = "顶板扁壳";
    const std::string t = Report(d);
    const std::string rule(60, '-');
    // rfind from position 0 can match only at the very start, so a result of 0 means the report
    // opens with this heading.
    EXPECT_EQ(t.rfind(rule + "\n计算项目顶板扁壳\n" + rule + "\n", 0), 0u);
    for (const char *line :
         {"[ 计算条件 ]\n  边长a: 6.000m\n  边长b: 6.000m\n  壳顶厚度: 200mm\n  壳底厚度: 400mm\n",
          "  壳顶厚度不变区半径: 2.000m\n", "  矢高: 1.200m\n", "  配筋计算 as: 35mm\n",
          "  混凝土强度等级: C40\n", "  均布荷载: 198.200kPa\n", "  边梁宽度: 350mm\n",
          "  边梁高度: 500mm\n", "  配筋方式: 对称\n", "  不考虑蒸气养护或掺早强剂\n",
          "[ 壳体的内力与配筋 ]\n", "[ 边梁的内力与配筋 ]\n", "[ 扁壳结果校核 ]\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    // moments are sagging-positive, in both chapters that print moments
    EXPECT_EQ(CountOf(t, "注: 弯矩为正表示下侧受拉, 反之表示上侧受拉\n"), 2);
    EXPECT_EQ(t.find("弯矩为负"), std::string::npos);
    // 36 points on the square plan; the crown is point 31:
    // Nx = −24.16·198.2·36·0.001/0.2 = −861.93, Mx = 0.12·198.2·36·0.001 = 0.856
    EXPECT_NE(t.find("  点号: 36\n"), std::string::npos);
    EXPECT_EQ(t.find("  点号: 37\n"), std::string::npos);
    const std::string crownLine = "  点号: 31\n";
    const size_t crown = t.find(crownLine);
    ASSERT_NE(crown, std::string::npos);
    // Equality with the end of the point's line demands that Nx and Ny follow it directly; a match
    // under a later point would give another offset.
    EXPECT_EQ(t.find("  Nx: -861.9kN/m\n  Ny: -861.9kN/m\n", crown), crown + crownLine.size());
    EXPECT_NE(t.find("  Mx: 0.9kN.m/m\n", crown), std::string::npos);
    // shears, Q = c·q·a·0.001: inside the transverse shear (point 17: 18.00,
    // −1.73; the series of the shell gives Qx 21.8 kN/m there), on an edge the
    // effective shear V across it (point 36: 79.84), marked
    EXPECT_NE(t.find("注: 剪力以外法线指向b边(Qx)、a边(Qy)的截面上向上为正; 内部点为横向剪力Q, "
                     "边缘点垂直于该边的剪力为等效剪力V(即支座反力)\n"),
              std::string::npos);
    EXPECT_NE(t.find("  点号: 17\n"), std::string::npos);
    // The factor q·a·0.001 is 198.2·6·0.001 = 1.1892, so 18.00 gives 21.41 and −1.73 gives −2.06.
    // If the point's line is missing, the inner find yields npos and the outer search fails too.
    EXPECT_NE(t.find("  Qx: 21.4kN/m\n  Qy: -2.1kN/m\n", t.find("  点号: 17\n")),
              std::string::npos);
    EXPECT_NE(t.find("  Qx: 94.9kN/m (等效剪力V)\n  Qy: 0.0kN/m\n", t.find("  点号: 36\n")),
              std::string::npos);
    EXPECT_NE(t.find("  Qx: 0.0kN/m\n  Qy: 94.9kN/m (等效剪力V)\n", t.find("  点号: 1\n")),
              std::string::npos);
    // Point 6 is the corner and lies on both edges, so both shears carry the mark even at zero.
    EXPECT_NE(
        t.find("  Qx: 0.0kN/m (等效剪力V)\n  Qy: 0.0kN/m (等效剪力V)\n", t.find("  点号: 6\n")),
        std::string::npos);
    // twelve result drawings and the edge-member drawing, bare file names
    EXPECT_EQ(CountOf(t, "InsertDxf="), 13);
    EXPECT_NE(t.find("\n%%%[VornkaiScript%%%InsertDxf=NONAME_Nx_BQ1.DXF%%%VornkaiScript]%%%\n"),
              std::string::npos);
    EXPECT_NE(t.find("InsertDxf=NONAME_As_BQ1.DXF"), std::string::npos);
    EXPECT_LT(t.find("InsertDxf=NONAME_Bl_BQ1.DXF"), t.find("  a边:\n"));
    // edge b of a square has stations A..E
    const size_t edgeB = t.find("  b边:\n");
    ASSERT_NE(edgeB, std::string::npos);
    EXPECT_NE(t.find("E点截面高度:  ", edgeB), std::string::npos);
    // Starting at the b heading keeps the stations listed under edge a out of the search.
    EXPECT_EQ(t.find("F点拉力:  ", edgeB), std::string::npos);
    // P = (6/2)·(6/2)/2·198.2 = 891.9 kN for each edge
    EXPECT_EQ(CountOf(t, "竖向荷载总和:  891.900kN\n"), 2);
    EXPECT_NE(t.find("相对误差%:  "), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 1), " ");
}

TEST_F(RectReport, LongPlanListsEightStationsOnEdgeB) {
    CTotalData1 d;
    d.b = 9.6f; // b/a 1.6: 54 points, 8 stations
    const std::string t = Report(d);
    EXPECT_NE(t.find("  点号: 54\n"), std::string::npos);
    const size_t edgeB = t.find("  b边:\n");
    ASSERT_NE(edgeB, std::string::npos);
    EXPECT_NE(t.find("H点拉力:  ", edgeB), std::string::npos);
    // Eight stations run from A to H, so a ninth letter after the b heading would mean one too
    // many.
    EXPECT_EQ(t.find("I点拉力:  ", edgeB), std::string::npos);
    EXPECT_NE(t.find("  边长b: 9.600m\n"), std::string::npos);
}

TEST_F(RectReport, FindingsAreRedLinesOfTheirPoint) {
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    // Clears whatever the calculation flagged, so that the count of exactly five red lines below
    // comes from the flags set by hand.
    for (int n = 0; n < d.pointCount; ++n)
        d.points[n].checkFlag = 0;
    struct Case {
        int point, flag;
        const char *text;
    } cases[] = {{0, 1, "  x向拉应力>4ftd, 壳体厚度不满足\n"},
                 {1, 2, "  x向压应力>fcd, 壳体厚度不满足\n"},
                 {2, 3, "  y向拉应力>4ftd, 壳体厚度不满足\n"},
                 {3, 4, "  y向压应力>fcd, 壳体厚度不满足\n"},
                 {4, 5, "  砼检验强度不满足\n"}};
    for (const Case &c : cases)
        d.points[c.point].checkFlag = c.flag;
    const std::string t = Report(d, false);
    EXPECT_EQ(CountOf(t, "TextStyle="), 5);
    for (const Case &c : cases) {
        // The index is zero-based and the printed number starts at 1. The newline in the pattern
        // stops point 1 from matching point 10, and the next point's line closes the range in
        // which the finding must appear.
        const size_t at = t.find("  点号: " + std::to_string(c.point + 1) + "\n");
        const size_t next = t.find("  点号: " + std::to_string(c.point + 2) + "\n");
        const size_t red = t.find("TextStyle=255", at);
        ASSERT_NE(red, std::string::npos);
        EXPECT_LT(red, next) << c.flag;
        EXPECT_LT(t.find(c.text, at), next) << c.flag;
    }
}

TEST_F(RectReport, LoadCheckWithoutLoadPrintsZeroErrors) {
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    // Zeroed after the calculation, so the forces stay while the load sum (a/2)·(b/2)/2·q becomes
    // 0; the relative error must then print as zero, not as a quotient by zero.
    d.q = 0;
    const std::string t = Report(d, false);
    EXPECT_NE(t.find("相对误差%:  0.000\n"), std::string::npos);
    EXPECT_NE(t.find("相对误差:  0.000%\n"), std::string::npos);
}

TEST_F(RectReport, UnwritableDirectoryLeavesNoReport) {
    CTotalData1 d;
    ASSERT_EQ(d.Calculate(), 1);
    // The calculation may already have logged messages, so the later check compares against this
    // count instead of expecting none.
    const size_t before = msgs.lines.size();
    G_strWorkPath = (dir / "missing/").string();
    // Called directly because the helper expects a readable file, and here none may appear: the
    // missing directory must not be created either.
    d.WriteReport();
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(msgs.lines.size(), before);
}

} // namespace
