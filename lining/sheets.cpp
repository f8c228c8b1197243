// Result sheets of a lining section computed on its own: every result
// diagram and the deformed shape under its title and unit line in the
// section's drawing of that result, all of them with the calculation sketch
// on one combined sheet, the reinforcement result, and with seismic action a
// second sheet of the sketch and the seismic N, Q and M diagrams beside the
// combined one. Drawing units: metres × drawingScale.
#include "lining/chenqidata.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {
// A running extent of several drawings (drawing units).
struct Extent {
    bool any = false;
    CFRect r;
    float W = 0, H = 0; // largest single width and height
    void Add(const DXF &d) {
        CFRect e;
        if (!d.GetFRect(&e))
            return;
        W = std::max(W, e.Width()), H = std::max(H, e.Height());
        if (!any)
            r = e, any = true;
        else
            r.left = std::min(r.left, e.left), r.right = std::max(r.right, e.right),
            r.top = std::min(r.top, e.top), r.bottom = std::max(r.bottom, e.bottom);
    }
};

std::unique_ptr<CBase_SGT> NewDrawing() {
    auto d = std::make_unique<CBase_SGT>();
    d->New_MemDxf();
    d->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d->SetCurStyle("HZ");
    return d;
}

// A title line centred on x with its top at y, and the unit line below it at
// half the height (a quarter of the title's height apart).
void DrawTitle(CBase_SGT *pen, float x, float y, float h, const char *color,
               const std::string &title, const char *unit) {
    pen->Push_ENV();
    pen->SetCurStyle("HZ");
    pen->SetCurColor(color);
    pen->m_fWidthFactor = 0.7f;
    pen->Draw_Text(x, y, h, 0, title.c_str(), "TC");
    if (unit)
        pen->Draw_Text(x, y - 1.25f * h, h / 2, 0, unit, "TC");
    pen->Pop_ENV();
}

// Places `d` into `target` shifted down by 1.2 × its height per earlier run.
void InsertStacked(CBase_SGT *target, const DXF &d, int index) {
    if (!target)
        return;
    target->InsertDxf(&d, 0.0f, -1.2f * d.GetFRect().Height() * index);
}
} // namespace

