// The layout editor's model: editing rules, model text, the framefem model and
// the five model files of an item.
#include "layoutkit.h"

#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"
#include "framefem.h"
#include "matcodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxCoord = 1e5;      // m; a layout beyond 100 km is a typing error
constexpr double kMaxSize = 1e5;       // mm, and 10² mm² / 10⁴ mm⁴ for A and I
constexpr double kMaxLoad = 1e7;       // kN, kN/m, kN·m
constexpr double kMinLength = 1e-3;    // m; shorter members are coincident nodes
constexpr double kArcRadiusTol = 1e-3; // relative; start and end must lie on one circle
constexpr double kPosTol = 1e-6;       // m; a load position this far past the end is the end
constexpr int kMaxNo = 99999;          // node and member numbers

// to_chars without a precision gives the shortest text that reads back as the same double, so a
// model keeps its exact values through WriteLayoutText and ReadLayoutText. It also uses a point
// whatever the locale. Forty bytes hold the longest such form.
std::string Num(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Takes a field only when it is a number from end to end: "3.5" and "1e3" pass, while "3.5m", an
// empty field, "inf" and "nan" do not. On failure *out keeps its value.
bool ToNumber(const std::string &s, double *out) {
    const char *b = s.data(), *e = s.data() + s.size();
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (b < e && *b == '+')
        ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Callers that read text test a value here before casting it to int, since casting a double
// outside the int range is undefined. A NaN fails the comparisons and gives false.
bool IsInt(double v, double lo, double hi) {
    return v == std::floor(v) && v >= lo && v <= hi;
}

// Gives at least one field even for an empty line, so f[0] can be read without a check. Empty
// fields are kept in place: "NODE,1,,3" gives four fields, the third of them empty, which ToNumber
// then refuses.
std::vector<std::string> Split(const std::string &line) {
    std::vector<std::string> f;
    size_t p = 0;
    for (;;) {
        const size_t c = line.find(',', p);
        std::string s = line.substr(p, c == std::string::npos ? std::string::npos : c - p);
        const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
        f.push_back(b == std::string::npos ? std::string() : s.substr(b, e - b + 1));
        if (c == std::string::npos)
            break;
        p = c + 1;
    }
    return f;
}

// The words must stay the ones that ReadLayoutText compares with, or a written model cannot be
// read back.
const char *SupportWord(int type) {
    switch (type) {
    case kSupFixed:
        return "FIXED";
    case kSupHinged:
        return "HINGED";
    case kSupRoller:
        return "ROLLER";
    default:
        return "ELASTIC";
    }
}
// The reader finds a load's type by comparing its word with this function's result for each type
// in turn, so reading and writing share one list. A new type needs its own case here, since the
// default answers MOMENT.
const char *LoadWord(int type) {
    switch (type) {
    case kLoadUniform:
        return "UNIFORM";
    case kLoadTrapezoid:
        return "TRAPEZOID";
    case kLoadPartial:
        return "PARTIAL";
    case kLoadPoint:
        return "POINT";
    default:
        return "MOMENT";
    }
}
// How many entries of LayoutLoad::v a type uses. AddLoad checks that many, the writer writes that
// many and the reader expects that many fields after the word; the default covers TRAPEZOID, POINT
// and MOMENT.
int LoadValues(int type) {
    switch (type) {
    case kLoadUniform:
        return 1;
    case kLoadPartial:
        return 4;
    default:
        return 2;
    }
}

} // namespace

// ---------------------------------------------------------------- editing rules

const LayoutNode *LayoutModel::FindNode(int no) const {
    // The pointer goes into the vector, so adding or removing nodes may leave it dangling; use it
    // before the next edit.
    for (const LayoutNode &n : nodes)
        if (n.no == no)
            return &n;
    return nullptr;
}

const LayoutMember *LayoutModel::FindMember(int no) const {
    for (const LayoutMember &m : members)
        if (m.no == no)
            return &m;
    return nullptr;
}

// Gives 0 when an end node does not exist, which AddNode's trial would treat as too short.
double LayoutModel::Length(const LayoutMember &m) const {
    const LayoutNode *a = FindNode(m.start), *b = FindNode(m.end);
    if (!a || !b)
        return 0;
    if (!m.arc)
        return std::hypot(b->x - a->x, b->y - a->y);
    // The sweep runs anticlockwise from start to end. atan2 answers within -π to π, so an arc that
    // passes the negative x axis gives a negative difference and needs a full turn added: from 90°
    // to -90° the difference is -180°, which becomes 180°, and with a radius of 5 m the length is
    // 15.708 m.
    const double a0 = std::atan2(a->y - m.yc, a->x - m.xc);
    double s = std::atan2(b->y - m.yc, b->x - m.xc) - a0;
    if (s < 0)
        s += 2 * kPi;
    return std::hypot(a->x - m.xc, a->y - m.yc) * s;
}

// One above the highest number in use, so gaps left by removed nodes are not filled; an empty
// model starts at 1. With 99999 in use the result is 100000, which AddNode refuses.
int LayoutModel::NextNodeNo() const {
    int n = 0;
    for (const LayoutNode &x : nodes)
        n = std::max(n, x.no);
    return n + 1;
}

int LayoutModel::NextMemberNo() const {
    int n = 0;
    for (const LayoutMember &x : members)
        n = std::max(n, x.no);
    return n + 1;
}

// A number already in the model means that node is replaced, otherwise the node is appended. The
// refusals here and in the other editing methods assign the message and return false through the
// comma operator, so why must point to a string.
bool LayoutModel::AddNode(const LayoutNode &n, std::string *why) {
    if (!IsInt(n.no, 1, kMaxNo))
        return *why = "结点号应在 1~99999 之间", false;
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || std::fabs(n.x) > kMaxCoord ||
        std::fabs(n.y) > kMaxCoord)
        return *why = "结点坐标超出范围", false;
    // The node's own number is left out of the comparison, or a move of less than 1 mm would count
    // as lying on itself.
    for (const LayoutNode &o : nodes)
        if (o.no != n.no && std::hypot(o.x - n.x, o.y - n.y) < kMinLength)
            return *why = "与结点 " + std::to_string(o.no) + " 重合", false;
    for (LayoutNode &o : nodes)
        if (o.no == n.no) {
            // a moved node must leave its members valid
            LayoutModel trial = *this;
            for (LayoutNode &t : trial.nodes)
                if (t.no == n.no)
                    t = n;
            // Length takes the end nodes from the trial, so the member is measured with the node
            // in its new place while this model is still unchanged.
            for (const LayoutMember &m : members)
                if ((m.start == n.no || m.end == n.no) && trial.Length(m) < kMinLength)
                    return *why = "构件 " + std::to_string(m.no) + " 长度为零", false;
            // Moving one end would in general put the two ends at different distances from the
            // stored centre, which AddMember does not accept for an arc.
            for (const LayoutMember &m : members)
                if (m.arc && (m.start == n.no || m.end == n.no))
                    return *why = "弧形构件的端点不能移动", false;
            o = n;
            return true;
        }
    // Tested after the replacement branch, so a full model can still have its nodes edited. The
    // message spells out the limit and has to change together with kLayoutMaxNodes.
    if (int(nodes.size()) >= kLayoutMaxNodes)
        return *why = "结点数超过 2000", false;
    nodes.push_back(n);
    return true;
}

