// Lining module calculation: input check, one section per selected load
// situation with its report, the results gathered per result line and the
// bars chosen from them; and the section calculation with its report head.
#include "lining/chenqijisuan.h"

#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqiresult.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "penkit.h"
#include "services/funkv.h"
#include "winapi.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace {
// Turns the module's input into chosen bars by way of one section object that is refilled for each
// selected situation. Calculate checks the input, clears the result lines, runs the situations and
// then gathers the results. In the run, BuildSection fills the section and WriteCalcReport
// analyses it, with the reports going one after another into a single text file. The section holds
// a pointer to the shared result object, and CollectResults reads that object's lines, so
// gathering has to follow the run. A section whose situationNumber is 0 also gets its drawings
// built and written.
constexpr float kPi = 3.1415927f;
const std::string kDashes(70, '-');

// Keeps the design-code year of the caller: the lining sets its own while it
// calculates, and other modules never inherit it.
struct CodeYearGuard {
    // The year is read at construction, so the guard has to be declared before the first step that
    // may change G_guifan. The destructor also covers the early returns. Guards nest: the one in
    // Calculate holds the outer year while each WriteCalcReport restores its own.
    int saved = G_guifan;
    ~CodeYearGuard() { G_guifan = saved; }
};

// Half central angle (degrees) of a centre-line arc: the direction from its
// centre to the point less `offset`; 0.01 when the arc cannot be formed.
float HalfAngle(const CChenQiData0 *in, int part, float x, float y, float offset) {
    float r, cx, cy;
    if (!in->GetArc(1, part, &r, &cx, &cy))
        return 0.01f;
    // JH_GetAngle gives radians, turned into degrees here. The offset is the direction of the
    // arc's axis: 90 for a crown, 270 for an invert. A crown end seen at 150° gives a half angle
    // of 60°, an invert end seen at 315° gives 45°.
    return JH_GetAngle(cx, cy, x, y) * 180 / kPi - offset;
}

// Centre-line arc (mm) of a part of the curved-wall section (0 crown, 1 side
// arch, 2 invert); a part that forms no arc is taken as a very flat one: the
// invert and the crown through their ends under 0.05°, the side arch of
// radius |yT − yB| / sin 0.1° (its centre is not used).
void CurvedWallArc(const CChenQiData0 *in, int part, float xT, float yT, float xB, float yB,
                   float *r, float *cx, float *cy) {
    if (in->GetArc(1, part, r, cx, cy))
        return;
    // The side arch uses twice the angle because its whole chord |yT − yB| is divided by the sine,
    // while crown and invert use half their chord. A half width of 3000 mm under 0.05° gives a
    // radius of about 3,438,000 mm.
    const float flat = (part == 1 ? 0.1f : 0.05f) * kPi / 180;
    *cx = 0;
    // The centre is placed so that the arc still passes through the section's extreme point on the
    // axis: cy − r is −(fi + tb/2) for the invert, and cy + r is H + f + tc/2 for the crown. Half
    // the thickness moves the line from the face to the middle of the lining.
    if (part == 2) {
        *r = std::fabs(xB) / std::sin(flat);
        *cy = *r - in->fi - in->tb / 2;
    } else if (part == 0) {
        *r = std::fabs(xT) / std::sin(flat);
        *cy = in->tc / 2 + in->f + in->H - *r;
    } else {
        *r = std::fabs(yT - yB) / std::sin(flat);
        *cy = (yT + yB) / 2;
    }
}

