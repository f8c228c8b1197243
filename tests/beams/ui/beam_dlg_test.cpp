// A beam item's run checks every file it will write before it touches one, and a
// write that still fails is told, its pane cleared and the dialog kept open.
#include "beams/ui/beam_dlg.h"
#include "beams/ui/dlg_gj.h"
#include "beams/ui/dlg_jzl.h"
#include "beams/ui/dlg_lxl.h"
#include "beams/ui/dlg_wllg.h"

#include "../../support/file_seam.h"
#include "../../support/messages.h"
#include "../../support/planted_entry.h"
#include "../../support/shared_file.h"
#include "../../support/tool_dirs.h"
#include "../../support/work_dir.h"
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/mypropsheet.h"
#include "beams/wllg_record.h"
#include "corekit.h"
#include "folderkit/file_set.h"
#include "gj_portal.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QLineEdit>

#include <filesystem>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// One beam module's dialog, driven as the user does: a value typed, 计算 pressed.
struct BeamItem {
    virtual ~BeamItem() = default;
    virtual CJsBaseData &Record() = 0;
    virtual void Type(const char *value) = 0; // a value the run's results depend on
    virtual void Compute() = 0;
    virtual bool Closed() const = 0;
};

template <class Dlg, class Rec> struct DialogItem : BeamItem {
    Rec rec;
    std::unique_ptr<Dlg> dlg;
    int edit = 0;
    Rec *Dlg::*bind;
    DialogItem(Rec *Dlg::*member, int valueEdit) : edit(valueEdit), bind(member) {}
    void Open() {
        dlg = std::make_unique<Dlg>();
        (*dlg).*bind = &rec;
        dlg->BeginRun();
    }
    CJsBaseData &Record() override { return rec; }
    void Type(const char *value) override { dlg->Edit(edit)->setText(QString::fromUtf8(value)); }
    void Compute() override { dlg->OnCompute(); }
    bool Closed() const override { return dlg->result() == QDialog::Accepted; }
};

std::unique_ptr<BeamItem> ContinuousBeam() {
    auto item = std::make_unique<DialogItem<CBOXLXLJS, Box_LXL_STRUCT>>(&CBOXLXLJS::m_pBox, 1035);
    item->rec.SetFileName("&KV_0001");
    item->rec.spanCount = 2;
    item->rec.spans[0].loadCount = item->rec.spans[1].loadCount = 1;
    item->Open();
    return item;
}

std::unique_ptr<BeamItem> CrossBeams() {
    auto item =
        std::make_unique<DialogItem<CJZL_JXDlg, JZL_BOX_STRUCT_KV>>(&CJZL_JXDlg::m_pBox, 1155);
    item->rec.SetFileName("&KV_0002");
    item->Open();
    return item;
}

std::unique_ptr<BeamItem> RigidFrame() {
    auto item =
        std::make_unique<DialogItem<CDlgGangJia, GJ_JS_STRUCT>>(&CDlgGangJia::m_pRecord, 3083);
    item->rec.civilDefence = 1;
    item->rec.SetFileName("&KV_0004");
    WriteGjPortal(item->rec.ModelName());
    item->Open();
    return item;
}

// The flat slab's first page inside its sheet: the sheet is what closes.
struct FlatSlabItem : BeamItem {
    CWuLeiLouGai_NeiLi rec;
    std::unique_ptr<CMyPropSheet> sheet;
    CWllgXz *page = nullptr;
    FlatSlabItem() {
        rec.SetFileName("&KV_0003");
        rec.civilDefence = 1, rec.punching.variant = 1;
        sheet = std::make_unique<CMyPropSheet>(nullptr, &rec);
        page = new CWllgXz(sheet.get());
        page->m_pRecord = &rec;
        sheet->AddPage(page, "几何参数");
        page->show();
    }
    CJsBaseData &Record() override { return rec; }
    void Type(const char *value) override {
        page->Edit(1371)->setText(QStringLiteral("6 ") + QString::fromUtf8(value));
    }
    void Compute() override { page->OnCompute(); }
    bool Closed() const override { return sheet->result() == QDialog::Accepted; }
};

