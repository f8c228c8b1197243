// The drawing view shows, copies, saves, scales its texts and prints drawings as the item windows
// and the report view need.
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/kvmodal.h"
#include "winapi.h"

#include "../support/work_dir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// The name is joined on without a separator, so the directory string has to end in one.
std::string TempPath(const char *name) {
    return KvTestTempDir("cxview") + name;
}

// A 100 x 50 drawing.
DXF *Rect100x50() {
    // Two lines, the bottom and the right edge, are enough to span 0..100 by 0..50, which is why
    // the tests expect two entities. The caller gets a raw pointer: a test either keeps it in a
    // unique_ptr or passes it to ShowDxfModel and does not delete it.
    auto *d = new CBase_SGT;
    d->Write_Line(0, 0, 0, 100, 0, 0, 0, nullptr, nullptr, nullptr);
    d->Write_Line(100, 0, 0, 100, 50, 0, 0, nullptr, nullptr, nullptr);
    return d;
}
} // namespace

TEST(CxView, NewestViewReceivesDrawingsAndFileIsShownWhole) {
    // Stays alive through the whole test, so the last check can tell "no view is named" from "the
    // older view is named again".
    CCxView_KV first;
    {
        CCxView_KV view;
        EXPECT_EQ(G_pCxView, &view);
        view.resize(300, 200);
        std::unique_ptr<DXF> d(Rect100x50());
        const std::string path = TempPath("show.dxf");
        ASSERT_EQ(d->Write_MemDxf_To_File(path.c_str(), 1), 1);
        view.ShowDxfFile(path.c_str());
        ASSERT_NE(view.GetDxf(), nullptr);
        EXPECT_EQ(view.GetDxf()->EntityCount(), 2);
        double x, y; // the drawing's middle is in the window's middle
        // Half of the 300 x 200 window is pixel (150, 100), and half of the drawing is (50, 25).
        view.m_Coor.ToWorld(150, 100, x, y);
        EXPECT_NEAR(x, 50, 1e-4);
        EXPECT_NEAR(y, 25, 1e-4);
        float mn[2], mx[2];
        ASSERT_EQ(view.GetExtents(mn, mx), 1);
        EXPECT_FLOAT_EQ(mx[0], 100);
        EXPECT_FLOAT_EQ(mx[1], 50);
    }
    // The name does not fall back to `first`, although that view still exists.
    EXPECT_EQ(G_pCxView, nullptr); // a destroyed view is no longer named
}

TEST(CxView, MissingFileShowsAnEmptyModelThatCanStillBeCopied) {
    CCxView_KV view;
    view.ShowDxfFile(TempPath("does-not-exist.dxf").c_str());
    ASSERT_NE(view.GetDxf(), nullptr);
    EXPECT_EQ(view.GetDxf()->EntityCount(), 0);
    // An empty model counts as something to copy; only a view with no model at all answers 0.
    EXPECT_EQ(view.CopyToClipboard(), 1);
}

TEST(CxView, CopyPlacesThePictureOfTheDrawing) {
    CCxView_KV view;
    // Emptied first, so that an image found after the refused copy could only have come from that
    // copy.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(view.CopyToClipboard(), 0); // no model: clipboard untouched
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    view.ShowDxfModel(Rect100x50());
    ASSERT_EQ(view.CopyToClipboard(), 1);
    const QImage img = QGuiApplication::clipboard()->image();
    EXPECT_EQ(img.width(), 1999); // the 1/20 margins and the single-precision scale
    EXPECT_EQ(img.height(), 999);
    DxfPictureExtents ext;
    view.Picture(&ext);
    // Both sizes keep the 2:1 shape of the drawing, one unit short of 2000 x 1000 pixels and of
    // 16000 x 8000 here.
    EXPECT_EQ(ext.himetricX, 15999);
    EXPECT_EQ(ext.himetricY, 7999);
}

