// Lining module tables: rows, limits, choices and tips per section kind.
#include "lining/chenqitables.h"

#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"
#include "lining/lining_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Lays out the lining module's input, drawing-option, bar and result grids as numbered rows of
// cells. Cells receive the addresses of fields in the CChenQiData0 object or in a result line,
// along with limits, choice lists and tips. A FillTable call clears the grid, sets up the columns,
// stops early with 1 when its data pointer is null, adds rows counted from 1 and ends by setting
// the row count. Which rows exist and which cells get state 0 depends on values such as the
// section kind, so the layout must be filled again when those change.
const char *const G_strChenQiKinds[4] = {"直墙拱(无底板)", "直墙拱(有底板)", "直墙拱(有仰拱)",
                                         "曲墙拱"};

namespace {
// Limits of the section and static-load cells: the bounds the data file is read with.
constexpr double kMinLength = lining_io::kMinSizeMm, kMaxLength = lining_io::kMaxSizeMm;
constexpr double kMaxSpring = lining_io::kMaxSpring;
constexpr double kMaxPressure = lining_io::kMaxPressure;
// Rise cells accept 0, unlike the length cells, whose range starts at kMinLength; this text tells
// the user that 0 stands for an almost straight arc. It is appended to longer tips, so it carries
// its own indent.
const char *const kRiseTip = "    矢高输入为0时，按近似直线\n段的弧线考虑。";
constexpr KvColor kRed = KvRGB(255, 0, 0);
constexpr KvColor kMagenta = KvRGB(255, 0, 255);

// The colour mark of the report writer: 0x01 and two digits.
std::string Mark(int n) {
    // Four bytes hold the 0x01 byte, two digits and the terminator, so n must lie in 0..99.
    // Mark(6) gives 0x01 followed by "06"; snprintf would cut off a third digit.
    char b[4];
    snprintf(b, sizeof b, "\x01%02d", n);
    return b;
}

// Clearing comes first so that a refill does not add to the rows of the previous layout. `data`
// and `rebuild` choose which change messages the table sends; a table whose rows depend on its own
// cells needs `rebuild`.
void Begin(CEasyTableWnd &t, const std::vector<int> &widths, bool rebuild, bool data,
           const std::vector<std::string> &titles = {}) {
    t.ClearEasyTable();
    t.IniEasyTable(1, CEasyTableWnd::LieWid2LiePos(widths), titles);
    if (!titles.empty())
        t.SetTitleHeight(20);
    if (data)
        t.AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    if (rebuild)
        t.AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED);
}

// Text that FromString rejects counts as area 0. In the bar table a positive required area then
// exceeds it, so an unreadable bar string shows up as a shortage.
float BarArea(const std::string &text, int kind, int grade) {
    CGangJin g;
    g.kind = kind;
    g.grade = grade;
    return g.FromString(text) ? g.Area() : 0.0f;
}
} // namespace

float ChenQiLineThickness(const CChenQiData0 &in, int g, bool crownOnly) {
    float t0 = 0, t1 = 0;
    // Point 0 is required: without it the fallback is returned even if the last point has a
    // thickness.
    if (!in.GetThickness(0, g, &t0))
        return 0.0001f;
    if (!crownOnly || g == 0) {
        // A failed lookup of the last point is no error; the value of point 0 then stands.
        if (in.GetThickness(in.segments, g, &t1))
            t0 = std::min(t0, t1);
    }
    return t0 > 0 ? t0 : 0.0001f;
}

