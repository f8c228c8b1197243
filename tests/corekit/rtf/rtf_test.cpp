// The RTF writer must keep every character of a report (GBK escapes on disk), render marks,
// formulas, tables and pictures readably, and the reader must survive any input.
#include "../../support/work_dir.h"
#include "corekit.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Checks the RTF writer and reader against each other: text, marks, formulas, tables and drawings
// go into a CRTF, and the RTF it yields is parsed back so that the blocks, runs and plain text can
// be compared. Other tests hand the reader RTF written by hand, damaged or random, and one has
// unrtf read the writer's file as a second opinion. The fixture gives each test a working
// directory and takes away the drawing renderer, which is shared state, so a test that needs
// pictures must install its own.
class RtfTest : public KvWorkDirTest {
  protected:
    RtfTest() : KvWorkDirTest("kv_rtf_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        oldRenderer = SetDxfPictureRenderer(nullptr);
    }
    void TearDown() override {
        // The drawing test installs a lambda that refers to its own local counter. Putting the
        // former renderer back here keeps that lambda from being called once the counter is gone.
        SetDxfPictureRenderer(oldRenderer);
        KvWorkDirTest::TearDown();
    }
    KvDxfPictureRenderer oldRenderer;
};

// All runs of all paragraphs (tables excluded), in order.
std::vector<RtfInline> Runs(const RtfDocument &d) {
    // The runs are copied, so a caller may pass a temporary document, as InlineMarks does with the
    // result of RtfParse.
    std::vector<RtfInline> out;
    for (const auto &b : d.blocks)
        if (!b.isRow)
            for (const auto &r : b.para.items)
                out.push_back(r);
    return out;
}