// The controlling value of one quantity of a result line over the selected
// situations: largest value, ties within 0.001 broken by the strictly larger
// |tie| quantity (first occurrence kept).
struct Control {
    float value = 0;
    int point = 0, situation = 0;
};
Control FindControl(CChenQiResult::_ChenQiLineRes &line, int quantity, int tieQuantity,
                    const int selected[3]) {
    // A situation that is not selected keeps 0 at point 0, so it takes part in the final
    // comparison without its values being read.
    float best[3] = {0, 0, 0};
    int bestPoint[3] = {0, 0, 0};
    const int n = line.PointCount();
    for (int s = 0; s < 3; ++s) {
        if (!selected[s] || n < 1)
            continue;
        const std::vector<float> &v = line.values[quantity][s];
        const std::vector<float> &tie = line.values[tieQuantity][s];
        int k = 0;
        // The largest value stays mx even when a tied point replaces k. With 500.0 at |tie| 20 and
        // 499.9995 at |tie| 35, the second point is named but 500.0 is returned.
        const float mx = GetArrayMax(n, v.data(), &k, 0);
        for (int i = 0; i < n; ++i)
            if (std::fabs(v[i] - mx) <= 0.001f && std::fabs(tie[i]) > std::fabs(tie[k]))
                k = i;
        best[s] = mx;
        bestPoint[s] = k;
    }
    int s0 = 0;
    const float mx = GetArrayMax(3, best, &s0, 0);
    for (int s = 0; s < 3; ++s) {
        const auto &tie = line.values[tieQuantity];
        // The same tie rule now works between situations, each represented by its own best point.
        // The test on n comes before the indexing because a line without points has empty vectors.
        if (std::fabs(best[s] - mx) <= 0.001f && n > 0 &&
            std::fabs(tie[s][bestPoint[s]]) > std::fabs(tie[s0][bestPoint[s0]]))
            s0 = s;
    }
    return {mx, bestPoint[s0], s0};
}
} // namespace

// ---------------------------------------------------------------- section report
int CChenQiData::WriteReportHeader(FILE *fp) {
    if (!fp)
        return 0;
    const std::string stars(70, '*');
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    // If the local time cannot be formed, the buffer stays empty and the report shows a blank
    // time.
    if (const std::tm *lt = std::localtime(&now))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", lt);
    fprintf(fp, "%s\n", stars.c_str());
    fprintf(fp, "计算项目：%s\n", m_strName.c_str());
    fprintf(fp, "计算时间：%s\n", when);
    fprintf(fp, "%s\n%s\n", stars.c_str(), kDashes.c_str());
    fprintf(fp, "[ 计算简图 ]\n%s\n", kDashes.c_str());
    VornkaiScript(fp, "InsertDxf=%s", GetDxfFileName(0).c_str());
    fprintf(fp, "\n%s\n", std::string(69, '-').c_str());
    fprintf(fp, "[ 计算条件 ]\n%s\n", kDashes.c_str());
    fprintf(fp, "\n[ 基本参数 ]\n\n");
    // An index other than 1 falls back to entry 0, which keeps the lookup in G_strLiningCodes to
    // its first two entries. The service factor and the situation coefficient are printed for
    // entry 0 only; sections from BuildSection carry index 1 and so leave them out.
    const int ci = situation.codeIndex == 1 ? 1 : 0;
    fprintf(fp, "    规范标准：          \t\t\t%s\n", G_strLiningCodes[ci]);
    fprintf(fp, "    承载能力极限状态γ0：\t\t\t%.1f\n", situation.gamma0Ultimate);
    if (ci == 0) {
        fprintf(fp, "    正常使用极限状态γ0：\t\t\t%.1f\n", situation.gamma0Service);
        fprintf(fp, "    设计状况系数：      \t\t\t%.2f\n", zuhe.psi);
    }
    CLining *lin = GetLining();
    fprintf(fp, "    衬砌断面类型：      \t\t\t%s\n", LiningTypeName(sectionType));
    fprintf(fp, "    每段计算的分段数：  \t\t\t%d\n", segmentsPerMember);
    if (lin) {
        fprintf(fp, "    计算迭代次数：      \t\t\t%d\n", lin->maxIterations);
        fprintf(fp, "    抗力验证要求：      \t\t\t%s\n", lin->resistanceCheckLevel ? "高" : "低");
        lin->ReportParams(fp);
        loads.WriteReport(fp, lin->IsOpenOnSupports(), lin->IsArchRoof(), lin->IsRoofArchOnly());
    }
    fprintf(fp, "\n[ 荷载组合参数 ]\n\n");
    zuhe.WriteReport(fp, 0, seismic.on);
    rebar.WriteReport(fp, situation.codeIndex);
    return 1;
}

