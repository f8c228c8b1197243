// Door-frame wall grid tables.
#include "doorwall/mkqtables.h"

#include <algorithm>
#include <string>

namespace {

// Upper limit for lengths and loads that have no bound of their own. Fields bounded by the
// geometry, such as bevels and load widths, pass that geometry instead.
constexpr double kBig = 1000000;
constexpr KvColor kCurrent = KvRGB(180, 255, 180);
constexpr KvColor kWhite = KvRGB(255, 255, 255);
constexpr KvColor kRed = KvRGB(255, 0, 0);
constexpr KvColor kMagenta = KvRGB(255, 0, 255);
// The literal is split because a hex escape takes in as many hex digits as follow it. Joined up,
// the 0, 6 would become part of the escape instead of two separate characters.
const char kMark[] = "\x01"
                     "06"; // the grid's highlight mark-up

// Row 1: an empty label and the four side names.
void SideHeader(CEasyTableWnd &t) {
    // Side s sits in column s + 2, since column 1 holds the row labels. The tables that call this
    // use the same mapping for their cells.
    t.AddText(1, 1, "");
    for (int s = 0; s < 4; ++s)
        t.AddText(1, s + 2, G_strMkqSides[s]);
}

// Sets white as well as the highlight colour, so refilling the table after currentSide changes
// leaves just one side's column coloured.
void Highlight(CETCell *c, const CMkqData &d, int side) {
    c->SetBkColor(d.currentSide == side ? kCurrent : kWhite);
}

// The mark-up needs both ends: kMark opens the highlighted stretch and the tilde closes it.
std::string Marked(const std::string &text) {
    return kMark + text + "~";
}

// Text that cannot be parsed as bars counts as zero area. In the bar modification table such a
// cell then shows as short of steel whenever the side needs a positive area.
float BarArea(const std::string &text, int grade) {
    CGangJin g;
    g.mode = 1;
    g.grade = grade;
    return g.FromString(text) ? g.Area() : 0.0f;
}

} // namespace

// ---------------------------------------------------------------- door
int CTabDoor::FillTable() {
    ClearEasyTable();
    const bool report = IsReportLayout();
    // The report has one label and value pair per row. The screen layout puts two pairs side by
    // side, which is why the same fields land in different cells below.
    IniEasyTable(10, LieWid2LiePos(report ? std::vector<int>{150, 100}
                                          : std::vector<int>{130, 60, 120, 60}));
    if (!data)
        return 1;
    const std::vector<std::string> types{"平板门", "拱形门"};
    AddText(1, 1, "门类型");
    CETCell *type = AddInt(1, 2, &data->doorType, types);
    type->AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    type->AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED, 0, reinterpret_cast<std::intptr_t>(this));
    if (report) {
        AddText(2, 1, "门洞宽 La(mm)");
        AddFloat(2, 2, &data->doorWidth, "%.0f")->SetLimit(0, kBig);
        AddText(3, 1, "门洞高 Lb(mm)");
        AddFloat(3, 2, &data->doorHeight, "%.0f")->SetLimit(0, kBig);
        SetRowNum(3);
        return 1;
    }
    AddText(1, 3, "是否绘制荷载");
    AddCheck(1, 4, &data->drawLoads)->AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    AddText(2, 1, "门洞宽 La(mm)");
    AddFloat(2, 2, &data->doorWidth, "%.0f")->SetLimit(0, kBig);
    AddText(2, 3, "门洞高 Lb(mm)");
    AddFloat(2, 4, &data->doorHeight, "%.0f")->SetLimit(0, kBig);
    SetRowNum(2);
    return 1;
}

