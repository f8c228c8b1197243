// The wave-elimination record: its item data file, the sizes it takes from the
// sizing program, the calculation book and the sketch read back from the DXF.
#include "loads/kuosan.h"

#include "corekit.h"
#include "services/toolpath.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/tool_dirs.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <numbers>

namespace {

class KuoSan : public ::testing::Test {
  protected:
    void SetUp() override {
        dirs_.SetUp();
        rec_.SetFileName("&KV_0001");
    }
    void TearDown() override { dirs_.TearDown(); }
    void Exchange(const std::string &text) {
        ASSERT_TRUE(KvWriteTextFile(KvExchangeFilePath(), text));
    }
    std::string SketchPath() const { return G_strWorkPath + rec_.GetDxfFileName(0); }
    DXF Sketch() {
        DXF d;
        EXPECT_EQ(rec_.DrawSketch(), 1);
        EXPECT_EQ(d.Read_FileDxf_To_Mem(SketchPath().c_str()), 1);
        return d;
    }

    KvToolDirs dirs_;
    KvScriptedResponder responder_;
    KvMessageRecorder recorder_;
    CKuoSanData rec_;
};

constexpr float kTol = 0.01f; // drawing units (mm); the DXF keeps six decimals

bool Near(float a, float b) {
    return std::fabs(a - b) <= kTol;
}

// End points of lines and vertices of polylines on `layer` ("" any).
std::vector<std::pair<float, float>> Points(const DXF &d, const std::string &layer = "") {
    std::vector<std::pair<float, float>> pts;
    for (const DxfEntity &e : d.Entities()) {
        if (!layer.empty() && d.Layers()[e.layer].name != layer)
            continue;
        if (e.kind == DxfKind::Line) {
            pts.emplace_back(e.x1, e.y1);
            pts.emplace_back(e.x2, e.y2);
        } else if (e.kind == DxfKind::Polyline) {
            for (const DxfVertex &v : e.verts)
                pts.emplace_back(v.x, v.y);
        }
    }
    return pts;
}

bool HasPoint(const DXF &d, float x, float y, const std::string &layer = "") {
    for (const auto &[px, py] : Points(d, layer))
        if (Near(px, x) && Near(py, y))
            return true;
    return false;
}

// A straight segment from (x1, y1) to (x2, y2), either way, as a line or as
// two consecutive vertices of a polyline.
bool HasSegment(const DXF &d, const std::string &layer, float x1, float y1, float x2, float y2) {
    auto same = [&](float ax, float ay, float bx, float by) {
        return (Near(ax, x1) && Near(ay, y1) && Near(bx, x2) && Near(by, y2)) ||
               (Near(ax, x2) && Near(ay, y2) && Near(bx, x1) && Near(by, y1));
    };
    for (const DxfEntity &e : d.Entities()) {
        if (d.Layers()[e.layer].name != layer)
            continue;
        if (e.kind == DxfKind::Line && same(e.x1, e.y1, e.x2, e.y2))
            return true;
        if (e.kind == DxfKind::Polyline) {
            const size_t n = e.verts.size();
            for (size_t i = 0; i + 1 < n + (e.closed ? 1 : 0); ++i) {
                const DxfVertex &a = e.verts[i], &b = e.verts[(i + 1) % n];
                if (same(a.x, a.y, b.x, b.y))
                    return true;
            }
        }
    }
    return false;
}

// A closed rectangle on `layer` with lower-left (x, y), w by h.
bool HasRect(const DXF &d, const std::string &layer, float x, float y, float w, float h) {
    return HasSegment(d, layer, x, y, x + w, y) && HasSegment(d, layer, x + w, y, x + w, y + h) &&
           HasSegment(d, layer, x + w, y + h, x, y + h) && HasSegment(d, layer, x, y + h, x, y);
}

const DxfEntity *FindText(const DXF &d, const std::string &text) {
    for (const DxfEntity &e : d.Entities())
        if (e.kind == DxfKind::Text && e.text == text)
            return &e;
    return nullptr;
}

float MaxY(const DXF &d, float xFrom, float xTo, float yBelow) {
    float m = -1e9f;
    for (const auto &[x, y] : Points(d))
        if (x >= xFrom - kTol && x <= xTo + kTol && y < yBelow)
            m = std::max(m, y);
    return m;
}

TEST_F(KuoSan, DefaultSketchStandsWhereTheHandCalculationPutsIt) {
    // b0 = min(2000, 2000) / 2.5 = 800, h0 = min(2800, 3200) - 1000 = 1800;
    // X2 = 1800 + 2000, X3 = X2 + 800 = 4600, XE = X3 + 1000 = 5600.
    const DXF d = Sketch();
    EXPECT_FLOAT_EQ(rec_.m_fOpenWidth, 800);
    EXPECT_FLOAT_EQ(rec_.m_fOpenHeight, 1800);

    // Plan: the end wall's openings at x = XE and XE + 350, b0 wide about the axis.
    EXPECT_TRUE(HasSegment(d, "WINDOW", 5600, -400, 5600, 400));
    EXPECT_TRUE(HasSegment(d, "WINDOW", 5950, -400, 5950, 400));
    // The entrance wall's rebate at (W1 + b0) / 4 = 700 and opening edge b0 / 2 = 400,
    // above the axis and mirrored below it.
    for (const float s : {1.0f, -1.0f}) {
        EXPECT_TRUE(HasSegment(d, "WALL", 1000, 700 * s, 1450, 700 * s)) << s;
        EXPECT_TRUE(HasSegment(d, "WALL", 1450, 400 * s, 1800, 400 * s)) << s;
        // side wall's outer face at max(W1, W2) / 2 + 500
        EXPECT_TRUE(HasSegment(d, "WALL", 0, 1500 * s, 5600, 1500 * s)) << s;
    }
    // Title "二级消波系统平面示意图" centred on x = XE / 2 = 2800, base line just above
    // y = -W1/2 - 2500 = -3500. Eleven full-width characters: width 11 h f.
    const DxfEntity *title = FindText(d, "二级消波系统平面示意图");
    ASSERT_NE(title, nullptr);
    const float w = 11 * title->height * title->wfactor;
    EXPECT_NEAR(title->x1 + w / 2, 2800, 1);
    EXPECT_GT(title->y1, -3500);
    EXPECT_LT(title->y1, -3500 + title->height);
    // Section marks 1 at x = 2300 and 3 at x = X3 + 500 = 5100, from -(W1/2 + 700) to
    // +(W1/2 + 700); 2 along the axis from XE + 1000 to -1000.
    for (const float x : {2300.0f, 5100.0f}) {
        EXPECT_TRUE(HasPoint(d, x, -1700)) << x;
        EXPECT_TRUE(HasPoint(d, x, 1700)) << x;
    }
    EXPECT_TRUE(HasPoint(d, 6600, 0));
    EXPECT_TRUE(HasPoint(d, -1000, 0));
    for (const char *t : {"1", "2", "3", "迎波面"})
        EXPECT_NE(FindText(d, t), nullptr) << t;

    // Section 2-2: floor at ys = -1.5 W1 - 5000 = -8000; the openings h0 high above the
    // 200 thresholds, from -7800 to -6000.
    EXPECT_TRUE(HasSegment(d, "WALL", 0, -8000, 1450, -8000));
    for (const float x : {1450.0f, 1800.0f, 4250.0f, 4600.0f, 5600.0f, 5950.0f})
        EXPECT_TRUE(HasSegment(d, "WINDOW", x, -7800, x, -6000)) << x;
    EXPECT_NE(FindText(d, "2-2"), nullptr);

    // Section 1-1 at D = XE + 4000 = 9600, y0 = -W1/2 - 1000 = -2000: (W1 + 1000) by
    // (H1 + 1000) = 3000 by 3800; section 3-3 at y0 = ys - 500 = -8500, 3000 by 4200.
    EXPECT_TRUE(HasRect(d, "WALL", 9600, -2000, 3000, 3800));
    EXPECT_TRUE(HasRect(d, "WALL", 10100, -1500, 2000, 2800));
    EXPECT_TRUE(HasRect(d, "WALL", 9600, -8500, 3000, 4200));
    // The opening of 1-1: b0 by h0 at (D + 500 + (W - b0)/2, y0 + 700) = (10700, -1300).
    EXPECT_TRUE(HasRect(d, "WINDOW", 10700, -1300, 800, 1800));
    EXPECT_NE(FindText(d, "1-1"), nullptr);
    EXPECT_NE(FindText(d, "3-3"), nullptr);
}

TEST_F(KuoSan, OneLevelSystemIsDrawnFromTheFirstChamberAlone) {
    // A one-level record whose chamber-2 values are stale and would give
    // b0 = 500 / 2.5, h0 = 900 - 1000 < 0 and e = (2000 - 500) / 2.
    rec_.XBType = 1;
    rec_.Width2 = 500;
    rec_.Height2 = 900;
    rec_.Length2 = 9000;
    const DXF d = Sketch();
    EXPECT_FLOAT_EQ(rec_.m_fOpenWidth, 800);   // 2000 / 2.5
    EXPECT_FLOAT_EQ(rec_.m_fOpenHeight, 1800); // 2800 - 1000
    ASSERT_NE(FindText(d, "一级消波系统平面示意图"), nullptr);
    EXPECT_EQ(FindText(d, "二级消波系统平面示意图"), nullptr);
    EXPECT_EQ(FindText(d, "3"), nullptr);
    EXPECT_EQ(FindText(d, "3-3"), nullptr);
    // XE = 1800 + L1 = 3800: the end wall's openings; no second perforated wall at
    // X2 = 3800 with its rebate.
    EXPECT_TRUE(HasSegment(d, "WINDOW", 3800, -400, 3800, 400));
    EXPECT_TRUE(HasSegment(d, "WINDOW", 4150, -400, 4150, 400));
    EXPECT_FALSE(HasSegment(d, "WINDOW", 3800, -700, 3800, 700));
    // The end wall reaches W1/2 + 1000 = 2000 (e = 0), not 2750.
    EXPECT_NEAR(MaxY(d, 0, 4150, 3000), 2000, kTol);
    // Section 1-1 beside it at D = 7800.
    EXPECT_TRUE(HasRect(d, "WALL", 7800, -2000, 3000, 3800));
}

TEST_F(KuoSan, WiderFirstChamberCarriesTheSideWallAlongAndTheEndWallOut) {
    // W1 = 3000, W2 = 2000: b0 = 2000 / 2.5 = 800; outer face at 3000/2 + 500 = 2000;
    // the end wall reaches W2/2 + 1000 + (3000 - 2000)/2 = 2500.
    Exchange("[XBXTCC]\nWidth1=3000\nWidth2=2000\n");
    const DXF d = Sketch();
    EXPECT_FLOAT_EQ(rec_.m_fOpenWidth, 800);
    EXPECT_TRUE(HasSegment(d, "WALL", 0, 2000, 5600, 2000));
    EXPECT_TRUE(HasSegment(d, "WALL", 0, -2000, 5600, -2000));
    EXPECT_NEAR(MaxY(d, 5600, 5950, 2600), 2500, kTol);
}

TEST_F(KuoSan, SketchesPassAnIndependentReadersAudit) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    std::vector<std::string> files;
    for (const int type : {2, 1}) {
        rec_.XBType = type;
        rec_.SetFileName("&KV_000" + std::to_string(type));
        ASSERT_EQ(rec_.DrawSketch(), 1);
        files.push_back(SketchPath());
    }
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
}

