// The report view must turn a text report with script items into RTF, expand every well-formed item
// (drawings, styled text) while leaving bad ones as text, and save, print and scroll the result
// without losing a character.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/run_book.h"
#include "../support/work_dir.h"
#include "app/bbview_kv.h"
#include "app/dlg_goto.h"
#include "app/kvmodal.h"
#include "app/report_convert.h"
#include "corekit/rtf.h"
#include "corekit_qt/rtf_picture.h"
#include "folderkit/read_kind.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kBegin = kScriptBegin;
const std::string kEnd = kScriptEnd;

std::string Item(const std::string &command) {
    return kBegin + command + kEnd;
}

std::string StyleItem(const std::string &text, int color, float factor) {
    char field[64];
    std::snprintf(field, sizeof field, "%d,%f", color, static_cast<double>(factor));
    std::string f(field);
    f.resize(21, ' ');
    return Item("TextStyle=" + f + text);
}

class BbViewTest : public KvWorkDirTest {
  protected:
    BbViewTest() : KvWorkDirTest("kv_bbview_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        oldHooks = BbViewHooks();
        BbViewHooks() = KvBbViewHooks();
        InstallRtfPictureRenderer();
        DXF d;
        d.New_MemDxf();
        d.Write_Line(0, 0, 0, 3000, 0, 0, 0, nullptr, "1", nullptr);
        d.Write_Line(0, 0, 0, 0, 2000, 0, 0, nullptr, "1", nullptr);
        d.Write_Text(100, 100, 0, 300, 0, "顶板", nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(d.Write_MemDxf_To_File((dir / "a.dxf").c_str()), 1);
        view = std::make_unique<CBbView_KV>();
        view->resize(600, 400);
    }
    void TearDown() override {
        view.reset();
        BbViewHooks() = oldHooks;
        KvWorkDirTest::TearDown();
    }
    // A GBK text report through conversion, opening and expansion.
    void Expand(const std::string &utf8) {
        WriteRaw(dir / "r.rtf", Utf8ToGbk(utf8));
        ConvertTextReportToRtf((dir / "r.rtf").c_str());
        view->OpenReportFile((dir / "r.rtf").c_str());
        view->ExpandScripts();
    }
    QString Text() const { return view->document()->toPlainText(); }
    int Pictures() const {
        int n = 0;
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    ++n;
        return n;
    }
    QTextCharFormat FormatAt(int pos) const {
        QTextCursor c(view->document());
        c.setPosition(pos);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return c.charFormat();
    }
    KvBbViewHooks oldHooks;
    std::unique_ptr<CBbView_KV> view;
};

// ---------------------------------------------------------------- expansion

TEST_F(BbViewTest, ScriptItemExpansion) {
    const std::string longName(1200, 'x');
    struct Case {
        const char *name;
        std::string report;
        QString expected; // text after expansion; U+FFFC for a picture
        int pictures;
    };
    const QString pic = QString(QChar::ObjectReplacementCharacter);
    const std::vector<Case> cases = {
        {"plain", "一、计算书\nM=12.5\n", "一、计算书\nM=12.5", 0},
        {"styled", "前" + StyleItem("红色", 255, 1.5f) + "后\n", "前红色后", 0},
        {"drawing", "图:\n" + Item("InsertDxf=a.dxf") + "\n完", "图:\n" + pic + "\n完", 1},
        {"drawing name in any case", Item("InsertDxf=A.DXF"), pic, 1},
        {"missing drawing", Item("InsertDxf=none.dxf") + "|", "[图形文件不存在: none.dxf]|", 0},
        {"current drawing without a drawing view", Item("InsertDxf=*Cur*"), "[没有当前图形]", 0},
        {"unknown command left, next expands", Item("Foo=1") + StyleItem("好", 0, 1.0f),
         QString::fromStdString(Item("Foo=1")) + "好", 0},
        {"stray closing marker", kEnd + "x" + StyleItem("好", 0, 1.0f),
         QString::fromStdString(kEnd) + "x好", 0},
        {"opening marker without its closing one, then an item",
         kBegin + "InsertDxf=a.dxf\n" + StyleItem("好", 0, 1.0f),
         QString::fromStdString(kBegin) + "InsertDxf=a.dxf\n好", 0},
        {"last item unclosed", StyleItem("好", 0, 1.0f) + kBegin + "TextStyle=",
         "好" + QString::fromStdString(kBegin) + "TextStyle=", 0},
        {"oversized command left as text", Item("InsertDxf=" + longName),
         QString::fromStdString(Item("InsertDxf=" + longName)), 0},
        {"bad style field left as text", Item("TextStyle=abc"),
         QString::fromStdString(Item("TextStyle=abc")), 0},
    };
    for (const Case &c : cases) {
        Expand(c.report);
        EXPECT_EQ(Text(), c.expected) << c.name;
        EXPECT_EQ(Pictures(), c.pictures) << c.name;
        EXPECT_EQ(view->textCursor().position(), 0) << c.name;
    }
}

// A drawing a book cannot take is told in one wording whichever road makes the book: a module's
// own book (its drawing missing, or refused by the run), or a text report's script item expanded
// (missing, or refused).
TEST_F(BbViewTest, ADrawingABookCannotTakeIsToldInOneWording) {
    const std::string missing = (dir / "none.dxf").string(), drawn = (dir / "a.dxf").string();
    const auto refuseDrawn = [](const std::string &path) {
        return fs::path(path).filename() == "a.dxf";
    };
    const struct {
        const char *road;
        std::function<QString()> make;
        QString note;
    } roads[] = {
        {"module's book, missing",
         [&] {
             CRTF rtf;
             rtf.InsertDXF(missing.c_str(), 100, 100);
             return QString::fromStdString(RtfParse(rtf.GetRtf()).PlainText()).trimmed();
         },
         QStringLiteral("[图形文件不存在: none.dxf]")},
        {"module's book, refused",
         [&] {
             CRTF rtf;
             rtf.SetDrawingRefusal(refuseDrawn);
             rtf.InsertDXF(drawn.c_str(), 100, 100);
             return QString::fromStdString(RtfParse(rtf.GetRtf()).PlainText()).trimmed();
         },
         QStringLiteral("[图形文件不存在: a.dxf]")},
        {"text report, missing",
         [&] {
             Expand(Item("InsertDxf=none.dxf"));
             return Text();
         },
         QStringLiteral("[图形文件不存在: none.dxf]")},
        {"text report, refused",
         [&] {
             view->SetDrawingRefusal(refuseDrawn);
             Expand(Item("InsertDxf=a.dxf"));
             view->SetDrawingRefusal(nullptr);
             return Text();
         },
         QStringLiteral("[图形文件不存在: a.dxf]")},
    };
    for (const auto &r : roads)
        EXPECT_EQ(r.make(), r.note) << r.road;
}

TEST_F(BbViewTest, StyledTextTakesColourAndScaledHeightAndLosesBold) {
    Expand("前" + StyleItem("红色", 255, 1.5f) + StyleItem("蓝", 0xFF0000, 1.0f) + "后\n");
    // 10 pt text: 1.5 x 200 twips = 300 twips = 15 pt
    QTextCharFormat red = FormatAt(1);
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(red.fontPointSize(), 15.0);
    EXPECT_FALSE(red.font().bold());
    QTextCharFormat blue = FormatAt(3);
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255)); // COLORREF 0x00BBGGRR
    EXPECT_DOUBLE_EQ(blue.fontPointSize(), 10.0);
    EXPECT_EQ(FormatAt(4).foreground().style(), Qt::NoBrush) << "the text after keeps its colour";
}

