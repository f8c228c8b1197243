// Door-frame wall book, prompt text, drawings and tables: their content for the
// cases that change what they show.
#include "doorwall/mkqjisuan.h"
#include "doorwall/mkqtables.h"

#include "../support/code_year.h"
#include "../support/dxf_audit.h"
#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/planted_entry.h"
#include "../support/work_dir.h"

#include "corekit.h"
#include "dlgkit/book.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// calc holds pointers to the fixture's own data and result, so a test changes data first, calls
// Run(), and then reads result, the returned book text or Prompt(). GoogleTest builds a new
// fixture object for each test, so nothing carries over in these members.
class MkqOutput : public KvWorkDirTest {
  protected:
    MkqOutput() : KvWorkDirTest("kv_mkqout_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        calc.data = &data;
        calc.result = &result;
        data.fileBase = "&KV_0001_MKQ";
        data.itemName = "门框墙一";
    }
    // Runs the module's road: calculation, drawings, book, prompt.
    std::string Run() {
        // Calculate() comes first because the later steps show its results. EXPECT is used here
        // because ASSERT needs a function that returns void, and Run() returns the text.
        EXPECT_EQ(calc.Calculate(), 1);
        for (int n = 0; n < 9; ++n) {
            CBase_SGT model;
            KvNewModuleDrawing(model);
            EXPECT_EQ(calc.DrawResults(n, &model, 0), 1) << n;
            model.Write_MemDxf_To_File(KvWorkFilePath(data.GetJtFileName(n).c_str()).c_str(), 1);
        }
        CRTF book;
        book.Open(KvWorkFilePath(data.GetJssFileName(0).c_str()).c_str());
        calc.WriteCalcBook(0, &book);
        const std::string text = RtfParse(book.GetRtf()).PlainText();
        book.Close();
        // Writes the prompt file that Prompt() reads, so a test calls Prompt() after Run().
        calc.WriteResultTable();
        return text;
    }
    std::string Prompt() {
        std::string rtf;
        KvReadTextFile(KvPromptFilePath(), rtf);
        return RtfParse(rtf).PlainText();
    }
    // The search goes on from p + 1, so overlapping matches count as well.
    static int Count(const std::string &text, const std::string &part) {
        int n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            ++n;
        return n;
    }
    KvCodeYear year{2010};
    KvMessageRecorder rec;
    CMkqData data;
    CMkqResult result;
    CMkqJiSuan calc;
};

} // namespace

TEST_F(MkqOutput, DefaultBookHasCantileversOnly) {
    const std::string book = Run();
    EXPECT_NE(book.find("门框墙一 门框墙计算"), std::string::npos);
    EXPECT_NE(book.find("悬臂梁截面验算"), std::string::npos);
    EXPECT_EQ(book.find("牛腿"), std::string::npos);
    EXPECT_EQ(book.find("q(kN/m)"), std::string::npos);
    EXPECT_NE(book.find("(1) 当 C/h0>1 时，按悬臂梁截面验算"), std::string::npos);
    EXPECT_GE(Count(book, "悬臂"), 8); // method row and calculation row, four sides each
    // The moment is 1000 * 867 + 0.15 * 800 * 800 / 2 = 867000 + 48000 = 915000 and the shear 1000
    // + 0.15 * 800 = 1120. C is their quotient, about 816.96, and h0 is 600 - 35 = 565, which
    // gives 1.446.
    EXPECT_NE(book.find("915000.0"), std::string::npos); // M in N.mm/mm
    EXPECT_NE(book.find("1120.000"), std::string::npos);
    EXPECT_NE(book.find("1.446"), std::string::npos); // C/h0
    const std::string prompt = Prompt();
    EXPECT_EQ(prompt.find("注意"), std::string::npos);
    // The prompt shows the same moment divided by 1000. Finding it also proves that the text is
    // not empty, which the search for an absent word cannot.
    EXPECT_NE(prompt.find("915/1120"), std::string::npos);
    EXPECT_NE(prompt.find("单位：M(kN.mm/mm)"), std::string::npos);
}

