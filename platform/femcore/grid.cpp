// Grid solver: model reader, stiffness assembly, supernodal Cholesky solve, member forces.
#include "femcore.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/safe_open.h"
#include "folderkit/scratch_file.h"
#include "matcodes.h"

#include <cholmod.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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
constexpr double kMinLength = 1e-6;   // m: shorter beams join coincident nodes
constexpr double kMaxAbsValue = 1e12; // any coordinate, size or load beyond is no model
// A pivot this small against the largest diagonal term means the grid moves
// without straining (a mechanism); rounding stays far below it.
constexpr double kSingularPivot = 1e-11;
constexpr const char *kForceMagic = "KVFORCE1";
constexpr int kStoredFields = 18; // fields 0..17 of the record are stored

// m: two nodes this close in x (or y) lie on one line parallel to the y (x)
// axis (coordinates are written to 0.001 m)
constexpr double kAxisTol = 1e-4;
// Node sets up to this size end the dissection; minimum degree orders them
// with less fill than further splitting.
constexpr size_t kDissectionLeaf = 200;

struct Node {
    double x, y;
};
struct Beam {
    int fe, left, right;
    double b, h;
}; // nodes 0-based, sizes m
struct NodeLoad {
    int node;
    double p;
};
struct LineLoad {
    double q1, q2, a, b;
}; // kN/m from a to b (m from the left node)
// The line loads of one case on one beam, summed in the beam's axes: the
// equivalent end loads of w1, θ1, w2, θ2, and for the statics at mid-span
// ∫₀^{L/2} q ds and ∫₀^{L/2} q·(L/2 − s) ds.
struct BeamLoadSum {
    int beam; // 0-based index among beams
    double f[4];
    double midForce, midMoment;
};
struct LoadCase {
    std::vector<NodeLoad> nodes;
    std::vector<BeamLoadSum> beams;
};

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
// The grid files are read line by line, bounded by their counts and by the
// length of a line: the longest line KV writes, a beam's, has 14 fields, each
// a number of at most 15 digits with its sign, point and exponent and the
// blanks about it (40 bytes), and a comma.
constexpr int kMaxLineFields = 14;
constexpr size_t kMaxFieldBytes = 40;
constexpr size_t kMaxLineBytes = kMaxLineFields * (kMaxFieldBytes + 1);

struct LineReader {
    static constexpr size_t kChunk = 1 << 20;
    static_assert(kMaxLineBytes < kChunk);
    std::string name;
    long long size = 0; // of the file
    const char *line = nullptr, *lineEnd = nullptr;
    int lineNo = 0;

