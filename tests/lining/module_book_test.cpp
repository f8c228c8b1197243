// The lining module's tables, calculation book, prompt and drawings: rows and
// limits per section kind, the book's chapters for a converged and a failed
// situation, section geometry at named points against hand values, and an
// audit of every drawing the module writes.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/chenqitables.h"

#include "../support/dxf_audit.h"
#include "../support/messages.h"
#include "../support/work_dir.h"

#include "corekit.h"
#include "dlgkit/book.h"
#include "penkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
bool HasText(const DXF &d, const std::string &text) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == text)
            return true;
    return false;
}
int CountTextsStarting(const DXF &d, const std::string &prefix) {
    int n = 0;
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text.rfind(prefix, 0) == 0)
            ++n;
    return n;
}
// A line (plain, or a wide line written as a two-vertex polyline) between the
// two points in either direction.
bool HasLine(const DXF &d, float x1, float y1, float x2, float y2, float tol = 0.5f) {
    auto same = [&](float a, float b, float c, float dd) {
        return std::fabs(a - x1) < tol && std::fabs(b - y1) < tol && std::fabs(c - x2) < tol &&
               std::fabs(dd - y2) < tol;
    };
    for (const DxfEntity &e : d.Entities()) {
        float a = e.x1, b = e.y1, c = e.x2, dd = e.y2;
        if (e.kind == DxfKind::Polyline && e.verts.size() >= 2)
            a = e.verts.front().x, b = e.verts.front().y, c = e.verts.back().x,
            dd = e.verts.back().y;
        else if (e.kind != DxfKind::Line)
            continue;
        if (same(a, b, c, dd) || same(c, dd, a, b))
            return true;
    }
    return false;
}
// An arc of radius r about (cx, cy) from a0 to a1 degrees (an ARC entity, or a
// wide arc written as a polyline from one end to the other).
bool HasArc(const DXF &d, float cx, float cy, float r, float a0, float a1, float tol = 0.5f) {
    const float k = 3.1415927f / 180;
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Arc && std::fabs(e.x1 - cx) < tol && std::fabs(e.y1 - cy) < tol &&
            std::fabs(e.r - r) < tol && std::fabs(e.a0 - a0) < 0.05f &&
            std::fabs(e.a1 - a1) < 0.05f)
            return true;
    const float xa = cx + r * std::cos(a0 * k), ya = cy + r * std::sin(a0 * k);
    const float xb = cx + r * std::cos(a1 * k), yb = cy + r * std::sin(a1 * k);
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Polyline && e.verts.size() >= 2 && !e.closed) {
            const DxfVertex &p = e.verts.front(), &q = e.verts.back();
            const bool ab = std::hypot(p.x - xa, p.y - ya) < 2 * tol &&
                            std::hypot(q.x - xb, q.y - yb) < 2 * tol;
            const bool ba = std::hypot(p.x - xb, p.y - yb) < 2 * tol &&
                            std::hypot(q.x - xa, q.y - ya) < 2 * tol;
            if ((ab || ba) && p.bulge != 0)
                return true;
        }
    return false;
}
// A polyline vertex at distance r from (cx, cy).
bool HasVertexOnCircle(const DXF &d, float cx, float cy, float r, float tol = 0.5f) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Polyline)
            for (const DxfVertex &v : e.verts)
                if (std::fabs(std::hypot(v.x - cx, v.y - cy) - r) < tol)
                    return true;
    return false;
}
const DxfEntity *FindText(const DXF &d, const std::string &text) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == text)
            return &e;
    return nullptr;
}