// Another user's Prompt.txt in a project this user cannot write is none of the run's: the table
// is the run's own (in the private folder) and the project's file stays as it was. The run's own
// file that cannot be written (a directory in its place) is named in a box.
TEST_F(MkqOutput, PromptOfAnotherUser) {
    kv_seam::Scope seam;
    KvScriptedResponder person;
    const std::string prompt = G_strWorkPath + "Prompt.txt";
    // The file is planted before writing to the folder is denied, and its bytes are kept to show
    // that Run() did not touch it.
    WriteRaw(prompt, "another user's prompt");
    kv_seam::MakeForeign(prompt);
    kv_seam::DenyWrite(G_strWorkPath);
    const std::string before = ReadRaw(prompt);
    Run();
    EXPECT_NE(Prompt().find("915/1120"), std::string::npos);
    EXPECT_TRUE(person.questions.empty());
    EXPECT_EQ(ReadRaw(prompt), before);

    {
        const KvPlantedEntry blocked(KvPromptFilePath(), true, "");
        // Only the table is written again, from the results of the Run() above, so the one
        // question recorded can come from this write alone.
        calc.WriteResultTable();
    }
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].text, "文件不能写入:\n" + KvNotWritableText(KvPromptFilePath()) +
                                            std::string(kKvPromptNotWritten));
    EXPECT_EQ(ReadRaw(prompt), before);
}

TEST_F(MkqOutput, ArchDoorBookNumbersCorbelThenCantilever) {
    data.doorType = 1;
    for (int s : {0, 1}) {
        data.sides[s].bevelDx = data.sides[s].bevelDy = 100;
        data.sides[s].pointLoadPos = 850;
    }
    const std::string book = Run();
    // The arch door must give a corbel on the left and a cantilever on top; with one kind only,
    // the book would have no second number to check.
    ASSERT_GE(result.sideResults[0].method, 1);
    ASSERT_EQ(result.sideResults[2].method, 0);
    EXPECT_NE(book.find("(1) 当 左、右截面或者上、下截面C/h0≤1 时，按牛腿根部垂直截面高度验算"),
              std::string::npos);
    EXPECT_NE(book.find("(2) 当 上、下截面C/h0>1 时，按悬臂梁截面验算"), std::string::npos);
    EXPECT_NE(book.find("q(kN/m)"), std::string::npos);
    EXPECT_NE(book.find("---"), std::string::npos);
}

TEST_F(MkqOutput, OverReinforcedSideIsMarkedInBookAndPrompt) {
    // A quarter of the default thickness 600 and three times the default load 1000: the moment
    // rises to 3000 * 867 + 48000 = 2649000 while the depth falls from 565 to 150 - 35 = 115. The
    // bending check then ends with state 0.
    data.sides[1].thickness = 150;
    data.sides[1].pointLoad = 3000;
    const std::string book = Run();
    ASSERT_EQ(result.sideResults[1].bendState, 0);
    EXPECT_NE(book.find("(超筋)"), std::string::npos);
    EXPECT_NE(book.find("注意：存在截面超筋情况！"), std::string::npos);
    const std::string prompt = Prompt();
    EXPECT_NE(prompt.find("注意："), std::string::npos);
    EXPECT_NE(prompt.find("右截面：超筋！"), std::string::npos);
}

TEST_F(MkqOutput, DrawingsPassAnIndependentAudit) {
    Run();
    CBase_SGT none;
    KvNewModuleDrawing(none);
    // Drawing numbers run from 0 to 8, so 9 is refused and leaves the model empty.
    EXPECT_EQ(calc.DrawResults(9, &none, 0), 0);
    EXPECT_TRUE(none.Entities().empty());
    CBase_SGT rebar;
    KvNewModuleDrawing(rebar);
    EXPECT_EQ(calc.DrawRebar(&rebar, 0, 0), 1);
    rebar.Write_MemDxf_To_File((G_strWorkPath + "rebar.dxf").c_str(), 1);
    const std::string py = PythonWithEzdxf();
    // The skip returns from the test here, so the checks above it also run on a machine without
    // ezdxf.
    if (py.empty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    std::vector<std::string> files{G_strWorkPath + "rebar.dxf"};
    for (int n = 0; n < 9; ++n)
        files.push_back(KvWorkFilePath(data.GetJtFileName(n).c_str()));
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(py, files, &failed)) << failed;
}

TEST_F(MkqOutput, SketchWithoutLoadsShowsOnlyTheSection) {
    CBase_SGT with, without;
    KvNewModuleDrawing(with);
    KvNewModuleDrawing(without);
    data.currentSide = 2;
    ASSERT_EQ(data.DrawSketch(&with), 1);
    data.drawLoads = 0;
    ASSERT_EQ(data.DrawSketch(&without), 1);
    // Both models show the same side and differ only in drawLoads, so the extra entities belong to
    // the loads. The title must stay when the loads are off.
    EXPECT_GT(with.Entities().size(), without.Entities().size());
    bool title = false;
    for (const DxfEntity &e : without.Entities())
        title = title || e.text.find("尺寸荷载简图(上)") != std::string::npos;
    EXPECT_TRUE(title);
}