bool AllAscii(const std::string &s) {
    // The bytes are taken as unsigned char because a signed char of 0x80 or more is negative and
    // would never pass the comparison below.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// ---------------------------------------------------------------- text files

TEST_F(RtfTest, TextFileReachesTheRtfUnchangedAsGbkEscapes) {
    // The text holds what a writer could easily spoil: leading blanks, a tab, an empty line,
    // braces and a backslash that are RTF syntax, percent signs, and the marks ^ ` ~ that
    // InsertText would act on.
    const std::string text = "  顶板计算书 {a}\\b\n"
                             "\tM=12.5kN.m ρ≤2.5%\n"
                             "%%%[VornkaiScript%%%InsertDxf=&KV_0001_板.DXF%%%VornkaiScript]%%%\n"
                             "\n"
                             "最后一行 mm^2~ q`v~";
    // The source file is GBK while the parsed text comes back as UTF-8, so the result can be
    // compared with the literal directly.
    WriteRaw(dir / "r.txt", Utf8ToGbk(text));
    CRTF rtf;
    ASSERT_EQ(rtf.Open((dir / "r.rtf").c_str()), 1);
    ASSERT_EQ(rtf.TransInTextFile((dir / "r.txt").c_str()), 1);
    ASSERT_EQ(rtf.Close(), 1);

    std::string raw = ReadRaw(dir / "r.rtf");
    EXPECT_TRUE(AllAscii(raw));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(raw.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(raw.find("\\ansicpg936"), std::string::npos);
    EXPECT_NE(raw.find("\\fcharset134"), std::string::npos);
    // 顶 is GBK B6 A5.
    EXPECT_NE(raw.find("\\'b6\\'a5"), std::string::npos);

    RtfDocument d = RtfParse(raw);
    // Each line a paragraph; the last line without a line end is kept.
    EXPECT_EQ(d.PlainText(), text + "\n");
    for (const auto &r : Runs(d))
        EXPECT_EQ(r.fmt.vertical, 0) << "marks of a text file are literal";
}

TEST_F(RtfTest, OpenFailsWhereNothingCanBeWrittenAndLeavesNoFile) {
    CRTF rtf;
    EXPECT_EQ(rtf.Open((dir / "no_such_dir" / "x.rtf").c_str()), 0);
    EXPECT_EQ(rtf.Open(nullptr), 0);
    // A failed Open must not create the missing directory on the way.
    EXPECT_FALSE(fs::exists(dir / "no_such_dir"));
}

TEST_F(RtfTest, DestructorWritesAnOpenDocument) {
    {
        // The inner scope ends the writer's life before the file is read. There is no call to
        // Close, so the text can reach the disk only through the destructor.
        CRTF rtf;
        ASSERT_EQ(rtf.Open((dir / "p.txt").c_str()), 1);
        rtf.InsertText("提示%d\n", 1);
    }
    EXPECT_EQ(RtfParse(ReadRaw(dir / "p.txt")).PlainText(), "提示1\n");
}

TEST_F(RtfTest, LongFormattedTextIsKeptWhole) {
    std::string line;
    // Each round adds 6 bytes of UTF-8 and one to three digits, 5290 bytes in all, more than a
    // formatting buffer of, say, 4096 bytes would hold. The 42 after it shows that the arguments
    // behind a long string survive too.
    for (int i = 0; i < 600; ++i)
        line += "钢筋" + std::to_string(i);
    CRTF rtf;
    // Nothing was opened here: the writer also builds a document without a file, and GetRtf hands
    // it out.
    rtf.InsertText("%s|%d\n", line.c_str(), 42);
    EXPECT_EQ(RtfParse(rtf.GetRtf()).PlainText(), line + "|42\n");
}

TEST_F(RtfTest, UnreadableSourceGivesZero) {
    CRTF rtf;
    EXPECT_EQ(rtf.TransInTextFile((dir / "missing.txt").c_str()), 0);
}

// ---------------------------------------------------------------- inline marks

struct MarkCase {
    const char *name;
    std::string input;
    // expected runs: text, colour (0xRRGGBB, -1 auto), vertical
    std::vector<std::tuple<std::string, long, int>> runs;
};

TEST_F(RtfTest, InlineMarks) {
    // The literals are split after \x01 because a hex escape takes in all hex digits that follow,
    // so the digits of the colour code would become part of it. In the second case 0x01 with 06
    // turns the text red and 0x01 with 01 turns it back to automatic, which gives three runs.
    const std::vector<MarkCase> cases = {
        {"plain", "抗剪截面不足", {{"抗剪截面不足", -1, 0}}},
        {"red then normal",
         "a\x01"
         "06超筋\x01"
         "01b",
         {{"a", -1, 0}, {"超筋", 0xFF0000, 0}, {"b", -1, 0}}},
        {"colour lasts to end of call",
         "\x01"
         "02满足   ",
         {{"满足   ", 0x0000FF, 0}}},
        {"superscript", "mm^2~/m", {{"mm", -1, 0}, {"2", -1, 1}, {"/m", -1, 0}}},
        {"subscript", "ρ`s~(%)", {{"ρ", -1, 0}, {"s", -1, -1}, {"(%)", -1, 0}}},
        {"open subscript ends at line end", "h`0\nx", {{"h", -1, 0}, {"0", -1, -1}, {"x", -1, 0}}},
        {"tilde without open mark is text", "~kv40~", {{"~kv40~", -1, 0}}},
        {"lone 0x01 dropped", "a\x01z", {{"az", -1, 0}}},
    };
    for (const auto &c : cases) {
        CRTF rtf;
        // The case goes in as an argument, not as the format, so the percent sign in the subscript
        // case is not taken for a conversion.
        rtf.InsertText("%s", c.input.c_str());
        auto runs = Runs(RtfParse(rtf.GetRtf()));
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, std::get<0>(c.runs[i])) << c.name << " run " << i;
            // Automatic colour is mapped to -1 so that it cannot be confused with an explicit
            // black, which is 0.
            long colour = runs[i].fmt.autoColor ? -1 : static_cast<long>(runs[i].fmt.rgb);
            EXPECT_EQ(colour, std::get<1>(c.runs[i])) << c.name << " run " << i;
            EXPECT_EQ(runs[i].fmt.vertical, std::get<2>(c.runs[i])) << c.name << " run " << i;
        }
    }
}