// Reacts only to the door type cell, which is at row 1, column 2 in both layouts of FillTable.
// Moving that cell means changing this test too.
void CTabDoor::AfterDataChange(int row, int col) {
    if (row != 1 || col != 2 || !data)
        return;
    // A flat door has no bevels, so they are cleared on the four sides. Loads are left as they
    // are, including those zeroed by an earlier switch to the arched type.
    if (data->doorType == 0) {
        for (MkqSide &s : data->sides)
            s.bevelDx = s.bevelDy = 0;
    } else if (data->doorType == 1) {
        for (int i : {0, 1}) {
            MkqSide &s = data->sides[i];
            // The bevel starts at a fifth of the smaller dimension, but is cut back so that the
            // uniform load still fits beside it. With length 1000, thickness 500 and load width
            // 950, the fifth gives 100 and the remaining length 50, so both bevel sizes become 50.
            const float b =
                std::min(std::min(s.length, s.thickness) / 5, s.length - s.uniformLoadWidth);
            s.bevelDx = s.bevelDy = b;
        }
        // On an arched door the last two sides carry neither bevel nor leaf loads. The size and
        // load tables disable the same fields through their s > 1 tests, so the two places must
        // agree.
        for (int i : {2, 3}) {
            MkqSide &s = data->sides[i];
            s.bevelDx = s.bevelDy = s.pointLoad = s.horizontalLoad = 0;
        }
    }
}

// ---------------------------------------------------------------- sizes
int CTabMkqSize::FillTable() {
    ClearEasyTable();
    const bool report = IsReportLayout();
    IniEasyTable(10, LieWid2LiePos(report ? std::vector<int>{200, 100, 100, 100, 100}
                                          : std::vector<int>{130, 60, 60, 60, 60}));
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED, 0, reinterpret_cast<std::intptr_t>(this));
    if (!data)
        return 1;
    SideHeader(*this);
    const bool arch = data->IsArch();
    // On screen the bevel rows are present for both door types, disabled where they do not apply.
    // The report drops them for a flat door.
    const bool bevels = !report || arch;
    for (int s = 0; s < 4; ++s) {
        MkqSide &m = data->sides[s];
        const int c = s + 2;
        Highlight(AddFloat(2, c, &m.length, "%.0f")->SetLimit(0, kBig), *data, s);
        // The lower limit is the bevel height, the counterpart of the bevelDy limit below, so
        // neither field can be entered in a way that makes the bevel taller than the wall.
        Highlight(AddFloat(3, c, &m.thickness, "%.0f")->SetLimit(m.bevelDy, kBig), *data, s);
        Highlight(AddFloat(4, c, &m.haunch, "%.0f")->SetLimit(0, kBig), *data, s);
        Highlight(AddFloat(5, c, &m.sideWallThickness, "%.0f")->SetLimit(0, kBig), *data, s);
        if (!bevels)
            continue;
        CETCell *dx = AddFloat(6, c, &m.bevelDx, "%.0f")->SetLimit(1, m.length);
        CETCell *dy = AddFloat(7, c, &m.bevelDy, "%.0f")->SetLimit(1, m.thickness);
        // Bevels can be edited only on the first two sides of an arched door. Disabled cells skip
        // Highlight, so they do not get the current side's colour.
        for (CETCell *cell : {dx, dy}) {
            if (!arch || s > 1)
                cell->SetState(0);
            else
                Highlight(cell, *data, s);
        }
    }
    AddText(2, 1, "悬挑长度 L(mm)");
    AddText(3, 1, "门框墙厚 h(mm)");
    AddText(4, 1, "加腋厚   ha(mm)");
    AddText(5, 1, "侧 墙 厚 t(mm)");
    if (bevels) {
        AddText(6, 1, "斜    角 dx(mm)");
        AddText(7, 1, "斜    角 dy(mm)");
    }
    // The row count must match the labels added above: five basic rows, plus two when bevels are
    // shown.
    SetRowNum(bevels ? 7 : 5);
    return 1;
}