TEST_F(KuoSan, SizesThatMakeNoDrawingAreRefusedByName) {
    struct Case {
        const char *name, *section, *named;
    } const cases[] = {
        {"no opening height", "Height1=900\n", "Height1"},
        {"lower second chamber", "Height2=1000\n", "Height2"},
        {"negative length", "Length2=-5\n", "Length2"},
        {"zero width", "Width1=0\n", "Width1"},
        {"unknown type", "XBType=3\n", "XBType"},
        {"no number", "Width2=2000mm\n", "2000mm"},
        {"too large", "Length1=1e9\n", "Length1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec_ = CKuoSanData();
        rec_.SetFileName("&KV_0001");
        std::remove(SketchPath().c_str());
        responder_.questions.clear();
        Exchange(std::string("[XBXTCC]\nHg2=5000\n") + c.section);
        EXPECT_EQ(rec_.DrawSketch(), 0);
        EXPECT_FALSE(if_file_exist(SketchPath().c_str()));
        EXPECT_FLOAT_EQ(rec_.Hg2, 6000); // nothing taken
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find(c.named), std::string::npos)
            << responder_.questions[0].text;
    }
    // A one-level system does not look at chamber 2.
    rec_ = CKuoSanData();
    rec_.SetFileName("&KV_0001");
    Exchange("[XBXTCC]\nXBType=1\nHeight2=0\nWidth2=-1\n");
    EXPECT_EQ(rec_.TakeExchangeSizes(), 1);
    EXPECT_EQ(rec_.XBType, 1);
}

