// The whole-project report puts the cover, a heading per item type and each item's first report in
// order, and asks before it replaces an existing one.
#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "tests/support/fsync_count.h"
#include "tests/support/other_user.h"
#include "tests/support/run_book.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QAbstractTextDocumentLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProjectReport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        oldExe_ = G_strExePath;
        oldWork_ = G_strWorkPath;
        G_strExePath = root_.path().toStdString() + "/exe/";
        G_strWorkPath = root_.path().toStdString() + "/work/";
        MakeDirectory(G_strExePath.c_str());
        MakeDirectory(G_strWorkPath.c_str());
        SetXiangMuTypes(0);
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();
    }
    void TearDown() override {
        SetXiangMuTypes(0);
        G_GongCheng.Clear();
        G_strExePath = oldExe_;
        G_strWorkPath = oldWork_;
    }
    // An item of a type whose data file names `report` as its first result.
    void Item(int type, int number, const std::string &report, const std::string &text,
              const std::string &itemName = "项目") {
        G_GongCheng.m_nSelected[type] = 1;
        G_GongCheng.m_nNumber[type][G_GongCheng.m_nCount[type]++] = number;
        char name[32];
        std::snprintf(name, sizeof name, "&KV_%04d.DAT", number);
        ASSERT_TRUE(KvWriteTextFile(G_strWorkPath + name,
                                    "KV_TEST\n##Name," + itemName + "\n##ChaXun,计算书," +
                                        std::string("a.dxf,") + report +
                                        "\n##ChaXun,第二,b.dxf,other.rtf\n##End\n"));
        ASSERT_TRUE(KvWriteTextFile(G_strWorkPath + report, text + "\n"));
    }
    // Builds the book in `view`; `questions` message boxes were asked. The book's text.
    static QString BuildAsked(CBbView_KV &view, std::size_t questions) {
        KvScriptedResponder responder;
        CBbFrameReport report;
        EXPECT_EQ(report.OnMakeReport(&view), 1);
        EXPECT_EQ(responder.questions.size(), questions);
        return view.toPlainText();
    }
    static qsizetype At(const QString &all, const char *text) {
        return all.indexOf(QString::fromUtf8(text));
    }

    QTemporaryDir root_;
    std::string oldExe_, oldWork_;
};

// The project book is a book, remade by every 生成: written whole without an fsync. A report the
// person saves is a record of theirs and is synced.
TEST_F(ProjectReport, BookIsWrittenWithoutFsyncAndASavedReportWithIt) {
    ASSERT_TRUE(
        KvWriteTextFile(G_strExePath + "FM.RTF", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par}"));
    Item(0, 1, "A.rtf", "顶板甲报告");
    CBbView_KV view;
    const long before = KvSyncCount();
    BuildAsked(view, 0);
    EXPECT_EQ(KvSyncCount(), before);
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "BaoBiao.RTF").c_str()));
    ASSERT_EQ(view.SaveReportFile((G_strWorkPath + "mine.rtf").c_str()), 1);
    EXPECT_GT(KvSyncCount(), before);
}

TEST_F(ProjectReport, CoverHeadingsAndItemReportsInTableOrder) {
    ASSERT_TRUE(
        KvWriteTextFile(G_strExePath + "FM.RTF", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par}"));
    Item(0, 1, "A.rtf", "顶板甲报告");
    Item(0, 2, "B.rtf", "顶板乙报告");
    Item(1, 3, "C.rtf", "外墙丙报告");
    Item(2, 4, "../D.rtf", "底板外部报告"); // not in the work directory: no book of the project
    G_GongCheng.m_nSelected[3] = 0;         // not selected: heading only
    CBbView_KV view;
    const QString all = BuildAsked(view, 1);
    const qsizetype cover = At(all, "封面文字"), h1 = At(all, "1\t人防地下室顶板计算"),
                    a = At(all, "顶板甲报告"), b = At(all, "顶板乙报告"),
                    h2 = At(all, "2\t人防地下室外墙计算"), c = At(all, "外墙丙报告"),
                    h3 = At(all, "3\t人防地下室底板计算"), h16 = At(all, "16\t人防柱截面配筋计算");
    EXPECT_EQ(cover, 0);
    EXPECT_LT(cover, h1);
    EXPECT_LT(h1, a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, h2);
    EXPECT_LT(h2, c);
    EXPECT_LT(c, h3);
    EXPECT_LT(h3, h16);
    EXPECT_EQ(At(all, "底板外部报告"), -1);

    // Each heading is a paragraph of its own in 18-point black text.
    const QTextBlock block = view.document()->findBlock(static_cast<int>(h2));
    EXPECT_EQ(block.text(), QStringLiteral("2\t人防地下室外墙计算"));
    const QTextCharFormat f = block.begin().fragment().charFormat();
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 18.0);
    EXPECT_EQ(f.foreground().color(), QColor(Qt::black));

    // Saved as "BaoBiao.RTF"; shown again by "查看计算书".
    std::string saved;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "BaoBiao.RTF", saved));
    EXPECT_EQ(saved.compare(0, 5, "{\\rtf"), 0);
    CBbView_KV other;
    CBbFrameReport().OnShowReport(&other);
    EXPECT_TRUE(other.toPlainText().contains(QStringLiteral("外墙丙报告")));
}