TEST_F(BbViewTest, ReportWrittenByTheScriptWritersExpands) {
    FILE *fp = KvFopen((dir / "w.rtf").string(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("标题\n", fp);
    VornkaiScript(fp, "InsertDxf=%s", "a.dxf");
    VornkaiScript_Text(fp, "注意：超筋", 255, 1.2f);
    std::fputs("\n完\n", fp);
    ASSERT_EQ(std::fclose(fp), 0);
    ConvertTextReportToRtf((dir / "w.rtf").c_str());
    view->OpenReportFile((dir / "w.rtf").c_str());
    view->ExpandScripts();
    EXPECT_EQ(Pictures(), 1);
    EXPECT_FALSE(Text().contains(QStringLiteral("VornkaiScript")));
    EXPECT_TRUE(Text().contains(QStringLiteral("注意：超筋")));
}

TEST_F(BbViewTest, CurrentDrawingComesFromTheDrawingView) {
    DXF cur;
    cur.New_MemDxf();
    cur.Write_Circle(0, 0, 0, 500, 0, nullptr, "3", nullptr);
    std::vector<std::string> shown;
    BbViewHooks().currentDrawing = [&]() -> const DXF * { return &cur; };
    BbViewHooks().showDxf = [&](const std::string &p) { shown.push_back(p); };
    Expand(Item("InsertDxf=*Cur*") + Item("InsertDxf=a.dxf"));
    EXPECT_EQ(Pictures(), 2);
    ASSERT_EQ(shown.size(), 1u) << "only a named drawing is shown in the drawing view";
    EXPECT_EQ(fs::path(shown[0]).filename(), "a.dxf");
}

// ---------------------------------------------------------------- conversion and opening

TEST_F(BbViewTest, ConversionWritesRtfInPlaceWithNoCopy) {
    const std::string text = "顶板计算书\n" + Item("InsertDxf=a.dxf") + "\n";
    WriteRaw(dir / "c.rtf", Utf8ToGbk(text));
    ConvertTextReportToRtf((dir / "c.rtf").c_str());
    EXPECT_FALSE(fs::exists(dir / "~kv40~.tmp"));
    std::string rtf = ReadRaw(dir / "c.rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(RtfParse(rtf).PlainText(), text);

    ConvertTextReportToRtf((dir / "missing.rtf").c_str());
    EXPECT_FALSE(fs::exists(dir / "missing.rtf"));
}

TEST_F(BbViewTest, OpenDecidesByTheFirstFiveBytesAndIgnoresMissingFiles) {
    WriteRaw(dir / "t.txt", Utf8ToGbk("{\\rt 文本\n"));
    view->OpenReportFile((dir / "t.txt").c_str());
    EXPECT_EQ(Text(), QStringLiteral("{\\rt 文本\n"));
    EXPECT_EQ(G_bLoadAsRtf, 1) << "reset by the load";
    EXPECT_EQ(view->GetDocument()->GetPathName(), (dir / "t.txt").string());

    WriteRaw(dir / "e.txt", "");
    view->OpenReportFile((dir / "e.txt").c_str());
    EXPECT_EQ(Text(), QString());

    WriteRaw(dir / "g.rtf", "{\\rtf1 abc {\\b bold}{{{\\'zz \\pict 12 }}}\\u20013?");
    view->OpenReportFile((dir / "g.rtf").c_str());
    EXPECT_TRUE(Text().startsWith(QStringLiteral("abc bold"))) << Text().toStdString();

    view->OpenReportFile((dir / "nothing.rtf").c_str());
    EXPECT_EQ(view->GetDocument()->GetPathName(), (dir / "g.rtf").string());
    EXPECT_TRUE(Text().startsWith(QStringLiteral("abc bold")));
}

// A book no run of KV could write (another member's sparse file at a book's name) is named as
// too large and never read; the view keeps what it showed.
TEST_F(BbViewTest, ABookBeyondItsKindIsNamedAndNotRead) {
    WriteRaw(dir / "g.rtf", "{\\rtf1 abc}");
    view->OpenReportFile((dir / "g.rtf").c_str());
    const fs::path big = dir / "big.rtf";
    WriteRaw(big, "");
    fs::resize_file(big, KvReadLimit(KvReadKind::Book) + 1);
    KvScriptedResponder person;
    EXPECT_FALSE(view->OpenReportFile(big.c_str()));
    ASSERT_EQ(person.questions.size(), 1u);
    const std::string &box = person.questions[0].text;
    EXPECT_NE(box.find(big.string()), std::string::npos) << box;
    EXPECT_NE(box.find(KvTooLargeText(KvReadKind::Book)), std::string::npos) << box;
    EXPECT_EQ(view->GetDocument()->GetPathName(), (dir / "g.rtf").string());
    EXPECT_TRUE(Text().startsWith(QStringLiteral("abc")));
}

// ---------------------------------------------------------------- saving

TEST_F(BbViewTest, SavedReportReopensWithPicturesColoursAndText) {
    CRtfTableData t;
    t.cells = {{"", "内侧", "外侧"},
               {"As", "1200",
                "\x01"
                "06超筋\x01"
                "01"}};
    {
        CRTF w;
        ASSERT_EQ(w.Open((dir / "book.rtf").c_str()), 1);
        w.SetCurTextStyle(0, 21, 1, 1, 0, 0);
        w.InsertText("1 设计资料\n");
        w.SetCurTextStyle(0, 21, 1, 0, 0, 0);
        w.InsertTable(&t, 4, 50, 1, 1, 1);
        w.InsertText("\n单位：ρ`s~(%%) mm^2~\n");
        w.InsertText("%s\n", Item("InsertDxf=a.dxf").c_str());
        ASSERT_EQ(w.Close(), 1);
    }
    view->OpenReportFile((dir / "book.rtf").c_str());
    view->ExpandScripts();
    ASSERT_EQ(Pictures(), 1);
    const QString before = Text();
    ASSERT_EQ(view->SaveReportFile((dir / "saved.rtf").c_str()), 1);
    EXPECT_EQ(view->GetDocument()->GetPathName(), (dir / "saved.rtf").string());
    std::string raw = ReadRaw(dir / "saved.rtf");
    EXPECT_NE(raw.find("\\pngblip"), std::string::npos);

    CBbView_KV other;
    other.OpenReportFile((dir / "saved.rtf").c_str());
    EXPECT_EQ(other.document()->toPlainText(), before);
    int pics = 0, red = 0, sub = 0;
    for (QTextBlock b = other.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            pics += f.isImageFormat();
            red += it.fragment().text() == QStringLiteral("超筋") &&
                   f.foreground().color() == QColor(255, 0, 0);
            sub += f.verticalAlignment() == QTextCharFormat::AlignSubScript;
        }
    EXPECT_EQ(pics, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(sub, 1);
    // As text: table cells by tabs, no picture.
    KvScriptedResponder r;
    r.AnswerPath((dir / "book.txt").string());
    other.OnCommand(bbid::ID_SAVE_AS_TEXT);
    EXPECT_EQ(GbkToUtf8(ReadRaw(dir / "book.txt")),
              "1 设计资料\n\t内侧\t外侧\nAs\t1200\t超筋\n\n单位：ρs(%) mm2\n");
    // Saved again unchanged: the same file.
    ASSERT_EQ(other.SaveReportFile((dir / "again.rtf").c_str()), 1);
    EXPECT_EQ(ReadRaw(dir / "again.rtf"), raw);

    if (std::system("command -v unrtf >/dev/null 2>&1") == 0) {
        std::string cmd =
            "cd '" + dir.string() + "' && unrtf --html --nopict saved.rtf > s.html 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string html = ReadRaw(dir / "s.html");
        EXPECT_NE(html.find("&#35774;&#35745;&#36164;&#26009;"), std::string::npos)
            << html;                                                         // 设计资料
        EXPECT_NE(html.find("&#36229;&#31563;"), std::string::npos) << html; // 超筋
    }
}

// A picture of a report is decoded only when the document needs its image; until then and after,
// it is saved with the bytes and size it was read with. Bad picture data shows as a grey box of
// the size the report states, and is saved with that size.
TEST_F(BbViewTest, PicturesAreDecodedWhenNeededAndSavedAsRead) {
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    KvPicture good;
    ASSERT_TRUE(EncodePicturePng(red, good));
    KvPicture bad = good; // a PNG header, then data that does not decode
    std::fill(bad.png.begin() + 33, bad.png.end(), '\x5a');
    bad.width = 30; // what the report states
    bad.height = 10;
    {
        CRTF w;
        ASSERT_EQ(w.Open((dir / "pics.rtf").c_str()), 1);
        w.InsertPicture(good, 600, 300);
        w.InsertPicture(bad, 450, 150);
        ASSERT_EQ(w.Close(), 1);
    }
    ASSERT_TRUE(view->OpenReportFile((dir / "pics.rtf").c_str()));
    ASSERT_EQ(Pictures(), 2);
    std::vector<QImage> images;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.push_back(view->document()
                                     ->resource(QTextDocument::ImageResource,
                                                it.fragment().charFormat().toImageFormat().name())
                                     .value<QImage>());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size(), QSize(40, 20));
    EXPECT_EQ(images[0].pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(images[1].size(), QSize(30, 10));
    EXPECT_EQ(images[1].pixelColor(5, 5), QColor(Qt::lightGray));

    // Saved after drawing, and saved by a view that never drew them: the pictures as read.
    ASSERT_EQ(view->SaveReportFile((dir / "drawn.rtf").c_str()), 1);
    CBbView_KV other;
    ASSERT_TRUE(other.OpenReportFile((dir / "pics.rtf").c_str()));
    ASSERT_EQ(other.SaveReportFile((dir / "undrawn.rtf").c_str()), 1);
    const std::string drawn = ReadRaw(dir / "drawn.rtf");
    EXPECT_EQ(ReadRaw(dir / "undrawn.rtf"), drawn);
    CRTF expected;
    expected.InsertPicture(good, 600, 300);
    const std::string goodPict = expected.GetRtf();
    const auto pict = [](const std::string &rtf, size_t from) {
        const size_t a = rtf.find("{\\pict", from);
        return a == std::string::npos ? std::string() : rtf.substr(a, rtf.find('}', a) + 1 - a);
    };
    EXPECT_EQ(pict(drawn, 0), pict(goodPict, 0));
    EXPECT_EQ(pict(drawn, drawn.find("{\\pict") + 1).rfind("{\\pict\\pngblip\\picw30\\pich10", 0),
              0u);
}

// The compute road saves the expanded report, so the file itself holds the drawing; a report
// saved before that (script items still in it) is expanded when opened and mended on disk.
TEST_F(BbViewTest, ReportRoadSavesThePicturesAndOldReportsAreMendedWhenShown) {
    const std::string report = "一、简图\n" + Item("InsertDxf=a.dxf") + "\n二、结果 M=1.0\n";
    struct Case {
        const char *name;
        bool withView; // G_pBbView present, or the road works out of sight
    };
    for (const Case &c : {Case{"in the report view", true}, Case{"without a report view", false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBbView_KV> hold;
        if (!c.withView) {
            hold = std::move(view);
            G_pBbView = nullptr;
        } else
            G_pBbView = view.get();
        CBbView_KV *const shown = G_pBbView;
        ASSERT_EQ(FinishTextBook((dir / "road.rtf").string(), report), 1);
        EXPECT_EQ(G_pBbView, shown); // a view out of sight never becomes the target
        const std::string raw = ReadRaw(dir / "road.rtf");
        EXPECT_EQ(raw.rfind("{\\rtf", 0), 0u);
        EXPECT_NE(raw.find("\\pict"), std::string::npos);
        EXPECT_EQ(raw.find("VornkaiScript"), std::string::npos);
        if (c.withView) {
            EXPECT_EQ(Pictures(), 1);
            EXPECT_TRUE(Text().contains(QStringLiteral("二、结果 M=1.0")));
        } else {
            view = std::move(hold);
        }
    }

    // A report written before: converted, never expanded.
    WriteRaw(dir / "old.rtf", Utf8ToGbk(report));
    ConvertTextReportToRtf((dir / "old.rtf").c_str());
    ASSERT_NE(ReadRaw(dir / "old.rtf").find("VornkaiScript"), std::string::npos);
    CBbView_KV other; // a plain open expands it in the view
    ASSERT_TRUE(other.OpenReportFile((dir / "old.rtf").c_str()));
    EXPECT_EQ(other.ExpandedCount(), 1);
    EXPECT_FALSE(other.document()->toPlainText().contains(QStringLiteral("VornkaiScript")));
    EXPECT_EQ(other.textCursor().position(), 0);
    EXPECT_NE(ReadRaw(dir / "old.rtf").find("VornkaiScript"), std::string::npos); // not written
    G_pBbView = view.get();
    ASSERT_EQ(KvShowReport((dir / "old.rtf").c_str()), 1); // shown for an item: mended on disk
    EXPECT_EQ(Pictures(), 1);
    const std::string mended = ReadRaw(dir / "old.rtf");
    EXPECT_NE(mended.find("\\pict"), std::string::npos);
    EXPECT_EQ(mended.find("VornkaiScript"), std::string::npos);
    // Shown again: nothing left to expand, the file stays as it is.
    ASSERT_EQ(KvShowReport((dir / "old.rtf").c_str()), 1);
    EXPECT_EQ(view->ExpandedCount(), 0);
    EXPECT_EQ(ReadRaw(dir / "old.rtf"), mended);
    // A missing report: nothing shown, nothing written.
    EXPECT_EQ(KvShowReport((dir / "none.rtf").c_str()), 0);
    KvRunBook none((dir / "none.rtf").string()); // no text written
    EXPECT_EQ(KvFinishReport(none), 0);
    EXPECT_FALSE(fs::exists(dir / "none.rtf"));
}

// A shown book is mended on disk only where the write replaces it by name: in a project only
// looked at, another member's book this member may write but not replace (a sticky folder, as a
// member of another uid), and a book of two names, the file stays byte for byte; the view, and
// the bytes the word processor's copy takes, hold the expanded book.
TEST_F(BbViewTest, AShownBookIsMendedOnlyWhereItIsReplacedByName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    constexpr uid_t kMember = 4741, kColleague = 4742;
    const std::string report = "一、简图\n" + Item("InsertDxf=a.dxf") + "\n二、结果 M=1.0\n";
    const fs::path book = dir / "old.rtf", link = dir / "archive.rtf";
    enum class Road { kLookOnly, kSticky, kTwoNames };
    struct Row {
        const char *what;
        Road road;
    } const rows[] = {{"a look-only project", Road::kLookOnly},
                      {"another member's book in a sticky folder", Road::kSticky},
                      {"a book of two names", Road::kTwoNames}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove(link);
        WriteRaw(book, Utf8ToGbk(report));
        ConvertTextReportToRtf(book.c_str());
        const std::string before = ReadRaw(book);
        ASSERT_NE(before.find("VornkaiScript"), std::string::npos);
        if (r.road == Road::kLookOnly) {
            KvNoteOpenedWorkDir(G_strWorkPath);
            KvMarkOpenedWorkDirLookOnly();
        } else if (r.road == Road::kSticky) {
            ASSERT_EQ(::chown(book.c_str(), kColleague, kColleague), 0);
            ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
            ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
        } else {
            fs::create_hard_link(book, link);
        }
        const uid_t uid = r.road == Road::kSticky ? kMember : 0;
        const std::string said = kv_user::Run({uid, uid, {}}, [&] {
            G_pBbView = view.get();
            std::string bytes;
            const bool read = KvShownReportBytes(book.c_str(), bytes);
            return std::to_string(KvShowReport(book.c_str())) + std::to_string(Pictures()) +
                   std::to_string(read) +
                   std::to_string(bytes.find("\\pict") != std::string::npos &&
                                  bytes.find("VornkaiScript") == std::string::npos);
        });
        KvForgetOpenedWorkDir();
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        EXPECT_EQ(said, "1111") << "shown, with its picture; the copy's bytes expanded";
        EXPECT_EQ(ReadRaw(book), before);
    }
    fs::remove(link);
    // Its own file of one name, in a folder that lets it replace the name: mended.
    ASSERT_EQ(::chown(book.c_str(), 0, 0), 0);
    G_pBbView = view.get();
    ASSERT_EQ(KvShowReport(book.c_str()), 1);
    EXPECT_EQ(ReadRaw(book).find("VornkaiScript"), std::string::npos);
}

// A run's book never embeds a drawing of the run that the run did not write: an earlier run's
// that can be neither removed nor emptied (another user's in a sticky folder) is told as missing,
// the drawing the run wrote is its picture. The refusal holds for that finish only.
TEST_F(BbViewTest, ARunsBookEmbedsNoDrawingTheRunDidNotWrite) {
    kv_seam::Scope seam;
    fs::copy_file(dir / "a.dxf", dir / "b.dxf");
    const std::string earlier = ReadRaw(dir / "b.dxf");
    const std::string book = (dir / "book.rtf").string(), stuck = (dir / "b.dxf").string();
    KvRunFiles run;
    for (const char *name : {"book.rtf", "a.dxf", "b.dxf"})
        run.AddResult(name);
    run.Written((dir / "a.dxf").string(), true);
    run.Written(book, true);
    kv_seam::FailUnlink(stuck);
    kv_seam::DenyWrite(stuck);
    run.RemoveUnwrittenResults();
    ASSERT_EQ(ReadRaw(stuck), earlier); // neither removed nor emptied

    const std::string report =
        "图一\n" + Item("InsertDxf=a.dxf") + "\n图二\n" + Item("InsertDxf=b.dxf") + "\n完\n";
    G_pBbView = view.get();
    ASSERT_EQ(FinishTextBook(book, report, &run), 1);
    EXPECT_EQ(Pictures(), 1);
    EXPECT_TRUE(Text().contains(QStringLiteral("[图形文件不存在: b.dxf]"))) << Text().toStdString();
    const std::string saved = ReadRaw(book);
    const size_t first = saved.find("{\\pict");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(saved.find("{\\pict", first + 1), std::string::npos);

    // The same report finished for no run: both are pictures.
    ASSERT_EQ(FinishTextBook(book, report), 1);
    EXPECT_EQ(Pictures(), 2);
}

TEST_F(BbViewTest, SaveWithoutPathAsksForOneAndCancelWritesNothing) {
    KvScriptedResponder r;
    r.AnswerPath("");
    view->OnCommand(bbid::ID_SAVE_REPORT);
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0].kind, KvQuestion::FileSave);
    int files = 0;
    for (const auto &e : fs::directory_iterator(dir))
        files += e.path().filename() != "a.dxf";
    EXPECT_EQ(files, 0) << "cancel writes nothing";
    r.AnswerPath((dir / "named").string());
    view->OnCommand(bbid::ID_SAVE_REPORT);
    EXPECT_TRUE(fs::exists(dir / "named")) << "the name is used as typed";
}

TEST_F(BbViewTest, SaveAsTextWritesEveryPieceAndTheLastLine) {
    // 70000 characters, Chinese among them, the last line without a line end.
    std::string text;
    for (int i = 0; text.size() < 150000; ++i)
        text += "第" + std::to_string(i) + "行 M=12.5kN.m\n";
    text += "最后一行";
    WriteRaw(dir / "big.txt", Utf8ToGbk(text));
    view->OpenReportFile((dir / "big.txt").c_str());
    ASSERT_GT(view->document()->characterCount(), 70000);
    KvScriptedResponder r;
    r.AnswerPath((dir / "out.txt").string());
    view->OnCommand(bbid::ID_SAVE_AS_TEXT);
    EXPECT_EQ(ReadRaw(dir / "out.txt"), Utf8ToGbk(text + "\n"));

    r.AnswerPath("");
    view->OnCommand(bbid::ID_SAVE_AS_TEXT); // cancel: nothing
    EXPECT_EQ(r.Pending(), 0u);
}

// 保存, 另存 and 存为文本 to a file that cannot be written say so, naming it, and leave it as it
// was.
TEST_F(BbViewTest, SaveThatCannotWriteIsToldAndKeepsTheOldFile) {
    const struct {
        const char *name;
        int command;
        const char *target;
        bool readOnly; // else every write fails (disk full)
    } cases[] = {{"save, read-only", bbid::ID_SAVE_REPORT, "book.rtf", true},
                 {"save, disk full", bbid::ID_SAVE_REPORT, "book.rtf", false},
                 {"save as, read-only", bbid::ID_SAVE_REPORT_AS, "copy.rtf", true},
                 {"save as, disk full", bbid::ID_SAVE_REPORT_AS, "copy.rtf", false},
                 {"as text, read-only", bbid::ID_SAVE_AS_TEXT, "book.txt", true},
                 {"as text, disk full", bbid::ID_SAVE_AS_TEXT, "book.txt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv_seam::Scope seam;
        WriteRaw(dir / "book.rtf", "{\\rtf1 old book\\par}");
        ASSERT_TRUE(view->OpenReportFile((dir / "book.rtf").c_str()));
        view->textCursor().insertText(QStringLiteral("新的一行"));
        const fs::path target = dir / c.target;
        const std::string old = c.command == bbid::ID_SAVE_REPORT ? ReadRaw(target) : "old";
        if (c.command != bbid::ID_SAVE_REPORT)
            WriteRaw(target, old);
        if (c.readOnly)
            kv_seam::DenyWrite(target.string());
        else
            kv_seam::FailWriteFrom(1);
        KvScriptedResponder r;
        if (c.command != bbid::ID_SAVE_REPORT)
            r.AnswerPath(target.string());
        view->OnCommand(c.command);
        kv_seam::Reset();
        ASSERT_FALSE(r.questions.empty());
        EXPECT_EQ(r.questions.back().kind, KvQuestion::MessageBox);
        EXPECT_NE(r.questions.back().text.find(target.string()), std::string::npos)
            << r.questions.back().text;
        EXPECT_EQ(ReadRaw(target), old);
    }
}

TEST_F(BbViewTest, CopiedReportPastesWithPicturesAndColoursIntoAnotherView) {
    Expand("第一行\n" + Item("InsertDxf=a.dxf") + "\n" + StyleItem("红色", 255, 1.0f) + "\n");
    ASSERT_EQ(Pictures(), 1);
    const QString copied = Text();
    CBbView_KV target;
    target.GetDocument()->LoadText("尾");
    view->CopyAllText();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    target.PasteAtStart();
    EXPECT_EQ(target.document()->toPlainText(), copied + "尾");
    int pics = 0, red = 0;
    for (QTextBlock b = target.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                ++pics;
                EXPECT_EQ(target.GetDocument()->Pictures().count(f.toImageFormat().name()), 1u)
                    << "the picture belongs to the target document";
            }
            red += it.fragment().text() == QStringLiteral("红色") &&
                   f.foreground().color() == QColor(255, 0, 0);
        }
    EXPECT_EQ(pics, 1);
    EXPECT_EQ(red, 1);
    // Copying an empty report leaves nothing to paste.
    CBbView_KV empty;
    empty.CopyAllText();
    CBbView_KV third;
    third.PasteAtStart();
    EXPECT_TRUE(third.document()->isEmpty());
    // and it is saved with the target
    ASSERT_EQ(target.SaveReportFile((dir / "t.rtf").c_str()), 1);
    EXPECT_NE(ReadRaw(dir / "t.rtf").find("\\pngblip"), std::string::npos);
}

// A page break stays where it is through saving, copying and pasting, and typing a new line on
// the new page or adding text at the end makes no further page.
TEST_F(BbViewTest, PageBreakKeptThroughSaveAndPasteAndNotDoubledByNewLines) {
    auto layout = [](const QTextDocument *d) {
        QString out;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            out += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
                        ? QStringLiteral("|")
                        : QString()) +
                   b.text() + QLatin1Char(';');
        return out;
    };
    WriteRaw(dir / "p.rtf", Utf8ToGbk("{\\rtf1\\ansi\\ansicpg936 封面\\par\\page 第一章\\par}"));
    ASSERT_TRUE(view->OpenReportFile((dir / "p.rtf").c_str()));
    EXPECT_EQ(layout(view->document()), QStringLiteral("封面;|第一章;"));

    // Return at the start of the page's first line: an empty line on that page, no new page.
    QTextCursor c(view->document());
    c.setPosition(static_cast<int>(Text().indexOf(QStringLiteral("第一章"))));
    view->setTextCursor(c);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_EQ(layout(view->document()), QStringLiteral("封面;|;第一章;"));
    // Text added at the end in new paragraphs stays on that page too.
    view->InsertStyledText("\n附注\n", -1, -1, QTextCharFormat());
    EXPECT_EQ(layout(view->document()), QStringLiteral("封面;|;第一章;附注;;"));

    // Pasted in front of another report, then saved: still one break, before the same line.
    CBbView_KV target;
    target.GetDocument()->LoadText("尾");
    view->CopyAllText();
    target.PasteAtStart();
    EXPECT_EQ(layout(target.document()), QStringLiteral("封面;|;第一章;附注;尾;"));
    ASSERT_EQ(target.SaveReportFile((dir / "t.rtf").c_str()), 1);
    const std::string saved = ReadRaw(dir / "t.rtf");
    EXPECT_EQ(saved.find("\\page"), saved.rfind("\\page"));
    CBbView_KV again;
    ASSERT_TRUE(again.OpenReportFile((dir / "t.rtf").c_str()));
    EXPECT_EQ(layout(again.document()), QStringLiteral("封面;|;第一章;附注;尾;"));
}

// 字体 opens on the selection's font and applies only what the person changed: a new size over the
// cover's bold title and a plain line keeps the title bold, the line plain and both their faces.
TEST_F(BbViewTest, FontCommandStartsFromTheSelectionAndAppliesOnlyTheChange) {
    // The title in a face this machine has in bold (the dialog shows only the machine's fonts).
    QString face = QStringLiteral("黑体");
    for (const QString &f : QFontDatabase::families())
        if (QFontDatabase::styles(f).contains(QStringLiteral("Bold"))) {
            face = f;
            break;
        }
    WriteRaw(dir / "c.rtf",
             Utf8ToGbk(
                 "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 宋体;}{\\f1\\fcharset134 " +
                 face.toStdString() +
                 ";}}\\pard\\qc{\\f1\\fs52\\b 计算书}\\par\\pard{\\f0\\fs32 工程名称}\\par}"));
    ASSERT_TRUE(view->OpenReportFile((dir / "c.rtf").c_str()));
    ASSERT_EQ(FormatAt(0).fontFamilies().toStringList().value(0), face);
    view->selectAll();
    QFont offered;
    auto run = [&](bool accept, double points) {
        KvModalScript script([&](QDialog *d) {
            auto *f = qobject_cast<QFontDialog *>(d);
            if (!f)
                return IDCANCEL;
            offered = f->currentFont();
            QFont pick = offered;
            pick.setPointSizeF(points);
            f->setCurrentFont(pick);
            return accept ? IDOK : IDCANCEL;
        });
        view->OnFormatFont();
    };
    const int line = static_cast<int>(Text().indexOf(QStringLiteral("工程名称")));
    // Cancelled: nothing changes; the dialog showed the title's font.
    run(false, 20);
    EXPECT_DOUBLE_EQ(offered.pointSizeF(), 26.0);
    if (face != QStringLiteral("黑体")) {
        EXPECT_EQ(offered.family(), face);
        EXPECT_GE(offered.weight(), QFont::Bold);
    }
    EXPECT_DOUBLE_EQ(FormatAt(0).fontPointSize(), 26.0);
    // Only the size changed.
    run(true, 20);
    EXPECT_DOUBLE_EQ(FormatAt(0).fontPointSize(), 20.0);
    EXPECT_GE(FormatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(0).fontFamilies().toStringList().value(0), face);
    EXPECT_DOUBLE_EQ(FormatAt(line).fontPointSize(), 20.0);
    EXPECT_LT(FormatAt(line).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(FormatAt(line).fontFamilies().toStringList().value(0), QStringLiteral("宋体"));
}

// A bold selection in a family this machine lacks (the cover title, 黑体 bold 26): the dialog shows
// the family drawn in its place in the selection's style and size, not a generic family in its
// regular style; accepted unchanged, the title keeps its own family, weight and size.
TEST_F(BbViewTest, FontDialogShowsTheSelectionsStyleInTheFamilyUsedInstead) {
    QString face = QStringLiteral("黑体");
    if (QFontDatabase::hasFamily(face))
        face = QStringLiteral("本机没有的字体");
    WriteRaw(dir / "c.rtf",
             Utf8ToGbk("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f1\\fcharset134 " +
                       face.toStdString() + ";}}\\pard\\qc{\\f1\\fs52\\b 计算书}\\par}"));
    ASSERT_TRUE(view->OpenReportFile((dir / "c.rtf").c_str()));
    view->selectAll();
    QFont offered;
    {
        KvModalScript script([&](QDialog *d) {
            auto *f = qobject_cast<QFontDialog *>(d);
            if (!f)
                return IDCANCEL;
            offered = f->currentFont();
            return IDOK;
        });
        view->OnFormatFont();
    }
    QFont title(face, 26, QFont::Bold);
    const QString drawn = QFontInfo(title).family();
    EXPECT_EQ(offered.family(), drawn);
    EXPECT_DOUBLE_EQ(offered.pointSizeF(), 26.0);
    bool drawnHasBold = false;
    for (const QString &style : QFontDatabase::styles(drawn))
        drawnHasBold = drawnHasBold || QFontDatabase::weight(drawn, style) >= QFont::Bold;
    if (drawnHasBold) {
        EXPECT_GE(offered.weight(), QFont::Bold);
    }
    EXPECT_EQ(FormatAt(0).fontFamilies().toStringList().value(0), face);
    EXPECT_GE(FormatAt(0).fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(FormatAt(0).fontPointSize(), 26.0);
}

TEST_F(BbViewTest, StyledInsertionTextLoadsOpenDialogAndForwardedCommands) {
    WriteRaw(dir / "part.txt", Utf8ToGbk("第一部分\n"));
    view->LoadTextFile("PART.TXT"); // a bare name of the work directory, any case
    EXPECT_EQ(Text(), QStringLiteral("第一部分\n"));
    EXPECT_FALSE(view->document()->isModified());

    QTextCharFormat big;
    big.setFontPointSize(14);
    big.setForeground(QColor(0, 0, 255));
    ASSERT_EQ(view->InsertStyledText("目录", -1, -1, big), 1);
    EXPECT_EQ(Text(), QStringLiteral("第一部分\n目录"));
    QTextCharFormat f = FormatAt(5);
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 14.0);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));
    ASSERT_EQ(view->InsertStyledText("封面", 0, 0, big), 1);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("封面第一部分")));

    view->OnCommand(bbid::ID_CLEAR);
    EXPECT_EQ(Text(), QString());
    EXPECT_FALSE(view->document()->isModified());

    KvScriptedResponder r;
    WriteRaw(dir / "x.rtf", "{\\rtf1\\ansi\\ansicpg936 {\\f0 \\'d6\\'d0}\\par}");
    r.AnswerPath((dir / "x.rtf").string());
    view->OnCommand(bbid::ID_OPEN_REPORT);
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0].kind, KvQuestion::FileOpen);
    EXPECT_NE(r.questions[0].filter.find("RTF文件(*.RTF)"), std::string::npos);
    EXPECT_EQ(Text(), QStringLiteral("中"));

    std::vector<int> forwarded;
    BbViewHooks().viewCommand = [&](int id) { forwarded.push_back(id); };
    EXPECT_TRUE(view->OnCommand(32778));
    EXPECT_TRUE(view->OnCommand(32784));
    EXPECT_FALSE(view->OnCommand(32785));
    EXPECT_EQ(forwarded, (std::vector<int>{32778, 32784}));
}

