// Engineering helpers of the lining and door-frame-wall modules.
#include "services/funkv.h"

#include "matcodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Minimum longitudinal reinforcement, per cent (GB50038-2005 table 4.11.7).
// Rows: compression member all bars, the same for a wall, one side of an eccentric
// compression member, tension bars; columns: C <= 39, C40-C59, >= C60.
const float kMinRatio[4][3] = {
    {0.6f, 0.6f, 0.7f},
    {0.4f, 0.4f, 0.4f},
    {0.2f, 0.2f, 0.2f},
    {0.25f, 0.3f, 0.35f},
};
// Reduction for compression members with bars of grade 3 (HRB400) and above.
const float kHighGradeReduction = 0.1f;

const float kPi = 3.1415927f;

// The preferred diameter wins when its area is within this share of As of the smallest.
const float kPreferredTolerance = 0.02f;

// A required area of zero per metre still needs a spacing: take a tiny area.
const float kTinyArea = 0.0001f;

} // namespace

int CFunKV::MinRebarRatio(int concreteGrade, int steelGrade, int memberCase, float *out, int flag) {
    const int col = concreteGrade <= 39 ? 0 : concreteGrade <= 59 ? 1 : 2;
    const int row = memberCase == 0 ? (flag ? 1 : 0) : memberCase == 1 ? 2 : 3;
    float v = kMinRatio[row][col];
    if (memberCase == 0 && steelGrade >= 3)
        v -= kHighGradeReduction;
    if (out)
        *out = v;
    return 1;
}

int CFunKV::SelectBars(unsigned grade, int dMin, int dMax, int dPref, float As, int mode,
                       std::string &result) {
    if (grade < 1 || grade > 4 || (mode != 0 && mode != 1))
        return 0;
    const int k = static_cast<int>(grade);
    const CGuiFanString texts;
    const std::vector<std::string> diameters = texts.GetDiameters(k);
    std::vector<float> spacings;
    for (const auto &s : texts.GetSpacings())
        spacings.push_back(static_cast<float>(std::atoi(s.c_str())));

    // A negative area is the over-reinforced marker (-1) of the section design: no
    // count or spacing provides it, so no arrangement is chosen and the text is empty.
    if (mode == 1 && As == 0)
        As = kTinyArea;

    CGangJin candidate(mode, k, 0, 0, 0), best = candidate, preferred = candidate;
    bool firstCandidate = true;
    bool allowLarger = false; // the thinner bar failed: a thicker one beyond dMax may serve
    for (const auto &text : diameters) {
        const int d = std::atoi(text.c_str());
        if (d < dMin)
            continue;
        if (d > dMax && !allowLarger)
            continue;
        const float a = kPi * d * d * 0.25f;
        allowLarger = false;
        if (mode == 0) {
            candidate.count = std::max(0, static_cast<int>(std::ceil(As / a)));
            candidate.diameter = static_cast<float>(d);
            candidate.spacing = 0;
        } else {
            const float sMax = 1000.0f / (As / a); // widest spacing that still gives As
            if (spacings.empty() || spacings.front() > sMax) {
                allowLarger = true;
                continue;
            }
            float s = sMax;
            for (auto it = spacings.rbegin(); it != spacings.rend(); ++it) {
                if (*it < sMax) {
                    s = *it;
                    break;
                }
            }
            candidate.count = 0;
            candidate.diameter = static_cast<float>(d);
            candidate.spacing = std::trunc(s);
        }
        if (d == dPref)
            preferred = candidate;
        if (firstCandidate) {
            best = candidate;
            firstCandidate = false;
        } else if (candidate.Area() < best.Area()) {
            best = candidate; // the earlier candidate wins ties
        }
    }
    const bool takePreferred = std::fabs(preferred.Area() - best.Area()) < kPreferredTolerance * As;
    result = (takePreferred ? preferred : best).ToString(0);
    return 1;
}

int CFunKV::QuadraticRoots(float a, float b, float c, float *x1, float *x2) {
    // a = 0 is no quadratic: no roots rather than a division by zero.
    if (a == 0)
        return 0;
    const float D = b * b - 4 * a * c;
    if (D < 0)
        return 0;
    const float r = std::sqrt(D);
    if (x1)
        *x1 = (-b + r) / (2 * a);
    if (x2)
        *x2 = (-b - r) / (2 * a);
    return 1;
}

int CFunKV::ConcreteStepValue(int concreteGrade, int /*unused*/, float *out) {
    if (out)
        *out = concreteGrade < 30 ? 2.2f : 2.5f;
    return 1;
}
