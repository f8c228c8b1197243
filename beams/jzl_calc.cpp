/*
 * Calculates a rectangular grid of main and secondary beams, from the span lists to a report book
 * and three drawings. BuildGrid and NumberAndSupport must run first, in that order; Solve then
 * writes the solver's input files, runs it, reads the forces back, redistributes moments and
 * designs the beams, and WriteDiagrams draws the results. Nodes, beams and panels are flat arrays
 * that refer to one another by numbers counted from 1, and a panel's beam number also carries a
 * direction in its sign. Failure travels both through return values and through the global
 * JS_ERROR_CODE, which is tested between the steps.
 */
#include "beams/jzl_calc.h"
#include "folderkit/write_kind.h"

#include "beams/span_list.h"
#include "femcore.h"
#include "folderkit/scratch_file.h"
#include "matcodes.h"
#include "memberkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// Holds the grid of the preview. CalcCrossBeams works on an object of its own, so a calculation
// leaves the preview's grid alone.
CJzlJiSuan G_JzlJiSuan;

namespace {
constexpr float kLoadFactorMin = 0.00001f; // a load line under this factor is not written
constexpr float kLoadMin = 0.00001f;       // kN/m² or kN/m³: no load
constexpr float kEdgeMin = 0.001f;         // m: shorter panel edges are degenerate
constexpr float kBreakClear = 0.001f;      // m: break points this close to an end do not split
constexpr float kTriangleTol = 0.001f;     // m: a trapezoid's flat part shorter than this is a peak
// Slightly below zero, so that a zero moment, or rounding noise just under it, takes the sagging
// branch in Design.
constexpr float kSagging = -0.0001f;       // N·mm: a moment above this is designed as sagging
constexpr float kSupportMark = 0.8f;       // m: side of a support mark
const char *kSideName[4] = {"下边", "右边", "上边", "左边"};
const char *kDash67 = "-------------------------------------------------------------------\n";

// A result text of one number (drawing labels, the book's columns).
std::string Fmt(const char *f, double v) {
    return KvFormat(f, v);
}

// Writes v as "%d" (width zeroWidth with zeros: "%08d") at p (room for 48
// bytes); returns the end.
char *IntAt(char *p, long v, int zeroWidth = 0) {
    if (zeroWidth == 0)
        return std::to_chars(p, p + 24, v).ptr;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const int n = static_cast<int>(r.ptr - buf);
    // 42 at width 8 becomes 00000042. The block counts rely on this fixed width, because they are
    // written over a placeholder later.
    if (v >= 0 && n < zeroWidth)
        p = std::fill_n(p, zeroWidth - n, '0');
    return std::copy(buf, r.ptr, p);
}

void PutInt(std::string &out, long v, int zeroWidth = 0) {
    char buf[48];
    // The width is capped at 20 so that padding and digits stay within the 48-byte buffer.
    out.append(buf, IntAt(buf, v, std::min(zeroWidth, 20)));
}

// Writes v as "%.2f" (decimals 2) or "%.3f" (decimals 3) would at p (at most
// 48 bytes); returns the end. A float times 10³ is exact in a double (24 + 10
// bits), so rounding that product to the nearest integer, ties to even, is
// printf's rounding of the exact value.
char *FixedAt(char *p, float v, int decimals) {
    // 0.125 with two decimals gives 12.5, which rounds to the even 12 and prints as 0.12; 1.005f
    // is stored just below 1.005 and prints as 1.00.
    const double t = double(v) * (decimals == 2 ? 100.0 : 1000.0);
    // Written as a negated comparison so that NaN also goes this way, together with infinities and
    // values too large for the integer route.
    if (!(std::fabs(t) < 1e15)) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
        return std::copy(buf, buf + std::clamp(n, 0, 48), p);
    }
    const long long r = std::llrint(std::fabs(t)), div = decimals == 2 ? 100 : 1000;
    // The sign is taken from v, not from the rounded integer, so -0.001 with two decimals prints
    // as -0.00, as printf does.
    if (std::signbit(v))
        *p++ = '-';
    p = std::to_chars(p, p + 24, r / div).ptr;
    *p++ = '.';
    // Fills the decimals from right to left, which keeps leading zeros: r = 1205 with div = 100
    // gives 12, then 5, then 0, so the text is 12.05.
    for (long long k = decimals - 1, f = r % div; k >= 0; --k, f /= 10)
        p[k] = char('0' + f % 10);
    return p + decimals;
}

void PutFixed(std::string &out, float v, int decimals) {
    char buf[48];
    out.append(buf, FixedAt(buf, v, decimals));
}

// "%15s" of a text, counting its GBK bytes as the file holds them.
std::string Pad15(const std::string &t) {
    // The dash text "——" takes 4 bytes in GBK against 6 in UTF-8, so it gets 11 spaces. Counting
    // the UTF-8 bytes would shift the columns in the book.
    const size_t n = Utf8ToGbk(t).size();
    return std::string(n < 15 ? 15 - n : 0, ' ') + t;
}
} // namespace

// Metres. The end coordinates are filled in by NumberAndSupport, so the length has no meaning
// before that call.
float JzlBeam::Length() const {
    return std::hypot(x2 - x1, y2 - y1);
}

void CJzlJiSuan::FreeGrid() {
    m_nodes.clear();
    m_beams.clear();
    m_panels.clear();
    m_nodeCount = m_beamCount = m_panelCount = m_modelled = 0;
}