// Report columns padded with "%-12s" line up as in a GBK text: a Chinese
// character fills two columns of the width, an ASCII one column.
TEST_F(RtfTest, PaddedTextsCountChineseCharactersAsTwoColumns) {
    struct Case {
        const char *name;
        std::string got, want;
    };
    // Formats through a fresh writer and returns the text read back. The formats have no line end,
    // but PlainText ends each paragraph with one, hence the "\n" in the expected texts.
    auto fmt = [](auto... args) {
        CRTF rtf;
        rtf.InsertText(args...);
        std::string t = RtfParse(rtf.GetRtf()).PlainText();
        // A no-break space is C2 A0 in UTF-8, so changing its second byte makes it show up as a
        // mismatch. The byte can also occur inside a Chinese character; none of the characters in
        // these cases contains it, and a new case must keep to that.
        for (char &c : t)
            if (static_cast<unsigned char>(c) == 0xA0) // never expected: padding is plain blanks
                c = '?';
        return t;
    };
    // In the first case 左 fills two of six columns and four blanks follow; counting its three
    // UTF-8 bytes would give only three. With "%.3s" 弯 takes two columns and 矩 would need a
    // fourth, so it is left out whole.
    const Case cases[] = {
        {"left", fmt("%-6s|", "左"), "左    |\n"},
        {"right", fmt("%6s|", "左"), "    左|\n"},
        {"heading row", fmt("%-4s%-10s%-10s|", " ", "轴向力", "N"), "    轴向力    N         |\n"},
        {"wider than the width", fmt("%-2s|", "不满足"), "不满足|\n"},
        {"precision never halves a character", fmt("%.3s|", "弯矩M"), "弯|\n"},
        {"star width", fmt("%*s|%-*s|", 5, "左", 4, "ab"), "   左|ab  |\n"},
        {"other conversions as printf",
         fmt("%d %5.1f %ld %% %c %x %-3s %.3e", -7, 2.25, 123456789L, 'q', 255u, "a", 1234.5),
         "-7   2.3 123456789 % q ff a   1.235e+03\n"}, // halves away from zero
        {"wide characters and strings",
         fmt("%c%lc|%ls|%lld", 'x', static_cast<wint_t>('y'), L"ab", 1LL << 40),
         "xy|ab|1099511627776\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(RtfTest, StyleMarginAndEnvironment) {
    CRTF rtf;
    rtf.Push_ENV();
    // The second argument is the size in half-points, so 21 is 10.5 pt, and the fourth switches
    // bold: the call below differs only there, and its text is expected not to be bold.
    rtf.SetCurTextStyle(0, 21, 1, 1, 0, 0);
    rtf.InsertText("1 设计资料\n");
    rtf.SetCurTextStyle(0, 21, 1, 0, 0, 0);
    // The margin is a number of characters, so its width depends on the font size: at the default
    // of 20 half-points the same 55 would come to 5500 twips.
    rtf.SetCurLeftMargin(55);
    rtf.InsertText("2026-12-14\n");
    rtf.Pop_ENV();
    rtf.Pop_ENV(); // unmatched: nothing
    rtf.InsertText("x\n");
    RtfDocument d = RtfParse(rtf.GetRtf());
    ASSERT_EQ(d.blocks.size(), 3u);
    const auto &h = d.blocks[0].para.items.at(0);
    EXPECT_TRUE(h.fmt.bold);
    EXPECT_EQ(h.fmt.halfPoints, 21);
    EXPECT_EQ(h.fmt.font, "宋体");
    // 55 half-width characters of a 10.5 pt font: 55 * 5.25 pt = 5775 twips.
    EXPECT_EQ(d.blocks[1].para.leftTwips, 5775);
    EXPECT_FALSE(d.blocks[1].para.items.at(0).fmt.bold);
    // Pop restored the default style and margin.
    EXPECT_EQ(d.blocks[2].para.leftTwips, 0);
    // The default of 20 half-points is 10 pt, the size from which the table test gets its 100
    // twips for each character of indent.
    EXPECT_EQ(d.blocks[2].para.items.at(0).fmt.halfPoints, 20);
}

// ---------------------------------------------------------------- formulas

TEST_F(RtfTest, FormulaNotation) {
    struct Case {
        const char *formula;
        std::string plain;
        std::string sub, sup; // all subscript and all superscript text, joined
    };
    // A backtick lowers the letters and digits after it up to the next other character, so
    // "q`v=q`i" gives v and i as subscripts. mark(l,2,2) sets a lower and an upper 2 on l, which
    // reads "l22" as plain text and adds one 2 to each joined string.
    const std::vector<Case> cases = {
        {"q`v=q`i*sin(Greek(b))+q`e*l`2", "qv=qi·sin(β)+qe·l2", "vie2", ""},
        {"M=q`i*sin(Greek(b))*l`1+q`e*mark(l,2,2)/2-q`h*h`h", "M=qi·sin(β)·l1+qe·l22/2-qh·hh",
         "i1e2hh", "2"},
        {"(h+h`a)>=a*k(1+sqr(1+16/k))/4+50", "(h+ha)≥a·k(1+√(1+16/k))/4+50", "a", ""},
        {"V<=0.25*Greek(b)`c*f`cd*b*h`0", "V≤0.25·βc·fcd·b·h0", "ccd0", ""},
        {"Greek(r)`svmin=0.24*f`td/f`yd", "ρsvmin=0.24·ftd/fyd", "svmintdyd", ""},
        {"mark(q,v,2", "mark(q,v,2", "", ""}, // unbalanced: left as text
    };
    for (const auto &c : cases) {
        CRTF rtf;
        rtf.InsertFormula(c.formula);
        RtfDocument d = RtfParse(rtf.GetRtf());
        EXPECT_EQ(d.PlainText(), c.plain + "\n") << c.formula;
        std::string sub, sup;
        // Plain text alone cannot show whether a character is raised or lowered, so the runs are
        // sorted by their vertical position and joined in order.
        for (const auto &r : Runs(d)) {
            if (r.fmt.vertical < 0)
                sub += r.text;
            else if (r.fmt.vertical > 0)
                sup += r.text;
        }
        EXPECT_EQ(sub, c.sub) << c.formula;
        EXPECT_EQ(sup, c.sup) << c.formula;
    }
    CRTF rtf;
    EXPECT_EQ(rtf.InsertFormula(nullptr), 0);
}

// ---------------------------------------------------------------- tables

TEST_F(RtfTest, TableRowsCellsWidthsAndTitles) {
    CRtfTableData t;
    t.cells = {{"", "左", "右"},
               {"M(kN.m)", "12.5",
                "\x01"
                "06超筋\x01"
                "01"},
               {"V"}};
    // The widths are shares, not lengths: 2, 1 and 1 give the first column half of the table and
    // the others a quarter each.
    t.widths = {2, 1, 1};
    CRTF rtf;
    rtf.InsertText("表:\n");
    ASSERT_EQ(rtf.InsertTable(&t, 4, 50, 1, 1, 1), 1);
    rtf.InsertText("\n后文");
    RtfDocument d = RtfParse(rtf.GetRtf());
    // The pointers refer to rows inside d, so they hold only while d lives and its blocks stay
    // unchanged.
    std::vector<const RtfRow *> rows;
    for (const auto &b : d.blocks)
        if (b.isRow)
            rows.push_back(&b.row);
    ASSERT_EQ(rows.size(), 3u);
    for (const RtfRow *r : rows) {
        ASSERT_EQ(r->cells.size(), 3u) << "short rows are padded";
        EXPECT_TRUE(r->borders);
        // indent 4 characters of 10 pt = 4 * 100 twips; widths 2:1:1 of half the text width.
        const int left = 400, total = CRTF::TextWidthTwips() / 2;
        EXPECT_EQ(r->leftTwips, left);
        // A cell stores the position of its right edge, measured like the row's left edge, not its
        // own width. The first edge therefore lies at the indent plus two of four shares, the last
        // at the indent plus the whole table width.
        EXPECT_EQ(r->cells[0].rightTwips, left + total / 2);
        EXPECT_EQ(r->cells[2].rightTwips, left + total);
    }
    // The first heading cell has no text and so may have no run to look at; the second one is
    // checked instead.
    EXPECT_TRUE(rows[0]->cells[1].paras.at(0).items.at(0).fmt.bold);
    EXPECT_EQ(rows[0]->cells[1].paras.at(0).align, 1);
    EXPECT_FALSE(rows[1]->cells[0].paras.at(0).items.at(0).fmt.bold);
    const auto &red = rows[1]->cells[2].paras.at(0).items.at(0);
    EXPECT_EQ(red.text, "超筋");
    EXPECT_EQ(red.fmt.rgb, 0xFF0000u);
    std::string plain = d.PlainText();
    // PlainText separates the cells of a row with tabs and ends the row with a line end. The
    // colour marks of the third cell must not appear in it.
    EXPECT_NE(plain.find("M(kN.m)\t12.5\t超筋\n"), std::string::npos);
    EXPECT_NE(plain.find("\n后文\n"), std::string::npos);

    CRtfTableData empty;
    EXPECT_EQ(rtf.InsertTable(&empty, 0, 90, 0, 1, 1), 0);
    EXPECT_EQ(rtf.InsertTable(nullptr, 0, 90, 0, 1, 1), 0);
}

// ---------------------------------------------------------------- pictures

DXF OneLine() {
    DXF d;
    d.New_MemDxf();
    // The drawing is a single diagonal, 2000 wide and 1000 high, so its bounding box has the 2:1
    // shape on which the size checks rely.
    d.Write_Line(0, 0, 0, 2000, 1000, 0, 0, nullptr, nullptr, nullptr);
    return d;
}

TEST_F(RtfTest, DrawingsBecomePngPicturesInsideTheirBox) {
    int calls = 0;
    // Stands in for a real renderer: it returns a made-up picture of the right size and counts its
    // calls.
    SetDxfPictureRenderer([&](const DXF &dxf, int maxW, int maxH, KvPicture &out) {
        ++calls;
        EXPECT_EQ(dxf.EntityCount(), 1);
        CFRect r = dxf.GetFRect();
        // fit the 2:1 drawing into the pixel box
        double s = std::min(maxW / r.Width(), maxH / r.Height());
        // The smaller scale wins: in a box of 300 by 300 pixels it is min(0.15, 0.3) = 0.15, which
        // gives 300 by 150.
        out.width = static_cast<int>(r.Width() * s);
        out.height = static_cast<int>(r.Height() * s);
        // The length is given because the data contains a zero byte, where a plain C string would
        // end. The braces and the backslash are RTF syntax and must come back as picture bytes all
        // the same.
        out.png = std::string("\x89PNG\r\n\x1a\n\x00\x01{}\\", 13);
        return true;
    });
    ASSERT_EQ(OneLine().Write_MemDxf_To_File((dir / "a.dxf").c_str()), 1);
    CRTF rtf;
    rtf.InsertText("    ");
    EXPECT_EQ(rtf.InsertDXF((dir / "a.dxf").c_str(), 100, 100), 1);
    EXPECT_EQ(rtf.InsertDXF((dir / "missing.dxf").c_str(), 100, 100), 0);
    RtfDocument d = RtfParse(rtf.GetRtf());
    // Only the existing drawing reaches the renderer; the missing one fails before that.
    EXPECT_EQ(calls, 1);
    std::vector<RtfInline> pics, notes;
    for (const auto &r : Runs(d))
        (r.isPicture ? pics : notes).push_back(r);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].picture.pic.png, std::string("\x89PNG\r\n\x1a\n\x00\x01{}\\", 13));
    // box 100 x 100 half-millimetres = 50 mm = 2835 twips; a 2:1 drawing fills its width.
    EXPECT_NEAR(pics[0].picture.goalWidthTwips, 2835, 30);
    EXPECT_NEAR(pics[0].picture.goalHeightTwips, 2835 / 2, 30);
    // 2835 twips are 1.97 inches, about 295 pixels at 150 dpi, so 250 leaves room below that.
    EXPECT_GT(pics[0].picture.pic.width, 250); // readable: about 150 dpi
    EXPECT_NE(d.PlainText().find("missing.dxf"), std::string::npos)
        << "a missing drawing leaves a note";
}

