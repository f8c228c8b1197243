// Chain driver of the lining engine: runs the member runners, decides from the
// end conditions and the active springs whether the chain can move as a rigid
// body, solves every node state at once as one banded system and checks the
// residual of what it solved.
//
// The system holds, in this order, the three start conditions, one restraint
// row per free rigid-body mode, six rows Y(j+1) − G(j)·Y(j) = g(j) per link
// (a segment: G = T, g = Δs·F; a joint: G = the rotation, g = 0) and the three
// end conditions. Its unknowns are the reactions of the restraints, then the
// node states in chain order. Householder QR on the band is backward stable,
// so the growth e^(ΣβL) of the chained segment matrices never enters.
#include "lining/lining.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr int S = 6;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

// A restraint whose lever on a rigid-body mode is below this fraction of the
// chain's size holds nothing: the single-precision joint angles alone leave
// levers near 1e-7.
constexpr double kFreeModeLever = 1e-6;
// Free modes that carry more than this fraction of the applied load make the
// pass a mechanism; below it lies the integration error of a balanced load.
constexpr double kImbalanceTolerance = 1e-3;
// Relative residual above which a solve is not trusted; a sound solve leaves
// rounding near 1e-13.
constexpr double kResidualTolerance = 1e-6;
// A column whose part outside the span of the columns before it is below this
// fraction of its length makes the system singular for double precision.
constexpr double kSingularColumn = 1e-12;
// Band half-widths of the system without restraint unknowns: a link row
// reaches 3 + 5 columns left and 8 right of its diagonal.
constexpr int kLower = 8, kUpper = 8;

const char *const kMechanismText =
    "警告：结构可发生刚体位移(机构)，约束该位移的不平衡荷载为%.3f kN、%.3f kN·m，计算结果无效！";
const char *const kMechanismCause = "请检查支座及围岩弹抗条件。";
const char *const kResidualText =
    "警告：衬砌计算的边界条件及平衡残差为%.2e，超过允许值%.0e，计算未收敛，结果不可靠！";
const char *const kSingularText = "衬砌计算的方程组奇异(边界条件或构件尺寸有误)，无法求解！";
const char *const kSingularShortText = "衬砌计算的方程组奇异，无法求解！";

struct Pose {
    double x, y, psi; // position (m) and heading of the member axis (rad)
};

// Poses of the nodes and segment midpoints in a frame of the chain's own: it
// starts at the origin heading along x; a joint turns the heading by −angle
// (the sense of CLining::RotationMatrix) and an arc bends it at −1/R per metre
// (the engine's sign of curvature, which keeps V pointing into the ground).
void ChainPoses(const std::vector<LiningChainMember> &members, std::vector<Pose> &nodes,
                std::vector<Pose> &mids) {
    nodes.clear(), mids.clear();
    double x = 0, y = 0, psi = 0;
    for (size_t m = 0; m < members.size(); ++m) {
        const LiningChainMember &mb = members[m];
        if (m > 0)
            psi -= mb.jointAngle;
        const double c = mb.radius > 0 ? 1.0 / mb.radius : 0.0, h = mb.segmentLength;
        auto at = [&](double s) -> Pose {
            if (c == 0)
                return {x + s * std::cos(psi), y + s * std::sin(psi), psi};
            const double p = psi - c * s;
            return {x + (std::sin(psi) - std::sin(p)) / c, y + (std::cos(p) - std::cos(psi)) / c,
                    p};
        };
        for (int j = 0; j <= mb.n; ++j) {
            nodes.push_back(at(j * h));
            if (j < mb.n)
                mids.push_back(at((j + 0.5) * h));
        }
        const Pose e = at(mb.n * h);
        x = e.x, y = e.y, psi = e.psi;
    }
}

// U, V and W·L at a pose for the rigid-body motion z = (ax, ay, ω·L) about
// the point (cx, cy): rates[component][z].
void RigidRates(const Pose &p, double cx, double cy, double L, double rates[3][3]) {
    const double c = std::cos(p.psi), s = std::sin(p.psi);
    const double dx = (p.x - cx) / L, dy = (p.y - cy) / L;
    rates[0][0] = c, rates[0][1] = s, rates[0][2] = -dy * c + dx * s;
    rates[1][0] = -s, rates[1][1] = c, rates[1][2] = dy * s + dx * c;
    rates[2][0] = 0, rates[2][1] = 0, rates[2][2] = 1;
}

