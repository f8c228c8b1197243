// A shell run checks its book, its drawings and its data file before it starts and tells a write
// that fails: nothing is touched when one cannot be written, and a failed write leaves no file of
// an older run and no pane showing one.
#include "shells/ui/shell_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/shared_file.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ShellRunFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        oldWork_ = G_strWorkPath;
        G_strWorkPath = KvTestTempDir("shellrun");
        G_guifan = 2010;
        rec_.SetFileName("&KV_0007");
    }
    void TearDown() override { G_strWorkPath = oldWork_; }

    std::unique_ptr<CRecDlg> Open() {
        auto dlg = std::make_unique<CRecDlg>();
        dlg->m_pRecord = &rec_;
        dlg->BeginRun();
        return dlg;
    }
    // The item's files: book, the thirteen drawings, data file.
    std::vector<std::string> Files() const {
        std::vector<std::string> f = {KvResolvePath(G_strWorkPath + rec_.GetRtfFileName(0))};
        for (int i = 0; i < rec_.GetResultCount(); ++i)
            f.push_back(KvResolvePath(G_strWorkPath + rec_.GetDxfFileName(i)));
        f.push_back(KvResolvePath(G_strWorkPath + rec_.m_strFileName + ".dat"));
        return f;
    }
    static std::vector<std::string> Bytes(const std::vector<std::string> &files) {
        std::vector<std::string> out;
        for (const std::string &f : files) {
            std::string b;
            out.push_back(KvReadBinaryFile(f, b, KvReadKindOfName(f)) ? b : std::string("<none>"));
        }
        return out;
    }
    // A first run, then a load of 250 kPa typed for the run under test.
    std::unique_ptr<CRecDlg> AfterFirstRun() {
        kv_seam::Reset();
        rec_ = CTotalData1();
        rec_.SetFileName("&KV_0007");
        std::unique_ptr<CRecDlg> first = Open();
        EXPECT_EQ(first->OnCompute(), 1);
        std::unique_ptr<CRecDlg> dlg = Open();
        dlg->Edit(1017)->setText("250");
        return dlg;
    }

    CTotalData1 rec_;
    std::string oldWork_;
    KvMessageRecorder msgs_;
    CCxView_KV cx_;
    CBbView_KV bb_;
    kv_seam::Scope seam_;
};

TEST_F(ShellRunFiles, UnwritableFileStopsTheRunWithNothingChanged) {
    const size_t last = Files().size() - 1;
    const struct {
        const char *name;
        size_t file; // index in Files()
    } cases[] = {{"book", 0}, {"first drawing", 1}, {"seventh drawing", 7}, {"data file", last}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        const std::vector<std::string> files = Files();
        const std::vector<std::string> before = Bytes(files);
        for (size_t i = 0; i < last; ++i)
            ASSERT_NE(before[i], "<none>") << files[i];
        kv_seam::DenyWrite(files[c.file]);
        KvScriptedResponder person;
        EXPECT_EQ(dlg->OnCompute(), 0);
        ASSERT_EQ(person.questions.size(), 1u);
        EXPECT_NE(person.questions[0].text.find(files[c.file]), std::string::npos)
            << person.questions[0].text;
        EXPECT_NE(person.questions[0].text.find(kKvRunNotStarted), std::string::npos);
        EXPECT_TRUE(Bytes(files) == before); // nothing removed or rewritten
        EXPECT_EQ(dlg->result(), 0);         // the dialog stays open
        EXPECT_EQ(dlg->Edit(1017)->text(), QStringLiteral("250"));
    }
}

