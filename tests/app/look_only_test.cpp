// A project opened without its lock (a folder its user may not write) is only looked at: the
// opening writes nothing and shows no box, and a run, a save and a removal through the project's
// names write nothing where those names lead (another user's link into a library the user may
// write), the run and the save telling why; barpick is not started, and KV says why.
#include "app/childframes.h"
#include "app/dispatch.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/projectdlgs.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/other_user.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kMaker = 4721;  // owns the project, its links and the library
constexpr uid_t kLooker = 4722; // opens the project it may not write
constexpr int kType = 0;        // 顶板, whose command the test registers
constexpr char kBoxMark = '\x1e';

// The test module's record: one value line after its tag.
class TestRecord : public CJsBaseData {
  public:
    int value = 0;
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("简图", base + ".dxf", base + ".rtf");
        return 1;
    }
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        std::fprintf(fp, "KV_TEST\n%d\n", value);
        CJsBaseData::SaveData(fp);
        return std::fclose(fp) == 0 ? 1 : 0;
    }
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        char line[300] = "";
        int ok = 0;
        if (std::fgets(line, sizeof line, fp) && std::string(line) == "KV_TEST\n" &&
            std::fscanf(fp, "%d\n", &value) == 1)
            ok = CJsBaseData::LoadData(fp);
        std::fclose(fp);
        return ok;
    }
};

class TestDlg : public QDialog {
  public:
    explicit TestDlg(QWidget *parent) : QDialog(parent) {}
    TestRecord *m_pRec = nullptr;
};

TestRecord g_rec;

class LookOnlyProject : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.SetUp();
        if (HasFatalFailure())
            return;
        root_ = env_.root.path().toStdString() + "/";
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0); // reachable for the looker
        MakeDirectory((root_ + "win/").c_str());
        ASSERT_EQ(::chmod((root_ + "win/").c_str(), 0777), 0); // the looker's settings
        G_strWorkPath.clear();
        G_bFirstOpen = 1;
        G_bSwitchVariant = 0;
        G_GongChengXinXi.Assign(nullptr);
        g_rec = TestRecord();
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [](CMainFrame &f) {
            KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_ROOF_SLAB, g_rec, &TestDlg::m_pRec);
        });
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) { return Answer(d); });
        frame_ = std::make_unique<CMainFrame>();
        frame_->show();
    }
    void TearDown() override {
        frame_.reset();
        KvReleaseWorkDirLock();
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, nullptr);
        env_.TearDown();
    }

    int Answer(QDialog *d) {
        if (auto *t = dynamic_cast<CTabKvAppCfg *>(d)) {
            const QString p = QString::fromStdString(Project());
            t->Value(1)->setText(p);
            emit t->Value(1)->textEdited(p);
            return IDOK;
        }
        if (auto *n = dynamic_cast<CDlgNeiRong *>(d)) {
            for (int i = 0; i < n->List()->count(); ++i)
                n->List()->item(i)->setSelected(i == kType);
            n->OkButton()->click();
            return IDOK;
        }
        if (auto *t = dynamic_cast<TestDlg *>(d))
            return onDialog_ ? onDialog_(*t) : IDCANCEL;
        return IDCANCEL;
    }
    CItemBar *Bar() const {
        for (QMdiSubWindow *w : frame_->MdiArea()->subWindowList())
            if (auto *f = qobject_cast<CSplitterFrame *>(w))
                return qobject_cast<CItemBar *>(f->ItemBar());
        return nullptr;
    }
    std::string Project() const { return root_ + "P/"; }
    std::string Library() const { return root_ + "lib/"; }

    // The maker's 0755 project listing item 1 of the type, without its information file (an
    // opening that may write adds it); the item's data file and a solver's file are the maker's
    // links into the maker's 0777 library, whose files are 0666.
    void MakeProject() {
        for (const std::string &d : {Project(), Library()})
            fs::create_directories(d);
        CGongCheng prj;
        prj.m_nSelected[kType] = 1;
        prj.m_nCount[kType] = 1;
        prj.m_nNumber[kType][0] = 1;
        ASSERT_TRUE(KvWriteBinaryFile(Project() + CGongCheng::kFileName, prj.ToBytes()));
        TestRecord rec;
        rec.value = 200;
        rec.m_strName = "顶板 1";
        ASSERT_EQ(rec.SaveData((Library() + "&KV_0001.DAT").c_str()), 1);
        ASSERT_TRUE(KvWriteTextFile(Library() + "FORCE.FB", "earlier forces\n"));
        for (const char *name : {"&KV_0001.DAT", "FORCE.FB"}) {
            const std::string f = Library() + name;
            ASSERT_EQ(::chown(f.c_str(), kMaker, kMaker), 0);
            ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
            fs::create_symlink(f, Project() + name);
            ASSERT_EQ(::lchown((Project() + name).c_str(), kMaker, kMaker), 0);
        }
        ASSERT_EQ(::chown((Project() + CGongCheng::kFileName).c_str(), kMaker, kMaker), 0);
        for (const std::string &d : {Project(), Library()})
            ASSERT_EQ(::chown(d.c_str(), kMaker, kMaker), 0);
        ASSERT_EQ(::chmod(Project().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(Library().c_str(), 0777), 0);
    }

    KvAppTestEnv env_;
    std::string root_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
    std::function<int(TestDlg &)> onDialog_;
};
} // namespace