// Runs the lining's Calculate count times under one caption, where kind 0 is forces and
// reinforcement, 1 is cracks and any other value the long-term service combination.
// limitStateIndex and crackCase are set on the lining before each call, since Calculate receives
// only the report file. The return value tells only that a lining was present, not how the
// calculation went.
int CChenQiData::RunLimitStates(FILE *fp, FILE *trace, CLining *lin, int count, int kind) {
    if (!lin)
        return 0;
    std::string caption = kind == 0   ? "内力配筋计算"
                          : kind == 1 ? "裂缝计算"
                                      : "正常使用极限状态长期组合计算";
    if (kind == 0 && seismic.on)
        caption += "(以下内力叠加了地震作用效应)";
    for (int i = 0; i < count; ++i) {
        lin->limitStateIndex = i;
        tell_error1(6, "[ %s ]", caption.c_str());
        if (fp)
            fprintf(fp, "[ %s ]\n%s\n", caption.c_str(), kDashes.c_str());
        if (trace)
            fprintf(trace, "%s\n[ %s ]\n%s\n", kDashes.c_str(), caption.c_str(), kDashes.c_str());
        lin->crackCase = kind;
        lin->Calculate(fp);
    }
    return 1;
}

// Writes the report of one section while calculating it: header, forces and reinforcement, bar
// summary, then cracks if asked for. The header is written even when no lining is found, and 0 is
// returned after it. Otherwise 0 means that a drawing could not be written; a null fp skips the
// text but not the calculation.
int CChenQiData::WriteCalcReport(FILE *fp) {
    CodeYearGuard year;
    WriteReportHeader(fp);
    CLining *lin = GetLining();
    if (!lin)
        return 0;
    tell_error(-1111, "");
    FILE *trace = nullptr;
    // The trace goes beside the report, never over it (every result of the
    // record names the same report file).
    if (traceOn && !m_strFileName.empty()) {
        const std::string tracePath = G_strWorkPath + m_strFileName + "_trace.txt";
        trace = KvFopen(tracePath, "w+", KvWriteKind::Scratch);
        // The trace is optional: a file that cannot be opened is told to the user, and the
        // calculation goes on with a null trace.
        if (!trace)
            KvTellFileNotWritable(tracePath, "本次计算不输出中间结果。");
        if (trace) {
            fprintf(trace, "[ 中间结果输出抗力假设验证的情况 ]\n\n");
            fprintf(trace, "    "
                           "程序对每个单元的抗力-位移进行验证,当抗力验证要求选择“低”时,"
                           "仅对每个单元的起点进行验证;");
            fprintf(trace, "当抗力验证要求选择“高”时,对每个单元的起点和中点都进行验证。\n");
            fprintf(trace,
                    "\n    抗力假定为“1”表示有围岩抗力的作用；抗力假定为“0”表示没有抗力作用；\n");
        }
    }
    traceFile = trace;
    if (fp)
        fprintf(fp, "\n%s\n[ 计算结果 ]\n%s\n", kDashes.c_str(), kDashes.c_str());
    // Drawings are built only for a section computed on its own.
    std::unique_ptr<CBase_SGT> models[10];
    // The array owns the ten models and the section members only borrow them: sketch in slot 0,
    // reinforcement in slot 1, diagrams in slots 2 to 9. Sections made by BuildSection have
    // situation numbers 1 to 3, so this block is skipped for them.
    if (situationNumber == 0) {
        for (auto &m : models) {
            m = std::make_unique<CBase_SGT>();
            m->New_MemDxf();
            m->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
            m->SetCurStyle("HZ");
        }
        sketchModel = models[0].get();
        rebarModel = models[1].get();
        for (int k = 0; k < 8; ++k)
            drawModels[k] = models[k + 2].get();
    }
    // The maxima and the verdict are cleared before the run so that nothing from an earlier
    // calculation of the same section gets into the summary written after it.
    rebar.ResetMaxima();
    rebar.sectionOk = 1;
    RunLimitStates(fp, trace, lin, 1, 0);
    if (fp) {
        fprintf(fp, "\n%s\n[ 配筋结果 ]\n", kDashes.c_str());
        rebar.WriteSummary(fp);
        fprintf(fp, "%s\n", kDashes.c_str());
    }
    // Cracks are run after the bar summary has been written, and not at all when earthquake
    // effects are on. BuildSection sets crackOn to 0, so module sections stop at the first limit
    // state.
    if (!seismic.on && rebar.crackOn)
        RunLimitStates(fp, trace, lin, 1, 1);
    if (trace)
        fclose(trace);
    // Cleared right after the close, as the member would otherwise keep pointing at a closed file.
    traceFile = nullptr;
    bool drawingsOk = true;
    if (situationNumber == 0) {
        // sketch 1, deformed shape 2, diagrams 3..9, reinforcement result 10
        auto write = [&](CBase_SGT *m, int drawing) {
            // Drawing numbers start at 1 and file names at 0, so drawing 10 takes name 9. A
            // missing model or an empty name is skipped and does not count as a failure; only a
            // failed write clears drawingsOk.
            const std::string name = GetDxfFileName(drawing - 1);
            if (m && !name.empty() && m->Write_MemDxf_To_File((G_strWorkPath + name).c_str()) != 1)
                drawingsOk = false;
        };
        write(sketchModel, 1);
        for (int k = 0; k < 8; ++k)
            write(drawModels[k], k + 2);
        write(rebarModel, 10);
        // The models are destroyed when this function returns, so the borrowed pointers are
        // dropped here and cannot outlive them.
        sketchModel = rebarModel = nullptr;
        for (auto &m : drawModels)
            m = nullptr;
    }
    return drawingsOk ? 1 : 0;
}