// Two computed items: one report saved by the report road, one saved before reports kept their
// drawings (script item still in it). The project report carries both drawings as pictures.
TEST_F(ProjectReport, ReportsOfTwoItemsBringTheirPictures) {
    DXF d;
    d.New_MemDxf();
    d.Write_Line(0, 0, 0, 3000, 0, 0, 0, nullptr, "1", nullptr);
    d.Write_Line(0, 0, 0, 0, 2000, 0, 0, nullptr, "1", nullptr);
    ASSERT_EQ(d.Write_MemDxf_To_File((G_strWorkPath + "a.dxf").c_str()), 1);
    const std::string script = std::string(kScriptBegin) + "InsertDxf=a.dxf" + kScriptEnd;
    Item(0, 1, "A.rtf", "顶板甲报告\n" + script);
    Item(7, 2, "B.rtf", "连续梁乙报告\n" + script);
    ASSERT_EQ(FinishTextBook(G_strWorkPath + "A.rtf", "顶板甲报告\n" + script), 1);
    ConvertTextReportToRtf((G_strWorkPath + "B.rtf").c_str());

    CBbView_KV view;
    KvScriptedResponder responder;
    CBbFrameReport report;
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    std::string saved;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "BaoBiao.RTF", saved));
    int pictures = 0;
    for (std::size_t at = saved.find("\\pict"); at != std::string::npos;
         at = saved.find("\\pict", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(saved.find("VornkaiScript"), std::string::npos);
    const QString all = view.toPlainText();
    EXPECT_LT(At(all, "1\t人防地下室顶板计算"), At(all, "顶板甲报告"));
    EXPECT_LT(At(all, "顶板甲报告"), At(all, "8\t人防地下室连续梁计算"));
    EXPECT_LT(At(all, "8\t人防地下室连续梁计算"), At(all, "连续梁乙报告"));
}

// An item without a book is named under its heading, where its book would stand, and once in a box
// after the book is made; the items with books keep their places.
TEST_F(ProjectReport, ItemWithoutABookIsNamedUnderItsHeadingAndInOneBox) {
    ASSERT_TRUE(
        KvWriteTextFile(G_strExePath + "FM.RTF", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par}"));
    Item(0, 1, "A.rtf", "顶板甲报告", "顶板甲");
    Item(0, 2, "B.rtf", "", "顶板乙"); // emptied by a run that could not remove it
    Item(0, 3, "C.rtf", "顶板丙报告", "顶板丙");
    Item(1, 4, "D.rtf", "", "外墙丁");
    ASSERT_TRUE(KvWriteBinaryFile(G_strWorkPath + "B.rtf", std::string()));
    ASSERT_EQ(std::remove((G_strWorkPath + "D.rtf").c_str()), 0); // removed by a failed run
    G_GongCheng.m_nSelected[2] = 1; // an item whose data file was never written
    G_GongCheng.m_nNumber[2][G_GongCheng.m_nCount[2]++] = 5;
    Item(3, 6, "E.rtf", "临空墙戊报告", "临空墙戊");

    CBbView_KV view;
    KvScriptedResponder responder;
    CBbFrameReport report;
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    const QString all = view.toPlainText();
    const auto said = [&all](const std::string &item) {
        return all.indexOf(QString::fromStdString("项目“" + item + "”没有计算书（需要先计算）。"));
    };
    const qsizetype h1 = At(all, "1\t人防地下室顶板计算"), a = At(all, "顶板甲报告"),
                    b = said("顶板乙"), c = At(all, "顶板丙报告"),
                    h2 = At(all, "2\t人防地下室外墙计算"), d = said("外墙丁"),
                    h3 = At(all, "3\t人防地下室底板计算"), e = said("&KV_0005.DAT"),
                    h4 = At(all, "4\t人防地下室临空墙计算"), f = At(all, "临空墙戊报告");
    const qsizetype order[] = {h1, a, b, c, h2, d, h3, e, h4, f};
    for (std::size_t k = 0; k < std::size(order); ++k) {
        EXPECT_NE(order[k], -1) << k;
        if (k > 0)
            EXPECT_LT(order[k - 1], order[k]) << k;
    }
    EXPECT_EQ(said("顶板甲"), -1);
    EXPECT_EQ(said("临空墙戊"), -1);
    // Saved so: the printed book says it too.
    CBbView_KV saved;
    ASSERT_TRUE(saved.OpenReportFile((G_strWorkPath + "BaoBiao.RTF").c_str()));
    EXPECT_TRUE(
        saved.toPlainText().contains(QStringLiteral("项目“外墙丁”没有计算书（需要先计算）。")));

    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text,
              "计算书已生成；以下项目没有计算书（需要先计算）:\n顶板乙\n外墙丁\n&KV_0005.DAT");
    EXPECT_EQ(responder.questions[0].flags & MB_TYPEMASK, MB_OK);
}

// A book that could not be saved (another member's 0644 BaoBiao.RTF in a sticky folder, as a
// member of another uid; a project only looked at) is told as not saved, with its cause, and
// 生成 returns 0; WORD then opens nothing, not the old file left at its name.
TEST_F(ProjectReport, ABookNotSavedIsToldAndWordOpensNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    constexpr uid_t kMember = 4731, kColleague = 4732;
    const std::string book = G_strWorkPath + "BaoBiao.RTF", old = "{\\rtf1 上周的计算书\\par}";
    ASSERT_EQ(::chmod(root_.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(KvWriteTextFile(G_strExePath + "FM.RTF", "{\\rtf1 封面文字\\par}"));
    Item(0, 1, "A.rtf", "顶板甲报告", "顶板甲");
    struct Row {
        const char *what;
        bool lookOnly;
        const char *cause; // in the box
    } const rows[] = {{"another member's book in a sticky folder", false, "4732"},
                      {"a look-only project", true, kKvLookOnlyText}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(KvWriteBinaryFile(book, old));
        ASSERT_EQ(::chown(book.c_str(), kColleague, kColleague), 0);
        ASSERT_EQ(::chmod(book.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(G_strWorkPath.c_str(), r.lookOnly ? 0755 : 01777), 0);
        if (r.lookOnly) {
            KvNoteOpenedWorkDir(G_strWorkPath);
            KvMarkOpenedWorkDirLookOnly();
        }
        const std::string said = kv_user::Run({r.lookOnly ? 0 : kMember, 0, {}}, [] {
            KvScriptedResponder responder;
            responder.Answer(IDYES); // to make it anew
            CBbView_KV view;
            std::string s = std::to_string(CBbFrameReport().OnMakeReport(&view));
            OnOpenReportInWord();
            s += " " + std::to_string(responder.opened.size());
            for (const auto &q : responder.questions)
                s += '\x1e' + q.text;
            return s;
        });
        KvForgetOpenedWorkDir();
        EXPECT_EQ(ReadRaw(book), old) << "the old book stays as it was";
        std::vector<std::string> boxes;
        for (size_t at = said.find('\x1e'); at != std::string::npos;) {
            const size_t next = said.find('\x1e', at + 1);
            boxes.push_back(said.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        EXPECT_EQ(said.substr(0, said.find('\x1e')), "0 0") << "not made, nothing opened";
        // The question, the book not saved, WORD's refusal.
        ASSERT_EQ(boxes.size(), 3u) << said;
        EXPECT_NE(boxes[1].find(book), std::string::npos) << boxes[1];
        EXPECT_NE(boxes[1].find(r.cause), std::string::npos) << boxes[1];
        EXPECT_NE(boxes[1].find(CBbFrameReport::kNotSavedText), std::string::npos) << boxes[1];
        EXPECT_EQ(boxes[1].find("已生成"), std::string::npos) << boxes[1];
        EXPECT_NE(boxes[2].find("没有保存"), std::string::npos) << boxes[2];
        EXPECT_NE(boxes[2].find("没有打开"), std::string::npos) << boxes[2];
    }
}

TEST_F(ProjectReport, WithoutCoverOrItemsOnlyHeadingsAndAnswerNoKeepsTheOldReport) {
    CBbView_KV view;
    view.setPlainText(QStringLiteral("以前的内容"));
    KvScriptedResponder responder;
    CBbFrameReport report;
    Item(0, 1, "A.rtf", "顶板甲报告");
    Item(1, 2, "B.rtf", "外墙乙报告");
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    // The missing cover is told once, not for every type or item.
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text,
              "封面文件“" + G_strExePath + "FM.RTF”不存在，计算书没有封面。");
    responder.questions.clear();
    G_GongCheng.Clear();
    responder.Answer(IDYES);
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    responder.questions.clear();
    const QString all = view.toPlainText();
    EXPECT_EQ(At(all, "以前的内容"), -1);
    int headings = 0;
    for (const char *h : CBbFrameReport::kHeadingText)
        if (*h && all.contains(QString::fromUtf8(h).trimmed()))
            ++headings;
    EXPECT_EQ(headings, 16);

    std::string before;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "BaoBiao.RTF", before));
    view.setPlainText(QStringLiteral("视图内容"));
    responder.Answer(IDNO);
    EXPECT_EQ(report.OnMakeReport(&view), 0);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text,
              "计算书文件 " + G_strWorkPath + "BaoBiao.RTF 已存在, 是否重新生成计算书 ?");
    EXPECT_EQ(responder.questions[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    std::string after;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "BaoBiao.RTF", after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("视图内容"));

    // "查看计算书" without a report does nothing.
    std::remove((G_strWorkPath + "BaoBiao.RTF").c_str());
    report.OnShowReport(&view);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("视图内容"));
}

TEST_F(ProjectReport, HeadingsNameTheTypesOfTheVariantTableInForce) {
    SetXiangMuTypes(1); // 顶板 底板 外墙 内墙 单元隔墙 临空墙 门框墙 连续梁 消波
    Item(1, 1, "A.rtf", "底板甲报告");
    CBbView_KV view;
    KvScriptedResponder responder;
    CBbFrameReport report;
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    QString all = view.toPlainText();
    const qsizetype h1 = At(all, "1\t人防地下室顶板计算"), h2 = At(all, "2\t人防地下室底板计算"),
                    a = At(all, "底板甲报告"), h3 = At(all, "3\t人防地下室外墙计算"),
                    h4 = At(all, "4\t人防内墙计算"), h5 = At(all, "5\t人防地下室防护单元隔墙计算"),
                    h9 = At(all, "9\t人防消波计算");
    EXPECT_NE(h1, -1);
    EXPECT_LT(h1, h2);
    EXPECT_LT(h2, a);
    EXPECT_LT(a, h3);
    EXPECT_LT(h3, h4);
    EXPECT_LT(h4, h5);
    EXPECT_LT(h5, h9);
    EXPECT_EQ(At(all, "10\t"), -1); // nine types, nine headings
    EXPECT_EQ(At(all, "井字梁"), -1);

    SetXiangMuTypes(3); // 门框墙 衬砌 消波
    G_GongCheng.Clear();
    responder.Answer(IDYES);
    ASSERT_EQ(report.OnMakeReport(&view), 1);
    all = view.toPlainText();
    EXPECT_NE(At(all, "1\t人防地下室门框墙计算"), -1);
    EXPECT_NE(At(all, "2\t人防衬砌计算"), -1);
    EXPECT_NE(At(all, "3\t人防消波计算"), -1);
    EXPECT_EQ(At(all, "顶板"), -1);
    EXPECT_EQ(At(all, "4\t"), -1);
}

// The cover we ship: RTF as our writer makes it (GBK through \ansicpg936 and \'hh escapes, plain
// ASCII on disk), readable by our reader, with the title and the lines to fill in; the build
// puts the same file beside the program.
TEST_F(ProjectReport, ShippedCoverIsOurRtfAndTheBuildPutsItBesideTheProgram) {
    std::string rtf, installed;
    ASSERT_TRUE(KvReadBinaryFile(std::string(KV_SHIPPED_DIR) + "/FM.RTF", rtf));
    ASSERT_TRUE(KvReadBinaryFile(std::string(KV_PROGRAM_DIR) + "/FM.RTF", installed));
    EXPECT_EQ(installed, rtf);
    EXPECT_EQ(rtf.compare(0, 22, "{\\rtf1\\ansi\\ansicpg936"), 0);
    EXPECT_EQ(std::count_if(rtf.begin(), rtf.end(), [](char c) { return (c & 0x80) != 0; }), 0);
    EXPECT_NE(rtf.find("\\'c8\\'cb\\'b7\\'c0"), std::string::npos); // 人防 in GBK

    const RtfDocument doc = RtfParse(rtf);
    std::vector<std::string> lines;
    for (const RtfBlock &b : doc.blocks) {
        std::string text;
        for (const RtfInline &i : b.para.items)
            text += i.text;
        if (text.find_first_not_of(' ') != std::string::npos)
            lines.push_back(text);
    }
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "人防工程结构计算书");
    const char *labels[] = {"工程名称：", "工程编号：", "计算：", "校对：", "审核：", "日期："};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NE(lines[k + 1].find(labels[k]), std::string::npos) << labels[k];
        EXPECT_NE(lines[k + 1].find("____"), std::string::npos)
            << labels[k]; // left to be filled in
    }
    // The last paragraph is plain: the headings that follow the cover are not centred or indented.
    ASSERT_FALSE(doc.blocks.empty());
    EXPECT_EQ(doc.blocks.back().para.align, 0);
    EXPECT_EQ(doc.blocks.back().para.leftTwips, 0);
}

