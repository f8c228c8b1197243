// Cross-section sketch of beams and columns.
#include "members/section_sketch.h"
#include "members/slab.h"

#include <algorithm>
#include <cmath>
#include <vector>

using kvmembers::Label;

namespace {

// Values this small are no bars (a failed design is −1).
constexpr float kNoArea = 0.1f;
constexpr float kPi = 3.14159265f;

// Bar line along a face (polyline 30 wide).
void BarLine(CBase_SGT &pen, float x1, float y1, float x2, float y2) {
    const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
    pen.Draw_PLine(2, xs, ys, 30.0f, 0);
}

// Area label: leader from the bar at (x, y) to the elbow (x + dx, y + dy).
void AreaLabel(CBase_SGT &pen, float x, float y, float dx, float dy, float area) {
    pen.SetCurLayer("2");
    pen.Draw_GangJin_BiaoZhu(x, y, dx, dy, Label("%.0f", area).c_str());
}

} // namespace

int SectionSketch::Draw(CBase_SGT &pen, float x0, float y0, bool column) const {
    const bool circle = type == kCircle;
    if (circle ? !(D > 0) : !(b > 0) || !(h > 0))
        return 0;
    pen.Push_ENV();
    pen.SetOrigin(x0, y0);
    const float u = pen.m_fSizeUnit;
    const float k = u / 25.0f;
    const float c = pen.m_fBarCover;
    // dimension and label texts: 75 mm of section at the pen's unit
    pen.m_fDimTextHeight = 3.0f * u;
    pen.m_fTextHeight = 3.0f * u;

    if (circle) {
        const float d = D * k, R = d / 2;
        pen.SetCurLayer("7");
        pen.Draw_Circle(0, R, R, 1.0f);
        pen.SetCurLayer("3");
        pen.Draw_Dim_Points(-R, -500.0f, R, -500.0f, Label("%.0f", D).c_str(), 0, 1);
        if (column) {
            const float rb = R - 2.75f * pen.m_fBarDotSize;
            if (Avx > kNoArea || Avy > kNoArea) {
                pen.SetCurLayer("4");
                pen.Draw_DoNutGangJin(0, R, rb + 0.75f * pen.m_fBarDotSize);
            }
            if (Asx > kNoArea) {
                pen.SetCurLayer("1");
                for (int i = 0; i < 10; ++i) {
                    const float a = i * 36.0f * kPi / 180.0f;
                    pen.Draw_YuanDianGangJin(rb * std::cos(a), R + rb * std::sin(a));
                }
                // the bars between 45° and 135° carry the leader
                const float a = 72.0f * kPi / 180.0f;
                AreaLabel(pen, rb * std::cos(a), R + rb * std::sin(a), R, R + 3 * u, Asx);
            }
            const float av = std::max(Avx, Avy);
            if (av > kNoArea) {
                const float a = 198.0f * kPi / 180.0f, rr = rb + 0.75f * pen.m_fBarDotSize;
                AreaLabel(pen, rr * std::cos(a), R + rr * std::sin(a), -R, -R / 2, av);
            }
        }
        pen.Pop_ENV();
        return 0;
    }

    // A rectangle is an I-section with bf = bf' = b; a T-section has bf = b. A
    // flange no wider than the web, or of no thickness, is no flange (as in the
    // design): the web runs straight up to that face.
    const float H = h * k, B = b * k;
    float BF = B, HF = 0, BF1 = B, HF1 = 0;
    if (type == kT || type == kI) {
        BF1 = bf1 * k;
        HF1 = std::clamp(hf1 * k, 0.0f, H);
    }
    if (!(BF1 > B && HF1 > 0))
        BF1 = B, HF1 = 0;
    if (type == kI) {
        BF = bf * k;
        HF = std::clamp(hf * k, 0.0f, H - HF1);
    }
    if (!(BF > B && HF > 0))
        BF = B, HF = 0;

    // Outline: bottom edge, right side up, top edge, left side down.
    std::vector<float> xs, ys;
    auto at = [&](float x, float y) {
        if (!xs.empty() && std::fabs(xs.back() - x) < 1e-3f && std::fabs(ys.back() - y) < 1e-3f)
            return;
        xs.push_back(x);
        ys.push_back(y);
    };
    at(-BF / 2, 0);
    at(BF / 2, 0);
    if (HF > 0) {
        at(BF / 2, HF);
        at(B / 2, HF);
    }
    if (HF1 > 0) {
        at(B / 2, H - HF1);
        at(BF1 / 2, H - HF1);
    }
    at(BF1 / 2, H);
    at(-BF1 / 2, H);
    if (HF1 > 0) {
        at(-BF1 / 2, H - HF1);
        at(-B / 2, H - HF1);
    }
    if (HF > 0) {
        at(-B / 2, HF);
        at(-BF / 2, HF);
    }
    pen.SetCurLayer("7");
    pen.Draw_PLine(static_cast<int>(xs.size()), xs.data(), ys.data(), 1.0f, 1);

    // Dimensions (labels of the real sizes).
    pen.SetCurLayer("3");
    const float off = 3.0f * u + 200.0f, off2 = 7.0f * u + 200.0f;
    if (HF1 <= 0 && HF <= 0) {
        // further out when the left face carries a bar label
        const float x = -B / 2 - (column && (y1Left ? Asy1 : Asy) > kNoArea ? off2 : off);
        pen.Draw_Dim_Points(x, 0, x, H, Label("%.0f", h).c_str(), 1, 1);
        pen.Draw_Dim_Points(-B / 2, -off, B / 2, -off, Label("%.0f", b).c_str(), 0, 1);
    } else {
        if (HF1 > 0) {
            pen.Draw_Dim_Points(-BF1 / 2, H + off, BF1 / 2, H + off, Label("%.0f", bf1).c_str(), 1,
                                1);
            pen.Draw_Dim_Points(-BF1 / 2 - off, H - HF1, -BF1 / 2 - off, H,
                                Label("%.0f", hf1).c_str(), 1, 1);
        }
        if (HF > 0) {
            pen.Draw_Dim_Points(-BF / 2, -off, BF / 2, -off, Label("%.0f", bf).c_str(), 0, 1);
            pen.Draw_Dim_Points(-BF / 2 - off, 0, -BF / 2 - off, HF, Label("%.0f", hf).c_str(), 1,
                                1);
        } else {
            pen.Draw_Dim_Points(-B / 2, -off, B / 2, -off, Label("%.0f", b).c_str(), 0, 1);
        }
        // the web width at mid-height, without extension strokes
        pen.Draw_Dim_Points(-B / 2, H / 2, B / 2, H / 2, Label("%.0f", b).c_str(), 1, 0);
        const float wide = std::max(BF, BF1);
        pen.Draw_Dim_Points(-wide / 2 - off2, 0, -wide / 2 - off2, H, Label("%.0f", h).c_str(), 1,
                            1);
    }

    // Bars and labels.
    const float inset = 50.0f;
    const float yBot = c + 50.0f, yTop = H - c - 50.0f;
    const float below = column ? (x1Top ? Asx : Asx1) : As;
    const float above = column ? (x1Top ? Asx1 : Asx) : As1;
    if (below > kNoArea) {
        pen.SetCurLayer("1");
        BarLine(pen, -BF / 2 + c + inset, yBot, BF / 2 - c - inset, yBot);
        AreaLabel(pen, BF / 2 - c - inset, yBot, c + inset + 3 * u, -yBot - 3 * u, below);
    }
    if (above > kNoArea) {
        pen.SetCurLayer("1");
        BarLine(pen, -BF1 / 2 + c + inset, yTop, BF1 / 2 - c - inset, yTop);
        AreaLabel(pen, BF1 / 2 - c - inset, yTop, c + inset + 3 * u, H - yTop + 3 * u, above);
    }
    if (column && type == kRect) {
        const float xl = -B / 2 + c + 50.0f, xr = B / 2 - c - 50.0f;
        // side bars clear of the corner bars of the top and bottom faces
        const float y1 = c + 50.0f + 3 * u, y2 = H - c - 50.0f - 3 * u;
        const float left = y1Left ? Asy1 : Asy, right = y1Left ? Asy : Asy1;
        if (left > kNoArea) {
            pen.SetCurLayer("1");
            BarLine(pen, xl, y1, xl, y2);
            AreaLabel(pen, xl, 0.5f * H, -(xl + B / 2) - u, -2 * u, left);
        }
        if (right > kNoArea) {
            pen.SetCurLayer("1");
            BarLine(pen, xr, y1, xr, y2);
            AreaLabel(pen, xr, 0.5f * H, B / 2 - xr + 3 * u, 0, right);
        }
    }
    const bool stirrup = column ? (Avx > kNoArea || Avy > kNoArea) : stirrups > kNoArea;
    if (stirrup) {
        // the stirrup round the bars, c inside the web faces
        pen.m_fStirrupSize *= 0.7f;
        pen.SetCurLayer("4");
        pen.Draw_RectGangJin_C(0, H / 2, B - 2 * c, H - 2 * c);
        const float xs0 = B / 2 - c;
        if (!column) {
            AreaLabel(pen, xs0, 0.4f * H, c + 3 * u + (BF - B) / 2, -0.1f * H, stirrups);
        } else {
            if (Avx > kNoArea && type == kRect)
                AreaLabel(pen, xs0, 0.8f * H, c + 3 * u, 0, Avx);
            if (Avy > kNoArea)
                AreaLabel(pen, xs0, 0.25f * H, c + 3 * u + (BF - B) / 2, 0, Avy);
        }
    }
    pen.Pop_ENV();
    return 0;
}