// ---------------------------------------------------------------- section
int CTabChenQiSect::FillTable() {
    Begin(*this, {170, 100}, true, true);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    // The clamped copy picks labels and rows and keeps the layout within the four kinds. The cell
    // below is bound to the stored field itself, which is not corrected here.
    const int k = std::clamp(d.sectionKind, 0, 3);
    int r = 1;
    AddText(r, 1, "衬砌断面类型");
    AddInt(r, 2, &d.sectionKind,
           {G_strChenQiKinds[0], G_strChenQiKinds[1], G_strChenQiKinds[2], G_strChenQiKinds[3]});
    ++r;
    AddText(r, 1, "净宽(mm)");
    AddFloat(r, 2, &d.L, "%.0f")->SetLimit(kMinLength, kMaxLength)->SetTiShi("");
    ++r;
    AddText(r, 1, k == 3 ? "侧拱净高(mm)" : "侧墙净高(mm)");
    AddFloat(r, 2, &d.H, "%.0f")->SetLimit(kMinLength, kMaxLength);
    ++r;
    AddText(r, 1, "顶拱内矢高(mm)");
    CETCell *c = AddFloat(r, 2, &d.f, "%.0f")->SetLimit(0, kMaxLength);
    // For kind 3 the crown and side arches meet tangentially, so either rise can be worked out
    // from the other. The two cells get different button numbers, 1 here and 2 in the next row, to
    // tell the requests apart.
    if (k == 3)
        c->SetButton(1)->SetTiShi(
            std::string("注意：\n    点击右边小按钮可自动计算\n与侧拱相切的顶拱内矢高\n") +
            kRiseTip);
    else
        c->SetTiShi(std::string("注意：\n") + kRiseTip);
    ++r;
    // From here on row numbers depend on the kind. The rises take rows 4 to 6 for kind 3 (f, fs,
    // fi), rows 4 and 5 for kind 2 (f, fi) and row 4 otherwise. AfterDataChange relies on these
    // numbers, so inserting a row above or between them means changing it too.
    if (k == 3) {
        AddText(r, 1, "侧墙拱内矢高(mm)");
        AddFloat(r, 2, &d.fs, "%.0f")
            ->SetLimit(0, kMaxLength)
            ->SetButton(2)
            ->SetTiShi(
                std::string("注意：\n    点击右边小按钮可自动计算\n与顶拱相切的侧墙拱内矢高\n") +
                kRiseTip);
        ++r;
    }
    if (k >= 2) {
        AddText(r, 1, "仰拱内矢高(mm)");
        AddFloat(r, 2, &d.fi, "%.0f")
            ->SetLimit(0, kMaxLength)
            ->SetTiShi(std::string("注意：\n") + kRiseTip);
        ++r;
    }
    if (k <= 2) {
        AddText(r, 1, "顶拱外半径(mm)");
        AddFloat(r, 2, &d.Ro, "%.0f")->SetLimit(0, kMaxLength);
        ++r;
    }
    // Kind 3 has one thickness for crown and side arch together, which is why the separate wall
    // thickness row below is left out for it.
    AddText(r, 1, k == 3 ? "顶拱及侧墙拱厚(mm)" : "拱顶厚(mm)");
    AddFloat(r, 2, &d.tc, "%.0f")->SetLimit(kMinLength, kMaxLength);
    ++r;
    if (k <= 2) {
        AddText(r, 1, "侧墙厚(mm)");
        AddFloat(r, 2, &d.tw, "%.0f")->SetLimit(kMinLength, kMaxLength);
        ++r;
    }
    if (k >= 1) {
        AddText(r, 1, k == 1 ? "底板厚(mm)" : "仰拱厚(mm)");
        AddFloat(r, 2, &d.tb, "%.0f")->SetLimit(kMinLength, kMaxLength);
        ++r;
    }
    AddText(r, 1, "顶拱围岩弹性抗力系数(MN/m3)");
    AddFloat(r, 2, &d.crownSpring, "%.3f")->SetLimit(0, kMaxSpring);
    ++r;
    AddText(r, 1, k == 3 ? "侧拱围岩弹性抗力系数(MN/m3)" : "侧墙围岩弹性抗力系数(MN/m3)");
    AddFloat(r, 2, &d.wallSpring, "%.3f")->SetLimit(0, kMaxSpring);
    ++r;
    if (k == 0) {
        AddText(r, 1, "侧墙底支座类型");
        AddInt(r, 2, &d.supportType, {"铰支", "固定", "弹性"});
        ++r;
    }
    // One field serves two purposes: the spring of the wall support for kind 0, and the ground
    // spring under the floor or invert for the other kinds. Switching the kind therefore keeps the
    // number but changes its meaning.
    AddText(r, 1, k == 0 ? "支座弹性抗力系数(MN/m3)" : "仰拱围岩弹性抗力系数(MN/m3)");
    c = AddFloat(r, 2, &d.invertSpring, "%.3f")->SetLimit(0, kMaxSpring);
    // Support type 2 is the elastic one, the third choice in the row above. Hinged and fixed
    // supports make no use of a spring value, so the cell gets state 0 while its row stays in
    // place.
    if (k == 0 && d.supportType != 2)
        c->SetState(0);
    ++r;
    AddText(r, 1, "衬砌弹性模量(MPa)");
    AddFloat(r, 2, &d.E, "%.1f")->SetLimit(lining_io::kMinModulus, lining_io::kMaxModulus);
    // r was not advanced after the modulus row, so it equals the number of rows: 13 for kind 2 and
    // 12 for the other kinds.
    SetRowNum(r);
    return 1;
}