// ---------------------------------------------------------------- tables

TEST_F(MkqOutput, DoorTypeSetsTheBevels) {
    struct Case {
        float width, bevel;
    };
    // min(min(L, h)/5, L - L2): 600/5 = 120 against 900 - L2
    for (const Case c : {Case{800, 100}, Case{300, 120}}) {
        // With L = 900 and h = 600, width 800 leaves 900 - 800 = 100, which is below 120; width
        // 300 leaves 600, so 120 holds. The table edits d through its pointer, so the outcome is
        // read from d.
        CMkqData d;
        for (MkqSide &s : d.sides)
            s.uniformLoadWidth = c.width;
        CTabDoor t;
        t.data = &d;
        t.FillTable();
        ASSERT_EQ(t.EditCell(1, 2, "拱形门"), 1);
        EXPECT_FLOAT_EQ(d.sides[0].bevelDx, c.bevel);
        EXPECT_FLOAT_EQ(d.sides[1].bevelDy, c.bevel);
        EXPECT_FLOAT_EQ(d.sides[2].pointLoad, 0);
        ASSERT_EQ(t.EditCell(1, 2, "平板门"), 1);
        for (const MkqSide &s : d.sides)
            EXPECT_FLOAT_EQ(s.bevelDx + s.bevelDy, 0);
        CTabMkqSize size;
        size.data = &d;
        size.FillTable();
        EXPECT_EQ(size.GetCell(6, 2)->state, 0); // bevel cells locked on a flat door
    }
}

TEST_F(MkqOutput, SizeAndLoadTablesLimitsAndHighlight) {
    data.doorType = 1;
    data.sides[0].bevelDy = 100;
    data.currentSide = 3;
    CTabMkqSize size;
    size.data = &data;
    size.FillTable();
    std::string why;
    // With bevelDy at 100, 90 is refused with a reason while 100 itself is allowed. Column 2
    // belongs to sides[0], so the current side 3 is the highlighted column 5.
    EXPECT_EQ(size.EditCell(3, 2, "90", &why), 0);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(size.EditCell(3, 2, "100"), 1);
    EXPECT_EQ(size.GetCell(2, 5)->bkColor, KvRGB(180, 255, 180));
    EXPECT_EQ(size.GetCell(2, 2)->bkColor, KvRGB(255, 255, 255));
    CTabHeZaiIfo loads;
    loads.data = &data;
    loads.FillTable();
    EXPECT_EQ(loads.GetCell(2, 5)->state, 0); // arch door: 下 leaf cells locked
    EXPECT_EQ(loads.GetCell(5, 5)->bkColor, KvRGB(180, 255, 180));
    EXPECT_EQ(loads.GetRowNum(), 6);
}

TEST_F(MkqOutput, ImportCheckTableBlocksBadValues) {
    CMkqData scratch;
    // The rule is strict: 900 equals the length and fails, 850 passes. sides[1] is shown in column
    // 3.
    scratch.sides[1].pointLoadPos = 900; // not below the length
    CTabGetHeZai t;
    t.data = &scratch;
    t.reference = &data;
    t.FillTable();
    EXPECT_EQ(t.GetRowNum(), 6); // flat door: no bevel rows
    EXPECT_EQ(t.valid, 0);
    EXPECT_EQ(t.GetCell(2, 3)->tip, "注意：\n    0 < 集中荷载作用位置 < 悬挑长度！");
    EXPECT_EQ(t.GetCell(2, 3)->textColor, KvRGB(255, 0, 0));
    ASSERT_EQ(t.EditCell(2, 3, "850"), 1);
    // FillTable() is what sets valid, so it runs again after the edit and before valid is read.
    t.FillTable();
    EXPECT_EQ(t.valid, 1);
}

TEST_F(MkqOutput, BarTableWarnsWhenBarsAreShort) {
    Run();
    // Set after Run(), so the required area stays that of the calculation. One 12 mm bar has about
    // 113.1 mm², and 1000/300 bars per metre give 377.
    result.sideResults[0].barMain = "D12@300"; // 377 mm²/m, far below As
    CTabModPj_MKQ t;
    t.data = &data;
    t.result = &result;
    t.FillTable();
    EXPECT_EQ(t.GetCell(2, 2)->textColor, KvRGB(255, 0, 255));
    EXPECT_NE(t.GetCell(2, 2)->tip.find("< 计算配筋面积"), std::string::npos);
    EXPECT_EQ(t.GetRowNum(), 8);
}