TEST_F(RtfTest, WithoutRendererADrawingLeavesANote) {
    ASSERT_EQ(OneLine().Write_MemDxf_To_File((dir / "b.dxf").c_str()), 1);
    CRTF rtf;
    // The file exists and is well formed; the call gives 0 only because the fixture has removed
    // the renderer.
    EXPECT_EQ(rtf.InsertDXF((dir / "b.dxf").c_str(), 100, 100), 0);
    EXPECT_NE(RtfParse(rtf.GetRtf()).PlainText().find("b.dxf"), std::string::npos);
}

// ---------------------------------------------------------------- page breaks

// The blocks as "text" (a row as "row:" and its first cell), a '|' before each
// block that starts a new page.
std::string PageLayout(const RtfDocument &d) {
    std::string out;
    for (const RtfBlock &b : d.blocks) {
        if (b.pageBreakBefore)
            out += '|';
        std::string text;
        const RtfParagraph *p = b.isRow ? nullptr : &b.para;
        // A row without cells or paragraphs leaves p null and shows as "row:;". Only the first
        // paragraph of the first cell counts, so text that a break inside a cell moves to a second
        // paragraph does not appear.
        if (b.isRow && !b.row.cells.empty() && !b.row.cells[0].paras.empty())
            p = &b.row.cells[0].paras[0];
        if (p)
            for (const RtfInline &r : p->items)
                text += r.text;
        out += (b.isRow ? "row:" : "") + text + ";";
    }
    return out;
}