// Drops the fraction of the rises after an edit in one of their rows, so 1234.7 becomes 1234.
// Edits in other rows leave the data untouched.
void CTabChenQiSect::AfterDataChange(int row, int) {
    if (!data)
        return;
    const int k = data->sectionKind;
    // Last rise row as laid out by FillTable; row 4 is the first for each kind.
    const int last = k == 3 ? 6 : k == 2 ? 5 : 4;
    if (row < 4 || row > last)
        return;
    // The three rises are cut together whichever was edited, which also covers a rise that was
    // recalculated from another one.
    data->fi = std::trunc(data->fi);
    data->fs = std::trunc(data->fs);
    data->f = std::trunc(data->f);
}

// ---------------------------------------------------------------- static loads
int CTabJHeZai::FillTable() {
    Begin(*this, {170, 100}, false, true);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    const int k = d.sectionKind;
    // Label, field and limits sit side by side so that one loop can build the rows. Rock pressures
    // and water head may be negative; backfill, weight, plaster and the reduction factor start at
    // 0. The loop below tests positions in this list, so reordering it means changing those tests.
    struct Row {
        const char *label;
        float *field;
        double lo, hi;
    } rows[8] = {{"顶部围岩压力(kN/m)", &d.topRock, -kMaxPressure, kMaxPressure},
                 {"侧向围岩压力(kN/m)", &d.lateralRock, -kMaxPressure, kMaxPressure},
                 {"底部围岩压力(kN/m)", &d.bottomRock, -kMaxPressure, kMaxPressure},
                 {"顶拱回填荷载(kN/m)", &d.backfillLoad, 0, kMaxPressure},
                 {"衬砌容重(kN/m3)", &d.unitWeight, 0, lining_io::kMaxUnitWeight},
                 {"抹灰荷载(kN/m)", &d.plasterLoad, 0, kMaxPressure},
                 {"外水压水头高(m)", &d.waterHead, -lining_io::kMaxSize, lining_io::kMaxSize},
                 {"外水压折减系数", &d.waterReduction, 0, lining_io::kMaxWaterReduction}};
    for (int i = 0; i < 8; ++i) {
        AddText(i + 1, 1, rows[i].label);
        CETCell *c = AddFloat(i + 1, 2, rows[i].field, "%.3f")->SetLimit(rows[i].lo, rows[i].hi);
        // Position 2 is the bottom rock pressure, which has nothing to act on in kind 0, the
        // section without a floor.
        if (i == 2 && k == 0)
            c->SetState(0);
        if (i == 5) {
            std::string tip = "注意：\n    抹灰荷载按自重考虑\n";
            // Plaster counts as self-weight but not on the floor or invert. Kind 0 has neither, so
            // its tip gets no extra line.
            if (k == 1)
                tip += "    底板不考虑抹灰荷载";
            else if (k >= 2)
                tip += "    仰拱不考虑抹灰荷载";
            c->SetTiShi(tip);
        }
        if (i == 6)
            c->SetTiShi("注意：\n"
                        "    1. 直墙拱(无底板)衬砌外水压水头高是相对于侧墙墙底的高度\n"
                        "    2. 其它类型衬砌外水压水头高是相对于底板/仰拱中心线的高度\n");
    }
    SetRowNum(8);
    return 1;
}

