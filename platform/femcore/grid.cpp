// Grid solver: model reader, stiffness assembly, supernodal Cholesky solve, member forces.
#include "femcore.h"

#include "corekit.h"
#include "corekit/scratch_file.h"
#include "matcodes.h"

#include <Eigen/Sparse>

#include <cholmod.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kMaxNodes = 2000000;
constexpr int kMaxBeams = 4000000;
constexpr int kMaxCases = 100;
constexpr long kMaxLoads = 20000000;
// m: a load may reach this far past the beam end (positions are written to 0.01 m,
// coordinates to 0.001 m)
constexpr double kPosTol = 0.01;
constexpr double kMinLength = 1e-6;     // m: shorter beams join coincident nodes
constexpr double kMaxAbsValue = 1e12;   // any coordinate, size or load beyond is no model
// A pivot this small against the largest diagonal term means the grid moves
// without straining (a mechanism); rounding stays far below it.
constexpr double kSingularPivot = 1e-11;
constexpr const char *kForceMagic = "KVFORCE1";
constexpr int kStoredFields = 18; // fields 0..17 of the record are stored

struct Node { double x, y; };
struct Beam { int fe, left, right; double b, h; }; // nodes 0-based, sizes m
struct NodeLoad { int node; double p; };
struct BeamLoad { int beam; double q1, q2, a, b; }; // beam 0-based index among beams
struct LoadCase { std::vector<NodeLoad> nodes; std::vector<BeamLoad> beams; };

struct GridModel {
    bool ready = false;
    int grade = 0;
    std::vector<Node> nodes;
    std::vector<Beam> beams;
    std::vector<LoadCase> cases;
    std::vector<std::array<bool, 3>> fixed;
};
GridModel g_model; // kept between main_date and main_yxy, as the library's own state

// Lines of a solver file, read in chunks as the bytes on disk (GBK). Numbers
// are ASCII and no GBK trail byte is a comma or a line end, so only a section
// title (compared in GBK) and a line shown in a message need converting.
// Next() gives the next line that is not blank, trimmed at both ends; the
// line stays valid until the next call.
struct LineReader {
    static constexpr size_t kChunk = 1 << 20;
    std::string name;
    long long size = 0; // of the file
    const char *line = nullptr, *lineEnd = nullptr;
    int lineNo = 0;

    LineReader() = default;
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    ~LineReader() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Open(const char *file) {
        name = file;
        const std::string path = KvResolvePath(KvWorkFilePath(file));
        m_fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size = st.st_size;
        m_cap = kChunk;
        m_buf.reset(new char[m_cap]);
        return true;
    }
    bool Next() {
        for (;;) {
            const char *p = m_buf.get() + m_pos, *end = m_buf.get() + m_len;
            const char *e = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!e && !m_eof) {
                Fill();
                continue;
            }
            if (!e) {
                if (p == end) {
                    line = lineEnd = end;
                    return false;
                }
                e = end;
            }
            ++lineNo;
            m_pos = static_cast<size_t>(e - m_buf.get()) + (e < end ? 1 : 0);
            const char *a = p, *b = e;
            while (a < b && IsBlankByte(*a)) ++a;
            while (b > a && IsBlankByte(b[-1])) --b;
            if (a < b) {
                line = a, lineEnd = b;
                return true;
            }
        }
    }
    bool Header(const std::string &gbkTitle) {
        return Next() && static_cast<size_t>(lineEnd - line) >= gbkTitle.size() &&
               std::memcmp(line, gbkTitle.data(), gbkTitle.size()) == 0;
    }
    bool Fail(const char *what) const {
        const std::string shown = GbkToUtf8(std::string(line, std::min<size_t>(lineEnd - line, 1024)));
        char buf[512];
        std::snprintf(buf, sizeof buf, "有限元数据文件 %s 第%d行有误: %s\n%s", name.c_str(), lineNo, what,
                      shown.c_str());
        tell_error(301, buf);
        return false;
    }
    // Comma-separated fields of the current line into the targets in order
    // (blanks around a field allowed, the whole field must convert; further
    // fields are not read).
    template <class... T> bool Scan(T &...targets) const {
        const char *c = line;
        bool more = true;
        return (Field(c, more, targets) && ...);
    }