std::unique_ptr<BeamItem> FlatSlab() {
    return std::make_unique<FlatSlabItem>();
}

struct Module {
    const char *name;
    std::function<std::unique_ptr<BeamItem>()> make;
    const char *first, *second; // two values of the typed field
};
const Module kModules[] = {
    {"continuous beam", ContinuousBeam, "500", "450"},
    {"cross beams", CrossBeams, "12", "15"},
    {"flat slab", FlatSlab, "7.5", "8"},
    {"rigid frame", RigidFrame, "0.9", "0.8"},
};

class BeamRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dirs.SetUp();
        cx = std::make_unique<CCxView_KV>();
        bb = std::make_unique<CBbView_KV>();
    }
    void TearDown() override {
        bb.reset();
        cx.reset();
        dirs.TearDown();
    }
    // The item's files: its data file, its book and every drawing.
    static std::vector<std::string> ItemFiles(const CJsBaseData &rec) {
        return KvRunFiles(rec, ItemDataPath(rec.m_strFileName)).Files();
    }
    // Bytes of each of the item's files; "" for a file that is not there.
    static std::map<std::string, std::string> Snapshot(const CJsBaseData &rec) {
        std::map<std::string, std::string> s;
        for (const std::string &f : ItemFiles(rec))
            s[f] = if_file_exist(f.c_str()) ? ReadRaw(KvResolvePath(f)) : "";
        return s;
    }
    // A first run that goes through (every file there, both panes showing
    // it), then the item opened again with another value typed.
    std::unique_ptr<BeamItem> ComputedAndReopened(const Module &m) {
        {
            std::unique_ptr<BeamItem> first = m.make();
            KvScriptedResponder r;
            first->Type(m.first);
            first->Compute();
            EXPECT_TRUE(first->Closed());
            EXPECT_TRUE(r.questions.empty());
            for (const std::string &f : ItemFiles(first->Record()))
                EXPECT_TRUE(if_file_exist(f.c_str())) << f;
            EXPECT_NE(cx->GetDxf(), nullptr);
            EXPECT_FALSE(bb->document()->isEmpty());
        }
        std::unique_ptr<BeamItem> item = m.make();
        item->Type(m.second);
        return item;
    }

    KvToolDirs dirs;
    KvMessageRecorder msgs;
    std::unique_ptr<CCxView_KV> cx;
    std::unique_ptr<CBbView_KV> bb;
};

std::string Trace(const Module &m, const char *row) {
    return std::string(m.name) + " / " + row;
}

// The data file, the book or a drawing cannot be written: the box names it,
// the run never starts, every file of the item stays as the first run left it
// and the dialog stays open.
TEST_F(BeamRun, UnwritableFileStopsTheRunBeforeAnythingChanges) {
    for (const Module &m : kModules)
        for (const char *row : {"data file", "book", "last drawing"}) {
            SCOPED_TRACE(Trace(m, row));
            std::unique_ptr<BeamItem> item = ComputedAndReopened(m);
            const CJsBaseData &rec = item->Record();
            const std::string file =
                row[0] == 'd'   ? ItemDataPath(rec.m_strFileName)
                : row[0] == 'b' ? G_strWorkPath + rec.GetRtfFileName(0)
                                : G_strWorkPath + rec.GetDxfFileName(rec.GetResultCount() - 1);
            const auto before = Snapshot(rec);
            kv_seam::Scope seam;
            kv_seam::DenyWrite(file);
            KvScriptedResponder r;
            item->Compute();
            ASSERT_EQ(r.questions.size(), 1u);
            EXPECT_NE(r.questions[0].text.find(file), std::string::npos) << r.questions[0].text;
            EXPECT_NE(r.questions[0].text.find(kKvRunNotStarted), std::string::npos);
            EXPECT_EQ(Snapshot(rec), before);
            EXPECT_FALSE(item->Closed());
        }
}