// Keeps the pointer to rec: later steps read its support, drawing and report settings, so the
// record must outlive the calculation. If a span list cannot be parsed it returns 0 with an empty
// grid, because the old one is freed first.
int CJzlJiSuan::BuildGrid(JZL_BOX_STRUCT_KV *rec) {
    FreeGrid();
    m_rec = rec;
    m_con = rec->concreteGrade, m_as = rec->as, m_rein = rec->mainBarGrade;
    m_stirrup = rec->stirrupGrade, m_spacing = rec->stirrupSpacing;
    m_gamma = rec->gamma, m_q1 = rec->q1, m_q2 = rec->q2, m_mode = rec->mode;
    m_redistMain = rec->redistMain, m_redistSec = rec->redistSecondary, m_steam = rec->steamCured;
    int nX = 0, nY = 0;
    std::unique_ptr<float[]> sx(ParseSpanList(rec->spansX.c_str(), &nX));
    if (!sx)
        return 0;
    std::unique_ptr<float[]> sy(ParseSpanList(rec->spansY.c_str(), &nY));
    if (!sy)
        return 0;
    // The secondary beams along X (sX per span) divide the Y spans, and those along Y (sY) divide
    // the X spans. RedistributeMoments must clamp the same way, or its beam indices no longer fit
    // the grid.
    const int sX = std::clamp(rec->sX, 0, kJzlMaxSecondary),
              sY = std::clamp(rec->sY, 0, kJzlMaxSecondary);
    m_spansX = nX, m_spansY = nY;
    // Three X spans with sY = 2 give NX = 9, and two Y spans with sX = 1 give NY = 4. That makes
    // 10 × 5 = 50 nodes, 45 + 40 = 85 beams and 36 panels.
    m_NX = nX * (sY + 1);
    m_NY = nY * (sX + 1);
    m_lenX.clear();
    m_lenY.clear();
    // The secondary beams divide a span evenly: a 6 m span with sY = 2 becomes three fields of 2
    // m.
    for (int i = 0; i < nX; ++i)
        for (int k = 0; k <= sY; ++k)
            m_lenX.push_back(sx[i] / (sY + 1));
    for (int j = 0; j < nY; ++j)
        for (int k = 0; k <= sX; ++k)
            m_lenY.push_back(sy[j] / (sX + 1));
    const int NX = m_NX, NY = m_NY;
    m_nodeCount = (NX + 1) * (NY + 1);
    m_beamCount = NX * (NY + 1) + (NX + 1) * NY;
    m_panelCount = NX * NY;
    m_nodes.resize(m_nodeCount);
    m_beams.resize(m_beamCount);
    m_panels.resize(m_panelCount);

    // Row and column lines on a span boundary carry main beams; the ones between are secondary.
    // Both outer lines of either direction are therefore main lines.
    auto mainRow = [&](int r) { return r % (sX + 1) == 0; };
    auto mainCol = [&](int c) { return c % (sY + 1) == 0; };
    float y = 0;
    for (int r = 0; r <= NY; ++r) {
        float x = 0;
        for (int c = 0; c <= NX; ++c) {
            JzlNode &n = m_nodes[r * (NX + 1) + c];
            // Nodes are stored row by row from the lower left. index counts from 0, while beams
            // and panels refer to nodes as index + 1.
            n = JzlNode{x, y, 0, r * (NX + 1) + c, 0};
            // Inner crossings of two main lines get a column, and so do the four corners. Other
            // nodes on the boundary are supported only as their side asks.
            const bool boundary = r == 0 || r == NY || c == 0 || c == NX;
            if (mainRow(r) && mainCol(c) && !boundary)
                n.support = 1; // column under the grid
            if ((r == 0 || r == NY) && (c == 0 || c == NX))
                n.support = 1;
            // Sides are numbered 0 bottom, 1 right, 2 top, 3 left throughout. Taking the maximum
            // keeps the stronger support where two sides meet: a corner with 1 and a side with 2
            // ends up as 2.
            if (r == 0)
                n.support = std::max(n.support, rec->support[0]);
            if (r == NY)
                n.support = std::max(n.support, rec->support[2]);
            if (c == 0)
                n.support = std::max(n.support, rec->support[3]);
            if (c == NX)
                n.support = std::max(n.support, rec->support[1]);
            if (c < NX)
                x += m_lenX[c];
        }
        if (r < NY)
            y += m_lenY[r];
    }
    for (int r = 0; r <= NY; ++r)
        for (int c = 0; c < NX; ++c) {
            // Beams along X come first in the array, row by row; left is the node with the smaller
            // x.
            JzlBeam &b = m_beams[r * NX + c];
            b.left = r * (NX + 1) + c + 1;
            b.right = b.left + 1;
            b.secondary = !mainRow(r);
            b.b = b.secondary ? float(rec->secXb) : rec->mainXb;
            b.h = b.secondary ? float(rec->secXh) : rec->mainXh;
            // The two outer rows take the edge beam's section instead of the main beam's. Without
            // an edge beam the entry stays in the array, so the numbering formulas hold, but it is
            // marked as not modelled.
            const int side = r == 0 ? 0 : r == NY ? 2 : -1;
            if (side >= 0) {
                b.b = rec->edgeB[side], b.h = rec->edgeH[side];
                b.notModelled = !rec->edgeBeam[side];
            }
        }
    for (int g = 0; g < NY; ++g)
        for (int c = 0; c <= NX; ++c) {
            // Beams along Y follow all the X beams, which is why NX * (NY + 1) is added. left is
            // the lower node, and right lies one row of NX + 1 nodes higher.
            JzlBeam &b = m_beams[NX * (NY + 1) + g * (NX + 1) + c];
            b.left = g * (NX + 1) + c + 1;
            b.right = (g + 1) * (NX + 1) + c + 1;
            b.secondary = !mainCol(c);
            b.b = b.secondary ? float(rec->secYb) : rec->mainYb;
            b.h = b.secondary ? float(rec->secYh) : rec->mainYh;
            const int side = c == 0 ? 3 : c == NX ? 1 : -1;
            if (side >= 0) {
                b.b = rec->edgeB[side], b.h = rec->edgeH[side];
                b.notModelled = !rec->edgeBeam[side];
            }
        }
    for (int g = 0; g < NY; ++g)
        for (int c = 0; c < NX; ++c) {
            // Edges are stored as bottom, right, top, left, with beam numbers from 1. In a grid of
            // two panels by one, X beams are 1 to 4 and Y beams 5 to 7, so the first panel gets 1,
            // 6, 3, 5.
            JzlPanel &p = m_panels[g * NX + c];
            p.edge[0] = g * NX + c + 1;
            p.edge[1] = NX * (NY + 1) + g * (NX + 1) + c + 2;
            p.edge[2] = (g + 1) * NX + c + 1;
            p.edge[3] = NX * (NY + 1) + g * (NX + 1) + c + 1;
            p.q1 = rec->q1, p.q2 = rec->q2, p.mode = rec->mode;
        }
    return 1;
}