private:
    int m_fd = -1;
    std::unique_ptr<char[]> m_buf;
    size_t m_cap = 0, m_pos = 0, m_len = 0; // unread bytes: [m_pos, m_len)
    bool m_eof = false;

    // Keeps the unread bytes (moved to the front) and reads more after them.
    void Fill() {
        std::memmove(m_buf.get(), m_buf.get() + m_pos, m_len - m_pos);
        m_len -= m_pos, m_pos = 0;
        if (m_len == m_cap) { // one line longer than the buffer
            std::unique_ptr<char[]> bigger(new char[m_cap * 2]);
            std::memcpy(bigger.get(), m_buf.get(), m_len);
            m_buf = std::move(bigger);
            m_cap *= 2;
        }
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buf.get() + m_len, m_cap - m_len);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) m_eof = true; // a read error ends the file: what follows is missing
            else m_len += static_cast<size_t>(n);
            return;
        }
    }
    static bool IsBlankByte(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }
    // The next field [a, b), blanks removed.
    bool NextField(const char *&c, bool &more, const char *&a, const char *&b) const {
        if (!more) return false;
        const char *comma = static_cast<const char *>(std::memchr(c, ',', static_cast<size_t>(lineEnd - c)));
        a = c, b = comma ? comma : lineEnd;
        if (comma) c = comma + 1;
        else more = false;
        while (a < b && (*a == ' ' || *a == '\t')) ++a;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
        return a < b;
    }
    bool Field(const char *&c, bool &more, long &v) const {
        const char *a, *b;
        if (!NextField(c, more, a, b)) return false;
        if (*a == '+' && ++a < b && *a == '-') return false;
        const auto r = std::from_chars(a, b, v);
        return r.ec == std::errc() && r.ptr == b;
    }
    bool Field(const char *&c, bool &more, int &v) const {
        long l = 0;
        if (!Field(c, more, l) || l < INT32_MIN || l > INT32_MAX) return false;
        v = static_cast<int>(l);
        return true;
    }
    // A number as strtod reads it, then as a float.
    bool Field(const char *&c, bool &more, float &v) const {
        const char *a, *b;
        if (!NextField(c, more, a, b)) return false;
        double d = 0;
        if (!FastDecimal(a, b, d)) {
            if (*a == '+' && ++a < b && *a == '-') return false;
            const auto r = std::from_chars(a, b, d);
            if (r.ec != std::errc() || r.ptr != b) return false;
        }
        if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38) return false;
        v = static_cast<float>(d);
        return true;
    }
    // [-]digits[.digits] with at most 15 significant digits and 22 decimals:
    // integer mantissa and power of ten are exact, so one division rounds
    // correctly, as strtod does.
    static bool FastDecimal(const char *a, const char *b, double &d) {
        static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const bool neg = *a == '-';
        if (neg) ++a;
        long long m = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; a < b; ++a) {
            if (*a == '.' && !point) {
                point = true;
                continue;
            }
            if (*a < '0' || *a > '9' || ++digits > 15) return false;
            m = m * 10 + (*a - '0');
            decimals += point;
        }
        if (digits == 0) return false;
        d = double(m) / kPow10[decimals];
        if (neg) d = -d;
        return true;
    }
};

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxAbsValue; }

void AdviseHugePages(void *p, size_t n);

