// Flat slab: the *.WLB record, the hand-over to the punching check, the
// equivalent frame with capitals, and whole runs checked against hand statics
// of the portal the frame reduces to (moment distribution written out below).
#include "app/report_convert.h"
#include "beams/ui/beam_dlg.h"
#include "beams/wllg_calc.h"
#include "beams/wllg_record.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "framefem.h"
#include "services/itemdata.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/tmpdir.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <sys/stat.h>

namespace {
class FlatSlab : public KvWorkDirTest {
  protected:
    FlatSlab() : KvWorkDirTest("kv_wllg_") {}
    std::string Text(const std::string &name) {
        std::string t;
        KvReadTextFile(KvWorkFilePath(name.c_str()), t);
        return t;
    }
    // One 6 m span without capitals or lateral loads: a symmetric fixed-foot portal.
    static std::unique_ptr<CWuLeiLouGai_NeiLi> Portal(const char *spans = "6") {
        auto r = std::make_unique<CWuLeiLouGai_NeiLi>();
        r->spanList = spans;
        r->punching.hasCap = 0;
        for (int k = 0; k < 4; ++k)
            r->q1[k] = r->q2[k] = 0;
        r->civilDefence = 1;
        r->punching.variant = 1;
        r->SetFileName("T");
        return r;
    }
    KvScriptedResponder responder;
};

// Hand statics of the symmetric portal under w on the beam (no sway): the beam
// end turns against its twin (stiffness 2EIb/L), the column has a fixed foot
// (4EIc/h); the joint moment is FEM·Kc/(Kb + Kc), FEM = wL²/12.
struct PortalHand {
    double hog, mid;
    PortalHand(double w, double L, double Ib, double Ic, double h) {
        const double Kb = 2 * Ib / L, Kc = 4 * Ic / h;
        hog = w * L * L / 12 * Kc / (Kb + Kc);
        mid = w * L * L / 8 - hog;
    }
};
} // namespace

TEST_F(FlatSlab, DefaultsSaveTheLoadLineAndReadBack) {
    CWuLeiLouGai_NeiLi r;
    r.redistribution = 20;
    r.edgeCapitals = 1;
    r.spanList = "5.5*3 7";
    const std::string path = (dir / "a.WLB").string();
    ASSERT_EQ(r.SaveData(path.c_str()), 1);
    const std::string text = Text(path);
    EXPECT_EQ(text.rfind("KV_WLLG_V30\n5.5*3 7\n", 0), 0u);
    EXPECT_NE(text.find("\n1.500,4.200,1.500,4.200,60.000,50.000,100.000,50.000,100.000,0.000,30."
                        "000,0.000,30.000\n"),
              std::string::npos);
    CWuLeiLouGai_NeiLi b;
    ASSERT_EQ(b.LoadData(path.c_str()), 1);
    EXPECT_EQ(b.spanList, "5.5*3 7");
    EXPECT_FLOAT_EQ(b.redistribution, 20);
    EXPECT_EQ(b.edgeCapitals, 1);
    EXPECT_EQ(b.capitalInStrip, 0);
    EXPECT_EQ(b.punching.capT, 400);
    EXPECT_EQ(b.m_strFileName, "a");
}