// Completes the grid from BuildGrid: finds nodes without beams, gives the beams coordinates and
// solver numbers, and orients the panel edges. The writers of the solver files depend on all of
// these.
int CJzlJiSuan::NumberAndSupport() {
    std::vector<char> used(m_nodeCount, 0);
    for (const JzlBeam &b : m_beams)
        if (!b.notModelled)
            used[b.left - 1] = used[b.right - 1] = 1;
    // A node that no modelled beam touches is still written to the solver's node list. Without
    // stiffness it could move freely, so it is fully fixed; the isolated mark keeps it out of the
    // drawings.
    for (JzlNode &n : m_nodes)
        if (!used[n.index])
            n.isolated = 1, n.support = 2;
    int fe = 0;
    // Solver numbers run from 1 without gaps over the modelled beams, so they differ from the
    // array position as soon as an edge beam is left out. ReadForceFile uses them to find a beam's
    // results.
    for (JzlBeam &b : m_beams) {
        const JzlNode &l = m_nodes[b.left - 1], &r = m_nodes[b.right - 1];
        b.x1 = l.x, b.y1 = l.y, b.x2 = r.x, b.y2 = r.y;
        b.fe = b.notModelled ? -1 : ++fe;
    }
    m_modelled = fe;
    for (JzlPanel &p : m_panels) {
        for (int k = 0; k < 4; ++k) {
            // Edge k should end where edge k + 1 begins. If the beam's left node is the shared
            // one, the beam runs against the walk and its number turns negative. Edges 1, 6, 3, 5
            // become 1, 6, -3, -5: a counterclockwise walk. abs is needed because edge 0 may
            // already carry a sign when the last edge is compared with it.
            const JzlBeam &b = m_beams[std::abs(p.edge[k]) - 1],
                          &nx = m_beams[std::abs(p.edge[(k + 1) % 4]) - 1];
            if (b.left == nx.left || b.left == nx.right)
                p.edge[k] = -std::abs(p.edge[k]);
        }
        for (int k = 0; k < 4; ++k) {
            const JzlBeam &b = m_beams[std::abs(p.edge[k]) - 1];
            // Corner k is the node where the walk along edge k starts, so edge k runs from corner
            // k to corner k + 1.
            p.node[k] = p.edge[k] > 0 ? b.left : b.right;
            p.cx[k] = m_nodes[p.node[k] - 1].x;
            p.cy[k] = m_nodes[p.node[k] - 1].y;
        }
    }
    return 1;
}

// Returns the first side with neither an edge beam nor a support while a panel load exists, or -1.
// WriteLoadBlock drops the share of an edge that is not modelled, so on such a side the load would
// vanish from the balance.
int CJzlJiSuan::UnsupportedLoadedSide() const {
    if (!m_rec)
        return -1;
    const bool loaded = std::fabs(m_q1) >= kLoadMin || std::fabs(m_q2) >= kLoadMin;
    for (int s = 0; s < 4; ++s)
        if (loaded && !m_rec->edgeBeam[s] && m_rec->support[s] == 0)
            return s;
    return -1;
}

// Writes the solver's model: nodes, beams, empty slab and brace sections, three load cases and an
// empty soil section. out is the writer's own buffer; Spill is called after each record so that it
// need not hold the whole file.
int CJzlJiSuan::WriteYxyJsDat() {
    // Straight to disk through one buffer; only the section titles are not ASCII.
    KvScratchWriter file("YXY_JS.DAT");
    if (!file.ok()) {
        KvTellScratchNotWritten("有限元数据文件", "YXY_JS.DAT");
        return 0;
    }
    std::string &out = file.text();
    out += Utf8ToGbk("##  有限元计算数据文件    Ver. 1.0\n##  结点\n");
    PutInt(out, m_nodeCount);
    out += '\n';
    for (const JzlNode &n : m_nodes) {
        PutInt(out, n.index + 1);
        out += ',';
        PutFixed(out, n.x, 3);
        out += ',';
        PutFixed(out, n.y, 3);
        out += ",1\n";
        file.Spill();
    }
    out += Utf8ToGbk("##  梁\n");
    PutInt(out, m_modelled);
    out += ',';
    PutInt(out, m_con);
    out += '\n';
    for (int i = 0; i < m_beamCount; ++i) {
        const JzlBeam &b = m_beams[i];
        if (b.notModelled)
            continue;
        // Solver number first, then the grid number from 1; after the constant 1 come the two
        // nodes and the section. Width and height are cut to whole millimetres.
        for (long v : {long(b.fe), long(i + 1), 1L, long(b.left), long(b.right), long(int(b.b))}) {
            PutInt(out, v);
            out += ',';
        }
        PutInt(out, int(b.h));
        out += ",0.000,0,0.000,0.000,0,0,0\n";
        file.Spill();
    }
    out += Utf8ToGbk("##  板\n0,0\n##  支撑\n0,0\n##  荷载\n3\n");
    // The cases are q1 alone, q2 alone and both together. The third, index 2, is the one that is
    // redistributed and designed; ReadForceFile expects exactly these three.
    const float factors[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto &f : factors) {
        // The counts head the block: written as zeros, filled in after it.
        const long long countsAt = file.Tell();
        // The placeholder has the same length as the final counts, eight digits each, so Patch can
        // overwrite it without moving the load lines behind it.
        out += "00000000,00000000,00000000\n";
        long nodeLoads = 0, beamLoads = 0;
        WriteLoadBlock(file, f[0], f[1], &nodeLoads, &beamLoads);
        if (JS_ERROR_CODE != 0)
            break;
        // A ninth digit would make the counts longer than their placeholder and overwrite the
        // first load line.
        if (nodeLoads > 99999999 || beamLoads > 99999999) {
            tell_error(301, "井字梁荷载数过多 !");
            return 0;
        }
        std::string counts;
        PutInt(counts, nodeLoads, 8);
        counts += ',';
        PutInt(counts, beamLoads, 8);
        file.Patch(countsAt, counts);
    }
    out += Utf8ToGbk("##  土层信息\n0\n");
    if (!file.Close()) {
        KvTellScratchNotWritten("有限元数据文件", "YXY_JS.DAT");
        return 0;
    }
    return JS_ERROR_CODE == 0;
}

