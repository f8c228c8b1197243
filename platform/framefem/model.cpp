// Frame model file (writer and reader) and the data former.
#include "framefem.h"
#include "frm_text.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace frm {

// Carries a frame model between memory and its text file, and turns a model into the solver input
// with node positions and converted units. Write_All and Read_All share one fixed section order,
// and reading checks references against the nodes and lines read before them, so the data former
// can look numbers up without testing for misses. Prepare_Data must succeed before
// Form_YXY_JS_DAT_File; between the two calls a caller may change the factors and the values in
// the public rows. The reading, writing and forming methods report a failure to the user and
// return 0.
bool Lines::Fail(const char *what) const {
    char buf[1400];
    std::snprintf(buf, sizeof buf, "框架数据文件 %s 第%d行有误: %s\n%s", name.c_str(), lineNo, what,
                  line.c_str());
    tell_error(301, buf);
    return false;
}

// Walks the line with strtod, allowing blanks around each number: "1, 2.5 ,3" with n = 3 gives 1,
// 2.5 and 3, while one more comma at the end fails the line. Values are stored as they are parsed,
// so after a false return out may hold the first few fields and must not be used.
bool Fields(const std::string &line, double *out, int n, double limit) {
    const char *p = line.c_str();
    for (int i = 0; i < n; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        char *e = nullptr;
        const double v = std::strtod(p, &e);
        // An empty field leaves strtod without progress (e == p); the finite test turns away "inf"
        // and "nan", which strtod accepts as numbers.
        if (e == p || !std::isfinite(v) || std::fabs(v) > limit)
            return false;
        out[i] = v;
        p = e;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (i + 1 < n) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == '\0';
}

bool Tagged(const std::string &line, const char *tag, int limit, int *count) {
    const size_t n = std::strlen(tag);
    if (line.compare(0, n, tag) != 0 || line.size() <= n || line[n] != ',')
        return false;
    double v = 0;
    if (!Fields(line.substr(n + 1), &v, 1) || !IntIn(v, 0, limit))
        return false;
    *count = static_cast<int>(v);
    return true;
}

std::string Num(double v) {
    char buf[40];
    // Ten significant digits keep numbers and identifiers up to 1 << 30 = 1073741824 exact; a
    // coordinate with more digits is rounded to ten.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

} // namespace frm

namespace {
constexpr const char *kModelTag = "KV_FRAME_MODEL,1";
constexpr int kMaxItems = 200000;
constexpr int kMaxLoadsPerMember = 1000;

std::string Join(std::initializer_list<double> v) {
    std::string s;
    for (double x : v) {
        if (!s.empty())
            s += ',';
        s += frm::Num(x);
    }
    return s + '\n';
}
} // namespace

const FrmNode *CJsBzData_Frm::FindNode(int no) const {
    for (const FrmNode &n : nodes)
        if (n.no == no)
            return &n;
    return nullptr;
}

const FrmLine *CJsBzData_Frm::FindLine(int no) const {
    for (const FrmLine &l : lines)
        if (l.no == no)
            return &l;
    return nullptr;
}

int CJsBzData_Frm::Write_All() const {
    return Write_All(KvWriteKind::Record);
}

// Builds the whole text first, then writes it in one call. The counts come from the vectors, and
// the section order and the fields of a line have to stay in step with Read_All, which accepts no
// other order.
int CJsBzData_Frm::Write_All(KvWriteKind kind) const {
    std::string t = std::string(kModelTag) + "\n[NODES]," + std::to_string(nodes.size()) + "\n";
    for (const FrmNode &n : nodes)
        t += Join({double(n.no), double(n.ident), n.x, n.y});
    t += "[LINES]," + std::to_string(lines.size()) + "\n";
    for (const FrmLine &l : lines)
        t += Join({double(l.no), double(l.ident), double(l.arc), double(l.start), double(l.end),
                   l.xc, l.yc});
    t += "[SUPPORTS]," + std::to_string(supports.size()) + "\n";
    for (const FrmSupport &s : supports)
        t += Join({double(s.no), double(s.ident), double(s.node), double(s.group), s.angle,
                   double(s.code), s.factor});
    t += "[MEMBERS]," + std::to_string(members.size()) + "\n";
    for (const FrmMember &m : members) {
        t += Join({double(m.no), double(m.ident), double(m.line), double(m.group), double(m.kind),
                   double(m.grade), m.sec[0], m.sec[1], m.sec[2], m.sec[3], m.sec[4], m.sec[5],
                   m.sec[6], double(m.loads.size())});
        for (const FrmLoad &l : m.loads)
            t += Join({double(l.type), double(l.lc), l.v[0], l.v[1], l.v[2], l.v[3], l.v[4]});
    }
    t += "[NODE_LOADS]," + std::to_string(nodeLoads.size()) + "\n";
    for (const FrmNodeLoad &l : nodeLoads)
        t += Join({double(l.node), double(l.lc), l.fx, l.fy, l.m});
    t += "[END]\n";
    if (!KvWriteTextFile(KvWorkFilePath(m_file.c_str()), t, kind)) {
        tell_error1(301, "框架数据文件 %s 不能写入 !", KvWorkFilePath(m_file.c_str()).c_str());
        return 0;
    }
    return 1;
}

// Reads the sections in file order because later ones refer to earlier ones: lines, supports and
// node loads to nodes, members to lines. Existing contents are dropped first, so nothing of an
// earlier read survives, whatever the result.
int CJsBzData_Frm::Read_All() {
    nodes.clear(), lines.clear(), supports.clear(), members.clear(), nodeLoads.clear();
    frm::Lines r;
    r.name = m_file;
    if (!KvReadTextFile(KvWorkFilePath(m_file.c_str()), r.text, KvReadKind::FrameModel)) {
        tell_error1(301, "打不开框架数据文件 %s !%s", m_file.c_str(),
                    KvReadFailText(KvReadKind::FrameModel, "", "\n").c_str());
        return 0;
    }
    // Empties the vectors again, so a rejected file leaves no half-read model behind.
    auto fail = [&](const char *what) {
        r.Fail(what);
        nodes.clear(), lines.clear(), supports.clear(), members.clear(), nodeLoads.clear();
        return 0;
    };
    if (!r.Next() || r.line != kModelTag)
        return fail("不是框架数据文件");
    int n = 0;
    double v[14];
    std::map<int, int> nodeNo, lineNo;
    if (!r.Next() || !frm::Tagged(r.line, "[NODES]", kMaxItems, &n))
        return fail("缺少结点段");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 4) || !frm::IntIn(v[0], 1, 1 << 30) ||
            !frm::IntIn(v[1], -(1 << 30), 1 << 30))
            return fail("结点数据");
        // emplace reports false when the number is taken. With a duplicate, FindNode would return
        // the first node while the position map in Prepare_Data would keep the last.
        if (!nodeNo.emplace(int(v[0]), i).second)
            return fail("结点号重复");
        nodes.push_back({int(v[0]), int(v[1]), v[2], v[3]});
    }
    if (!r.Next() || !frm::Tagged(r.line, "[LINES]", kMaxItems, &n))
        return fail("缺少线段");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 7) || !frm::IntIn(v[0], 1, 1 << 30) ||
            !frm::IntIn(v[2], 0, 1) || !frm::IntIn(v[3], 1, 1 << 30) ||
            !frm::IntIn(v[4], 1, 1 << 30))
            return fail("线数据");
        if (!nodeNo.count(int(v[3])) || !nodeNo.count(int(v[4])) || v[3] == v[4])
            return fail("线的结点不存在");
        if (!lineNo.emplace(int(v[0]), i).second)
            return fail("线号重复");
        lines.push_back({int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), v[5], v[6]});
    }
    if (!r.Next() || !frm::Tagged(r.line, "[SUPPORTS]", kMaxItems, &n))
        return fail("缺少支座段");
    for (int i = 0; i < n; ++i) {
        // the factor (a spring's stiffness) may reach kFrmMaxSpring, the rest kMaxAbs
        if (!r.Next() || !frm::Fields(r.line, v, 7, kFrmMaxSpring) ||
            !std::all_of(v, v + 6, frm::Finite) || !frm::IntIn(v[2], 1, 1 << 30) ||
            !nodeNo.count(int(v[2])) || !frm::IntIn(v[5], 1, 5) ||
            (v[5] == 5 ? !(v[6] > 0) : !frm::Finite(v[6])))
            return fail("支座数据");
        supports.push_back({int(v[0]), int(v[1]), int(v[2]), int(v[3]), v[4], int(v[5]), v[6]});
    }
    if (!r.Next() || !frm::Tagged(r.line, "[MEMBERS]", kMaxItems, &n))
        return fail("缺少杆件段");
    long memberLoads = 0;
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 14) || !frm::IntIn(v[2], 1, 1 << 30) ||
            !lineNo.count(int(v[2])) || !frm::IntIn(v[4], 1, 3) || !frm::IntIn(v[5], 0, 100) ||
            !frm::IntIn(v[13], 0, kMaxLoadsPerMember))
            return fail("杆件数据");
        FrmMember m;
        m.no = int(v[0]), m.ident = int(v[1]), m.line = int(v[2]), m.group = int(v[3]);
        m.kind = int(v[4]), m.grade = int(v[5]);
        for (int k = 0; k < 7; ++k)
            m.sec[k] = v[6 + k];
        // The test is the same for all kinds, so s1 and s2 must be positive even for kind 3, where
        // the data former does not use them.
        if (m.sec[0] <= 0 || m.sec[1] <= 0 || m.sec[2] <= 0 || m.sec[3] <= 0 || m.sec[4] <= 0)
            return fail("杆件截面数据");
        const int nl = int(v[13]);
        // Checked before the load lines are read: 200 members with 1000 loads each just reach
        // 200000, and one more load is refused.
        memberLoads += nl; // all members' loads are one section's items at most
        if (memberLoads > kMaxItems)
            return fail("杆件荷载总数超过200000");
        for (int k = 0; k < nl; ++k) {
            if (!r.Next() || !frm::Fields(r.line, v, 7) || !(v[0] == 1 || v[0] == 2 || v[0] == 8) ||
                !frm::IntIn(v[1], 1, kFrmCases))
                return fail("杆件荷载数据");
            FrmLoad l;
            l.type = int(v[0]), l.lc = int(v[1]);
            for (int j = 0; j < 5; ++j)
                l.v[j] = v[2 + j];
            if (l.type == 8 && !(l.v[2] <= l.v[3]))
                return fail("荷载位置有误");
            m.loads.push_back(l);
        }
        members.push_back(std::move(m));
    }
    if (!r.Next() || !frm::Tagged(r.line, "[NODE_LOADS]", kMaxItems, &n))
        return fail("缺少结点荷载段");
    for (int i = 0; i < n; ++i) {
        if (!r.Next() || !frm::Fields(r.line, v, 5) || !frm::IntIn(v[0], 1, 1 << 30) ||
            !nodeNo.count(int(v[0])) || !frm::IntIn(v[1], 1, kFrmCases))
            return fail("结点荷载数据");
        nodeLoads.push_back({int(v[0]), int(v[1]), v[2], v[3], v[4]});
    }
    // The end mark catches a file cut off after its last section; without it such a file would
    // pass as complete.
    if (!r.Next() || r.line != "[END]")
        return fail("缺少结束标记");
    return 1;
}