    LineReader() = default;
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    ~LineReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Open(const char *file) {
        name = file;
        const std::string path = KvResolvePath(KvRunScratchPath(file));
        m_fd = path.empty() ? -1 : KvOpenNoFollow(path, O_RDONLY); // regular files only
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        size = st.st_size;
        m_cap = kChunk;
        m_buf.reset(new char[m_cap]);
        return true;
    }
    bool Next() {
        for (;;) {
            const char *p = m_buf.get() + m_pos, *end = m_buf.get() + m_len;
            const char *e =
                static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (static_cast<size_t>((e ? e : end) - p) > kMaxLineBytes) {
                // Longer than any line of the format: named, never gathered whole.
                ++lineNo;
                m_tooLong = true;
                line = p, lineEnd = p + kMaxLineBytes;
                return false;
            }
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
            while (a < b && IsBlankByte(*a))
                ++a;
            while (b > a && IsBlankByte(b[-1]))
                --b;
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
        const std::string shown =
            GbkToUtf8(std::string(line, std::min<size_t>(lineEnd - line, 1024)));
        std::string tooLong;
        if (m_tooLong) // the field the line passes the format's length in
            tooLong = "行长超过" + std::to_string(kMaxLineBytes) + "字节（在第" +
                      std::to_string(std::count(line, lineEnd, ',') + 1) + "个字段）";
        char buf[512];
        std::snprintf(buf, sizeof buf, "有限元数据文件 %s 第%d行有误: %s\n%s", name.c_str(), lineNo,
                      m_tooLong ? tooLong.c_str() : what, shown.c_str());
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
    bool m_tooLong = false;
    std::unique_ptr<char[]> m_buf;
    size_t m_cap = 0, m_pos = 0, m_len = 0; // unread bytes: [m_pos, m_len)
    bool m_eof = false;

    // Keeps the unread bytes (moved to the front: a part of one line, shorter
    // than the buffer) and reads more after them.
    void Fill() {
        std::memmove(m_buf.get(), m_buf.get() + m_pos, m_len - m_pos);
        m_len -= m_pos, m_pos = 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buf.get() + m_len, m_cap - m_len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_eof = true; // a read error ends the file: what follows is missing
            else
                m_len += static_cast<size_t>(n);
            return;
        }
    }
    static bool IsBlankByte(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }
    // The next field [a, b), blanks removed.
    bool NextField(const char *&c, bool &more, const char *&a, const char *&b) const {
        if (!more)
            return false;
        const char *e = c;
        while (e < lineEnd && *e != ',')
            ++e;
        a = c, b = e;
        if (e < lineEnd)
            c = e + 1;
        else
            more = false;
        while (a < b && (*a == ' ' || *a == '\t'))
            ++a;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t'))
            --b;
        return a < b;
    }
    // The usual field in one pass: blanks, [-]digits[.digits] (at most 15
    // digits, the point only if allowed), blanks, then ',' or the line end.
    // The digits as one integer m, with the count of those after the point.
    // On false nothing is taken: the field is read the general way.
    bool PlainNumber(const char *&c, bool &more, bool point, long long &m, int &decimals,
                     bool &neg) const {
        const char *p = c;
        while (p < lineEnd && (*p == ' ' || *p == '\t'))
            ++p;
        neg = p < lineEnd && *p == '-';
        p += neg;
        m = 0, decimals = 0;
        int digits = 0;
        bool seen = false;
        for (; p < lineEnd; ++p) {
            if (static_cast<unsigned>(*p - '0') < 10) {
                if (++digits > 15)
                    return false;
                m = m * 10 + (*p - '0');
                decimals += seen;
            } else if (*p == '.' && point && !seen) {
                seen = true;
            } else {
                break;
            }
        }
        if (digits == 0)
            return false;
        while (p < lineEnd && (*p == ' ' || *p == '\t'))
            ++p;
        if (p < lineEnd && *p != ',')
            return false;
        more = p < lineEnd;
        c = more ? p + 1 : p;
        return true;
    }
    bool Field(const char *&c, bool &more, long &v) const {
        long long m = 0;
        int decimals = 0;
        bool neg = false;
        if (more && PlainNumber(c, more, false, m, decimals, neg)) {
            v = static_cast<long>(neg ? -m : m);
            return true;
        }
        const char *a, *b;
        if (!NextField(c, more, a, b))
            return false;
        if (*a == '+' && ++a < b && *a == '-')
            return false;
        const auto r = std::from_chars(a, b, v);
        return r.ec == std::errc() && r.ptr == b;
    }
    bool Field(const char *&c, bool &more, int &v) const {
        long l = 0;
        if (!Field(c, more, l) || l < INT32_MIN || l > INT32_MAX)
            return false;
        v = static_cast<int>(l);
        return true;
    }
    // A number as strtod reads it, then as a float. Up to 15 digits the
    // mantissa and the power of ten are exact, so one division rounds
    // correctly, as strtod does.
    bool Field(const char *&c, bool &more, float &v) const {
        static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        long long m = 0;
        int decimals = 0;
        bool neg = false;
        if (more && PlainNumber(c, more, true, m, decimals, neg)) {
            const double d = double(m) / kPow10[decimals];
            v = static_cast<float>(neg ? -d : d);
            return true;
        }
        const char *a, *b;
        if (!NextField(c, more, a, b))
            return false;
        double d = 0;
        if (*a == '+' && ++a < b && *a == '-')
            return false;
        const auto r = std::from_chars(a, b, d);
        if (r.ec != std::errc() || r.ptr != b)
            return false;
        if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38)
            return false;
        v = static_cast<float>(d);
        return true;
    }
};

bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxAbsValue;
}

void AdviseHugePages(void *p, size_t n);
// v sized to n copies of value, a large block advised for huge pages before it is touched.
template <class T> void HugeAssign(std::vector<T> &v, size_t n, const T &value) {
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
        AdviseHugePages(v.data(), n * sizeof(T));
    }
    v.assign(n, value);
}

void AddLineLoad(const LineLoad &ld, double L, BeamLoadSum &sum);