// ---------------------------------------------------------------- equivalent static loads
int CTabDHeZai::FillTable() {
    Begin(*this, {90, 90, 90}, true, true, {"等效静载位置", "核爆(kN/m)", "常武(kN/m)"});
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    const char *labels[3] = {"     顶", "     侧", "     底"};
    // Parallel arrays let one loop bind both columns; their order must match the labels top, side,
    // bottom.
    float *nuclear[3] = {&d.topNuclear, &d.lateralNuclear, &d.bottomNuclear};
    float *conv[3] = {&d.topConventional, &d.lateralConventional, &d.bottomConventional};
    for (int i = 0; i < 3; ++i) {
        AddText(i + 1, 1, labels[i]);
        CETCell *n =
            AddFloat(i + 1, 2, nuclear[i], "%.3f")->SetLimit(-kChenQiMaxLoad, kChenQiMaxLoad);
        CETCell *c = AddFloat(i + 1, 3, conv[i], "%.3f")->SetLimit(-kChenQiMaxLoad, kChenQiMaxLoad);
        // The nuclear column depends on situation 1 and the conventional column on situation 2.
        // The bottom row is also put in state 0 for kind 0, in both columns.
        if (!d.situationOn[1] || (i == 2 && d.sectionKind == 0))
            n->SetState(0);
        if (!d.situationOn[2] || (i == 2 && d.sectionKind == 0))
            c->SetState(0);
    }
    // The dynamic factors stay outside the loop because they belong to a whole column and not to a
    // load position; their state is not tied to the situations.
    AddText(4, 1, "  动力系数");
    AddFloat(4, 2, &d.dynNuclear, "%.2f")->SetLimit(0, kChenQiMaxDynamicFactor);
    AddFloat(4, 3, &d.dynConventional, "%.2f")->SetLimit(0, kChenQiMaxDynamicFactor);
    SetRowNum(4);
    return 1;
}

// ---------------------------------------------------------------- combinations
int CTabHeZaiZuHe::FillTable() {
    Begin(*this, {20, 100, 30, 35, 30, 35, 30, 40}, false, true);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    static const char *const names[9] = {"顶部围岩压力", "侧向围岩压力", "底部围岩压力",
                                         "顶拱回填压力", "衬砌自重",     "外水压力",
                                         "顶部等效静载", "侧向等效静载", "底部等效静载"};
    KvColor bk = kKvNoColor, fg = kKvNoColor;
    for (int i = 1; i <= 9; ++i) {
        char no[8];
        snprintf(no, sizeof no, "%d", i);
        CETCell *first = AddText(i, 1, no);
        // The colours of the first number cell are reused for the name column, so both columns
        // look like one heading whatever the table's default colours are.
        if (i == 1)
            bk = first->bkColor, fg = first->textColor;
        AddText(i, 2, names[i - 1])->SetBkColor(bk)->SetTextColor(fg);
        for (int s = 0; s < 3; ++s) {
            // Rows are stored by situation first and load second. Load i counts from 1 in the grid
            // but from 0 in the data.
            CChenQiData0::Row &row = d.rows[s][i - 1];
            // Each situation takes a check column and a factor column: 3 and 4 for s = 0, 5 and 6
            // for s = 1, 7 and 8 for s = 2.
            CETCell *on = AddCheck(i, 3 + 2 * s, &row.on);
            CETCell *f = AddFloat(i, 4 + 2 * s, &row.factor, "%.2f")
                             ->SetLimit(0, kChenQiMaxCombinationFactor);
            // Situation 0 carries no equivalent static loads, so its rows 7 to 9 are off even when
            // the situation itself is on.
            const bool off =
                !d.situationOn[s] || (i == 3 && d.sectionKind == 0) || (s == 0 && i >= 7);
            if (off) {
                on->SetState(0);
                f->SetState(0);
            }
        }
    }
    SetRowNum(9);
    return 1;
}