// The n-th rename of a run fails (the drawings, the book, made in the process and
// written once, and the data file are replaced in this order): the box names that
// file and the files that hold the new run, the pane of a failed book or drawing
// is cleared and never left on the first run's file, and the dialog stays open.
// (The data file's: below.)
TEST_F(BeamRun, FailedWriteIsToldAndItsPaneCleared) {
    enum Row { kFirstDrawing, kBook };
    const char *names[] = {"first drawing", "book"};
    for (const Module &m : kModules)
        for (Row row : {kFirstDrawing, kBook}) {
            SCOPED_TRACE(Trace(m, names[row]));
            std::unique_ptr<BeamItem> item = ComputedAndReopened(m);
            const CJsBaseData &rec = item->Record();
            const int drawings = rec.GetResultCount();
            const std::string book = G_strWorkPath + rec.GetRtfFileName(0);
            const std::string drawing = G_strWorkPath + rec.GetDxfFileName(0);
            const int n[] = {1, drawings + 1};
            const std::string failed[] = {drawing, book};
            const auto before = Snapshot(rec);
            kv_seam::Scope seam;
            kv_seam::FailRename(n[row]);
            KvScriptedResponder r;
            item->Compute();
            ASSERT_EQ(r.questions.size(), 1u);
            const std::string &text = r.questions[0].text;
            const size_t told = text.find(kKvRunFileWriteFailed);
            const size_t held = text.find("本次计算的结果在以下文件中");
            ASSERT_NE(told, std::string::npos) << text;
            ASSERT_NE(held, std::string::npos) << text;
            const size_t named = text.find(failed[row]);
            EXPECT_TRUE(named > told && named < held) << text;
            const std::string other = row == kFirstDrawing ? book : drawing;
            EXPECT_GT(text.find(other), held) << text;
            EXPECT_FALSE(item->Closed());
            EXPECT_EQ(cx->GetDxf() == nullptr, row == kFirstDrawing);
            EXPECT_EQ(bb->document()->isEmpty(), row == kBook);
            if (row ==
                kFirstDrawing) { // the book shows the place of the drawing, not the older one
                EXPECT_TRUE(bb->toPlainText().contains(
                    QString::fromStdString("[图形文件不存在: " + rec.GetDxfFileName(0))))
                    << bb->toPlainText().toStdString();
            }
            EXPECT_NE(Snapshot(rec).at(failed[row]), before.at(failed[row]));
        }
}

// The data file's replacement fails after the book and drawings were written
// (a disk that fills): the run ends as a failed run. No book or drawing of it
// stands beside the older data, both panes are cleared, the box names the data
// file and says nothing of the run was saved, and the dialog stays open.
TEST_F(BeamRun, DataFileFailingAtTheRunsEndLeavesNoNewBookBesideTheOlderData) {
    for (const Module &m : kModules) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<BeamItem> item = ComputedAndReopened(m);
        const CJsBaseData &rec = item->Record();
        const std::string data = ItemDataPath(rec.m_strFileName);
        const auto before = Snapshot(rec);
        kv_seam::Scope seam;
        kv_seam::FailRename(rec.GetResultCount() + 2); // drawings, book, data
        KvScriptedResponder r;
        item->Compute();
        ASSERT_EQ(r.questions.size(), 1u);
        const std::string &text = r.questions[0].text;
        const size_t told = text.find(kKvRunFileWriteFailed);
        ASSERT_NE(told, std::string::npos) << text;
        EXPECT_GT(text.find(data), told) << text;
        EXPECT_NE(text.find("本次计算的结果没有保存"), std::string::npos) << text;
        EXPECT_EQ(text.find("本次计算的结果在以下文件中"), std::string::npos) << text;
        EXPECT_FALSE(item->Closed());
        EXPECT_EQ(cx->GetDxf(), nullptr);
        EXPECT_TRUE(bb->document()->isEmpty());
        for (const auto &[file, bytes] : Snapshot(rec))
            EXPECT_EQ(bytes, file == data ? before.at(data) : "") << file;
    }
}

