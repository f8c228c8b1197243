// Plane-frame solver: solver-input reader, member subdivision, stiffness
// assembly, LDLᵀ solve, station forces; the STRUC_LD.FB and FORCE.FB readers.
#include "framefem.h"
#include "frm_text.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// The three limits cap the counts that a section header may announce, before any storage is sized
// from them. The readers at the end of the file apply the member limit again to the counts stored
// in STRUC_LD.FB and FORCE.FB.
constexpr int kMaxNodes = 1000000;
constexpr int kMaxMembers = 200000;
constexpr int kMaxLoads = 2000000;
constexpr int kChordsPerStation = 4; // chords between two stations of an arc
constexpr int kStrucColumns = 16;    // values of a member line in the solver input
constexpr double kMinLength = 1e-6;  // m: shorter members join coincident nodes
constexpr double kPosTol = 0.01;     // m: a load may reach this far past the member end
// A pivot this small against the largest diagonal term means the frame moves
// without straining (a mechanism); rounding stays far below it.
constexpr double kSingularPivot = 1e-12;
constexpr const char *kForceMagic = "KVFRMF01";
constexpr double kPi = 3.14159265358979323846;

// start and end are zero-based indices into Model::x and y, while no is the number from the input
// and is only passed through to the force record. An arc is taken to run anticlockwise from start
// to end about (xc, yc), so swapping its ends selects the other part of the circle.
struct Member {
    int no, start, end, arc, kind, material, grade, hidden, group;
    double xc, yc, E, A, I, H, B; // E kN/m², A m², I m⁴
};
// For types 1 and 2, v[1] is the force or couple and v[2] its position. For type 8 the intensity
// runs linearly from v[1] at v[2] to v[4] at v[3]. Positions are measured along the member from
// its start; v[0] plays no part in the solve.
struct Load {
    int member, type, lc;
    double v[5];
};
// f holds the x force, the y force and the moment in global axes, which is why it can go straight
// to the right-hand side without rotation.
struct NodeLoad {
    int node, lc;
    double f[3];
};
struct Model {
    // Set only once STRUC_LD.FB has been written; main_yxy refuses to run without it.
    bool ready = false;
    double factor[kFrmCases] = {};
    std::vector<double> x, y;
    std::vector<Member> members;
    std::vector<std::pair<int, int>> supports; // node index, code
    struct Spring {
        int node;
        double k, angle;
    }; // kN/m along angle (degrees from x)
    std::vector<Spring> springs;
    std::vector<Load> loads;
    std::vector<NodeLoad> nodeLoads;
};
Model g_model; // kept between main_date and main_yxy, as the library's own state

// Returns the anticlockwise angle from the first point to the second and stores the start angle in
// a0. atan2 jumps at ±180°, so a negative difference gets a full turn: from 170° to -170° the
// difference is -340°, which becomes 20°.
double Sweep(const Member &m, double x1, double y1, double x2, double y2, double *a0) {
    *a0 = std::atan2(y1 - m.yc, x1 - m.xc);
    double s = std::atan2(y2 - m.yc, x2 - m.xc) - *a0;
    if (s < 0)
        s += 2 * kPi;
    return s;
}

// Length along the member (arc length on an arc).
double MemberLength(const Model &m, const Member &mb) {
    const double L = std::hypot(m.x[mb.end] - m.x[mb.start], m.y[mb.end] - m.y[mb.start]);
    if (!mb.arc)
        return L;
    double a0 = 0;
    const double s = Sweep(mb, m.x[mb.start], m.y[mb.start], m.x[mb.end], m.y[mb.end], &a0);
    // Radius at the start node times the sweep: a half circle of radius 5 gives about 15.71, where
    // the straight distance would be 10. Load positions on an arc are checked against this longer
    // figure.
    return std::hypot(m.x[mb.start] - mb.xc, m.y[mb.start] - mb.yc) * s;
}