// ---------------------------------------------------------------- loads
int CTabHeZaiIfo::FillTable() {
    ClearEasyTable();
    IniEasyTable(9, LieWid2LiePos(IsReportLayout() ? std::vector<int>{200, 100, 100, 100, 100}
                                                   : std::vector<int>{130, 60, 60, 60, 60}));
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED, 0, reinterpret_cast<std::intptr_t>(this));
    if (!data)
        return 1;
    SideHeader(*this);
    AddText(2, 1, "集中荷载位置 L1(mm)");
    AddText(3, 1, "竖/斜集中荷载qi(N/mm)");
    AddText(4, 1, "水平集中荷载 Ti(N/mm)");
    AddText(5, 1, "均布荷载宽度 L2(mm)");
    AddText(6, 1, "均 布 荷 载 qe(kPa)");
    for (int s = 0; s < 4; ++s) {
        MkqSide &m = data->sides[s];
        const int c = s + 2;
        // Locks the point load position and both leaf loads on the last two sides of an arched
        // door. The uniform load rows stay editable on the four sides.
        const bool locked = data->IsArch() && s > 1;
        CETCell *leaf[3] = {AddFloat(2, c, &m.pointLoadPos, "%.0f")->SetLimit(0, m.length),
                            AddFloat(3, c, &m.pointLoad, "%.2f")->SetLimit(0.01, kBig),
                            AddFloat(4, c, &m.horizontalLoad, "%.2f")->SetLimit(0, kBig)};
        for (CETCell *cell : leaf) {
            if (locked)
                cell->SetState(0);
            else
                Highlight(cell, *data, s);
        }
        // The uniform load may cover only the part of the cantilever outside the bevel. With
        // length 1000 and bevelDx 100 the largest width is 900, the same bound
        // CTabDoor::AfterDataChange keeps when it picks a bevel.
        Highlight(AddFloat(5, c, &m.uniformLoadWidth, "%.0f")->SetLimit(1, m.length - m.bevelDx),
                  *data, s);
        Highlight(AddFloat(6, c, &m.uniformLoad, "%.2f")->SetLimit(0.01, kBig), *data, s);
    }
    SetRowNum(6);
    return 1;
}

// ---------------------------------------------------------------- materials
int CTabCaiLiaoInfo_MKQ::FillTable() {
    ClearEasyTable();
    IniEasyTable(
        8, LieWid2LiePos(IsReportLayout() ? std::vector<int>{150, 80} : std::vector<int>{120, 80}));
    if (!data)
        return 1;
    // Fills rows 1 to 3, one per grade, so the rows that follow are numbered from 4.
    AddGradeRows(1, &data->concreteGrade, &data->mainBarGrade, "箍筋级别", &data->stirrupGrade);
    AddText(4, 1, "配筋调整系数");
    // a factor the data file could not hold again (or 0, which would choose
    // no bars) is refused here
    AddFloat(4, 2, &data->rebarFactor, "%.2f")
        ->SetLimit(0.01, 100)
        ->SetTiShi("选筋面积 = 计算配筋面积 * 配筋调整系数")
        ->SetSelectList(
            "0.5, 0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.5");
    AddText(5, 1, "蒸气养护或掺早强剂");
    AddCheck(5, 2, &data->steamCured);
    SetRowNum(5);
    return 1;
}

// ---------------------------------------------------------------- bar ranges
int CTabXuanJin_MKQ::FillTable() {
    ClearEasyTable();
    IniEasyTable(2, LieWid2LiePos({120, 60, 60, 60}),
                 {"钢筋取值范围", "最小值", "最大值", "最优值"});
    SetTitleHeight(25);
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED);
    if (!data)
        return 1;
    MkqInput &d = *data;
    AddBarRangeRow(1, "纵筋直径范围(mm)", &d.mainDiaMin, &d.mainDiaMax, &d.mainDiaBest, 100, true,
                   d.mainBarGrade);
    AddBarRangeRow(2, "箍筋直径范围(mm)", &d.stirrupDiaMin, &d.stirrupDiaMax, &d.stirrupDiaBest,
                   100, true, d.stirrupGrade);
    // One spacing range serves the four sides, so its bound comes from the shortest cantilever.
    // Lengths of 600, 800, 500 and 900 give 500.
    float shortest = d.sides[0].length;
    for (const MkqSide &s : d.sides)
        shortest = std::min(shortest, s.length);
    AddBarRangeRow(3, "箍筋间距范围(mm)", &d.stirrupSpacingMin, &d.stirrupSpacingMax,
                   &d.stirrupSpacingBest, shortest, false, 0);
    SetRowNum(3);
    return 1;
}