// ---------------------------------------------------------------- module calculation
CChenQiData G_ChenQiData;
CChenQiData0 G_ChenQiData0;
CChenQiResult G_ChenQiResult;
CChenQiJiSuan G_ChenQiJiSuan;

CChenQiData0 *CChenQiJiSuan::Input() const {
    return dynamic_cast<CChenQiData0 *>(data);
}

CChenQiResult *CChenQiJiSuan::Result() const {
    return dynamic_cast<CChenQiResult *>(result);
}

// Geometry is checked first, and its 0 ends the check at once. A negative code still passes
// through the situation test, so it is returned only when at least one situation is selected;
// otherwise the result is 0.
int CChenQiJiSuan::CheckData() {
    if (!Input())
        return 0;
    const int rc = Input()->CheckGeometry();
    if (rc == 0)
        return 0;
    if (!Input()->situationOn[0] && !Input()->situationOn[1] && !Input()->situationOn[2]) {
        tell_error1(301, "注意：\n    计算数据错误，至少选择一种荷载组合进行计算！");
        return 0;
    }
    return rc;
}

int CChenQiJiSuan::Calculate() {
    // Declared ahead of the checks so that every return below restores the caller's year.
    CodeYearGuard year;
    // The item's report and reinforcement drawing are replaced: the host's run
    // removes at its end those this run did not write (the item's results).
    if (!Input() || !Result() || CheckData() != 1)
        return 0;
    // ResetLines takes the section kind and the number of segments from this link, so the input
    // has to be attached first.
    Result()->input = Input();
    Result()->ResetLines();
    if (RunSituations() != 1)
        return 0;
    if (CollectResults() != 1)
        return 0;
    tell_error1(1, "\n计算结束！\n");
    // The bar drawing comes after CollectResults because that is where the bars are chosen. A
    // failed write is passed to the run's Written with ok false, but the calculation itself still
    // returns 1.
    if (itemRecord && !itemRecord->GetDxfFileName(10).empty()) {
        CBase_SGT model;
        model.New_MemDxf();
        if (DrawRebar(&model, 0, 0) > 0) {
            const std::string path = G_strWorkPath + itemRecord->GetDxfFileName(10);
            const bool ok = model.Write_MemDxf_To_File(path.c_str()) == 1;
            if (data && data->run)
                data->run->Written(path, ok);
        }
    }
    return 1;
}