bool ReadModel(const char *file, GridModel &m) {
    LineReader r;
    if (!r.Open(file)) {
        tell_error1(301, "打不开有限元数据文件 %s !", file);
        return false;
    }
    auto fail = [&](const char *what) { return r.Fail(what); };

    if (!r.Next() || r.lineEnd - r.line < 2 || r.line[0] != '#' || r.line[1] != '#')
        return fail("缺少文件头");
    if (!r.Header(Utf8ToGbk("##  结点")))
        return fail("缺少结点段");
    int n = 0;
    if (!r.Next() || !r.Scan(n) || n < 1 || n > kMaxNodes)
        return fail("结点数");
    m.nodes.resize(n);
    for (int i = 0; i < n; ++i) {
        int id = 0;
        float x = 0, y = 0;
        if (!r.Next() || !r.Scan(id, x, y) || id != i + 1 || !Finite(x) || !Finite(y))
            return fail("结点数据");
        m.nodes[i] = {x, y};
    }
    if (!r.Header(Utf8ToGbk("##  梁")))
        return fail("缺少梁段");
    int nb = 0;
    if (!r.Next() || !r.Scan(nb, m.grade) || nb < 0 || nb > kMaxBeams)
        return fail("梁数");
    m.beams.resize(nb);
    std::vector<double> length(nb);
    for (int i = 0; i < nb; ++i) {
        int fe = 0, pos = 0, kind = 0, l = 0, rr = 0, b = 0, h = 0;
        if (!r.Next() || !r.Scan(fe, pos, kind, l, rr, b, h) || fe != i + 1 || l < 1 || l > n ||
            rr < 1 || rr > n || l == rr || b <= 0 || h <= 0 || b > 100000 || h > 100000)
            return fail("梁数据");
        const Node &a = m.nodes[l - 1], &c = m.nodes[rr - 1];
        if (std::hypot(c.x - a.x, c.y - a.y) < kMinLength)
            return fail("梁长为零");
        m.beams[i] = {fe, l - 1, rr - 1, b / 1000.0, h / 1000.0};
        length[i] = std::hypot(c.x - a.x, c.y - a.y);
    }
    if (!r.Header(Utf8ToGbk("##  板")) || !r.Next())
        return fail("缺少板段");
    if (!r.Header(Utf8ToGbk("##  支撑")) || !r.Next())
        return fail("缺少支撑段");
    if (!r.Header(Utf8ToGbk("##  荷载")))
        return fail("缺少荷载段");
    int nc = 0;
    if (!r.Next() || !r.Scan(nc) || nc < 1 || nc > kMaxCases)
        return fail("荷载工况数");
    m.cases.assign(nc, {});
    // A load line takes at least 10 bytes: no count read can reserve more
    // than the file holds.
    const size_t maxLines = static_cast<size_t>(r.size / 10 + 1);
    std::vector<int> slot(nb, -1); // where the case's sum of each beam is, −1 none yet
    for (int c = 0; c < nc; ++c) {
        long nn = 0, nbl = 0, zero = 0;
        if (!r.Next() || !r.Scan(nn, nbl, zero) || nn < 0 || nbl < 0 || nn > kMaxLoads ||
            nbl > kMaxLoads)
            return fail("荷载数");
        LoadCase &lc = m.cases[c];
        lc.nodes.reserve(std::min<size_t>(nn, maxLines));
        lc.beams.reserve(std::min({static_cast<size_t>(nbl), maxLines, static_cast<size_t>(nb)}));
        AdviseHugePages(lc.beams.data(), lc.beams.capacity() * sizeof(BeamLoadSum));
        for (long k = 0; k < nn; ++k) {
            long no = 0;
            int node = 0;
            float p = 0;
            if (!r.Next() || !r.Scan(no, node, p) || node < 1 || node > n || !Finite(p))
                return fail("结点荷载");
            lc.nodes.push_back({node - 1, p});
        }
        for (long k = 0; k < nbl; ++k) {
            long no = 0;
            int fe = 0, kind = 0;
            float q1 = 0, q2 = 0, a = 0, b = 0;
            if (!r.Next() || !r.Scan(no, fe, kind, q1, q2, a, b) || fe < 1 || fe > nb ||
                kind != 1 || !Finite(q1) || !Finite(q2))
                return fail("梁上荷载");
            const double L = length[fe - 1];
            if (!(a >= -kPosTol && b <= L + kPosTol && a <= b))
                return fail("荷载位置超出梁长");
            int &s = slot[fe - 1];
            if (s < 0) {
                s = static_cast<int>(lc.beams.size());
                lc.beams.push_back({fe - 1, {0, 0, 0, 0}, 0, 0});
            }
            AddLineLoad({q1, q2, std::max(0.0, double(a)), std::min(L, double(b))}, L, lc.beams[s]);
        }
        for (const BeamLoadSum &s : lc.beams)
            slot[s.beam] = -1;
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
        if (!r.Next() || !r.Scan(node, f) || node < 0 || node >= static_cast<int>(m.nodes.size()) ||
            f < 1 || f > 3)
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
        for (int j = 0; j < 4; ++j)
            e.k[bi[i]][bi[j]] = kb[i][j];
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

// Block (I, J) of the element's stiffness in global freedoms, Tbᵀ·k_IJ·Tb with
// Tb the node block of T; in k_IJ the twist is uncoupled from w and θ.
void GlobalBlock(const Element &e, int I, int J, double R[3][3]) {
    const double *k0 = e.k[3 * I] + 3 * J, *k1 = e.k[3 * I + 1] + 3 * J;
    const double k00 = k0[0], k01 = k0[1], k10 = k1[0], k11 = k1[1],
                 k22 = e.k[3 * I + 2][3 * J + 2];
    const double cx = e.cx, cy = e.cy, cxy = cx * cy * (k11 - k22);
    R[0][0] = k00, R[0][1] = k01 * cx, R[0][2] = k01 * cy;
    R[1][0] = cx * k10, R[1][1] = cx * cx * k11 + cy * cy * k22, R[1][2] = cxy;
    R[2][0] = cy * k10, R[2][1] = cxy, R[2][2] = cy * cy * k11 + cx * cx * k22;
}

// Adds a linear load q(s) from (a, q1) to (b, q2) on [0, L] to the beam's sums:
// equivalent end loads by the Hermite shape functions (3-point Gauss: exact
// for the quartic integrand), force and moment of the part left of mid-span
// (2-point Gauss: exact for the quadratic integrand).
void AddLineLoad(const LineLoad &ld, double L, BeamLoadSum &sum) {
    const double len = ld.b - ld.a;
    if (len <= 0)
        return;
    static const double gx[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double gw[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const double slope = (ld.q2 - ld.q1) / len, invL = 1 / L;
    for (int i = 0; i < 3; ++i) {
        const double s = ld.a + (gx[i] + 1) / 2 * len, q = ld.q1 + slope * (s - ld.a);
        const double w = gw[i] * len / 2 * q, x = s * invL, x2 = x * x, x3 = x2 * x;
        sum.f[0] += w * (1 - 3 * x2 + 2 * x3);
        sum.f[1] += w * L * (x - 2 * x2 + x3);
        sum.f[2] += w * (3 * x2 - 2 * x3);
        sum.f[3] += w * L * (x3 - x2);
    }
    const double mid = L / 2, b = std::min(ld.b, mid);
    if (b <= ld.a)
        return;
    static const double g = 0.5773502691896257;
    for (double t : {-g, g}) {
        const double s = ld.a + (t + 1) / 2 * (b - ld.a), q = ld.q1 + slope * (s - ld.a);
        sum.midForce += q * (b - ld.a) / 2;
        sum.midMoment += q * (mid - s) * (b - ld.a) / 2;
    }
}

// Large blocks of the factorisation ask for huge pages: the factor runs to
// hundreds of megabytes, and faulting it in page by page costs more than the
// arithmetic.
void AdviseHugePages(void *p, size_t n) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!p || n < 4 * kHuge)
        return;
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHuge - 1);
    if (e > a)
        ::madvise(reinterpret_cast<void *>(a), e - a, MADV_HUGEPAGE);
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

// Beams meeting at each node: the neighbours of node i are
// nbr[start[i] .. start[i + 1]), ascending, each once.
struct Adjacency {
    std::vector<int> start, nbr;
};

Adjacency NodeAdjacency(const GridModel &m) {
    const int nn = static_cast<int>(m.nodes.size());
    Adjacency g;
    g.start.assign(nn + 1, 0);
    for (const Beam &b : m.beams)
        ++g.start[b.left + 1], ++g.start[b.right + 1];
    for (int i = 0; i < nn; ++i)
        g.start[i + 1] += g.start[i];
    g.nbr.resize(g.start[nn]);
    {
        std::vector<int> next(g.start.begin(), g.start.end() - 1);
        for (const Beam &b : m.beams)
            g.nbr[next[b.left]++] = b.right, g.nbr[next[b.right]++] = b.left;
    }
    int w = 0; // beams between the same two nodes give one neighbour
    for (int i = 0; i < nn; ++i) {
        int *a = g.nbr.data() + g.start[i], *e = g.nbr.data() + g.start[i + 1];
        std::sort(a, e);
        g.start[i] = w;
        for (int *p = a; p != e; ++p)
            if (p == a || *p != p[-1])
                g.nbr[w++] = *p;
    }
    g.start[nn] = w;
    g.nbr.resize(w);
    return g;
}

// Every beam runs along x or along y: the nodes lie on lines of a plan grid.
bool Rectilinear(const GridModel &m) {
    for (const Beam &b : m.beams) {
        const Node &p = m.nodes[b.left], &q = m.nodes[b.right];
        if (std::fabs(q.x - p.x) > kAxisTol && std::fabs(q.y - p.y) > kAxisTol)
            return false;
    }
    return true;
}

// Nested dissection of a plan grid. A node's place on the grid is its column
// and row (ranks of its x and y among the model's); a node set is split at
// the median of i + j or of i − j, whichever spreads wider: diagonal
// separators, which need less fill than straight grid lines when each node
// is joined to its four neighbours. The nodes on the line, with one end of
// every beam crossing it, separate the two halves and are numbered after
// both. Result: the parts, numbered children before parents (part[u]).
class GridDissection {
  public:
    GridDissection(const GridModel &m, const Adjacency &g)
        : m_g(g), m_stamp(m.nodes.size(), 0), m_side(m.nodes.size(), 0) {
        const size_t nn = m.nodes.size();
        std::vector<double> col(nn), row(nn);
        for (size_t u = 0; u < nn; ++u)
            col[u] = m.nodes[u].x, row[u] = m.nodes[u].y;
        Ranks(col);
        Ranks(row);
        m_sum.resize(nn);
        m_diff.resize(nn);
        for (size_t u = 0; u < nn; ++u)
            m_sum[u] = col[u] + row[u], m_diff[u] = col[u] - row[u];
    }
    void Parts(std::vector<int> &part) {
        std::vector<int> ids(m_sum.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = static_cast<int>(i);
        part.resize(ids.size());
        m_part = part.data();
        Split(ids.data(), ids.size());
    }

  private:
    const Adjacency &m_g;
    std::vector<double> m_sum, m_diff; // i + j and i − j of each node
    std::vector<unsigned> m_stamp;     // m_stamp[u] == the current split's stamp: u is in its set
    std::vector<unsigned char> m_side; // 0 below the line, 1 above, 2 separator
    unsigned m_calls = 0;
    int *m_part = nullptr;
    int m_parts = 0;

    // Replaces each coordinate by the rank of its value among the distinct
    // ones (values within kAxisTol are one).
    static void Ranks(std::vector<double> &v) {
        std::vector<int> by(v.size());
        for (size_t i = 0; i < by.size(); ++i)
            by[i] = static_cast<int>(i);
        std::sort(by.begin(), by.end(), [&](int a, int b) { return v[a] < v[b]; });
        double last = 0, rank = -1;
        for (const int i : by) {
            if (rank < 0 || v[i] > last + kAxisTol)
                last = v[i], ++rank;
            v[i] = rank;
        }
    }
    void Split(int *ids, size_t n) {
        double s0 = HUGE_VAL, s1 = -HUGE_VAL, d0 = HUGE_VAL, d1 = -HUGE_VAL;
        for (size_t k = 0; k < n; ++k) {
            const int u = ids[k];
            s0 = std::min(s0, m_sum[u]), s1 = std::max(s1, m_sum[u]);
            d0 = std::min(d0, m_diff[u]), d1 = std::max(d1, m_diff[u]);
        }
        if (n <= kDissectionLeaf || (s1 == s0 && d1 == d0)) {
            Part(ids, n);
            return;
        }
        const std::vector<double> &c = s1 - s0 >= d1 - d0 ? m_sum : m_diff;
        std::nth_element(ids, ids + n / 2, ids + n, [&](int a, int b) { return c[a] < c[b]; });
        const double mid = c[ids[n / 2]];
        const unsigned stamp = ++m_calls;
        for (size_t k = 0; k < n; ++k) {
            const int u = ids[k];
            m_stamp[u] = stamp;
            m_side[u] = c[u] < mid ? 0 : c[u] > mid ? 1 : 2;
        }
        for (size_t k = 0; k < n; ++k) {
            const int u = ids[k];
            if (m_side[u] != 0)
                continue;
            for (int j = m_g.start[u]; j < m_g.start[u + 1]; ++j) {
                const int v = m_g.nbr[j];
                if (m_stamp[v] == stamp && m_side[v] == 1)
                    m_side[v] = 2; // a beam across the line
            }
        }
        int *b = std::partition(ids, ids + n, [&](int u) { return m_side[u] == 0; });
        int *s = std::partition(b, ids + n, [&](int u) { return m_side[u] == 1; });
        Split(ids, static_cast<size_t>(b - ids)); // both halves hold at most n / 2 nodes
        Split(b, static_cast<size_t>(s - b));
        Part(s, static_cast<size_t>(ids + n - s));
    }
    void Part(const int *ids, size_t n) {
        if (n == 0)
            return;
        for (size_t k = 0; k < n; ++k)
            m_part[ids[k]] = m_parts;
        ++m_parts;
    }
};

// Elimination order of the nodes (a node's three freedoms stay together):
// on a plan grid the parts of its dissection, each ordered by
// minimum degree; else a nested dissection of the graph.
bool NodeOrder(const GridModel &m, const Adjacency &g, cholmod_common &cc,
               std::vector<int> &order) {
    const int nn = static_cast<int>(m.nodes.size());
    order.resize(nn);
    cholmod_sparse G{}; // the full pattern as upper triangle: the entries below are ignored
    G.nrow = G.ncol = static_cast<size_t>(nn);
    G.nzmax = g.nbr.size();
    G.p = const_cast<int *>(g.start.data());
    G.i = const_cast<int *>(g.nbr.data());
    G.stype = 1;
    G.itype = CHOLMOD_INT;
    G.xtype = CHOLMOD_PATTERN;
    G.dtype = CHOLMOD_DOUBLE;
    G.sorted = 1;
    G.packed = 1;
    std::vector<int> part(nn);
    if (Rectilinear(m)) {
        GridDissection(m, g).Parts(part);
        return cholmod_camd(&G, nullptr, 0, part.data(), order.data(), &cc) != 0;
    }
    std::vector<int> parent(nn);
    return cholmod_nested_dissection(&G, nullptr, 0, order.data(), parent.data(), part.data(),
                                     &cc) >= 0;
}

// Upper triangle of the stiffness matrix in compressed columns, equations
// numbered in elimination order (a node's free freedoms consecutive).
struct StiffnessMatrix {
    int n = 0;
    std::vector<int> p, i; // column j: rows i[p[j] .. p[j + 1]), ascending
    std::vector<double> x;
};

// Pattern: column (v, f) holds the free freedoms of the neighbours of v
// numbered before v, then v's own freedoms up to f.
void BuildPattern(const Adjacency &g, const std::vector<int> &order, const std::vector<int> &eq,
                  const std::vector<int> &first, const std::vector<int> &count,
                  StiffnessMatrix &K) {
    K.p.assign(static_cast<size_t>(K.n) + 1, 0);
    for (const int v : order) {
        int below = 0;
        for (int j = g.start[v]; j < g.start[v + 1]; ++j)
            if (first[g.nbr[j]] < first[v])
                below += count[g.nbr[j]];
        for (int f = 0, own = 0; f < 3; ++f)
            if (eq[3 * v + f] >= 0)
                K.p[eq[3 * v + f] + 1] = below + ++own;
    }
    for (int j = 0; j < K.n; ++j)
        K.p[j + 1] += K.p[j];
    HugeAssign(K.i, static_cast<size_t>(K.p[K.n]), 0);
    std::vector<int> below;
    for (const int v : order) {
        if (count[v] == 0)
            continue;
        below.clear();
        for (int j = g.start[v]; j < g.start[v + 1]; ++j)
            if (first[g.nbr[j]] < first[v] && count[g.nbr[j]] > 0)
                below.push_back(g.nbr[j]);
        std::sort(below.begin(), below.end(), [&](int a, int b) { return first[a] < first[b]; });
        for (int f = 0; f < count[v]; ++f) {
            int *out = K.i.data() + K.p[first[v] + f];
            for (const int u : below)
                for (int r = 0; r < count[u]; ++r)
                    *out++ = first[u] + r;
            for (int r = 0; r <= f; ++r)
                *out++ = first[v] + r;
        }
    }
}

// Adds block B (rows: freedoms of node r, columns: of node c) to K; of the
// node's own block (r == c) only the upper triangle. The free freedoms of r
// are consecutive rows of each column.
void AddBlock(StiffnessMatrix &K, const std::vector<int> &eq, const std::vector<int> &first, int r,
              int c, const double B[3][3]) {
    for (int f = 0; f < 3; ++f) {
        const int j = eq[3 * c + f];
        if (j < 0)
            continue;
        const int *col = K.i.data() + K.p[j], *end = K.i.data() + K.p[j + 1];
        const long at =
            static_cast<long>(std::lower_bound(col, end, first[r]) - K.i.data()) - first[r];
        for (int g = 0; g < 3; ++g) {
            const int i = eq[3 * r + g];
            if (i >= 0 && i <= j)
                K.x[static_cast<size_t>(at + i)] += B[g][f];
        }
    }
}

void Assemble(const GridModel &m, double E, const std::vector<int> &eq,
              const std::vector<int> &first, StiffnessMatrix &K) {
    HugeAssign(K.x, K.i.size(), 0.0);
    double B[3][3];
    for (const Beam &bm : m.beams) {
        const Element e = MakeElement(m, bm, E);
        GlobalBlock(e, 0, 0, B);
        AddBlock(K, eq, first, bm.left, bm.left, B);
        GlobalBlock(e, 1, 1, B);
        AddBlock(K, eq, first, bm.right, bm.right, B);
        if (first[bm.left] < first[bm.right]) {
            GlobalBlock(e, 0, 1, B);
            AddBlock(K, eq, first, bm.left, bm.right, B);
        } else {
            GlobalBlock(e, 1, 0, B);
            AddBlock(K, eq, first, bm.right, bm.left, B);
        }
    }
}

// CHOLMOD's workspace for one solve.
struct Cholmod {
    cholmod_common cc;
    Cholmod() {
        SuiteSparse_config.malloc_func = HugeMalloc;
        SuiteSparse_config.calloc_func = HugeCalloc;
        SuiteSparse_config.realloc_func = HugeRealloc;
        cholmod_start(&cc);
        cc.print = 0;
        cc.supernodal = CHOLMOD_SUPERNODAL;
        cc.quick_return_if_not_posdef = 1;
    }
    ~Cholmod() { cholmod_finish(&cc); }
    Cholmod(const Cholmod &) = delete;
    Cholmod &operator=(const Cholmod &) = delete;
};

enum class SolveResult { Ok, Singular, Failed };

// Solves K U = F for nc load cases (F column-major, replaced by U) by a
// supernodal Cholesky factorisation (dense kernels per supernode), the
// equations taken in their own order. Singular: a pivot Dᵢ = Lᵢᵢ² not above
// kSingularPivot times the largest diagonal term. Failed: out of memory.
SolveResult SolveSupernodal(StiffnessMatrix &K, cholmod_common &cc, std::vector<double> &F,
                            int nc) {
    const int n = K.n;
    double maxDiag = 0;
    for (int j = 0; j < n; ++j)
        maxDiag = std::max(maxDiag, std::fabs(K.x[K.p[j + 1] - 1])); // diagonal last
    cholmod_sparse A{};
    A.nrow = A.ncol = static_cast<size_t>(n);
    A.nzmax = K.i.size();
    A.p = K.p.data();
    A.i = K.i.data();
    A.x = K.x.data();
    A.stype = 1; // upper triangle stored
    A.itype = CHOLMOD_INT;
    A.xtype = CHOLMOD_REAL;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    cc.nmethods = 1;
    cc.method[0].ordering = CHOLMOD_NATURAL;
    SolveResult result = SolveResult::Failed;
    cholmod_factor *L = cholmod_analyze(&A, &cc);
    if (L && cholmod_factorize(&A, L, &cc)) {
        if (cc.status == CHOLMOD_NOT_POSDEF || L->minor < L->n) {
            result = SolveResult::Singular;
        } else if (cc.status == CHOLMOD_OK && L->is_super) {
            result = SolveResult::Ok;
            const int *super = static_cast<const int *>(L->super),
                      *pi = static_cast<const int *>(L->pi), *px = static_cast<const int *>(L->px);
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
        B.ncol = static_cast<size_t>(nc);
        B.nzmax = B.nrow * B.ncol;
        B.x = F.data();
        B.xtype = CHOLMOD_REAL;
        B.dtype = CHOLMOD_DOUBLE;
        cholmod_dense *X = cholmod_solve(CHOLMOD_A, L, &B, &cc);
        if (X)
            std::memcpy(F.data(), X->x, sizeof(double) * B.nzmax);
        else
            result = SolveResult::Failed;
        cholmod_free_dense(&X, &cc);
    }
    cholmod_free_factor(&L, &cc);
    return result;
}
} // namespace

int FB_DATE::main_date(const char *file, int, int) {
    KvRemoveRunScratch("FORCE.FB"); // never read an earlier run's forces
    g_model = GridModel();
    GridModel m;
    if (!ReadModel(file ? file : "YXY_JS.DAT", m) || !ReadSupports(m))
        return 0;
    m.ready = true;
    g_model = std::move(m);
    return 1;
}

namespace {
int SolveGrid() {
    KvRemoveRunScratch("FORCE.FB");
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
    const int nn = static_cast<int>(m.nodes.size()), nb = static_cast<int>(m.beams.size());
    const int nc = static_cast<int>(m.cases.size());
    Cholmod chol;
    const Adjacency g = NodeAdjacency(m);
    std::vector<int> order;
    if (!NodeOrder(m, g, chol.cc, order)) {
        tell_error(301, "有限元方程求解失败(内存不足) !");
        return 0;
    }
    // Equations in elimination order; first[v] the first of node v's, count[v] how many.
    std::vector<int> eq(3 * static_cast<size_t>(nn), -1), first(nn), count(nn, 0);
    StiffnessMatrix K;
    for (const int v : order) {
        first[v] = K.n;
        for (int f = 0; f < 3; ++f)
            if (!m.fixed[v][f])
                eq[3 * v + f] = K.n++, ++count[v];
    }
    // Load vectors, then displacements: U(eq, c) = U[c·n + eq].
    std::vector<double> U;
    HugeAssign(U, static_cast<size_t>(K.n) * nc, 0.0);
    for (int c = 0; c < nc; ++c) {
        double *Fc = U.data() + static_cast<size_t>(c) * K.n;
        for (const NodeLoad &p : m.cases[c].nodes)
            if (eq[3 * p.node] >= 0)
                Fc[eq[3 * p.node]] += p.p;
        for (const BeamLoadSum &s : m.cases[c].beams) {
            const Beam &bm = m.beams[s.beam];
            const Node &a = m.nodes[bm.left], &b = m.nodes[bm.right];
            const double L = std::hypot(b.x - a.x, b.y - a.y), cx = (b.x - a.x) / L,
                         cy = (b.y - a.y) / L;
            const double gl[6] = {s.f[0], cx * s.f[1], cy * s.f[1],
                                  s.f[2], cx * s.f[3], cy * s.f[3]}; // Tᵀ·f
            for (int k = 0; k < 6; ++k) {
                const int e = eq[3 * (k < 3 ? bm.left : bm.right) + k % 3];
                if (e >= 0)
                    Fc[e] += gl[k];
            }
        }
    }
    if (K.n > 0) {
        BuildPattern(g, order, eq, first, count, K);
        Assemble(m, E, eq, first, K);
        const SolveResult solved = SolveSupernodal(K, chol.cc, U, nc);
        if (solved == SolveResult::Singular) {
            tell_error(301, "井字梁结构为可变体系(机构), 刚度矩阵奇异, 不能计算 !");
            return 0;
        }
        if (solved == SolveResult::Failed) {
            tell_error(301, "有限元方程求解失败(内存不足) !");
            return 0;
        }
    }

    // FORCE.FB: magic, case and beam counts (int32), then per case and beam the
    // record's first kStoredFields values (float32).
    KvScratchWriter file("FORCE.FB");
    if (!file.ok()) {
        KvTellScratchNotWritten("有限元内力文件", "FORCE.FB");
        return 0;
    }
    std::string &out = file.text();
    out += kForceMagic;
    auto putInt = [&](std::int32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    putInt(nc);
    putInt(nb);
    std::vector<int> slot(nb, -1); // the case's load sum of each beam
    for (int c = 0; c < nc; ++c) {
        const LoadCase &lc = m.cases[c];
        for (size_t k = 0; k < lc.beams.size(); ++k)
            slot[lc.beams[k].beam] = static_cast<int>(k);
        const double *Uc = U.data() + static_cast<size_t>(c) * K.n;
        for (int e = 0; e < nb; ++e) {
            const Beam &bm = m.beams[e];
            const Element el = MakeElement(m, bm, E);
            double ug[6], ul[6], T[6][6], f[6] = {0, 0, 0, 0, 0, 0}, midForce = 0, midMoment = 0;
            for (int i = 0; i < 6; ++i) {
                const int q = eq[3 * (i < 3 ? bm.left : bm.right) + i % 3];
                ug[i] = q >= 0 ? Uc[q] : 0.0;
            }
            Transform(el, T);
            for (int i = 0; i < 6; ++i) {
                ul[i] = 0;
                for (int j = 0; j < 6; ++j)
                    ul[i] += T[i][j] * ug[j];
            }
            if (slot[e] >= 0) {
                const BeamLoadSum &s = lc.beams[slot[e]];
                f[0] = s.f[0], f[1] = s.f[1], f[3] = s.f[2], f[4] = s.f[3];
                midForce = s.midForce, midMoment = s.midMoment;
            }
            double R[6]; // end actions of the nodes on the element, element axes
            for (int i = 0; i < 6; ++i) {
                R[i] = -f[i];
                for (int j = 0; j < 6; ++j)
                    R[i] += el.k[i][j] * ul[j];
            }
            // Statics of the part left of x: sagging moment −R₀·x + R₁ − ∫₀ˣ q(x − s) ds and
            // shear −R₀ − ∫₀ˣ q ds. Over the whole span the load integrals follow from the
            // equivalent loads: ∫q = f₀ + f₃ and ∫q(L − s) = L·f₀ − f₁ − f₄, as the Hermite
            // functions sum to 1 and to s (N₂ + N₄ + L·N₃ = s).
            const double L = el.L;
            const double M0 = R[1], V0 = -R[0];
            const double Mm = -R[0] * L / 2 + R[1] - midMoment, Vm = -R[0] - midForce;
            const double ML = -R[0] * L + R[1] - (L * f[0] - f[1] - f[4]),
                         VL = -R[0] - (f[0] + f[3]);
            const double Tq = -R[2];
            float rec[kStoredFields] = {};
            rec[kFrFeNumber] = float(bm.fe);
            rec[kFrLeftNode] = float(bm.left + 1);
            rec[kFrRightNode] = float(bm.right + 1);
            rec[kFrLength] = float(L);
            rec[kFrMLeft] = float(M0), rec[kFrMMid] = float(Mm), rec[kFrMRight] = float(ML);
            rec[kFrVLeft] = float(V0), rec[kFrVMid] = float(Vm), rec[kFrVRight] = float(-VL);
            rec[kFrTLeft] = float(Tq), rec[kFrTMid] = float(Tq), rec[kFrTRight] = float(-Tq);
            rec[kFrWLeft] = float(ul[0] * 1000.0), rec[kFrWRight] = float(ul[3] * 1000.0);
            out.append(reinterpret_cast<const char *>(rec), sizeof rec);
            file.Spill();
        }
        for (const BeamLoadSum &s : lc.beams)
            slot[s.beam] = -1;
    }
    if (!file.Close()) { // removed: no part of it is read as this run's
        KvTellScratchNotWritten("有限元内力文件", "FORCE.FB");
        return 0;
    }
    return 1;
}
} // namespace

int YXY::main_yxy(int, double, int, int) {
    try {
        return SolveGrid();
    } catch (const std::bad_alloc &) { // a model too large for this machine
        KvRemoveRunScratch("FORCE.FB");
        tell_error(301, "有限元方程求解失败(内存不足) !");
        return 0;
    }
}

force_file::force_file(const char *name) {
    if (!KvReadBinaryFile(KvRunScratchPath(name ? name : "FORCE.FB"), m_bytes,
                          KvReadKind::GridForces))
        return;
    const size_t head = std::strlen(kForceMagic) + 8;
    if (m_bytes.size() < head || m_bytes.compare(0, std::strlen(kForceMagic), kForceMagic) != 0)
        return;
    std::int32_t c = 0, b = 0;
    std::memcpy(&c, m_bytes.data() + head - 8, 4);
    std::memcpy(&b, m_bytes.data() + head - 4, 4);
    if (c < 1 || c > kMaxCases || b < 0 || b > kMaxBeams)
        return;
    if (m_bytes.size() != head + static_cast<size_t>(c) * b * kStoredFields * 4)
        return;
    m_cases = c;
    m_beams = b;
    m_ok = true;
}

int force_file::read_beam(int loadCase) {
    free_beam();
    if (!m_ok || loadCase < 0 || loadCase >= m_cases)
        return 0;
    const size_t head = std::strlen(kForceMagic) + 8;
    const char *p =
        m_bytes.data() + head + static_cast<size_t>(loadCase) * m_beams * kStoredFields * 4;
    m_rec.assign(static_cast<size_t>(m_beams) * kForceRecordSize, 0.0f);
    for (int e = 0; e < m_beams; ++e) {
        float *r = &m_rec[static_cast<size_t>(e) * kForceRecordSize];
        std::memcpy(r, p + static_cast<size_t>(e) * kStoredFields * 4, kStoredFields * 4);
        for (int i = 0; i < kStoredFields; ++i)
            if (!std::isfinite(r[i]) || std::fabs(r[i]) > kMaxAbsValue) {
                free_beam();
                return 0;
            }
        if (r[kFrFeNumber] != float(e + 1)) {
            free_beam();
            return 0;
        }
    }
    m_loaded = loadCase;
    return 1;
}

const float *force_file::beam(int fe) const {
    if (m_loaded < 0 || fe < 1 || fe > m_beams)
        return nullptr;
    return &m_rec[static_cast<size_t>(fe - 1) * kForceRecordSize];
}

void force_file::free_beam() {
    m_rec.clear();
    m_rec.shrink_to_fit();
    m_loaded = -1;
}

int RemoveFemTempFiles() {
    // The run's own, in this process's private folder. A project's files of
    // these names, and of the names older solvers wrote there (SOIL.FB,
    // disp.out, DEFOR.SEE…), are not the run's: no run writes them, so no run
    // removes or empties them.
    static const char *const kRunOwn[] = {"YXY_JS.DAT", "YS.FB", "STRUC_LD.FB", "FORCE.FB"};
    for (const char *n : kRunOwn)
        KvRemoveRunScratch(n);
    return 1;
}