// Writes one load case, node loads first and then beam loads, and counts both for the header. f1
// scales q1 and the self-weight, f2 scales q2, so the case with f1 = 0 contains no self-weight. A
// 250 × 500 mm beam at 25 kN/m³ gives 0.125 × 25 × 1.2 = 3.75 kN/m.
void CJzlJiSuan::WriteLoadBlock(KvScratchWriter &file, float f1, float f2, long *nodeLoads,
                                long *beamLoads) {
    std::string &out = file.text();
    // Concentrated mode: a quarter of each panel's load on each corner.
    for (int which = 0; which < 2; ++which) {
        const float f = which == 0 ? f1 : f2;
        if (std::fabs(f) < kLoadFactorMin)
            continue;
        for (const JzlPanel &p : m_panels) {
            const float q = which == 0 ? p.q1 : p.q2;
            if (p.mode != 2 || std::fabs(q) < kLoadMin)
                continue;
            // A panel of 2 m × 2 m under 5 kN/m² carries 20 kN, so each corner gets 5 kN. Panels
            // in this mode are skipped in the edge loop below, otherwise their load would count
            // twice.
            const float P = q * area_poli(p.cx, p.cy, 4) / 4 * f;
            for (int k = 0; k < 4; ++k) {
                PutInt(out, ++*nodeLoads);
                out += ',';
                PutInt(out, p.node[k]);
                out += ',';
                PutFixed(out, P, 2);
                out += ",0.00,0.00\n";
                file.Spill();
            }
        }
    }
    // One line load on solver beam fe, changing linearly from qa at position a to qb at position
    // b, both measured in metres from the beam's left node. Raising the count here keeps it equal
    // to the lines written.
    auto beamLine = [&](int fe, float qa, float qb, float a, float b) {
        char line[256]; // 20 + 1 + 11 + 2 + 4 × (1 + 48) + 1 bytes at most
        char *p = IntAt(line, ++*beamLoads);
        *p++ = ',';
        p = IntAt(p, fe);
        *p++ = ',', *p++ = '1';
        for (float v : {qa, qb, a, b}) {
            *p++ = ',';
            p = FixedAt(p, v, 2);
        }
        *p++ = '\n';
        out.append(line, p);
        file.Spill();
    };
    // Self-weight, ×1.2 as a permanent load.
    if (std::fabs(m_gamma) >= kLoadMin && std::fabs(f1) >= kLoadFactorMin)
        for (const JzlBeam &b : m_beams)
            if (!b.notModelled)
                beamLine(b.fe, b.h / 1000 * b.b / 1000 * m_gamma * 1.2f * f1,
                         b.h / 1000 * b.b / 1000 * m_gamma * 1.2f * f1, 0, b.Length());
    for (int which = 0; which < 2; ++which) {
        const float f = which == 0 ? f1 : f2;
        if (std::fabs(f) < kLoadFactorMin)
            continue;
        for (const JzlPanel &p : m_panels) {
            if (p.mode == 2)
                continue;
            // The case factor is already inside q, so the load shapes below need no further
            // scaling.
            const float q = (which == 0 ? p.q1 : p.q2) * f;
            float P = zhouchang_poli(p.cx, p.cy, 4);
            if (P < 0.00001f) {
                tell_error(201, "板周长计算错误");
                P = 1;
            }
            const float A = area_poli(p.cx, p.cy, 4);
            // L is the edge being loaded and Ln the next edge, which in a rectangular panel is the
            // span across it.
            for (int k = 0; k < 4; ++k) {
                const int k1 = (k + 1) % 4, k2 = (k + 2) % 4;
                const float L = get_dist(p.cx[k], p.cy[k], p.cx[k1], p.cy[k1]);
                const float Ln = get_dist(p.cx[k1], p.cy[k1], p.cx[k2], p.cy[k2]);
                if (L < kEdgeMin) {
                    tell_error(201, "导荷载时发现板边段的长度为零 !");
                    return;
                }
                // The edge's load shape: a polyline (xs, ys) of n points along the edge.
                float xs[4], ys[4];
                int n = 0;
                auto point = [&](float x, float y) { xs[n] = x, ys[n] = y, ++n; };
                if (p.mode == 1) {
                    // The whole panel load is spread evenly over the perimeter. For 4 m × 2 m and
                    // q = 6 this is 6 × 8 / 12 = 4 kN/m on all four edges, 48 kN together.
                    point(0, q * A / P), point(L, q * A / P);
                } else if (L <= Ln) {
                    // Two-way distribution along 45° lines. The short edge takes a triangle: with
                    // L = 2 and q = 6 it peaks at 6 kN/m in the middle and carries 6 kN.
                    point(0, 0), point(L / 2, q * L / 2), point(L, 0);
                } else if (std::fabs(Ln / 2 - (L - Ln / 2)) < kTriangleTol) {
                    // For a nearly square panel the flat part L - Ln is under a millimetre; one
                    // peak replaces two points that almost coincide.
                    point(0, 0), point(Ln / 2, q * Ln / 2), point(L, 0);
                } else {
                    // The long edge takes a trapezoid. For 4 m × 2 m and q = 6 it rises to 6 kN/m
                    // at 1 m, stays flat to 3 m and carries 18 kN; with two short edges of 6 kN
                    // the panel's 48 kN are complete.
                    point(0, 0), point(Ln / 2, q * Ln / 2), point(L - Ln / 2, q * Ln / 2),
                        point(L, 0);
                }
                const JzlBeam &bm = m_beams[std::abs(p.edge[k]) - 1];
                if (bm.notModelled)
                    continue; // carried by the side's support
                // The shape is cut at its inner corners so that each piece is linear and fits one
                // load line. The trapezoid above gives cuts 0, 1, 3, 4 and three lines. Four
                // entries suffice, as a shape has at most two inner points.
                float cut[4] = {0};
                int nCut = 1;
                for (int i = 1; i + 1 < n; ++i)
                    if (xs[i] > kBreakClear && xs[i] < L - kBreakClear)
                        cut[nCut++] = xs[i];
                cut[nCut++] = L;
                for (int i = 0; i + 1 < nCut; ++i) {
                    const float a = cut[i], b = cut[i + 1];
                    // Values are read at the piece's ends along the walk. On a reversed edge of 4
                    // m the piece from 0 to 1 becomes 3 to 4 on the beam, with its two values
                    // exchanged, so that a still lies before b.
                    const float qa = liner_inter(xs, ys, n, a);
                    const float qb = liner_inter(xs, ys, n, b);
                    // The beam runs against the walk: positions from its own left node.
                    if (p.edge[k] > 0)
                        beamLine(bm.fe, qa, qb, a, b);
                    else
                        beamLine(bm.fe, qb, qa, L - b, L - a);
                }
            }
        }
    }
}

