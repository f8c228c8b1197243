// The layout editor's model: model text read and written back, lines that are
// refused (with the line named), loads turned into the frame model, and a
// spring support solved by the frame solver against its closed form.
#include "framefem.h"
#include "layoutkit.h"

#include "tests/support/frame_solve.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::string kHead = "LAYOUT,1\nNODE,1,0,0\nNODE,2,4,0\nNODE,3,2,2\n";

TEST(LayoutText, EveryRecordKindReadsAndWritesBackTheSame) {
    // Already in the writer's own form (record order, number format), because the test compares
    // the written text with it character by character.
    const std::string text =
        kHead + "MEMBER,1,1,2,1,30,300,500,0,0,0\n"
                "ARC,2,2,1,2,0,2,25,250,400,1000,52000,1\n"
                "MEMBER,3,1,3,3,345,200,300,84.5,23700,0\n"
                "SUPPORT,1,FIXED\nSUPPORT,2,HINGED\nSUPPORT,3,ELASTIC,5000,90\n"
                "LOAD,1,1,UNIFORM,10\nLOAD,1,2,TRAPEZOID,5,15\nLOAD,1,3,PARTIAL,1,2,3,4\n"
                "LOAD,2,1,POINT,12.5,1.5\nLOAD,3,10,MOMENT,-8,0.25\n"
                "NODELOAD,3,4,1,-2,3\nEND\n";
    LayoutModel m;
    std::string error;
    ASSERT_TRUE(ReadLayoutText(text, "t", m, &error)) << error;
    EXPECT_EQ(WriteLayoutText(m), text);
    EXPECT_NEAR(m.Length(*m.FindMember(2)), 2 * M_PI,
                1e-12); // half circle of radius 2, anticlockwise 2→1
}

struct Bad {
    const char *name;
    std::string body; // after the three nodes
    // Counted from 1 over the whole text, kHead included, so the first line of the body is 5.
    int line;         // line named in the message
};

class LayoutTextRefused : public ::testing::TestWithParam<Bad> {};

TEST_P(LayoutTextRefused, NamesTheLineAndLeavesTheModel) {
    LayoutModel m;
    // A node that is in no text: finding it alone afterwards shows that nothing was added,
    // replaced or cleared.
    m.nodes.push_back({77, 1, 1});
    std::string error;
    EXPECT_FALSE(ReadLayoutText(kHead + GetParam().body, "bad.txt", m, &error));
    EXPECT_NE(error.find("bad.txt 第" + std::to_string(GetParam().line) + "行"), std::string::npos)
        << error;
    ASSERT_EQ(m.nodes.size(), 1u);
    EXPECT_EQ(m.nodes[0].no, 77);
}

const std::string kLong = "// " + std::string(600, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutTextRefused,
    ::testing::Values(
        Bad{"MissingEnd", "MEMBER,1,1,2,1,30,300,500,0,0,0\n", 5},
        Bad{"UnknownRecord", "BEAM,1,1,2\nEND\n", 5}, Bad{"NodeTwice", "NODE,1,5,5\nEND\n", 5},
        Bad{"NodeOnAnother", "NODE,4,0,0\nEND\n", 5},
        Bad{"MemberToMissingNode", "MEMBER,1,1,9,1,30,300,500,0,0,0\nEND\n", 5},
        Bad{"MemberOnItself", "MEMBER,1,1,1,1,30,300,500,0,0,0\nEND\n", 5},
        Bad{"ConcreteGradeUnknown", "MEMBER,1,1,2,1,33,300,500,0,0,0\nEND\n", 5},
        Bad{"SteelWithoutArea", "MEMBER,1,1,2,3,235,300,500,0,0,0\nEND\n", 5},
        Bad{"NegativeDepth", "MEMBER,1,1,2,1,30,300,-500,0,0,0\nEND\n", 5},
        Bad{"ArcCentreOffTheCircle", "ARC,1,1,2,0,0,1,30,300,500,0,0,0\nEND\n", 5},
        Bad{"FieldMissing", "MEMBER,1,1,2,1,30,300,500,0,0\nEND\n", 5},
        Bad{"NotANumber", "MEMBER,1,1,2,1,30,300,5x0,0,0,0\nEND\n", 5},
        Bad{"SupportTwice", "SUPPORT,1,FIXED\nSUPPORT,1,HINGED\nEND\n", 6},
        Bad{"SpringWithoutStiffness", "SUPPORT,1,ELASTIC,0,90\nEND\n", 5},
        Bad{"LoadCaseEleven", "MEMBER,1,1,2,1,30,300,500,0,0,0\nLOAD,1,11,UNIFORM,5\nEND\n", 6},
        Bad{"PointBeyondTheEnd", "MEMBER,1,1,2,1,30,300,500,0,0,0\nLOAD,1,1,POINT,5,4.5\nEND\n", 6},
        Bad{"PartialBackwards", "MEMBER,1,1,2,1,30,300,500,0,0,0\nLOAD,1,1,PARTIAL,3,1,1,1\nEND\n",
            6},
        Bad{"LoadOnMissingMember", "LOAD,4,1,UNIFORM,5\nEND\n", 5},
        Bad{"OverLongLine", kLong + "END\n", 5}),
    [](const auto &i) { return std::string(i.param.name); });

