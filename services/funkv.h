// Small engineering helpers shared by the lining and door-frame-wall modules:
// minimum reinforcement ratio, choice of a bar arrangement for a required area,
// real roots of a quadratic. Plain computations without state.
#pragma once

#include <string>

class CFunKV {
  public:
    virtual ~CFunKV() = default;

    // Minimum longitudinal reinforcement ratio of a civil-defence member, per cent
    // (GB50038-2005 table 4.11.7). concreteGrade: C-number; steelGrade: rebar grade
    // number; memberCase 0: all longitudinal bars of a compression member (wall when
    // flag != 0), 1: compression bars on one side of an eccentric member, other:
    // tension bars of a flexural or eccentric member. Returns 1.
    static int MinRebarRatio(int concreteGrade, int steelGrade, int memberCase, float *out,
                             int flag);

    // Bar arrangement for a required area As (mode 0: mm², a number of bars;
    // mode 1: mm²/m, bars at a spacing), in the bar notation of CGangJin.
    // Returns 0 (result untouched) for a grade outside 1..4 or another mode, else 1;
    // the result is "" when no candidate diameter fits, also for a negative As
    // (the over-reinforced marker of the section design).
    static int SelectBars(unsigned grade, int dMin, int dMax, int dPref, float As, int mode,
                          std::string &result);

    // Real roots of a x² + b x + c = 0: 0 when the discriminant is negative or a is 0
    // (x1, x2 untouched), else 1 with x1 = (-b + √D) / 2a, x2 = (-b - √D) / 2a.
    static int QuadraticRoots(float a, float b, float c, float *x1, float *x2);
    static int QuadraticRoots(float a, float b, float c, float &x1, float &x2) {
        return QuadraticRoots(a, b, c, &x1, &x2);
    }

    // Concrete step value: 2.2 below C30, 2.5 from C30. Returns 1.
    static int ConcreteStepValue(int concreteGrade, int unused, float *out);
};