// Writes one line per restrained direction of a node. The number of lines is known only at the
// end, so it is patched over the zeros of the first line, which have the same eight digits.
int CJzlJiSuan::WriteSupportFile() {
    KvScratchWriter file("YS.FB");
    if (!file.ok()) {
        KvTellScratchNotWritten("有限元支座文件", "YS.FB");
        return 0;
    }
    std::string &body = file.text();
    body += "00000000\n"; // the count, filled in at the end
    int lines = 0;
    for (const JzlNode &n : m_nodes) {
        // Support 1 restrains the first direction only, support 2 all three; any other code writes
        // nothing.
        const int count = n.support == 1 ? 1 : n.support == 2 ? 3 : 0;
        for (int f = 1; f <= count; ++f, ++lines) {
            // Nodes are counted from 0 in this file, whereas YXY_JS.DAT counts them from 1.
            PutInt(body, n.index);
            body += ',';
            PutInt(body, f);
            body += '\n';
            file.Spill();
        }
    }
    std::string count;
    PutInt(count, lines, 8);
    file.Patch(0, count);
    if (!file.Close()) {
        KvTellScratchNotWritten("有限元支座文件", "YS.FB");
        return 0;
    }
    return 1;
}

// Copies the solver's results into the beams. A file whose case count or beam count does not match
// the model just written is refused, since its rows could not be assigned to the right beams.
int CJzlJiSuan::ReadForceFile() {
    force_file f("FORCE.FB");
    if (!f.ok() || f.case_count() != 3 || f.beam_count() != m_modelled) {
        tell_error(301, "打不开有限元计算内力文件 ！");
        return 0;
    }
    for (int c = 0; c < 3; ++c) {
        if (f.beam_count() < 1)
            continue;
        if (!f.read_beam(c)) {
            tell_error(301, "读入梁内力信息时发生错误");
            return 0;
        }
        for (JzlBeam &b : m_beams) {
            if (b.notModelled)
                continue;
            const float *r = f.beam(b.fe);
            // Moments are kept for each case. V and T have no case index and are overwritten in
            // every round, so the values of the last case, both loads together, remain. The middle
            // section takes the left end's shear and torsion.
            b.M[c][0] = r[kFrMLeft], b.M[c][1] = r[kFrMMid], b.M[c][2] = r[kFrMRight];
            b.V[0] = b.V[1] = r[kFrVLeft], b.V[2] = r[kFrVRight];
            b.T[0] = b.T[1] = r[kFrTLeft], b.T[2] = r[kFrTRight];
        }
        f.free_beam();
    }
    return 1;
}

// Treats the n beams between two main lines as one span; first is the array index of its first
// beam and stride the step to the next. Hogging end moments are reduced, and what they lose is
// added along the span in a straight line, so the moments still balance the same load.
void CJzlJiSuan::RedistributeLine(int first, int stride, int n) {
    JzlBeam &b0 = m_beams[first];
    if (b0.notModelled || n <= 0)
        return;
    const float d = (b0.secondary ? m_redistSec : m_redistMain) / 100.0f;
    JzlBeam &bn = m_beams[first + (n - 1) * stride];
    // References to the two span ends in the combined case; scaling them below changes the beams
    // directly. With n = 1 both ends belong to the same beam.
    float &ML = b0.M[2][0], &MR = bn.M[2][2];
    float dL = 0, dR = 0;
    // dL must be taken before ML is reduced. With 20 % and end moments of -100 and -60, dL is 20
    // and dR is 12, leaving -80 and -48. A sagging end moment stays as it is.
    if (ML <= 0)
        dL = d * std::fabs(ML), ML *= 1 - d;
    if (MR <= 0)
        dR = d * std::fabs(MR), MR *= 1 - d;
    // The outer ends are left out because they were reduced above. For dL = 20, dR = 12 and n = 2
    // the additions are 18 at the first middle, 16 on both sides of the inner node and 14 at the
    // second middle, so neighbouring beams still agree at their common node.
    for (int i = 0; i < n; ++i) {
        JzlBeam &b = m_beams[first + i * stride];
        if (i > 0)
            b.M[2][0] += dL + (dR - dL) * i / n;
        b.M[2][1] += dL + (dR - dL) * (i + 0.5f) / n;
        if (i < n - 1)
            b.M[2][2] += dL + (dR - dL) * (i + 1) / n;
    }
}