TEST_F(FlatSlab, OldFileWithoutCapitalFlagsAndRefusedFiles) {
    const std::string v20 = (dir / "old.wlb").string();
    WriteRaw(v20,
             "KV_WLLG_V20\n6 7\n1,0,0,3000,300,4.000,3.000,600,700,600,800,800,800,600,600,600,1\n"
             "1,2,3,4,10,20,30,40,50,1,2,3,4\n1,30,2,30,0.7,0.5,0.7,0.3,0.5,0.3,1,10\n"
             "0,2,100,30,3000,6000,300,10.0,30.0,800,800,800,2000,2000,2000,300,0,1,1,1,0\n##Name,"
             "old\n##End\n");
    CWuLeiLouGai_NeiLi r;
    ASSERT_EQ(r.LoadData(v20.c_str()), 1);
    EXPECT_EQ(r.roundCol[0], 1);
    EXPECT_EQ(r.storey, 1);
    EXPECT_FLOAT_EQ(r.q, 10);
    EXPECT_FLOAT_EQ(r.q2[3], 4);
    EXPECT_EQ(r.concreteGrade, 30);
    EXPECT_EQ(r.punching.capT, 300);
    EXPECT_EQ(r.edgeCapitals, 0);

    const struct {
        const char *name, *bytes;
    } bad[] = {
        {"wrong tag", "KV_JZL_V30\n6\n"},
        {"storey 2",
         "KV_WLLG_V30\n6\n0,0,0,4500,400,4.2,3.3,800,800,800,800,800,800,800,800,800,2\n"},
        {"zero strip width",
         "KV_WLLG_V30\n6\n0,0,0,0,400,4.2,3.3,800,800,800,800,800,800,800,800,800,0\n"},
        {"factor above 1",
         "KV_WLLG_V30\n6\n0,0,0,4500,400,4.2,3.3,800,800,800,800,800,800,800,800,800,0\n"
         "1.5,4.2,1.5,4.2,60,50,100,50,100,0,30,0,30\n0,25,2,35,1.5,0.55,0.75,0.25,0.45,0.25,1,"
         "15\n"},
        {"punching stirrup spacing 0",
         "KV_WLLG_V30\n6\n0,0,0,4500,400,4.2,3.3,800,800,800,800,800,800,800,800,800,0\n"
         "1.5,4.2,1.5,4.2,60,50,100,50,100,0,30,0,30\n0,25,2,35,0.75,0.55,0.75,0.25,0.45,0.25,1,"
         "15\n0,1,0,25,4500,7000,400,66,35,800,800,800,2000,2000,2000,400,1,1,1,1,0\n##Name,x\n"
         "##End\n"},
    };
    for (const auto &c : bad) {
        KvMessageRecorder rec;
        const std::string p = (dir / "bad.WLB").string();
        WriteRaw(p, c.bytes);
        CWuLeiLouGai_NeiLi b;
        b.q = 77;
        EXPECT_EQ(b.LoadData(p.c_str()), 0) << c.name;
        EXPECT_FLOAT_EQ(b.q, 77) << c.name;
    }
    ASSERT_FALSE(responder.questions.empty());
    EXPECT_EQ(responder.questions[0].text, "文件类型不匹配 !\n" + (dir / "bad.WLB").string());
}

namespace {
// A current file, written out by hand: line 2 the span list, 3 the geometry, 4
// the loads, 5 the design parameters, 6 the punching check, 7-8 the common
// block, 9-10 the two capital flags.
const char *const kWlbLines[] = {
    "KV_WLLG_V30",
    "6*2 8.0",
    "0,0,0,4500,400,4.2,3.3,800,800,800,800,800,800,800,800,800,0",
    "1.5,4.2,1.5,4.2,60,50,100,50,100,0,30,0,30",
    "0,25,2,35,0.75,0.55,0.75,0.25,0.45,0.25,1,15",
    "0,1,120,25,4500,7000,400,66,35,800,800,800,2000,2000,2000,400,1,1,1,1,0",
    "##Name,WLB",
    "##End",
    "1",
    "1",
};

// The first `lines` lines of that file, line `line` (1-based) replaced by
// `text` (nullptr drops it), under `tag`.
std::string WlbFile(int lines, int line = 0, const char *text = "",
                    const char *tag = kWlbLines[0]) {
    std::string out;
    for (int k = 1; k <= lines; ++k) {
        const char *l = k == 1 ? tag : k == line ? text : kWlbLines[k - 1];
        if (l)
            out += std::string(l) + "\n";
    }
    return out;
}

// Every field of the record, as its file holds it.
std::string Saved(CWuLeiLouGai_NeiLi &r, const std::string &path) {
    r.SaveData(path.c_str());
    return ReadRaw(path);
}
} // namespace