// What a page break means to a word processor: the text after it starts the
// next page, whether \page ends a paragraph or stands inside one.
struct PageCase {
    const char *name, *rtf, *layout;
};
// In "a\par\page\page b\par" the first break opens a page that the second leaves at once. That
// page needs a block of its own, so an empty paragraph carries the first break and b the second.
const PageCase kPageCases[] = {
    {"AfterAParagraph", "{\\rtf1 a\\par\\page b\\par}", "a;|b;"},
    {"InsideAParagraphSplitsIt", "{\\rtf1 a\\page b\\par}", "a;|b;"},
    {"AtTheEndAnEmptyParagraphOpensThePage", "{\\rtf1 a\\par\\page}", "a;|;"},
    {"TwoInARowLeaveABlankPage", "{\\rtf1 a\\par\\page\\page b\\par}", "a;|;|b;"},
    {"AtTheStartABlankFirstPage", "{\\rtf1 \\page a\\par}", "|a;"},
    {"BeforeATableTheRowStartsThePage",
     "{\\rtf1 a\\par\\page\\trowd\\cellx900\\intbl x\\cell\\row}", "a;|row:x;"},
    {"InsideACellOnlyEndsTheParagraph",
     "{\\rtf1\\trowd\\cellx900\\intbl x\\page y\\cell\\row\\pard b\\par}", "row:x;b;"},
    {"AfterARowBeforePard", "{\\rtf1\\trowd\\cellx900\\intbl x\\cell\\row\\page\\pard b\\par}",
     "row:x;|b;"},
    {"ParAndLineAreNoBreak", "{\\rtf1 a\\par b\\line c\\sect d\\par}", "a;b;c;d;"},
};