// In each section across the opening both sides show their door-side face on
// the same side: in 1-1 the faces lie on y = 0 with the walls below, in 2-2 on
// one vertical line with the walls to its right.
TEST_F(MkqOutput, SectionsAcrossTheOpeningShowBothFacesAlike) {
    Run();
    CBase_SGT all;
    KvNewModuleDrawing(all);
    ASSERT_EQ(calc.DrawResults(8, &all, 0), 1);
    std::vector<const DxfEntity *> outlines;
    // Picks out the wall outlines by their five vertices. The count of four must hold before
    // indices 0 to 3 are used, which stand for left, right, top and bottom in drawing order.
    for (const DxfEntity &e : all.Entities())
        if (e.kind == DxfKind::Polyline && e.verts.size() == 5)
            outlines.push_back(&e);
    ASSERT_EQ(outlines.size(), 4u);
    // Bounding box of one outline; the limits start at plus and minus 1e30 so that the first
    // vertex replaces them.
    auto range = [](const DxfEntity &e, float *x0, float *x1, float *y0, float *y1) {
        *x0 = *y0 = 1e30f, *x1 = *y1 = -1e30f;
        for (const DxfVertex &v : e.verts) {
            *x0 = std::min(*x0, v.x), *x1 = std::max(*x1, v.x);
            *y0 = std::min(*y0, v.y), *y1 = std::max(*y1, v.y);
        }
    };
    float x0, x1, y0, y1;
    range(*outlines[0], &x0, &x1, &y0, &y1); // 左: 0..900, face at y = 0
    EXPECT_NEAR(x0, 0, 1e-2);
    EXPECT_NEAR(y1, 0, 1e-2);
    EXPECT_NEAR(y0, -600, 1e-2);
    range(*outlines[1], &x0, &x1, &y0, &y1); // 右: from the opening's edge 2700 to 3600
    EXPECT_NEAR(x0, 900 + 1800, 1e-2);
    EXPECT_NEAR(x1, 900 + 1800 + 900, 1e-2);
    EXPECT_NEAR(y1, 0, 1e-2);
    EXPECT_NEAR(y0, -600, 1e-2);
    float ux0, ux1, uy0, uy1, dx0, dx1, dy0, dy1;
    range(*outlines[2], &ux0, &ux1, &uy0, &uy1);
    range(*outlines[3], &dx0, &dx1, &dy0, &dy1);
    EXPECT_NEAR(ux0, dx0, 1e-2); // 上 and 下 faces on one line
    EXPECT_NEAR(ux1 - ux0, 600, 1e-2);
    // The lowest y of the upper wall minus the highest y of the lower one is the clear opening.
    EXPECT_NEAR(uy0 - dy1, 2100, 1e-1); // the tips 2100 (door height) apart
}

// Cells refuse what the data file would refuse when read again.
TEST_F(MkqOutput, CellsRefuseWhatTheFileCannotHold) {
    CTabCaiLiaoInfo_MKQ materials;
    materials.data = &data;
    materials.FillTable();
    EXPECT_EQ(materials.EditCell(4, 2, "0"), 0);
    EXPECT_EQ(materials.EditCell(4, 2, "1.2"), 1);
    CTabCSXX_MKQ scale;
    scale.data = &data;
    // Chosen before FillTable(). Drawing 3 has its scale in drawingScales[4], not in [3].
    data.currentDrawing = 3;
    scale.FillTable();
    EXPECT_EQ(scale.EditCell(1, 2, "0"), 0);
    EXPECT_EQ(scale.EditCell(1, 2, "100"), 1);
    EXPECT_FLOAT_EQ(data.drawingScales[4], 100);
    // Saving and reading back ties the cell limits to the file's: what the cells accepted,
    // LoadData() must accept as well.
    ASSERT_EQ(data.SaveData((G_strWorkPath + "t.mkq").c_str()), 1);
    CMkqData again;
    ASSERT_EQ(again.LoadData((G_strWorkPath + "t.mkq").c_str()), 1);
    EXPECT_FLOAT_EQ(again.rebarFactor, 1.2f);
}