// A value line with a field that is no number, or cut short, refuses the whole
// file: the message names the file, the line and the field, and the record
// keeps every value it held (a partly read file would take lines 2 and 3).
TEST_F(FlatSlab, UnreadableFieldOrShortLineRefusesTheWholeFile) {
    const struct {
        const char *name;
        int line;
        const char *text, *field;
    } cases[] = {
        {"strip width abc", 3, "0,0,0,abc,400,4.2,3.3,800,800,800,800,800,800,800,800,800,0",
         "第4项 板带宽(mm) \"abc\" 不是有效数值"},
        {"geometry line cut short", 3, "0,0,0,4500,400,4.2,3.3,800,800,800",
         "第11项 中柱柱宽(mm) 缺失"},
        {"q is x", 4, "1.5,4.2,1.5,4.2,x,50,100,50,100,0,30,0,30", "第5项 q(kN/m2) \"x\""},
        {"design line cut short", 5, "0,25,2,35,0.75,0.55,0.75,0.25,0.45,0.25,1",
         "第12项 支座弯矩调幅幅度(%) 缺失"},
        {"last line cut short", 6,
         "0,1,120,25,4500,7000,400,66,35,800,800,800,2000,2000,2000,400,1,1,1,1",
         "第21项 按反托板计算 缺失"},
        {"capital flag abc", 9, "abc", "是否考虑边柱柱帽对计算跨度的影响 \"abc\""},
        {"punching line missing", 6, nullptr, "数据行缺失"},
    };
    const std::string keep = (dir / "keep.WLB").string(), bad = (dir / "bad.WLB").string();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CWuLeiLouGai_NeiLi r;
        r.spanList = "9";
        r.stripWidth = 3333;
        r.q = 77;
        r.edgeCapitals = 0;
        r.punching.capT = 555;
        const std::string before = Saved(r, keep);
        WriteRaw(bad, WlbFile(10, c.line, c.text));
        KvMessageRecorder rec;
        EXPECT_EQ(r.LoadData(bad.c_str()), 0);
        EXPECT_EQ(Saved(r, keep), before);
        ASSERT_EQ(rec.lines.size(), 1u);
        const std::string &m = rec.lines[0].second;
        EXPECT_NE(m.find(bad), std::string::npos) << m;
        EXPECT_NE(m.find("第" + std::to_string(c.line) + "行"), std::string::npos) << m;
        EXPECT_NE(m.find(c.field), std::string::npos) << m;
    }
    // The same file whole loads every line.
    WriteRaw(bad, WlbFile(10));
    CWuLeiLouGai_NeiLi r;
    ASSERT_EQ(r.LoadData(bad.c_str()), 1);
    EXPECT_EQ(r.stripWidth, 4500);
    EXPECT_EQ(r.punching.Ly, 7000);
    EXPECT_EQ(r.edgeCapitals, 1);
    EXPECT_EQ(r.capitalInStrip, 1);
}

// The two capital flags after the common block are absent from older files:
// each then takes 0, never the flag of the item read before.
TEST_F(FlatSlab, AbsentCapitalFlagsAreOff) {
    const struct {
        const char *name;
        std::string text;
        int edge, strip;
    } cases[] = {
        {"V20 without flags", WlbFile(8, 0, "", "KV_WLLG_V20"), 0, 0},
        {"V30 without flags", WlbFile(8), 0, 0},
        {"only the first flag", WlbFile(9), 1, 0},
        {"first flag line blank", WlbFile(10, 9, ""), 0, 1},
    };
    const std::string path = (dir / "old.WLB").string();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(path, c.text);
        CWuLeiLouGai_NeiLi r;
        r.edgeCapitals = r.capitalInStrip = 1;
        ASSERT_EQ(r.LoadData(path.c_str()), 1);
        EXPECT_EQ(r.edgeCapitals, c.edge);
        EXPECT_EQ(r.capitalInStrip, c.strip);
        EXPECT_EQ(r.stripWidth, 4500);
    }
}