// Eigenvalues w and eigenvectors (columns of v) of the symmetric 3 × 3 a (cyclic Jacobi).
void SymmetricEigen3(double a[3][3], double w[3], double v[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            v[r][c] = r == c ? 1.0 : 0.0;
    static const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (off <= 1e-30 * diag || off == 0)
            break;
        for (const auto &pq : pairs) {
            const int p = pq[0], q = pq[1];
            if (a[p][q] == 0)
                continue;
            const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
            const double t =
                (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
            const double c = 1 / std::sqrt(t * t + 1), s = t * c;
            for (int k = 0; k < 3; ++k) {
                const double akp = a[k][p], akq = a[k][q];
                a[k][p] = c * akp - s * akq, a[k][q] = s * akp + c * akq;
            }
            for (int k = 0; k < 3; ++k) {
                const double apk = a[p][k], aqk = a[q][k];
                a[p][k] = c * apk - s * aqk, a[q][k] = s * apk + c * aqk;
            }
            for (int k = 0; k < 3; ++k) {
                const double vkp = v[k][p], vkq = v[k][q];
                v[k][p] = c * vkp - s * vkq, v[k][q] = s * vkp + c * vkq;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        w[i] = a[i][i];
}

// The rigid-body modes that neither an end condition nor an active spring
// holds, and for each the force direction f (N, Q, M) and the restraint row
// (on U, V, W of the first node) that fix it there. Returns their number.
int FreeModes(const LiningChain &chain, const int *nodeFlags, const int *midFlags, double &size,
              double force[3][3], double restraint[3][3]) {
    std::vector<Pose> nodes, mids;
    ChainPoses(chain.members, nodes, mids);
    double cx = 0, cy = 0;
    for (const Pose &p : nodes)
        cx += p.x, cy += p.y;
    cx /= nodes.size(), cy /= nodes.size();
    double L = 0;
    for (const Pose &p : nodes)
        L = std::max(L, std::hypot(p.x - cx, p.y - cy));
    size = L > 1e-9 ? L : 1.0;

    double G[3][3] = {};
    int rows = 0;
    auto hold = [&](const Pose &p, const double coef[3]) { // coef on U, V, W·L
        double rates[3][3], r[3] = {};
        RigidRates(p, cx, cy, size, rates);
        for (int k = 0; k < 3; ++k)
            for (int z = 0; z < 3; ++z)
                r[z] += coef[k] * rates[k][z];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                G[a][b] += r[a] * r[b];
        ++rows;
    };
    auto endRows = [&](const LiningChainEnd &end, const Pose &p) {
        for (int r = 0; r < 3; ++r) {
            double coef[3] = {end.rows[r * S + U_], end.rows[r * S + V_],
                              end.rows[r * S + W_] / size};
            const double mx =
                std::max({std::fabs(coef[0]), std::fabs(coef[1]), std::fabs(coef[2])});
            if (!(mx > 0))
                continue; // a condition on forces only holds no rigid motion
            for (double &c : coef)
                c /= mx;
            hold(p, coef);
        }
    };
    endRows(chain.start, nodes.front());
    endRows(chain.end, nodes.back());
    const double springRow[3] = {0, 1, 0};
    int node = 0, mid = 0;
    for (const LiningChainMember &mb : chain.members) {
        const bool spring = mb.spring > 0;
        for (int j = 0; j <= mb.n; ++j, ++node)
            if (spring && nodeFlags[node] == 1)
                hold(nodes[node], springRow);
        for (int j = 0; j < mb.n; ++j, ++mid)
            if (spring && midFlags[mid] == 1)
                hold(mids[mid], springRow);
    }

    double w[3], v[3][3];
    SymmetricEigen3(G, w, v);
    const double limit = kFreeModeLever * kFreeModeLever * std::max(1, rows);
    double rates[3][3];
    RigidRates(nodes.front(), cx, cy, size, rates);
    int free = 0;
    for (int i = 0; i < 3; ++i) {
        if (w[i] > limit)
            continue;
        double d[3] = {}; // U, V, W·L of the mode at the first node
        for (int k = 0; k < 3; ++k)
            for (int z = 0; z < 3; ++z)
                d[k] += rates[k][z] * v[z][i];
        // Force conjugate to the mode (N·U + Q·V + M·W is the work); the moment
        // acts on a lever of the chain's size.
        force[free][0] = d[0], force[free][1] = d[1], force[free][2] = d[2] * size;
        restraint[free][0] = d[0], restraint[free][1] = d[1], restraint[free][2] = d[2] * size;
        ++free;
    }
    return free;
}

// One link of the chain: Y(j+1) = G·Y(j) + g, g = ds·F.
struct Link {
    const double *G;
    const double *F; // null for a joint
    double ds;
};

// Every row of the system, handed to sink.Entry(row, column, value) and
// sink.Rhs(row, value). p restraint unknowns come first.
template <class Sink>
void EmitSystem(const LiningChain &chain, const std::vector<Link> &links, int p,
                const double force[3][3], const double restraint[3][3], Sink &sink) {
    const int K = static_cast<int>(links.size());
    auto col = [p](int node, int c) { return p + S * node + c; };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < S; ++c)
            sink.Entry(r, col(0, c), chain.start.rows[r * S + c]);
        sink.Rhs(r, chain.start.rhs[r]);
    }
    for (int i = 0; i < p; ++i) {
        for (int c = 0; c < 3; ++c)
            sink.Entry(3 + i, col(0, U_ + c), restraint[i][c]);
        sink.Rhs(3 + i, 0);
    }
    for (int l = 0; l < K; ++l) {
        const int row0 = 3 + p + S * l;
        const Link &lk = links[l];
        for (int r = 0; r < S; ++r) {
            for (int c = 0; c < S; ++c)
                sink.Entry(row0 + r, col(l, c), -lk.G[r * S + c]);
            sink.Entry(row0 + r, col(l + 1, r), 1.0);
            sink.Rhs(row0 + r, lk.F ? lk.ds * lk.F[r] : 0.0);
            if (l == 0) // the restraint acts just after the first node
                for (int i = 0; i < p; ++i) {
                    double gf = 0;
                    for (int c = 0; c < 3; ++c)
                        gf += lk.G[r * S + c] * force[i][c];
                    sink.Entry(row0 + r, i, -gf);
                }
        }
    }
    const int rowEnd = 3 + p + S * K;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < S; ++c)
            sink.Entry(rowEnd + r, col(K, c), chain.end.rows[r * S + c]);
        sink.Rhs(rowEnd + r, chain.end.rhs[r]);
    }
}