bool ReadModel(const char *file, GridModel &m) {
    LineReader r;
    if (!r.Open(file)) {
        tell_error1(301, "打不开有限元数据文件 %s !", file);
        return false;
    }
    auto fail = [&](const char *what) { return r.Fail(what); };

    if (!r.Next() || r.lineEnd - r.line < 2 || r.line[0] != '#' || r.line[1] != '#') return fail("缺少文件头");
    if (!r.Header(Utf8ToGbk("##  结点"))) return fail("缺少结点段");
    int n = 0;
    if (!r.Next() || !r.Scan(n) || n < 1 || n > kMaxNodes) return fail("结点数");
    m.nodes.resize(n);
    for (int i = 0; i < n; ++i) {
        int id = 0;
        float x = 0, y = 0;
        if (!r.Next() || !r.Scan(id, x, y) || id != i + 1 || !Finite(x) || !Finite(y)) return fail("结点数据");
        m.nodes[i] = {x, y};
    }
    if (!r.Header(Utf8ToGbk("##  梁"))) return fail("缺少梁段");
    int nb = 0;
    if (!r.Next() || !r.Scan(nb, m.grade) || nb < 0 || nb > kMaxBeams) return fail("梁数");
    m.beams.resize(nb);
    std::vector<double> length(nb);
    for (int i = 0; i < nb; ++i) {
        int fe = 0, pos = 0, kind = 0, l = 0, rr = 0, b = 0, h = 0;
        if (!r.Next() || !r.Scan(fe, pos, kind, l, rr, b, h) || fe != i + 1 || l < 1 || l > n || rr < 1 ||
            rr > n || l == rr || b <= 0 || h <= 0 || b > 100000 || h > 100000)
            return fail("梁数据");
        const Node &a = m.nodes[l - 1], &c = m.nodes[rr - 1];
        if (std::hypot(c.x - a.x, c.y - a.y) < kMinLength) return fail("梁长为零");
        m.beams[i] = {fe, l - 1, rr - 1, b / 1000.0, h / 1000.0};
        length[i] = std::hypot(c.x - a.x, c.y - a.y);
    }
    if (!r.Header(Utf8ToGbk("##  板")) || !r.Next()) return fail("缺少板段");
    if (!r.Header(Utf8ToGbk("##  支撑")) || !r.Next()) return fail("缺少支撑段");
    if (!r.Header(Utf8ToGbk("##  荷载"))) return fail("缺少荷载段");
    int nc = 0;
    if (!r.Next() || !r.Scan(nc) || nc < 1 || nc > kMaxCases) return fail("荷载工况数");
    m.cases.assign(nc, {});
    // A load line takes at least 10 bytes: no count read can reserve more
    // than the file holds.
    const size_t maxLines = static_cast<size_t>(r.size / 10 + 1);
    for (int c = 0; c < nc; ++c) {
        long nn = 0, nbl = 0, zero = 0;
        if (!r.Next() || !r.Scan(nn, nbl, zero) || nn < 0 || nbl < 0 || nn > kMaxLoads || nbl > kMaxLoads)
            return fail("荷载数");
        m.cases[c].nodes.reserve(std::min<size_t>(nn, maxLines));
        m.cases[c].beams.reserve(std::min<size_t>(nbl, maxLines));
        AdviseHugePages(m.cases[c].beams.data(), m.cases[c].beams.capacity() * sizeof(BeamLoad));
        for (long k = 0; k < nn; ++k) {
            long no = 0;
            int node = 0;
            float p = 0;
            if (!r.Next() || !r.Scan(no, node, p) || node < 1 || node > n || !Finite(p)) return fail("结点荷载");
            m.cases[c].nodes.push_back({node - 1, p});
        }
        for (long k = 0; k < nbl; ++k) {
            long no = 0;
            int fe = 0, kind = 0;
            float q1 = 0, q2 = 0, a = 0, b = 0;
            if (!r.Next() || !r.Scan(no, fe, kind, q1, q2, a, b) || fe < 1 || fe > nb || kind != 1 || !Finite(q1) ||
                !Finite(q2))
                return fail("梁上荷载");
            const double L = length[fe - 1];
            if (!(a >= -kPosTol && b <= L + kPosTol && a <= b)) return fail("荷载位置超出梁长");
            m.cases[c].beams.push_back({fe - 1, q1, q2, std::max(0.0, double(a)), std::min(L, double(b))});
        }
    }
    return true;
}

bool ReadSupports(GridModel &m) {
    LineReader r;
    if (!r.Open("YS.FB")) {
        tell_error(301, "打不开有限元支座文件 YS.FB !");
        return false;
    }
    auto fail = [&](const char *what) { return r.Fail(what); };
    int count = 0;
    if (!r.Next() || !r.Scan(count) || count < 0 || count > 3 * static_cast<long>(m.nodes.size()))
        return fail("约束数");
    m.fixed.assign(m.nodes.size(), {false, false, false});
    for (int k = 0; k < count; ++k) {
        int node = -1, f = 0;
        if (!r.Next() || !r.Scan(node, f) || node < 0 || node >= static_cast<int>(m.nodes.size()) || f < 1 || f > 3)
            return fail("约束数据");
        m.fixed[node][f - 1] = true;
    }
    return true;
}

// Element geometry and stiffness in its own axes: [w1, θ1, φ1, w2, θ2, φ2],
// w deflection (down), θ slope along the beam, φ slope across it (the twist).
struct Element {
    double L, cx, cy, EI, GJ;
    double k[6][6];
};

double TorsionConstant(double b, double h) {
    // Saint-Venant constant of a solid rectangle (Roark): β·t³·w, t the thinner side.
    const double t = std::min(b, h), w = std::max(b, h), r = t / w;
    return (1.0 / 3.0 - 0.21 * r * (1.0 - r * r * r * r / 12.0)) * t * t * t * w;
}