TEST_F(FlatSlab, PunchingTakesTheLargestMeanSpan) {
    const struct {
        const char *spans;
        int Ly;
        float q;
        int colB;
    } cases[] = {
        {"6*2 8.0", 7000, 66.0f, 801}, // means 6 and 7; the pair (6, 8) differs
        {"6*3", 6000, 60.0f, 801},     // equal spans, none above 6 m
        {"6.5", 6500, 66.0f, 700},     // one span above 6 m: the left column stands
    };
    for (const auto &c : cases) {
        CWuLeiLouGai_NeiLi r;
        r.spanList = c.spans;
        r.colWidth[0] = 700, r.colWidth[1] = 801;
        r.roundCol[1] = 1;
        r.PreparePunchingData();
        EXPECT_EQ(r.punching.Ly, c.Ly) << c.spans;
        EXPECT_NEAR(r.punching.q, c.q, 1e-4) << c.spans;
        EXPECT_EQ(r.punching.colB, c.colB) << c.spans;
        EXPECT_EQ(r.punching.Lx, 4500);
        EXPECT_EQ(r.punching.squareCol, c.colB == 801 ? 0 : 1) << c.spans;
    }
}

TEST_F(FlatSlab, EquivalentFrameWithCapitals) {
    CWuLeiLouGai_NeiLi r; // spans 6, 6, 8; 2000 × 2000 × 400 capital below 800 columns
    ASSERT_EQ(r.BuildEquivalentFrame(), 1);
    // e_middle = min(400 + 400, 1000) = 800 mm, edge capitals not counted
    ASSERT_EQ(r.m_spans.size(), 3u);
    EXPECT_NEAR(r.m_spans[0], 6 - 0.5333, 1e-3);
    EXPECT_NEAR(r.m_spans[1], 6 - 1.0667, 1e-3);
    EXPECT_NEAR(r.m_spans[2], 8 - 0.5333, 1e-3);
    EXPECT_NEAR(r.m_capStart[0], 1.0, 1e-4);                 // c/2 − 0
    EXPECT_NEAR(r.m_capEnd[0], r.m_spans[0] - 0.4667, 1e-3); // c/2 − ⅔e
    EXPECT_NEAR(r.m_capStart[1], 0.4667, 1e-3);
    EXPECT_NEAR(r.m_capEnd[1], r.m_spans[1] - 0.4667, 1e-3);
    EXPECT_NEAR(r.m_lowerModel, 3.8, 1e-5);
    CJsBzData_Frm m(WllgModelPath());
    ASSERT_EQ(m.Read_All(), 1);
    EXPECT_EQ(m.nodes.size(), 8u);
    EXPECT_EQ(m.lines.size(), 7u);
    EXPECT_EQ(m.supports.size(), 4u);
    ASSERT_EQ(m.members.size(), 7u);
    EXPECT_EQ(m.members[0].kind, 1);
    EXPECT_EQ(m.members[3].kind, 2);
    EXPECT_NEAR(m.members[0].loads[0].v[1], 60 * 4.5, 1e-4);
    // lower-left column: q1 = 100, q2 = 30 over a = 4.2 m, cut at the 3.8 m head
    ASSERT_EQ(m.members[3].loads.size(), 1u);
    EXPECT_NEAR(m.members[3].loads[0].v[1], 450, 1e-3);
    EXPECT_NEAR(m.members[3].loads[0].v[3], 3.8, 1e-5);
    EXPECT_NEAR(m.members[3].loads[0].v[4], 450 + (135 - 450) * 3.8 / 4.2, 1e-2);
    EXPECT_NEAR(m.members[6].loads[0].v[1], -450, 1e-3); // right column pushes back
    EXPECT_TRUE(m.members[4].loads.empty());

    // A capital deeper than its overhang counts whole: e = c/2 = 1000 mm.
    r.punching.capT = 700;
    ASSERT_EQ(r.BuildEquivalentFrame(), 1);
    EXPECT_NEAR(r.m_spans[1], 6 - 4.0 / 3.0, 1e-3);
    // Middle storey: 3n + 3 nodes, 3n + 2 members, 2n + 2 supports.
    r.storey = 1;
    r.spanList = "6*2";
    ASSERT_EQ(r.BuildEquivalentFrame(), 1);
    ASSERT_EQ(m.Read_All(), 1);
    EXPECT_EQ(m.nodes.size(), 9u);
    EXPECT_EQ(m.members.size(), 8u);
    EXPECT_EQ(m.supports.size(), 6u);
}