// Band storage of a square matrix with kl sub- and ku super-diagonals, room
// left for the kl more super-diagonals that the QR factorization fills.
struct Band {
    int n, kl, ku, width;
    double *a, *b;
    double &At(int r, int c) { return a[static_cast<size_t>(r) * width + (c - r + kl)]; }
    void Entry(int r, int c, double v) { At(r, c) += v; }
    void Rhs(int r, double v) { b[r] += v; }
};

// Solves the band system in place (x in b) by Householder QR; false when the
// system is singular for double precision.
bool SolveBandQR(Band &m) {
    const int n = m.n, reach = m.kl + m.ku;
    // rows to unit largest entry
    for (int r = 0; r < n; ++r) {
        double mx = 0;
        for (int c = std::max(0, r - m.kl); c <= std::min(n - 1, r + m.ku); ++c)
            mx = std::max(mx, std::fabs(m.At(r, c)));
        if (!(mx > 0) || !std::isfinite(mx))
            return false;
        for (int c = std::max(0, r - m.kl); c <= std::min(n - 1, r + m.ku); ++c)
            m.At(r, c) /= mx;
        m.b[r] /= mx;
    }
    double v[kLower + 4]; // kl + 1 entries, with up to three restraint unknowns
    for (int c = 0; c < n; ++c) {
        const int last = std::min(n - 1, c + m.kl), len = last - c + 1;
        double norm2 = 0;
        for (int i = 0; i < len; ++i) {
            v[i] = m.At(c + i, c);
            norm2 += v[i] * v[i];
        }
        const double norm = std::sqrt(norm2);
        // The reflections so far kept the column's length: R above, the rest below.
        double colLen2 = norm2;
        for (int r = std::max(0, c - reach); r < c; ++r)
            colLen2 += m.At(r, c) * m.At(r, c);
        if (!(norm > kSingularColumn * std::sqrt(colLen2)) || !std::isfinite(norm))
            return false;
        const double alpha = v[0] >= 0 ? -norm : norm;
        v[0] -= alpha;
        double vnorm2 = 0;
        for (int i = 0; i < len; ++i)
            vnorm2 += v[i] * v[i];
        if (vnorm2 > 0) {
            const double beta = 2 / vnorm2;
            const int down = m.width - 1; // from (r, j) to (r + 1, j) in the band
            for (int j = c + 1; j <= std::min(n - 1, c + reach); ++j) {
                double *col = &m.At(c, j);
                double s = 0;
                for (int i = 0; i < len; ++i)
                    s += v[i] * col[i * down];
                s *= beta;
                for (int i = 0; i < len; ++i)
                    col[i * down] -= s * v[i];
            }
            double s = 0;
            for (int i = 0; i < len; ++i)
                s += v[i] * m.b[c + i];
            s *= beta;
            for (int i = 0; i < len; ++i)
                m.b[c + i] -= s * v[i];
        }
        m.At(c, c) = alpha;
        for (int i = 1; i < len; ++i)
            m.At(c + i, c) = 0;
    }
    for (int c = n - 1; c >= 0; --c) {
        double s = m.b[c];
        for (int j = c + 1; j <= std::min(n - 1, c + reach); ++j)
            s -= m.At(c, j) * m.b[j];
        m.b[c] = s / m.At(c, c);
        if (!std::isfinite(m.b[c]))
            return false;
    }
    return true;
}