// ---------------------------------------------------------------- materials
int CTabCaiLiaoInfo::FillTable() {
    Begin(*this, {170, 100}, true, true);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    // The three grades must fill rows 1 to 3, because the rows that follow are numbered from 4 by
    // hand.
    AddGradeRows(1, &d.concreteGrade, &d.mainGrade, "拉筋级别", &d.tieGrade);
    AddText(4, 1, "as(mm)");
    AddFloat(4, 2, &d.as, "%.0f")
        ->SetSelectList("15,20,25,30,35,40,50,60,70,80,90,200,               ")
        ->SetTiShi("钢筋合力点至截面边缘距离");
    AddText(5, 1, "对称配筋");
    AddCheck(5, 2, &d.symmetric);
    AddText(6, 1, "配筋调整系数");
    AddFloat(6, 2, &d.rebarFactor, "%.2f")
        ->SetTiShi("选筋面积 = 计算配筋面积 * 配筋调整系数")
        ->SetSelectList(
            "0.5, 0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.5");
    AddText(7, 1, "蒸气养护或掺早强剂");
    AddCheck(7, 2, &d.steamCuring);
    SetRowNum(7);
    return 1;
}

// ---------------------------------------------------------------- calculation control
int CTabJiSuanCtrl::FillTable() {
    Begin(*this, {170, 100}, true, true);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    AddText(1, 1, "计算分段数");
    // This count is also the index of the last point that ChenQiLineThickness reads, so changing
    // it moves the point at which that thickness is taken.
    AddInt(1, 2, &d.segments)
        ->SetLimit(kChenQiMinSegments, kChenQiMaxSegments)
        ->SetTiShi("计算时划分的单元数量，该参数影响计算的精度。一般选\n"
                   "取10～20之间的一个数计算,查看计算结果的合理性，结果\n"
                   "不满意可考虑增加该值重新计算。");
    AddText(2, 1, "计算迭代次数");
    AddInt(2, 2, &d.maxIterations)
        ->SetLimit(1, kChenQiMaxIterations)
        ->SetTiShi("指程序计算时迭代次数的上限值，一般情况下,\n"
                   "只需迭代5-10次即可满足计算要求");
    AddText(3, 1, "抗力验证要求");
    AddInt(3, 2, &d.resistanceLevel, {"低", "高"})
        ->SetTiShi("该参数影响抗力验证，选择‘高’时验证较多的点数，\n"
                   "选择‘低’时验证较少的点数\n");
    SetRowNum(3);
    return 1;
}

// ---------------------------------------------------------------- bar ranges
int CTabXuanJin::FillTable() {
    Begin(*this, {105, 55, 55, 55}, true, true, {"钢筋取值范围", "最小值", "最大值", "最优值"});
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    // each range is {minimum, maximum, preferred}
    auto ranged = [&](int row, const char *label, int v[3], double top, bool diameters, int grade) {
        AddBarRangeRow(row, label, &v[0], &v[1], &v[2], top, diameters, grade);
    };
    // The two diameter rows pass the grade of their own steel; the spacing row has no diameters to
    // choose from and passes 0.
    ranged(1, "纵筋直径范围(mm)", d.mainDia, kChenQiMaxBarDiameter, true, d.mainGrade);
    ranged(2, "拉筋直径范围(mm)", d.tieDia, kChenQiMaxBarDiameter, true, d.tieGrade);
    ranged(3, "拉筋间距范围(mm)", d.tieSpacing, kChenQiMaxTieSpacing, false, 0);
    SetRowNum(3);
    return 1;
}