Element MakeElement(const GridModel &m, const Beam &bm, double E) {
    Element e{};
    const Node &a = m.nodes[bm.left], &c = m.nodes[bm.right];
    e.L = std::hypot(c.x - a.x, c.y - a.y);
    e.cx = (c.x - a.x) / e.L;
    e.cy = (c.y - a.y) / e.L;
    e.EI = E * bm.b * bm.h * bm.h * bm.h / 12.0;
    e.GJ = 0.4 * E * TorsionConstant(bm.b, bm.h); // G = 0.4 Ec (GB50010 4.1.5)
    const double L = e.L, L2 = L * L, L3 = L2 * L, B = e.EI;
    const int bi[4] = {0, 1, 3, 4};
    const double kb[4][4] = {{12 * B / L3, 6 * B / L2, -12 * B / L3, 6 * B / L2},
                             {6 * B / L2, 4 * B / L, -6 * B / L2, 2 * B / L},
                             {-12 * B / L3, -6 * B / L2, 12 * B / L3, -6 * B / L2},
                             {6 * B / L2, 2 * B / L, -6 * B / L2, 4 * B / L}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e.k[bi[i]][bi[j]] = kb[i][j];
    e.k[2][2] = e.k[5][5] = e.GJ / L;
    e.k[2][5] = e.k[5][2] = -e.GJ / L;
    return e;
}

// Global node freedoms [w, ∂w/∂x, ∂w/∂y] to the element's: T (6 × 6, block per node).
void Transform(const Element &e, double T[6][6]) {
    std::memset(T, 0, sizeof(double) * 36);
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        T[o][o] = 1;
        T[o + 1][o + 1] = e.cx, T[o + 1][o + 2] = e.cy;
        T[o + 2][o + 1] = -e.cy, T[o + 2][o + 2] = e.cx;
    }
}

// Linear load q(s) from (a, q1) to (b, q2) on [0, L]: equivalent end loads
// (Hermite shape functions, 3-point Gauss: exact for the quartic integrand).
void EquivalentLoads(const BeamLoad &ld, double L, double f[6]) {
    static const double gx[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double gw[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const double len = ld.b - ld.a;
    if (len <= 0) return;
    for (int i = 0; i < 3; ++i) {
        const double s = ld.a + (gx[i] + 1) / 2 * len, q = ld.q1 + (ld.q2 - ld.q1) * (s - ld.a) / len;
        const double w = gw[i] * len / 2 * q, x = s / L;
        f[0] += w * (1 - 3 * x * x + 2 * x * x * x);
        f[1] += w * L * (x - 2 * x * x + x * x * x);
        f[3] += w * (3 * x * x - 2 * x * x * x);
        f[4] += w * L * (-x * x + x * x * x);
    }
}

// ∫₀ˣ q(s) ds and ∫₀ˣ q(s)(x − s) ds of one linear load (2-point Gauss: exact
// for the quadratic integrand).
void LoadIntegrals(const BeamLoad &ld, double x, double *force, double *moment) {
    *force = *moment = 0;
    const double a = ld.a, b = std::min(ld.b, x), len = ld.b - ld.a;
    if (b <= a || len <= 0) return;
    static const double g = 0.5773502691896257;
    for (double t : {-g, g}) {
        const double s = a + (t + 1) / 2 * (b - a), q = ld.q1 + (ld.q2 - ld.q1) * (s - a) / len;
        *force += q * (b - a) / 2;
        *moment += q * (x - s) * (b - a) / 2;
    }
}

// Large blocks of the factorisation ask for huge pages: the factor runs to
// hundreds of megabytes, and faulting it in page by page costs more than the
// arithmetic.
void AdviseHugePages(void *p, size_t n) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!p || n < 4 * kHuge) return;
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHuge - 1);
    if (e > a) ::madvise(reinterpret_cast<void *>(a), e - a, MADV_HUGEPAGE);
}
void *HugeMalloc(size_t n) {
    void *p = std::malloc(n);
    AdviseHugePages(p, n);
    return p;
}
void *HugeCalloc(size_t n, size_t size) {
    void *p = std::calloc(n, size);
    AdviseHugePages(p, n * size);
    return p;
}
void *HugeRealloc(void *p, size_t n) {
    void *q = std::realloc(p, n);
    AdviseHugePages(q, n);
    return q;
}