// ---------------------------------------------------------------- data former

CForm_YXY_Dat_Frm::CForm_YXY_Dat_Frm() {
    // m_factor[k] belongs to load case k + 1, so until a caller sets other factors the combination
    // is load case 1 alone.
    m_factor[0] = 1.0;
    for (int i = 1; i < kFrmCases; ++i)
        m_factor[i] = 0.0;
}

int CForm_YXY_Dat_Frm::Prepare_Data() {
    // Cleared first, so that after a failed read Form_YXY_JS_DAT_File refuses to run.
    m_ready = false;
    m_nodes.clear(), m_members.clear();
    m_nodeCount = m_memberCount = 0;
    m_model = CJsBzData_Frm(m_modelFile.empty() ? m_name + "_StrLdA-1.DAT" : m_modelFile);
    if (!m_model.Read_All())
        return 0;
    std::map<int, int> pos;
    for (size_t i = 0; i < m_model.nodes.size(); ++i) {
        const FrmNode &n = m_model.nodes[i];
        // Positions count from 1, so node number 40 read third becomes 3. Looking up an unknown
        // number in pos would quietly give 0, but Read_All has already refused lines with unknown
        // nodes and members with unknown lines.
        pos[n.no] = int(i) + 1;
        m_nodes.push_back({double(n.no), double(n.ident), n.x, n.y});
    }
    for (const FrmMember &m : m_model.members) {
        const FrmLine *l = m_model.FindLine(m.line);
        const bool steel = m.kind == 3;
        // For steel these two columns carry A (10² mm²) and I (10⁴ mm⁴) in place of H and B.
        const double H = steel ? m.sec[3] : m.sec[1], B = steel ? m.sec[4] : m.sec[2];
        m_members.push_back({double(m.no), double(pos[l->start]), double(pos[l->end]),
                             double(m.kind), double(l->arc), m.sec[5], steel ? 2.0 : 1.0,
                             double(m.grade), H, B});
    }
    m_nodeCount = int(m_nodes.size());
    m_memberCount = int(m_members.size());
    m_ready = true;
    return 1;
}