// ---------------------------------------------------------------- drawing options
int CTabCSXX::FillTable() {
    // Begin is not used here: the column positions are given directly, and no table-change message
    // is requested.
    ClearEasyTable();
    IniEasyTable(1, {0, 120, 190});
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    if (!data)
        return 1;
    CChenQiData0 &d = *data;
    // Clamped because t indexes the per-drawing scales and options; an out-of-range drawing number
    // would read past them.
    const int t = std::clamp(d.currentDrawing, 0, CChenQiData0::kDrawings - 1);
    AddText(1, 1, "简图比例");
    AddFloat(1, 2, &d.drawScale[t], "%.0f")
        ->SetLimit(kChenQiMinDrawScale, lining_io::kMaxScale)
        ->SetSelectList("10,20,50,100,200                ");
    // Drawing 0 uses its option as a 0/1 switch for drawing the loads, while drawings 1 to 8 use
    // theirs as a magnification factor.
    if (t == 0) {
        AddText(2, 1, "绘制荷载");
        AddFloat(2, 2, &d.drawOption[0], "%.0f")
            ->SetSelectList("0,1")
            ->SetTiShi("注意：\n    0-不绘制 1-绘制");
        SetRowNum(2);
    } else if (t <= 8) {
        // The empty first entry keeps the list aligned with t, so names[2] is the label of drawing
        // 2.
        static const char *const names[9] = {"",         "变形",     "轴力",     "剪力", "弯矩",
                                             "切向位移", "法向位移", "转角位移", "抗力"};
        char label[64];
        snprintf(label, sizeof label, "%s值放大系数", names[t]);
        AddText(2, 1, label);
        // Axial force, shear and moment (t = 2 to 4) offer factors from 1 upwards; deformation,
        // displacements and resistance offer them from 10.
        AddFloat(2, 2, &d.drawOption[t], "%.1f")
            ->SetSelectList(t >= 2 && t <= 4 ? "1,2,5,10,20,50,100,200,              "
                                             : "10,50,100,150,200,300,500,              ");
        SetRowNum(2);
    } else {
        SetRowNum(1);
    }
    return 1;
}

// ---------------------------------------------------------------- bar modification
int CTabModPj::FillTable() {
    Begin(*this, {70, 80}, true, true);
    if (!data || !result)
        return 1;
    CChenQiData0 &d = *data;
    const int k = d.sectionKind;
    int r = 0;
    KvColor bk = kKvNoColor, fg = kKvNoColor;
    // The table knows three parts: crown, wall and floor or invert. Further result lines are
    // ignored, and fewer lines simply give fewer parts.
    const int lines = std::min(3, static_cast<int>(result->lines.size()));
    for (int g = 0; g < lines; ++g) {
        if (g == 2 && k == 0)
            continue;
        CChenQiResult::_ChenQiLineRes &line = result->lines[g];
        const char *part = g == 0   ? "顶拱"
                           : g == 1 ? (k <= 2 ? "侧墙" : "侧拱")
                                    : (k <= 1 ? "底板" : "仰拱");
        // Rows are counted as they are added, so a skipped part leaves no gap. Each part takes
        // five rows, which gives 10 rows for kind 0 and 15 for the others when three lines exist.
        CETCell *head = AddText(++r, 1, part);
        if (r == 1)
            bk = head->bkColor, fg = head->textColor;
        AddText(r, 2, "")->SetBkColor(bk)->SetTextColor(fg);
        const float h = ChenQiLineThickness(d, g);
        for (int side = 0; side < 2; ++side) {
            AddText(++r, 1, side == 0 ? "内侧纵筋" : "外侧纵筋");
            // The bars of a line are stored as inner 0, outer 1, tie 2 and distribution 3; the
            // grid shows distribution before tie.
            CETCell *c = Add_GangJin_String(r, 2, &line.bars[side], 1, d.mainGrade, 1);
            const float area = BarArea(line.bars[side], 1, d.mainGrade);
            // Reinforcement ratio in percent for a strip 1000 mm wide: 100 * area / (1000 * h). An
            // area of 1000 mm2 at h = 400 gives 0.25.
            const float ratio = area / (10 * h);
            const float need = side == 0 ? line.areaIn : line.areaOut;
            char buf[160];
            snprintf(buf, sizeof buf, "    配筋面积为 %.0fmm2，配筋率为 %.2f\n", area, ratio);
            std::string tip = buf;
            // 2.5 is a percentage, so at h = 300 the limit is passed above 7500 mm2. Both
            // conditions can hold at once if even an excessive area is less than required.
            const bool over = ratio > 2.5f, short_ = need > area;
            if (over) {
                snprintf(buf, sizeof buf, "    配筋率 %.2f%% > 2.50%%！\n", ratio);
                tip += buf;
            }
            if (short_) {
                snprintf(buf, sizeof buf, "    配筋面积 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", area,
                         need);
                tip += buf;
            }
            tip += "\n";
            c->SetTiShi(tip);
            // Both warnings go into the tip, but a cell has one text colour, so shortage takes
            // precedence over an excessive ratio.
            if (short_)
                c->SetTextColor(kMagenta);
            else if (over)
                c->SetTextColor(kRed);
        }
        AddText(++r, 1, "分布筋");
        Add_GangJin_String(r, 2, &line.bars[3], 1, d.mainGrade, 1);
        AddText(++r, 1, "拉筋");
        Add_GangJin_String(r, 2, &line.bars[2], 2, d.tieGrade, 1);
    }
    SetRowNum(r);
    return 1;
}