TEST_F(KuoSan, ItemDataFileReadsBackItsSizesAndRefusesBadOnes) {
    const std::string path = G_strWorkPath + "&KV_0001.dat";
    CKuoSanData a;
    a.SetFileName("&KV_0001");
    a.m_strName = "消波 1";
    a.XBType = 1, a.Width1 = 2400, a.Height1 = 3000, a.Length1 = 2500;
    a.Width2 = 1800, a.Height2 = 2900, a.Hg2 = 5500, a.Length2 = 1200;
    ASSERT_EQ(a.SaveData(path.c_str()), 1);
    std::string text;
    ASSERT_TRUE(KvReadTextFile(path, text));
    EXPECT_EQ(text.rfind("KuoSan_V10\n1,2400.000000,3000.000000,2500.000000,1800.000000,"
                         "2900.000000,5500.000000,1200.000000\n##Name,消波 1\n",
                         0),
              0u)
        << text;
    CKuoSanData b;
    ASSERT_EQ(b.LoadData(path.c_str()), 1);
    EXPECT_EQ(b.XBType, 1);
    EXPECT_FLOAT_EQ(b.Width1, 2400);
    EXPECT_FLOAT_EQ(b.Height1, 3000);
    EXPECT_FLOAT_EQ(b.Length1, 2500);
    EXPECT_FLOAT_EQ(b.Width2, 1800);
    EXPECT_FLOAT_EQ(b.Height2, 2900);
    EXPECT_FLOAT_EQ(b.Hg2, 5500);
    EXPECT_FLOAT_EQ(b.Length2, 1200);
    EXPECT_EQ(b.m_strName, "消波 1");

    struct Case {
        const char *name, *file;
        const char *says; // in the refusal; null: refused without a word (another tag)
    } const bad[] = {
        {"other tag", "KV_LXL_V30\n1,2400,3000,2500,1800,2900,5500,1200\n", nullptr},
        {"short line", "KuoSan_V10\n1,2400,3000\n", "数据行不完整"},
        {"no line", "KuoSan_V10\n", "数据行缺失"},
        {"type out of range", "KuoSan_V10\n7,2400,3000,2500,1800,2900,5500,1200\n", "XBType = 7"},
        {"negative height", "KuoSan_V10\n2,2400,-3000,2500,1800,2900,5500,1200\n",
         "Height1 = -3000"},
        {"no opening height", "KuoSan_V10\n2,2400,3000,2500,1800,800,5500,1200\n", "h0"},
        {"NaN width", "KuoSan_V10\n2,nan,3000,2500,1800,2900,5500,1200\n", "第2项 \"nan\""},
        {"inf length", "KuoSan_V10\n2,2400,3000,inf,1800,2900,5500,1200\n", "第4项 \"inf\""},
        {"text for a height", "KuoSan_V10\n2,2400,3000,2500,1800,2.9m,5500,1200\n",
         "第6项 \"2.9m\""},
        // sizes that "%f" writes as 0.000000: the saved file would not read back
        {"Length2 1e-45", "KuoSan_V10\n2,2400,3000,2500,1800,2900,5500,1e-45\n",
         "Length2 = 0.000000000000000000000000000000000000000000001 mm"},
        {"Hg2 4e-7", "KuoSan_V10\n2,2400,3000,2500,1800,2900,4e-7,1200\n", "Hg2 = 0.0000004 mm"},
        {"unused Length2 -1e-9", "KuoSan_V10\n1,2400,3000,2500,1800,2900,5500,-1e-9\n",
         "Length2 = -0.000000001 mm"},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KvWriteTextFile(path, c.file));
        KvMessageRecorder msgs;
        CKuoSanData r;
        EXPECT_EQ(r.LoadData(path.c_str()), 0);
        EXPECT_EQ(r.XBType, 2);
        EXPECT_FLOAT_EQ(r.Height1, 2800);
        EXPECT_FLOAT_EQ(r.Length2, 1000);
        if (!c.says) {
            EXPECT_TRUE(msgs.lines.empty());
            continue;
        }
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_NE(msgs.lines[0].second.find("&KV_0001.dat 第2行"), std::string::npos)
            << msgs.lines[0].second;
        EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
    }
    {
        // the smallest size "%f" writes (half a millionth) reads back
        ASSERT_TRUE(KvWriteTextFile(path, "KuoSan_V10\n2,2400,3000,2500,1800,2900,0,1e-6\n"));
        CKuoSanData r;
        ASSERT_EQ(r.LoadData(path.c_str()), 1);
        EXPECT_FLOAT_EQ(r.Length2, 1e-6f);
        EXPECT_FLOAT_EQ(r.Hg2, 0);
    }
    {
        // the refusal names the file and the line as it stands there (a comment counts)
        KvMessageRecorder msgs;
        ASSERT_TRUE(
            KvWriteTextFile(path, "KuoSan_V10\n// sizes\n7,2400,3000,2500,1800,2900,5500,1200\n"));
        CKuoSanData r;
        EXPECT_EQ(r.LoadData(path.c_str()), 0);
        ASSERT_FALSE(msgs.lines.empty());
        EXPECT_EQ(msgs.lines.back().first, 6);
        EXPECT_NE(msgs.lines.back().second.find("&KV_0001.dat 第3行"), std::string::npos)
            << msgs.lines.back().second;
        EXPECT_NE(msgs.lines.back().second.find("XBType = 7"), std::string::npos);
    }
    CKuoSanData r;
    EXPECT_EQ(r.LoadData((G_strWorkPath + "none.dat").c_str()), 0);
    EXPECT_EQ(r.SaveData((G_strWorkPath + "no/such/dir/x.dat").c_str()), 0);
}