// ---------------------------------------------------------------- go to line, status

TEST_F(BbViewTest, GoToLineScrollsThatLineToTheTopWithoutMovingTheCaret) {
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    WriteRaw(dir / "l.txt", text);
    view->OpenReportFile((dir / "l.txt").c_str());
    view->show();
    QApplication::processEvents();
    std::vector<QString> status;
    BbViewHooks().statusLine = [&](const QString &s) { status.push_back(s); };

    KvModalScript script([](QDialog *d) {
        auto *g = static_cast<CDlgGoTo *>(d);
        EXPECT_EQ(g->Edit()->value(), 1) << "the dialog starts at 1";
        g->Edit()->setValue(50);
        g->accept();
        return IDOK;
    });
    view->OnCommand(bbid::ID_GOTO_LINE);
    QApplication::processEvents();
    EXPECT_EQ(view->FirstVisibleLine(), 49);
    EXPECT_EQ(view->textCursor().position(), 0);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), QStringLiteral("Line: 1"));

    view->ScrollToLine(100000);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------- printing

TEST_F(BbViewTest, PrintsPagesAndDrawsMarginGuides) {
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "第" + std::to_string(i) + "行\n";
    WriteRaw(dir / "p.txt", Utf8ToGbk(text));
    view->OpenReportFile((dir / "p.txt").c_str());
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "p.pdf").string()));
    view->PrintDocument(&printer, true);
    std::string pdf = ReadRaw(dir / "p.pdf");
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_GE(pages, 3u) << "200 lines of 10 pt need several A4 pages";

    // One inch at 96 dpi on a 800 x 1100 page: lines at 96 and 800 - 96, 1100 - 96.
    QImage img(800, 1100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        CBbView_KV::DrawMarginGuides(p, 96, 96, 800, 1100);
    }
    auto darkOnRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    auto darkOnColumn = [&](int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // dotted: about a third of the pixels along each guide
    EXPECT_GT(darkOnRow(96), 200);
    EXPECT_GT(darkOnRow(1100 - 96), 200);
    EXPECT_GT(darkOnColumn(96), 300);
    EXPECT_GT(darkOnColumn(800 - 96), 300);
    EXPECT_EQ(darkOnRow(500) + darkOnRow(501) + darkOnRow(502), 2)
        << "only the two vertical guides cross the middle";
    EXPECT_EQ(darkOnColumn(400) + darkOnColumn(401) + darkOnColumn(402), 2)
        << "and the two horizontal ones";
}

TEST_F(BbViewTest, NewestViewReceivesReportsAndADestroyedOneIsForgotten) {
    EXPECT_EQ(G_pBbView, view.get());
    {
        CBbView_KV second;
        EXPECT_EQ(G_pBbView, &second);
    }
    EXPECT_EQ(G_pBbView, nullptr);
}

TEST_F(BbViewTest, GoToDialogExchangesItsNumber) {
    CDlgGoTo dlg;
    dlg.m_nLine = 7;
    KvModalScript script([](QDialog *d) {
        auto *g = static_cast<CDlgGoTo *>(d);
        EXPECT_EQ(g->Edit()->value(), 7);
        g->Edit()->setValue(12);
        g->accept();
        return IDOK;
    });
    EXPECT_EQ(KvDoModal(&dlg), IDOK);
    EXPECT_EQ(dlg.m_nLine, 12);
    EXPECT_EQ(script.titles.at(0), QStringLiteral("指定行号"));
}

} // namespace