// Reads the sections in one fixed order, because members are checked against the node count and
// loads against the members already stored. A failure can leave m partly filled, so the caller
// passes a local model and publishes it only after success.
bool ReadInput(const char *file, Model &m) {
    frm::Lines r;
    r.name = file;
    if (!KvReadTextFile(KvRunScratchPath(file), r.text, KvReadKind::FrameSolve)) {
        tell_error1(301, "打不开有限元数据文件 %s !%s", file,
                    KvReadFailText(KvReadKind::FrameSolve, "", "\n").c_str());
        return false;
    }
    auto fail = [&](const char *what) { return r.Fail(what); };
    double v[kStrucColumns];
    int n = 0;
    if (!r.Next() || r.line != "KV_FRAME_SOLVE,1")
        return fail("不是框架计算数据文件");
    if (!r.Next() || !frm::Tagged(r.line, "[FACTORS]", kFrmCases, &n) || n != kFrmCases ||
        !r.Next() || !frm::Fields(r.line, m.factor, kFrmCases))
        return fail("荷载组合系数");
    if (!r.Next() || !frm::Tagged(r.line, "[NODES]", kMaxNodes, &n) || n < 2)
        return fail("结点数");
    m.x.resize(n), m.y.resize(n);
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 3))
            return fail("结点数据");
        // The first value of the line is read but not used. Members, supports and node loads
        // therefore refer to a node by its one-based position in this list.
        m.x[i] = v[1], m.y[i] = v[2];
    }
    // n is reused for the count of each later section, so the node count is kept apart for the
    // range checks on node numbers.
    const int nn = n;
    if (!r.Next() || !frm::Tagged(r.line, "[MEMBERS]", kMaxMembers, &n) || n < 1)
        return fail("杆件数");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, kStrucColumns) || !frm::IntIn(v[1], 1, nn) ||
            !frm::IntIn(v[2], 1, nn) || v[1] == v[2] || !frm::IntIn(v[3], 0, 1) ||
            !frm::IntIn(v[6], 1, 3) || !frm::IntIn(v[7], 1, 2) || !frm::IntIn(v[8], 0, 100) ||
            !(v[9] > 0) || !(v[10] > 0) || !(v[11] > 0))
            return fail("杆件数据");
        // The values are reordered to match the fields of Member, so the two must change together.
        // Node numbers become zero-based, and E is multiplied by 1000 to reach kN/m²: 30000 in the
        // input becomes 3.0e7. main_date divides by the same 1000 when it writes E out.
        Member mb{int(v[0]), int(v[1]) - 1, int(v[2]) - 1, int(v[3]), int(v[6]), int(v[7]),
                  int(v[8]), int(v[14]),    int(v[15]),    v[4],      v[5],      v[9] * 1000.0,
                  v[10],     v[11],         v[12],         v[13]};
        const double L = std::hypot(m.x[mb.end] - m.x[mb.start], m.y[mb.end] - m.y[mb.start]);
        if (L < kMinLength)
            return fail("杆件长度为零");
        if (mb.arc) {
            // Both ends must lie on one circle, to within a thousandth of the radius: for a radius
            // of 5 m the two distances may differ by 5 mm. Later code takes the radius from the
            // start node alone, so a larger mismatch would put a kink before the end node.
            const double r1 = std::hypot(m.x[mb.start] - mb.xc, m.y[mb.start] - mb.yc);
            const double r2 = std::hypot(m.x[mb.end] - mb.xc, m.y[mb.end] - mb.yc);
            if (r1 < kMinLength || std::fabs(r1 - r2) > 1e-3 * r1)
                return fail("弧形杆件的圆心有误");
        }
        m.members.push_back(mb);
    }
    if (!r.Next() || !frm::Tagged(r.line, "[SUPPORTS]", kMaxNodes, &n))
        return fail("支座数");
    for (int i = 0; i < n; ++i) {
        // an elastic support (code 5) adds its stiffness (kN/m, up to kFrmMaxSpring)
        // and direction (degrees)
        if (!r.Next() || !(frm::Fields(r.line, v, 2) || frm::Fields(r.line, v, 4, kFrmMaxSpring)) ||
            !frm::IntIn(v[0], 1, nn) || !frm::IntIn(v[1], 1, 5))
            return fail("支座数据");
        // The line is parsed again with four values, since the first test also accepts a two-value
        // line and would then leave v[2] and v[3] holding numbers from an earlier line.
        if (v[1] == 5) {
            if (!frm::Fields(r.line, v, 4, kFrmMaxSpring) || !(v[2] > 0) || !frm::Finite(v[3]))
                return fail("弹性支座数据");
            m.springs.push_back({int(v[0]) - 1, v[2], v[3]});
        } else if (!frm::Fields(r.line, v, 2)) {
            return fail("支座数据");
        }
        // An elastic support is entered here as well as in springs. The list feeds the fix points
        // of STRUC_LD.FB, and main_yxy passes over code 5 when it fixes directions.
        m.supports.push_back({int(v[0]) - 1, int(v[1])});
    }
    if (!r.Next() || !frm::Tagged(r.line, "[LOADS]", kMaxLoads, &n))
        return fail("荷载数");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 8) ||
            !frm::IntIn(v[0], 1, int(m.members.size())) || !(v[1] == 1 || v[1] == 2 || v[1] == 8) ||
            !frm::IntIn(v[2], 1, kFrmCases))
            return fail("杆件荷载数据");
        const Load ld{int(v[0]) - 1, int(v[1]), int(v[2]), {v[3], v[4], v[5], v[6], v[7]}};
        const double L = MemberLength(m, m.members[ld.member]);
        // A point load is treated as a stretch of zero length, so one test covers both ends for
        // every load type. The negated form also refuses a NaN.
        const double a = ld.v[2], b = ld.type == 8 ? ld.v[3] : a;
        if (!(a >= -kPosTol && b <= L + kPosTol && a <= b))
            return fail("荷载位置超出杆件长度");
        m.loads.push_back(ld);
        // Positions inside the tolerance are pulled back onto the member: with a length of 6 m, a
        // load at 6.004 is accepted and stored at 6.0. Without this it would lie beyond the last
        // element.
        m.loads.back().v[2] = std::clamp(a, 0.0, L);
        if (ld.type == 8)
            m.loads.back().v[3] = std::clamp(b, 0.0, L);
    }
    if (!r.Next() || !frm::Tagged(r.line, "[NODE_LOADS]", kMaxLoads, &n))
        return fail("结点荷载数");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 5) || !frm::IntIn(v[0], 1, nn) ||
            !frm::IntIn(v[1], 1, kFrmCases))
            return fail("结点荷载数据");
        m.nodeLoads.push_back({int(v[0]) - 1, int(v[1]), {v[2], v[3], v[4]}});
    }
    if (!r.Next() || r.line != "[END]")
        return fail("缺少结束标记");
    return true;
}