// Largest residual of the rows, each against the size of its own terms with
// every unknown taken at the largest magnitude of its kind.
struct ResidualSink {
    const double *x, *scale;
    std::vector<double> res, den;
    void Entry(int r, int c, double v) {
        res[r] += v * x[c];
        den[r] += std::fabs(v) * scale[c];
    }
    void Rhs(int r, double v) {
        res[r] -= v;
        den[r] += std::fabs(v);
    }
    double Largest() const {
        double worst = 0;
        for (size_t r = 0; r < res.size(); ++r) {
            if (!std::isfinite(res[r]))
                return std::numeric_limits<double>::infinity();
            if (den[r] > 0)
                worst = std::max(worst, std::fabs(res[r]) / den[r]);
        }
        return worst;
    }
};
} // namespace

int LiningChain::NodeCount() const {
    int c = 0;
    for (const LiningChainMember &m : members)
        c += m.n + 1;
    return c;
}

int LiningChain::SegmentCount() const {
    int c = 0;
    for (const LiningChainMember &m : members)
        c += m.n;
    return c;
}

int CLining::SolveChain(LiningChain &chain, const int *nodeFlags, const int *midFlags,
                        double *nodes) {
    chain.report = LiningChainReport();
    if (chain.members.empty() || !nodeFlags || !midFlags || !nodes)
        return -1;
    for (const LiningChainMember &m : chain.members)
        if (m.n < 1 || !m.run || !(m.segmentLength > 0))
            return -1;
    // an end condition refused where it was formed (a negative support spring)
    for (const LiningChainEnd *e : {&chain.start, &chain.end})
        for (double v : e->rows)
            if (!std::isfinite(v))
                return -1;
    const int segs = chain.SegmentCount(), count = chain.NodeCount();
    chain.T.resize(static_cast<size_t>(S) * S * segs);
    chain.F.resize(static_cast<size_t>(S) * segs);

    // Members, in chain order, each on its slices of the arrays.
    std::vector<Link> links;
    links.reserve(count);
    chain.joints.resize(S * S * chain.members.size());
    int node = 0, seg = 0;
    for (size_t k = 0; k < chain.members.size(); ++k) {
        const LiningChainMember &m = chain.members[k];
        double *T = &chain.T[static_cast<size_t>(S) * S * seg],
               *F = &chain.F[static_cast<size_t>(S) * seg];
        const int rc = m.run(nodeFlags + node, midFlags + seg, T, F);
        if (rc != 0)
            return rc;
        if (k > 0) {
            double *R = &chain.joints[S * S * k];
            RotationMatrix(R, m.jointAngle);
            links.push_back({R, nullptr, 0});
        }
        for (int i = 0; i < m.n; ++i)
            links.push_back({T + S * S * i, F + S * i, m.segmentLength});
        node += m.n + 1, seg += m.n;
    }

    // Rigid-body modes left free, restrained just after the first node.
    double size = 1, force[3][3] = {}, restraint[3][3] = {};
    const int p = FreeModes(chain, nodeFlags, midFlags, size, force, restraint);
    chain.report.freeModes = p;

    const int n = p + S * count;
    Band band{n, kLower + p, kUpper, 0, nullptr, nullptr};
    band.width = 2 * band.kl + band.ku + 1;
    chain.band.assign(static_cast<size_t>(n) * band.width, 0.0);
    chain.rhs.assign(n, 0.0);
    band.a = chain.band.data(), band.b = chain.rhs.data();
    EmitSystem(chain, links, p, force, restraint, band);
    if (!SolveBandQR(band)) {
        chain.report.singular = 1;
        if (!chain.deferFailureMessage)
            TellChainFailure(chain.report, "");
        return -1;
    }
    const double *x = chain.rhs.data();

    // Residual of every condition and segment equation, each unknown taken at
    // the largest value of its kind: a force at the largest force (a moment
    // over the chain's size), a displacement at the largest displacement.
    std::vector<double> scale(n, 0.0);
    for (int i = 0; i < p; ++i)
        scale[i] = std::fabs(x[i]);
    double big[S] = {};
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < S; ++c)
            big[c] = std::max(big[c], std::fabs(x[p + S * j + c]));
    const double forces = std::max({big[N_], big[Q_], big[M_] / size});
    const double moves = std::max({big[U_], big[V_], big[W_] * size});
    const double floor[S] = {forces, forces, forces * size, moves, moves, moves / size};
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < S; ++c)
            scale[p + S * j + c] = floor[c];
    ResidualSink check{x, scale.data(), std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    EmitSystem(chain, links, p, force, restraint, check);
    chain.report.residual = check.Largest();
    chain.report.converged = chain.report.residual <= kResidualTolerance ? 1 : 0;

    // Load carried by the restraint, against the load applied to the chain.
    if (p > 0) {
        double P[3] = {};
        for (int i = 0; i < p; ++i)
            for (int c = 0; c < 3; ++c)
                P[c] += x[i] * force[i][c];
        chain.report.imbalanceForce = std::hypot(P[N_], P[Q_]);
        chain.report.imbalanceMoment = std::fabs(P[M_]);
        double load = 0;
        for (const Link &lk : links)
            if (lk.F)
                load += lk.ds * (std::fabs(lk.F[N_]) + std::fabs(lk.F[Q_]));
        for (int r = 0; r < 3; ++r)
            load += std::fabs(chain.start.rhs[r]) + std::fabs(chain.end.rhs[r]);
        const double carried = chain.report.imbalanceForce + chain.report.imbalanceMoment / size;
        chain.report.mechanism = carried > kImbalanceTolerance * load ? 1 : 0;
    }

    const double dispScale =
        chain.displacementsInMetres && elasticModulus > 0 ? 1.0 / (1000.0 * elasticModulus) : 1.0;
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < S; ++c)
            nodes[S * j + c] = x[p + S * j + c] * (c >= U_ ? dispScale : 1.0);

    if (chain.report.mechanism && !chain.mechanismExpected && !chain.deferFailureMessage)
        TellChainFailure(chain.report, "");
    if (!chain.report.converged)
        tell_error1(0, kResidualText, chain.report.residual, kResidualTolerance);
    return 0;
}

void TellChainFailure(const LiningChainReport &r, const std::string &cause) {
    if (r.singular) {
        const std::string text = cause.empty() ? kSingularText : kSingularShortText + cause;
        tell_error(201, text.c_str());
    } else if (r.mechanism) {
        const std::string text = kMechanismText + (cause.empty() ? kMechanismCause : cause);
        tell_error1(101, text.c_str(), r.imbalanceForce, r.imbalanceMoment);
    }
}