// ---------------------------------------------------------------- import check
int CTabGetHeZai::FillTable() {
    ClearEasyTable();
    // Starts as passed, and the check lambda below can only clear it. Resetting it on each fill
    // lets corrected values pass after an earlier failure.
    valid = 1;
    IniEasyTable(9, LieWid2LiePos({130, 60, 60, 60, 60}));
    AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED);
    if (!data)
        return 1;
    // The values under test come from data, but the lengths and thicknesses they are compared with
    // come from reference when there is one. Without it the data is checked against its own
    // geometry.
    const CMkqData &ref = reference ? *reference : *data;
    SideHeader(*this);
    const bool arch = data->IsArch();
    // A running row number is needed because an arched door puts two bevel rows ahead of the rest.
    int row = 2;
    // May run several times on one cell. A passing test clears the tip only if the cell is not
    // already red, so it cannot wipe an earlier failure. With Dx = 0 and length 1000 the first
    // test fails, the second passes, and the first message stays. Disabled cells are not judged.
    auto check = [&](CETCell *c, bool bad, const char *msg) {
        if (c->state == 0)
            return;
        if (bad) {
            c->SetTextColor(kRed)->SetTiShi(msg);
            valid = 0;
        } else if (c->textColor != kRed) {
            c->SetTiShi("");
        }
    };
    // Adds one row for a field of MkqSide, chosen by member pointer, and runs the test on each
    // side. The cell must be disabled before the test, because check skips cells by their state.
    auto addRow = [&](const char *label, float MkqSide::*field, const char *fmt, bool lockable,
                      auto test) {
        AddText(row, 1, label);
        for (int s = 0; s < 4; ++s) {
            CETCell *c = AddFloat(row, s + 2, &(data->sides[s].*field), fmt);
            if (lockable && arch && s > 1)
                c->SetState(0);
            test(c, data->sides[s], ref.sides[s]);
        }
        ++row;
    };
    auto none = [](CETCell *, const MkqSide &, const MkqSide &) {};
    if (arch) {
        addRow("斜        角 Dx(mm)", &MkqSide::bevelDx, "%.0f", true,
               [&](CETCell *c, const MkqSide &m, const MkqSide &r) {
                   check(c, m.bevelDx <= 0, "注意：\n    斜角Dx 必须大于 0！");
                   check(c, m.bevelDx >= r.length, "注意：\n    斜角Dx 必须小于 悬挑长度！");
               });
        addRow("斜        角 Dy(mm)", &MkqSide::bevelDy, "%.0f", true,
               [&](CETCell *c, const MkqSide &m, const MkqSide &r) {
                   check(c, m.bevelDy <= 0, "注意：\n    斜角Dy 必须大于 0！");
                   check(c, m.bevelDy >= r.thickness, "注意：\n    斜角Dy 必须小于 门框墙厚！");
               });
    }
    addRow("集中荷载位置 L1(mm)", &MkqSide::pointLoadPos, "%.0f", true,
           [&](CETCell *c, const MkqSide &m, const MkqSide &r) {
               check(c, m.pointLoadPos <= 0 || m.pointLoadPos >= r.length,
                     "注意：\n    0 < 集中荷载作用位置 < 悬挑长度！");
           });
    // Remembered because the row depends on the door type: 5 for an arched door, 3 otherwise. The
    // limits set after the last row are counted from here.
    const int qiRow = row;
    addRow("竖/斜集中荷载qi(N/mm)", &MkqSide::pointLoad, "%.2f", true, none);
    addRow("水平集中荷载 Ti(N/mm)", &MkqSide::horizontalLoad, "%.2f", true, none);
    addRow("均布荷载宽度 L2(mm)", &MkqSide::uniformLoadWidth, "%.0f", false,
           [&](CETCell *c, const MkqSide &m, const MkqSide &r) {
               check(c, m.uniformLoadWidth <= 0 || m.uniformLoadWidth >= r.length,
                     "注意：\n    0 < 均布荷载宽度 < 悬挑长度！");
           });
    addRow("均 布 荷 载 qe(kPa)", &MkqSide::uniformLoad, "%.2f", false, none);
    // Offsets 0, 1 and 3 are the qi, Ti and qe rows. Offset 2 is the load width, which has its own
    // test instead. Inserting or reordering rows after qiRow means changing these offsets.
    for (int s = 0; s < 4; ++s) {
        GetCell(qiRow, s + 2)->SetLimit(0.01, kBig);
        GetCell(qiRow + 1, s + 2)->SetLimit(0, kBig);
        GetCell(qiRow + 3, s + 2)->SetLimit(0, kBig);
    }
    // After the last addRow, row points at the next free row, hence the minus one.
    SetRowNum(row - 1);
    return 1;
}