// One chord element: nodes, geometry, stiffness in its own axes
// [u1, v1, θ1, u2, v2, θ2] (x along the chord, y its left normal, θ anticlockwise).
struct Element {
    int n1, n2, member;
    // On an arc, s1 - s0 is longer than the chord L; ElementLoads uses the ratio of the two to
    // convert positions.
    double s0, s1;  // the stretch of the member it stands for (along the member)
    double L, c, s; // chord length and direction cosines
    double k[6][6];
};

// Fills the stiffness of a slender beam, with axial and bending parts uncoupled and no shear
// deformation. Needs e.L to be set and positive, because L, L² and L³ are divisors.
void MakeStiffness(Element &e, const Member &mb) {
    std::memset(e.k, 0, sizeof e.k);
    const double L = e.L, EA = mb.E * mb.A / L, EI = mb.E * mb.I;
    e.k[0][0] = e.k[3][3] = EA, e.k[0][3] = e.k[3][0] = -EA;
    // Places the 4 × 4 bending block at v1, θ1, v2 and θ2, leaving rows 0 and 3 to the axial
    // terms.
    const int bi[4] = {1, 2, 4, 5};
    const double kb[4][4] = {
        {12 * EI / (L * L * L), 6 * EI / (L * L), -12 * EI / (L * L * L), 6 * EI / (L * L)},
        {6 * EI / (L * L), 4 * EI / L, -6 * EI / (L * L), 2 * EI / L},
        {-12 * EI / (L * L * L), -6 * EI / (L * L), 12 * EI / (L * L * L), -6 * EI / (L * L)},
        {6 * EI / (L * L), 2 * EI / L, -6 * EI / (L * L), 4 * EI / L}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            e.k[bi[i]][bi[j]] = kb[i][j];
}

// Equivalent end loads (local axes) of one member load on one element.
// Positions along the member map linearly onto the chord; intensities are
// scaled so that the resultant over the stretch is kept.
void ElementLoads(const Element &e, const Load &ld, double f[6]) {
    const double span = e.s1 - e.s0, scale = span / e.L, L = e.L;
    // Spreads a transverse force over the end forces and moments by the cubic shape functions of
    // the beam. At mid-span, t = 0.5 gives P/2 at each end and moments of +PL/8 and -PL/8. The
    // results are added to f, so the caller must start from zeros.
    auto hermite = [&](double x, double P) { // transverse force P (local y) at x from the start
        const double t = x / L;
        f[1] += P * (1 - 3 * t * t + 2 * t * t * t);
        f[2] += P * L * (t - 2 * t * t + t * t * t);
        f[4] += P * (3 * t * t - 2 * t * t * t);
        f[5] += P * L * (-t * t + t * t * t);
    };
    if (ld.type == 1 || ld.type == 2) {
        const double a = ld.v[2];
        // a load on a shared station goes to the element that starts there (or the last one)
        if (a < e.s0 - 1e-12 || a > e.s1 + 1e-12)
            return;
        const double x = std::clamp((a - e.s0) / scale, 0.0, L);
        if (ld.type == 1) {
            // A positive load acts against local y, which is downwards on a member that runs from
            // left to right; hence the minus sign. The sense turns with the direction of the
            // member.
            hermite(x, -ld.v[1]);
        } else { // couple M: derivatives of the shape functions
            // A couple does work on the slope of the beam, so it takes the derivatives of the
            // functions above. At mid-span that is -1.5M/L and +1.5M/L for the end forces and -M/4
            // for both end moments.
            const double t = x / L, M = ld.v[1];
            f[1] += M * (-6 * t + 6 * t * t) / L;
            f[2] += M * (1 - 4 * t + 3 * t * t);
            f[4] += M * (6 * t - 6 * t * t) / L;
            f[5] += M * (-2 * t + 3 * t * t);
        }
        return;
    }
    // Cuts the loaded stretch down to the part on this element, so a load crossing several
    // elements is shared out piece by piece. An element outside the stretch gets b <= a and adds
    // nothing.
    const double a = std::max(ld.v[2], e.s0), b = std::min(ld.v[3], e.s1);
    const double len = ld.v[3] - ld.v[2];
    if (b <= a)
        return;
    // Three Gauss points integrate polynomials up to degree five exactly. A linear intensity times
    // a cubic shape function has degree four, so the end loads carry no integration error.
    static const double gx[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double gw[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    for (int i = 0; i < 3; ++i) {
        const double s = a + (gx[i] + 1) / 2 * (b - a);
        // The intensity is interpolated over the whole load, not over the clipped part, so
        // neighbouring elements agree where they meet.
        const double q = len > 0 ? ld.v[1] + (ld.v[4] - ld.v[1]) * (s - ld.v[2]) / len : ld.v[1];
        // The weight uses the length along the member while the position is scaled to the chord,
        // which keeps the resultant. For q = 10 over a stretch of 0.5, the three forces are about
        // 1.39, 2.22 and 1.39, together 5.
        hermite((s - e.s0) / scale, -q * gw[i] * (b - a) / 2);
    }
}

struct Mesh {
    int nodes = 0;
    std::vector<double> x, y;
    std::vector<Element> el;
    std::vector<std::array<int, kFrmStations>> station; // node of each station
    std::vector<std::array<int, kFrmStations>>
        stationEl; // element giving station forces (start side)
    std::vector<int> firstEl, elCount;
};

// Cuts each member into elements between stations, with several chords per interval on an arc. The
// model's nodes keep their indices at the front of the mesh and the new ones follow, so support,
// spring and load node indices stay valid here unchanged.
void BuildMesh(const Model &m, Mesh &mesh) {
    mesh.x = m.x, mesh.y = m.y;
    mesh.nodes = int(m.x.size());
    size_t parts = 0;
    for (const Member &mb : m.members)
        parts += (kFrmStations - 1) * (mb.arc ? kChordsPerStation : 1);
    mesh.el.reserve(parts);
    mesh.x.reserve(mesh.x.size() + parts), mesh.y.reserve(mesh.y.size() + parts);
    mesh.station.reserve(m.members.size()), mesh.stationEl.reserve(m.members.size());
    for (size_t mi = 0; mi < m.members.size(); ++mi) {
        const Member &mb = m.members[mi];
        const double x1 = m.x[mb.start], y1 = m.y[mb.start], x2 = m.x[mb.end], y2 = m.y[mb.end];
        const int parts = (kFrmStations - 1) * (mb.arc ? kChordsPerStation : 1);
        double a0 = 0, sweep = 0, R = 0;
        if (mb.arc)
            sweep = Sweep(mb, x1, y1, x2, y2, &a0), R = std::hypot(x1 - mb.xc, y1 - mb.yc);
        const double total = MemberLength(m, mb);
        std::vector<int> node(parts + 1);
        // The ends reuse the model's nodes, including their rotation, so members that meet at a
        // node are rigidly joined there. Only the points between them get new nodes.
        node[0] = mb.start, node[parts] = mb.end;
        for (int k = 1; k < parts; ++k) {
            const double t = double(k) / parts;
            mesh.x.push_back(mb.arc ? mb.xc + R * std::cos(a0 + t * sweep) : x1 + t * (x2 - x1));
            mesh.y.push_back(mb.arc ? mb.yc + R * std::sin(a0 + t * sweep) : y1 + t * (y2 - y1));
            node[k] = mesh.nodes++;
        }
        mesh.firstEl.push_back(int(mesh.el.size()));
        mesh.elCount.push_back(parts);
        for (int k = 0; k < parts; ++k) {
            Element e{};
            e.n1 = node[k], e.n2 = node[k + 1], e.member = int(mi);
            // The end of one element and the start of the next come from the same expression, so
            // they are equal to the last bit and leave no gap between stretches.
            e.s0 = total * k / parts, e.s1 = total * (k + 1) / parts;
            const double dx = mesh.x[e.n2] - mesh.x[e.n1], dy = mesh.y[e.n2] - mesh.y[e.n1];
            e.L = std::hypot(dx, dy), e.c = dx / e.L, e.s = dy / e.L;
            MakeStiffness(e, mb);
            mesh.el.push_back(e);
        }
        std::array<int, kFrmStations> st{}, se{};
        // One element per station interval on a straight member, kChordsPerStation on an arc;
        // station 2 of an arc is thus at local node 8 and element 8.
        const int per = parts / (kFrmStations - 1);
        for (int j = 0; j < kFrmStations; ++j) {
            st[j] = node[j * per];
            // No element starts at the last station, so the index is held to the member's last
            // element. main_yxy then reads that element at its far end.
            se[j] = mesh.firstEl.back() + std::min(j * per, parts - 1);
        }
        mesh.station.push_back(st);
        mesh.stationEl.push_back(se);
    }
}

// Global [ux, uy, θ] of both nodes to the element's own axes.
void ToLocal(const Element &e, const double g[6], double l[6]) {
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        l[o] = e.c * g[o] + e.s * g[o + 1];
        l[o + 1] = -e.s * g[o] + e.c * g[o + 1];
        l[o + 2] = g[o + 2];
    }
}
void ToGlobal(const Element &e, const double l[6], double g[6]) {
    for (int n = 0; n < 2; ++n) {
        const int o = 3 * n;
        g[o] = e.c * l[o] - e.s * l[o + 1];
        g[o + 1] = e.s * l[o] + e.c * l[o + 1];
        g[o + 2] = l[o + 2];
    }
}
// The run's own files, in its private folder, no sync (they are rebuilt by
// every run and never outlive it).
bool WriteScratch(const char *name, const std::string &bytes, const void *more = nullptr,
                  size_t moreSize = 0) {
    KvScratchWriter f(name);
    if (!f.ok())
        return false;
    f.text() = bytes;
    // An empty force table has no bytes to append, and its data pointer may be null, so the append
    // is left out.
    if (moreSize)
        f.text().append(static_cast<const char *>(more), moreSize);
    return f.Close();
}
} // namespace

// Prepares the run: reads the input, writes the member and support table to STRUC_LD.FB and keeps
// the model for main_yxy, which must be called afterwards. Returns 1 on success and 0 on failure.
int FB_DATE_Frm::main_date(const char *file) {
    KvRemoveRunScratch("FORCE.FB"); // never read an earlier run's forces
    KvRemoveRunScratch("STRUC_LD.FB");
    // Cleared before reading, so that after a failed read main_yxy finds no data instead of
    // solving the previous frame.
    g_model = Model{};
    Model m;
    if (!ReadInput(file ? file : "YXY_JS.DAT", m))
        return 0;
    // The layout is read back by struc_ld_file_Frm: member count, tagged support count, supports,
    // then one line per member. Any change here needs the same change there.
    std::string t = std::to_string(m.members.size()) + "\n[FIXPOINTS]," +
                    std::to_string(m.supports.size()) + "\n";
    for (const auto &s : m.supports)
        t += frm::Num(m.x[s.first]) + "," + frm::Num(m.y[s.first]) + "," +
             std::to_string(s.second) + "\n";
    t += "[BEAMS]\n";
    for (const Member &mb : m.members) {
        // The order of these values is the record that beam() hands out. The arc flag is stored as
        // 1 for straight and 2 for arc, the range the reader checks.
        const double v[kFrmStrucValues] = {double(mb.arc + 1),
                                           double(mb.material),
                                           double(mb.kind),
                                           double(mb.group),
                                           mb.H,
                                           mb.B,
                                           mb.E / 1000.0,
                                           double(mb.hidden),
                                           mb.xc,
                                           mb.yc,
                                           double(mb.grade),
                                           m.x[mb.start],
                                           m.y[mb.start],
                                           m.x[mb.end],
                                           m.y[mb.end]};
        for (int k = 0; k < kFrmStrucValues; ++k)
            t += frm::Num(v[k]) + (k + 1 < kFrmStrucValues ? "," : "\n");
    }
    if (!WriteScratch("STRUC_LD.FB", t)) {
        KvTellScratchNotWritten("有限元文件", "STRUC_LD.FB");
        return 0;
    }
    m.ready = true;
    g_model = std::move(m);
    return 1;
}

// Builds the mesh, factors the stiffness matrix once, solves each case with it and writes the
// station forces to FORCE.FB. The old file is removed first, so an early return leaves no forces
// behind.
int YXY_Frm::main_yxy() {
    KvRemoveRunScratch("FORCE.FB");
    if (!g_model.ready) {
        tell_error(301, "有限元数据未准备 !");
        return 0;
    }
    const Model &m = g_model;
    Mesh mesh;
    BuildMesh(m, mesh);
    const int ndof = 3 * mesh.nodes;
    std::vector<char> fixed(ndof, 0);
    for (const auto &s : m.supports) {
        // Codes fix directions as follows: 1 holds x and y, 2 holds y only, 3 holds x, y and
        // rotation, 4 holds x and rotation.
        const int o = 3 * s.first;
        if (s.second == 5)
            continue; // a spring, assembled below
        if (s.second == 1 || s.second == 3 || s.second == 4)
            fixed[o] = 1;
        if (s.second <= 3)
            fixed[o + 1] = 1;
        if (s.second >= 3)
            fixed[o + 2] = 1;
    }
    // Fixed directions keep -1 and drop out of the equations; the free ones are numbered in
    // sequence. A first node with code 1 gives -1, -1, 0. Every use of eq as an index must
    // therefore test for a negative value.
    std::vector<int> eq(ndof, -1);
    int neq = 0;
    for (int d = 0; d < ndof; ++d)
        if (!fixed[d])
            eq[d] = neq++;

    std::vector<Eigen::Triplet<double>> trip;
    // 21 is the number of terms in the lower triangle of a 6 × 6 matrix, diagonal included.
    trip.reserve(mesh.el.size() * 21);
    for (const Element &e : mesh.el) {
        // K = Tᵀ k T with T the rotation of each node block
        double T[6][6] = {};
        for (int n = 0; n < 2; ++n) {
            const int o = 3 * n;
            T[o][o] = e.c, T[o][o + 1] = e.s, T[o + 1][o] = -e.s, T[o + 1][o + 1] = e.c,
            T[o + 2][o + 2] = 1;
        }
        double kT[6][6], K[6][6];
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double s = 0;
                for (int k = 0; k < 6; ++k)
                    s += e.k[i][k] * T[k][j];
                kT[i][j] = s;
            }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double s = 0;
                for (int k = 0; k < 6; ++k)
                    s += T[k][i] * kT[k][j];
                K[i][j] = s;
            }
        const int dof[6] = {3 * e.n1, 3 * e.n1 + 1, 3 * e.n1 + 2,
                            3 * e.n2, 3 * e.n2 + 1, 3 * e.n2 + 2};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                if (eq[dof[i]] >= eq[dof[j]] && eq[dof[j]] >= 0 && K[i][j] != 0) // lower triangle
                    trip.emplace_back(eq[dof[i]], eq[dof[j]], K[i][j]);
    }
    for (const Model::Spring &sp : m.springs) {
        // Projects the spring onto x and y. With k = 1000 at 30° the terms are 750 for x, 433 for
        // the coupling and 250 for y; movement across the spring's direction stays free.
        const double c = std::cos(sp.angle * kPi / 180), s = std::sin(sp.angle * kPi / 180);
        const double k[2][2] = {{sp.k * c * c, sp.k * c * s}, {sp.k * c * s, sp.k * s * s}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const int di = eq[3 * sp.node + i], dj = eq[3 * sp.node + j];
                if (di >= dj && dj >= 0 && k[i][j] != 0)
                    trip.emplace_back(di, dj, k[i][j]);
            }
    }
    // Cases: 0 the combination, then 1..n as given; none without any load.
    int ncase = 0;
    for (const Load &l : m.loads)
        ncase = std::max(ncase, l.lc);
    for (const NodeLoad &l : m.nodeLoads)
        ncase = std::max(ncase, l.lc);
    // The highest case number in use sets the count, so gaps are solved too: loads in cases 1 and
    // 3 give four stored cases, and case 2 comes out as zeros. With no load at all the file holds
    // a header and no records.
    const int stored = ncase > 0 ? ncase + 1 : 0;
    std::vector<float> out(size_t(stored) * m.members.size() * kFrmForceValues, 0.0f);
    // The supports are checked whatever the loads: a frame that can move
    // without straining is no structure, loaded or not.
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt;
    if (neq > 0) {
        Eigen::SparseMatrix<double> K(neq, neq);
        // Triplets that fall on the same position are summed, and that is what joins the elements
        // and springs at a shared node.
        K.setFromTriplets(trip.begin(), trip.end());
        ldlt.compute(K);
        double maxDiag = 0;
        for (int i = 0; i < neq; ++i)
            maxDiag = std::max(maxDiag, std::fabs(K.coeff(i, i)));
        // Rounding can turn the zero pivot of a mechanism into a tiny number that the
        // factorisation accepts, so success alone proves nothing and the pivots are tested too.
        // The negated comparison also catches a NaN.
        bool singular = ldlt.info() != Eigen::Success;
        if (!singular) {
            const auto D = ldlt.vectorD();
            for (int i = 0; i < neq && !singular; ++i)
                if (!(std::fabs(D[i]) > kSingularPivot * maxDiag))
                    singular = true;
        }
        if (singular) {
            tell_error(301, "框架结构为机构(约束不足), 无法计算 !");
            return 0;
        }
    }
    if (stored > 0 && neq > 0) {
        // element equivalent loads (local) of every member load, spread over the cases below
        struct ElLoad {
            int el, lc;
            double f[6];
        };
        std::vector<ElLoad> elLoads;
        // Groups the loads by member so that each element looks only at its own.
        std::vector<std::vector<int>> memberLoads(m.members.size());
        for (size_t i = 0; i < m.loads.size(); ++i)
            memberLoads[m.loads[i].member].push_back(int(i));
        for (size_t ei = 0; ei < mesh.el.size(); ++ei) {
            const Element &e = mesh.el[ei];
            for (int li : memberLoads[e.member]) {
                const Load &ld = m.loads[li];
                const bool last = int(ei) == mesh.firstEl[e.member] + mesh.elCount[e.member] - 1;
                // a point load on a station shared by two elements belongs to the later one
                if ((ld.type == 1 || ld.type == 2) && !last && ld.v[2] >= e.s1 - 1e-9 * (e.s1 + 1))
                    continue;
                if ((ld.type == 1 || ld.type == 2) && ld.v[2] < e.s0 - 1e-9 * (e.s1 + 1))
                    continue;
                ElLoad el{int(ei), ld.lc, {}};
                ElementLoads(e, ld, el.f);
                elLoads.push_back(el);
            }
        }
        Eigen::VectorXd rhs(neq), u;
        std::vector<double> ug(ndof), fe(mesh.el.size() * 6);
        for (int c = 0; c < stored; ++c) {
            rhs.setZero();
            for (const NodeLoad &l : m.nodeLoads) {
                // Case 0 weights every load by the factor of its case; case c takes only its own
                // loads, unfactored. With factors 1.2 and 1.4, forces of 10 in case 1 and 5 in
                // case 2 add up to 19 in case 0.
                const double w = c == 0 ? m.factor[l.lc - 1] : (l.lc == c ? 1.0 : 0.0);
                for (int k = 0; k < 3; ++k)
                    if (eq[3 * l.node + k] >= 0)
                        rhs[eq[3 * l.node + k]] += w * l.f[k];
            }
            // fe is rebuilt for each case and must survive the solve, because the force recovery
            // below subtracts it again.
            std::fill(fe.begin(), fe.end(), 0.0);
            for (const ElLoad &l : elLoads) {
                const double w = c == 0 ? m.factor[l.lc - 1] : (l.lc == c ? 1.0 : 0.0);
                if (w != 0)
                    for (int k = 0; k < 6; ++k)
                        fe[size_t(l.el) * 6 + k] += w * l.f[k];
            }
            for (size_t ei = 0; ei < mesh.el.size(); ++ei) {
                const Element &e = mesh.el[ei];
                double g[6];
                ToGlobal(e, &fe[ei * 6], g);
                const int dof[6] = {3 * e.n1, 3 * e.n1 + 1, 3 * e.n1 + 2,
                                    3 * e.n2, 3 * e.n2 + 1, 3 * e.n2 + 2};
                for (int k = 0; k < 6; ++k)
                    if (eq[dof[k]] >= 0)
                        rhs[eq[dof[k]]] += g[k];
            }
            u = ldlt.solve(rhs);
            // Spreads the solution back over all directions, with zero where a support holds the
            // node.
            for (int d = 0; d < ndof; ++d)
                ug[d] = eq[d] >= 0 ? u[eq[d]] : 0.0;
            for (size_t mi = 0; mi < m.members.size(); ++mi) {
                const Member &mb = m.members[mi];
                // Records are ordered by case and then by member: with three members, the third
                // member of case 1 is record 5. force_file_Frm::read_beam depends on this order to
                // copy a case as one block.
                float *rec = &out[(size_t(c) * m.members.size() + mi) * kFrmForceValues];
                rec[0] = float(mb.no), rec[1] = float(mb.start + 1), rec[2] = float(mb.end + 1);
                rec[3] =
                    float(std::hypot(m.x[mb.end] - m.x[mb.start], m.y[mb.end] - m.y[mb.start]));
                double a0 = 0, sweep = 0;
                if (mb.arc)
                    sweep = Sweep(mb, m.x[mb.start], m.y[mb.start], m.x[mb.end], m.y[mb.end], &a0);
                for (int j = 0; j < kFrmStations; ++j) {
                    const int ei = mesh.stationEl[mi][j];
                    const Element &e = mesh.el[ei];
                    const int dof[6] = {3 * e.n1, 3 * e.n1 + 1, 3 * e.n1 + 2,
                                        3 * e.n2, 3 * e.n2 + 1, 3 * e.n2 + 2};
                    double g[6], l[6], f[6];
                    for (int k = 0; k < 6; ++k)
                        g[k] = ug[dof[k]];
                    ToLocal(e, g, l);
                    for (int i = 0; i < 6; ++i) {
                        // End forces are stiffness times displacement minus the equivalent loads.
                        // Without the subtraction a loaded element with both ends held would show
                        // no forces; with it, a downward load of 6 spread evenly gives 3 upwards
                        // at each end.
                        double s = -fe[ei * 6 + i];
                        for (int k = 0; k < 6; ++k)
                            s += e.k[i][k] * l[k];
                        f[i] = s;
                    }
                    const bool endSide = j == kFrmStations - 1;
                    // end forces on the element → section forces; M tension on the right-hand side
                    double N = endSide ? f[3] : -f[0];
                    double V = endSide ? -f[4] : f[1];
                    if (mb.arc) { // to the arc's tangent at the station
                        const double t = a0 + sweep * j / (kFrmStations - 1), tx = -std::sin(t),
                                     ty = std::cos(t);
                        // cd and sd are the cosine and sine of the angle from the chord to the
                        // tangent. A chord cuts its arc at half its own sweep, so a 2° chord is 1°
                        // off at the station. The moment needs no such turn.
                        const double cd = e.c * tx + e.s * ty, sd = e.c * ty - e.s * tx;
                        const double n2 = N * cd - V * sd; // the face force is −N·e + V·n
                        // V has to be computed before N is overwritten, since both formulas use
                        // the old pair.
                        V = N * sd + V * cd, N = n2;
                    }
                    const double M = endSide ? f[5] : -f[2];
                    const int node = mesh.station[mi][j];
                    rec[kFfM + j] = float(M), rec[kFfN + j] = float(N), rec[kFfV + j] = float(V);
                    // Displacements are stored in global axes, also for sloping members and arcs,
                    // and are converted from metres to millimetres.
                    rec[kFfUx + j] = float(ug[3 * node] * 1000.0),
                                rec[kFfUy + j] = float(ug[3 * node + 1] * 1000.0);
                }
            }
        }
    }
    // FORCE.FB: magic, case and member counts (int32), then floats.
    std::string head(kForceMagic);
    // The counts are copied as raw bytes in the machine's own order, and the reader copies them
    // back the same way.
    const int32_t counts[2] = {int32_t(stored), int32_t(m.members.size())};
    head.append(reinterpret_cast<const char *>(counts), sizeof counts);
    if (!WriteScratch("FORCE.FB", head, out.data(), out.size() * sizeof(float))) {
        KvTellScratchNotWritten("有限元内力文件", "FORCE.FB");
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- readers

struc_ld_file_Frm::struc_ld_file_Frm(const char *name) {
    frm::Lines r;
    r.name = name ? name : "STRUC_LD.FB";
    if (!KvReadTextFile(KvRunScratchPath(r.name.c_str()), r.text, KvReadKind::FrameSolve))
        return;
    double v[kFrmStrucValues];
    int n = 0;
    if (!r.Next() || !frm::Fields(r.line, v, 1) || !frm::IntIn(v[0], 0, kMaxMembers))
        return;
    const int count = int(v[0]);
    if (!r.Next() || !frm::Tagged(r.line, "[FIXPOINTS]", kMaxNodes, &n))
        return;
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 3))
            return;
        m_fix.push_back({float(v[0]), float(v[1]), float(v[2])});
    }
    if (!r.Next() || r.line != "[BEAMS]")
        return;
    for (int i = 0; i < count; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, kFrmStrucValues) || !frm::IntIn(v[0], 1, 2) ||
            !frm::IntIn(v[1], 1, 2))
            return;
        for (double x : v)
            m_rec.push_back(float(x));
    }
    m_count = count;
    m_ok = true;
}