// Text with another program header and text with nothing in it are both refused; no line number is
// expected here.
TEST(LayoutText, NotALayoutFile) {
    LayoutModel m;
    std::string error;
    EXPECT_FALSE(ReadLayoutText("KV_FRAME_MODEL,1\n", "x", m, &error));
    EXPECT_FALSE(ReadLayoutText("", "x", m, &error));
}

TEST(LayoutToFrame, LoadsRunAlongTheMember) {
    LayoutModel m;
    std::string error;
    ASSERT_TRUE(ReadLayoutText(
        kHead + "MEMBER,1,1,2,2,30,300,500,1500,31250,1\n"
                "LOAD,1,1,TRAPEZOID,5,15\nLOAD,1,2,PARTIAL,1,2,3,4\nLOAD,1,3,MOMENT,-8,0.5\nEND\n",
        "t", m, &error))
        << error;
    CJsBzData_Frm f("x");
    LayoutToFrame(m, f);
    ASSERT_EQ(f.members.size(), 1u);
    const FrmMember &b = f.members[0];
    EXPECT_EQ(b.kind, 2);
    EXPECT_NEAR(b.sec[0], 0.3,
                1e-6); // C30: Ec = 3.00 × 10⁴ N/mm² (GB50010 table 4.1.5) in 10⁵ N/mm²
    EXPECT_DOUBLE_EQ(b.sec[3], 1500);  // A, 10² mm²
    EXPECT_DOUBLE_EQ(b.sec[4], 31250); // I, 10⁴ mm⁴
    EXPECT_DOUBLE_EQ(b.sec[5], 1);     // hidden
    ASSERT_EQ(b.loads.size(), 3u);
    // Slot 1 is the first value, 2 its position, 3 the end position and 4 the end value. The text
    // gives a partial load as start, value, end, value, so 1,2,3,4 arrives as 2,1,3,4. A trapezoid
    // has no positions in the text and gets the whole member, 0 to 4.
    const double trap[5] = {0, 5, 0, 4, 15}, part[5] = {0, 2, 1, 3, 4}, mom[5] = {0, -8, 0.5, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(b.loads[0].v[i], trap[i]) << i;
        EXPECT_DOUBLE_EQ(b.loads[1].v[i], part[i]) << i;
        EXPECT_DOUBLE_EQ(b.loads[2].v[i], mom[i]) << i;
    }
    EXPECT_EQ(b.loads[0].type, 8);
    EXPECT_EQ(b.loads[2].type, 2);
    // The load case comes from the second field of the LOAD record.
    EXPECT_EQ(b.loads[2].lc, 3);
}

class Spring : public KvWorkDirTest {
  protected:
    Spring() : KvWorkDirTest("lp_spring_") {}
};