struct LiningModule : KvWorkDirTest {
    LiningModule() : KvWorkDirTest("l29b_") {}
    CChenQiData0 in;
    CChenQiResult res;
    CChenQiJiSuan calc;
    void SetUp() override {
        KvWorkDirTest::SetUp();
        in.sectionKind = 1; // straight walls on a floor slab
        in.itemName = "衬砌一";
        in.fileBase = "&KV_0001_CHENQI";
        calc.data = &in;
        calc.result = &res;
        res.input = &in;
    }
    void TearDown() override {
        JS_ERROR_CODE = 0;
        KvWorkDirTest::TearDown();
    }
    std::string Book() {
        CRTF book;
        EXPECT_EQ(1, calc.WriteCalcBook(0, &book));
        return RtfParse(book.GetRtf()).PlainText();
    }
};
} // namespace

// ---------------------------------------------------------------- tables
TEST(LiningTables, SectionRowsPerKind) {
    struct Case {
        int kind, rows;
        const char *row3;
        bool sideRise, outerRadius, support;
    } cases[] = {
        {0, 12, "侧墙净高(mm)", false, true, true},
        {1, 12, "侧墙净高(mm)", false, true, false},
        {2, 13, "侧墙净高(mm)", false, true, false},
        {3, 12, "侧拱净高(mm)", true, false, false},
    };
    for (const Case &c : cases) {
        CChenQiData0 d;
        d.sectionKind = c.kind;
        CTabChenQiSect t;
        t.data = &d;
        t.UpdateTable();
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.rows, t.GetRowNum());
        EXPECT_EQ(c.row3, t.GetText(3, 1));
        bool side = false, outer = false, support = false;
        for (int r = 1; r <= t.GetRowNum(); ++r) {
            side |= t.GetText(r, 1) == "侧墙拱内矢高(mm)";
            outer |= t.GetText(r, 1) == "顶拱外半径(mm)";
            support |= t.GetText(r, 1) == "侧墙底支座类型";
        }
        EXPECT_EQ(c.sideRise, side);
        EXPECT_EQ(c.outerRadius, outer);
        EXPECT_EQ(c.support, support);
        // the crown rise has the tangent button only for the curved walls
        EXPECT_EQ(c.kind == 3 ? 1 : 0, t.GetCell(4, 2)->button);
    }
}

TEST(LiningTables, RowCountsOfTheOtherTables) {
    CChenQiData0 d;
    d.sectionKind = 0;
    CChenQiResult r;
    r.input = &d;
    r.ResetLines();
    CTabJHeZai j;
    CTabDHeZai e;
    CTabHeZaiZuHe z;
    CTabCaiLiaoInfo m;
    CTabJiSuanCtrl k;
    CTabXuanJin x;
    CTabModPj p;
    CTabOutRes o;
    j.data = e.data = z.data = m.data = k.data = x.data = p.data = o.data = &d;
    p.result = o.result = &r;
    struct Case {
        CTableWnd *t;
        int kind0, kind2;
    } cases[] = {{&j, 8, 8}, {&e, 4, 4}, {&z, 9, 9},   {&m, 7, 7},
                 {&k, 3, 3}, {&x, 3, 3}, {&p, 10, 15}, {&o, 6, 8}};
    for (int kind : {0, 2}) {
        d.sectionKind = kind;
        for (const Case &c : cases) {
            c.t->UpdateTable();
            EXPECT_EQ(kind == 0 ? c.kind0 : c.kind2, c.t->GetRowNum()) << kind;
        }
    }
    CTabCSXX s;
    s.data = &d;
    for (auto [drawing, rows] : {std::pair{0, 2}, {4, 2}, {8, 2}, {9, 1}}) {
        d.currentDrawing = drawing;
        s.UpdateTable();
        EXPECT_EQ(rows, s.GetRowNum()) << drawing;
    }
    d.currentDrawing = 4;
    s.UpdateTable();
    EXPECT_EQ("弯矩值放大系数", s.GetText(2, 1));
}