// The constructor has already read the supports and members, so neither call has work left; the 1
// does not depend on m_ok.
int struc_ld_file_Frm::read_fixpoint() {
    return 1;
}
int struc_ld_file_Frm::read_beam() {
    return 1;
}
// Returns a pointer into the object's own table, valid only while the object lives, or null for an
// index out of range.
const float *struc_ld_file_Frm::beam(int i) const {
    return i >= 0 && i < m_count ? &m_rec[size_t(i) * kFrmStrucValues] : nullptr;
}

force_file_Frm::force_file_Frm(const char *name) {
    if (!KvReadBinaryFile(KvRunScratchPath(name ? name : "FORCE.FB"), m_bytes,
                          KvReadKind::FrameForces))
        return;
    // Eight characters of magic and two 4-byte counts make a header of 16 bytes.
    const size_t head = std::strlen(kForceMagic) + 8;
    if (m_bytes.size() < head || m_bytes.compare(0, std::strlen(kForceMagic), kForceMagic) != 0)
        return;
    int32_t c[2];
    std::memcpy(c, m_bytes.data() + std::strlen(kForceMagic), sizeof c);
    // One more than kFrmCases is allowed because case 0, the combination, is stored ahead of the
    // others. Negative counts must go before the casts to size_t below, which would turn them into
    // huge values.
    if (c[0] < 0 || c[0] > kFrmCases + 1 || c[1] < 0 || c[1] > kMaxMembers)
        return;
    // The size must match exactly, so read_beam can copy any case without checking the bounds
    // again.
    if (m_bytes.size() != head + size_t(c[0]) * size_t(c[1]) * kFrmForceValues * sizeof(float))
        return;
    m_cases = c[0], m_beams = c[1];
    m_ok = true;
}