// Applies the reduction to all spans of all lines, secondary ones included. It changes the stored
// moments in place, so a second call would reduce them again.
int CJzlJiSuan::RedistributeMoments() {
    const int sX = std::clamp(m_rec->sX, 0, kJzlMaxSecondary),
              sY = std::clamp(m_rec->sY, 0, kJzlMaxSecondary);
    // Beams along X are neighbours in the array, so the stride is 1 and a main span covers sY + 1
    // of them. With NX = 9 and sY = 2 the second span of the lowest row starts at index 3.
    for (int r = 0; r <= m_NY; ++r)
        for (int i = 0; i < m_spansX; ++i)
            RedistributeLine(r * m_NX + i * (sY + 1), 1, sY + 1);
    // Beams along Y that follow each other in one column lie NX + 1 entries apart, and a main span
    // covers sX + 1 of them.
    for (int j = 0; j < m_spansY; ++j)
        for (int c = 0; c <= m_NX; ++c)
            RedistributeLine(m_NX * (m_NY + 1) + j * (sX + 1) * (m_NX + 1) + c, m_NX + 1, sX + 1);
    return 1;
}

void CJzlJiSuan::WriteConditions(FILE *fp) {
    KvFprintf(fp, "  梁总数: %d\n", m_beamCount);
    KvFprintf(fp, "  混凝土强度等级: %s\n", _HNT(m_con));
    KvFprintf(fp, "  配筋计算as(mm): %d(mm)\n", m_as);
    KvFprintf(fp, "  纵筋级别: %s\n", _GJ(m_rein));
    KvFprintf(fp, "  箍筋级别: %s\n", _GJ(m_stirrup));
    KvFprintf(fp, "  箍筋间距: %d(mm)\n", m_spacing);
    KvFprintf(fp, "  均布荷载: %.3f(kN/m2)\n", m_q1);
    KvFprintf(fp, "  梁 容 重: %.3f(kN/m3)\n", m_gamma);
    KvFprintf(fp, "  主梁支座弯矩调幅幅度: %.3f\n", m_redistMain);
    KvFprintf(fp, "  次梁支座弯矩调幅幅度: %.3f\n", m_redistSec);
    if (m_steam)
        std::fputs("  考虑蒸气养护或掺早强剂\n", fp);
    static const char *modes[3] = {"  荷载分配模式:  (双向) \n", "  荷载分配模式:  (周边) \n",
                                   "  荷载分配模式:  (集中) \n"};
    // The mode is clamped so that a value outside 0 to 2 cannot index beyond the table.
    std::fputs(modes[std::clamp(m_mode, 0, 2)], fp);
}

// Designs left, middle and right section for the combined case and prints the results. pj must
// have been initialised for this beam. R holds groups of three: top bars, bottom bars, shear
// stirrups, torsion bars, torsion stirrups and combined stirrups, starting at 0, 3, 6, 9, 12 and
// 15.
int JzlBeam::Design(FILE *fp, PJ_BEAM_KV *pj, float spacing) {
    if (notModelled)
        return 1;
    std::fputs("-------------------------------------------------------------------------\n", fp);
    char head[256];
    std::snprintf(head, sizeof head,
                  "梁号: %d   左节点号: %d 右节点号: %d 梁宽: %.0f(mm) 梁高: %.0f(mm)", fe, left,
                  right, b, h);
    KvFprintf(fp, "%s\n\n", head);
    tell_error(0, head);
    std::fputs("\n                            左             中             右\n", fp);
    KvFprintf(fp, "弯    矩(kN.m):%15.0f%15.0f%15.0f\n", M[2][0], M[2][1], M[2][2]);
    KvFprintf(fp, "剪    力(kN  ):%15.2f               %15.2f\n", V[0], V[2]);
    KvFprintf(fp, "扭    矩(kN.m):%15.2f               %15.2f\n", T[0], T[2]);
    static const char *names[3] = {"**左截面:", "**中截面:", "**右截面:"};
    for (int i = 0; i < 3; ++i) {
        const float Mn = M[2][i] * 1e6f;
        // Design takes magnitudes: the right-end values are end forces of the opposite sign.
        const float Vn = std::fabs(V[i]) * 1e3f, Tn = std::fabs(T[i]) * 1e6f;
        const int mid = i == 1 ? 1 : 0;
        // Prints memberkit's note when a limit is exceeded. With clear set it also marks the bars
        // as not designed by -1, which the table below turns into dashes.
        auto limit = [&](bool clear) {
            if (!pj->if_CJCX())
                return;
            KvFprintf(fp, "%s", names[i]);
            pj->Out_CJCX(fp);
            if (clear)
                R[i] = R[i + 3] = -1;
        };
        // A run without moment yields the area that serves as the lower bound for the bars on the
        // compression side. It is read before the next set_value replaces the inputs.
        pj->set_value(0, Vn, Tn, b, h, mid, 1.2f, 0);
        pj->Bent_DJ();
        const float amin = pj->As;
        // Sagging puts the tension bars As at the bottom; the other face gets As1, but at least
        // amin. In the hogging branch the moment is passed with its sign turned and the two faces
        // change places.
        if (Mn > kSagging) {
            pj->set_value(Mn, Vn, Tn, b, h, mid, 1.2f, 0);
            pj->Bent_SJ();
            R[i + 3] = pj->As;
            R[i] = std::max(pj->As1, amin);
        } else {
            pj->set_value(-Mn, Vn, Tn, b, h, mid, 1.2f, 0);
            pj->Bent_SJ();
            R[i] = pj->As;
            R[i + 3] = std::max(pj->As1, amin);
        }
        limit(true);
        pj->set_value(std::fabs(Mn), Vn, Tn, b, h, mid, 1.2f, 0);
        pj->Sheer();
        // Stirrup results are areas per mm of beam; multiplied by the spacing they become the area
        // within one spacing. The longitudinal torsion bars Ast are a total and stay unscaled.
        R[6 + i] = pj->Av * spacing;
        // The middle section's shear is a copy of the left end's, so its note would repeat that
        // one. The bars are not cleared here, as the bending design stands by itself.
        if (i != 1)
            limit(false);
        pj->set_value(std::fabs(Mn), Vn, Tn, b, h, mid, 1.2f, 0);
        pj->Sheer_Twist();
        R[9 + i] = pj->Ast;
        R[12 + i] = pj->Avt * spacing;
        R[15 + i] = pj->Asv * spacing;
        if (i != 1)
            limit(false);
    }
    std::string top, bottom;
    for (int i = 0; i < 3; ++i) {
        // The -1 set by the limit check affects top and bottom together, so testing the top value
        // is enough.
        if (R[i] < 0) {
            top += Pad15("——");
            bottom += Pad15("——");
        } else {
            top += Fmt("%15.0f", R[i]);
            bottom += Fmt("%15.0f", R[i + 3]);
        }
    }
    std::fputs("\n                             左             中             右\n", fp);
    KvFprintf(
        fp,
        "上部纵筋(mm2):%s\n下部纵筋(mm2):%s\n抗剪箍筋(mm2):%15.0f               %15.0f\n"
        "抗扭纵筋(mm2):%15.0f               %15.0f\n抗扭箍筋(mm2):%15.0f               %15.0f\n"
        "扭剪箍筋(mm2):%15.0f               %15.0f\n",
        top.c_str(), bottom.c_str(), R[6], R[8], R[9], R[11], R[12], R[14], R[15], R[17]);
    return 1;
}