TEST_F(RtfTest, PageBreaksStartTheBlockAfterThemOnANewPage) {
    for (const PageCase &c : kPageCases)
        EXPECT_EQ(PageLayout(RtfParse(c.rtf)), c.layout) << c.name;
}

TEST_F(RtfTest, WriterPageBreakEndsWhatIsOpenAndReadsBackAsOneBreak) {
    CRTF w;
    CRtfCharFormat f;
    w.WriteRun("封面\n", f);
    w.PageBreak(); // after a closed paragraph
    w.WriteRun("1\t顶板\n", f);
    w.WriteRun("未完", f);
    w.PageBreak(); // ends the open paragraph
    w.BeginRow({1000}, 0, true);
    w.WriteRun("x", f);
    w.EndCell();
    // EndCell has closed the cell but nothing has ended the row, so the break must do it before
    // the new page starts.
    w.PageBreak(); // ends the open row
    w.WriteRun("尾", f);
    const std::string rtf = w.GetRtf();
    EXPECT_EQ(PageLayout(RtfParse(rtf)), "封面;|1\t顶板;未完;|row:x;|尾;");
    // The breaks are also counted in the raw text, one for each call of PageBreak. The search
    // would count a longer control word beginning with \page as well.
    std::size_t breaks = 0;
    for (std::size_t at = rtf.find("\\page"); at != std::string::npos;
         at = rtf.find("\\page", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 3u);
}

// ---------------------------------------------------------------- independent reader

TEST_F(RtfTest, UnrtfReadsTheChineseTextAndColours) {
    // The shell's "command -v" fails when the program is not found, and the test is then skipped
    // instead of failing.
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unrtf is not installed";
    CRtfTableData t;
    t.cells = {{"内侧", "外侧"}, {"12", "13"}};
    CRTF rtf;
    ASSERT_EQ(rtf.Open((dir / "u.rtf").c_str()), 1);
    rtf.InsertText("中文 abc\n\x01"
                   "06红色\x01"
                   "01 mm^2~\n");
    rtf.InsertTable(&t, 0, 90, 1, 1, 1);
    rtf.InsertFormula("f`d=Greek(g)`d*f");
    // The file must be closed before unrtf, a separate process, reads it.
    ASSERT_EQ(rtf.Close(), 1);
    std::string cmd = "cd '" + dir.string() + "' && unrtf --html --nopict u.rtf > u.html 2> u.err";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadRaw(dir / "u.err");
    std::string html = ReadRaw(dir / "u.html");
    // The HTML gives Chinese characters as decimal code points: 中 is U+4E2D, which is 20013.
    EXPECT_NE(html.find("&#20013;&#25991; abc"), std::string::npos) << html; // 中文
    EXPECT_NE(html.find("&#32418;&#33394;"), std::string::npos) << html;     // 红色
    EXPECT_NE(html.find("#ff0000"), std::string::npos) << html;
    EXPECT_NE(html.find("<sup>2</sup>"), std::string::npos) << html;
    EXPECT_NE(html.find("&#20869;&#20391;"), std::string::npos) << html; // 内侧 in the table
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST_F(RtfTest, PartSplicedIntoAReportKeepsItsOwnTables) {
    // A report part joined by replacing the report's closing brace with the
    // part's body after its "{\\rtf1" (the version number too, else it would be
    // text): the reader takes the part's font and colour tables for the text after them.
    CRTF report;
    report.InsertText("\x01"
                      "02报告\n");
    CRTF part;
    part.InsertText("[ 抗剪验算 ]\n\x01"
                    "06不满足\n");
    std::string r = report.GetRtf(), p = part.GetRtf();
    // The report loses its last brace and the part its first six characters, "{\rtf1", so the
    // part's own closing brace ends the joined document.
    std::string joined = r.substr(0, r.rfind('}')) + "\n\n" + p.substr(p.find("{\\rtf1") + 6);
    RtfDocument d = RtfParse(joined);
    EXPECT_EQ(d.PlainText(), "报告\n[ 抗剪验算 ]\n不满足\n");
    auto runs = Runs(d);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].fmt.rgb, 0x0000FFu);
    // If the report's colour table stayed in force, the part's colour number would be looked up in
    // the wrong table and this run might not be red.
    EXPECT_EQ(runs[2].fmt.rgb, 0xFF0000u);
}