// Both end nodes must exist before the member is added. As with AddNode, a known number replaces
// that member and a new one is appended.
bool LayoutModel::AddMember(const LayoutMember &m, std::string *why) {
    if (!IsInt(m.no, 1, kMaxNo))
        return *why = "构件号应在 1~99999 之间", false;
    const LayoutNode *a = FindNode(m.start), *b = FindNode(m.end);
    if (!a || !b)
        return *why = "构件的结点不存在", false;
    // The straight distance between the ends is tested for arcs too, so a full circle that starts
    // and ends at one point is refused.
    if (m.start == m.end || std::hypot(b->x - a->x, b->y - a->y) < kMinLength)
        return *why = "构件长度为零", false;
    if (m.kind < 1 || m.kind > 3)
        return *why = "构件类型应为 1~3", false;
    if (m.kind == 3) {
        if (m.grade != 235 && m.grade != 345 && m.grade != 390 && m.grade != 420)
            return *why = "钢材牌号应为 235、345、390 或 420", false;
    } else {
        // For kinds 1 and 2 the concrete table decides which grades exist. LayoutToFrame relies on
        // this check: it takes the modulus of a kind 2 member without looking at the result of the
        // lookup.
        Con_Prop cp{};
        if (!get_rc_property(m.grade, &cp) || cp.Ec <= 0)
            return *why = "混凝土强度等级有误", false;
    }
    auto size = [](double v) { return std::isfinite(v) && v > 0 && v <= kMaxSize; };
    if (!size(m.B) || !size(m.H))
        return *why = "截面尺寸应大于 0 且不超过 100000 mm", false;
    if (m.kind != 1 && (!size(m.A) || !size(m.I)))
        return *why = "截面面积和惯性矩应大于 0", false;
    if (m.hidden != 0 && m.hidden != 1)
        return *why = "隐藏标志应为 0 或 1", false;
    if (m.arc) {
        if (!std::isfinite(m.xc) || !std::isfinite(m.yc) || std::fabs(m.xc) > kMaxCoord ||
            std::fabs(m.yc) > kMaxCoord)
            return *why = "圆心坐标超出范围", false;
        const double r1 = std::hypot(a->x - m.xc, a->y - m.yc),
                     r2 = std::hypot(b->x - m.xc, b->y - m.yc);
        // The tolerance grows with the radius: with the start 10 m from the centre, the end may be
        // up to 10 mm nearer or farther. Length then uses the start's radius.
        if (r1 < kMinLength || std::fabs(r1 - r2) > kArcRadiusTol * r1)
            return *why = "圆心到两端的距离不等", false;
    }
    // Two straight members between the same nodes are duplicates whichever way they run. An arc
    // may share its end nodes with a straight member or with another arc, since their paths can
    // differ.
    for (const LayoutMember &o : members)
        if (o.no != m.no &&
            ((o.start == m.start && o.end == m.end) || (o.start == m.end && o.end == m.start)) &&
            o.arc == m.arc && !m.arc)
            return *why = "与构件 " + std::to_string(o.no) + " 重合", false;
    for (LayoutMember &o : members)
        if (o.no == m.no) {
            // The loads already on the member are tried against its new form, because a change of
            // ends may leave a load beyond the new length. AddLoad appends its copies to the
            // trial, which is thrown away, so the real load list does not grow.
            LayoutModel trial = *this;
            for (LayoutMember &t : trial.members)
                if (t.no == m.no)
                    t = m;
            for (const LayoutLoad &l : loads)
                if (l.member == m.no && !trial.AddLoad(l, why))
                    return false;
            o = m;
            return true;
        }
    if (int(members.size()) >= kLayoutMaxMembers)
        return *why = "构件数超过 4000", false;
    members.push_back(m);
    return true;
}