TEST(CxView, TextRatioDialogAcceptsOnlyTheRange) {
    struct Case {
        const char *typed;
        int answer;
        float expect;
        bool message;
    };
    // Zero, text that is no number and 100001 each raise a message and leave the ratio at 1. A
    // cancelled "3" is dropped silently, since the entry is judged only on IDOK.
    const Case cases[] = {{"2.5", IDOK, 2.5f, false},
                          {"0", IDOK, 1.0f, true},
                          {"abc", IDOK, 1.0f, true},
                          {"100001", IDOK, 1.0f, true},
                          {"3", IDCANCEL, 1.0f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The ratio is a global, so without this reset the 2.5 accepted by the first case would be
        // the starting value of the next.
        G_RatioText = 1.0f;
        CCxView_KV view;
        KvScriptedResponder boxes;
        QString shown;
        // Has to exist before the command runs: the dialog is modal, and this function reads the
        // field, types the case's text and closes the dialog from inside that call.
        KvModalScript script([&](QDialog *dlg) {
            auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("1001"));
            shown = edit->text();
            edit->setText(QString::fromUtf8(c.typed));
            return c.answer;
        });
        ASSERT_TRUE(view.OnCommand(CCxView_KV::ID_SET_TEXT_RATIO));
        ASSERT_EQ(script.titles.size(), 1u);
        EXPECT_EQ(script.titles[0], QStringLiteral("文字显示比例"));
        EXPECT_EQ(shown, QStringLiteral("1"));
        EXPECT_FLOAT_EQ(G_RatioText, c.expect);
        EXPECT_EQ(!boxes.questions.empty(), c.message);
    }
    G_RatioText = 1.0f;
}

TEST(CxView, SaveWritesTheShownDrawingAndNothingWithoutOne) {
    const std::string path = TempPath("saved.dxf");
    // A file left by an earlier run would make the "nothing written" check fail.
    fs::remove(path);
    CCxView_KV view;
    {
        KvScriptedResponder r;
        r.AnswerPath(path);
        view.OnCommand(CCxView_KV::ID_SAVE_DXF);
        EXPECT_FALSE(fs::exists(path)); // no model: nothing written
    }
    view.ShowDxfModel(Rect100x50());
    KvScriptedResponder r;
    r.AnswerPath(path);
    view.OnCommand(CCxView_KV::ID_SAVE_DXF);
    // The file is read into a fresh model, so the count comes from what was saved and not from the
    // view's own drawing.
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem(path.c_str()), 1);
    EXPECT_EQ(back.EntityCount(), 2);
}

TEST(CxView, ViewCommandsZoomAndOtherIdsDoNothing) {
    CCxView_KV view;
    view.resize(200, 200);
    view.ShowDxfModel(Rect100x50());
    const double s = view.m_Coor.scale;
    view.RunViewCommand(CCxView_KV::ID_SHOW_ZOOMIN);
    EXPECT_NEAR(view.m_Coor.scale, s * 1.5, 1e-9);
    view.RunViewCommand(12345);
    EXPECT_NEAR(view.m_Coor.scale, s * 1.5, 1e-9);
    // One step back gives the scale before the zoom, which also shows that the unknown id stored
    // no step of its own; otherwise this would return s * 1.5.
    view.RunViewCommand(CCxView_KV::ID_SHOW_PRE);
    EXPECT_NEAR(view.m_Coor.scale, s, 1e-9);
    view.OnCommand(CCxView_KV::ID_CLEAR);
    EXPECT_EQ(view.GetDxf(), nullptr);
}