// ---------------------------------------------------------------- drawing scale
int CTabCSXX_MKQ::FillTable() {
    ClearEasyTable();
    IniEasyTable(10, {10, 100, 200});
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    if (!data)
        return 1;
    // Keeps the index inside the scale array whatever currentDrawing holds. Drawing n uses entry n
    // + 1, so drawing 3 edits drawingScales[4], and entry 0 is never edited here.
    const int n = std::clamp(data->currentDrawing, 0, 8);
    AddText(1, 1, "简图比例");
    AddFloat(1, 2, &data->drawingScales[n + 1], "%.0f")
        ->SetLimit(1, kBig) // a drawing at scale 0 has no size
        ->SetTiShi("常用比例：")
        ->SetSelectList("10,20,30,50,100,200,300,500");
    SetRowNum(1);
    return 1;
}

// ---------------------------------------------------------------- bar modification
int CTabModPj_MKQ::FillTable() {
    ClearEasyTable();
    IniEasyTable(10, LieWid2LiePos({70, 64, 64, 64, 64})); // wide enough for "D28@140"
    AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
    AddReact(KV_REACT_SEND, WM_KV_TABLE_CHANGED);
    if (!data || !result)
        return 1;
    SideHeader(*this);
    AddText(2, 1, "纵筋");
    AddText(3, 1, "水平拉筋");
    AddText(4, 1, "  纵向间距");
    AddText(5, 1, "竖向拉筋");
    AddText(6, 1, "  纵向间距");
    AddText(7, 1, "水平分布筋");
    AddText(8, 1, "竖向分布筋");
    std::string spacings;
    for (const std::string &s : CGuiFanString().GetSpacings())
        spacings += (spacings.empty() ? "" : ",") + s;
    for (int s = 0; s < 4; ++s) {
        MkqSideResult &r = result->sideResults[s];
        const MkqSide &m = data->sides[s];
        const int c = s + 2;
        CETCell *main = Add_GangJin_String(2, c, &r.barMain, 1, data->mainBarGrade);
        const float A = BarArea(r.barMain, data->mainBarGrade);
        // Steel ratio in percent for a one-metre strip: A / (depth * 1000) * 100 shortens to A /
        // (depth * 10). With 2500 mm² and a root depth of 500 including the haunch, this gives
        // 0.50.
        const float rho = A / ((m.thickness + m.haunch) * 10);
        std::string warn;
        if (rho > 2.5f) {
            warn = KvFormat("    配筋率为 %.2f%% > 2.50%%！\n", rho);
            main->SetTextColor(kRed);
        }
        // Tested after the ratio limit, so when both apply the shortage wins: its text replaces
        // the ratio warning and magenta replaces red.
        if (r.as > A) {
            warn = KvFormat("    配筋面积为 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", A, r.as);
            main->SetTextColor(kMagenta);
        }
        main->SetTiShi(KvFormat("    配筋面积为 %.2fmm2，配筋率为 %.2f%%\n", A, rho) + warn + "\n");
        auto ties = [&](int row, std::string *bar, float *spacing) {
            // Converts the tie area per metre to an area per square metre of wall, the unit of
            // asv. Ties of 500 mm²/m at 200 mm give 2500. The floor of 1 mm avoids dividing by a
            // zero spacing.
            const float At = BarArea(*bar, data->stirrupGrade) * 1000 / std::max(*spacing, 1.0f);
            // One square metre is 1,000,000 mm², so dividing by 10000 gives percent: 2500 mm² is
            // 0.25%.
            std::string tip =
                KvFormat("    配筋面积为 %.0fmm2 ，配筋率为 %.2f%%\n", At, At / 10000);
            const bool shortOf = r.asv > At;
            if (shortOf)
                tip += KvFormat("    配筋面积为 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", At, r.asv);
            tip += "\n";
            CETCell *b = Add_GangJin_String(row, c, bar, 2, data->stirrupGrade);
            CETCell *sp =
                AddFloat(row + 1, c, spacing, "%.0f")->SetLimit(70, 300)->SetSelectList(spacings);
            // The area depends on both the bar and its spacing, so both cells carry the same tip
            // and warning colour.
            for (CETCell *cell : {b, sp}) {
                cell->SetTiShi(tip);
                if (shortOf)
                    cell->SetTextColor(kMagenta);
            }
        };
        // Each call fills two rows, the bar and the spacing below it. Horizontal and vertical ties
        // are each compared with the full asv; their areas are not added together.
        ties(3, &r.barTieH, &r.tieSpacingH);
        ties(5, &r.barTieV, &r.tieSpacingV);
        Add_GangJin_String(7, c, &r.barDistH, 1, data->mainBarGrade);
        Add_GangJin_String(8, c, &r.barDistV, 1, data->mainBarGrade);
    }
    SetRowNum(8);
    return 1;
}