// The node's earlier support is replaced, so the list holds at most one for it. The upper limit of
// the spring stiffness is framefem's own constant.
bool LayoutModel::SetSupport(const LayoutSupport &s, std::string *why) {
    if (!FindNode(s.node))
        return *why = "支承的结点不存在", false;
    if (s.type < kSupFixed || s.type > kSupElastic)
        return *why = "支承类型有误", false;
    if (s.type == kSupElastic && (!std::isfinite(s.k) || s.k <= 0 || s.k > kFrmMaxSpring ||
                                  !std::isfinite(s.angle) || std::fabs(s.angle) > 360))
        return *why = "弹性支承的刚度应大于 0，角度在 -360~360 度之间", false;
    // Stiffness and angle are cleared for the other types, so values left over from an elastic
    // support do not stay in the model.
    LayoutSupport t = s;
    if (t.type != kSupElastic)
        t.k = t.angle = 0;
    for (LayoutSupport &o : supports)
        if (o.node == s.node)
            return o = t, true;
    supports.push_back(t);
    return true;
}

// Appends without looking for an equal load: two equal records on one member are two loads. To
// change a load, remove it and add the new one.
bool LayoutModel::AddLoad(const LayoutLoad &l, std::string *why) {
    const LayoutMember *m = FindMember(l.member);
    if (!m)
        return *why = "荷载所在的构件不存在", false;
    if (l.lc < 1 || l.lc > kLayoutCases)
        return *why = "荷载工况号应为 1~10", false;
    if (l.type < kLoadUniform || l.type > kLoadMoment)
        return *why = "荷载类型有误", false;
    // Positions lie in v beside the load values and pass the same test, so the position checks
    // below work with finite numbers.
    for (int i = 0; i < LoadValues(l.type); ++i)
        if (!std::isfinite(l.v[i]) || std::fabs(l.v[i]) > kMaxLoad)
            return *why = "荷载值超出范围", false;
    const double L = Length(*m);
    // The small allowance accepts a position that rounding has put just past the end, such as
    // 6.0000005 on a 6 m member. LayoutToFrame cuts it back to the length.
    auto inside = [&](double a) { return a >= 0 && a <= L + kPosTol; };
    // For PARTIAL, v holds a, q1, b, q2, so the positions are v[0] and v[2]. They must differ,
    // which rules out a stretch of zero length.
    if (l.type == kLoadPartial && !(inside(l.v[0]) && inside(l.v[2]) && l.v[0] < l.v[2]))
        return *why = "荷载位置应满足 0 ≤ a < b ≤ 构件长度", false;
    if ((l.type == kLoadPoint || l.type == kLoadMoment) && !inside(l.v[1]))
        return *why = "荷载位置应在构件长度之内", false;
    // Member loads and node loads share one limit, and AddNodeLoad tests the same sum.
    if (int(loads.size() + nodeLoads.size()) >= kLayoutMaxLoads)
        return *why = "荷载数超过 20000", false;
    loads.push_back(l);
    return true;
}

bool LayoutModel::AddNodeLoad(const LayoutNodeLoad &l, std::string *why) {
    if (!FindNode(l.node))
        return *why = "荷载所在的结点不存在", false;
    if (l.lc < 1 || l.lc > kLayoutCases)
        return *why = "荷载工况号应为 1~10", false;
    for (double v : {l.fx, l.fy, l.m})
        if (!std::isfinite(v) || std::fabs(v) > kMaxLoad)
            return *why = "荷载值超出范围", false;
    if (int(loads.size() + nodeLoads.size()) >= kLayoutMaxLoads)
        return *why = "荷载数超过 20000", false;
    nodeLoads.push_back(l);
    return true;
}

// Node numbers start at 1, which leaves 0 free to mean failure. An existing node keeps its own
// coordinates, even if the point asked for is a fraction of a millimetre away.
int LayoutModel::NodeAt(double x, double y, std::string *why) {
    for (const LayoutNode &n : nodes)
        if (std::hypot(n.x - x, n.y - y) < kMinLength)
            return n.no;
    const LayoutNode n{NextNodeNo(), x, y};
    return AddNode(n, why) ? n.no : 0;
}

// The work is done on a copy that replaces the model at the end, so a failure halfway leaves no
// stray nodes or members. xs and ys are spacings, not coordinates: x0 = 0 with {6, 6} gives lines
// at 0, 6 and 12. An empty xs gives a single line of columns without beams.
bool LayoutModel::AddGrid(double x0, double y0, const std::vector<double> &xs,
                          const std::vector<double> &ys, const LayoutMember &column,
                          const LayoutMember &beam, std::string *why) {
    if (ys.empty())
        return *why = "竖向间距不能为空", false;
    LayoutModel t = *this;
    std::vector<double> X{x0}, Y{y0};
    for (double d : xs)
        X.push_back(X.back() + d);
    for (double d : ys)
        Y.push_back(Y.back() + d);
    auto member = [&](const LayoutMember &like, double xa, double ya, double xb, double yb) {
        const int a = t.NodeAt(xa, ya, why), b = a ? t.NodeAt(xb, yb, why) : 0;
        if (!b)
            return false;
        // A straight member already between the two nodes stays as it is, with its own section and
        // direction, and counts as success. This is what lets a grid be laid over part of an
        // existing frame.
        for (const LayoutMember &o : t.members)
            if (!o.arc && ((o.start == a && o.end == b) || (o.start == b && o.end == a)))
                return true;
        // The section, kind and grade come from the pattern; its number, ends and arc flag are
        // overwritten.
        LayoutMember m = like;
        m.no = t.NextMemberNo(), m.start = a, m.end = b, m.arc = false;
        return t.AddMember(m, why);
    };
    // Columns are made before beams, line by line from the first level up, and this order sets the
    // numbers. On an empty model xs {6, 6} and ys {3, 3} give 9 nodes, columns 1 to 6 and beams 7
    // to 10.
    for (double x : X)
        for (size_t k = 0; k + 1 < Y.size(); ++k)
            if (!member(column, x, Y[k], x, Y[k + 1]))
                return false;
    // Starts at the second level, so the column feet are not joined by beams. With positive
    // spacings the beams run left to right, which makes a positive load across them act downward.
    for (size_t k = 1; k < Y.size(); ++k)
        for (size_t i = 0; i + 1 < X.size(); ++i)
            if (!member(beam, X[i], Y[k], X[i + 1], Y[k]))
                return false;
    *this = std::move(t);
    return true;
}