int CLining::BuildResultDrawings(int n, const double *nodes) {
    if (!owner || !nodes || n < 1)
        return 0;
    const int seismic = owner->seismic.on;
    // calculation kinds: 0 design loads, 1 crack check under standard loads, 2 long term
    static const char *const kTitles[3] = {"设计荷载计算", "标准荷载计算", "裂缝计算"};
    const int kind = std::clamp(crackCase, 0, 2);
    std::string calcTitle = kTitles[kind], suffix = kind == 0   ? "(设计值)"
                                                    : kind == 1 ? "(标准值)"
                                                                : "";
    if (seismic && kind == 0)
        calcTitle += "(不含地震作用)", suffix = "(设计值,不含地震作用)";
    else if (seismic && kind == 1)
        calcTitle = "地震作用计算", suffix = "(设计值)";
    // Each calculation of the section (design, then crack) draws below the one
    // before: the limit-state index alone would put both in one place.
    const int stack = limitStateIndex + kind;
    const float h = textHeight;

    auto sketch = NewDrawing();
    sketchTitleOn = 0;
    DrawCalcSketch(sketch.get());
    sketchTitleOn = 1;
    Extent all;
    all.Add(*sketch);
    std::unique_ptr<CBase_SGT> dia[7];
    for (int k = 0; k < 7; ++k) {
        dia[k] = NewDrawing();
        DrawResultDiagram(dia[k].get(), k, n, nodes, 1);
        DrawResultDiagram(dia[k].get(), k, n, nodes, 0);
        all.Add(*dia[k]);
    }
    // titles under the lowest point, or under the supports of an open section
    CFRect box;
    GetBoundRect(&box);
    float xc = 0, yt = (all.any ? all.r.MinY() : 0) - 1.5f * h;
    if (IsOpenOnSupports())
        xc = drawingScale * (box.left + box.right) / 2, yt = drawingScale * box.MinY() - 1.5f * h;
    static const char *const kNames[7] = {"轴力图",     "剪力图",     "弯矩图",    "切向位移图",
                                          "法向位移图", "转角位移图", "抗力分布图"};
    static const char *const kUnits[7] = {"单位:kN", "单位:kN", "单位:kN.m", "单位:mm",
                                          "单位:mm", "单位:度", "单位:kPa"};
    const float W = all.W, H = all.H;
    auto sheet = NewDrawing();
    for (int k = 0; k < 7; ++k) {
        DrawTitle(dia[k].get(), xc, yt, 3 * h, "7", std::string(kNames[k]) + suffix, kUnits[k]);
        InsertStacked(owner->drawModels[k + 1], *dia[k], stack);
        const float dx = k < 3 ? k * 1.2f * W : k < 6 ? (k - 3) * 1.2f * W : 2.4f * W;
        const float dy = k < 3 ? 0 : k < 6 ? -1.2f * H : 1.2f * H;
        sheet->InsertDxf(dia[k].get(), dx, dy);
    }
    DrawTitle(sketch.get(), xc, yt, 3 * h, "7", "计算简图", nullptr);
    sheet->InsertDxf(sketch.get(), 0.0f, 1.2f * H);
    auto deformed = NewDrawing();
    DrawDeformedShape(deformed.get(), n, nodes, 1);
    DrawDeformedShape(deformed.get(), n, nodes, 0);
    DrawTitle(deformed.get(), xc, yt, 3 * h, "7", "变形图" + suffix, "单位:(mm)");
    InsertStacked(owner->drawModels[0], *deformed, stack);
    sheet->InsertDxf(deformed.get(), 1.2f * W, 1.2f * H);

    if (CBase_SGT *combined = owner->sketchModel) {
        const CFRect r = sheet->GetFRect();
        sheet->Push_ENV();
        sheet->SetCurColor("7");
        sheet->m_fWidthFactor = 0.75f;
        sheet->Draw_Text((r.left + r.right) / 2, r.MinY() - 1.5f * h, 6 * h, 0,
                         (calcTitle + "结果图").c_str(), "TC");
        sheet->Pop_ENV();
        InsertStacked(combined, *sheet, stack);
    }
    if (kind == 0 && owner->rebarModel)
        DrawRebarResult(owner->rebarModel);

    if (seismic && kind == 0 && owner->sketchModel) {
        // the sketch with its title and the seismic N, Q, M side by side
        auto quake = NewDrawing();
        auto withTitle = NewDrawing();
        DrawCalcSketch(withTitle.get());
        quake->InsertDxf(withTitle.get(), 0.0f, 0.0f);
        std::unique_ptr<CBase_SGT> eff[3];
        Extent e;
        for (int j = 0; j < 3; ++j) {
            eff[j] = NewDrawing();
            DrawSeismicDiagram(eff[j].get(), j, n, 1);
            DrawSeismicDiagram(eff[j].get(), j, n, 0);
            e.Add(*eff[j]);
        }
        static const char *const kQuake[3] = {"轴力图(设计值,地震作用)", "剪力图(设计值,地震作用)",
                                              "弯矩图(设计值,地震作用)"};
        static const char *const kQuakeUnits[3] = {"单位:kN", "单位:kN", "单位:kN.m"};
        const float yq = IsOpenOnSupports() ? yt : (e.any ? e.r.MinY() : 0) - 1.5f * h;
        for (int j = 0; j < 3; ++j) {
            DrawTitle(eff[j].get(), xc, yq, 3 * h, "0", kQuake[j], kQuakeUnits[j]);
            quake->InsertDxf(eff[j].get(), (j + 1) * W, 0.0f);
        }
        const CFRect q = quake->GetFRect();
        quake->Push_ENV();
        quake->SetCurColor("0");
        quake->m_fWidthFactor = 0.75f;
        quake->Draw_Text((q.left + q.right) / 2, q.MinY() - 1.5f * h, 4 * h, 0,
                         "地震作用效应结果图", "TC");
        quake->Pop_ENV();
        // to the right of what the combined drawing holds
        CBase_SGT *combined = owner->sketchModel;
        CFRect c;
        const float x0 = combined->GetFRect(&c) ? c.right + 0.2f * W : 0;
        combined->InsertDxf(quake.get(), x0 - quake->GetFRect().left, 0.0f);
    }
    return 0;
}