TEST_F(LookOnlyProject, WritesNothingWhereItsNamesLeadAndSaysWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs users of other uids";
    MakeProject();
    const auto project = DirBytes(Project());
    const auto library = DirBytes(Library());

    // In the item's dialog: the check before a run, the removal a solver makes first, then the
    // item changed and 是 to the save question.
    onDialog_ = [](TestDlg &d) {
        KvRunFiles run(*d.m_pRec, ItemDataPath(d.m_pRec->m_strFileName));
        run.CheckWritable();
        RemoveFile_InWorkPath("FORCE.FB");
        d.m_pRec->value = 250;
        KvMessageBox("保存前", std::string(), MB_OK); // a mark between the boxes
        return IDCANCEL;
    };
    // Said by the looker: whether the project opened, marked, with no box; then every box after a
    // mark.
    const std::string said = kv_user::Run({kLooker, kLooker, {}}, [&] {
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        std::string s = std::string(frame_->m_bProjectOpen ? "open" : "closed") +
                        (KvOpenedWorkDirLookOnly() ? " look-only " : " ") +
                        std::to_string(responder_.questions.size()) + " " +
                        std::to_string(G_GongCheng.m_nCount[kType]);
        if (CItemBar *bar = Bar())
            bar->OnCommand(CItemBar::ID_COMPUTE);
        responder_.Answer(IDYES);
        AskSaveChanges(&g_rec);
        OnRebarSelection(*frame_);
        for (const auto &q : responder_.questions)
            s += kBoxMark + q.text;
        return s;
    });
    // Nothing of the project or the library changed: no information file, no record, no forces.
    EXPECT_TRUE(DirBytes(Project()) == project) << "a file of the project changed or came";
    EXPECT_EQ(DirBytes(Library()), library);
    const std::string state = said.substr(0, said.find(kBoxMark));
    EXPECT_EQ(state, "open look-only 0 1") << "opened and marked without a box";
    std::vector<std::string> boxes;
    for (size_t at = said.find(kBoxMark); at != std::string::npos;) {
        const size_t next = said.find(kBoxMark, at + 1);
        boxes.push_back(said.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    // The run's check, the mark, the save question, the save's failure, barpick.
    ASSERT_EQ(boxes.size(), 5u) << said;
    const std::string words = kKvLookOnlyText;
    EXPECT_NE(boxes[0].find(words), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(kKvRunNotStarted), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], "保存前");
    EXPECT_NE(boxes[3].find("数据文件保存失败"), std::string::npos) << boxes[3];
    EXPECT_NE(boxes[3].find(words), std::string::npos) << boxes[3];
    EXPECT_NE(boxes[4].find(words), std::string::npos) << boxes[4];
    EXPECT_NE(boxes[4].find("选筋程序没有启动"), std::string::npos) << boxes[4];
}

// In a project only looked at, 新增 and 删除 are refused before anything changes, each with one
// box that says what to do: the item list stays as on disk, no dialog opens, nothing is asked,
// 退出 says nothing more, and the title says the project is only looked at.
TEST_F(LookOnlyProject, AddAndDeleteLeaveTheListAsOnDiskAndTheTitleSaysLookOnly) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs users of other uids";
    MakeProject();
    const auto project = DirBytes(Project());
    const std::string said = kv_user::Run({kLooker, kLooker, {}}, [&] {
        int dialogs = 0;
        onDialog_ = [&dialogs](TestDlg &) {
            ++dialogs;
            return IDCANCEL;
        };
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        std::string s = frame_->windowTitle().toStdString();
        CItemBar *bar = Bar();
        if (!bar)
            return s + kBoxMark + "no item window";
        responder_.questions.clear();
        bar->OnCommand(CItemBar::ID_ADD);
        bar->Items()->setCurrentIndex(0);
        bar->OnCommand(CItemBar::ID_DELETE);
        s += kBoxMark + std::to_string(G_GongCheng.m_nCount[kType]) +
             std::to_string(bar->Items()->count()) + std::to_string(dialogs);
        frame_->close(); // 退出: no third box
        for (const auto &q : responder_.questions)
            s += kBoxMark + q.text;
        return s;
    });
    EXPECT_TRUE(DirBytes(Project()) == project) << "a file of the project changed or came";
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t next = said.find(kBoxMark, at);
        parts.push_back(said.substr(at, next == std::string::npos ? next : next - at));
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    ASSERT_EQ(parts.size(), 4u) << said;
    const std::string mark = kKvLookOnlyTitleMark;
    EXPECT_EQ(parts[0].rfind(mark), parts[0].size() - mark.size()) << parts[0];
    EXPECT_EQ(parts[1], "110") << "one item, in the list and the window; no dialog";
    for (const std::string &box : {parts[2], parts[3]}) {
        EXPECT_NE(box.find(kKvLookOnlyText), std::string::npos) << box;
        EXPECT_NE(box.find("复制到自己"), std::string::npos) << box;
    }
}