// CHOLMOD's OpenMP loops are small (one supernode's copies); a team of
// threads spinning between them on a busy machine costs far more than it
// saves, so they run on the calling thread.
void SerialOpenMp() {
    using SetLevels = void (*)(int);
    if (auto f = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) f(0);
}

// Fill-reducing order of the equations: nested dissection of the node graph
// (a grid node's three freedoms stay together), expanded to the equations.
bool NodeOrdering(const GridModel &m, const std::vector<int> &eq, cholmod_common &cc, std::vector<int> &perm) {
    const int nn = static_cast<int>(m.nodes.size());
    std::vector<Eigen::Triplet<double, int>> t;
    t.reserve(m.beams.size());
    for (const Beam &b : m.beams) t.emplace_back(std::min(b.left, b.right), std::max(b.left, b.right), 1.0);
    Eigen::SparseMatrix<double, Eigen::ColMajor, int> G(nn, nn);
    G.setFromTriplets(t.begin(), t.end());
    cholmod_sparse g{};
    g.nrow = g.ncol = static_cast<size_t>(nn);
    g.nzmax = static_cast<size_t>(G.nonZeros());
    g.p = G.outerIndexPtr();
    g.i = G.innerIndexPtr();
    g.stype = 1;
    g.itype = CHOLMOD_INT;
    g.xtype = CHOLMOD_PATTERN;
    g.dtype = CHOLMOD_DOUBLE;
    g.sorted = 1;
    g.packed = 1;
    std::vector<int> order(nn), cParent(nn), cMember(nn);
    if (cholmod_nested_dissection(&g, nullptr, 0, order.data(), cParent.data(), cMember.data(), &cc) < 0)
        return false;
    perm.clear();
    for (int k = 0; k < nn; ++k)
        for (int f = 0; f < 3; ++f)
            if (eq[3 * order[k] + f] >= 0) perm.push_back(eq[3 * order[k] + f]);
    return true;
}

enum class SolveResult { Ok, Singular, Failed };

// Solves K U = F, K symmetric positive definite given by its upper triangle,
// by a supernodal Cholesky factorisation (dense kernels per supernode).
// Singular: a pivot Dᵢ = Lᵢᵢ² not above kSingularPivot times the largest
// diagonal term. Failed: out of memory.
SolveResult SolveSupernodal(const Eigen::SparseMatrix<double, Eigen::ColMajor, int> &K, const GridModel &m,
                            const std::vector<int> &eq, const Eigen::MatrixXd &F, Eigen::MatrixXd &U) {
    const int n = static_cast<int>(K.rows());
    double maxDiag = 0;
    for (int j = 0; j < n; ++j) maxDiag = std::max(maxDiag, std::fabs(K.coeff(j, j)));
    SerialOpenMp();
    SuiteSparse_config.malloc_func = HugeMalloc;
    SuiteSparse_config.calloc_func = HugeCalloc;
    SuiteSparse_config.realloc_func = HugeRealloc;
    cholmod_common cc;
    cholmod_start(&cc);
    cc.print = 0;
    cc.supernodal = CHOLMOD_SUPERNODAL;
    cc.quick_return_if_not_posdef = 1;
    cholmod_sparse A{};
    A.nrow = A.ncol = static_cast<size_t>(n);
    A.nzmax = static_cast<size_t>(K.nonZeros());
    A.p = const_cast<int *>(K.outerIndexPtr());
    A.i = const_cast<int *>(K.innerIndexPtr());
    A.x = const_cast<double *>(K.valuePtr());
    A.stype = 1; // upper triangle stored
    A.itype = CHOLMOD_INT;
    A.xtype = CHOLMOD_REAL;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    SolveResult result = SolveResult::Failed;
    cholmod_factor *L = nullptr;
    std::vector<int> perm;
    if (NodeOrdering(m, eq, cc, perm) && static_cast<int>(perm.size()) == n) {
        cc.nmethods = 1;
        cc.method[0].ordering = CHOLMOD_GIVEN;
        L = cholmod_analyze_p(&A, perm.data(), nullptr, 0, &cc);
    }
    if (L && cholmod_factorize(&A, L, &cc)) {
        if (cc.status == CHOLMOD_NOT_POSDEF || L->minor < L->n) {
            result = SolveResult::Singular;
        } else if (cc.status == CHOLMOD_OK && L->is_super) {
            result = SolveResult::Ok;
            const int *super = static_cast<const int *>(L->super), *pi = static_cast<const int *>(L->pi),
                      *px = static_cast<const int *>(L->px);
            const double *x = static_cast<const double *>(L->x);
            for (size_t s = 0; s < L->nsuper && result == SolveResult::Ok; ++s) {
                const int ncol = super[s + 1] - super[s], nrow = pi[s + 1] - pi[s];
                for (int j = 0; j < ncol; ++j) {
                    const double d = x[px[s] + static_cast<size_t>(j) * nrow + j];
                    if (!(d * d > kSingularPivot * maxDiag)) {
                        result = SolveResult::Singular;
                        break;
                    }
                }
            }
        }
    }
    if (result == SolveResult::Ok) {
        cholmod_dense B{};
        B.nrow = B.d = static_cast<size_t>(n);
        B.ncol = static_cast<size_t>(F.cols());
        B.nzmax = B.nrow * B.ncol;
        B.x = const_cast<double *>(F.data());
        B.xtype = CHOLMOD_REAL;
        B.dtype = CHOLMOD_DOUBLE;
        cholmod_dense *X = cholmod_solve(CHOLMOD_A, L, &B, &cc);
        if (X) U = Eigen::Map<const Eigen::MatrixXd>(static_cast<const double *>(X->x), n, F.cols());
        else result = SolveResult::Failed;
        cholmod_free_dense(&X, &cc);
    }
    cholmod_free_factor(&L, &cc);
    cholmod_finish(&cc);
    return result;
}
} // namespace

