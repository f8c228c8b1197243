// Test-only lining shapes and a small chain solver built from the member runners.
#pragma once

#include "lining/chenqidata.h"

#include <string>
#include <vector>

// A lining with a given bounding rectangle (metres) and open/symmetry answers.
class TestLining : public CLining {
  public:
    float width = 2, height = 2;
    float leftHeight = -1, rightHeight = -1; // per-side heights when >= 0
    int open = 0, geomSymmetric = 1;

    int ReportParams(FILE *) override { return 0; }
    int Calculate(FILE *) override { return 0; }
    int DrawOutline(CBase_SGT *) override { return 0; }
    int DrawGroutLoads(CBase_SGT *) override { return 0; }
    int GetBoundRect(CFRect *r) override {
        r->left = 0, r->top = 0, r->right = width, r->bottom = height;
        return 0;
    }
    int IsOpenOnSupports() override { return open; }
    int IsGeometrySymmetric() override { return geomSymmetric; }
    float GetSideHeight(int side) override {
        const float h = side ? leftHeight : rightHeight;
        return h >= 0 ? h : height;
    }
};

// Loads switched off: no water, grouting or self weight; every row factor 1.
inline void ClearLoads(CChenQiData &sec) {
    CHeZaiCanShu &l = sec.loads;
    l.bottomSide = l.bottomMiddle = l.bottomRight = 0;
    l.lateralLeftUpper = l.lateralLeftLower = l.lateralRightUpper = l.lateralRightLower = 0;
    l.topSide = l.topMiddle = l.topRight = 0;
    l.innerHead = l.outerHead = 0;
    l.otherGrout = l.crownGrout = 0;
    l.unitWeight = 0;
}

// One member of a chain: its n segment matrices and load terms, the segment
// length, and the joint rotation applied before it.
struct ChainMember {
    int n = 0;
    double h = 0;
    double rotationBefore = 0; // radians; 0: none
    std::vector<double> T, F;
    std::vector<int> nodeFlags, midFlags;
    ChainMember(int segs, double segLength, int spring)
        : n(segs), h(segLength), T(36 * segs), F(6 * segs), nodeFlags(segs + 1, spring),
          midFlags(segs, spring) {}
};

// Chains the members, closes the system with the start and end condition
// rows (3 × 6 each, right-hand sides r0 and r1) and returns the node states
// (n + 1 per member, members consecutive; U, V, W still × E'). ok: New_gaussj.
inline std::vector<double> SolveChain(std::vector<ChainMember> &members, const double *B0,
                                      const double *r0, const double *B1, const double *r1,
                                      int *ok = nullptr) {
    // Node transfer D(node) and load term F(node) from the start state.
    std::vector<std::vector<double>> Dn, Fn;
    std::vector<double> D(36, 0.0), F(6, 0.0), tmp(36), tv(6);
    for (int r = 0; r < 6; ++r)
        D[r * 6 + r] = 1;
    for (ChainMember &m : members) {
        if (m.rotationBefore != 0) {
            double R[36];
            CLining::RotationMatrix(R, static_cast<float>(m.rotationBefore));
            CLining::MatrixProduct(tmp.data(), R, D.data(), 6, 6, 6);
            D = tmp;
            CLining::MatrixProduct(tv.data(), R, F.data(), 6, 6, 1);
            F = tv;
        }
        Dn.push_back(D);
        Fn.push_back(F);
        for (int i = 0; i < m.n; ++i) {
            CLining::MatrixProduct(tmp.data(), &m.T[36 * i], D.data(), 6, 6, 6);
            D = tmp;
            CLining::MatrixProduct(tv.data(), &m.T[36 * i], F.data(), 6, 6, 1);
            for (int e = 0; e < 6; ++e)
                F[e] = tv[e] + m.h * m.F[6 * i + e];
            Dn.push_back(D);
            Fn.push_back(F);
        }
    }
    double A[36], b[6], BD[18], BF[3];
    CLining::MatrixProduct(BD, B1, D.data(), 3, 6, 6);
    CLining::MatrixProduct(BF, B1, F.data(), 3, 6, 1);
    for (int e = 0; e < 18; ++e)
        A[e] = B0[e], A[18 + e] = BD[e];
    for (int r = 0; r < 3; ++r)
        b[r] = r0 ? r0[r] : 0.0, b[3 + r] = (r1 ? r1[r] : 0.0) - BF[r];
    const int solved = New_gaussj(A, 6, b, 1);
    if (ok)
        *ok = solved;
    std::vector<double> nodes;
    for (size_t k = 0; k < Dn.size(); ++k) {
        double y[6];
        CLining::MatrixProduct(y, Dn[k].data(), b, 6, 6, 1);
        for (int e = 0; e < 6; ++e)
            nodes.push_back(y[e] + Fn[k][e]);
    }
    return nodes;
}

// Records every message; restores the previous sink when it goes.
struct MessageLog {
    std::vector<std::pair<int, std::string>> msgs;
    KvMessageSink prev;
    MessageLog() {
        prev = SetMessageSink([this](int c, const std::string &t) { msgs.emplace_back(c, t); });
    }
    ~MessageLog() { SetMessageSink(prev); }
    int Count(int code) const {
        int n = 0;
        for (auto &m : msgs)
            n += m.first == code;
        return n;
    }
};