// Every write fails from the n-th on (disk full): each result file is this run's or gone, a
// pane never shows a gone file, what is not this run's is told and the dialog stays open.
TEST_F(ShellRunFiles, FailureFromTheNthWriteLeavesNoOlderFileAndIsTold) {
    int writes = 0;
    {
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        kv_seam::Reset();
        ASSERT_EQ(dlg->OnCompute(), 1);
        writes = kv_seam::WritesSeen();
    }
    ASSERT_GT(writes, 14);
    for (const int n : {1, 2, writes / 4, writes / 2, writes - 1, writes}) {
        SCOPED_TRACE("write " + std::to_string(n));
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        const std::vector<std::string> files = Files();
        const std::vector<std::string> before = Bytes(files);
        kv_seam::FailWriteFrom(n);
        KvScriptedResponder person;
        EXPECT_EQ(dlg->OnCompute(), 0);
        kv_seam::Reset();
        EXPECT_EQ(dlg->result(), 0);
        const std::vector<std::string> after = Bytes(files);
        const auto told = [&](const std::string &file) {
            for (const KvQuestion &q : person.questions)
                if (q.text.find(kKvRunFileWriteFailed) != std::string::npos &&
                    q.text.find(file) != std::string::npos)
                    return true;
            return false;
        };
        for (size_t i = 0; i + 1 < files.size(); ++i) {
            EXPECT_TRUE(after[i] != before[i]) << "older run's file left: " << files[i];
            if (after[i] == "<none>") {
                EXPECT_TRUE(told(files[i])) << files[i];
            }
        }
        if (after.back() == before.back()) {
            EXPECT_TRUE(told(files.back()));
        }
        if (after[0] == "<none>") {
            EXPECT_TRUE(bb_.toPlainText().isEmpty());
        }
        if (after[1] == "<none>") {
            EXPECT_EQ(cx_.GetDxf(), nullptr);
        }
    }
}

// The first run's book or first drawing as another member of the group left it (0664, the
// group's), or reached through a link to another directory: the next run replaces it in place,
// keeping its mode and group, or writing through the link, which stays.
TEST_F(ShellRunFiles, AReplacedFileKeepsItsModeGroupAndLink) {
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        size_t file; // index in Files()
        bool linked;
    } cases[] = {{"group's book", 0, false},
                 {"group's drawing", 1, false},
                 {"linked book", 0, true},
                 {"linked drawing", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        const std::string path = Files()[c.file];
        std::string file = path;
        if (c.linked)
            file = kv_shared::LinkFromElsewhere(path, fs::path(G_strWorkPath) / "shared");
        else
            kv_shared::MakeGroupFile(path);
        const std::vector<std::string> before = Bytes({file});
        KvScriptedResponder person;
        EXPECT_EQ(dlg->OnCompute(), 1);
        EXPECT_TRUE(person.questions.empty());
        EXPECT_TRUE(Bytes({file}) != before); // this run's
        if (c.linked)
            EXPECT_TRUE(fs::is_symlink(path));
        else
            EXPECT_TRUE(kv_shared::KeptGroupFile(path));
    }
}

// The n-th replacement of a run fails (the rename of the book, of a drawing or of the data
// file): a drawing that is not this run's is gone, never left beside the new book, and the book
// shows the place of a missing drawing rather than the older one.
TEST_F(ShellRunFiles, AFailedDrawingLeavesNoOlderOne) {
    int renames = 0;
    {
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        kv_seam::Reset();
        ASSERT_EQ(dlg->OnCompute(), 1);
        renames = kv_seam::RenamesSeen();
    }
    ASSERT_GT(renames, 14);
    int hits = 0;
    for (int n = 1; n <= renames; ++n) {
        SCOPED_TRACE("rename " + std::to_string(n));
        std::unique_ptr<CRecDlg> dlg = AfterFirstRun();
        const std::vector<std::string> files = Files();
        const std::vector<std::string> before = Bytes(files);
        kv_seam::FailRename(n);
        KvScriptedResponder person;
        dlg->OnCompute();
        kv_seam::Reset();
        const std::vector<std::string> after = Bytes(files);
        for (size_t i = 1; i + 1 < files.size(); ++i) {
            EXPECT_TRUE(after[i] != before[i]) << "older run's drawing left: " << files[i];
            if (after[i] == "<none>" && after[0] != "<none>") {
                ++hits;
                EXPECT_TRUE(bb_.toPlainText().contains(QStringLiteral("[图形文件不存在:")));
            }
        }
    }
    EXPECT_GT(hits, 0);
}

} // namespace