// One section object and one open file serve the selected situations, so their reports follow each
// other in the order 0, 1, 2. The item name is set once before the loop because BuildSection does
// not touch it. Each section is also saved to its own scratch file, numbered by situation.
int CChenQiJiSuan::RunSituations() {
    auto sec = std::make_unique<CChenQiData>();
    const std::string temp = G_strWorkPath + "ChenQiTemp.txt";
    // The section reports go to the book through this file: one that cannot
    // be opened, or whose bytes did not all reach it at its close, stops the run.
    const auto notWritten = [&] {
        KvTellFileNotWritable(temp, "本次计算没有完成, 没有计算结果。");
        if (data && data->run)
            data->run->Fail(""); // its reason is told
        return 0;
    };
    FILE *fp = KvFopen(temp, "w", KvWriteKind::Scratch);
    if (!fp)
        return notWritten();
    sec->m_strName = Input()->itemName;
    for (int s = 0; s < 3; ++s) {
        if (!Input()->situationOn[s])
            continue;
        BuildSection(Input(), sec.get(), s);
        sec->WriteCalcReport(fp);
        char name[64];
        snprintf(name, sizeof name, "CheQiDataTemp%d.CHQ", s);
        sec->SaveData((G_strWorkPath + name).c_str(), KvWriteKind::Scratch);
    }
    // Buffered text may reach the disk only at the close, so a full disk can first show up here.
    // That is why the result of fclose decides between success and failure.
    if (fclose(fp) != 0)
        return notWritten();
    return 1;
}