// Text with nothing but blanks gives an empty list and true, so a caller that needs a spacing must
// test for that, as AddGrid does for ys. On failure out keeps its old content.
bool ExpandSpacingList(const std::string &text, std::vector<double> &out) {
    std::vector<double> v;
    size_t p = 0;
    while ((p = text.find_first_not_of(" \t", p)) != std::string::npos) {
        // The last item has no blank after it; find_first_of then gives npos, which min turns into
        // the end of the text.
        const size_t e = std::min(text.find_first_of(" \t", p), text.size());
        const std::string item = text.substr(p, e - p);
        p = e;
        const size_t star = item.find('*');
        // The count stays 1 for an item without a star. For "6*3" the value is 6 and the count 3,
        // which adds three entries of 6.
        double value = 0, count = 1;
        if (!ToNumber(item.substr(0, star), &value) || !(value > 0) || value > kMaxCoord)
            return false;
        if (star != std::string::npos && star + 1 < item.size() &&
            (!ToNumber(item.substr(star + 1), &count) || !IsInt(count, 1, kLayoutMaxSpacings)))
            return false;
        // Tested before the insertion, so the list does not grow past the limit even for a moment:
        // 150 entries followed by "3*60" are refused.
        if (v.size() + size_t(count) > size_t(kLayoutMaxSpacings))
            return false;
        v.insert(v.end(), size_t(count), value);
    }
    out = std::move(v);
    return true;
}

void LayoutModel::RemoveNode(int no) {
    // The numbers are collected first because RemoveMember erases from the vector that this loop
    // walks through.
    std::vector<int> gone;
    for (const LayoutMember &m : members)
        if (m.start == no || m.end == no)
            gone.push_back(m.no);
    for (int m : gone)
        RemoveMember(m);
    RemoveSupport(no);
    RemoveNodeLoads(no, 0);
    std::erase_if(nodes, [&](const LayoutNode &n) { return n.no == no; });
}

// The loads go too, since a load naming a missing member would make the written model text
// unreadable: AddLoad refuses it on the way back in.
void LayoutModel::RemoveMember(int no) {
    RemoveLoads(no, 0);
    std::erase_if(members, [&](const LayoutMember &m) { return m.no == no; });
}

void LayoutModel::RemoveSupport(int node) {
    std::erase_if(supports, [&](const LayoutSupport &s) { return s.node == node; });
}

void LayoutModel::RemoveLoads(int member, int lc) {
    std::erase_if(
        loads, [&](const LayoutLoad &l) { return l.member == member && (lc == 0 || l.lc == lc); });
}

void LayoutModel::RemoveNodeLoads(int node, int lc) {
    std::erase_if(nodeLoads, [&](const LayoutNodeLoad &l) {
        return l.node == node && (lc == 0 || l.lc == lc);
    });
}

// ---------------------------------------------------------------- model text