// A calculation that does not finish (a span list it cannot read): one box
// says so, the dialog stays open, no book or drawing of the first run is left
// and the panes show none, and the item's data keeps what was typed.
TEST_F(BeamRun, ARunThatDoesNotFinishSaysSoAndStaysOpen) {
    const struct {
        const Module &m;
        std::function<void(BeamItem &)> spoil;
    } cases[] = {
        {kModules[2],
         [](BeamItem &i) { static_cast<FlatSlabItem &>(i).page->Edit(1371)->setText("6 x"); }},
        {kModules[1],
         [](BeamItem &i) {
             static_cast<DialogItem<CJZL_JXDlg, JZL_BOX_STRUCT_KV> &>(i).dlg->Edit(1002)->setText(
                 "abc");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.m.name);
        std::unique_ptr<BeamItem> item = ComputedAndReopened(c.m);
        c.spoil(*item);
        const CJsBaseData &rec = item->Record();
        const std::string data = ItemDataPath(rec.m_strFileName);
        const std::string before = ReadRaw(data);
        KvScriptedResponder r;
        item->Compute();
        ASSERT_EQ(r.questions.size(), 1u);
        EXPECT_NE(r.questions[0].text.find(kKvRunNotFinished), std::string::npos)
            << r.questions[0].text;
        EXPECT_FALSE(item->Closed());
        EXPECT_EQ(cx->GetDxf(), nullptr);
        EXPECT_TRUE(bb->document()->isEmpty());
        for (const auto &[file, bytes] : Snapshot(rec)) {
            if (file != data) {
                EXPECT_EQ(bytes, "") << file;
            }
        }
        EXPECT_NE(ReadRaw(data), before); // the input is kept
    }
}

// The flat slab's frame file, the run's own, cannot be written (a directory in
// its place, as a full disk would): one box names it and says the run did not
// finish, the sheet stays open, and no book or drawing is left. A file of that
// name in the project is none of the run's: left as it is.
TEST_F(BeamRun, FlatSlabWhoseFrameFileCannotBeWrittenNamesItAndStaysOpen) {
    namespace fs = std::filesystem;
    std::unique_ptr<BeamItem> item = ComputedAndReopened(kModules[2]);
    const CJsBaseData &rec = item->Record();
    const std::string frame = WllgModelPath();
    ASSERT_TRUE(fs::exists(frame));
    const KvPlantedEntry blocked(frame, true, "");
    const KvPlantedEntry older(G_strWorkPath + kWllgModelFile, false, "an older version's model\n");
    const std::string data = ItemDataPath(rec.m_strFileName);
    KvScriptedResponder r;
    item->Compute();
    ASSERT_EQ(r.questions.size(), 1u);
    const std::string &text = r.questions[0].text;
    EXPECT_NE(text.find(kKvRunFileNotWritable), std::string::npos) << text;
    EXPECT_NE(text.find(frame), std::string::npos) << text;
    EXPECT_NE(text.find("计算没有完成"), std::string::npos) << text;
    EXPECT_FALSE(item->Closed());
    EXPECT_EQ(cx->GetDxf(), nullptr);
    EXPECT_TRUE(bb->document()->isEmpty());
    for (const auto &[file, bytes] : Snapshot(rec)) {
        if (file != data) {
            EXPECT_EQ(bytes, "") << file;
        }
    }
    EXPECT_TRUE(older.Kept());
}

// The first run's drawing cannot be replaced nor removed (the write fails, and
// the file is another user's in a sticky folder): it is emptied, and the new
// book shows the place of a drawing, never the older picture.
TEST_F(BeamRun, ADrawingThatCannotBeRemovedIsEmptiedAndNoPictureOfIt) {
    std::unique_ptr<BeamItem> item = ComputedAndReopened(kModules[0]);
    const CJsBaseData &rec = item->Record();
    const std::string drawing = KvResolvePath(G_strWorkPath + rec.GetDxfFileName(0));
    const std::string book = KvResolvePath(G_strWorkPath + rec.GetRtfFileName(0));
    ASSERT_NE(ReadRaw(drawing), "");
    kv_seam::Scope seam;
    kv_seam::FailRename(1); // the drawing: the book is written last
    kv_seam::FailUnlink(drawing);
    KvScriptedResponder r;
    item->Compute();
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_NE(r.questions[0].text.find(drawing), std::string::npos) << r.questions[0].text;
    EXPECT_TRUE(std::filesystem::exists(drawing));
    EXPECT_EQ(ReadRaw(drawing), "");
    EXPECT_EQ(ReadRaw(book).find("\\pngblip"), std::string::npos);
    EXPECT_TRUE(bb->toPlainText().contains(QStringLiteral("[图形文件")))
        << bb->toPlainText().toStdString();
    EXPECT_EQ(cx->GetDxf(), nullptr);
}

// The disk is full from the run's first write: nothing of the run is kept, no
// book or drawing of the first run is left beside the old data file, both
// panes are cleared and the dialog stays open.
TEST_F(BeamRun, DiskFullFromTheStartLeavesNoMixOfRuns) {
    for (const Module &m : kModules) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<BeamItem> item = ComputedAndReopened(m);
        const CJsBaseData &rec = item->Record();
        const std::string data = ItemDataPath(rec.m_strFileName);
        const auto before = Snapshot(rec);
        kv_seam::Scope seam;
        kv_seam::FailWriteFrom(1);
        KvScriptedResponder r;
        item->Compute();
        ASSERT_FALSE(r.questions.empty());
        const std::string &text = r.questions.back().text;
        EXPECT_NE(text.find(data), std::string::npos) << text;
        EXPECT_NE(text.find("本次计算的结果没有保存"), std::string::npos) << text;
        EXPECT_FALSE(item->Closed());
        EXPECT_EQ(cx->GetDxf(), nullptr);
        EXPECT_TRUE(bb->document()->isEmpty());
        for (const auto &[file, bytes] : Snapshot(rec))
            EXPECT_EQ(bytes, file == data ? before.at(data) : "") << file;
    }
}

// The first run's book as another member of the group left it (0664, the
// group's), or reached through a link to another directory: the next run
// replaces it in place, keeping its mode and group, or writing through the
// link, which stays.
TEST_F(BeamRun, AReplacedBookKeepsItsModeGroupAndLink) {
    namespace fs = std::filesystem;
    for (const Module &m : kModules)
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(Trace(m, linked ? "linked book" : "group's book"));
            std::unique_ptr<BeamItem> item = ComputedAndReopened(m);
            const CJsBaseData &rec = item->Record();
            const std::string book = KvResolvePath(G_strWorkPath + rec.GetRtfFileName(0));
            std::string file = book;
            if (linked)
                file = kv_shared::LinkFromElsewhere(book, fs::path(G_strWorkPath) / "shared");
            else
                kv_shared::MakeGroupFile(book);
            const std::string before = ReadRaw(file);
            KvScriptedResponder r;
            item->Compute();
            EXPECT_TRUE(r.questions.empty());
            EXPECT_TRUE(item->Closed());
            EXPECT_NE(ReadRaw(file), before); // this run's book
            if (linked)
                EXPECT_TRUE(fs::is_symlink(book));
            else
                EXPECT_TRUE(kv_shared::KeptGroupFile(book));
        }
}

} // namespace