// Solver input: the model with its members resolved to node positions, E (N/mm²),
// A (m²), I (m⁴), and the load-case factors.
int CForm_YXY_Dat_Frm::Form_YXY_JS_DAT_File() {
    if (!m_ready) {
        tell_error(301, "框架数据未准备 !");
        return 0;
    }
    std::string t = "KV_FRAME_SOLVE,1\n[FACTORS]," + std::to_string(kFrmCases) + "\n";
    for (int i = 0; i < kFrmCases; ++i)
        t += frm::Num(m_factor[i]) + (i + 1 < kFrmCases ? "," : "\n");
    t += "[NODES]," + std::to_string(m_nodes.size()) + "\n";
    for (const auto &n : m_nodes)
        t += Join({n[0], n[2], n[3]});
    std::map<int, int> pos;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        pos[int(m_nodes[i][0])] = int(i) + 1;
    t += "[MEMBERS]," + std::to_string(m_model.members.size()) + "\n";
    size_t loads = 0;
    for (size_t i = 0; i < m_model.members.size(); ++i) {
        const FrmMember &m = m_model.members[i];
        const FrmLine *l = m_model.FindLine(m.line);
        // Row i must still describe member i, so callers may change values in m_members but not
        // reorder or remove rows.
        const auto &row = m_members[i];
        // Taken from the row rather than from m.grade, so that a grade overwritten by the caller
        // sets E.
        const int grade = int(row[7]);
        double E = 0, A = 0, I = 0;
        if (m.kind == 1) {
            Con_Prop cp{};
            if (!get_rc_property(grade, &cp) || cp.Ec <= 0) {
                tell_error1(301, "杆件 %d 的混凝土强度等级 C%d 有误 !", m.no, grade);
                return 0;
            }
            // Millimetres to metres: H = 300 and B = 500 with factors of 1 give A = 0.15 m² and I
            // = 0.5 × 0.3³ / 12 = 0.001125 m⁴.
            const double h = m.sec[1] / 1000, b = m.sec[2] / 1000;
            E = cp.Ec * m.sec[0], A = b * h * m.sec[3], I = b * h * h * h / 12 * m.sec[4];
        } else {
            // s0 = 2 gives E = 200000 N/mm²; s3 = 100 gives A = 0.01 m²; s4 = 20000 gives I =
            // 0.0002 m⁴.
            E = m.sec[0] * 1e5, A = m.sec[3] * 100 * 1e-6, I = m.sec[4] * 1e4 * 1e-12;
        }
        t += Join({double(m.no), double(pos[l->start]), double(pos[l->end]), double(l->arc), l->xc,
                   l->yc, double(m.kind), row[6], double(grade), E, A, I, row[8], row[9], row[5],
                   double(m.group)});
        loads += m.loads.size();
    }
    t += "[SUPPORTS]," + std::to_string(m_model.supports.size()) + "\n";
    // A spring record has four fields and the other codes two, so a reader must look at the code
    // in the second field to know what follows.
    for (const FrmSupport &s : m_model.supports)
        t += s.code == 5 ? Join({double(pos[s.node]), 5.0, s.factor, s.angle})
                         : Join({double(pos[s.node]), double(s.code)});
    t += "[LOADS]," + std::to_string(loads) + "\n";
    // Loads become one flat list across the members, so each line opens with the member's position
    // from 1, not its own number.
    for (size_t i = 0; i < m_model.members.size(); ++i)
        for (const FrmLoad &l : m_model.members[i].loads)
            t += Join({double(i + 1), double(l.type), double(l.lc), l.v[0], l.v[1], l.v[2], l.v[3],
                       l.v[4]});
    t += "[NODE_LOADS]," + std::to_string(m_model.nodeLoads.size()) + "\n";
    for (const FrmNodeLoad &l : m_model.nodeLoads)
        t += Join({double(pos[l.node]), double(l.lc), l.fx, l.fy, l.m});
    t += "[END]\n";
    KvScratchWriter file("YXY_JS.DAT");
    file.text() = Utf8ToGbk(t);
    if (!file.Close()) {
        KvTellScratchNotWritten("有限元数据文件", "YXY_JS.DAT");
        return 0;
    }
    return 1;
}