// Converts the module's input into a section: lengths go from mm to m, the shape picks
// sectionType, and the loads and factors follow the situation. The section is reused between
// situations, so a value that depends on s has to be assigned on every call, also when it is zero.
int CChenQiJiSuan::BuildSection(const CChenQiData0 *in, CChenQiData *sec, int s) {
    if (!in || !sec || in->sectionKind < 0 || in->sectionKind > 3)
        return 0;
    if (s < 0 || s > 2)
        s = 0;
    float xT = 0, yT = 0, xB = 0, yB = 0;
    in->GetKeyPoints(1, &xT, &yT, &xB, &yB);
    const float L = in->L / 1000, tc = in->tc / 1000, tw = in->tw / 1000, tb = in->tb / 1000;
    float ts = in->tc;
    in->GetThickness(0, 0, &ts);
    ts /= 1000;
    const float wallH = (yT - yB) / 1000;
    const float crownHalf = HalfAngle(in, 0, xT, yT, 90);
    // the wall and crown of the two portal shapes
    auto wallAndCrown = [&](auto &p) {
        p.wallHeight = wallH, p.wallThickness = tw, p.wallSpring = in->wallSpring;
        p.crownHalfAngle = crownHalf, p.crownSpringingThickness = ts, p.crownThickness = tc;
        p.crownSpring = in->crownSpring;
    };
    switch (in->sectionKind) {
    case 1: {
        sec->sectionType = 3;
        CLining_ChengMenDongXing &p = sec->chengMen;
        // Half the distance between the wall centre lines: a clear width of 6 m with walls of 0.4
        // m gives 3.2 m.
        p.floorHalfWidth = (tw + L) / 2;
        p.floorThickness = tb;
        p.floorSpring = in->invertSpring;
        wallAndCrown(p);
        break;
    }
    case 2: {
        sec->sectionType = 5;
        CLining_ChengMenDX_FanGong &p = sec->fanGong;
        p.invertHalfWidth = (tw + L) / 2;
        // The sign of xB is turned so that the angle is measured to the mirrored foot, matching
        // the offset of 270.
        p.invertHalfAngle = HalfAngle(in, 2, -xB, yB, 270);
        p.invertThickness = tb;
        p.invertSpring = in->invertSpring;
        wallAndCrown(p);
        break;
    }
    case 0: {
        sec->sectionType = 2; // the open portal on two wall-foot supports
        CLining_ChengMenDongXingKaiKou &p = sec->chengMenKaiKou;
        p.symmetric = 1;
        p.halfSpan = (tw + L) / 2;
        p.wallHeightLeft = wallH, p.wallThicknessLeft = tw, p.wallSpringLeft = in->wallSpring;
        p.crownAngleLeft = crownHalf, p.crownSpringingThicknessLeft = ts, p.crownThickness = tc;
        p.crownSpringLeft = in->crownSpring;
        // This shape has no floor, so the invertSpring input serves as the spring of the wall-foot
        // supports.
        p.supportTypeLeft = in->supportType;
        p.supportSpringLeft = in->invertSpring;
        break;
    }
    default: {
        sec->sectionType = 14; // the curved-wall lining
        CLining_QvQiang &p = sec->qvQiang;
        float r, cx, cy;
        CurvedWallArc(in, 2, xT, yT, xB, yB, &r, &cx, &cy);
        p.invertRadius = r / 1000;
        p.invertHalfAngle = JH_GetAngle(cx, cy, -xB, yB) * 180 / kPi - 270;
        p.invertThickness = tb;
        p.invertSpring = in->invertSpring;
        CurvedWallArc(in, 1, xT, yT, xB, yB, &r, &cx, &cy);
        p.sideRadius = r / 1000;
        // The side arch's centre height is taken as H/2, not from the cy found above. With H 4000,
        // yB −200 and yT 4100 the two distances are 2.2 m and 2.1 m, which add up to the 4.3 m
        // between the feet.
        p.sideCentreToInvertFoot = in->H / 2000 - yB / 1000;
        p.sideCentreToCrownFoot = yT / 1000 - in->H / 2000;
        p.sideThickness = tc;
        p.sideSpring = in->wallSpring;
        CurvedWallArc(in, 0, xT, yT, xB, yB, &r, &cx, &cy);
        p.crownHalfAngle = JH_GetAngle(cx, cy, xT, yT) * 180 / kPi - 90;
        p.crownThickness = tc;
        p.crownSpring = in->crownSpring;
        break;
    }
    }
    // The shape's data and sectionType are filled before binding; the settings below then go to
    // the lining that GetLining returns.
    sec->BindLinings();
    CLining *lin = sec->GetLining();
    lin->maxIterations = in->maxIterations;
    lin->resistanceCheckLevel = in->resistanceLevel;
    // Situations 1 and 2 are the blast ones and raise the modulus by a fifth: 30000 becomes 36000.
    lin->elasticModulus = s > 0 ? in->E * 1.2f : in->E;
    lin->extraDeadLoad = in->plasterLoad;
    sec->segmentsPerMember = in->segments;
    sec->traceOn = 0;
    sec->situationNumber = s + 1;
    sec->isBlastSituation = s > 0 ? 1 : 0;
    // The section gets the module's own result object, the same one whose lines CollectResults
    // reads later.
    sec->resultRecord = Result();
    sec->seismic.on = 0;
    sec->situation.codeIndex = 1;
    sec->situation.gamma0Ultimate = in->gamma0;
    sec->water.designOuter = sec->water.extremeOuter = in->waterHead;
    // loads: the factors of the situation's rows are taken into the pressures
    const CChenQiData0::Row *row = in->rows[s];
    auto on = [&](int k) { return row[k].on != 0; };
    // Situation 1 takes the nuclear equivalent loads. Situation 0 also picks the conventional ones
    // here, but the s > 0 tests below keep them out of its sums.
    const float topEq = s == 1 ? in->topNuclear : in->topConventional;
    const float latEq = s == 1 ? in->lateralNuclear : in->lateralConventional;
    const float botEq = s == 1 ? in->bottomNuclear : in->bottomConventional;
    // A row that is off adds 0. With rock 100 and backfill 20, both at factor 1.2, and a nuclear
    // load of 150 at factor 1.0, situation 1 gets 120 + 24 + 150 = 294 and situation 0 gets 144.
    const float top = (on(0) ? row[0].factor * in->topRock : 0) +
                      (on(3) ? row[3].factor * in->backfillLoad : 0) +
                      (on(6) && s > 0 ? row[6].factor * topEq : 0);
    const float lateral = (on(1) ? row[1].factor * in->lateralRock : 0) +
                          (on(7) && s > 0 ? row[7].factor * latEq : 0);
    const float bottom =
        (on(2) ? row[2].factor * in->bottomRock : 0) + (on(8) && s > 0 ? row[8].factor * botEq : 0);
    CHeZaiCanShu &l = sec->loads;
    l.topSide = l.topMiddle = l.topRight = top;
    l.lateralLeftUpper = l.lateralLeftLower = l.lateralRightUpper = l.lateralRightLower = lateral;
    l.bottomSide = l.bottomMiddle = l.bottomRight = bottom;
    l.symmetric = 1;
    l.innerHead = 0;
    l.outerHead = in->waterHead;
    l.beta = in->waterReduction;
    l.otherGrout = 0;
    l.crownGrout = 0;
    l.crownGroutAngle = 45;
    l.roofGroutStart = 0;
    l.selfWeightOn = row[4].on;
    l.unitWeight = in->unitWeight;
    // combination: self weight and external water from the input rows; the
    // rock pressures on with factor 1 (their factors are in the pressures)
    CHeZaiZuHe &z = sec->zuhe;
    // Each row is reset first, so load kinds not named below stay out of the combination.
    for (int k = 0; k < CHeZaiZuHe::kRows; ++k) {
        z.rows[k].kind = k;
        z.rows[k].compute = 0;
        z.rows[k].partial = 1.0f;
    }
    // Self weight and outer water go the other way from the pressures: the section gets unitWeight
    // and waterHead unfactored, and the factor is put in the combination row. Applying it in both
    // places would count it twice.
    z.rows[kLoadSelfWeight].compute = row[4].on;
    z.rows[kLoadSelfWeight].partial = row[4].factor;
    z.rows[kLoadOuterWater].compute = row[5].on;
    z.rows[kLoadOuterWater].partial = row[5].factor;
    for (int k : {kLoadTopRock, kLoadBottomRock, kLoadLateralRock})
        z.rows[k].compute = 1;
    CPeiJinCanShu &rb = sec->rebar;
    rb.stirrupOn = 1;
    rb.crackOn = 0;
    rb.symmetric = in->symmetric;
    rb.concreteGrade = in->concreteGrade;
    rb.mainGrade = in->mainGrade;
    rb.stirrupGrade = in->tieGrade;
    rb.as = in->as;
    return 1;
}