TEST(LiningTables, LimitsRisesAndDisabledCells) {
    CChenQiData0 d;
    d.sectionKind = 2;
    CTabChenQiSect t;
    t.data = &d;
    t.UpdateTable();
    std::string why;
    EXPECT_EQ(0, t.EditCell(2, 2, "0", &why)); // clear width 1 .. 1000000
    EXPECT_EQ(6000, d.L);
    EXPECT_FALSE(why.empty());
    d.fi = 500.6f;
    EXPECT_EQ(1, t.EditCell(4, 2, "1234.7"));
    EXPECT_EQ(1234, d.f);
    EXPECT_EQ(500, d.fi); // the other rises are cut too

    // kind 0: bottom loads and the bottom rock-pressure row off; nuclear deselected
    d.sectionKind = 0;
    d.situationOn[1] = 0;
    CTabJHeZai j;
    CTabDHeZai e;
    CTabHeZaiZuHe z;
    j.data = e.data = z.data = &d;
    j.UpdateTable();
    e.UpdateTable();
    z.UpdateTable();
    EXPECT_EQ(0, j.GetCell(3, 2)->state);
    EXPECT_EQ(0, e.GetCell(3, 3)->state);
    EXPECT_EQ(0, e.GetCell(1, 2)->state); // nuclear not selected
    EXPECT_NE(0, e.GetCell(1, 3)->state);
    EXPECT_NE(0, e.GetCell(4, 2)->state); // dynamic coefficients stay editable
    EXPECT_EQ(0, z.GetCell(3, 3)->state);
    EXPECT_EQ(0, z.GetCell(1, 5)->state);
    EXPECT_NE(0, z.GetCell(1, 7)->state);
    EXPECT_EQ(0, z.GetCell(7, 3)->state); // ordinary: no equivalent static loads

    // a tie-spacing minimum never above the preferred value
    CTabXuanJin x;
    x.data = &d;
    x.UpdateTable();
    EXPECT_EQ(0, x.EditCell(3, 2, "200"));
    EXPECT_EQ(70, d.tieSpacing[0]);
    EXPECT_EQ(0, x.EditCell(3, 3, "100")); // maximum below the preferred 150
    EXPECT_EQ(1, x.EditCell(3, 2, "150"));
}

// D32@100: As = π·16²·1000/100 = 8042 mm²/m; on a 300 mm crown ρ = 8042/3000 = 2.68 %.
TEST(LiningTables, BarModificationTipsAndColours) {
    CChenQiData0 d;
    d.sectionKind = 1;
    d.f = 0; // a flat crown keeps the thickness 300 along the line
    CChenQiResult r;
    r.input = &d;
    r.ResetLines();
    r.lines[0].bars[0] = "D32@100";
    r.lines[0].areaIn = 9000;
    r.lines[0].bars[1] = "D12@200";
    r.lines[0].areaOut = 100;
    CTabModPj p;
    p.data = &d;
    p.result = &r;
    p.UpdateTable();
    EXPECT_EQ("顶拱", p.GetText(1, 1));
    const CETCell *inner = p.GetCell(2, 2);
    EXPECT_NE(std::string::npos, inner->tip.find("配筋面积为 8042mm2，配筋率为 2.68"));
    EXPECT_NE(std::string::npos, inner->tip.find("配筋率 2.68% > 2.50%！"));
    EXPECT_NE(std::string::npos, inner->tip.find("配筋面积 8042mm2 < 计算配筋面积 9000mm2！"));
    EXPECT_EQ(KvRGB(255, 0, 255), inner->textColor);
    EXPECT_EQ(kKvNoColor, p.GetCell(3, 2)->textColor);
}