// Loads one case into m_rec, 0 being the combination. The previous case is dropped first, so after
// a failed call beam() returns null and not old forces.
int force_file_Frm::read_beam(int loadCase) {
    free_beam();
    if (!m_ok || loadCase < 0 || loadCase >= m_cases)
        return 0;
    const size_t n = size_t(m_beams) * kFrmForceValues;
    m_rec.resize(n);
    // The floats are copied out because their place in the byte string need not be aligned for
    // direct access.
    if (n > 0) // a file of no members holds no forces
        std::memcpy(m_rec.data(),
                    m_bytes.data() + std::strlen(kForceMagic) + 8 +
                        size_t(loadCase) * n * sizeof(float),
                    n * sizeof(float));
    // One infinite or NaN value rejects the whole case, so callers of beam() never meet one.
    for (float x : m_rec)
        if (!std::isfinite(x)) {
            free_beam();
            return 0;
        }
    m_loaded = loadCase;
    return 1;
}

// The pointer stays valid only until the next read_beam or free_beam, both of which empty or
// refill the table behind it.
const float *force_file_Frm::beam(int i) const {
    return m_loaded >= 0 && i >= 0 && i < m_beams ? &m_rec[size_t(i) * kFrmForceValues] : nullptr;
}

void force_file_Frm::free_beam() {
    m_rec.clear();
    m_loaded = -1;
}