bool ReadLayoutText(const std::string &text, const std::string &source, LayoutModel &out,
                    std::string *error) {
    // Records go into a local model that is handed over after END, so a text that fails leaves the
    // caller's model as it was. They pass through the same Add methods as the editor's edits and
    // obey the same rules.
    LayoutModel m;
    int lineNo = 0;
    std::string raw;
    // Reads lineNo and raw at the moment of the call, so the message shows the line being worked
    // on. It returns false so that a caller can return its result directly.
    auto fail = [&](const std::string &what) {
        if (error)
            *error = source + " 第" + std::to_string(lineNo) + "行: " + what + "\n" + raw;
        return false;
    };
    size_t pos = 0;
    bool header = false, ended = false;
    while (pos < text.size() && !ended) {
        // The last line may lack its newline; it then runs to the end of the text, and pos moves
        // past the end and stops the loop.
        size_t e = text.find('\n', pos);
        if (e == std::string::npos)
            e = text.size();
        raw = text.substr(pos, e - pos);
        pos = e + 1;
        ++lineNo;
        // Lines ending in CR LF are accepted; the CR would otherwise stay on the last field and
        // spoil it.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Tested before comments are skipped, so a comment line over 512 bytes is refused as well.
        // The line is cut to 80 bytes to keep the message short.
        if (raw.size() > size_t(kLayoutMaxLine))
            return raw.resize(80), fail("行太长");
        const size_t b = raw.find_first_not_of(" \t");
        if (b == std::string::npos || raw.compare(b, 2, "//") == 0)
            continue;
        const std::vector<std::string> f = Split(raw);
        const std::string &key = f[0];
        // Runs parallel to f: v[i] is the value of field i, and stays 0 for fields that have not
        // been read as numbers.
        std::vector<double> v(f.size(), 0.0);
        // fields from `from` on are numbers
        auto numbers = [&](size_t from) {
            for (size_t i = from; i < f.size(); ++i)
                if (!ToNumber(f[i], &v[i]))
                    return false;
            return true;
        };
        auto count = [&](size_t n) { return f.size() == n; };
        std::string why;
        // The first line that is neither blank nor a comment must be LAYOUT,1; a different version
        // number is refused here.
        if (!header) {
            if (key != "LAYOUT" || !count(2) || !numbers(1) || v[1] != 1)
                return fail("不是结构布置模型文件");
            header = true;
        } else if (key == "END" && count(1)) {
            // Ends the loop, so text after the END line is not looked at.
            ended = true;
        } else if (key == "NODE") {
            if (!count(4) || !numbers(1) || !IsInt(v[1], 1, kMaxNo))
                return fail("结点数据有误");
            // AddNode would take a repeated number as a replacement, and the earlier record would
            // vanish without a word. Members and supports get the same test below.
            if (m.FindNode(int(v[1])))
                return fail("结点号重复");
            if (!m.AddNode({int(v[1]), v[2], v[3]}, &why))
                return fail(why);
        } else if (key == "MEMBER" || key == "ARC") {
            const bool arc = key == "ARC";
            // An ARC record has the two centre coordinates before the kind, which shifts the later
            // fields by two: the kind is field 4 in MEMBER and field 6 in ARC, and the counts are
            // 11 and 13.
            const size_t o = arc ? 2 : 0;
            if (!count(11 + o) || !numbers(1))
                return fail("构件数据有误");
            // These fields are cast to int below, so they must be whole and within range first.
            // Whether the number, kind, grade or hidden flag makes sense is left to AddMember.
            for (size_t i : {size_t(1), size_t(2), size_t(3), 4 + o, 5 + o, 10 + o})
                if (!IsInt(v[i], -kMaxNo, kMaxNo))
                    return fail("构件数据有误");
            LayoutMember mb;
            mb.no = int(v[1]), mb.start = int(v[2]), mb.end = int(v[3]), mb.arc = arc;
            if (arc)
                mb.xc = v[4], mb.yc = v[5];
            mb.kind = int(v[4 + o]), mb.grade = int(v[5 + o]);
            mb.B = v[6 + o], mb.H = v[7 + o], mb.A = v[8 + o], mb.I = v[9 + o],
            mb.hidden = int(v[10 + o]);
            if (m.FindMember(mb.no))
                return fail("构件号重复");
            if (!m.AddMember(mb, &why))
                return fail(why);
        } else if (key == "SUPPORT") {
            // The node number is read apart from the rest because field 2 is a word; numbers(3)
            // covers the stiffness and angle that ELASTIC adds.
            if (f.size() < 3 || !numbers(3) || !ToNumber(f[1], &v[1]) || !IsInt(v[1], 1, kMaxNo))
                return fail("支承数据有误");
            LayoutSupport s;
            s.node = int(v[1]);
            if (f[2] == "FIXED" && count(3))
                s.type = kSupFixed;
            else if (f[2] == "HINGED" && count(3))
                s.type = kSupHinged;
            else if (f[2] == "ROLLER" && count(3))
                s.type = kSupRoller;
            else if (f[2] == "ELASTIC" && count(5))
                s.type = kSupElastic, s.k = v[3], s.angle = v[4];
            else
                return fail("支承类型有误");
            for (const LayoutSupport &o : m.supports)
                if (o.node == s.node)
                    return fail("结点的支承重复");
            if (!m.SetSupport(s, &why))
                return fail(why);
        } else if (key == "LOAD") {
            if (f.size() < 5 || !ToNumber(f[1], &v[1]) || !ToNumber(f[2], &v[2]) ||
                !IsInt(v[1], 1, kMaxNo) || !IsInt(v[2], 1, kLayoutCases))
                return fail("荷载数据有误");
            LayoutLoad l;
            l.member = int(v[1]), l.lc = int(v[2]);
            // Zero is not a load type, so it still being there after the loop means that no word
            // matched.
            l.type = 0;
            for (int t = kLoadUniform; t <= kLoadMoment; ++t)
                if (f[3] == LoadWord(t))
                    l.type = t;
            // Four fields come before the values, so a UNIFORM record has 5 fields and a PARTIAL
            // one 8.
            if (!l.type || !count(4 + size_t(LoadValues(l.type))))
                return fail("荷载类型有误");
            if (!numbers(4))
                return fail("荷载数据有误");
            for (int i = 0; i < LoadValues(l.type); ++i)
                l.v[i] = v[4 + i];
            if (!m.AddLoad(l, &why))
                return fail(why);
        } else if (key == "NODELOAD") {
            if (!count(6) || !numbers(1) || !IsInt(v[1], 1, kMaxNo) ||
                !IsInt(v[2], 1, kLayoutCases))
                return fail("结点荷载数据有误");
            if (!m.AddNodeLoad({int(v[1]), int(v[2]), v[3], v[4], v[5]}, &why))
                return fail(why);
        } else {
            return fail("不认识的数据行");
        }
    }
    // The text ran out before END, as it does when a file was cut short. No single line is to
    // blame, so the raw line is left out of the message, while the line number is that of the last
    // line read.
    if (!ended) {
        raw.clear();
        return fail(header ? "缺少结束行 END" : "不是结构布置模型文件");
    }
    out = std::move(m);
    return true;
}

bool ReadLayoutFile(const std::string &path, LayoutModel &model, std::string *error) {
    std::string text;
    if (!KvReadTextFile(path, text, KvReadKind::Layout)) {
        if (error)
            *error = "打不开模型文件 " + path + KvReadFailText(KvReadKind::Layout, "", "：");
        return false;
    }
    return ReadLayoutText(text, path, model, error);
}