TEST_F(KuoSan, TextBookBecomesTheReportWithEachLineOnce) {
    const std::string book = ResolveToolOutputPath("KSJSS", "XBJSS.txt");
    ASSERT_TRUE(
        KvWriteTextFile(book, "消波系统计算书\n第一扩散室 l/sqrt(bh) = 0.845\n结论: 满足\n"));
    ASSERT_EQ(rec_.WriteCalcBook(), 1);
    std::string rtf;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0001.rtf", rtf));
    const std::string plain = RtfParse(rtf).PlainText();
    for (const std::string line :
         {"消波系统计算书", "第一扩散室 l/sqrt(bh) = 0.845", "结论: 满足"}) {
        const size_t at = plain.find(line);
        ASSERT_NE(at, std::string::npos) << plain;
        EXPECT_EQ(plain.find(line, at + 1), std::string::npos) << line;
    }
    // No book after a run: the user is told, and the item keeps no report of
    // other sizes and gets no empty one.
    std::remove(book.c_str());
    responder_.questions.clear();
    EXPECT_EQ(rec_.WriteCalcBook(), 0);
    EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + "&KV_0001.rtf"));
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("没有留下计算书"), std::string::npos);
    EXPECT_NE(responder_.questions[0].text.find(book), std::string::npos);
}