// ---------------------------------------------------------------- bad input

TEST_F(RtfTest, GarbageNeverCrashesOrHangs) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The letters are those of par, row, cell, pict and bin, so that random strings now and then
    // form real control words; the last two bytes are outside ASCII.
    const std::string alphabet = "{}\\'abcdefpartrowcellpictbin0123456789-; \n\x80\xff";
    // Among these are escapes and pictures cut short, a \bin that announces far more bytes than
    // follow, and 200000 open groups, which would exhaust the stack of a reader that calls itself
    // for each group. Two entries are looked up by index below, so new ones belong after them.
    std::vector<std::string> inputs = {
        "",
        "{",
        "}",
        "\\",
        "\\'",
        "\\'4",
        "{\\rtf1",
        "}}}}{{{",
        "\\bin999999999 x",
        "{\\rtf1{\\pict\\pngblip 89504e",
        "{\\rtf1\\u-10179?\\u-8963?x}",
        "{\\rtf1\\intbl a\\cell b",
        std::string(200000, '{') + "text" + std::string(10, '}'),
        "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}",
    };
    for (int k = 0; k < 300; ++k) {
        std::string s;
        int n = static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i)
            s += alphabet[rng() % alphabet.size()];
        inputs.push_back("{\\rtf1 " + s);
    }
    for (const auto &in : inputs) {
        // Nothing is asserted here: an input passes when parsing and PlainText both return.
        RtfDocument d = RtfParse(in);
        (void)d.PlainText();
    }
    EXPECT_EQ(RtfParse(inputs[12]).PlainText(), "text\n") << "deep nesting keeps its text";
    EXPECT_EQ(RtfParse(inputs[13]).PlainText(), "中文\n");
    // The two numbers are a surrogate pair written as signed 16-bit values: -10179 is D83D and
    // -8701 is DE03, together U+1F603. The question mark after each is the substitute for older
    // readers and must be skipped.
    EXPECT_EQ(RtfParse("{\\rtf1\\u-10179?\\u-8701?x}").PlainText(), "\xF0\x9F\x98\x83x\n");
}