// ---------------------------------------------------------------- book and prompt
TEST_F(LiningModule, BookChaptersConvergedAndFailed) {
    in.situationOn[0] = in.situationOn[2] = 0; // nuclear only: quick
    ASSERT_EQ(1, calc.Calculate());
    std::string text = Book();
    for (const char *part :
         {"衬砌一 衬砌计算", "1 设计资料", "1.1 简图", "1.2 已知条件", "(1) 断面基本信息",
          "等效静荷载", "荷载组合", "(3) 材料信息", "2 计算过程及计算结果", "2.1 内力配筋计算结果",
          "达到计算各点设定抗力条件和法向位移一致!", "顶拱(从拱脚到拱顶等分10段)",
          "底板(从中心向左等分10段)", "控制荷载组合/点号", "2.2 结果简图"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    EXPECT_EQ(std::string::npos, text.find("平时组合：")); // only the selected situation
    EXPECT_EQ(1, calc.WriteResultTable());
    std::string prompt = RtfParse(ReadRaw(KvPromptFilePath())).PlainText();
    EXPECT_NE(std::string::npos, prompt.find("内侧计算As/ρs(Z,M,N)")) << prompt;
    EXPECT_NE(std::string::npos, prompt.find("控制荷载组合 0-平时 1-核爆 2-常武"));

    res.converged[1] = 0;
    res.passes[1] = 10;
    text = Book();
    EXPECT_NE(std::string::npos, text.find("核爆组合经过10次迭代"));
    EXPECT_NE(std::string::npos, text.find("未达到计算各点设定抗力条件和法向位移一致!"));
    EXPECT_NE(std::string::npos, text.find("(2) 截面刚度太弱"));
    EXPECT_EQ(1, calc.WriteResultTable());
    prompt = RtfParse(ReadRaw(KvPromptFilePath())).PlainText();
    EXPECT_NE(std::string::npos, prompt.find("核爆组合经过10次迭代"));
    EXPECT_EQ(std::string::npos, prompt.find("单位：")); // no result table
}

// An older input read after one with dynamic coefficients 1.7 / 1.6 prints 1.00
// / 1.00 in the book's equivalent static load table, not the earlier item's.
TEST_F(LiningModule, OlderInputPrintsDynamicCoefficientsOfOne) {
    in.dynNuclear = 1.7f;
    in.dynConventional = 1.6f;
    ASSERT_EQ(1, in.LoadData((std::string(KV_TEST_DATA) + "/lining/chenqi_older.jsd").c_str()));
    CRTF book;
    ASSERT_EQ(1, in.WriteInputReport(&book));
    const std::string text = RtfParse(book.GetRtf()).PlainText();
    const size_t from = text.find("等效静荷载："), to = text.find("荷载组合：", from);
    ASSERT_NE(std::string::npos, to) << text;
    const std::string table = text.substr(from, to - from);
    const size_t row = table.find("动力系数");
    ASSERT_NE(std::string::npos, row) << table;
    const std::string cells = table.substr(row);
    int ones = 0;
    for (size_t at = cells.find("1.00"); at != std::string::npos; at = cells.find("1.00", at + 1))
        ++ones;
    EXPECT_EQ(2, ones) << cells; // nuclear and conventional
    for (const char *earlier : {"1.70", "1.60"})
        EXPECT_EQ(std::string::npos, cells.find(earlier)) << cells;
}

// Walls on supports: the third line is the supports, printed as one row per
// situation without a bar table; the drawings and tables leave it out.
TEST_F(LiningModule, WallsOnSupportsPrintTheSupportRows) {
    in.sectionKind = 0;
    in.situationOn[0] = in.situationOn[2] = 0;
    ASSERT_EQ(1, calc.Calculate());
    const std::string text = Book();
    EXPECT_NE(std::string::npos, text.find("(3)支座"));
    EXPECT_NE(std::string::npos, text.find("常武组合："));
    CTabOutRes o;
    o.data = &in;
    o.result = &res;
    o.UpdateTable();
    EXPECT_EQ(6, o.GetRowNum());
    for (int t = 0; t < CChenQiData0::kDrawings; ++t) {
        CBase_SGT m;
        KvNewModuleDrawing(m);
        calc.DrawResults(t, &m, 0);
        EXPECT_GT(m.Entities().size(), 0u) << t;
    }
    CBase_SGT rebar;
    KvNewModuleDrawing(rebar);
    EXPECT_EQ(1, calc.DrawRebar(&rebar, 0, 0));
}

TEST_F(LiningModule, OverReinforcedLineClearsTheDesign) {
    in.situationOn[0] = in.situationOn[2] = 0;
    ASSERT_EQ(1, calc.Calculate());
    res.lines[0].areaIn = 30000; // 10 % of a 300 mm crown
    EXPECT_EQ(1, res.designValid);
    const std::string text = Book();
    EXPECT_NE(std::string::npos, text.find("超筋"));
    EXPECT_NE(std::string::npos, text.find("注意：存在超筋情况，请重新设计！"));
    EXPECT_EQ(0, res.designValid);
}

// ---------------------------------------------------------------- section geometry
// Default sizes L 6000, H 5000, f 2000, Ro 4000, tc 300, tw 400, tb 400:
// inner crown r0 = (3000² + 2000²)/(2·2000) = 3250 about (0, 3750), meeting the
// walls at atan(1250/3000) = 22.62°; the outer crown about (0, 7300 − 4000) =
// (0, 3300) meets x = ±3400 at y = 3300 + √(4000² − 3400²) = 5407.1, i.e. at
// atan(2107.1/3400) = 31.79°.
TEST(LiningSection, StraightWallsOnASlabAtNamedPoints) {
    CChenQiData0 d;
    d.sectionKind = 1;
    CBase_SGT model;
    KvNewModuleDrawing(model);
    CPenSGT_Ex pen;
    pen.SetCurBiLi(100);
    ASSERT_EQ(1, d.DrawSection(&pen, 0, nullptr, nullptr));
    EXPECT_TRUE(HasArc(pen, 0, 3750, 3250, 22.62f, 157.38f));
    EXPECT_TRUE(HasArc(pen, 0, 3300, 4000, 31.79f, 148.21f));
    EXPECT_TRUE(HasLine(pen, -3000, 0, 3000, 0));       // slab, inner face
    EXPECT_TRUE(HasLine(pen, -3400, -400, 3400, -400)); // slab, outer face
    EXPECT_TRUE(HasLine(pen, -3400, 5407.1f, -3400, -400, 1));
    EXPECT_TRUE(HasText(pen, "R=3250"));
    EXPECT_TRUE(HasText(pen, "R=4000"));
}

// Invert fi 500: ri = (3000² + 500²)/1000 = 9250 about (0, 8750); a derived
// outer crown (Ro −1) of f 500: r0 = 9250, no outer radius label.
TEST(LiningSection, InvertAndDerivedOuterRadius) {
    CPenSGT_Ex pen;
    pen.SetCurBiLi(100);
    ASSERT_EQ(1, pen.Draw_ZhiQiangGong({.L = 6000,
                                        .H = 5000,
                                        .f = 2000,
                                        .bottom = CPenSGT_Ex::SectionBottom::Invert,
                                        .fi = 500,
                                        .Ro = 4000,
                                        .tc = 300,
                                        .tw = 400,
                                        .tb = 400}));
    EXPECT_TRUE(HasText(pen, "R=9250"));
    EXPECT_TRUE(HasArc(pen, 0, 8750, 9250, 251.08f, 288.92f)); // from (−3000, 0) to (3000, 0)

    CPenSGT_Ex open;
    open.SetCurBiLi(100);
    ASSERT_EQ(1, open.Draw_ZhiQiangGong({.L = 6000,
                                         .H = 5000,
                                         .f = 500,
                                         .deriveRo = true,
                                         .tc = 300,
                                         .tw = 400,
                                         .tb = 400,
                                         .supportType = 1}));
    EXPECT_TRUE(HasText(open, "R=9250"));
    EXPECT_EQ(1, CountTextsStarting(open, "R="));
}

// Reinforcement: cover c = min(300, 400, 400)/5 = 60, so the inner crown bar
// lies on r0 + 60 = 3310 about (0, 3750) and the outer one on 4000 − 60 = 3940
// about (0, 3300); the labels are the bar texts in their own notation.
TEST(LiningSection, ReinforcementDrawing) {
    CChenQiData0 d;
    d.sectionKind = 1;
    const std::vector<std::string> bars = {"D16@150", "D18@150", "d8@300", "D12@200",
                                           "D14@150", "D14@150", "d8@300", "D12@200",
                                           "D20@150", "D20@150", "d8@300", "D12@200"};
    CPenSGT_Ex pen;
    pen.SetCurBiLi(50);
    ASSERT_EQ(1, d.DrawSection(&pen, 1, "衬砌一", &bars));
    EXPECT_TRUE(HasVertexOnCircle(pen, 0, 3750, 3310));
    EXPECT_TRUE(HasVertexOnCircle(pen, 0, 3300, 3940));
    for (const char *t : {"D16@150", "D18@150", "D20@150", "D12@200"})
        EXPECT_TRUE(HasText(pen, t)) << t;
    // fewer than twelve texts: no bottom labels
    const std::vector<std::string> eight(bars.begin(), bars.begin() + 8);
    CPenSGT_Ex pen2;
    pen2.SetCurBiLi(50);
    d.DrawSection(&pen2, 1, "衬砌一", &eight);
    EXPECT_FALSE(HasText(pen2, "D20@150"));
    EXPECT_TRUE(HasText(pen2, "D16@150"));
}

TEST(LiningSection, SketchLoadsFollowTheFlagAndTheSituations) {
    auto colours = [](const DXF &d, int aci) {
        int n = 0;
        for (const DxfEntity &e : d.Entities())
            n += e.color == aci;
        return n;
    };
    CChenQiData0 d;
    d.sectionKind = 1;
    d.situationOn[1] = 0;
    CBase_SGT with, without;
    KvNewModuleDrawing(with);
    KvNewModuleDrawing(without);
    d.drawLoads = 1;
    EXPECT_EQ(1, d.DrawSketch(&with));
    d.drawLoads = 0;
    EXPECT_EQ(1, d.DrawSketch(&without));
    EXPECT_GT(colours(with, 1), 0); // ordinary loads always
    EXPECT_EQ(0, colours(with, 2)); // nuclear not selected
    EXPECT_GT(colours(with, 3), 0); // conventional
    EXPECT_GT(colours(with, 6), 0); // backfill
    EXPECT_EQ(0, colours(without, 1));
    EXPECT_TRUE(HasText(without, "尺寸荷载简图"));
    d.sectionKind = 7;
    CBase_SGT none;
    KvNewModuleDrawing(none);
    EXPECT_EQ(0, d.DrawSketch(&none));
}

// ---------------------------------------------------------------- module drawings
TEST_F(LiningModule, DiagramsStackPerSituationAndSurviveANewSegmentCount) {
    ASSERT_EQ(1, calc.Calculate());
    CBase_SGT all;
    KvNewModuleDrawing(all);
    calc.DrawResults(4, &all, 0);
    const DxfEntity *t0 = FindText(all, "弯矩图(平时组合)(kN.m/m)");
    const DxfEntity *t2 = FindText(all, "弯矩图(常武组合)(kN.m/m)");
    ASSERT_TRUE(t0 && t2);
    // two section heights (7700 mm at 1:100) and 120 pen lengths (100 mm each)
    EXPECT_NEAR(2 * (7700 + 6000), t0->y1 - t2->y1, 1);

    in.situationOn[0] = in.situationOn[2] = 0;
    CBase_SGT one;
    KvNewModuleDrawing(one);
    calc.DrawResults(4, &one, 0);
    const DxfEntity *t1 = FindText(one, "弯矩图(核爆组合)(kN.m/m)");
    ASSERT_TRUE(t1);
    EXPECT_NEAR(t0->y1, t1->y1, 1); // the only pass stands at (0, 0)

    in.segments = 40; // changed after the run: the stored 11 stations are drawn
    for (int t = 0; t < CChenQiData0::kDrawings; ++t) {
        CBase_SGT m;
        KvNewModuleDrawing(m);
        calc.DrawResults(t, &m, 0);
        EXPECT_GT(m.Entities().size(), 0u) << t;
    }
}

// Compatibility: crown, walls and floor share their joints, so the deformed
// shape is one closed chain — every end of a deformed segment meets another.
TEST_F(LiningModule, DeformedShapeIsClosedAtTheJoints) {
    in.situationOn[0] = in.situationOn[2] = 0;
    ASSERT_EQ(1, calc.Calculate());
    CBase_SGT m;
    KvNewModuleDrawing(m);
    calc.DrawResults(1, &m, 0);
    std::vector<std::pair<float, float>> ends;
    for (const DxfEntity &e : m.Entities())
        if (e.color == 4 && e.kind == DxfKind::Polyline && e.verts.size() >= 2) {
            ends.emplace_back(e.verts.front().x, e.verts.front().y);
            ends.emplace_back(e.verts.back().x, e.verts.back().y);
        } else if (e.color == 4 && e.kind == DxfKind::Line) {
            ends.emplace_back(e.x1, e.y1);
            ends.emplace_back(e.x2, e.y2);
        }
    ASSERT_GT(ends.size(), 40u);
    int loose = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        int met = 0;
        for (size_t j = 0; j < ends.size(); ++j)
            if (j != i &&
                std::hypot(ends[i].first - ends[j].first, ends[i].second - ends[j].second) < 1)
                ++met;
        loose += met == 0;
    }
    EXPECT_EQ(0, loose);
}

TEST_F(LiningModule, EveryDrawingPassesTheAudit) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3-ezdxf not installed";
    ASSERT_EQ(1, calc.Calculate());
    std::vector<std::string> files;
    for (int t = 0; t < CChenQiData0::kDrawings; ++t) {
        CBase_SGT m;
        KvNewModuleDrawing(m);
        calc.DrawResults(t, &m, 0);
        files.push_back((dir / in.GetJtFileName(t)).string());
        ASSERT_EQ(1, m.Write_MemDxf_To_File(files.back().c_str(), 1));
    }
    CBase_SGT rebar;
    KvNewModuleDrawing(rebar);
    EXPECT_EQ(1, calc.DrawRebar(&rebar, 0, 0));
    files.push_back((dir / "rebar.dxf").string());
    ASSERT_EQ(1, rebar.Write_MemDxf_To_File(files.back().c_str(), 1));
    CBase_SGT curved;
    KvNewModuleDrawing(curved);
    in.sectionKind = 3;
    EXPECT_EQ(1, in.DrawSketch(&curved));
    files.push_back((dir / "curved.dxf").string());
    ASSERT_EQ(1, curved.Write_MemDxf_To_File(files.back().c_str(), 1));
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
}

