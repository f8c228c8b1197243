// Test-only lining shapes, a chain with its flags for the chain driver, a message log,
// record-file edits for refusal tables, the module's calculator wired to an input.
#pragma once

#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"

#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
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

// The module's calculator on an input, with a fresh result record, to build
// the section of one situation.
struct ModuleSection {
    CChenQiResult res;
    CChenQiJiSuan calc;
    explicit ModuleSection(CChenQiData0 &in) {
        res.input = &in;
        res.ResetLines();
        calc.data = &in;
        calc.result = &res;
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

// A section with only a top pressure p (on the horizontal projection).
inline void TopLoadOnly(CChenQiData &sec, float p) {
    ClearLoads(sec);
    sec.loads.topSide = sec.loads.topMiddle = sec.loads.topRight = p;
}

// Rock pressure pv on top and at the bottom and ph on both sides, nothing
// else; the crown grouting angle 90° and the roof grouting start 0 leave the
// loads symmetric about both axes.
inline void SymmetricRockLoads(CChenQiData &sec, float pv, float ph) {
    ClearLoads(sec);
    CHeZaiCanShu &l = sec.loads;
    l.topSide = l.topMiddle = l.topRight = pv;
    l.bottomSide = l.bottomMiddle = l.bottomRight = pv;
    l.lateralLeftUpper = l.lateralLeftLower = l.lateralRightUpper = l.lateralRightLower = ph;
    l.selfWeightOn = 0;
    l.crownGroutAngle = 90;
    l.roofGroutStart = 0;
}

// Seismic action with every factor 1 (importance, situation, partial).
inline void SeismicOn(CChenQiData &sec) {
    sec.seismic.on = 1;
    sec.situation.codeIndex = 1;
    sec.situation.gamma0Ultimate = 1;
    sec.zuhe.rows[kLoadSeismic].compute = 1;
    sec.zuhe.rows[kLoadSeismic].partial = 1;
}

// What was written to a report file.
inline std::string ReadAll(FILE *fp) {
    fflush(fp);
    std::string s;
    rewind(fp);
    char buf[4096];
    size_t k;
    while ((k = fread(buf, 1, sizeof buf, fp)) > 0)
        s.append(buf, k);
    return s;
}

// A lining's calculation: its return code and what it wrote.
struct CalcRun {
    std::string report;
    int rc = 0;
};
inline CalcRun RunCalculation(CLining &lin) {
    FILE *fp = tmpfile();
    CalcRun r;
    r.rc = lin.Calculate(fp);
    r.report = ReadAll(fp);
    fclose(fp);
    return r;
}
inline CalcRun RunCalculation(CChenQiData &sec) {
    return RunCalculation(*sec.GetLining());
}

// What the section's lining writes when it calculates (expected to succeed).
inline std::string CalculateReport(CChenQiData &sec) {
    const CalcRun r = RunCalculation(sec);
    EXPECT_EQ(0, r.rc);
    return r.report;
}

// Computes the section on its own as the given type under a file base
// (report, drawings); the report.
inline std::string ComputeOnItsOwn(CChenQiData &sec, int type, const std::string &base) {
    sec.traceOn = 0;
    sec.sectionType = type;
    sec.SetFileName(base);
    FILE *fp = tmpfile();
    EXPECT_EQ(1, sec.WriteCalcReport(fp)) << type;
    const std::string report = ReadAll(fp);
    fclose(fp);
    return report;
}

// A new empty work directory for the section's files while the test runs.
struct WorkDir {
    std::string old = G_strWorkPath;
    std::filesystem::path dir;
    explicit WorkDir(const char *name) : dir(KvTestTempDir(name)) { G_strWorkPath = dir.string(); }
    ~WorkDir() { G_strWorkPath = old; }
};

// The text entities of that content in a drawing.
inline std::vector<const DxfEntity *> Texts(const DXF &d, const std::string &t) {
    std::vector<const DxfEntity *> out;
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == t)
            out.push_back(&e);
    return out;
}
inline bool HasText(const CBase_SGT &pen, const std::string &t) {
    return !Texts(pen, t).empty();
}

// A chain under test with its spring flags and node states (n + 1 per
// member, members consecutive, U, V, W in metres and radians).
struct TestChain {
    LiningChain chain;
    std::vector<int> nodeFlags, midFlags;
    std::vector<double> nodes;