TEST_F(Spring, CantileverOnASpringTakesItsShareOfTheLoad) {
    // Cantilever L = 4 m fixed at node 1, spring k at its tip (node 2) along the
    // angle, tip load P down. Steel A = 100·10² mm², I = 10000·10⁴ mm⁴.
    // Tip stiffness of the beam 3EI/L³; the spring carries P·k/(k + 3EI/L³).
    const double L = 4, P = 10, EI = 2.06e8 * 1e-4; // kN·m²
    // 3 × 20600 / 64 = 965.625 kN/m.
    const double kb = 3 * EI / (L * L * L);
    // 90 and 270 act across the beam in opposite senses and must give the same result; 0 acts
    // along its axis and must carry none of the load.
    for (double angle : {90.0, 270.0, 0.0}) {
        const double k = kb; // equal shares when the spring acts across the beam
        LayoutModel m;
        std::string error;
        const std::string text =
            "LAYOUT,1\nNODE,1,0,0\nNODE,2,4,0\nMEMBER,1,1,2,3,235,100,100,100,10000,0\n"
            "SUPPORT,1,FIXED\nSUPPORT,2,ELASTIC," +
            std::to_string(k) + "," + std::to_string(angle) + "\nLOAD,1,1,POINT," +
            std::to_string(P) + ",4\nEND\n";
        ASSERT_TRUE(ReadLayoutText(text, "t", m, &error)) << error;
        KvMessageRecorder messages;
        ASSERT_TRUE(WriteLayoutFiles(m, {}, {1, "S_KV", G_strWorkPath}, &error)) << error;
        ASSERT_TRUE(KvSolveFrameModel("S_KV"));
        force_file_Frm f("FORCE.FB");
        ASSERT_EQ(f.read_beam(1), 1);
        // The sine is compared with 0.5 by size, since 270 gives −1 and rounding keeps the values
        // from being exact.
        const double share =
            std::fabs(std::sin(angle * M_PI / 180)) > 0.5 ? 0.5 : 0.0; // across, or along the axis
        // 20 kN·m with the spring across the beam, 40 with it along the axis.
        const double fixedEnd = P * L * (1 - share);
        EXPECT_NEAR(std::fabs(f.beam(0)[kFfM + 0]), fixedEnd, 1e-3 * P * L) << "angle " << angle;
        // About 5.18 mm across and 10.36 mm along the axis.
        const double tip = P * (1 - share) / kb * 1000; // mm
        // Offset 8 reaches the far end of the member, node 2; offset 0 above is the fixed end.
        // Signs are not compared.
        EXPECT_NEAR(std::fabs(f.beam(0)[kFfUy + 8]), tip, 1e-3 * tip) << "angle " << angle;
    }
}

// The stiffest spring the editor takes is one the frame model and the solver
// take: the model as the editor writes it reads back and solves, up to
// kFrmMaxSpring; a stiffer one is refused where it is typed or read.
TEST_F(Spring, EveryStiffnessTheModelTakesIsComputed) {
    const auto text = [](const std::string &k) {
        return "LAYOUT,1\nNODE,1,-3,0\nNODE,2,3,0\nNODE,3,0,-2\n"
               "MEMBER,3,3,2,2,25,250,400,1000,52000,0\nSUPPORT,2,ROLLER\n"
               "SUPPORT,3,ELASTIC," +
               k + ",45\nEND\n";
    };
    for (const char *k : {"1000000000", "2000000000", "10000000000"}) {
        SCOPED_TRACE(k);
        LayoutModel m;
        std::string error;
        ASSERT_TRUE(ReadLayoutText(text(k), "t", m, &error)) << error;
        KvMessageRecorder messages;
        ASSERT_TRUE(WriteLayoutFiles(m, {}, {1, "S_KV", G_strWorkPath}, &error)) << error;
        CJsBzData_Frm frame("S_KV_StrLdA-1.DAT");
        ASSERT_EQ(frame.Read_All(), 1);
        ASSERT_EQ(frame.supports.size(), 2u);
        // Supports keep the order of the text, so index 1 is the spring.
        EXPECT_DOUBLE_EQ(frame.supports[1].factor, std::stod(k));
        EXPECT_TRUE(messages.lines.empty());
    }
    LayoutModel m;
    std::string error;
    EXPECT_FALSE(ReadLayoutText(text("10000001000"), "t.txt", m, &error));
    EXPECT_NE(error.find("t.txt 第7行"), std::string::npos) << error;
    LayoutModel one;
    ASSERT_TRUE(one.AddNode({1, 0, 0}, &error));
    EXPECT_TRUE(one.SetSupport({1, kSupElastic, kFrmMaxSpring, 0}, &error));
    // A refused change to a node that already has a support must leave the earlier stiffness in
    // place, as the last check shows.
    EXPECT_FALSE(one.SetSupport({1, kSupElastic, 2 * kFrmMaxSpring, 0}, &error));
    EXPECT_EQ(one.supports[0].k, kFrmMaxSpring);
}

} // namespace