// Writes the book with the conditions, references to the drawings and a table for each modelled
// beam. The drawings are named here before they exist; WriteDiagrams creates them later under the
// same names.
int CJzlJiSuan::DesignAndReport() {
    const std::string book = m_rec->GetRtfFileName(0);
    FILE *fp = open_file(book.c_str(), "wt", KvWriteKind::Book);
    if (!m_run->Written(book, fp != nullptr))
        return 0;
    std::fputs(kDash67, fp);
    std::fprintf(fp, "计算项目: %s\n", m_rec->m_strName.c_str());
    std::fputs(kDash67, fp);
    std::fputs("[ 计算条件 ]\n", fp);
    WriteConditions(fp);
    VornkaiScript(fp, "InsertDxf=%s", m_rec->GetDxfFileName(0).c_str());
    std::fputs("[ 内力配筋 ]\n", fp);
    VornkaiScript(fp, "InsertDxf=%s", m_rec->GetDxfFileName(1).c_str());
    VornkaiScript(fp, "InsertDxf=%s", m_rec->GetDxfFileName(2).c_str());
    for (JzlBeam &b : m_beams) {
        if (b.notModelled)
            continue;
        // A new design object per beam keeps settings and results of one beam from reaching the
        // next.
        auto pj = std::make_unique<PJ_BEAM_KV>();
        pj->Ini_Liang(m_con, m_rein, m_stirrup, 0, m_as, m_as, 0, b.h, b.Length(), 0.8f, m_steam, 0,
                      1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        b.Design(fp, pj.get(), float(m_spacing));
    }
    std::fputs(" ", fp);
    m_run->Written(book, std::fclose(fp) == 0); // the drawings still follow
    // The file was closed with plain fclose, so the count of open files is lowered by hand.
    --JS_OpenFileNum;
    return 1;
}

// The height is copied into the beams because DrawBeams derives the line width from it. BuildGrid
// creates the beams anew, so it has to be set again after that.
void CJzlJiSuan::SetTextHeight(float t) {
    m_textHeight = t;
    for (JzlBeam &b : m_beams)
        b.textHeight = t;
}

// Main beams are drawn as polylines a tenth of the text height wide, secondary beams as plain
// lines. Sides without an edge beam show nothing.
void CJzlJiSuan::DrawBeams(CBase_SGT *pen) {
    for (const JzlBeam &b : m_beams) {
        if (b.notModelled)
            continue;
        if (b.secondary) {
            pen->SetCurLayer("14");
            pen->Draw_Line(b.x1, b.y1, b.x2, b.y2);
        } else {
            pen->SetCurLayer("3");
            pen->Draw_Pline(b.x1, b.y1, b.x2, b.y2, b.textHeight / 10, b.textHeight / 10);
        }
    }
}

void CJzlJiSuan::DrawSupports(CBase_SGT *pen) {
    for (const JzlNode &n : m_nodes) {
        // Isolated nodes were given support 2 just to hold them in the solver; drawing them would
        // show supports that the user never set.
        if (n.isolated || n.support == 0)
            continue;
        pen->SetCurLayer(n.support == 1 ? "1" : "2");
        pen->Draw_Rect_C(n.x, n.y, kSupportMark, kSupportMark);
    }
}

void CJzlJiSuan::DrawPreview(CBase_SGT *pen) {
    DrawBeams(pen);
    DrawSupports(pen);
}

// Needs the forces and areas from Solve. Draws the beam layout three times: with numbers and
// sections, with the combined case's forces, and with the bar areas.
int CJzlJiSuan::WriteDiagrams() {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0, total = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const JzlNode &n = m_nodes[i];
        if (i == 0)
            x0 = x1 = n.x, y0 = y1 = n.y;
        x0 = std::min(x0, n.x), x1 = std::max(x1, n.x), y0 = std::min(y0, n.y),
        y1 = std::max(y1, n.y);
    }
    m_extX = x1 - x0, m_extY = y1 - y0;
    for (const JzlBeam &b : m_beams)
        total += b.Length();
    // The text height follows the mean beam length: 2.4 m gives 2.4 / 6 × 0.25 = 0.1. Beams that
    // are not modelled count in this mean, and the 0.2 guards the division for an empty grid.
    SetTextHeight(m_beams.empty() ? 0.2f : total / m_beams.size() / 6 * 0.25f);
    // s scales the title with the drawing: a grid of 12 m by 8 m gives 1.0, and the title starts
    // at (1, -2), below the lowest beam row.
    const float t = m_textHeight, s = 0.05f * (m_extX + m_extY);
    static const char *titles[3] = {"计算简图", "内力简图", "配筋简图"};
    for (int k = 0; k < 3; ++k) {
        CBase_SGT pen;
        const std::string path = G_strWorkPath + m_rec->GetDxfFileName(k);
        pen.New(path.c_str());
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        pen.Write_Tables();
        pen.Begin_Entity();
        DrawBeams(&pen);
        auto label = [&](const JzlBeam &b, int mode, int place, const std::string &text,
                         float off) {
            pen.Draw_Text_Along_Line(b.x1, b.y1, b.x2, b.y2, mode, place, text.c_str(), t, off);
        };
        if (k == 0) {
            DrawSupports(&pen);
            pen.SetCurLayer("3");
            for (const JzlBeam &b : m_beams) {
                if (b.notModelled)
                    continue;
                // Fmt takes a double, so the integer number is converted on the way in and needs
                // "%.0f" rather than "%d".
                label(b, 7, 3, Fmt("(%.0f)", b.fe), 0.2f * t);
                char bh[64];
                std::snprintf(bh, sizeof bh, "%.0f*%.0f", b.b, b.h);
                label(b, 8, 3, bh, -1.2f * t);
            }
            pen.SetCurLayer("7");
        } else if (k == 1) {
            pen.SetCurLayer("1");
            for (const JzlBeam &b : m_beams) {
                if (b.notModelled)
                    continue;
                label(b, 8, 1, Fmt("%.2f", b.M[2][0]), 0.2f * t);
                label(b, 8, 3, Fmt("%.2f", b.M[2][1]), 0.2f * t);
                label(b, 8, 5, Fmt("%.2f", b.M[2][2]), 0.2f * t);
                label(b, 8, 1, Fmt("%.2f", b.V[0]), -1.2f * t);
                // The solver gives end forces, so the right end has the opposite sign; turning it
                // makes both ends follow one convention along the beam. Torsion is treated alike.
                label(b, 8, 5, Fmt("%.2f", -b.V[2]), -1.2f * t);
                label(b, 8, 1, Fmt("%.2f", b.T[0]), -2.4f * t);
                label(b, 8, 5, Fmt("%.2f", -b.T[2]), -2.4f * t);
            }
            pen.SetCurLayer("0");
        } else {
            pen.SetCurLayer("2");
            for (const JzlBeam &b : m_beams) {
                if (b.notModelled)
                    continue;
                for (int i = 0; i < 3; ++i) {
                    // 1 + 2 * i gives the places 1, 3 and 5 for left, middle and right; the top
                    // bars go in the first row and the bottom bars in the second.
                    label(b, 8, 1 + 2 * i, Fmt("%.0f", b.R[i]), 0.2f * t);
                    label(b, 8, 1 + 2 * i, Fmt("%.0f", b.R[3 + i]), -1.2f * t);
                }
                label(b, 8, 1, Fmt("%.0f", b.R[6]), -2.4f * t);
                label(b, 8, 5, Fmt("%.0f", b.R[8]), -2.4f * t);
            }
            pen.SetCurLayer("0");
        }
        pen.SetCurStyle("HZ");
        pen.Draw_Text(s, -2 * s, s, 0, titles[k]);
        pen.End_Entity();
        // The result of closing decides whether a drawing counts as written. A failure stops here,
        // and drawings finished earlier in the loop stay on disk.
        if (!m_run->Written(path, pen.Close() != 0)) {
            tell_error1(301, "图形文件不能写入: %s", path.c_str());
            return 0;
        }
    }
    tell_error(0, "Ok 4 !");
    tell_error(0, "Ok 5 !");
    return 1;
}