    using Runner = std::function<int(const int *, const int *, double *, double *)>;
    // A member of n segments of length h whose flags are all `flag`.
    void Add(Runner run, int n, float h, float jointAngle, float radius, float spring, int flag) {
        LiningChainMember m;
        m.run = std::move(run), m.n = n, m.segmentLength = h, m.jointAngle = jointAngle;
        m.radius = radius, m.spring = spring;
        chain.members.push_back(m);
        nodeFlags.insert(nodeFlags.end(), n + 1, flag);
        midFlags.insert(midFlags.end(), n, flag);
    }
    // The same end condition of CLining::GetBoundaryMatrix at both ends.
    void Ends(int kind) {
        CLining::GetBoundaryMatrix(kind, chain.start.rows);
        CLining::GetBoundaryMatrix(kind, chain.end.rows);
    }
    int Solve(CLining &lin) {
        nodes.assign(6 * chain.NodeCount(), 0.0);
        return lin.SolveChain(chain, nodeFlags.data(), midFlags.data(), nodes.data());
    }
    double At(int node, int component) const { return nodes[6 * node + component]; }
};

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

// The section's current shape refuses to calculate before anything is
// written: −1, an empty report and one code-201 message that holds `named`.
inline void ExpectRefusedNaming(CChenQiData &sec, const std::string &named) {
    MessageLog log;
    FILE *fp = tmpfile();
    EXPECT_EQ(-1, sec.GetLining()->Calculate(fp)) << named;
    EXPECT_TRUE(ReadAll(fp).empty()) << named;
    fclose(fp);
    JS_ERROR_CODE = 0;
    ASSERT_EQ(1, log.Count(201)) << named;
    EXPECT_NE(std::string::npos, log.msgs.back().second.find(named)) << log.msgs.back().second;
}

// Each row's change to the default section of `type` (the shape `shape` of
// the section) is refused before anything is written, naming `named`.
template <class L> struct ShapeRefusal {
    const char *named;
    void (*apply)(L &);
};
template <class L>
void ExpectShapeRefusals(int type, L CChenQiData::*shape,
                         std::initializer_list<ShapeRefusal<L>> rows) {
    for (const ShapeRefusal<L> &r : rows) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = type;
        r.apply(sec.*shape);
        ExpectRefusedNaming(sec, r.named);
    }
}

// The shape's parameter lines written and read back into `b`.
template <class L> void ParamsRoundTrip(L &a, L &b) {
    FILE *fp = tmpfile();
    ASSERT_EQ(0, a.SaveData(fp));
    rewind(fp);
    ASSERT_EQ(0, b.LoadData(fp));
    fclose(fp);
}

// The shape's parameter block of the report.
inline std::string ParamsReport(CLining &lin) {
    FILE *fp = tmpfile();
    EXPECT_EQ(0, lin.ReportParams(fp));
    const std::string rep = ReadAll(fp);
    fclose(fp);
    return rep;
}

// The report holds every member table heading, in the order given.
inline void ExpectTablesInOrder(const std::string &rep, std::initializer_list<const char *> heads) {
    size_t last = 0;
    const char *prev = nullptr;
    for (const char *h : heads) {
        const size_t at = rep.find(h);
        ASSERT_NE(std::string::npos, at) << h;
        if (prev) {
            EXPECT_LT(last, at) << prev << " before " << h;
        }
        last = at, prev = h;
    }
}

// A free closed section's left half between the symmetry cuts at its lowest
// point on the axis and at the apex, H above it, under pv from above and
// below (balanced on one horizontal projection) and ph from the sides: the
// two horizontal cut forces carry ph·H and the moments about the lowest
// point balance (N negative in compression):
//   N0 + NA = −ph·H,   MA − M0 = ph·H²/2 + NA·H,   QA = 0.
inline void ExpectFreeHalfInEquilibrium(const double *bottom, const double *apex, double H,
                                        double pv, double ph) {
    const double tol = 0.002 * (pv + ph) * H * H + 0.01;
    EXPECT_NEAR(-ph * H, bottom[0] + apex[0], tol / H) << pv;
    EXPECT_NEAR(ph * H * H / 2 + apex[0] * H, apex[2] - bottom[2], tol) << pv;
    EXPECT_NEAR(0, apex[1], 1e-6 * (pv + ph) * H + 1e-9);
}

// The default section of a three-member shape, freed of its rock springs by
// `free` and with its crown tapered to 0.45 m, under (pv, ph) = (80, 30),
// (0, 50) and (120, 0): its left half between the lowest point and the apex
// is in equilibrium.
template <class L>
void ExpectFreeKinkedHalvesInEquilibrium(L CChenQiData::*shape, void (*free)(L &)) {
    const int n = 20;
    struct Case {
        float pv, ph;
    } cases[] = {{80, 30}, {0, 50}, {120, 0}};
    for (const Case &cs : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        SymmetricRockLoads(sec, cs.pv, cs.ph);
        L &m = sec.*shape;
        free(m);
        m.crownThickness = 0.45f;
        std::vector<double> nodes;
        LiningIteration it;
        ASSERT_EQ(0, m.Analyse(n, nodes, it));
        ASSERT_EQ(0, it.failedPass) << it.failure << " " << cs.pv;
        ExpectFreeHalfInEquilibrium(&nodes[0], &nodes[6 * (3 * n + 2)], m.TotalHeight(), cs.pv,
                                    cs.ph);
    }
}

