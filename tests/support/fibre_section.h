// An independent check of a section bent over its depth: plane sections, εcu at
// the compression face, the rectangular block α1fc over β1·xn (GB50010-2010 6.2.1,
// 6.2.6), bars at Es·ε within ±fy. Concrete by 2000 strips of the width w(y), y
// from the compression face; moments about the section's mid-depth.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

struct KvFibreBars {
    double y, area; // depth from the compression face (mm), mm²
};

struct KvFibreSection {
    double depth = 0;
    double fc = 0, fy = 0; // compression-zone strength α1fc, bars (fy = fy')
    double Es = 2e5, epscu = 0.0033, beta1 = 0.8;
    std::function<double(double)> width;
    std::vector<KvFibreBars> bars;

    // Axial force (compression > 0) and moment of the section with its neutral
    // axis xn below the compression face.
    void Forces(double xn, double &N, double &M) const {
        const int n = 2000;
        const double block = std::min(beta1 * xn, depth), dy = block / n;
        N = M = 0;
        for (int i = 0; i < n; ++i) {
            const double y = (i + 0.5) * dy, f = fc * width(y) * dy;
            N += f;
            M += f * (depth / 2 - y);
        }
        for (const KvFibreBars &s : bars) {
            const double eps = epscu * (xn - s.y) / xn;
            const double f = std::clamp(Es * eps, -fy, fy) * s.area;
            N += f;
            M += f * (depth / 2 - s.y);
        }
    }
    // The moment the section carries at the axial force Nd (N rises with xn); −1 when
    // Nd is beyond the section.
    double MomentAt(double Nd) const {
        double lo = 1e-3, hi = 1e3 * depth, n = 0, m = 0;
        Forces(hi, n, m);
        if (n < Nd)
            return -1;
        for (int i = 0; i < 100; ++i) {
            const double mid = std::sqrt(lo * hi);
            Forces(mid, n, m);
            (n < Nd ? lo : hi) = mid;
        }
        Forces(hi, n, m);
        return m;
    }
};

// An I-section of depth h and web b with the flange bc × hc at the compression face
// and bt × ht at the other; bars As1 at the compression face and As at the other,
// both as from their face.
inline KvFibreSection KvFibreI(double fc, double fy, double b, double h, double as, double As,
                               double As1, double bc, double hc, double bt, double ht) {
    KvFibreSection s;
    s.depth = h;
    s.fc = fc;
    s.fy = fy;
    s.width = [=](double y) {
        return y < hc ? std::max(bc, b) : (y > h - ht ? std::max(bt, b) : b);
    };
    s.bars = {{as, As1}, {h - as, As}};
    return s;
}