int FB_DATE::main_date(const char *file, int, int) {
    RemoveFile_InWorkPath("FORCE.FB"); // never read an earlier run's forces
    g_model = GridModel();
    GridModel m;
    if (!ReadModel(file ? file : "YXY_JS.DAT", m) || !ReadSupports(m))
        return 0;
    m.ready = true;
    g_model = std::move(m);
    return 1;
}

int YXY::main_yxy(int, double, int, int) {
    RemoveFile_InWorkPath("FORCE.FB");
    GridModel &m = g_model;
    if (!m.ready) {
        tell_error(301, "有限元模型未准备好 !");
        return 0;
    }
    Con_Prop cp;
    if (!get_rc_property(m.grade, &cp) || cp.Ec <= 0) {
        tell_error(301, "混凝土标号错误");
        return 0;
    }
    const double E = cp.Ec * 1000.0; // kN/m²
    const int nn = static_cast<int>(m.nodes.size());
    std::vector<int> eq(3 * nn, -1);
    int neq = 0;
    for (int i = 0; i < nn; ++i)
        for (int f = 0; f < 3; ++f)
            if (!m.fixed[i][f]) eq[3 * i + f] = neq++;
    const int nb = static_cast<int>(m.beams.size());
    std::vector<Element> el(nb);
    std::vector<Eigen::Triplet<double>> trip;
    trip.reserve(static_cast<size_t>(nb) * 21); // the upper triangle of 6 × 6
    AdviseHugePages(trip.data(), trip.capacity() * sizeof(trip[0]));
    for (int e = 0; e < nb; ++e) {
        el[e] = MakeElement(m, m.beams[e], E);
        double T[6][6], KT[6][6], Kg[6][6];
        Transform(el[e], T);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double s = 0;
                for (int k = 0; k < 6; ++k) s += el[e].k[i][k] * T[k][j];
                KT[i][j] = s;
            }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double s = 0;
                for (int k = 0; k < 6; ++k) s += T[k][i] * KT[k][j];
                Kg[i][j] = s;
            }
        const int dof[6] = {3 * m.beams[e].left, 3 * m.beams[e].left + 1, 3 * m.beams[e].left + 2,
                            3 * m.beams[e].right, 3 * m.beams[e].right + 1, 3 * m.beams[e].right + 2};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                if (eq[dof[i]] >= 0 && eq[dof[i]] <= eq[dof[j]] && Kg[i][j] != 0) // upper triangle
                    trip.emplace_back(eq[dof[i]], eq[dof[j]], Kg[i][j]);
    }
    const int nc = static_cast<int>(m.cases.size());
    Eigen::MatrixXd U = Eigen::MatrixXd::Zero(neq, nc);
    // Equivalent loads per element and case, kept for the member forces.
    if (neq > 0) {
        Eigen::SparseMatrix<double, Eigen::ColMajor, int> K(neq, neq);
        K.setFromTriplets(trip.begin(), trip.end());
        trip.clear();
        trip.shrink_to_fit();
        Eigen::MatrixXd F = Eigen::MatrixXd::Zero(neq, nc);
        for (int c = 0; c < nc; ++c) {
            for (const NodeLoad &p : m.cases[c].nodes)
                if (eq[3 * p.node] >= 0) F(eq[3 * p.node], c) += p.p;
            for (const BeamLoad &ld : m.cases[c].beams) {
                const Element &e = el[ld.beam];
                double fl[6] = {0, 0, 0, 0, 0, 0}, T[6][6];
                EquivalentLoads(ld, e.L, fl);
                Transform(e, T);
                const Beam &bm = m.beams[ld.beam];
                const int dof[6] = {3 * bm.left, 3 * bm.left + 1, 3 * bm.left + 2,
                                    3 * bm.right, 3 * bm.right + 1, 3 * bm.right + 2};
                for (int j = 0; j < 6; ++j) {
                    double s = 0;
                    for (int i = 0; i < 6; ++i) s += T[i][j] * fl[i];
                    if (eq[dof[j]] >= 0) F(eq[dof[j]], c) += s;
                }
            }
        }
        const SolveResult solved = SolveSupernodal(K, m, eq, F, U);
        if (solved == SolveResult::Singular) {
            tell_error(301, "井字梁结构为可变体系(机构), 刚度矩阵奇异, 不能计算 !");
            return 0;
        }
        if (solved == SolveResult::Failed) {
            tell_error(301, "有限元方程求解失败(内存不足) !");
            return 0;
        }
    }
    // The line loads of beam e in case c: onBeam[first[e·nc + c] .. first[e·nc + c + 1]).
    std::vector<size_t> first(static_cast<size_t>(nb) * nc + 1, 0);
    for (int c = 0; c < nc; ++c)
        for (const BeamLoad &ld : m.cases[c].beams) ++first[static_cast<size_t>(ld.beam) * nc + c + 1];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    std::vector<const BeamLoad *> onBeam(first.back());
    {
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (int c = 0; c < nc; ++c)
            for (const BeamLoad &ld : m.cases[c].beams) onBeam[next[static_cast<size_t>(ld.beam) * nc + c]++] = &ld;
    }

    // FORCE.FB: magic, case and beam counts (int32), then per case and beam the
    // record's first kStoredFields values (float32).
    KvScratchWriter file("FORCE.FB");
    std::string &out = file.text();
    out += kForceMagic;
    auto putInt = [&](std::int32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    putInt(nc);
    putInt(nb);
    for (int c = 0; c < nc; ++c)
        for (int e = 0; e < nb; ++e) {
            const Element &E1 = el[e];
            const Beam &bm = m.beams[e];
            double ug[6], ul[6], T[6][6], f[6] = {0, 0, 0, 0, 0, 0};
            const int dof[6] = {3 * bm.left, 3 * bm.left + 1, 3 * bm.left + 2,
                                3 * bm.right, 3 * bm.right + 1, 3 * bm.right + 2};
            for (int i = 0; i < 6; ++i) ug[i] = eq[dof[i]] >= 0 ? U(eq[dof[i]], c) : 0.0;
            Transform(E1, T);
            for (int i = 0; i < 6; ++i) {
                ul[i] = 0;
                for (int j = 0; j < 6; ++j) ul[i] += T[i][j] * ug[j];
            }
            const size_t k = static_cast<size_t>(e) * nc + c;
            const BeamLoad *const *loads = onBeam.data() + first[k], *const *loadsEnd = onBeam.data() + first[k + 1];
            for (auto ld = loads; ld != loadsEnd; ++ld) EquivalentLoads(**ld, E1.L, f);
            double R[6]; // end actions of the nodes on the element, element axes
            for (int i = 0; i < 6; ++i) {
                R[i] = -f[i];
                for (int j = 0; j < 6; ++j) R[i] += E1.k[i][j] * ul[j];
            }
            // Statics of the part left of x: sagging moment and shear.
            auto at = [&](double x, double *M, double *V) {
                double qf = 0, qm = 0;
                for (auto ld = loads; ld != loadsEnd; ++ld) {
                    double a, b;
                    LoadIntegrals(**ld, x, &a, &b);
                    qf += a, qm += b;
                }
                *M = -R[0] * x + R[1] - qm;
                *V = -R[0] - qf;
            };
            double M0, V0, Mm, Vm, ML, VL;
            at(0, &M0, &V0);
            at(E1.L / 2, &Mm, &Vm);
            at(E1.L, &ML, &VL);
            const double Tq = -R[2];
            float rec[kStoredFields] = {};
            rec[kFrFeNumber] = float(bm.fe);
            rec[kFrLeftNode] = float(bm.left + 1);
            rec[kFrRightNode] = float(bm.right + 1);
            rec[kFrLength] = float(E1.L);
            rec[kFrMLeft] = float(M0), rec[kFrMMid] = float(Mm), rec[kFrMRight] = float(ML);
            rec[kFrVLeft] = float(V0), rec[kFrVMid] = float(Vm), rec[kFrVRight] = float(-VL);
            rec[kFrTLeft] = float(Tq), rec[kFrTMid] = float(Tq), rec[kFrTRight] = float(-Tq);
            rec[kFrWLeft] = float(ul[0] * 1000.0), rec[kFrWRight] = float(ul[3] * 1000.0);
            out.append(reinterpret_cast<const char *>(rec), sizeof rec);
            file.Spill();
        }
    if (!file.Close()) {
        RemoveFile_InWorkPath("FORCE.FB");
        tell_error(301, "有限元内力文件 FORCE.FB 不能写入 !");
        return 0;
    }
    return 1;
}