// A window twice as wide as high printed on a portrait page: the page width is
// the smaller factor, so the drawing becomes as wide as the page.
TEST(CxView, PrintingScalesToThePageAndRestoresTheView) {
    CCxView_KV view;
    view.resize(400, 200);
    view.ShowDxfModel(Rect100x50());
    // A copy, because printing changes the view's own coordinates until OnEndPrinting puts them
    // back.
    const CFCoor before = view.m_Coor;
    view.OnBeginPrinting(QSize(400, 200), QSize(4000, 6000));
    // The factors are 4000 / 400 = 10 and 6000 / 200 = 30, and the smaller one is used.
    EXPECT_NEAR(view.m_Coor.scale, before.scale * 10, 1e-9);
    EXPECT_EQ(view.m_Coor.ox, before.ox);
    view.OnEndPrinting();
    EXPECT_EQ(view.m_Coor.scale, before.scale);
    // a zero client side counts as 10
    view.OnBeginPrinting(QSize(0, 200), QSize(4000, 6000));
    // The width factor becomes 4000 / 10 = 400, so the height factor 6000 / 200 = 30 is now the
    // smaller.
    EXPECT_NEAR(view.m_Coor.scale, before.scale * 30, 1e-9);
    view.OnEndPrinting();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(TempPath("print.pdf")));
    // Does the whole begin, draw and end sequence itself, so the view must be back to its old
    // scale and origin without a further call.
    view.PrintTo(&printer);
    EXPECT_EQ(view.m_Coor.scale, before.scale);
    EXPECT_EQ(view.m_Coor.ox, before.ox);
    EXPECT_GT(fs::file_size(TempPath("print.pdf")), 0u);
}

TEST(CxView, FactoryMakesTheDrawingPaneAndRoutesItsCommands) {
    const KvViewFactories saved = ViewFactories();
    ViewFactories() = KvViewFactories{};
    int forwarded = 0;
    // Set before InstallFactory, because the installed handler passes the commands it does not
    // take to the one it found here.
    ViewFactories().command = [&](CKvChildFrame *, int) {
        ++forwarded;
        return true;
    };
    CCxView_KV::InstallFactory();
    {
        CSplitterFrame1 frame;
        auto *view = qobject_cast<CCxView_KV *>(frame.DrawingView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(G_pCxView, view);
        view->resize(200, 200);
        view->ShowDxfModel(Rect100x50());
        const double s = view->m_Coor.scale;
        EXPECT_TRUE(ViewFactories().command(&frame, CCxView_KV::ID_SHOW_ZOOMIN));
        EXPECT_NEAR(view->m_Coor.scale, s * 1.5, 1e-9);
        EXPECT_EQ(forwarded, 0);
        ViewFactories().command(&frame, CCxView_KV::ID_EDIT_COPY); // no focus: the report's copy
        EXPECT_EQ(forwarded, 1);
        ViewFactories().command(&frame, 33111); // not a view command
        EXPECT_EQ(forwarded, 2);
    }
    // The factories are shared by the whole program, so the saved set goes back once the frame is
    // gone.
    ViewFactories() = saved;
}

TEST(CxView, ReportHooksReachTheNamedView) {
    const KvBbViewHooks saved = BbViewHooks();
    // Installed before the view exists: the hooks find their view when they are called, through
    // the name the newest view sets.
    CCxView_KV::InstallReportHooks();
    CCxView_KV view;
    view.resize(200, 200);
    std::unique_ptr<DXF> d(Rect100x50());
    const std::string path = TempPath("hook.dxf");
    ASSERT_EQ(d->Write_MemDxf_To_File(path.c_str(), 1), 1);
    BbViewHooks().showDxf(path);
    ASSERT_EQ(BbViewHooks().currentDrawing(), view.GetDxf());
    EXPECT_EQ(view.GetDxf()->EntityCount(), 2);
    const double s = view.m_Coor.scale;
    BbViewHooks().viewCommand(CCxView_KV::ID_SHOW_ZOOMOUT);
    EXPECT_NEAR(view.m_Coor.scale, s / 1.5, 1e-9);
    BbViewHooks() = saved;
}

TEST(CxView, PrintPreviewEndsWithTheFrameHook) {
    CCxView_KV view;
    view.ShowDxfModel(Rect100x50());
    int ended = 0;
    // Captures a local by reference, so the hook is cleared at the end of the test, before `ended`
    // goes out of scope.
    CCxView_KV::PrintPreviewEndedHook() = [&] { ++ended; };
    KvModalScript script([](QDialog *) { return IDCANCEL; });
    view.OnCommand(CCxView_KV::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(ended, 1);
    CCxView_KV::PrintPreviewEndedHook() = nullptr;
}