// The order matters: the reader looks up nodes when it adds members, and members or nodes when it
// adds supports and loads, so these records must come after what they refer to.
std::string WriteLayoutText(const LayoutModel &m) {
    std::string t = "LAYOUT,1\n";
    for (const LayoutNode &n : m.nodes)
        t += "NODE," + std::to_string(n.no) + "," + Num(n.x) + "," + Num(n.y) + "\n";
    for (const LayoutMember &b : m.members) {
        t += b.arc ? "ARC," : "MEMBER,";
        t += std::to_string(b.no) + "," + std::to_string(b.start) + "," + std::to_string(b.end) +
             ",";
        if (b.arc)
            t += Num(b.xc) + "," + Num(b.yc) + ",";
        t += std::to_string(b.kind) + "," + std::to_string(b.grade) + "," + Num(b.B) + "," +
             Num(b.H) + "," + Num(b.A) + "," + Num(b.I) + "," + std::to_string(b.hidden) + "\n";
    }
    for (const LayoutSupport &s : m.supports) {
        t += "SUPPORT," + std::to_string(s.node) + "," + SupportWord(s.type);
        if (s.type == kSupElastic)
            t += "," + Num(s.k) + "," + Num(s.angle);
        t += "\n";
    }
    for (const LayoutLoad &l : m.loads) {
        t += "LOAD," + std::to_string(l.member) + "," + std::to_string(l.lc) + "," +
             LoadWord(l.type);
        for (int i = 0; i < LoadValues(l.type); ++i)
            t.append(1, ',').append(Num(l.v[i]));
        t += "\n";
    }
    for (const LayoutNodeLoad &l : m.nodeLoads)
        t += "NODELOAD," + std::to_string(l.node) + "," + std::to_string(l.lc) + "," + Num(l.fx) +
             "," + Num(l.fy) + "," + Num(l.m) + "\n";
    return t + "END\n";
}

// ---------------------------------------------------------------- framefem model

void LayoutToFrame(const LayoutModel &model, CJsBzData_Frm &frame) {
    // The lists are emptied first, so a frame object that was used before does not keep parts of
    // another model.
    frame.nodes.clear(), frame.lines.clear(), frame.supports.clear(), frame.members.clear(),
        frame.nodeLoads.clear();
    for (const LayoutNode &n : model.nodes)
        frame.nodes.push_back({n.no, n.no, n.x, n.y});
    // A layout support has no number of its own, so they are numbered from 1 in list order.
    // Changing that order changes the frame, and FrameDifference reports it.
    int supportNo = 0;
    for (const LayoutSupport &s : model.supports) {
        FrmSupport f;
        f.no = ++supportNo, f.ident = supportNo, f.node = s.node;
        // The frame's codes do not follow the order of LayoutSupportType, so the type must be
        // translated here and cannot be cast.
        switch (s.type) {
        case kSupFixed:
            f.code = 3;
            break;
        case kSupHinged:
            f.code = 1;
            break;
        case kSupRoller:
            f.code = 2;
            break;
        default:
            f.code = 5, f.factor = s.k, f.angle = s.angle;
            break;
        }
        frame.supports.push_back(f);
    }
    for (const LayoutMember &b : model.members) {
        // Each member gets a line of its own under the same number, which f.line below refers to.
        // A straight member's centre is written as 0, whatever it still holds.
        frame.lines.push_back(
            {b.no, b.no, b.arc ? 1 : 0, b.start, b.end, b.arc ? b.xc : 0, b.arc ? b.yc : 0});
        FrmMember f;
        f.no = b.no, f.ident = b.no, f.line = b.no, f.group = b.no, f.kind = b.kind;
        // The steel grade does not reach the frame: a change from 235 to 345 alone gives the same
        // frame, and LayoutFrameFileMatches sees no difference.
        f.grade = b.kind == 3 ? 0 : b.grade;
        double E = 1.0; // kind 1: factor on the grade's modulus; kinds 2, 3: 10⁵ N/mm²
        if (b.kind == 2) {
            Con_Prop cp{};
            get_rc_property(b.grade, &cp);
            // A modulus of 30000 N/mm² becomes 0.3 here, and the steel value below becomes 2.06.
            E = cp.Ec / 1e5;
        } else if (b.kind == 3) {
            E = kLayoutSteelE / 1e5;
        }
        // Kind 1 passes 1.0 in both places instead of the member's own A and I, which may be 0 for
        // that kind.
        const double A = b.kind == 1 ? 1.0 : b.A, I = b.kind == 1 ? 1.0 : b.I;
        // H stands before B here, the reverse of the model text; swapping them would turn a 300 ×
        // 500 section on its side.
        const double sec[7] = {E, b.H, b.B, A, I, double(b.hidden), 0};
        std::copy(sec, sec + 7, f.sec);
        const double L = model.Length(b);
        for (const LayoutLoad &l : model.loads) {
            if (l.member != b.no)
                continue;
            FrmLoad x;
            x.lc = l.lc;
            switch (l.type) {
            case kLoadUniform:
                // Uniform, trapezoid and partial loads share one frame type: v[1] and v[4] are the
                // values at the start and end of the stretch, v[2] and v[3] its positions.
                // UNIFORM,12 on a 6 m member gives 12, 0, 6, 12.
                x.type = 8, x.v[1] = l.v[0], x.v[2] = 0, x.v[3] = L, x.v[4] = l.v[0];
                break;
            case kLoadTrapezoid:
                x.type = 8, x.v[1] = l.v[0], x.v[2] = 0, x.v[3] = L, x.v[4] = l.v[1];
                break;
            case kLoadPartial:
                // The model lists a, q1, b, q2, while the frame wants q1, a, b, q2:
                // PARTIAL,1,10,3,20 becomes 10, 1, 3, 20. The end is cut to the length because
                // AddLoad lets it lie slightly beyond.
                x.type = 8, x.v[1] = l.v[1], x.v[2] = l.v[0], x.v[3] = std::min(l.v[2], L),
                x.v[4] = l.v[3];
                break;
            case kLoadPoint:
                x.type = 1, x.v[1] = l.v[0], x.v[2] = std::min(l.v[1], L);
                break;
            default:
                x.type = 2, x.v[1] = l.v[0], x.v[2] = std::min(l.v[1], L);
                break;
            }
            f.loads.push_back(x);
        }
        frame.members.push_back(std::move(f));
    }
    for (const LayoutNodeLoad &l : model.nodeLoads)
        frame.nodeLoads.push_back({l.node, l.lc, l.fx, l.fy, l.m});
}