// Runs the calculation from the load check to the book. The steps pass data through files on disk,
// so both input files must be closed before the solver starts. JS_ERROR_CODE is tested as well as
// the return value, because a step may report an error and still return 1.
int CJzlJiSuan::Solve() {
    JS_ERROR_CODE = 0;
    const int side = UnsupportedLoadedSide();
    if (side >= 0) {
        tell_error1(301, "井字梁%s既无边梁又无支承, 该边板上的荷载无处传递 !\n请设置%s边梁或支承。",
                    kSideName[side], kSideName[side]);
        return 0;
    }
    if (!WriteYxyJsDat() || JS_ERROR_CODE)
        return 0;
    if (!WriteSupportFile() || JS_ERROR_CODE)
        return 0;
    FB_DATE date;
    if (!date.main_date("YXY_JS.DAT", 1, 0) || JS_ERROR_CODE)
        return 0;
    YXY yxy;
    if (!yxy.main_yxy(0, 1000000.0, 6000, 2) || JS_ERROR_CODE)
        return 0;
    if (!ReadForceFile() || JS_ERROR_CODE)
        return 0;
    // Has to stand between reading the forces and the design: it works on the moments just read,
    // and the design and drawings use the reduced ones.
    RedistributeMoments();
    if (!DesignAndReport() || JS_ERROR_CODE)
        return 0;
    return 1;
}

// Entry for a full run, returning 1 on success. run may be null, in which case the object keeps
// its own m_run. After a failure the solver's temporary files stay until the next run removes
// them.
int CalcCrossBeams(JZL_BOX_STRUCT_KV *rec, KvRunFiles *run) {
    JS_ERROR_CODE = 0;
    // No earlier run's forces may pass for this run's; the report and drawings
    // are replaced, and the run's end removes those this run did not write.
    RemoveFemTempFiles();
    auto calc = std::make_unique<CJzlJiSuan>();
    if (run)
        calc->m_run = run;
    if (!calc->BuildGrid(rec) || JS_ERROR_CODE)
        return 0;
    if (!calc->NumberAndSupport() || JS_ERROR_CODE)
        return 0;
    if (!calc->Solve() || JS_ERROR_CODE)
        return 0;
    if (!calc->WriteDiagrams() || JS_ERROR_CODE)
        return 0;
    RemoveFemTempFiles();
    tell_error(201, "计算结束!");
    JS_ERROR_CODE = 0; // the end notice is no error
    return 1;
}

// Rebuilds the global grid and draws beams and supports without solving. model may be null; the
// grid is then prepared but not drawn. The global object keeps pointing to rec afterwards.
int PreviewCrossBeams(JZL_BOX_STRUCT_KV *rec, CBase_SGT *model) {
    JS_ERROR_CODE = 0;
    G_JzlJiSuan.FreeGrid();
    G_JzlJiSuan.BuildGrid(rec);
    if (JS_ERROR_CODE == 0)
        G_JzlJiSuan.NumberAndSupport();
    if (JS_ERROR_CODE != 0)
        return 0;
    if (model)
        G_JzlJiSuan.DrawPreview(model);
    return 1;
}