// 生成 with the shipped cover beside the program: no message, the cover first, then the headings
// as paragraphs of their own at the left margin.
TEST_F(ProjectReport, BookOpensWithTheShippedCover) {
    G_strExePath = std::string(KV_PROGRAM_DIR) + "/";
    Item(0, 1, "A.rtf", "顶板甲报告");
    CBbView_KV view;
    const QString all = BuildAsked(view, 0);
    const qsizetype title = At(all, "人防工程结构计算书"), filled = At(all, "审核："),
                    h1 = At(all, "1\t人防地下室顶板计算"), a = At(all, "顶板甲报告");
    EXPECT_NE(title, -1);
    EXPECT_LT(title, filled);
    EXPECT_LT(filled, h1);
    EXPECT_LT(h1, a);
    const QTextBlock heading = view.document()->findBlock(static_cast<int>(h1));
    EXPECT_EQ(heading.text(), QStringLiteral("1\t人防地下室顶板计算"));
    EXPECT_TRUE(heading.blockFormat().alignment() & Qt::AlignLeft);
    EXPECT_EQ(heading.blockFormat().leftMargin(), 0.0);
}

// The book read back: its blocks' texts, '|' before each that starts a new page.
std::vector<std::string> PagedBlocks(const std::string &rtf) {
    std::vector<std::string> out;
    for (const RtfBlock &b : RtfParse(rtf).blocks) {
        std::string text = b.pageBreakBefore ? "|" : "";
        for (const RtfInline &i : b.para.items)
            text += i.text;
        out.push_back(text);
    }
    return out;
}

