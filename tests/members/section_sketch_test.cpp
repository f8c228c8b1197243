// Section sketch: outline, dimensions, bars and labels by section type and
// mode; the drawings of a beam and a column design read back by ezdxf.
#include "members/beam_section.h"
#include "members/column_section.h"
#include "members/section_sketch.h"
#include "tests/support/code_year.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/work_dir.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Drawn {
    std::vector<DxfEntity> outline, bars, stirrups, dims, labels;
    std::vector<std::string> texts;
};

Drawn Classify(const CBase_SGT &pen) {
    Drawn d;
    for (const DxfEntity &e : pen.Entities()) {
        const std::string &layer = pen.Layers()[e.layer].name;
        if (e.kind == DxfKind::Text)
            d.texts.push_back(e.text);
        if (layer == "7")
            d.outline.push_back(e);
        else if (layer == "1")
            d.bars.push_back(e);
        else if (layer == "4")
            d.stirrups.push_back(e);
        else if (layer == "3")
            d.dims.push_back(e);
        else if (layer == "2")
            d.labels.push_back(e);
    }
    return d;
}

bool HasText(const Drawn &d, const std::string &t) {
    return std::find(d.texts.begin(), d.texts.end(), t) != d.texts.end();
}

SectionSketch Beam(int type) {
    SectionSketch s;
    s.type = type;
    s.b = 250;
    s.h = 600;
    s.bf = 500;
    s.hf = 100;
    s.bf1 = 800;
    s.hf1 = 120;
    return s;
}

} // namespace

TEST(SectionSketch, OutlineAndBarsByTypeAndMode) {
    const struct {
        const char *name;
        SectionSketch s;
        bool column;
        size_t corners, bars;
        bool stirrup;
        std::vector<const char *> texts;
    } cases[] = {
        // single bars: no top bar line
        {"rectangle beam, single bars",
         [] {
             auto s = Beam(SectionSketch::kRect);
             s.As = 1234;
             s.stirrups = 157;
             return s;
         }(),
         false,
         4,
         1,
         true,
         {"1234", "157", "250", "600"}},
        // a T-section has no bottom flange steps and its bf' above
        {"T beam",
         [] {
             auto s = Beam(SectionSketch::kT);
             s.As = 1500;
             s.As1 = 400;
             return s;
         }(),
         false,
         8,
         2,
         false,
         {"1500", "400", "800", "120"}},
        {"I beam", Beam(SectionSketch::kI), false, 12, 0, false, {"500", "100", "800", "120"}},
        // a column without stirrups draws no stirrup; four faces of bars
        {"rectangle column",
         [] {
             auto s = Beam(SectionSketch::kRect);
             s.Asx = 900;
             s.Asx1 = 901;
             s.Asy = 480;
             s.Asy1 = 481;
             return s;
         }(),
         true,
         4,
         4,
         false,
         {"900", "901", "480", "481"}},
        // a failed design (−1) draws nothing of it
        {"failed column",
         [] {
             auto s = Beam(SectionSketch::kRect);
             s.Asx = s.Asx1 = s.Asy = s.Asy1 = -1;
             s.Avx = -1;
             s.Avy = 80;
             return s;
         }(),
         true,
         4,
         0,
         true,
         {"80"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CBase_SGT pen;
        pen.New_MemDxf();
        c.s.Draw(pen, 0, 0, c.column);
        const Drawn d = Classify(pen);
        ASSERT_EQ(d.outline.size(), 1u);
        EXPECT_TRUE(d.outline[0].closed);
        EXPECT_EQ(d.outline[0].verts.size(), c.corners);
        EXPECT_EQ(d.bars.size(), c.bars);
        EXPECT_EQ(!d.stirrups.empty(), c.stirrup);
        for (const char *t : c.texts)
            EXPECT_TRUE(HasText(d, t)) << t;
        EXPECT_FALSE(HasText(d, "-1"));
    }
}

TEST(SectionSketch, ScaleAndPlacement) {
    // The pen's unit u draws u/25 units per mm: a T-section's flange width bf'
    // labels the real size, its dimension stands above the top edge.
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.m_fSizeUnit = 50; // k = 2
    Beam(SectionSketch::kT).Draw(pen, 1000, 0, false);
    const Drawn d = Classify(pen);
    float top = -1e9f, left = 1e9f;
    for (const DxfVertex &v : d.outline[0].verts) {
        top = std::max(top, v.y);
        left = std::min(left, v.x);
    }
    EXPECT_FLOAT_EQ(top, 1200.0f);
    EXPECT_FLOAT_EQ(left, 1000.0f - 800.0f);
    bool above = false;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Text && e.text == "800")
            above = e.y1 > top;
    EXPECT_TRUE(above);
    // a circle: its diameter, and its lowest point at the origin
    SectionSketch c;
    c.type = SectionSketch::kCircle;
    c.D = 500;
    CBase_SGT p2;
    p2.New_MemDxf();
    c.Draw(p2, 0, 0, true);
    const Drawn dc = Classify(p2);
    ASSERT_EQ(dc.outline.size(), 1u);
    EXPECT_EQ(dc.outline[0].kind, DxfKind::Circle);
    EXPECT_FLOAT_EQ(dc.outline[0].r, 500 * 40 / 25.0f / 2);
    EXPECT_FLOAT_EQ(dc.outline[0].y1, dc.outline[0].r);
    EXPECT_TRUE(HasText(dc, "500"));
    EXPECT_TRUE(dc.bars.empty());
}

class SectionDrawings : public KvWorkDirTest {
  protected:
    SectionDrawings() : KvWorkDirTest("kv_sketch_") {}
};

TEST_F(SectionDrawings, DesignedSectionsPassTheDxfAudit) {
    KvCodeYear year(2010);
    BEAM_JS_STRUCT beam;
    beam.m_nType = 2;
    beam.m_fM = 180;
    beam.m_fV = 150;
    beam.m_fT = 10;
    ZHU_PJ_STRUCT col;
    col.m_fMx = 200;
    col.m_fMy = 100;
    col.m_fN = 1000;
    col.m_fVx = col.m_fVy = 600;
    std::vector<std::string> files;
    ASSERT_EQ(ComputeBeamSection(beam, nullptr), 1);
    ASSERT_EQ(ComputeColumnSection(col, nullptr), 1);
    for (int k = 0; k < 2; ++k) {
        CBase_SGT pen;
        pen.New_MemDxf();
        pen.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
        pen.Write_Tables();
        if (k == 0)
            DrawBeamSection(beam, pen);
        else
            DrawColumnSection(col, pen);
        const Drawn d = Classify(pen);
        EXPECT_EQ(d.bars.size(), k == 0 ? 2u : 4u);
        EXPECT_FALSE(d.stirrups.empty());
        const std::string path = G_strWorkPath + (k == 0 ? "beam.DXF" : "column.DXF");
        ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str(), 1), 1);
        files.push_back(path);
    }
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "python3-ezdxf not installed";
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(py, files, &failed)) << failed;
    EXPECT_TRUE(EzdxfAuditClean(py, files[1], "len(msp.query('POLYLINE')) >= 6"));
}