// The input tables and the data file keep one set of limits: a value at a
// cell's limit saves and loads again, one step beyond it is refused by the
// file as it is by the cell.
template <typename Table> void CheckLimitsAgainstTheDataFile(int kind, const char *name) {
    const std::string p = KvTestTempDir("lining_limits") + "limits.dat";
    auto build = [&](CChenQiData0 &d, Table &t) {
        d.sectionKind = kind;
        t.data = &d;
        t.UpdateTable();
    };
    CChenQiData0 shape;
    Table cells;
    build(shape, cells);
    for (int row = 1; row <= cells.GetRowNum(); ++row)
        for (int col = 2; col <= 8; ++col) {
            const CETCell *c = cells.GetCell(row, col);
            if (!c || !c->limited || (!c->pFloat && !c->pInt))
                continue;
            for (double v : {c->lo, c->hi, c->lo - 1, c->hi + 1}) {
                SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind) + " row " +
                             std::to_string(row) + " col " + std::to_string(col) + " value " +
                             std::to_string(v));
                CChenQiData0 d;
                Table t;
                build(d, t);
                CETCell *e = t.GetCell(row, col);
                if (e->pFloat)
                    *e->pFloat = static_cast<float>(v);
                else
                    *e->pInt = static_cast<int>(v);
                ASSERT_EQ(1, d.SaveData(p.c_str()));
                KvMessageRecorder msgs;
                CChenQiData0 back;
                EXPECT_EQ(v >= c->lo && v <= c->hi ? 1 : 0, back.LoadData(p.c_str()));
            }
        }
}