// ---------------------------------------------------------------- the five files

std::vector<std::string> LayoutFileNames(const std::string &item) {
    // Callers pick names by position: 0 is the frame file, 1 the editor's model, and
    // WriteLayoutFiles matches its texts to the names after the first. Keep the order when
    // changing this list.
    return {item + "_StrLdA-1.DAT", item + "_StrLdB-1.DAT", item + "_JGVIEWDH.DAT",
            item + "_JGVIEWJH.DAT", item + "_SYS_INF.PRO"};
}

namespace {
bool BareNames(const std::vector<std::string> &names, std::string *error) {
    for (const std::string &n : names)
        if (!KvIsBareFileName(n)) {
            if (error)
                *error = "模型文件名有误: " + n;
            return false;
        }
    return true;
}

// The files not put back hold the new model; the rest the old one.
std::string SaveFailure(const KvFileSetOutcome &o, const std::vector<std::string> &names) {
    // Nothing is left in the new state, so the five files still hold what they held before the
    // save.
    if (o.notRestored.empty())
        return o.Text() + "模型未存盘, 五个模型文件均未改动。";
    auto isNew = [&](const std::string &name) {
        for (const std::string &f : o.notRestored)
            if (KvResolvePath(KvWorkFilePath(name.c_str())) == f)
                return true;
        return false;
    };
    // The frame file and the editor's file matter most: if just one of them holds the new model,
    // the calculation and the editor read different models and the message says so. If both are
    // new or both old, the two still agree and the milder text is used.
    return o.Text() + (isNew(names[0]) != isNew(names[1])
                           ? "模型未全部存盘: 刚架计算与编辑器读到的不是同一模型, 请再次存盘。"
                           : "模型未全部存盘, 请再次存盘。");
}
} // namespace

bool CheckLayoutFiles(const std::string &itemName, std::string *error) {
    const std::vector<std::string> names = LayoutFileNames(itemName);
    if (!BareNames(names, error))
        return false;
    KvFileSetOutcome o;
    // Just this field of the outcome is filled; notRestored stays empty, so SaveFailure reports
    // the five files as unchanged.
    o.unwritable = KvFirstUnwritableFile(names);
    if (o.unwritable.empty())
        return true;
    if (error)
        *error = SaveFailure(o, names);
    return false;
}

bool WriteLayoutFiles(const LayoutModel &model, const LayoutView &view,
                      const LayoutSession &session, std::string *error) {
    const std::vector<std::string> names = LayoutFileNames(session.itemName);
    if (!BareNames(names, error))
        return false;
    CJsBzData_Frm frame(names[0]);
    LayoutToFrame(model, frame);
    // B: the editor's own model, read back when the item is opened again
    // JGVIEWDH: what the view labels; JGVIEWJH: the view's window; SYS_INF: the session
    int cases = 0;
    // This is the highest case number in use, not a count of the cases: loads in cases 1 and 4
    // give 4, and a model without loads gives 0.
    for (const LayoutLoad &l : model.loads)
        cases = std::max(cases, l.lc);
    for (const LayoutNodeLoad &l : model.nodeLoads)
        cases = std::max(cases, l.lc);
    // The four texts are put together before the first file is changed, so the change itself has
    // nothing left to do but write. They belong to names[1] to names[4], hence the index i - 1
    // below.
    const std::string texts[4] = {
        WriteLayoutText(model),
        "LAYOUT_LABELS,1\nNODE_NUMBERS," + std::to_string(view.nodeNumbers ? 1 : 0) +
            "\nMEMBER_NUMBERS," + std::to_string(view.memberNumbers ? 1 : 0) + "\nLOAD_CASE," +
            std::to_string(view.lc) + "\nEND\n",
        "LAYOUT_WINDOW,1\nSCALE," + Num(view.scale) + "\nCENTRE," + Num(view.cx) + "," +
            Num(view.cy) + "\nEND\n",
        "LAYOUT_SESSION,1\nMODE," + std::to_string(session.mode) + "\nITEM," + session.itemName +
            "\nNODES," + std::to_string(model.nodes.size()) + "\nMEMBERS," +
            std::to_string(model.members.size()) + "\nLOAD_CASES," + std::to_string(cases) +
            "\nEND\n"};
    // The frame file first: the rigid-frame calculation reads it, so a save
    // that cannot finish puts it back before the editor's files are touched.
    const KvFileSetOutcome o = KvChangeFileSet(names, [&](size_t i, const std::string &path) {
        // The frame object was given its file name when it was made and writes itself, so path is
        // not used for the first file. Its success value is 1, which is turned into the bool that
        // the file set expects.
        if (i == 0)
            return frame.Write_All(KvWriteKind::Record) == 1;
        return KvWriteTextFile(path, texts[i - 1], KvWriteKind::Record);
    });
    if (o.Ok())
        return true;
    if (error)
        *error = SaveFailure(o, names);
    return false;
}