// The shipped cover is a page of its own: the book has exactly one page break, right after the
// cover's last paragraph, and chapter 1 is laid out (as printing lays it out) on page 2.
TEST_F(ProjectReport, ShippedCoverIsAPageOfItsOwn) {
    G_strExePath = std::string(KV_PROGRAM_DIR) + "/";
    Item(0, 1, "A.rtf", "顶板甲报告"); // pasted through the clipboard: the break survives that
    CBbView_KV view;
    BuildAsked(view, 0);
    std::string cover, book;
    ASSERT_TRUE(KvReadBinaryFile(G_strExePath + "FM.RTF", cover));
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "BaoBiao.RTF", book));
    const std::vector<std::string> coverBlocks = PagedBlocks(cover), blocks = PagedBlocks(book);
    // The cover ends with its own break: an empty paragraph that opens page 2.
    ASSERT_GE(coverBlocks.size(), 2u);
    ASSERT_EQ(coverBlocks.back(), "|");
    const std::size_t last = coverBlocks.size() - 2; // the cover's last paragraph
    ASSERT_GT(blocks.size(), last + 2);
    for (std::size_t k = 0; k <= last; ++k)
        EXPECT_EQ(blocks[k], coverBlocks[k]) << k;
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                            [](const std::string &b) { return b.compare(0, 1, "|") == 0; }),
              1);
    EXPECT_EQ(blocks[last + 1], "|");
    EXPECT_EQ(blocks[last + 2], "1\t人防地下室顶板计算");

    // Laid out on A4 pages inside one-inch margins: the title on page 1, chapter 1 on top of
    // page 2.
    std::unique_ptr<QTextDocument> doc(view.document()->clone());
    doc->setDocumentMargin(0);
    const double pageH = (297.0 - 2 * 25.4) / 25.4 * 96; // text height in 1/96 inch
    doc->setPageSize(QSizeF((210.0 - 2 * 25.4) / 25.4 * 96, pageH));
    const QString all = doc->toPlainText();
    auto top = [&](const char *text) {
        const QTextBlock b = doc->findBlock(static_cast<int>(all.indexOf(QString::fromUtf8(text))));
        return doc->documentLayout()->blockBoundingRect(b).top();
    };
    EXPECT_LT(top("日期"), pageH);
    EXPECT_GE(top("1\t人防地下室顶板计算"), pageH);
    EXPECT_LT(top("1\t人防地下室顶板计算"), pageH + 60); // at the top: one empty line above it
    EXPECT_LT(top("顶板甲报告"), 2 * pageH);
}