force_file::force_file(const char *name) {
    if (!KvReadBinaryFile(KvWorkFilePath(name ? name : "FORCE.FB"), m_bytes)) return;
    const size_t head = std::strlen(kForceMagic) + 8;
    if (m_bytes.size() < head || m_bytes.compare(0, std::strlen(kForceMagic), kForceMagic) != 0) return;
    std::int32_t c = 0, b = 0;
    std::memcpy(&c, m_bytes.data() + head - 8, 4);
    std::memcpy(&b, m_bytes.data() + head - 4, 4);
    if (c < 1 || c > kMaxCases || b < 0 || b > kMaxBeams) return;
    if (m_bytes.size() != head + static_cast<size_t>(c) * b * kStoredFields * 4) return;
    m_cases = c;
    m_beams = b;
    m_ok = true;
}

int force_file::read_beam(int loadCase) {
    free_beam();
    if (!m_ok || loadCase < 0 || loadCase >= m_cases) return 0;
    const size_t head = std::strlen(kForceMagic) + 8;
    const char *p = m_bytes.data() + head + static_cast<size_t>(loadCase) * m_beams * kStoredFields * 4;
    m_rec.assign(static_cast<size_t>(m_beams) * kForceRecordSize, 0.0f);
    for (int e = 0; e < m_beams; ++e) {
        float *r = &m_rec[static_cast<size_t>(e) * kForceRecordSize];
        std::memcpy(r, p + static_cast<size_t>(e) * kStoredFields * 4, kStoredFields * 4);
        for (int i = 0; i < kStoredFields; ++i)
            if (!std::isfinite(r[i]) || std::fabs(r[i]) > kMaxAbsValue) { free_beam(); return 0; }
        if (r[kFrFeNumber] != float(e + 1)) { free_beam(); return 0; }
    }
    m_loaded = loadCase;
    return 1;
}

const float *force_file::beam(int fe) const {
    if (m_loaded < 0 || fe < 1 || fe > m_beams) return nullptr;
    return &m_rec[static_cast<size_t>(fe - 1) * kForceRecordSize];
}

void force_file::free_beam() {
    m_rec.clear();
    m_rec.shrink_to_fit();
    m_loaded = -1;
}

int RemoveFemTempFiles() {
    static const char *const kNames[] = {
        "YXY_JS.DAT", "YS.FB",     "STRUC_LD.FB", "SOIL.FB",   "NET_PRE.FB", "INDEX_P.FB",
        "NET_DAT.FB", "FREEDOM.FB", "STIFF1.FB",  "LOAD_V.FB", "LOAD_VB.FB", "DIAG_STF.FB",
        "DEFOR.FB",   "W_LIANG.FB", "W_BAN.FB",   "FORCE.FB",  "PIN.FB",     "ZHU_PIN.FB",
        "DEFOR.SEE",  "disp.out",  "pin.out",     "~BakFile.GangJia"};
    for (const char *n : kNames) RemoveFile_InWorkPath(n); // bare names: the work directory only
    return 1;
}