TEST(LiningTables, CellLimitsAreTheDataFileRanges) {
    for (int kind = 0; kind <= 3; ++kind) {
        CheckLimitsAgainstTheDataFile<CTabChenQiSect>(kind, "section");
        CheckLimitsAgainstTheDataFile<CTabJHeZai>(kind, "static loads");
        CheckLimitsAgainstTheDataFile<CTabDHeZai>(kind, "equivalent loads");
    }
    CheckLimitsAgainstTheDataFile<CTabHeZaiZuHe>(0, "combinations");
    CheckLimitsAgainstTheDataFile<CTabJiSuanCtrl>(0, "controls");
    CheckLimitsAgainstTheDataFile<CTabXuanJin>(0, "bar ranges");
    CheckLimitsAgainstTheDataFile<CTabCSXX>(0, "drawing options");
}

// The module's default input of kinds 0 to 2 computes every situation to the
// converged verdict and says nothing of its segment count, in the book or the
// prompt; so does kind 3, but for its nuclear situation, whose spring pattern
// goes round at 10 segments: that situation's line says the count could not be
// checked, under the verdict, in the warning colour, with a count that was
// computed to converge (15, at the same 10 passes), and at 15 nothing is said.
TEST_F(LiningModule, DefaultInputsSayNothingOfTheirSegmentsButWhereTheRunFails) {
    for (int kind = 0; kind <= 3; ++kind) {
        in.sectionKind = kind;
        ASSERT_EQ(1, calc.Calculate()) << kind;
        for (int s = 0; s < CChenQiResult::kSituations; ++s) {
            const bool fails = kind == 3 && s == 1;
            EXPECT_EQ(fails ? 0 : 1, res.converged[s]) << kind << " " << s;
            EXPECT_EQ(fails, !res.segmentAdvice[s].empty()) << kind << " " << s;
        }
        const std::string book = Book();
        const size_t at = book.find("计算分段数");
        EXPECT_EQ(kind == 3, at != std::string::npos) << kind;
        EXPECT_EQ(1, calc.WriteResultTable());
        const std::string prompt = RtfParse(ReadRaw(KvPromptFilePath())).PlainText();
        EXPECT_EQ(kind == 3, prompt.find("计算分段数") != std::string::npos) << kind;
        if (kind != 3)
            continue;
        const std::string line = "核爆组合：计算分段数无法校核: 分段数10的计算未收敛；建议分段数取 "
                                 "15、计算迭代次数取 10(按此计算已收敛，且与60段的对照计算相差在2%"
                                 "以内)！";
        EXPECT_EQ(at, book.find(line) + std::strlen("核爆组合：")) << book;
        EXPECT_GT(at, book.find("2.1 内力配筋计算结果"));
        EXPECT_LT(at, book.find("轴向力"));
        EXPECT_NE(std::string::npos, prompt.find(line));
    }
    in.segments = 15;
    ASSERT_EQ(1, calc.Calculate());
    EXPECT_EQ(1, res.converged[1]);
    EXPECT_EQ(std::string::npos, Book().find("计算分段数"));
}