TEST_F(KuoSan, RtfBookIsCopiedAsItIs) {
    ASSERT_TRUE(KvWriteTextFile(G_strExePath + "toolhub.ini", "[toolhub]\nKSJSS=books/XB.RTF\n"));
    MakeDirectory((G_strExePath + "books").c_str());
    const std::string bytes = "{\\rtf1\\ansi ^2 kept as written\\par}";
    ASSERT_TRUE(KvWriteBinaryFile(G_strExePath + "books/XB.RTF", bytes));
    // An older report named in capitals is replaced, not doubled.
    ASSERT_TRUE(KvWriteBinaryFile(G_strWorkPath + "&KV_0001.RTF", "old"));
    ASSERT_EQ(rec_.WriteCalcBook(), 1);
    std::string got;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0001.RTF", got));
    EXPECT_EQ(got, bytes);
}

// A book that cannot be written is told, never kept silently beside the new sizes: a
// protected report stays and is said to be old; one that failed (disk full) is removed.
TEST_F(KuoSan, ReportThatCannotBeWrittenIsTold) {
    const struct {
        const char *name;
        const char *book; // the sizing program's book
        bool readOnly;    // else every write fails
        bool oldKept;
    } cases[] = {{"text book, read-only report", "XBJSS.txt", true, true},
                 {"text book, disk full", "XBJSS.txt", false, false},
                 {"RTF book, read-only report", "XB.RTF", true, true},
                 {"RTF book, disk full", "XB.RTF", false, false}};
    const std::string report = G_strWorkPath + "&KV_0001.rtf";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv_seam::Scope seam;
        ASSERT_TRUE(KvWriteTextFile(G_strExePath + "toolhub.ini",
                                    std::string("[toolhub]\nKSJSS=") + c.book + "\n"));
        ASSERT_TRUE(KvWriteTextFile(ResolveToolOutputPath("KSJSS", c.book),
                                    c.book[3] == 'R' ? "{\\rtf1 new sizes\\par}" : "new sizes\n"));
        ASSERT_TRUE(KvWriteBinaryFile(report, "old sizes"));
        if (c.readOnly)
            kv_seam::DenyWrite(report);
        else
            kv_seam::FailWriteFrom(1);
        responder_.questions.clear();
        EXPECT_EQ(rec_.WriteCalcBook(), 0);
        kv_seam::Reset();
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find(report), std::string::npos);
        std::string left;
        EXPECT_EQ(KvReadBinaryFile(report, left), c.oldKept);
        if (c.oldKept) {
            EXPECT_EQ(left, "old sizes");
            EXPECT_NE(responder_.questions[0].text.find("以前"), std::string::npos);
        }
    }
}