// A shape's half model and quarter model run on one section with n segments
// a member, then compared node by node against the half model's largest
// value of each component.
struct HalfAndQuarterRuns {
    std::vector<double> half, quarter;
    LiningIteration halfIt, quarterIt;
    double big[6] = {};

    template <class L> void Run(L &lin, int n, int halfMembers, int quarterMembers) {
        ASSERT_EQ(0, lin.Analyse(n, 0, half, halfIt));
        ASSERT_EQ(0, lin.Analyse(n, 1, quarter, quarterIt));
        ASSERT_EQ(0, halfIt.failedPass);
        ASSERT_EQ(0, quarterIt.failedPass);
        ASSERT_EQ(6u * halfMembers * (n + 1), half.size());
        ASSERT_EQ(6u * quarterMembers * (n + 1), quarter.size());
        for (size_t k = 0; k < half.size(); ++k)
            big[k % 6] = std::max(big[k % 6], std::fabs(half[k]));
    }
    // The first `components` of half node h and quarter node q agree within
    // `rel` of the half model's largest value.
    void ExpectSame(int h, int q, int components, const std::string &where,
                    double rel = 2e-3) const {
        for (int c = 0; c < components; ++c)
            EXPECT_NEAR(half[6 * h + c], quarter[6 * q + c], rel * big[c] + 1e-12)
                << where << " node " << h << " component " << c;
    }
    // The quarter node at half wall node j: the half's wall (member `wall`,
    // n segments over the height) is the quarter's members `wall` and
    // `wall` + 1 with n segments over each half height.
    static int QuarterWallNode(int wall, int n, int j) {
        return 2 * j <= n ? wall * (n + 1) + 2 * j : (wall + 1) * (n + 1) + (2 * j - n);
    }
};

// The lining's bounding rectangle (metres), every side written.
inline void ExpectBoundRect(CLining &lin, float left, float right, float top, float bottom,
                            const std::string &what = "") {
    CFRect r;
    r.left = r.right = r.top = r.bottom = std::nanf("");
    ASSERT_EQ(0, lin.GetBoundRect(&r)) << what;
    EXPECT_FLOAT_EQ(left, r.left) << what;
    EXPECT_FLOAT_EQ(right, r.right) << what;
    EXPECT_FLOAT_EQ(top, r.top) << what;
    EXPECT_FLOAT_EQ(bottom, r.bottom) << what;
}

// Named values against the figures worked by hand.
struct HandValue {
    const char *what;
    float got, want;
};
inline void ExpectHandValues(std::initializer_list<HandValue> rows, double tol) {
    for (const HandValue &r : rows)
        EXPECT_NEAR(r.want, r.got, tol) << r.what;
}

// The members form one chain: each starts where the one before ends.
template <class Members> void ExpectContinuousChain(const Members &members) {
    for (size_t k = 1; k < members.size(); ++k) {
        const NodeGeom a = members[k - 1].figure.at(1), b = members[k].figure.at(0);
        EXPECT_NEAR(a.x, b.x, 1e-4) << k;
        EXPECT_NEAR(a.y, b.y, 1e-4) << k;
    }
}

// Where a result or deformed-shape label stands. A case names a member end
// by its node index, its centre-line point and outward normal (metres, left
// half, from the shape's geometry worked by hand), the pass drawn, the sign
// of the values, and the text's place off the drawn point in text heights
// (or that it is nowhere).
struct LabelPoint {
    float x, y, nx, ny;
};
struct LabelCase {
    const char *name;
    int node;
    LabelPoint at;
    int pass;
    float sign;
    bool shown;
    float dx, dy;
};

