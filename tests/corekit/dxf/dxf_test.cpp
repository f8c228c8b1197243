// The DXF model keeps what is drawn through writing and reading files, measures it right, and
// survives damaged files.
#include "corekit.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A drawing with one entity of every kind the writer knows.
void DrawEveryKind(DXF &d) {
    d.New_MemDxf();
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.Write_Tables();
    d.Write_Line(0, 0, 0, 100, 50, 0, 1, "WALL", "1", "DASHED");
    const float xs[3] = {0, 200, 200}, ys[3] = {0, 0, 100};
    const float w0[3] = {10, 0, 5}, w1[3] = {0, 20, 5}, bulge[3] = {0, 0.5f, 0};
    d.Write_Pline(3, xs, ys, w0, w1, bulge, 1, "3", "BYLAYER", nullptr);
    d.Write_Arc(50, 60, 0, 25, 30, 150, 0, "0", "2", nullptr);
    d.Write_Circle(-40, -30, 0, 12.5f, 0, "0", "BYBLOCK", "CENTER");
    d.Write_Text(10, 20, 0, 3.5f, 30, "计算简图 M=12.5", "HZ", "TEXT", "7", nullptr);
}

} // namespace

TEST(DxfModel, EveryEntityKindSurvivesTheFile) {
    DXF d;
    DrawEveryKind(d);
    const std::string path = KvTestTempDir("dxf_test") + "every.dxf";
    ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str(), 1), 1);

    DXF r;
    r.Open_MemDxf();
    ASSERT_EQ(r.Read_FileDxf_To_Mem(path.c_str()), 1);
    ASSERT_EQ(r.EntityCount(), d.EntityCount());
    for (int i = 0; i < d.EntityCount(); ++i) {
        const DxfEntity &a = d.Entities()[i], &b = r.Entities()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(d.Layers()[a.layer].name, r.Layers()[b.layer].name);
        EXPECT_EQ(d.LineTypes()[a.ltype].name, r.LineTypes()[b.ltype].name);
        EXPECT_FLOAT_EQ(a.x1, b.x1);
        EXPECT_FLOAT_EQ(a.y1, b.y1);
        EXPECT_FLOAT_EQ(a.x2, b.x2);
        EXPECT_FLOAT_EQ(a.y2, b.y2);
        EXPECT_FLOAT_EQ(a.r, b.r);
        EXPECT_FLOAT_EQ(a.a0, b.a0);
        EXPECT_FLOAT_EQ(a.a1, b.a1);
        EXPECT_FLOAT_EQ(a.height, b.height);
        EXPECT_FLOAT_EQ(a.angle, b.angle);
        EXPECT_FLOAT_EQ(a.wfactor, b.wfactor);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.closed, b.closed);
        ASSERT_EQ(a.verts.size(), b.verts.size());
        for (std::size_t k = 0; k < a.verts.size(); ++k) {
            EXPECT_FLOAT_EQ(a.verts[k].x, b.verts[k].x);
            EXPECT_FLOAT_EQ(a.verts[k].y, b.verts[k].y);
            EXPECT_FLOAT_EQ(a.verts[k].w0, b.verts[k].w0);
            EXPECT_FLOAT_EQ(a.verts[k].w1, b.verts[k].w1);
            EXPECT_FLOAT_EQ(a.verts[k].bulge, b.verts[k].bulge);
        }
    }
    // the layer table keeps the layer colours (a layer named "3" is green)
    EXPECT_EQ(r.Layers()[r.FindLayer("3")].color, 3);
    const int hz = r.FindStyle("HZ");
    ASSERT_GE(hz, 0);
    EXPECT_EQ(r.Styles()[hz].bigFont, "hztxt");
    EXPECT_FLOAT_EQ(r.Styles()[hz].widthFactor, 0.75f);
}