namespace {
// Values of the frame file carry ten significant digits ("%.10g").
constexpr double kFrameFileDigits = 1e-9;

// The tolerance is relative, because ten digits leave an error in proportion to the value: 1/3
// comes back as 0.3333333333, off by about 3e-11, where 3e-10 is allowed. Zero matches nothing but
// zero, and the equals sign in the comparison is what lets two zeros match.
bool Same(double a, double b) {
    return std::fabs(a - b) <= kFrameFileDigits * std::max(std::fabs(a), std::fabs(b));
}

bool SameValues(const double *a, const double *b, int n) {
    for (int i = 0; i < n; ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

// Where two frames part, "" when they hold the same model.
std::string FrameDifference(const CJsBzData_Frm &a, const CJsBzData_Frm &b) {
    // Items are compared by position, so the same nodes in another order count as a difference.
    // The sizes are compared first, here and for the lists below, so that the index is valid in
    // both frames.
    if (a.nodes.size() != b.nodes.size())
        return "结点数不同";
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        const FrmNode &p = a.nodes[i], &q = b.nodes[i];
        // The number in a message is taken from b, which LayoutFrameFileMatches fills from the
        // editor's model, so it is one the user can find there.
        if (p.no != q.no || p.ident != q.ident || !Same(p.x, q.x) || !Same(p.y, q.y))
            return "结点 " + std::to_string(q.no) + " 不同";
    }
    if (a.lines.size() != b.lines.size() || a.members.size() != b.members.size())
        return "构件数不同";
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const FrmLine &p = a.lines[i], &q = b.lines[i];
        if (p.no != q.no || p.ident != q.ident || p.arc != q.arc || p.start != q.start ||
            p.end != q.end || !Same(p.xc, q.xc) || !Same(p.yc, q.yc))
            return "构件 " + std::to_string(q.no) + " 不同";
    }
    for (size_t i = 0; i < a.members.size(); ++i) {
        const FrmMember &p = a.members[i], &q = b.members[i];
        const std::string which = "构件 " + std::to_string(q.no);
        if (p.no != q.no || p.ident != q.ident || p.line != q.line || p.group != q.group ||
            p.kind != q.kind || p.grade != q.grade || !SameValues(p.sec, q.sec, 7))
            return which + " 不同";
        if (p.loads.size() != q.loads.size())
            return which + " 的荷载不同";
        for (size_t k = 0; k < p.loads.size(); ++k)
            if (p.loads[k].type != q.loads[k].type || p.loads[k].lc != q.loads[k].lc ||
                !SameValues(p.loads[k].v, q.loads[k].v, 5))
                return which + " 的荷载不同";
    }
    if (a.supports.size() != b.supports.size())
        return "支承数不同";
    for (size_t i = 0; i < a.supports.size(); ++i) {
        const FrmSupport &p = a.supports[i], &q = b.supports[i];
        // LayoutToFrame does not set a support's group, so b has the default of FrmSupport, and a
        // file with another group there counts as different.
        if (p.no != q.no || p.ident != q.ident || p.node != q.node || p.group != q.group ||
            p.code != q.code || !Same(p.angle, q.angle) || !Same(p.factor, q.factor))
            return "结点 " + std::to_string(q.node) + " 的支承不同";
    }
    if (a.nodeLoads.size() != b.nodeLoads.size())
        return "结点荷载数不同";
    for (size_t i = 0; i < a.nodeLoads.size(); ++i) {
        const FrmNodeLoad &p = a.nodeLoads[i], &q = b.nodeLoads[i];
        if (p.node != q.node || p.lc != q.lc || !Same(p.fx, q.fx) || !Same(p.fy, q.fy) ||
            !Same(p.m, q.m))
            return "结点 " + std::to_string(q.node) + " 的荷载不同";
    }
    return std::string();
}
} // namespace

bool LayoutFrameFileMatches(const LayoutModel &model, const std::string &itemName,
                            std::string *why) {
    const std::string name = LayoutFileNames(itemName)[0];
    // Returns before *why is touched, so a caller should not read it as the result of a comparison
    // in this case.
    if (!KvIsBareFileName(name) || !if_file_exist(KvWorkFilePath(name.c_str()).c_str()))
        return true;
    CJsBzData_Frm onDisk(name), fromModel(name);
    LayoutToFrame(model, fromModel);
    // The reader tells what it refuses; that is the answer here, not a message of a run.
    std::string refused;
    // The error code is global and reading may change it. It is put back below, so this comparison
    // does not look like a failed run to later code.
    const int errorCode = JS_ERROR_CODE;
    // The sink holds a reference to the local string, so the earlier sink must be back in place
    // before this function returns.
    const KvMessageSink before =
        SetMessageSink([&refused](int, const std::string &text) { refused += text; });
    const int read = onDisk.Read_All();
    SetMessageSink(before);
    JS_ERROR_CODE = errorCode;
    // After a successful read the text is the first difference, or empty on a match. After a
    // failed one it is the reader's own message, or a general one if the reader gave none, so a
    // failed read cannot end as an empty text and pass for a match.
    const std::string difference = read == 1         ? FrameDifference(onDisk, fromModel)
                                   : refused.empty() ? "框架数据文件 " + name + " 不能读入"
                                                     : refused;
    if (why)
        *why = difference;
    return difference.empty();
}

// A missing file gives false with *error untouched, while a file that cannot be read gives false
// with a message. A caller that clears the string beforehand can tell a new item from a damaged
// one.
bool ReadLayoutItem(const std::string &item, LayoutModel &model, std::string *error) {
    const std::string name = LayoutFileNames(item)[1];
    if (!if_file_exist(KvWorkFilePath(name.c_str()).c_str()))
        return false;
    return ReadLayoutFile(KvWorkFilePath(name.c_str()), model, error);
}