TEST_F(FlatSlab, SpansTooShortAreRefused) {
    KvMessageRecorder rec;
    CWuLeiLouGai_NeiLi r;
    r.spanList = "6 0.005";
    EXPECT_EQ(r.BuildEquivalentFrame(), 0);
    r.spanList = "6 1.0"; // two-thirds of both 0.8 m capital extents (1.07 m) eat the 1 m span
    r.edgeCapitals = 1;
    EXPECT_EQ(r.BuildEquivalentFrame(), 0);
    int refused = 0;
    for (auto &[code, text] : rec.lines)
        refused += code == 301 && text == "跨长输入有误 !";
    EXPECT_EQ(refused, 2);
}

TEST(FlatSlabMember, RedistributionAndCapitalEdges) {
    const struct {
        float m0, m8, beta, e0, e8, e4;
    } cases[] = {
        {-100, -60, 0.2f, -80, -48, 16}, // mid-span gains (20 + 12)/2
        {50, -60, 0.2f, 50, -48, 6},     // a sagging end keeps its value and gives nothing
        {-100, -60, 0, -100, -60, 0},
    };
    for (const auto &c : cases) {
        CWllgGanJian m;
        m.M[0] = c.m0, m.M[8] = c.m8;
        m.Redistribute(c.beta);
        EXPECT_FLOAT_EQ(m.M[0], c.e0);
        EXPECT_FLOAT_EQ(m.M[8], c.e8);
        EXPECT_NEAR(m.M[4], c.e4, 1e-4);
    }
    CWllgGanJian m;
    for (int k = 0; k < 9; ++k)
        m.M[k] = float(k * k);
    m.InterpolateCapitalEdges(8, 2.5f, 7.25f);
    EXPECT_FLOAT_EQ(m.capEdgeM[0], 6.5f);
    EXPECT_FLOAT_EQ(m.capEdgeM[1], 49 + 0.25f * 15);
}

TEST_F(FlatSlab, SingleSpanMomentsByHand) {
    KvMessageRecorder rec;
    auto r = Portal();
    const double Ib = 4500.0 * 400 * 400 * 400 / 12, Ic = 800.0 * 800 * 800 * 800 / 12;
    const PortalHand hand(60 * 4.5, 6, Ib, Ic, 4.2);
    std::vector<CWllgGanJian> got;
    ASSERT_EQ(CalcFlatSlab(r.get(), [&](const CWllgJiSuan &c) { got = c.m_members; }), 1);
    ASSERT_EQ(got.size(), 3u); // the span and its two columns
    const CWllgGanJian &s = got[0];
    EXPECT_EQ(s.material, 0);
    EXPECT_EQ(got[1].material, 1);
    const double beta = 0.15, tol = 0.005 * hand.hog; // axial shortening of the members
    EXPECT_NEAR(s.M[0], -hand.hog * (1 - beta), tol);
    EXPECT_NEAR(s.M[8], -hand.hog * (1 - beta), tol);
    EXPECT_NEAR(s.M[4], hand.mid + beta * hand.hog, tol);
    // one span: edge-support factors at both ends; strips are half of 4.5 m each
    EXPECT_NEAR(s.colM[0], s.M[0] * 0.75 / 2.25, 1e-3);
    EXPECT_NEAR(s.colM[1], s.M[4] * 0.55 / 2.25, 1e-3);
    EXPECT_NEAR(s.midM[2], s.M[8] * 0.25 / 2.25, 1e-3);
    // the columns keep the frame's moments: head = joint moment, foot = half of it
    EXPECT_NEAR(std::fabs(got[1].M[8]), hand.hog, tol);
    EXPECT_NEAR(std::fabs(got[1].M[0]), hand.hog / 2, tol);
    // the report prints the redistributed values and every bar line
    const std::string rpt = Text("T_WLLG.RTF");
    EXPECT_NE(rpt.find(KvFormat("%9.3f", s.M[4])), std::string::npos);
    EXPECT_NE(rpt.find("        上部纵筋(mm2/m):  "), std::string::npos);
    EXPECT_EQ(rpt.find("[ 冲切验算信息 ]"), std::string::npos); // one span: no punching section
    EXPECT_EQ(rpt.find("考虑中柱柱帽"), std::string::npos);
    bool success = false;
    for (auto &[code, text] : rec.lines)
        success |= text == "计算成功 ！";
    EXPECT_TRUE(success);
}