TEST(DxfModel, FileIsR12InCodePage936) {
    DXF d;
    DrawEveryKind(d);
    const std::string path = KvTestTempDir("dxf_test") + "gbk.dxf";
    ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str(), 1), 1);
    const std::string bytes = ReadRaw(path);
    EXPECT_NE(bytes.find("AC1009"), std::string::npos);
    EXPECT_NE(bytes.find("ANSI_936"), std::string::npos);
    // 计 is C2 BC in GBK; the UTF-8 form E8 AE A1 must not be on disk
    EXPECT_NE(bytes.find("\xBC\xC6\xCB\xE3"), std::string::npos); // 计算
    EXPECT_EQ(bytes.find("\xE8\xAE\xA1"), std::string::npos);
}

TEST(DxfModel, StreamingFormWritesAtClose) {
    const std::string path = KvTestTempDir("dxf_test") + "stream.dxf";
    std::remove(path.c_str());
    DXF d;
    ASSERT_EQ(d.New(path.c_str()), 1);
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.Write_Tables();
    d.Begin_Entity();
    d.Write_Line(0, 0, 0, 1, 1, 0, 1, "0", "BYLAYER", "BYLAYER");
    d.Write_Text(0, 0, 0, 1, 0, "Nx(kN/m)", "STANDARD", "0", "BYLAYER", "BYLAYER");
    d.End_Entity();
    EXPECT_FALSE(fs::exists(path)); // nothing half-written before Close
    ASSERT_EQ(d.Close(), 1);
    DXF r;
    ASSERT_EQ(r.Read_FileDxf_To_Mem(path.c_str()), 1);
    EXPECT_EQ(r.EntityCount(), 2);

    DXF bad; // a directory that does not exist: Close fails, no file appears
    bad.New((KvTestTempDir("dxf_test") + "no/such/dir/x.dxf").c_str());
    bad.Write_Line(0, 0, 0, 1, 1, 0, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(bad.Close(), 0);
}

TEST(DxfModel, ExtentsCoverArcsCirclesAndTexts) {
    struct Case {
        const char *name;
        std::function<void(DXF &)> draw;
        CFRect expect;
    };
    const std::vector<Case> cases = {
        {"line", [](DXF &d) { d.Write_Line(-5, 2, 0, 7, -3, 0, 0, 0, 0, 0); }, {-5, -3, 7, 2}},
        // arc 0..90 about the origin: quarter circle, not the whole circle
        {"quarter arc",
         [](DXF &d) { d.Write_Arc(0, 0, 0, 10, 0, 90, 0, 0, 0, 0); },
         {0, 0, 10, 10}},
        // arc 45..135 reaches the top quadrant point (0, 10)
        {"arc over the top",
         [](DXF &d) { d.Write_Arc(0, 0, 0, 10, 45, 135, 0, 0, 0, 0); },
         {-7.0710678f, 7.0710678f, 7.0710678f, 10}},
        {"circle", [](DXF &d) { d.Write_Circle(1, 1, 0, 2, 0, 0, 0, 0); }, {-1, -1, 3, 3}},
        // text "ab", height 10, width factor 1: 2 x 0.6 x 10 = 12 wide, 10 high
        {"text",
         [](DXF &d) { d.Write_Text(0, 0, 0, 10, 0, "ab", "STANDARD", 0, 0, 0); },
         {0, 0, 12, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DXF d;
        c.draw(d);
        const CFRect r = d.GetFRect();
        EXPECT_NEAR(r.left, c.expect.left, 1e-4);
        EXPECT_NEAR(r.top, c.expect.top, 1e-4);
        EXPECT_NEAR(r.right, c.expect.right, 1e-4);
        EXPECT_NEAR(r.bottom, c.expect.bottom, 1e-4);
    }
    DXF empty;
    CFRect r;
    EXPECT_EQ(empty.GetFRect(&r), 0);
    EXPECT_EQ(r.Width(), 0);
}

TEST(DxfModel, TextWidthCountsHalfAndFullWidthCharacters) {
    DXF d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    EXPECT_FLOAT_EQ(d.GetTextWidth("12.5", 10, 1, nullptr), 4 * 0.6f * 10);
    EXPECT_FLOAT_EQ(d.GetTextWidth("弯矩", 10, 1, nullptr), 2 * 10.0f);
    EXPECT_FLOAT_EQ(d.GetTextWidth("%%c20", 10, 1, nullptr), 3 * 0.6f * 10); // %%c is one symbol
    // width factor 0 takes the style's 0.75
    EXPECT_FLOAT_EQ(d.GetTextWidth("弯矩M", 10, 0, "HZ"), (2 + 0.6f) * 10 * 0.75f);
    EXPECT_EQ(d.GetTextWidth("", 10, 1, nullptr), 0);
    EXPECT_EQ(d.GetTextWidth(nullptr, 10, 1, nullptr), 0);
}

TEST(DxfModel, InsertTurnsMovesAndMirrors) {
    DXF detail;
    detail.Write_Line(0, 0, 0, 10, 0, 0, 0, "P", "1", nullptr);
    detail.Write_Arc(0, 0, 0, 5, 0, 90, 0, "P", "1", nullptr);
    detail.Write_Text(0, 0, 0, 2, 0, "A", "STANDARD", "P", "1", nullptr);

    DXF sheet; // turned by 90 degrees and moved by (100, 50)
    ASSERT_EQ(sheet.InsertDxf(&detail, 100, 50, 90, 1, 1), 1);
    ASSERT_EQ(sheet.EntityCount(), 3);
    const DxfEntity &l = sheet.Entities()[0];
    EXPECT_NEAR(l.x1, 100, 1e-4);
    EXPECT_NEAR(l.y1, 50, 1e-4);
    EXPECT_NEAR(l.x2, 100, 1e-4);
    EXPECT_NEAR(l.y2, 60, 1e-4);
    const DxfEntity &a = sheet.Entities()[1];
    EXPECT_NEAR(a.a0, 90, 1e-4);
    EXPECT_NEAR(a.a1, 180, 1e-4);
    EXPECT_NEAR(sheet.Entities()[2].angle, 90, 1e-4);
    EXPECT_GE(sheet.FindLayer("P"), 0); // the detail drawing's layer came along

    // half-turn about the x axis mirrors y -> -y
    float m[9];
    form_euler_lamda(0, 3.1415927f, 0, m);
    DXF mirrored;
    mirrored.InsertDxf(&detail, m, 0, 0);
    const DxfEntity &ml = mirrored.Entities()[0];
    EXPECT_NEAR(ml.x2, 10, 1e-4);
    EXPECT_NEAR(ml.y2, 0, 1e-4);
    const DxfEntity &ma = mirrored.Entities()[1]; // quarter 0..90 becomes -90..0
    EXPECT_NEAR(ma.a0, -90, 1e-3);
    EXPECT_NEAR(ma.a1, 0, 1e-3);
    const DxfEntity &mt = mirrored.Entities()[2]; // still reads forwards, box now below y = 0
    EXPECT_NEAR(mt.angle, 0, 1e-4);
    EXPECT_NEAR(mt.y1, -2, 1e-4);
    const CFRect r = mirrored.GetFRect();
    EXPECT_NEAR(r.top, -5, 1e-4);
    EXPECT_NEAR(r.bottom, 0, 1e-4);
}

TEST(DxfModel, DamagedFilesGiveAPartialDrawingAndAMessage) {
    DXF good;
    DrawEveryKind(good);
    const std::string text = good.ToDxfText();
    const std::string dir = KvTestTempDir("dxf_test");

    struct Case {
        const char *name;
        std::string bytes;
        const char *said; // what the first message says ("": any); nullptr: no message
    };
    std::string wrongCode = text;
    wrongCode.replace(wrongCode.find("  0\r\nARC"), 3, "abc");
    std::string badNumber = text;
    badNumber.replace(badNumber.find("\r\n 40\r\n25"), 8, "\r\n 40\r\nxx");
    std::string hugeCounts = text;
    hugeCounts.replace(hugeCounts.find(" 70\r\n1\r\n  0\r\nVPORT"), 8, " 70\r\n2147483647999\r\n");
    const std::vector<Case> cases = {
        {"truncated", text.substr(0, text.size() / 2 + 7), ""},
        {"wrong group code", wrongCode, ""},
        {"bad number", badNumber, ""},
        {"huge counts", hugeCounts, nullptr},
        // Emptied by a run that could not remove it: no drawing, as a missing file.
        {"empty", "", nullptr},
        {"whole but for its end", text.substr(0, text.rfind("  0\r\nEOF")), "不完整 (没有EOF)"},
        {"binary junk", std::string("\x00\x01\xff\xfe  0\n", 8), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "bad.dxf";
        WriteRaw(path, c.bytes);
        KvMessageRecorder cap;
        DXF d;
        d.Read_FileDxf_To_Mem(path.c_str());
        EXPECT_LE(d.EntityCount(), good.EntityCount());
        ASSERT_EQ(!cap.lines.empty(), c.said != nullptr);
        if (c.said)
            EXPECT_NE(cap.lines[0].second.find(c.said), std::string::npos) << cap.lines[0].second;
    }
    // the damage is named with its line
    {
        WriteRaw(dir + "bad.dxf", wrongCode);
        KvMessageRecorder cap;
        DXF d;
        EXPECT_EQ(d.Read_FileDxf_To_Mem((dir + "bad.dxf").c_str()), 0);
        ASSERT_EQ(cap.lines.size(), 1u);
        EXPECT_NE(cap.lines[0].second.find("abc"), std::string::npos);
        EXPECT_EQ(d.EntityCount(), 2); // line and polyline before the damage
    }
    // a missing file: empty drawing, no message
    KvMessageRecorder cap;
    DXF d;
    EXPECT_EQ(d.Read_FileDxf_To_Mem((dir + "missing.dxf").c_str()), 0);
    EXPECT_EQ(d.EntityCount(), 0);
    EXPECT_TRUE(cap.lines.empty());
}

// A drawing whose extents overflow single precision still gives a file that reads back whole.
TEST(DxfModel, HugeDrawingWritesOnlyFiniteNumbers) {
    DXF d;
    const std::string in = "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n3e38\n20\n0\n40\n3e38\n"
                           "0\nLINE\n10\n-3e38\n20\n0\n11\n0\n21\n1\n0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(d.ReadDxfText(in, "huge.dxf"), 1);
    const std::string out = d.ToDxfText();
    EXPECT_EQ(out.find("inf"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    KvMessageRecorder cap;
    DXF back;
    EXPECT_EQ(back.ReadDxfText(out, "huge.dxf"), 1);
    EXPECT_EQ(back.EntityCount(), 2);
    EXPECT_TRUE(cap.lines.empty());
}

// A file naming a new layer, line type or style on every entity is read in
// linear time: the tables stop growing at a bound, every entity is kept and the
// excess is reported.
TEST(DxfModel, FileWithEndlessNewTableNamesKeepsItsEntities) {
    const int n = 6000;
    struct Case {
        const char *name;
        const char *code; // group code naming the table entry
        const char *entity;
    };
    const Case cases[] = {
        {"layers", "8", "LINE"}, {"line types", "6", "LINE"}, {"text styles", "7", "TEXT"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < n; ++i)
            t += std::string("0\n") + c.entity + "\n" + c.code + "\nN" + std::to_string(i) +
                 "\n10\n0\n20\n0\n11\n1\n21\n1\n40\n1\n1\nx\n";
        t += "0\nENDSEC\n0\nEOF\n";
        KvMessageRecorder cap;
        DXF d;
        EXPECT_EQ(d.ReadDxfText(t, "many.dxf"), 0);
        EXPECT_EQ(d.EntityCount(), n);
        EXPECT_LT(d.Layers().size() + d.LineTypes().size() + d.Styles().size(), 4200u);
        EXPECT_EQ(cap.lines.size(), 1u);
        // the first names are kept as they were
        const std::vector<DxfEntity> &e = d.Entities();
        if (c.code[0] == '8')
            EXPECT_EQ(d.Layers()[e[5].layer].name, "N5");
        else if (c.code[0] == '6')
            EXPECT_EQ(d.LineTypes()[e[5].ltype].name, "N5");
        else
            EXPECT_EQ(d.Styles()[e[5].style].name, "N5");
    }
}

TEST(DxfModel, ReadsJustifiedTextsAndLightPolylines) {
    // hand-written: a centred text (72 = 1) and an LWPOLYLINE of another writer
    const std::string text = "0\nSECTION\n2\nENTITIES\n"
                             "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n10\n1\nab\n72\n1\n11\n100\n21\n50\n"
                             "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n43\n2\n10\n0\n20\n0\n10\n5\n20\n0"
                             "\n42\n1\n10\n5\n20\n5\n"
                             "0\nENDSEC\n0\nEOF\n";
    DXF d;
    ASSERT_EQ(d.ReadDxfText(text), 1);
    ASSERT_EQ(d.EntityCount(), 2);
    const DxfEntity &t = d.Entities()[0];
    EXPECT_FLOAT_EQ(t.x1, 100 - 6); // "ab" is 12 wide, centred on x = 100
    EXPECT_FLOAT_EQ(t.y1, 50);
    const DxfEntity &p = d.Entities()[1];
    ASSERT_EQ(p.verts.size(), 3u);
    EXPECT_TRUE(p.closed);
    EXPECT_FLOAT_EQ(p.verts[1].bulge, 1);
    EXPECT_FLOAT_EQ(p.verts[2].w0, 2);
}

namespace {
// A python with the ezdxf package (the Debian one lives beside the system
// python, which may not be first on PATH); empty when there is none.
std::string PythonWithEzdxf() {
    static const std::string found = [] {
        for (const char *p : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(p) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0)
                return std::string(p);
        return std::string();
    }();
    return found;
}
} // namespace

TEST(DxfModel, ACadReaderAuditsOurFileClean) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3 with ezdxf is not installed";
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    pen.Write_Tables();
    DrawEveryKind(pen);
    pen.SetCurLayer("4");
    pen.Draw_Dim_Points(0, -100, 6000, -100, "6000", 1, 1);
    pen.Draw_PArc(0, 0, 500, 30, 150, 10, 40);
    pen.Draw_Text_Along_Line(0, 0, 0, 3000, 7, 3, "弯矩 12.5", 300, 60);
    const std::string path = KvTestTempDir("dxf_test") + "audit.dxf";
    ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str(), 1), 1);
    const std::string cmd = python +
                            " -c \"import sys, ezdxf\n"
                            "d = ezdxf.readfile(sys.argv[1])\n"
                            "a = d.audit()\n"
                            "n = len(d.modelspace())\n"
                            "t = [e.dxf.text for e in d.modelspace().query('TEXT')]\n"
                            "ok = len(a.errors) == 0 and n == " +
                            std::to_string(pen.EntityCount()) +
                            " and '计算简图 M=12.5' in t\n"
                            "sys.exit(0 if ok else 1)\" '" +
                            path + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Cut anywhere, the file reads without a crash and never yields more than was drawn.
TEST(DxfModel, EveryTruncationReadsSafely) {
    DXF good;
    DrawEveryKind(good);
    const std::string text = good.ToDxfText();
    KvMessageRecorder quiet;
    for (std::size_t n = 0; n < text.size(); n += 7) {
        DXF d;
        const int whole = d.ReadDxfText(text.substr(0, n));
        if (n < text.rfind("EOF") + 3) { // cut before the end marker: reported as incomplete
            EXPECT_EQ(whole, 0) << n;
        }
        EXPECT_LE(d.EntityCount(), good.EntityCount()) << n;
    }
    DXF d;
    EXPECT_EQ(d.ReadDxfText(text), 1);
    EXPECT_EQ(d.EntityCount(), good.EntityCount());
}

TEST(DxfModel, WesternCodePageTextsAreReadByteForByte) {
    const std::string path = KvTestTempDir("dxf_test") + "latin.dxf";
    WriteRaw(path, "0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
                   "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2\n1\n45\xB0\n"
                   "0\nENDSEC\n0\nEOF\n");
    DXF d;
    ASSERT_EQ(d.Read_FileDxf_To_Mem(path.c_str()), 1);
    ASSERT_EQ(d.EntityCount(), 1);
    EXPECT_EQ(d.Entities()[0].text, "45\xC2\xB0"); // the degree sign
}

// Another writer's drawing (R2000, Western code page with \U+ escapes, light
// polylines) reads into the same geometry.
TEST(DxfModel, ReadsADrawingOfAnotherWriter) {
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3 with ezdxf is not installed";
    const std::string path = KvTestTempDir("dxf_test") + "other.dxf";
    const std::string cmd =
        python +
        " -c \"import sys, ezdxf\n"
        "d = ezdxf.new('R2000')\n"
        "m = d.modelspace()\n"
        "d.layers.add('WALL', color=3)\n"
        "m.add_line((0, 0), (100, 50), dxfattribs={'layer': 'WALL'})\n"
        "m.add_circle((10, 20), 5, dxfattribs={'color': 1})\n"
        "m.add_arc((0, 0), 10, 30, 150)\n"
        "m.add_text('计算简图', dxfattribs={'height': 3.5, 'insert': (1, 2), 'rotation': 30})\n"
        "m.add_lwpolyline([(0, 0, 2, 2, 0), (10, 0, 2, 2, 1), (10, 10, 0, 0, 0)], format='xyseb', "
        "close=True)\n"
        "d.saveas(sys.argv[1])\" '" +
        path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    DXF d;
    ASSERT_EQ(d.Read_FileDxf_To_Mem(path.c_str()), 1);
    ASSERT_EQ(d.EntityCount(), 5);
    const auto &e = d.Entities();
    EXPECT_EQ(e[0].kind, DxfKind::Line);
    EXPECT_FLOAT_EQ(e[0].x2, 100);
    EXPECT_EQ(d.Layers()[e[0].layer].name, "WALL");
    EXPECT_EQ(d.Layers()[e[0].layer].color, 3);
    EXPECT_EQ(e[1].kind, DxfKind::Circle);
    EXPECT_EQ(e[1].color, 1);
    EXPECT_FLOAT_EQ(e[1].r, 5);
    EXPECT_EQ(e[2].kind, DxfKind::Arc);
    EXPECT_FLOAT_EQ(e[2].a0, 30);
    EXPECT_FLOAT_EQ(e[2].a1, 150);
    EXPECT_EQ(e[3].kind, DxfKind::Text);
    EXPECT_EQ(e[3].text, "计算简图");
    EXPECT_FLOAT_EQ(e[3].angle, 30);
    EXPECT_FLOAT_EQ(e[3].x1, 1);
    ASSERT_EQ(e[4].kind, DxfKind::Polyline);
    ASSERT_EQ(e[4].verts.size(), 3u);
    EXPECT_TRUE(e[4].closed);
    EXPECT_FLOAT_EQ(e[4].verts[0].w0, 2);
    EXPECT_FLOAT_EQ(e[4].verts[1].bulge, 1);
}

TEST(DxfModel, NumbersAreWrittenWithoutExponentAndReadBackExactly) {
    DXF d;
    d.Write_Line(1.0e6f, 1.0e-6f, 0, -123456.789f, 0.1f, 0, 0, nullptr, nullptr, nullptr);
    const std::string text = d.ToDxfText();
    EXPECT_EQ(text.find("e+"), std::string::npos);
    EXPECT_EQ(text.find("e-"), std::string::npos);
    DXF r;
    ASSERT_EQ(r.ReadDxfText(text), 1);
    const DxfEntity &e = r.Entities()[0];
    EXPECT_EQ(e.x1, 1.0e6f);
    EXPECT_EQ(e.y1, 1.0e-6f);
    EXPECT_EQ(e.x2, -123456.789f);
    EXPECT_EQ(e.y2, 0.1f);
}

// A text string ends at a NUL: the text read is the text written, however often
// the drawing is read and saved again (an empty one is dropped, as an empty text is).
TEST(DxfModel, TextHoldingANulIsTheSameAfterEveryReadAndSave) {
    using namespace std::string_literals;
    const struct {
        const char *name;
        std::string file;
        int texts; // 0 or 1, after every read
        std::string text;
    } cases[] = {
        {"only a NUL", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n40\n3\n1\n\0\n0\nEOF"s, 0, ""},
        {"NUL inside", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n40\n3\n1\nAB\0CD\n0\nEOF"s, 1, "AB"},
    };
    const std::string dir = KvTestTempDir("dxf_test");
    for (const auto &c : cases) {
        WriteRaw(dir + "nul.dxf", c.file);
        for (int round = 0; round < 3; ++round) { // as given, then after one and two saves
            DXF d;
            ASSERT_EQ(d.Read_FileDxf_To_Mem((dir + "nul.dxf").c_str()), 1) << c.name << round;
            ASSERT_EQ(d.EntityCount(), c.texts) << c.name << " round " << round;
            if (c.texts) {
                EXPECT_EQ(d.Entities()[0].text, c.text) << c.name << " round " << round;
            }
            ASSERT_EQ(d.Write_MemDxf_To_File((dir + "nul.dxf").c_str(), 1), 1);
        }
    }
}

TEST(DxfModel, WriterWritesAStringWithAnInnerNulWhole) {
    DXF d;
    d.New_MemDxf();
    DxfEntity e;
    e.kind = DxfKind::Text;
    e.height = 3;
    e.text = std::string("AB\0CD", 5);
    d.AddEntity(e);
    const std::string text = d.ToDxfText();
    EXPECT_NE(text.find(std::string("\r\nAB\0CD\r\n", 9)), std::string::npos);
    DXF r;
    ASSERT_EQ(r.ReadDxfText(text), 1);
    ASSERT_EQ(r.EntityCount(), 1);
    EXPECT_EQ(r.Entities()[0].text, "AB");
}

// A run reads the drawing it wrote at a name as it wrote it, whatever stands there since; without
// a record, the file; an empty file is a drawing found and empty, a missing one none.
TEST(DxfModel, ARunReadsItsOwnDrawingElseTheFile) {
    const std::string path = KvTestTempDir("dxf_test") + "run.dxf";
    DXF one, two;
    one.Write_Line(0, 0, 0, 10, 0, 0, 0, nullptr, nullptr, nullptr);
    two.Write_Line(0, 0, 0, 0, 10, 0, 0, nullptr, nullptr, nullptr);
    two.Write_Circle(0, 0, 0, 5, 0, nullptr, nullptr, nullptr);
    const std::string other = Utf8ToGbk(two.ToDxfText());
    DXF r;
    {
        KvDrawingRecord record;
        ASSERT_EQ(one.Write_MemDxf_To_File(path.c_str(), 1), 1);
        WriteRaw(path, other); // another member's drawing put at the name since
        EXPECT_TRUE(r.Read_RunDxf_To_Mem(path.c_str()));
        EXPECT_EQ(r.EntityCount(), 1);
    }
    EXPECT_TRUE(r.Read_RunDxf_To_Mem(path.c_str()));
    EXPECT_EQ(r.EntityCount(), 2);
    WriteRaw(path, "");
    EXPECT_TRUE(r.Read_RunDxf_To_Mem(path.c_str()));
    EXPECT_EQ(r.EntityCount(), 0);
    ASSERT_TRUE(fs::remove(path));
    ASSERT_EQ(r.ReadDxfText(two.ToDxfText()), 1);
    EXPECT_FALSE(r.Read_RunDxf_To_Mem(path.c_str()));
    EXPECT_EQ(r.EntityCount(), 0);
}