// Reduces each line's point values to one controlling area per bar position and picks bars for it.
// It relies on lines filled by the run; on lines that ResetLines has just zeroed, the longitudinal
// bars would follow from the minimum ratio alone.
int CChenQiJiSuan::CollectResults() {
    if (!Input() || !Result())
        return 0;
    const CChenQiData0 &in = *Input();
    const int selected[3] = {in.situationOn[0], in.situationOn[1], in.situationOn[2]};
    const int lines = std::min(3, static_cast<int>(Result()->lines.size()));
    for (int g = 0; g < lines; ++g) {
        CChenQiResult::_ChenQiLineRes &line = Result()->lines[g];
        float t = 0;
        in.GetThickness(0, g, &t);
        if (g == 0) {
            float tTop = t;
            in.GetThickness(in.segments, 0, &tTop);
            // The crown can vary in thickness, so the thinner of springing and top is used for
            // both the minimum area and the ratio limit.
            t = std::min(t, tTop);
        }
        float rho = 0;
        CFunKV::MinRebarRatio(in.concreteGrade, in.mainGrade, 2, &rho, 0);
        // The ratio is in percent and the strip 1000 mm wide, hence the factor 10: 0.2 % of a 400
        // mm section is 800 mm²/m.
        const float asMin = rho * t * 10;
        // A zero thickness is replaced by a tiny one, only to keep the ratio test from dividing by
        // zero.
        const float tt = t == 0 ? 0.0001f : t;
        auto longitudinal = [&](int side, int quantity) {
            const Control c = FindControl(line, quantity, 2, selected);
            (side == 0 ? line.areaIn : line.areaOut) = c.value;
            line.ctrlPoint[side] = c.point;
            line.ctrlSituation[side] = c.situation;
            // The quotient is the steel ratio in percent; at 400 mm the limit of 2.5 is reached at
            // 10000 mm²/m. It is tested on the calculated area, before rebarFactor and the minimum
            // are applied.
            line.ratioOk[side] = c.value / (tt * 10) > 2.5f ? 0 : 1;
            // An area of 600 with factor 1.1 gives 660, so a minimum of 800 would govern the bars.
            // The stored area remains 600.
            const float design = std::max(c.value * in.rebarFactor, asMin);
            CFunKV::SelectBars(in.mainGrade, in.mainDia[0], in.mainDia[1], in.mainDia[2], design, 1,
                               line.bars[side]);
        };
        longitudinal(1, 8);
        // The outer face is designed first because symmetric bars are copied from it; quantity 7
        // is then not searched.
        if (in.symmetric) {
            line.bars[0] = line.bars[1];
            line.areaIn = line.areaOut;
            line.ctrlPoint[0] = line.ctrlPoint[1];
            line.ctrlSituation[0] = line.ctrlSituation[1];
            line.ratioOk[0] = line.ratioOk[1];
        } else {
            longitudinal(0, 7);
        }
        const Control c = FindControl(line, 9, 1, selected);
        line.areaTie = c.value;
        line.ctrlPoint[2] = c.point;
        line.ctrlSituation[2] = c.situation;
        float tie = c.value * in.rebarFactor;
        // Written as a negated test so that a value that is not a number also becomes 0, as it
        // would fail any comparison.
        if (!(tie > 0))
            tie = 0;
        CFunKV::SelectBars(in.tieGrade, in.tieDia[0], in.tieDia[1], in.tieDia[2], tie, 1,
                           line.bars[2]);
        // The distribution bars are fixed at diameter 16, spacing 200, and do not depend on the
        // calculated areas.
        line.bars[3] = CGangJin(1, in.mainGrade, 0, 16, 200).ToString();
    }
    if (in.sectionKind == 3 && lines >= 2) {
        float r0, x0, y0, r1, x1, y1;
        if (in.GetArc(0, 0, &r0, &x0, &y0) && in.GetArc(0, 1, &r1, &x1, &y1)) {
            const float xT = -in.L / 2, yT = in.H;
            // The limit is 3° in radians. The directions from the two inner-face centres to the
            // shared springing point differ by the angle between the arcs' tangents, so below the
            // limit the crown runs on almost smoothly into the side arch. The difference is
            // signed: 150° against 148° passes, and so does any negative value.
            if (JH_GetAngle(x0, y0, xT, yT) - JH_GetAngle(x1, y1, xT, yT) < 0.05235988f)
                for (int side = 0; side < 2; ++side) {
                    CGangJin a, b;
                    a.grade = b.grade = in.mainGrade;
                    a.FromString(Result()->lines[0].bars[side]);
                    b.FromString(Result()->lines[1].bars[side]);
                    // The line with less steel takes over the bars of the other, separately for
                    // each face: D16@200 (about 1005 mm²/m) yields to D16@150 (about 1340). Only
                    // the bar text is shared; areas and control points stay with their own line.
                    if (a.Area() > b.Area())
                        Result()->lines[1].bars[side] = Result()->lines[0].bars[side];
                    else
                        Result()->lines[0].bars[side] = Result()->lines[1].bars[side];
                }
        }
    }
    return 1;
}