// Draws the N diagram (or the deformed shape) of node states that tell the
// nodes apart, N = sign·(10 + j) kN and V = sign·(j + 1) mm at node j (U 0),
// at drawing scale 100, text height 40, N at 0.1 m/kN towards the inside,
// displacements × 100, and checks the case's label.
inline void ExpectLabelAt(CLining &lin, int n, int nodeCount, const LabelCase &c, bool deformed) {
    const float s = 100, th = 40;
    lin.drawingScale = s, lin.textHeight = th;
    lin.diagramScaleN = 10, lin.diagramFlipN = 0, lin.diagramScaleV = 100;
    std::vector<double> nodes(6 * nodeCount, 0.0);
    for (int j = 0; j < nodeCount; ++j) {
        nodes[6 * j] = c.sign * (10 + j);
        nodes[6 * j + 4] = c.sign * 0.001 * (j + 1);
    }
    CBase_SGT pen;
    const int rc = deformed ? lin.DrawDeformedShape(&pen, n, nodes.data(), c.pass)
                            : lin.DrawResultDiagram(&pen, 0, n, nodes.data(), c.pass);
    ASSERT_EQ(0, rc) << c.name;
    const double *node = &nodes[6 * c.node];
    char txt[64];
    if (deformed)
        snprintf(txt, sizeof txt, "(%.2f, %.2f)", 0.0, node[4] * 1000);
    else
        snprintf(txt, sizeof txt, "%.1f", node[0]);
    // inwards (against the outward normal) by N·0.1; the deformed point out by V·100
    const double off = deformed ? node[4] * 100 : -node[0] * 0.1;
    const double mx = c.pass ? 1 : -1;
    const double px = mx * (c.at.x + off * c.at.nx) * s, py = (c.at.y + off * c.at.ny) * s;
    int found = 0;
    for (const DxfEntity &e : pen.Entities()) {
        if (e.kind != DxfKind::Text || e.text != txt)
            continue;
        ++found;
        EXPECT_NEAR(c.dx, (e.x1 - px) / th, 0.02) << c.name << " " << txt;
        EXPECT_NEAR(c.dy, (e.y1 - py) / th, 0.02) << c.name << " " << txt;
    }
    EXPECT_EQ(c.shown ? 1 : 0, found) << c.name << " " << txt;
}

// The default section's sketch writes the dimension `text` (null: none
// expected) at half the dimension text height the pen has at the lining
// drawings' scale, and leaves the pen's dimension sizes as they were.
inline void ExpectSketchDimensionsHalved(int type, const char *text) {
    CChenQiData sec;
    sec.sectionType = type;
    CLining &lin = *sec.GetLining();
    CBase_SGT probe;
    probe.SetBiLiChi(10);
    const float full = probe.m_fDimTextHeight;
    CBase_SGT pen;
    const float dist = pen.m_fDimDist, height = pen.m_fDimTextHeight, tick = pen.m_fDimArrow;
    ASSERT_EQ(0, lin.DrawCalcSketch(&pen));
    EXPECT_FLOAT_EQ(dist, pen.m_fDimDist);
    EXPECT_FLOAT_EQ(height, pen.m_fDimTextHeight);
    EXPECT_FLOAT_EQ(tick, pen.m_fDimArrow);
    if (!text)
        return;
    int found = 0;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Text && e.text == text) {
            ++found;
            EXPECT_FLOAT_EQ(full / 2, e.height) << text;
        }
    EXPECT_GT(found, 0) << text;
}

// A table of label cases over the default sections of several shapes with
// `members` members of n = 2 segments each.
struct ShapeLabelRow {
    int type;
    bool deformed;
    LabelCase c;
};
inline void ExpectLabelRows(const std::vector<ShapeLabelRow> &rows, int members) {
    const int n = 2;
    for (const ShapeLabelRow &r : rows) {
        CChenQiData sec;
        sec.sectionType = r.type;
        ExpectLabelAt(*sec.GetLining(), n, members * (n + 1), r.c, r.deformed);
    }
}

// A record file's text with field `field` (from 0) of line `line` (from 1)
// replaced; a null value cuts the line before that field.
inline std::string WithField(const std::string &text, int line, int field, const char *value) {
    size_t at = 0;
    for (int i = 1; i < line; ++i)
        at = text.find('\n', at) + 1;
    for (int f = 0; f < field; ++f)
        at = text.find(',', at) + 1;
    const size_t end = text.find_first_of(",\n", at);
    std::string t = text;
    if (value)
        t.replace(at, end - at, value);
    else
        t.erase(at - 1, text.find('\n', at) - at + 1);
    return t;
}

// One refusal (message code 6) naming the file, the line and the field.
inline void ExpectRefusalNaming(const std::vector<std::pair<int, std::string>> &messages,
                                const std::string &path, int line, const char *named) {
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(6, messages[0].first);
    const std::string &m = messages[0].second;
    for (const std::string &part : {path, "第" + std::to_string(line) + "行", std::string(named)})
        EXPECT_NE(std::string::npos, m.find(part)) << part << " in " << m;
}