// A damaged row of endless cells stays a row of a bounded number of cells
// (the view builds a table column for each) and keeps all of its text.
TEST_F(RtfTest, RowOfEndlessCellsIsBoundedAndKeepsItsText) {
    // The row defines two cell edges, but 5000 cells follow.
    std::string in = "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 ";
    std::string want;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        in.append("\\intbl c").append(n).append("\\cell ");
        want.append("c").append(n);
    }
    in += "\\row}";
    RtfDocument d = RtfParse(in);
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_TRUE(d.blocks[0].isRow);
    EXPECT_LE(d.blocks[0].row.cells.size(), 64u);
    std::string text = d.PlainText();
    // Tabs, blanks and line ends are removed because only the text and its order matter here, not
    // how the surplus cells are joined.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == '\t' || c == ' ' || c == '\n'; }),
               text.end());
    EXPECT_EQ(text, want);
}

} // namespace

// Picture sizes of a damaged file are clamped: the view multiplies pixels by 15
// twips, which must still fit an int; a negative size counts as none.
TEST_F(RtfTest, HugePictureSizesAreClamped) {
    // The values cover the largest int, a negative number, one too large for 32 bits, and the
    // smallest int.
    const RtfDocument d = RtfParse("{\\rtf1{\\pict\\pngblip\\picw2147483647\\pich-5"
                                   "\\picwgoal99999999999\\pichgoal-2147483648 89504e47}}");
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_EQ(d.blocks[0].para.items.size(), 1u);
    const RtfPictureItem &p = d.blocks[0].para.items[0].picture;
    EXPECT_GT(p.pic.width, 0);
    // INT_MAX / 15 is 143165576, the largest width whose product with 15 still fits an int.
    EXPECT_LE(p.pic.width, INT_MAX / 15);
    EXPECT_EQ(p.pic.height, 0);
    EXPECT_GT(p.goalWidthTwips, 0);
    EXPECT_EQ(p.goalHeightTwips, 0);
    // Sizes our writer produces pass unchanged.
    const RtfDocument ok = RtfParse(
        "{\\rtf1{\\pict\\pngblip\\picw1200\\pich800\\picwgoal11520\\pichgoal7680 89504e47}}");
    const RtfPictureItem &q = ok.blocks.at(0).para.items.at(0).picture;
    EXPECT_EQ(std::make_pair(q.pic.width, q.pic.height), std::make_pair(1200, 800));
    // 11520 twips for 1200 pixels is 9.6 twips a pixel, the 150 dpi of the drawing test.
    EXPECT_EQ(std::make_pair(q.goalWidthTwips, q.goalHeightTwips), std::make_pair(11520, 7680));
}

// Picture data is hex digits in pairs wherever the lines break and whatever
// stands between the digits: every layout of the same bytes reads as those bytes.
TEST_F(RtfTest, PictureHexReadsTheSameBytesWhateverItsLayout) {
    // Eight bytes of PNG signature and three more; the length is given because one of them is
    // zero.
    const std::string bytes("\x89PNG\r\n\x1a\n\x00\xff\x10", 11);
    struct Case {
        const char *name, *hex;
    } cases[] = {
        {"one run", "89504e470d0a1a0a00ff10"},
        {"upper case", "89504E470D0A1A0A00FF10"},
        {"pairs split by line ends", "8\n9504e470d0a1a0\r\na00ff1\n0"},
        {"blanks and other letters between digits", "89 50 4e 47 0d 0a 1a 0a 00 ff 1 0"},
        {"odd runs", "895\n04e470d0a1a0a00ff10"},
        {"junk inside a pair", "8z9504e470d0a1a0a00ff10"},
    };
    for (const Case &c : cases) {
        // The blank after \pich2 ends the control word. Without it the first hex digits would be
        // read as part of the height.
        const RtfDocument d =
            RtfParse(std::string("{\\rtf1{\\pict\\pngblip\\picw4\\pich2 ") + c.hex + "}}");
        ASSERT_EQ(d.blocks.size(), 1u) << c.name;
        ASSERT_EQ(d.blocks[0].para.items.size(), 1u) << c.name;
        // A digit without its partner has to wait across whatever follows: in "8\n9" and "8z9"
        // alike the 8 joins the 9 to make 0x89.
        EXPECT_EQ(d.blocks[0].para.items[0].picture.pic.png, bytes) << c.name;
    }
}