TEST_F(KuoSan, ResultListNamesTheSketchAndTheReport) {
    EXPECT_EQ(rec_.GetResultCount(), 1);
    EXPECT_EQ(rec_.GetLabel(0), "简图");
    EXPECT_EQ(rec_.GetDxfFileName(0), "&KV_0001_KuoSan_jt_01.dxf");
    EXPECT_EQ(rec_.GetRtfFileName(0), "&KV_0001.RTF");
}

TEST(KuoSanGeometry, CircleAndArcThroughThreePoints) {
    // (0,0), (2,0), (1,1): centre (1, 0), radius 1; the first point at pi, the third at pi/2.
    const float xs[3] = {0, 2, 1}, ys[3] = {0, 0, 1};
    float r = 0, cx = 0, cy = 0, a0 = 0, a1 = 0;
    ASSERT_EQ(CKuoSanData::CircleThroughThreePoints(xs, ys, &r, &cx, &cy), 1);
    EXPECT_NEAR(cx, 1, 1e-6);
    EXPECT_NEAR(cy, 0, 1e-6);
    EXPECT_NEAR(r, 1, 1e-6);
    ASSERT_EQ(CKuoSanData::ArcThroughThreePoints(xs, ys, &r, &cx, &cy, &a0, &a1), 1);
    EXPECT_NEAR(a0, std::numbers::pi, 1e-6);
    EXPECT_NEAR(a1, std::numbers::pi / 2, 1e-6);
    const float line[3] = {0, 1, 2};
    EXPECT_EQ(CKuoSanData::CircleThroughThreePoints(line, line, &r, &cx, &cy), 0);
}

} // namespace