// ---------------------------------------------------------------- results
int CTabOutRes_MKQ::FillTable() {
    ClearEasyTable();
    IniEasyTable(10, LieWid2LiePos({35, 40, 40, 40, 40}));
    if (!data || !result)
        return 1;
    SideHeader(*this);
    const bool arch = data->IsArch();
    int row = 2;
    AddText(row++, 1, "M / V");
    AddText(row++, 1, "截面验算");
    // The Z row exists only for an arched door, so the reinforcement rows start at 5 there and at
    // 4 otherwise. The later rows are placed relative to asRow for that reason.
    if (arch)
        AddText(row++, 1, "Z(mm)");
    const int asRow = row;
    AddText(asRow, 1, "As/ρs");
    AddText(asRow + 1, 1, "实配");
    // Repeats the label of asRow, but this row is for the bars actually chosen, while asRow shows
    // the computed requirement.
    AddText(asRow + 2, 1, "As/ρs");
    for (int s = 0; s < 4; ++s) {
        const MkqSideResult &r = result->sideResults[s];
        const MkqSide &m = data->sides[s];
        const int c = s + 2;
        // Root depth times 10 turns an area in mm² per metre into a percentage. An area of 1500
        // with a depth of 300 shows as 0.50.
        const float depth10 = (m.thickness + m.haunch) * 10;
        AddText(2, c, KvFormat("%.0f/%.0f", r.moment, r.qv));
        AddText(3, c, r.sectionOk ? "满足" : Marked("不满足"));
        if (arch) {
            // Only the first two sides have a Z value; the others show dashes. A negative value is
            // highlighted.
            std::string z = "---";
            if (s < 2)
                z = r.z < 0 ? Marked(KvFormat("%.0f", r.z)) : KvFormat("%.0f", r.z);
            AddText(4, c, z);
        }
        // A bendState of 0 means the section is over-reinforced, so the area and the bars are
        // replaced by highlighted text instead of figures.
        if (r.bendState != 0) {
            const float A = BarArea(r.barMain, data->mainBarGrade);
            AddText(asRow, c, KvFormat("%.0f/%.2f", r.as, r.as / depth10));
            AddText(asRow + 1, c, r.barMain);
            AddText(asRow + 2, c, KvFormat("%.0f/%.2f", A, A / depth10));
        } else {
            AddText(asRow, c, Marked("超筋"));
            AddText(asRow + 1, c, Marked("---"));
            AddText(asRow + 2, c, Marked("---"));
        }
    }
    SetRowNum(asRow + 2);
    return 1;
}
