// Hexagonal and circular shell reports: chapters, key lines of the default
// records, the sagging-positive wording, drawing items, findings and the load check.
#include "shells/shell.h"

#include "../support/messages.h"
#include "../support/work_dir.h"
#include "box_recorder.h"
#include "report_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class ShellReports : public KvWorkDirTest {
  protected:
    ShellReports() : KvWorkDirTest("kv_shell_reports_") {}
    std::string Read(const CJsBaseData &d) {
        std::string text;
        EXPECT_TRUE(KvReadTextFile(G_strWorkPath + d.GetRtfFileName(0), text));
        return text;
    }
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
};

TEST_F(ShellReports, HexagonDefaultRecord) {
    CTotalData d;
    d.m_strName = "六边形扁壳";
    ASSERT_EQ(d.Calculate(), 1);
    d.points[2].checkFlag = 3;
    d.WriteReport();
    const std::string t = Read(d);
    const std::string rule(60, '-');
    EXPECT_EQ(t.rfind(rule + "\n计算项目六边形扁壳\n" + rule + "\n", 0), 0u);
    for (const char *line :
         {"[ 计算条件 ]\n  边长: 5.000m\n  壳顶厚度: 250mm\n",
          "  边梁纵筋级别: ", "  配筋方式: 对称\n", "[ 壳体的内力与配筋 ]\n",
          "[ 边梁的内力与配筋 ]\n", "[ 扁壳结果校核 ]\n", "D点纵向受压钢筋:  ", "E点截面高度:  "})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    EXPECT_EQ(CountOf(t, "注: 弯矩为正表示下侧受拉, 反之表示上侧受拉\n"), 2);
    EXPECT_EQ(t.find("弯矩为负"), std::string::npos);
    EXPECT_EQ(CountOf(t, "  点号: "), 15);
    EXPECT_EQ(t.find("Qx:"), std::string::npos);
    // ten result drawings and the edge beam
    EXPECT_EQ(CountOf(t, "InsertDxf="), 11);
    EXPECT_LT(t.find("InsertDxf=NONAME_As_BQ2.DXF"), t.find("[ 边梁的内力与配筋 ]"));
    EXPECT_GT(t.find("InsertDxf=NONAME_Bl_BQ2.DXF"), t.find("[ 边梁的内力与配筋 ]"));
    // the report prints the segment forces with their sign reversed
    EXPECT_NE(t.find(KvFormat("A点拉力:  %.1fkN\n", -d.edgeF[0])), std::string::npos);
    // the finding of point 3 stands between its Nmin line and its bar lines
    const size_t p3 = t.find("  点号: 3\n"), p4 = t.find("  点号: 4\n");
    const size_t red = t.find("y向拉应力>4ftd", p3);
    ASSERT_NE(red, std::string::npos);
    EXPECT_LT(red, p4);
    EXPECT_GT(red, t.find("  Nmin: ", p3));
    EXPECT_LT(red, t.find("  纵向钢筋: ", p3));
    // load on a twelfth: (5/2)·sin 60°·(5/2)·q
    const float W = 2.5f * std::sin(3.1415927f / 3) * 2.5f * d.q;
    EXPECT_NE(t.find(KvFormat("竖向荷载总和:  %.3fkN\n", W)), std::string::npos);
    EXPECT_NE(t.find("相对误差:  "), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 1), " ");
}

TEST_F(ShellReports, HexagonSectionHeightsTruncate) {
    CTotalData d;
    ASSERT_EQ(d.Calculate(), 1);
    d.edgeH[1] = 0.5429f;
    d.V = 0;
    d.q = 0; // no load: the error prints 0.000
    d.WriteReport();
    const std::string t = Read(d);
    EXPECT_NE(t.find("B点截面高度:  542mm\n"), std::string::npos);
    EXPECT_NE(t.find("相对误差:  0.000%\n"), std::string::npos);
}

TEST_F(ShellReports, CircleDefaultRecord) {
    CTotalData2 d;
    d.m_strName = "圆形扁壳";
    ASSERT_EQ(d.Calculate(), 1);
    d.flag[5] = 2;
    d.WriteReport();
    const std::string t = Read(d);
    for (const char *line : {"[ 计算条件 ]\n  半径: 5.000m\n", "  环梁纵筋级别: ", "  环梁宽度: ",
                             "  轴心距eα: 475mm\n", "  轴心距e1α: 705mm\n", "  支座条件: 弹性\n",
                             "[ 环梁的内力与配筋 ]\n", "[ 扁壳结果校核 ]\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    EXPECT_EQ(CountOf(t, "注: 弯矩为正表示下侧受拉, 反之表示上侧受拉\n"), 2);
    EXPECT_EQ(t.find("弯矩为负"), std::string::npos);
    // stations 0..10 by their radius, 11 and 12 with the radius in the heading
    EXPECT_EQ(CountOf(t, "  半径: "), 1 + 11);
    EXPECT_NE(t.find(KvFormat("壳体厚度变化截面r=%.3fm\n", d.r[11])), std::string::npos);
    EXPECT_NE(t.find(KvFormat("壳体边梁截面r=%.3fm\n", d.r[12])), std::string::npos);
    // eleven drawings; the edge table is not pasted
    EXPECT_EQ(CountOf(t, "InsertDxf="), 11);
    EXPECT_EQ(t.find("_Bj_BQ3.DXF"), std::string::npos);
    // the compression finding of station 5 follows its bar lines
    const size_t red = t.find("压应力>fcd");
    ASSERT_NE(red, std::string::npos);
    EXPECT_GT(red, t.find("  环向配筋: ", t.find(KvFormat("  半径: %.3fm\n", d.r[5]))));
    // W = π·a²·q
    EXPECT_NE(t.find(KvFormat("竖向荷载总和:  %.3fkN\n", 3.1415927f * 25 * d.q)),
              std::string::npos);
}

TEST_F(ShellReports, ThinCircleCrownPrintsTheMembraneForce) {
    // Far from its edge a thin spherical shell carries q by membrane forces
    // alone: N = H = −q·R/2 at the crown (R = (a² + f²)/(2f) = 126.25 m here).
    CTotalData2 d;
    d.support = "嵌固";
    d.a = 25;
    d.f = 2.5f;
    d.t1 = d.t2 = 100;
    ASSERT_EQ(d.Calculate(), 1);
    d.WriteReport();
    const std::string t = Read(d);
    const float membrane = -d.q * 126.25f / 2;
    const std::string key = "  经向内力: ";
    const size_t crown = t.find(key);
    ASSERT_NE(crown, std::string::npos);
    EXPECT_NEAR(std::stof(t.substr(crown + key.size())), membrane, 0.01f * std::fabs(membrane));
    const std::string hoop = "  环向内力: ";
    EXPECT_NEAR(std::stof(t.substr(t.find(hoop) + hoop.size())), membrane,
                0.01f * std::fabs(membrane));
}

TEST_F(ShellReports, UnwritableDirectoryWritesNothing) {
    G_strWorkPath = (dir / "missing/").string();
    CTotalData hex;
    CTotalData2 circ;
    hex.WriteReport();
    circ.WriteReport();
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_TRUE(msgs.lines.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