namespace {

struct Spacings {
    const char *name;
    std::string text;
    bool ok;
    // Compared only when ok is true.
    std::vector<double> values;
};

class SpacingList : public ::testing::TestWithParam<Spacings> {};

TEST_P(SpacingList, ExpandsCounts) {
    // The 99 must be replaced on success, even by an empty list, and must survive a refusal.
    std::vector<double> v = {99};
    EXPECT_EQ(ExpandSpacingList(GetParam().text, v), GetParam().ok);
    EXPECT_EQ(v, GetParam().ok ? GetParam().values : std::vector<double>{99});
}

// A count not yet typed, as in "6*", stands for one. TooMany asks for 150 + 51 = 201 values.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpacingList,
    ::testing::Values(Spacings{"CountAndSingle", "6.6*3 4.5", true, {6.6, 6.6, 6.6, 4.5}},
                      Spacings{"CountStillToCome", " 6* ", true, {6}},
                      Spacings{"Empty", "", true, {}}, Spacings{"Zero", "0 6", false, {}},
                      Spacings{"CountZero", "6*0", false, {}},
                      Spacings{"CountNotWhole", "6*1.5", false, {}},
                      Spacings{"TooMany", "1*150 1*51", false, {}},
                      Spacings{"Word", "6 a", false, {}}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(Grid, TwoBaysTwoStoreysAndAgainAddsNothing) {
    LayoutModel m;
    std::string why;
    LayoutMember column, beam;
    // Different depths let the loop below tell which section each member received.
    column.B = column.H = 400, beam.B = 300, beam.H = 600;
    // Column lines fall at x = 1, 7 and 11.5, levels at y = 0, 4 and 7.3: nine crossings, nine
    // nodes.
    ASSERT_TRUE(m.AddGrid(1, 0, {6, 4.5}, {4, 3.3}, column, beam, &why)) << why;
    EXPECT_EQ(m.nodes.size(), 9u);
    EXPECT_EQ(m.members.size(),
              6u + 4u); // three column lines of two storeys, two bays on two levels
    int columns = 0;
    for (const LayoutMember &b : m.members) {
        const LayoutNode *s = m.FindNode(b.start), *e = m.FindNode(b.end);
        if (s->x == e->x) {
            ++columns;
            EXPECT_EQ(b.H, 400);
        } else {
            EXPECT_EQ(b.H, 600);
            // The base level gets no beams.
            EXPECT_NE(s->y, 0.0);
        }
    }
    EXPECT_EQ(columns, 6);
    ASSERT_NE(m.FindNode(9), nullptr);
    EXPECT_DOUBLE_EQ(m.FindNode(9)->x, 11.5);
    EXPECT_DOUBLE_EQ(m.FindNode(9)->y, 7.3);
    // The same grid again must find its nodes and members already there.
    ASSERT_TRUE(m.AddGrid(1, 0, {6, 4.5}, {4, 3.3}, column, beam, &why)) << why;
    EXPECT_EQ(m.nodes.size(), 9u);
    EXPECT_EQ(m.members.size(), 10u);
    const LayoutModel before = m;
    beam.H = -1;
    // The origin is away from the first grid, so a partly applied grid would show up as extra
    // nodes.
    EXPECT_FALSE(m.AddGrid(0, 20, {6}, {4}, column, beam, &why));
    EXPECT_EQ(WriteLayoutText(m), WriteLayoutText(before)); // unchanged after a refusal
}

// The history keeps the last kDepth edits; a new edit drops what could be redone.
TEST(LayoutHistory, KeepsTheLatestEditsAndDropsRedoOnANewEdit) {
    const size_t edits = LayoutHistory::kDepth + 5;
    LayoutHistory h;
    LayoutModel m;
    for (size_t i = 0; i < edits; ++i) {
        LayoutModel before = m;
        m.nodes.push_back({int(i) + 1, double(i), 0});
        // Record takes the model as it was before the edit.
        h.Record(before);
    }
    size_t undone = 0;
    while (h.Undo(m))
        ++undone;
    EXPECT_EQ(undone, LayoutHistory::kDepth);
    // The five oldest edits can no longer be undone, so their five nodes remain.
    EXPECT_EQ(m.nodes.size(), edits - LayoutHistory::kDepth);
    ASSERT_TRUE(h.Redo(m));
    EXPECT_EQ(m.nodes.size(), edits - LayoutHistory::kDepth + 1);
    // Recording alone drops the redo steps still left, though the model has not changed.
    h.Record(m);
    EXPECT_FALSE(h.CanRedo());
    EXPECT_TRUE(h.CanUndo());
}

} // namespace