// ---------------------------------------------------------------- result table
int CTabOutRes::FillTable() {
    Begin(*this, {7, 50, 50}, true, false);
    if (!data || !result)
        return 1;
    CChenQiData0 &d = *data;
    AddText(1, 1, "");
    AddText(1, 2, "内侧计算A`s~/ρ`s~(Z,M,N)");
    AddText(1, 3, "外侧计算A`s~/ρ`s~(Z,M,N)");
    AddText(2, 1, "");
    AddText(2, 2, "实配/A`s~/ρ`s~");
    AddText(2, 3, "实配/A`s~/ρ`s~");
    int r = 2;
    static const char *const letters[3] = {"顶", "侧", "仰"};
    const int lines = std::min(3, static_cast<int>(result->lines.size()));
    for (int g = 0; g < lines; ++g) {
        if (g == 2 && d.sectionKind == 0)
            continue;
        CChenQiResult::_ChenQiLineRes &line = result->lines[g];
        const float h = ChenQiLineThickness(d, g);
        // Each part takes two rows, the required reinforcement and below it the provided bars. r
        // stays on the last finished row until both sides are written.
        AddText(r + 1, 1, letters[g]);
        AddText(r + 2, 1, "");
        for (int side = 0; side < 2; ++side) {
            const float need = side == 0 ? line.areaIn : line.areaOut;
            // This ratio comes from the required area, whereas the bar table judges the provided
            // one. A need of 9000 mm2 at h = 300 gives 3.00 and is marked.
            const float ratio = need / (10 * h);
            const int s = line.ctrlSituation[side], p = line.ctrlPoint[side];
            float M = 0, N = 0;
            // Moment and axial force are read at the controlling situation and point of this side.
            // When At returns null they stay 0 and the cell is still printed.
            if (const float *m = result->At(g, 2, s, p))
                M = *m;
            if (const float *n = result->At(g, 0, s, p))
                N = *n;
            char buf[160];
            const bool over = ratio > 2.5f;
            // The strings made by Mark live until the end of this full expression, so their
            // c_str() pointers are valid during the call; storing the pointers for later use would
            // leave them dangling.
            snprintf(buf, sizeof buf, "%s%.0f/%.2f%s(%d,%.0f,%.0f)", over ? Mark(6).c_str() : "",
                     need, ratio, over ? Mark(1).c_str() : "", s, M, N);
            AddText(r + 1, 2 + side, buf);
            // When the requirement itself passes the limit, the second row shows the
            // over-reinforced mark in place of the provided bars.
            if (over) {
                AddText(r + 2, 2 + side, Mark(6) + "超筋" + Mark(1));
            } else {
                const float area = BarArea(line.bars[side], 1, d.mainGrade);
                snprintf(buf, sizeof buf, "%s/%.0f/%.2f", line.bars[side].c_str(), area,
                         area / (10 * h));
                AddText(r + 2, 2 + side, buf);
            }
        }
        r += 2;
    }
    SetRowNum(r);
    return 1;
}
