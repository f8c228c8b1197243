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
#include <cmath>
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

TEST(SectionSketch, CompressedBarsAtTheFaceTheMomentCompresses) {
    // Asx' (the compressed face's bars) at the bottom for Mx ≥ 0 and at the top for
    // Mx < 0, Asy' on the right for My ≥ 0 and on the left for My < 0: each label
    // stands beside its bars, on that side of the other face's label.
    const struct {
        const char *name;
        int type;
        float Mx, My;
    } cases[] = {{"rectangle, Mx > 0, My > 0", 1, 300, 150},
                 {"rectangle, Mx < 0, My > 0", 1, -300, 150},
                 {"rectangle, Mx > 0, My < 0", 1, 300, -150},
                 {"I-section, Mx > 0", 2, 900, 0},
                 {"I-section, Mx < 0", 2, -900, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZHU_PJ_STRUCT r;
        r.m_nType = c.type;
        r.m_nB = c.type == 2 ? 200 : 400;
        r.m_nH = 800;
        r.m_nBf = 700;
        r.m_nHf = 150;
        r.m_nBf1 = 350;
        r.m_nHf1 = 100;
        r.m_fMx = c.Mx;
        r.m_fMy = c.My;
        r.m_bResults = 1;
        r.m_fAsxRes = 2345; // tension face
        r.m_fAsx1Res = 1234;
        if (c.type == 1) {
            r.m_fAsyRes = 1765;
            r.m_fAsy1Res = 987;
        }
        CBase_SGT pen;
        pen.New_MemDxf();
        DrawColumnSection(r, pen);
        auto textAt = [&](const char *t, float &x, float &y) {
            int n = 0;
            for (const DxfEntity &e : pen.Entities())
                if (e.kind == DxfKind::Text && e.text == t) {
                    x = e.x1;
                    y = e.y1;
                    ++n;
                }
            return n;
        };
        float xt = 0, yt = 0, xc = 0, yc = 0;
        ASSERT_EQ(textAt("2345", xt, yt), 1);
        ASSERT_EQ(textAt("1234", xc, yc), 1);
        EXPECT_EQ(yc > yt, c.Mx < 0) << "Asx' at y " << yc << ", Asx at y " << yt;
        if (c.type == 1) {
            ASSERT_EQ(textAt("1765", xt, yt), 1);
            ASSERT_EQ(textAt("987", xc, yc), 1);
            EXPECT_EQ(xc < xt, c.My < 0) << "Asy' at x " << xc << ", Asy at x " << xt;
        }
    }
}

// A flange of thickness 0 is no flange, as in the design: the sketch of a T or
// I column with hf' or hf set to 0, and of a T beam with hf' 0, draws the web
// straight up to that face, its bars inside it and no flange width.
TEST(SectionSketch, FlangeOfNoThicknessIsNoFlange) {
    const struct {
        const char *name;
        bool beam;
        int hf, hf1;               // mm; bf 700, bf' 500, b 200, h 800
        size_t corners;            // of the outline
        int bottomWidth, topWidth; // mm, the faces' widths
        const char *absent;        // a flange width that must not be labelled
    } cases[] = {
        {"T column (hf' 0)", false, 150, 0, 8, 700, 200, "500"},
        {"I column, hf 0", false, 0, 100, 8, 200, 500, "700"},
        {"I column, both 0", false, 0, 0, 4, 200, 200, "700"},
        {"T beam, hf' 0", true, 150, 0, 4, 200, 200, "500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CBase_SGT pen;
        pen.New_MemDxf();
        // type 2: the beam's T, the column's I; designed
        auto section = [&](auto &r) {
            r.m_nType = 2;
            r.m_nB = 200, r.m_nH = 800, r.m_nBf = 700, r.m_nBf1 = 500;
            r.m_nHf = c.hf, r.m_nHf1 = c.hf1;
            r.m_bResults = 1;
        };
        if (c.beam) {
            BEAM_JS_STRUCT r;
            section(r);
            r.m_fAsRes = 1500, r.m_fAs1Res = 400, r.m_fStirrupRes = 157;
            DrawBeamSection(r, pen);
        } else {
            ZHU_PJ_STRUCT r;
            section(r);
            r.m_fMx = 300;
            r.m_fAsxRes = 2345, r.m_fAsx1Res = 1234, r.m_fAvyRes = 80;
            DrawColumnSection(r, pen);
        }
        const Drawn d = Classify(pen);
        ASSERT_EQ(d.outline.size(), 1u);
        const std::vector<DxfVertex> &v = d.outline[0].verts;
        EXPECT_EQ(v.size(), c.corners);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const DxfVertex &p : v) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const float scale = (y1 - y0) / 800.0f; // drawing units per mm
        const float mid = (x0 + x1) / 2;
        // The widths of the bottom and top faces; every outline edge is
        // horizontal or vertical (no slanted web).
        float bottom = 0, top = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const DxfVertex &p = v[i], &q = v[(i + 1) % v.size()];
            EXPECT_TRUE(std::fabs(p.x - q.x) < 1e-3f || std::fabs(p.y - q.y) < 1e-3f)
                << "edge " << i << " (" << p.x << "," << p.y << ")-(" << q.x << "," << q.y << ")";
            if (std::fabs(p.y - y0) < 1e-3f && std::fabs(q.y - y0) < 1e-3f)
                bottom = std::fabs(p.x - q.x);
            if (std::fabs(p.y - y1) < 1e-3f && std::fabs(q.y - y1) < 1e-3f)
                top = std::fabs(p.x - q.x);
        }
        EXPECT_NEAR(bottom / scale, c.bottomWidth, 0.01);
        EXPECT_NEAR(top / scale, c.topWidth, 0.01);
        // Bars lie within the face they run along.
        ASSERT_EQ(d.bars.size(), 2u);
        for (const DxfEntity &bar : d.bars)
            for (const DxfVertex &p : bar.verts) {
                const float half = (p.y < (y0 + y1) / 2 ? bottom : top) / 2;
                EXPECT_LT(std::fabs(p.x - mid), half) << "bar at y " << p.y;
            }
        EXPECT_FALSE(HasText(d, c.absent));
    }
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