// A cover of the user's own gets a page break at its end unless it already ends on a new page;
// no blank page either way.
TEST_F(ProjectReport, OwnCoverEndsOnItsPageOnce) {
    struct Case {
        const char *name, *cover;
        int breaks; // in the book
    } const cases[] = {
        {"WithoutBreak", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par}", 1},
        {"WithBreak", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par\\page}", 1},
        {"BreakInsideItsLastParagraph", "{\\rtf1\\ansi\\ansicpg936 封面文字\\page}", 1},
        {"BlankLinesAfterItsBreak", "{\\rtf1\\ansi\\ansicpg936 封面文字\\par\\page\\par \\par}", 1},
        {"TwoPagesWithTextOnTheSecond", "{\\rtf1\\ansi\\ansicpg936 封面\\par\\page 附页\\par}", 2},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(KvWriteTextFile(G_strExePath + "FM.RTF", c.cover));
        std::remove((G_strWorkPath + "BaoBiao.RTF").c_str());
        CBbView_KV view;
        BuildAsked(view, 0);
        std::string book;
        ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "BaoBiao.RTF", book));
        const std::vector<std::string> blocks = PagedBlocks(book);
        std::size_t lastBreak = 0;
        int breaks = 0;
        for (std::size_t k = 0; k < blocks.size(); ++k)
            if (blocks[k].compare(0, 1, "|") == 0) {
                ++breaks;
                lastBreak = k;
            }
        EXPECT_EQ(breaks, c.breaks) << c.name;
        // Only blank lines between the last break and chapter 1.
        std::size_t k = lastBreak;
        while (k < blocks.size() && blocks[k].find_first_not_of("| ") == std::string::npos)
            ++k;
        ASSERT_LT(k, blocks.size()) << c.name;
        EXPECT_EQ(blocks[k], "1\t人防地下室顶板计算") << c.name;
    }
}

} // namespace

TEST(ReportWindow, CloseBoxDoesNothingButAModeSwitchClosesIt) {
    G_GongCheng.Clear(); // no item types: project mode opens no window
    CMainFrame frame;
    frame.m_bProjectOpen = 1;
    frame.OnReportMode();
    ASSERT_EQ(frame.MdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *w = frame.MdiArea()->subWindowList().at(0);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
    frame.OnProjectMode();
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}