// The frame the flat slab solves and draws is the run's own, in the process's private folder:
// another member's model at the project's "WLLG_STRLDA-1.DAT" (the same frame under ten times
// the load) is never read, changes no force and is left as it was.
TEST_F(FlatSlab, AnotherMembersFrameModelInTheProjectChangesNoForce) {
    KvMessageRecorder rec;
    auto r = Portal("6 7");
    r->q1[1] = 80, r->q2[1] = 20;
    std::vector<CWllgGanJian> plain, raced;
    ASSERT_EQ(CalcFlatSlab(r.get(), [&](const CWllgJiSuan &c) { plain = c.m_members; }), 1);
    ASSERT_EQ(WllgModelPath().rfind(dir.string(), 0), std::string::npos);
    const std::filesystem::path theirs = dir / kWllgModelFile;
    {
        CJsBzData_Frm own(WllgModelPath());
        ASSERT_EQ(own.Read_All(), 1);
        CJsBzData_Frm other(theirs.string());
        other.nodes = own.nodes, other.lines = own.lines, other.supports = own.supports;
        other.members = own.members, other.nodeLoads = own.nodeLoads;
        for (FrmMember &m : other.members)
            for (FrmLoad &l : m.loads)
                l.v[1] *= 10, l.v[4] *= 10;
        ASSERT_EQ(other.Write_All(KvWriteKind::Scratch), 1);
    }
    const std::string planted = ReadRaw(theirs);
    const auto inode = [&] {
        struct stat st {};
        return ::stat(theirs.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t before = inode();
    kv_seam::Scope seam;
    kv_seam::CountReadsOf(theirs.string());
    ASSERT_EQ(CalcFlatSlab(r.get(), [&](const CWllgJiSuan &c) { raced = c.m_members; }), 1);
    ASSERT_EQ(raced.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(raced[i].M[k], plain[i].M[k]) << i << " " << k;
    EXPECT_EQ(kv_seam::BytesReadOf(), 0);
    EXPECT_EQ(inode(), before); // never removed: the member's own file all along
    EXPECT_EQ(ReadRaw(theirs), planted);
}

TEST_F(FlatSlab, RedistributionLeavesColumnsAlone) {
    KvMessageRecorder rec;
    std::vector<CWllgGanJian> none, some;
    auto r = Portal("6 7");
    r->q1[1] = 80, r->q2[1] = 20; // a lateral load so the columns bend unequally
    r->redistribution = 0;
    ASSERT_EQ(CalcFlatSlab(r.get(), [&](const CWllgJiSuan &c) { none = c.m_members; }), 1);
    r->redistribution = 30;
    ASSERT_EQ(CalcFlatSlab(r.get(), [&](const CWllgJiSuan &c) { some = c.m_members; }), 1);
    ASSERT_EQ(none.size(), 5u);
    for (size_t i = 0; i < none.size(); ++i) {
        if (none[i].material == 1) {
            for (int k = 0; k < 9; ++k)
                EXPECT_FLOAT_EQ(some[i].M[k], none[i].M[k]) << i << " " << k;
        } else {
            if (none[i].M[0] < 0) {
                EXPECT_NEAR(some[i].M[0], 0.7f * none[i].M[0], 1e-3);
            }
            if (none[i].M[8] < 0) {
                EXPECT_NEAR(some[i].M[8], 0.7f * none[i].M[8], 1e-3);
            }
        }
    }
}

TEST_F(FlatSlab, SpanPositionsChooseTheStripFactors) {
    KvMessageRecorder rec;
    auto r = Portal("6 6");
    r->colStrip[0] = 0.6f, r->colStrip[1] = 0.5f, r->colStrip[2] = 0.8f;
    std::vector<CWllgGanJian> g;
    int pos[2] = {};
    ASSERT_EQ(CalcFlatSlab(r.get(),
                           [&](const CWllgJiSuan &c) {
                               g = c.m_members;
                               pos[0] = c.GetSpanPosition(0), pos[1] = c.GetSpanPosition(1);
                           }),
              1);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 3);
    EXPECT_NEAR(g[0].colM[0], g[0].M[0] * 0.6 / 2.25, 1e-3); // edge
    EXPECT_NEAR(g[0].colM[2], g[0].M[8] * 0.8 / 2.25, 1e-3); // interior
    EXPECT_NEAR(g[1].colM[0], g[1].M[0] * 0.8 / 2.25, 1e-3);
    EXPECT_NEAR(g[1].colM[2], g[1].M[8] * 0.6 / 2.25, 1e-3);
    // symmetric spans: the inner column takes no moment
    EXPECT_NEAR(g[3].M[8], 0, 0.01 * std::fabs(g[0].M[8]));
}

TEST_F(FlatSlab, DefaultItemWritesReportAndDrawings) {
    KvMessageRecorder rec;
    CWuLeiLouGai_NeiLi r;
    r.civilDefence = 1, r.punching.variant = 1, r.capitalInStrip = 1;
    r.SetFileName("D");
    ASSERT_EQ(CalcFlatSlab(&r), 1);
    const std::string rpt = Text("D_WLLG.RTF");
    for (const char *s :
         {"[ 冲切验算信息 ]", "考虑中柱柱帽对计算跨度的影响.", "柱帽边缘处(每延米)", "跨号:    3",
          "InsertDxf=D_CQ_WLLG.DXF", "计算跨度(考虑柱帽影响):  5467(mm)",
          "板面荷载(kN/m^2):     66.000" /* 60 × 1.1: spans 6 and 8 differ */})
        EXPECT_NE(rpt.find(s), std::string::npos) << s;
    std::vector<std::string> files;
    for (int k = 0; k < 6; ++k)
        files.push_back(KvWorkFilePath(r.GetDxfFileName(k).c_str()));
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "no ezdxf";
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(py, files, &failed)) << failed;
    EXPECT_TRUE(EzdxfAuditClean(
        py, files[2], "any(e.dxf.text == '柱上板带配筋简图(每延米)' for e in msp.query('TEXT'))"));
}

TEST_F(FlatSlab, FailedRunKeepsNoOldFilesAndStaysFailed) {
    KvMessageRecorder rec;
    auto r = Portal();
    WriteRaw(dir / "T_WLLG.RTF", "old report");
    WriteRaw(dir / "T_M_WLLG.DXF", "old drawing");
    r->spanList = "6*";
    KvRunFiles run(*r, ItemDataPath(r->m_strFileName));
    KvRunBook book(*r);
    EXPECT_EQ(CalcFlatSlab(r.get(), {}, &run), 0);
    EXPECT_TRUE(FinishBeamRun(r.get(), run, book)); // the run's end
    EXPECT_FALSE(std::filesystem::exists(dir / "T_WLLG.RTF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "T_M_WLLG.DXF"));
    EXPECT_NE(JS_ERROR_CODE, 0);
}

// A frame that has no private folder to go to (one gone mid-run and not to be made again) fails
// the run with the folders tried named in its end's box: the run is never ended without a word.
TEST_F(FlatSlab, AFrameWithNoPrivateFolderFailsTheRunSayingWhy) {
    KvMessageRecorder rec;
    auto r = Portal();
    KvRunFiles run(*r, ItemDataPath(r->m_strFileName));
    KvRunBook book(*r);
    {
        const kv_tmpdir::Unusable none;
        EXPECT_EQ(CalcFlatSlab(r.get(), {}, &run), 0);
    }
    EXPECT_TRUE(run.RunFailed());
    EXPECT_FALSE(FinishBeamRun(r.get(), run, book));
    ASSERT_EQ(responder.questions.size(), 1u);
    const std::string &text = responder.questions[0].text;
    for (const char *folder : {"/tmp：", "/var/tmp："})
        EXPECT_NE(text.find(folder), std::string::npos) << text;
    EXPECT_EQ(text.find("请检查数据"), std::string::npos) << text;
}

TEST_F(FlatSlab, FailedDesignStepFailsTheRunAndTheReportSaysSo) {
    KvMessageRecorder rec;
    auto r = Portal();
    r->thickness = 30; // thinner than the 35 mm cover: no section to design
    EXPECT_EQ(CalcFlatSlab(r.get()), 0);
    EXPECT_NE(JS_ERROR_CODE, 0);
    EXPECT_NE(Text("T_WLLG.RTF").find("计算失败: 配筋计算出错"), std::string::npos);
    bool failed = false;
    for (auto &[code, text] : rec.lines)
        failed |= text == "计算失败 ！";
    EXPECT_TRUE(failed);
}

// A cover at or beyond half the slab thickness refuses the strip design and
// the punching check before any of their rows, with one message naming cover
// and thickness (as = 150 on t = 300 printed strip areas and a punching check
// on h0 = 150, then "计算成功"); the moments are still reported, the strip
// drawings show "——". The largest whole-mm cover below half still designs.
TEST_F(FlatSlab, CoverAtHalfTheThicknessRefusesTheDesign) {
    struct Case {
        const char *name;
        int as;
        bool refused;
    } cases[] = {{"as 150 on t 300", 150, true}, {"as 149 on t 300", 149, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder msgs;
        // Saved and read back as the sheet's data buttons do; two spans, so the
        // report carries the punching check; a light load that a 149 mm cover
        // carries without compression bars.
        auto r = Portal("6 6");
        r->q = 5, r->thickness = 300, r->as = c.as;
        const std::string file = (dir / "c.WLB").string();
        ASSERT_EQ(r->SaveData(file.c_str()), 1);
        CWuLeiLouGai_NeiLi b;
        ASSERT_EQ(b.LoadData(file.c_str()), 1);
        b.civilDefence = 1, b.punching.variant = 1; // as the command sets them
        EXPECT_EQ(CalcFlatSlab(&b), c.refused ? 0 : 1);
        const std::string rpt = Text(b.GetRtfFileName(0));
        const std::string strips = Text(b.GetDxfFileName(2)) + Text(b.GetDxfFileName(3));
        std::vector<std::string> refusals;
        for (auto &[code, text] : msgs.lines)
            if (code == 210)
                refusals.push_back(text);
        for (const char *span : {"跨号:    1", "跨号:    2"})
            EXPECT_NE(rpt.find(span), std::string::npos) << span;
        EXPECT_NE(rpt.find("弯矩(kN.m/m):"), std::string::npos);
        if (!c.refused) {
            EXPECT_TRUE(refusals.empty());
            EXPECT_NE(rpt.find("上部纵筋(mm2/m):"), std::string::npos) << rpt;
            EXPECT_NE(rpt.find("[ 冲切验算结果 ]"), std::string::npos) << rpt;
            EXPECT_EQ(strips.find("\n——\n"), std::string::npos);
            continue;
        }
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find("as = 150(mm)"), std::string::npos) << refusals[0];
        EXPECT_NE(refusals[0].find("板带厚h = 300(mm)"), std::string::npos) << refusals[0];
        EXPECT_NE(rpt.find(refusals[0]), std::string::npos) << rpt;
        for (const char *row : {"上部纵筋", "下部纵筋", "冲切", "**"})
            EXPECT_EQ(rpt.find(row), std::string::npos) << row << "\n" << rpt;
        EXPECT_NE(rpt.find("计算失败"), std::string::npos);
        EXPECT_NE(strips.find("\n——\n"), std::string::npos);
    }
}
