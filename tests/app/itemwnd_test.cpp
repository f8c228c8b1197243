// Item-type windows add, delete and compute items through the command dispatch, bind module records
// as the handler patterns say, show results and export them, and use file names from data files
// only inside the work directory.
#include "app/baobiao.h"
#include "app/bbdoc_kv.h"
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/printsetup.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "tests/support/messages.h"
#include "tests/support/other_user.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The test module's record: one value line after its tag; two results named
// after the file base.
class TestRecord : public CJsBaseData {
  public:
    int value = 0;
    int loads = 0, saves = 0;
    int SetFileName(const std::string &base) override {
        m_strFileName = base;
        ClearResults();
        AddResult("简图", base + ".dxf", base + ".rtf");
        AddResult("内力图", base + "_1.dxf", base + ".rtf");
        return 1;
    }
    int SaveData(const char *path) override {
        ++saves;
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        std::fprintf(fp, "KV_TEST\n%d\n", value);
        CJsBaseData::SaveData(fp);
        return std::fclose(fp) == 0 ? 1 : 0;
    }
    int LoadData(const char *path) override {
        ++loads;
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

// What a dialog of the test module saw when it opened.
struct Seen {
    int runs = 0;
    int newItem = -1;
    std::string name, base;
    bool dataExisted = false;
    int value = 0;
};

// A drawing of two lines.
void WriteDxf(const std::string &path) {
    CBase_SGT d;
    d.Write_Line(0, 0, 0, 100, 0, 0, 0, nullptr, nullptr, nullptr);
    d.Write_Line(100, 0, 0, 100, 50, 0, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str(), 1), 1);
}

// The user's own runtime directory, private, for the time of a scope.
struct RuntimeDir {
    explicit RuntimeDir(KvAppTestEnv &env)
        : path(env.root.path().toStdString() + "/run"), old(qgetenv("XDG_RUNTIME_DIR")) {
        QDir().mkpath(QString::fromStdString(path));
        QFile::setPermissions(QString::fromStdString(path),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path));
    }
    ~RuntimeDir() {
        if (old.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old);
    }
    RuntimeDir(const RuntimeDir &) = delete;
    RuntimeDir &operator=(const RuntimeDir &) = delete;
    const std::string path;
    const QByteArray old;
};

class ItemWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.SetUp();
        if (HasFatalFailure())
            return;
        g_rec = TestRecord();
        InstallProjectReport();

        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [](CMainFrame &f) {
            KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_ROOF_SLAB, g_rec, &TestDlg::m_pRec);
        });
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) -> int {
            auto *t = dynamic_cast<TestDlg *>(d);
            if (!t)
                return IDCANCEL;
            ++seen_.runs;
            seen_.newItem = frame_->m_bNewItem;
            seen_.name = t->m_pRec->m_strName;
            seen_.base = t->m_pRec->m_strFileName;
            seen_.dataExisted = ItemDataExists(seen_.base) != 0;
            seen_.value = t->m_pRec->value;
            return onDialog_ ? onDialog_(*t) : IDCANCEL;
        });
        frame_ = std::make_unique<CMainFrame>();
        frame_->m_bProjectOpen = 1;
        frame_->show();
    }
    void TearDown() override {
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, nullptr);
        RegisterCalcCommand(kvid::ID_CALC_CROSS_BEAMS, nullptr);
        frame_.reset();
        env_.TearDown();
    }

    void OpenTypes(std::initializer_list<int> types) {
        for (int t : types)
            G_GongCheng.m_nSelected[t] = 1;
        frame_->OnProjectMode();
    }
    CKvChildFrame *Child(int k) const {
        return qobject_cast<CKvChildFrame *>(frame_->MdiArea()->subWindowList().at(k));
    }
    CItemBar *Bar(int k) const {
        auto *f = qobject_cast<CSplitterFrame *>(Child(k));
        return f ? qobject_cast<CItemBar *>(f->ItemBar()) : nullptr;
    }
    static QStringList Texts(const QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // A module compute: the item's report and drawings in the work directory.
    static int Compute(TestDlg &d) {
        const std::string base = d.m_pRec->m_strFileName;
        WriteDxf(G_strWorkPath + base + ".dxf");
        WriteDxf(G_strWorkPath + base + "_1.dxf");
        KvWriteTextFile(G_strWorkPath + base + ".rtf", "报告 " + base + "\n");
        d.m_pRec->SaveData(ItemDataPath(base).c_str());
        return IDOK;
    }

    // Data changed and saved in the dialog ("返回" answered with Yes), nothing computed.
    static int SaveChanged(TestDlg &d) {
        d.m_pRec->value += 100;
        d.m_pRec->SaveData(ItemDataPath(d.m_pRec->m_strFileName).c_str());
        return IDCANCEL;
    }

    KvAppTestEnv env_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
    Seen seen_;
    std::function<int(TestDlg &)> onDialog_;
};

TEST_F(ItemWindows, AddComputeAndDeleteItems) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Items()->count(), 0);

    // A new item's data file exists before its dialog opens; computed, the item stays.
    g_rec.value = 5;
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.runs, 1);
    EXPECT_EQ(seen_.newItem, 1);
    EXPECT_EQ(seen_.name, "顶板 1");
    EXPECT_EQ(seen_.base, "&KV_0001");
    EXPECT_TRUE(seen_.dataExisted);
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1);
    EXPECT_EQ(Texts(bar->Items()), QStringList{QStringLiteral("01  顶板 1(&KV_0001.DAT)")});
    EXPECT_EQ(bar->Items()->currentIndex(), 0);
    EXPECT_EQ(Texts(bar->Results()),
              (QStringList{QStringLiteral("简图"), QStringLiteral("内力图")}));
    onDialog_ = nullptr;

    g_rec.value = 9;
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.name, "顶板 2");
    EXPECT_EQ(bar->Items()->currentIndex(), 1);
    EXPECT_EQ(bar->Items()->itemText(1), QStringLiteral("02  顶板 2(&KV_0002.DAT)"));

    onDialog_ = nullptr;
    // Computing the first item loads its data file (value 5) as an old item.
    bar->Items()->setCurrentIndex(0);
    bar->OnCommand(CItemBar::ID_COMPUTE);
    EXPECT_EQ(seen_.runs, 3);
    EXPECT_EQ(seen_.newItem, 0);
    EXPECT_EQ(seen_.base, "&KV_0001");
    EXPECT_EQ(seen_.value, 5);

    // Deleting asks, removes the item from the project and keeps its data file.
    bar->Items()->setCurrentIndex(0);
    responder_.Answer(IDYES);
    bar->OnCommand(CItemBar::ID_DELETE);
    ASSERT_FALSE(responder_.questions.empty());
    EXPECT_EQ(responder_.questions.back().text, "是否真要删除 01  顶板 1(&KV_0001.DAT)?");
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1);
    EXPECT_EQ(G_GongCheng.m_nNumber[0][0], 2);
    EXPECT_TRUE(ItemDataExists("&KV_0001"));
    // The display name follows the position in the list, not the number.
    bar->Items()->setCurrentIndex(0);
    bar->OnCommand(CItemBar::ID_COMPUTE);
    EXPECT_EQ(frame_->m_strItemName, "顶板 1");
    EXPECT_EQ(seen_.base, "&KV_0002");
    EXPECT_EQ(seen_.value, 9);

    // Answering No deletes nothing.
    responder_.Answer(IDNO);
    bar->OnCommand(CItemBar::ID_DELETE);
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1);
}

// "新增" and then Esc: the new item goes with its data file; changed and saved in its dialog it
// stays, as a computed one does. After "删除" of the last item the list shows one that remains.
TEST_F(ItemWindows, CancelledNewItemIsGoneAndDeleteLeavesARemainingItemChosen) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0001, computed
    onDialog_ = nullptr;              // Esc at once
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.base, "&KV_0002");
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1);
    EXPECT_FALSE(ItemDataExists("&KV_0002"));
    EXPECT_EQ(Texts(bar->Items()), QStringList{QStringLiteral("01  顶板 1(&KV_0001.DAT)")});
    EXPECT_EQ(bar->Items()->currentIndex(), 0);

    onDialog_ = SaveChanged;
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.base, "&KV_0002");
    EXPECT_EQ(G_GongCheng.m_nCount[0], 2);
    EXPECT_TRUE(ItemDataExists("&KV_0002"));
    EXPECT_EQ(bar->Items()->currentIndex(), 1);

    // Deleting the last item: the one before it is chosen and shown.
    onDialog_ = nullptr;
    responder_.Answer(IDYES);
    bar->OnCommand(CItemBar::ID_DELETE);
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1);
    EXPECT_EQ(bar->Items()->currentIndex(), 0);
    EXPECT_EQ(bar->Items()->currentText(), QStringLiteral("01  顶板 1(&KV_0001.DAT)"));
    EXPECT_EQ(bar->Results()->count(), 2);
    EXPECT_TRUE(G_pBbView->toPlainText().contains(QStringLiteral("报告 &KV_0001")));
    // Deleting the only one leaves an empty list.
    responder_.Answer(IDYES);
    bar->OnCommand(CItemBar::ID_DELETE);
    EXPECT_EQ(bar->Items()->count(), 0);
    EXPECT_EQ(bar->Items()->currentIndex(), -1);
}

// A new item left with its data unchanged and nothing computed is kept with every file it left:
// any file of its number that was not there when its data were first written (the layout editor's
// model and its refused copies among them). One that left nothing goes with the files it had.
TEST_F(ItemWindows, NewItemIsKeptWithEveryFileOfItsNumberItLeft) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    struct Case {
        const char *what;
        std::vector<std::string> endings; // after the item base
        bool kept;
    } cases[] = {
        {"nothing", {}, false},
        {"the editor's model", {"_KV_StrLdA-1.DAT", "_KV_StrLdA-1.JD"}, true},
        {"a refused model's copy", {"_KV_StrLdA-1.DAT.bad"}, true},
        {"a file of its number in another case", {".txt"}, true},
    };
    std::map<std::string, std::string> left; // every file a kept item left, with its bytes
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int count = G_GongCheng.m_nCount[0];
        std::string base;
        onDialog_ = [&](TestDlg &d) {
            base = d.m_pRec->m_strFileName;
            for (const std::string &ending : c.endings) {
                std::string name = base + ending;
                if (ending == ".txt")
                    name[1] = 'k', name[2] = 'v';
                left[name] = "model of " + name + "\r\n";
                EXPECT_TRUE(KvWriteBinaryFile(G_strWorkPath + name, left[name]));
            }
            return IDCANCEL;
        };
        bar->OnCommand(CItemBar::ID_ADD);
        EXPECT_TRUE(responder_.questions.empty());
        EXPECT_EQ(G_GongCheng.m_nCount[0], count + (c.kept ? 1 : 0));
        if (c.kept)
            left[base + ".dat"] = ReadRaw(G_strWorkPath + base + ".dat");
        else
            EXPECT_FALSE(QFile::exists(QString::fromStdString(G_strWorkPath + base + ".dat")));
        std::vector<KvItemFile> files;
        ASSERT_TRUE(ItemFilesInWorkDir(files));
        EXPECT_EQ(files.size(), left.size());
        for (const auto &[name, bytes] : left)
            EXPECT_EQ(ReadRaw(G_strWorkPath + name), bytes) << name;
    }
    EXPECT_EQ(Texts(bar->Items()).size(), 3);
}

// A new item dropped whose data file had become a link to a file with the same bytes (its maker's
// own, so the link is followed): the item's name goes, the link as a link, whoever made it; the
// file it led to stays as it was. Run as a member of another uid, whom file modes bind as they
// bind any member (root may write every file).
TEST_F(ItemWindows, ADroppedItemsFilesLoseTheirNamesNeverTheFileALinkLeadsTo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    constexpr uid_t kMember = 4712, kColleague = 4713;
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    // The bytes the item's data file gets at its first write, from an item added and dropped.
    std::string data, base;
    onDialog_ = [&](TestDlg &d) {
        base = d.m_pRec->m_strFileName;
        data = ReadRaw(ItemDataPath(base));
        return IDCANCEL;
    };
    bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_EQ(G_GongCheng.m_nCount[0], 0);
    ASSERT_FALSE(data.empty());
    const std::string dataName = base + ".dat";

    namespace fs = std::filesystem;
    const fs::path work = G_strWorkPath, root = work.parent_path().parent_path();
    ::chmod(root.c_str(), 0755);
    ASSERT_EQ(::chown(work.c_str(), kMember, kMember), 0);
    const fs::path stage = root / "stage", lib = root / "lib";
    struct Row {
        const char *what;
        uid_t owner; // of the link and the file it names
    };
    for (const Row &r :
         {Row{"this user's link", kMember}, Row{"another member's link", kColleague}}) {
        SCOPED_TRACE(r.what);
        for (const fs::path &d : {stage, lib}) {
            fs::remove_all(d);
            fs::create_directory(d);
        }
        ASSERT_EQ(::chown(stage.c_str(), kMember, kMember), 0);
        ASSERT_EQ(::chown(lib.c_str(), r.owner, r.owner), 0);
        WriteRaw(lib / "data", data);
        ASSERT_EQ(::chown((lib / "data").c_str(), r.owner, r.owner), 0);
        ASSERT_EQ(::chmod((lib / "data").c_str(), 0644), 0);
        fs::create_symlink(lib / "data", stage / dataName);
        ASSERT_EQ(::lchown((stage / dataName).c_str(), r.owner, r.owner), 0);

        // The member adds an item; its data file, as first written, becomes the link.
        onDialog_ = [&](TestDlg &d) {
            const bool same = ReadRaw(ItemDataPath(d.m_pRec->m_strFileName)) == data;
            fs::rename(stage / dataName, work / dataName);
            return same ? IDCANCEL : IDOK;
        };
        const std::string said = kv_user::Run({kMember, kMember, {}}, [&] {
            bar->OnCommand(CItemBar::ID_ADD);
            return std::to_string(G_GongCheng.m_nCount[0]);
        });
        EXPECT_EQ(said, "0") << "the item is dropped";
        EXPECT_FALSE(fs::exists(fs::symlink_status(work / dataName)));
        EXPECT_EQ(ReadRaw(lib / "data"), data);
        fs::remove(work / dataName);
    }
}

// Another writer of the project file deleted items 1 and 2 while this window computed item 1 and
// only looked at item 2 (its dialog left without a write): item 1 stays in the list, named in the
// box, and item 2 goes.
TEST_F(ItemWindows, AnItemComputedHereOutlivesAnotherWritersDeletionOfIt) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD);
    bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_EQ(G_GongCheng.m_nCount[0], 2);
    G_GongCheng.m_bAutoWrite = 1; // as an open project, read or written here last now
    ASSERT_EQ(G_GongCheng.WritePrj(), 1);

    CGongCheng other;
    ASSERT_EQ(other.ReadPrj(), 1);
    ASSERT_EQ(other.DeleteItem(0, 0), 1);
    ASSERT_EQ(other.DeleteItem(0, 0), 1);
    ASSERT_EQ(other.WritePrj(), 1);

    bar->Items()->setCurrentIndex(0);
    bar->OnCommand(CItemBar::ID_COMPUTE); // item 1, computed again
    onDialog_ = nullptr;
    bar->Items()->setCurrentIndex(1);
    bar->OnCommand(CItemBar::ID_COMPUTE); // item 2, looked at
    responder_.questions.clear();
    ASSERT_EQ(G_GongCheng.WritePrj(), 1);

    CGongCheng back;
    ASSERT_EQ(back.ReadPrj(), 1);
    EXPECT_EQ(back.m_nCount[0], 1);
    EXPECT_EQ(back.m_nNumber[0][0], 1);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("保留项目1"), std::string::npos)
        << responder_.questions[0].text;
    G_GongCheng.m_bAutoWrite = 0;
}

// A new item takes a number that no file of the work directory uses, so what another item left
// there is never taken over, shown or removed as the new one's.
TEST_F(ItemWindows, NewItemWithoutDataFileIsRemovedAndOtherItemsFilesStay) {
    OpenTypes({2}); // 底板: no module in this test
    CItemBar *bar = Bar(0);
    ASSERT_NE(bar, nullptr);
    // A data file left behind by a deleted item of number 1.
    const std::string old = "KV_TEST\n3\n##Name,旧项目\n##End\n";
    ASSERT_TRUE(KvWriteBinaryFile(G_strWorkPath + "&KV_0001.DAT", old));
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(G_GongCheng.m_nCount[2], 0);
    EXPECT_EQ(ReadRaw(G_strWorkPath + "&KV_0001.DAT"), old);
    EXPECT_EQ(bar->Items()->count(), 0);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("底板"), std::string::npos);
}

// A project file that is refused or missing opens an empty project beside the items' files:
// "新增" and "取消" leave every one of them byte for byte, at this opening and at the next one
// (which reads the empty project file written at this one).
TEST_F(ItemWindows, ItemFilesSurviveAProjectFileThatIsRefusedOrMissing) {
    CGongCheng good; // items 1 and 2 of 顶板
    good.m_nSelected[0] = 1;
    good.m_nCount[0] = 2;
    good.m_nNumber[0][0] = 1;
    good.m_nNumber[0][1] = 2;
    const std::string prj = good.ToBytes();
    std::string count101 = prj;
    count101[250] = 101; // count[0], little-endian
    struct Spoil {
        const char *name;
        const char *bytes; // nullptr: no project file
        std::size_t size;
    } const spoils[] = {
        {"truncated", prj.data(), 10000},
        {"count out of range", count101.data(), count101.size()},
        {"empty", "", 0},
        {"missing", nullptr, 0},
    };
    const std::vector<std::pair<std::string, std::string>> items = {
        {"&KV_0001.DAT",
         "KV_TEST\n7\n##Name,顶板 1\n##ChaXun,板,&KV_0001_BAN.DXF,&KV_0001_BAN.RTF\n"},
        {"&KV_0001_BAN.RTF", "{\\rtf1 book}"},
        {"&KV_0001_BAN.DXF", "0\nEOF\n"},
        {"&KV_0001_KV_StrLdA-1.DAT", "LAYOUT,1\nEND\n"},
        {"&kv_0002.dat", "KV_TEST\n8\n##Name,顶板 2\n"},
    };
    const std::string root = G_strWorkPath;
    int k = 0;
    for (const Spoil &c : spoils) {
        SCOPED_TRACE(c.name);
        G_strWorkPath = root + "p" + std::to_string(++k) + "/";
        ASSERT_TRUE(MakeDirectory(G_strWorkPath.c_str()));
        for (const auto &[name, bytes] : items)
            ASSERT_TRUE(KvWriteBinaryFile(G_strWorkPath + name, bytes));
        if (c.bytes) {
            ASSERT_TRUE(
                KvWriteBinaryFile(G_strWorkPath + "Kavrell.PRJ", std::string(c.bytes, c.size)));
        }
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            responder_.questions.clear();
            ASSERT_EQ(G_GongCheng.ReadPrj(), opening == 1 ? 0 : 1);
            if (opening == 1) { // said at the opening: the files found are kept
                ASSERT_EQ(responder_.questions.size(), 1u);
                EXPECT_NE(responder_.questions[0].text.find("5个项目文件"), std::string::npos);
                EXPECT_NE(responder_.questions[0].text.find("读数据"), std::string::npos);
            } else {
                EXPECT_TRUE(responder_.questions.empty());
            }
            G_GongCheng.m_nSelected[0] = 1;
            ASSERT_EQ(G_GongCheng.WritePrj(), 1); // as the opening writes it
            OpenTypes({0});
            onDialog_ = nullptr; // 取消 at once
            Bar(0)->OnCommand(CItemBar::ID_ADD);
            EXPECT_EQ(seen_.base, "&KV_0003");
            EXPECT_EQ(G_GongCheng.m_nCount[0], 0);
            for (const auto &[name, bytes] : items)
                EXPECT_EQ(ReadRaw(G_strWorkPath + name), bytes) << name;
            EXPECT_FALSE(ItemDataExists("&KV_0003"));
        }
    }
}

// Item 2 deleted from a good project, its data file and book left: the next new item is written
// under a number that no file uses, and item 2's files stay as they were.
TEST_F(ItemWindows, NewItemAfterADeletionKeepsTheDeletedItemsFiles) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    for (int i = 0; i < 3; ++i)
        bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_EQ(G_GongCheng.m_nCount[0], 3);
    bar->Items()->setCurrentIndex(1);
    responder_.Answer(IDYES);
    bar->OnCommand(CItemBar::ID_DELETE);
    ASSERT_EQ(G_GongCheng.m_nCount[0], 2);
    std::map<std::string, std::string> left;
    for (const char *name : {"&KV_0002.dat", "&KV_0002.rtf", "&KV_0002.dxf", "&KV_0002_1.dxf"})
        left[name] = ReadRaw(G_strWorkPath + name);
    ASSERT_FALSE(left["&KV_0002.dat"].empty());

    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.base, "&KV_0004");
    EXPECT_EQ(G_GongCheng.m_nNumber[0][2], 4);
    EXPECT_TRUE(ItemDataExists("&KV_0004"));
    for (const auto &[name, bytes] : left)
        EXPECT_EQ(ReadRaw(G_strWorkPath + name), bytes) << name;
}

// "新增" where no number can be given adds nothing, opens no dialog and says why.
TEST_F(ItemWindows, AddSaysWhyNoNumberCanBeGiven) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    struct Case {
        const char *name, *said;
        std::function<void()> make;
    } const cases[] = {
        {"work directory not listable", "读不出文件列表", [] { G_strWorkPath += "gone/"; }},
        {"all 5000 numbers used", "1~5000",
         [] {
             for (int t = 1; t < 50; ++t) {
                 G_GongCheng.m_nCount[t] = t == 49 ? 99 : 100;
                 for (int i = 0; i < G_GongCheng.m_nCount[t]; ++i)
                     G_GongCheng.m_nNumber[t][i] = 100 * t + i + 1;
             }
             for (int i = 0; i < 100; ++i)
                 G_GongCheng.m_nNumber[0][i] = 0;
             // 1..100 and 5000 are held by files of the work directory
             for (int n = 1; n <= 100; ++n) {
                 char name[32];
                 std::snprintf(name, sizeof name, "&KV_%04d.DAT", n);
                 KvWriteBinaryFile(G_strWorkPath + name, "x");
             }
             KvWriteBinaryFile(G_strWorkPath + "&KV_5000_BAN.RTF", "x");
         }},
    };
    const std::string work = G_strWorkPath;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        G_strWorkPath = work;
        G_GongCheng.Clear();
        c.make();
        responder_.questions.clear();
        bar->OnCommand(CItemBar::ID_ADD);
        EXPECT_EQ(seen_.runs, 0);
        EXPECT_EQ(G_GongCheng.m_nCount[0], 0);
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find(c.said), std::string::npos);
    }
    G_strWorkPath = work;
}

TEST_F(ItemWindows, FullTypeAddsNothingAndComputeNeedsAnItem) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    bar->OnCommand(CItemBar::ID_COMPUTE);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_EQ(responder_.questions[0].text, "请先点“增加”按钮增加一个项目，再点计算。");

    G_GongCheng.m_nCount[0] = CGongCheng::kItemsPerType;
    for (int i = 0; i < CGongCheng::kItemsPerType; ++i)
        G_GongCheng.m_nNumber[0][i] = i + 1;
    bar->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.runs, 0);
    EXPECT_EQ(G_GongCheng.m_nCount[0], CGongCheng::kItemsPerType);
    EXPECT_FALSE(ItemDataExists("&KV_0101"));
}

TEST_F(ItemWindows, ResultsAreShownAndExported) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_EQ(bar->Results()->count(), 2);

    bar->OnItemChanged();
    ASSERT_NE(G_pCxView, nullptr);
    EXPECT_EQ(G_pCxView, Child(0)->DrawingView());
    ASSERT_NE(G_pCxView->GetDxf(), nullptr);
    EXPECT_EQ(G_pCxView->GetDxf()->EntityCount(), 2);
    EXPECT_TRUE(G_pBbView->toPlainText().contains(QStringLiteral("报告 &KV_0001")));

    // The report goes to the word processor as a copy in the user's own temporary directory
    // (not the project, nor the shared one, where another user could hold the name), opened
    // after it was written; so does the drawing to the CAD program.
    const RuntimeDir run(env_);
    bar->OnCommand(CItemBar::ID_TO_WORD);
    ASSERT_EQ(responder_.opened.size(), 1u);
    const std::string doc = run.path + "/VnPrint2.doc";
    EXPECT_EQ(responder_.opened[0], doc);
    EXPECT_TRUE(FileCompare(doc.c_str(), (G_strWorkPath + "&KV_0001.rtf").c_str()));
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "VnPrint2.doc").c_str()));

    bar->OnCommand(CItemBar::ID_TO_CAD);
    ASSERT_EQ(responder_.opened.size(), 2u);
    const std::string temp = run.path + "/~tb50~.dxf";
    EXPECT_EQ(responder_.opened[1], temp);
    EXPECT_TRUE(FileCompare(temp.c_str(), (G_strWorkPath + "&KV_0001.dxf").c_str()));

    // When none of the ten names can be written, nothing is opened, and the cause is told.
    std::string stem = run.path + "/VnPrint2";
    for (int k = 0; k < 10; ++k, stem += '0') {
        std::remove((stem + ".doc").c_str());
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(stem + ".doc")));
    }
    responder_.questions.clear();
    bar->OnCommand(CItemBar::ID_TO_WORD);
    EXPECT_EQ(responder_.opened.size(), 2u);
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &told = responder_.questions[0].text;
    EXPECT_NE(told.find("不能写入"), std::string::npos) << told;
    EXPECT_NE(told.find(stem.substr(0, stem.size() - 1) + ".doc"), std::string::npos) << told;
    EXPECT_NE(told.find("没有打开计算书"), std::string::npos) << told;

    // So for the CAD program's copy.
    std::remove(temp.c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp)));
    responder_.questions.clear();
    bar->OnCommand(CItemBar::ID_TO_CAD);
    EXPECT_EQ(responder_.opened.size(), 2u);
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &toldCad = responder_.questions[0].text;
    EXPECT_NE(toldCad.find(temp), std::string::npos) << toldCad;
    EXPECT_NE(toldCad.find("没有插入图形"), std::string::npos) << toldCad;
}

// Choosing an item whose book is missing, empty or was never computed shows a line saying it
// must be computed, and no drawing: never the book or drawing of the item shown before.
TEST_F(ItemWindows, AnItemWithoutABookNeverShowsAnotherItemsBook) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0001
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0002
    onDialog_ = nullptr;
    const std::string second = G_strWorkPath + "&KV_0002";
    struct Row {
        const char *what;
        std::function<void()> spoil;
    } const rows[] = {
        {"missing",
         [&] {
             std::remove((second + ".rtf").c_str());
             std::remove((second + ".dxf").c_str());
         }},
        {"empty",
         [&] {
             ASSERT_TRUE(KvWriteBinaryFile(second + ".rtf", std::string()));
             ASSERT_TRUE(KvWriteBinaryFile(second + ".dxf", std::string()));
         }},
        {"never computed",
         [&] { ASSERT_TRUE(KvWriteTextFile(second + ".dat", "KV_TEST\n9\n##Name,顶板 2\n")); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        r.spoil();
        bar->Items()->setCurrentIndex(0);
        bar->OnItemChanged();
        ASSERT_TRUE(G_pBbView->toPlainText().contains(QStringLiteral("报告 &KV_0001")));
        ASSERT_NE(G_pCxView->GetDxf(), nullptr);
        ASSERT_EQ(G_pCxView->GetDxf()->EntityCount(), 2);

        bar->Items()->setCurrentIndex(1);
        bar->OnItemChanged();
        EXPECT_EQ(G_pBbView->toPlainText().trimmed(),
                  QStringLiteral("项目“顶板 2”没有计算书（需要先计算）。"));
        EXPECT_TRUE(G_pBbView->GetDocument()->GetPathName().empty()) << "a save asks for a name";
        EXPECT_TRUE(!G_pCxView->GetDxf() || G_pCxView->GetDxf()->EntityCount() == 0);
    }
}

// 计算 that wrote nothing, refused (a project only looked at: its files may not be written) or
// cancelled, leaves the item's book and drawing on disk: the views show them after, as choosing the
// item does, never blank.
TEST_F(ItemWindows, AComputeThatWroteNothingShowsTheBookOnDiskAfter) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0001 with its book and drawings, not shown
    struct Row {
        const char *what;
        bool lookOnly;
        std::function<int(TestDlg &)> dialog;
    } const rows[] = {
        {"cancelled", false, [](TestDlg &) { return IDCANCEL; }},
        {"refused", true,
         [](TestDlg &d) {
             const KvRunFiles files(*d.m_pRec, ItemDataPath(d.m_pRec->m_strFileName));
             EXPECT_FALSE(files.CheckWritable());
             return IDCANCEL;
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        G_pBbView->ClearText();
        G_pCxView->ClearDrawing();
        if (r.lookOnly) {
            KvNoteOpenedWorkDir(G_strWorkPath);
            KvMarkOpenedWorkDirLookOnly();
        }
        responder_.questions.clear();
        const int runs = seen_.runs;
        onDialog_ = r.dialog;
        bar->OnCommand(CItemBar::ID_COMPUTE);
        KvForgetOpenedWorkDir();
        EXPECT_EQ(seen_.runs, runs + 1);
        EXPECT_EQ(responder_.questions.size(), r.lookOnly ? 1u : 0u);
        EXPECT_EQ(G_pBbView->toPlainText().trimmed(), QStringLiteral("报告 &KV_0001"));
        ASSERT_NE(G_pCxView->GetDxf(), nullptr);
        EXPECT_EQ(G_pCxView->GetDxf()->EntityCount(), 2);
    }
}

// WORD and 插入CAD on an item without a book or drawing (emptied by a run that could not remove
// them, missing, never computed) write no copy and open nothing: each says, as the item's line in
// the view does, that the item has none.
TEST_F(ItemWindows, ExportsOfAnItemWithoutResultsWriteNothingAndSaySo) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0001
    onDialog_ = nullptr;
    const std::string item = G_strWorkPath + "&KV_0001";
    struct Row {
        const char *what;
        std::function<void()> spoil;
    } const rows[] = {
        {"emptied",
         [&] {
             ASSERT_TRUE(KvWriteBinaryFile(item + ".rtf", std::string()));
             ASSERT_TRUE(KvWriteBinaryFile(item + ".dxf", std::string()));
         }},
        {"missing",
         [&] {
             std::remove((item + ".rtf").c_str());
             std::remove((item + ".dxf").c_str());
         }},
        {"never computed",
         [&] { ASSERT_TRUE(KvWriteTextFile(item + ".dat", "KV_TEST\n5\n##Name,顶板 1\n")); }},
    };
    const RuntimeDir run(env_);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        r.spoil();
        bar->OnItemChanged();
        responder_.questions.clear();
        bar->OnCommand(CItemBar::ID_TO_WORD);
        bar->OnCommand(CItemBar::ID_TO_CAD);
        EXPECT_TRUE(responder_.opened.empty());
        for (const std::string &copy :
             {run.path + "/VnPrint2.doc", run.path + "/~tb50~.dxf", G_strWorkPath + "VnPrint2.doc"})
            EXPECT_FALSE(if_file_exist(copy.c_str())) << copy;
        ASSERT_EQ(responder_.questions.size(), 2u);
        EXPECT_EQ(responder_.questions[0].text, "项目“顶板 1”没有计算书（需要先计算）。");
        EXPECT_EQ(responder_.questions[1].text, "项目“顶板 1”没有图形（需要先计算）。");
    }
}

// A drawing emptied by a run that could not remove it reads as not computed when its item is
// chosen, with no word of damage; one with bytes and no end is told as incomplete.
TEST_F(ItemWindows, AnEmptiedDrawingIsNotComputedAndACutOneIsIncomplete) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD); // &KV_0001
    const std::string drawing = G_strWorkPath + "&KV_0001.dxf";
    std::string whole;
    ASSERT_TRUE(KvReadBinaryFile(drawing, whole));
    const std::size_t eof = whole.rfind("EOF");
    ASSERT_NE(eof, std::string::npos);
    const std::size_t end = whole.rfind('\n', eof - 2) + 1; // the 0 pair of EOF goes too
    struct Row {
        const char *what;
        std::string bytes;
        bool incomplete;
    } const rows[] = {{"emptied", "", false}, {"cut before its end", whole.substr(0, end), true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(KvWriteBinaryFile(drawing, r.bytes));
        KvMessageRecorder said;
        bar->OnItemChanged();
        std::string all;
        for (const auto &line : said.lines)
            all += line.second + "\n";
        EXPECT_EQ(all.find("不完整") != std::string::npos, r.incomplete) << all;
        if (!r.incomplete) {
            EXPECT_TRUE(all.empty()) << all;
            EXPECT_TRUE(!G_pCxView->GetDxf() || G_pCxView->GetDxf()->EntityCount() == 0);
        }
        EXPECT_TRUE(G_pBbView->toPlainText().contains(QStringLiteral("报告 &KV_0001")));
    }
}

// The mark that a 生成 was not saved is that project's: after a refused 生成 in a project only
// looked at, another project's WORD opens its book, before and after its own 生成; back in the
// first, WORD still refuses its old book until a 生成 there is saved.
TEST_F(ItemWindows, AnUnsavedProjectBookStopsWordInThatProjectOnly) {
    ASSERT_TRUE(KvWriteTextFile(G_strExePath + "FM.RTF", "{\\rtf1 封面文字\\par}"));
    const std::string first = env_.root.path().toStdString() + "/first/", second = G_strWorkPath;
    MakeDirectory(first.c_str());
    const std::string oldFirst = "{\\rtf1 甲的旧计算书\\par}",
                      oldSecond = "{\\rtf1 乙的计算书\\par}";
    ASSERT_TRUE(KvWriteBinaryFile(first + "BaoBiao.RTF", oldFirst));
    ASSERT_TRUE(KvWriteBinaryFile(second + "BaoBiao.RTF", oldSecond));
    const RuntimeDir run(env_);
    const std::string copy = run.path + "/BaoBiao.doc";
    CBbView_KV view;
    const auto open = [](const std::string &dir, bool lookOnly) {
        G_strWorkPath = dir;
        KvNoteOpenedWorkDir(dir);
        if (lookOnly)
            KvMarkOpenedWorkDirLookOnly();
    };
    // WORD: what it opened ("" for nothing), and whether it said the last 生成 was not saved.
    const auto word = [&](std::string &opened) {
        responder_.opened.clear();
        responder_.questions.clear();
        std::remove(copy.c_str());
        OnOpenReportInWord();
        opened = responder_.opened.empty() ? std::string() : ReadRaw(copy);
        return !responder_.questions.empty() &&
               responder_.questions[0].text.find("没有保存") != std::string::npos;
    };
    std::string opened;

    open(first, true);
    responder_.Answer(IDYES); // made anew
    EXPECT_EQ(CBbFrameReport().OnMakeReport(&view), 0);
    EXPECT_TRUE(word(opened));
    EXPECT_EQ(opened, "");

    open(second, false);
    EXPECT_FALSE(word(opened));
    EXPECT_EQ(opened, oldSecond);
    responder_.Answer(IDYES);
    EXPECT_EQ(CBbFrameReport().OnMakeReport(&view), 1);
    EXPECT_FALSE(word(opened));
    EXPECT_NE(opened, oldSecond);
    EXPECT_EQ(opened, ReadRaw(second + "BaoBiao.RTF"));

    open(first, true);
    EXPECT_TRUE(word(opened));
    EXPECT_EQ(opened, "");
    open(first, false); // now writable: a saved 生成 clears the mark
    responder_.Answer(IDYES);
    EXPECT_EQ(CBbFrameReport().OnMakeReport(&view), 1);
    EXPECT_FALSE(word(opened));
    EXPECT_EQ(opened, ReadRaw(first + "BaoBiao.RTF"));
    KvForgetOpenedWorkDir();
    G_strWorkPath = second;
}

// An export that no application opens says where the file was written.
TEST_F(ItemWindows, ExportsSayWhenNoApplicationOpensTheFile) {
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    onDialog_ = Compute;
    bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_TRUE(KvWriteTextFile(G_strWorkPath + "BaoBiao.rtf", "{\\rtf1 计算书}"));
    std::vector<std::string> tried;
    auto previous = SetShellOpenHook([&tried](const std::string &path) {
        tried.push_back(path);
        return false; // no application for the file type
    });
    std::string doc, dxf, book;
    {
        const RuntimeDir run(env_);
        bar->OnCommand(CItemBar::ID_TO_WORD);
        bar->OnCommand(CItemBar::ID_TO_CAD);
        OnOpenReportInWord();
        doc = run.path + "/VnPrint2.doc", dxf = run.path + "/~tb50~.dxf",
        book = run.path + "/BaoBiao.doc";
    }
    SetShellOpenHook(std::move(previous));

    EXPECT_EQ(tried, (std::vector<std::string>{doc, dxf, book}));
    ASSERT_EQ(responder_.questions.size(), 3u);
    EXPECT_EQ(responder_.questions[0].text,
              "计算书已写入“" + doc + "”，但没有能打开它的应用程序。");
    EXPECT_EQ(responder_.questions[1].text, "图形已写入“" + dxf + "”，但没有能打开它的应用程序。");
    EXPECT_EQ(responder_.questions[2].text,
              "计算书已写入“" + book + "”，但没有能打开它的应用程序。");
    EXPECT_TRUE(if_file_exist(doc.c_str()));
}

TEST_F(ItemWindows, FileNamesFromDataFilesStayInTheWorkDirectory) {
    // Files one level above the work directory that a data file points at.
    WriteDxf(env_.root.path().toStdString() + "/x.dxf");
    KvWriteTextFile(env_.root.path().toStdString() + "/x.rtf", "外部文件\n");
    ASSERT_TRUE(
        KvWriteTextFile(G_strWorkPath + "&KV_0001.DAT",
                        "KV_TEST\n1\n##Name,顶板 1\n##ChaXun,简图,../x.dxf,../x.rtf\n##End\n"));
    G_GongCheng.m_nCount[0] = 1;
    G_GongCheng.m_nNumber[0][0] = 1;
    OpenTypes({0});
    CItemBar *bar = Bar(0);
    ASSERT_EQ(bar->Results()->count(), 1);
    bar->OnItemChanged();
    EXPECT_EQ(G_pCxView->GetDxf(), nullptr);
    EXPECT_FALSE(G_pBbView->toPlainText().contains(QStringLiteral("外部文件")));
    bar->OnCommand(CItemBar::ID_TO_WORD);
    bar->OnCommand(CItemBar::ID_TO_CAD);
    EXPECT_TRUE(responder_.opened.empty());
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "VnPrint2.doc").c_str()));

    // A record whose result list came from such a file shows nothing either.
    TestRecord rec;
    rec.AddResult("简图", "../x.dxf", "../x.rtf");
    EXPECT_EQ(ShowResults(&rec), 1);
    EXPECT_EQ(G_pCxView->GetDxf(), nullptr);

    // Nor does a report's drawing item.
    G_pBbView->setPlainText(
        QString::fromStdString(std::string(kScriptBegin) + "InsertDxf=../x.dxf" + kScriptEnd));
    G_pBbView->ExpandScripts();
    EXPECT_EQ(G_pBbView->toPlainText(), QStringLiteral("[图形文件不存在: ../x.dxf]"));
    EXPECT_EQ(G_pCxView->GetDxf(), nullptr);
}

TEST_F(ItemWindows, FocusedItemWindowReceivesTheResults) {
    OpenTypes({0, 2});
    frame_->MdiArea()->setActiveSubWindow(Child(1));
    EXPECT_EQ(G_pCxView, Child(1)->DrawingView());
    EXPECT_EQ(G_pBbView, Child(1)->ReportView());
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    EXPECT_EQ(G_pCxView, Child(0)->DrawingView());
    EXPECT_EQ(G_pBbView, Child(0)->ReportView());
    EXPECT_EQ(Child(1)->windowTitle(), QStringLiteral("底板"));
}

TEST_F(ItemWindows, SingleCalculationWorksUnderABaseOfItsOwn) {
    OpenTypes({0});
    onDialog_ = Compute;
    Bar(0)->OnCommand(CItemBar::ID_ADD); // item &KV_0001 with its files
    std::string itemData, itemReport;
    ASSERT_TRUE(KvReadTextFile(ItemDataPath("&KV_0001"), itemData));
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0001.rtf", itemReport));

    frame_->OnSingleMode();
    const int loads = g_rec.loads, saves = g_rec.saves;
    onDialog_ = [](TestDlg &d) {
        d.m_pRec->value = 77;
        SaveItemData(d.m_pRec); // a module's read-data button
        return Compute(d);
    };
    frame_->OnCommand(kvid::ID_CALC_ROOF_SLAB);
    EXPECT_EQ(seen_.base, "KV_Single_33111");
    EXPECT_EQ(g_rec.loads, loads); // nothing loaded from an item
    std::string afterData, afterReport;
    ASSERT_TRUE(KvReadTextFile(ItemDataPath("&KV_0001"), afterData));
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0001.rtf", afterReport));
    EXPECT_EQ(afterData, itemData);
    EXPECT_EQ(afterReport, itemReport);
    EXPECT_GT(g_rec.saves, saves); // the module saved, under its own base
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "KV_Single_33111.rtf").c_str()));
}

TEST_F(ItemWindows, PatternBOffersResultsOnlyWhenNotCancelled) {
    RegisterCalcCommand(kvid::ID_CALC_CROSS_BEAMS, [](CMainFrame &f) {
        KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_CROSS_BEAMS, g_rec, &TestDlg::m_pRec,
                                   KvPattern::B);
    });
    frame_->OnSingleMode();
    onDialog_ = [](TestDlg &) { return IDCANCEL; };
    frame_->OnCommand(kvid::ID_CALC_CROSS_BEAMS);
    EXPECT_EQ(seen_.runs, 1);
    EXPECT_TRUE(SelChaXunDlg() == nullptr || !SelChaXunDlg()->isVisible());

    onDialog_ = Compute;
    frame_->OnCommand(kvid::ID_CALC_CROSS_BEAMS);
    CDlgSelChaXun *sel = SelChaXunDlg();
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(sel->isVisible());
    ASSERT_EQ(sel->List()->count(), 2);
    EXPECT_EQ(sel->List()->item(1)->text(), QStringLiteral("内力图"));

    // OK without a choice keeps the selector open; with one it shows the drawing and closes.
    ASSERT_NE(G_pCxView, nullptr);
    G_pCxView->ClearDrawing();
    sel->List()->setCurrentRow(-1);
    sel->OnOK();
    EXPECT_TRUE(sel->isVisible());
    EXPECT_EQ(G_pCxView->GetDxf(), nullptr);
    sel->List()->setCurrentRow(1);
    sel->OnOK();
    EXPECT_FALSE(sel->isVisible());
    ASSERT_NE(G_pCxView->GetDxf(), nullptr);
    EXPECT_EQ(G_pCxView->GetDxf()->EntityCount(), 2);

    // The next command hides the selector before its dialog opens.
    sel->show();
    onDialog_ = [](TestDlg &) { return IDCANCEL; };
    frame_->OnCommand(kvid::ID_CALC_CROSS_BEAMS);
    EXPECT_FALSE(sel->isVisible());
}

TEST_F(ItemWindows, SaveAfterPatternWritesTheDataFileWhenTheDialogCloses) {
    RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [](CMainFrame &f) {
        static TestDlg *dlg = new TestDlg(nullptr); // kept for the run of the program
        dlg->m_pRec = &g_rec;
        KvRunSaveAfterCommand(f, kvid::ID_CALC_ROOF_SLAB, g_rec, dlg);
    });
    OpenTypes({0});
    g_rec.value = 4;
    onDialog_ = [](TestDlg &d) {
        d.m_pRec->value = 8;
        return IDCANCEL;
    };
    Bar(0)->OnCommand(CItemBar::ID_ADD);
    EXPECT_EQ(seen_.newItem, 1);
    EXPECT_FALSE(seen_.dataExisted);       // no data file before the dialog
    EXPECT_EQ(G_GongCheng.m_nCount[0], 1); // written after it, so the item stays
    TestRecord back;
    ASSERT_TRUE(back.LoadData(ItemDataPath("&KV_0001").c_str()));
    EXPECT_EQ(back.value, 8);
    EXPECT_EQ(back.m_strName, "顶板 1");
}

TEST_F(ItemWindows, FrameCommandsReachTheActiveWindow) {
    G_nVariant = 1;
    SetXiangMuTypes(1);
    OpenTypes({0});
    EXPECT_EQ(Child(0)->windowTitle(), QStringLiteral("顶板 [单建式]"));
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    EXPECT_TRUE(frame_->OnCommand(CItemBar::ID_ADD)); // menu 工程操作: 增加项目
    EXPECT_EQ(seen_.runs, 1);
    EXPECT_EQ(seen_.name, "顶板 1");

    // Report mode: 生成计算书 builds the project report in the report window.
    frame_->OnReportMode();
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    EXPECT_TRUE(frame_->OnCommand(kvid::ID_BB_MAKE));
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "BaoBiao.RTF").c_str()));
    EXPECT_TRUE(qobject_cast<QTextEdit *>(Child(0)->ReportView())
                    ->toPlainText()
                    .contains(QStringLiteral("人防地下室顶板计算")));

    // The project report goes to the word processor as a copy in the user's own temporary
    // directory; a copy that cannot be written opens nothing, told with its cause.
    const RuntimeDir run(env_);
    const std::string copy = run.path + "/BaoBiao.doc";
    EXPECT_TRUE(frame_->OnCommand(kvid::ID_BB_WORD));
    ASSERT_EQ(responder_.opened.size(), 1u);
    EXPECT_EQ(responder_.opened[0], copy);
    EXPECT_TRUE(FileCompare(copy.c_str(), (G_strWorkPath + "BaoBiao.RTF").c_str()));
    std::remove(copy.c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(copy)));
    responder_.questions.clear();
    frame_->OnCommand(kvid::ID_BB_WORD);
    EXPECT_EQ(responder_.opened.size(), 1u);
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &told = responder_.questions[0].text;
    EXPECT_NE(told.find(copy), std::string::npos) << told;
    EXPECT_NE(told.find("没有打开计算书"), std::string::npos) << told;
}

TEST_F(ItemWindows, ReportViewCommandsOfTheMenusReachTheReportView) {
    OpenTypes({0});
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    auto *report = qobject_cast<QTextEdit *>(Child(0)->ReportView());
    ASSERT_NE(report, nullptr);
    report->setPlainText(QStringLiteral("计算书内容"));
    EXPECT_TRUE(frame_->OnCommand(12792)); // 文字编辑: 清除
    EXPECT_TRUE(report->toPlainText().isEmpty());

    frame_->OnReportMode();
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    report = qobject_cast<QTextEdit *>(Child(0)->ReportView());
    ASSERT_NE(report, nullptr);
    report->setPlainText(QStringLiteral("计算书内容"));
    EXPECT_TRUE(frame_->OnCommand(12792));
    EXPECT_TRUE(report->toPlainText().isEmpty());
}

TEST_F(ItemWindows, ProjectReportInWordNeedsABuiltReport) {
    OnOpenReportInWord();
    EXPECT_TRUE(responder_.opened.empty());
    EXPECT_TRUE(responder_.questions.empty());
}

TEST_F(ItemWindows, EditorRecordCopiesModelFilesWhenSavedUnderAnotherName) {
    std::vector<std::string> copies;
    bool copyWorks = true;
    RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [&copies, &copyWorks](CMainFrame &f) {
        KvRunEditorRecordCommand(
            f, kvid::ID_CALC_ROOF_SLAB, g_rec,
            [](CMainFrame &fr, CJsBaseData &r) -> std::unique_ptr<QDialog> {
                auto d = std::make_unique<TestDlg>(&fr);
                d->m_pRec = static_cast<TestRecord *>(&r);
                return d;
            },
            [&copies, &copyWorks](const std::string &dat) {
                copies.push_back(dat);
                return copyWorks;
            });
    });
    OpenTypes({0});
    onDialog_ = SaveChanged;
    Bar(0)->OnCommand(CItemBar::ID_ADD);
    EXPECT_TRUE(copies.empty()); // still under the item's name: nothing to copy

    onDialog_ = [](TestDlg &d) {
        d.m_pRec->value = 12;
        d.m_pRec->SetFileName("my_frame"); // saved by the user as my_frame
        return IDOK;
    };
    Bar(0)->OnCommand(CItemBar::ID_COMPUTE);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], ItemDataPath("&KV_0001"));
    EXPECT_EQ(g_rec.m_strFileName, "&KV_0001");
    TestRecord back;
    ASSERT_TRUE(back.LoadData(ItemDataPath("&KV_0001").c_str()));
    EXPECT_EQ(back.value, 12);

    // a copy that fails leaves the item's data with its model files, and says so
    copyWorks = false;
    onDialog_ = [](TestDlg &d) {
        d.m_pRec->value = 13;
        d.m_pRec->SetFileName("my_frame");
        return IDOK;
    };
    const size_t asked = responder_.questions.size();
    Bar(0)->OnCommand(CItemBar::ID_COMPUTE);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(g_rec.m_strFileName, "&KV_0001");
    ASSERT_TRUE(back.LoadData(ItemDataPath("&KV_0001").c_str()));
    EXPECT_EQ(back.value, 12);
    ASSERT_EQ(responder_.questions.size(), asked + 1);
    EXPECT_NE(responder_.questions.back().text.find("数据没有保存"), std::string::npos);
}

// An existing item's data file that is there but cannot be read (refused by its reader, empty,
// not a readable file) stops every road of the dispatch before its dialog: the record keeps the
// item opened before, the user is told which file, and nothing of the item is written. A missing
// file opens on the record as it stands; a good one on its values.
TEST_F(ItemWindows, AnItemFileThatCannotBeReadIsNeitherOpenedNorWritten) {
    std::vector<std::string> copies;
    auto makeDlg = [](CMainFrame &fr, CJsBaseData &r) -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TestDlg>(&fr);
        d->m_pRec = static_cast<TestRecord *>(&r);
        return d;
    };
    const std::pair<const char *, KvCommandHandler> roads[] = {
        {"pattern A",
         [](CMainFrame &f) {
             KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_ROOF_SLAB, g_rec, &TestDlg::m_pRec);
         }},
        {"pattern B",
         [](CMainFrame &f) {
             KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_ROOF_SLAB, g_rec, &TestDlg::m_pRec,
                                        KvPattern::B);
         }},
        {"saved after the dialog",
         [](CMainFrame &f) {
             static TestDlg *dlg = new TestDlg(nullptr); // kept for the run of the program
             dlg->m_pRec = &g_rec;
             KvRunSaveAfterCommand(f, kvid::ID_CALC_ROOF_SLAB, g_rec, dlg);
         }},
        {"layout editor",
         [&](CMainFrame &f) {
             KvRunEditorRecordCommand(f, kvid::ID_CALC_ROOF_SLAB, g_rec, makeDlg,
                                      [&copies](const std::string &dat) {
                                          copies.push_back(dat);
                                          return true;
                                      });
         }},
    };
    enum Expect { Refused, OpensOnPrevious, OpensOnFile };
    struct File {
        const char *name;
        const char *content; // nullptr: no file; "/": a directory of that name; "2G": a
                             // sparse file of 2 GiB another member left
        const char *reason;  // the box's reason ("" when the reader gave its own)
        Expect expect;
    } const files[] = {
        {"tag line replaced", "KV_OTHER\n9\n##Name,顶板 2\n##End\n", "", Refused},
        {"value abc", "KV_TEST\nabc\n##Name,顶板 2\n##End\n", "", Refused},
        {"empty", "", kKvItemFileEmpty, Refused},
        {"a directory", "/", kKvItemFileUnreadable, Refused},
        {"a sparse 2 GiB file", "2G", "文件太大", Refused},
        {"missing", nullptr, "", OpensOnPrevious},
        {"good", "KV_TEST\n9\n##Name,顶板 2\n##End\n", "", OpensOnFile},
    };
    OpenTypes({0});
    const std::string datA = ItemDataPath("&KV_0001"), datB = ItemDataPath("&KV_0002");
    for (const auto &[roadName, road] : roads) {
        RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, road);
        for (const File &file : files) {
            SCOPED_TRACE(std::string(roadName) + ", " + file.name);
            ASSERT_TRUE(KvWriteTextFile(datA, "KV_TEST\n5\n##Name,顶板 1\n##End\n"));
            QDir(QString::fromStdString(datB)).removeRecursively();
            std::remove(datB.c_str());
            for (const char *ext : {".rtf", ".dxf", "_1.dxf"})
                std::remove((G_strWorkPath + "&KV_0002" + ext).c_str());
            if (file.content && std::string(file.content) == "/") {
                ASSERT_TRUE(QDir().mkpath(QString::fromStdString(datB)));
            } else if (file.content && std::string(file.content) == "2G") {
                const int fd = ::open(datB.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
                ::close(fd);
            } else if (file.content) {
                ASSERT_TRUE(KvWriteTextFile(datB, file.content));
            }
            std::string before;
            KvReadBinaryFile(datB, before);

            frame_->SetCurrentItem("顶板 1", "&KV_0001", 0);
            onDialog_ = nullptr;
            frame_->OnCommand(kvid::ID_CALC_ROOF_SLAB);
            ASSERT_EQ(seen_.value, 5);
            const int runs = seen_.runs, saves = g_rec.saves;
            const std::string drawingA = g_rec.GetDxfFileName(0);
            copies.clear();
            responder_.questions.clear();

            frame_->SetCurrentItem("顶板 2", "&KV_0002", 0);
            onDialog_ = Compute; // what a dialog on it would do
            frame_->OnCommand(kvid::ID_CALC_ROOF_SLAB);
            if (file.expect != Refused) {
                EXPECT_EQ(seen_.runs, runs + 1);
                EXPECT_EQ(seen_.base, "&KV_0002");
                EXPECT_EQ(seen_.name, "顶板 2");
                EXPECT_EQ(seen_.value, file.expect == OpensOnFile ? 9 : 5);
                EXPECT_TRUE(ItemDataExists("&KV_0002"));
                continue;
            }
            EXPECT_EQ(seen_.runs, runs) << "a dialog opened";
            ASSERT_FALSE(responder_.questions.empty());
            const std::string &box = responder_.questions.back().text;
            EXPECT_NE(box.find(datB), std::string::npos) << box;
            EXPECT_NE(box.find(kKvItemNotOpened), std::string::npos) << box;
            if (*file.reason) {
                EXPECT_NE(box.find(file.reason), std::string::npos) << box;
            }
            std::string after;
            KvReadBinaryFile(datB, after);
            EXPECT_EQ(after, before);
            EXPECT_EQ(g_rec.saves, saves);
            EXPECT_TRUE(copies.empty());
            for (const char *ext : {".rtf", ".dxf", "_1.dxf"})
                EXPECT_FALSE(if_file_exist((G_strWorkPath + "&KV_0002" + ext).c_str())) << ext;
            // The record is still the first item's, name and file base included.
            EXPECT_EQ(g_rec.value, 5);
            EXPECT_EQ(g_rec.m_strName, "顶板 1");
            EXPECT_EQ(g_rec.m_strFileName, "&KV_0001");
            EXPECT_EQ(g_rec.GetDxfFileName(0), drawingA);
        }
    }
    QDir(QString::fromStdString(datB)).removeRecursively();
}

} // namespace

// Project mode opened on a project computed before (a new start): each item window shows its
// chosen item's first result at once, drawing and report, as after a calculation.
TEST_F(ItemWindows, WindowsOfAReopenedProjectShowTheFirstResult) {
    RegisterCalcCommand(kvid::ID_CALC_FLOOR_SLAB, [](CMainFrame &f) {
        KvRunRecordDialog<TestDlg>(f, kvid::ID_CALC_FLOOR_SLAB, g_rec, &TestDlg::m_pRec);
    });
    OpenTypes({0, 2});
    onDialog_ = Compute;
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    Bar(0)->OnCommand(CItemBar::ID_ADD); // &KV_0001, 顶板
    frame_->MdiArea()->setActiveSubWindow(Child(1));
    Bar(1)->OnCommand(CItemBar::ID_ADD); // &KV_0002, 底板
    onDialog_ = nullptr;

    frame_->OnProjectMode(); // the windows anew, as at a start
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        auto *cx = qobject_cast<CCxView_KV *>(Child(k)->DrawingView());
        auto *bb = qobject_cast<CBbView_KV *>(Child(k)->ReportView());
        ASSERT_NE(cx, nullptr);
        ASSERT_NE(bb, nullptr);
        ASSERT_NE(cx->GetDxf(), nullptr);
        EXPECT_EQ(cx->GetDxf()->EntityCount(), 2);
        EXPECT_EQ(bb->toPlainText().trimmed(),
                  QString::fromStdString(k == 0 ? "报告 &KV_0001" : "报告 &KV_0002"));
    }
    RegisterCalcCommand(kvid::ID_CALC_FLOOR_SLAB, nullptr);
}

// The report window's own tool bar: cut, copy, paste, two separators, font, open and save the
// report; the font command sets the chosen font on the selection, and the report keeps it.
TEST_F(ItemWindows, ReportWindowToolBarEditsTheReport) {
    frame_->OnReportMode();
    auto *frame = qobject_cast<CBbFrame *>(Child(0));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    std::vector<int> ids;
    std::map<int, QAction *> action;
    for (QAction *a : frame->ToolBar()->actions()) {
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
        if (!a->isSeparator()) {
            action[a->data().toInt()] = a;
            EXPECT_FALSE(a->toolTip().isEmpty());
            EXPECT_FALSE(a->icon().isNull());
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{57635, 57634, 57637, 0, 0, 57696, 32771, 32847}));

    auto *view = qobject_cast<CBbView_KV *>(frame->ReportView());
    ASSERT_NE(view, nullptr);
    view->setPlainText(QStringLiteral("甲乙丙"));
    QTextCursor c(view->document());
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    action[kvid::ID_EDIT_CUT]->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("甲丙"));
    c.setPosition(0);
    view->setTextCursor(c);
    action[kvid::ID_EDIT_PASTE]->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("乙甲丙"));
    view->selectAll();
    action[kvid::ID_EDIT_COPY]->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("乙甲丙")));

    // 字体 on the first character: 16 pt bold.
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    QString fontTitle;
    QFont offered, chosen; // as the dialog opened; what the person picked (of the machine's fonts)
    {
        KvModalScript font([&](QDialog *d) {
            auto *f = qobject_cast<QFontDialog *>(d);
            if (!f)
                return IDCANCEL;
            fontTitle = f->windowTitle();
            offered = f->currentFont();
            QFont pick(QFontDatabase::families().value(0));
            pick.setPointSize(16);
            f->setCurrentFont(pick);
            chosen = f->currentFont();
            return IDOK;
        });
        action[kvid::ID_FORMAT_FONT]->trigger();
    }
    EXPECT_EQ(fontTitle, QStringLiteral("字体"));
    ASSERT_DOUBLE_EQ(chosen.pointSizeF(), 16.0);
    QTextCursor at(view->document());
    at.setPosition(1);
    EXPECT_DOUBLE_EQ(at.charFormat().fontPointSize(), 16.0);
    if (chosen.family() != offered.family()) { // only a family the person changed is applied
        EXPECT_EQ(at.charFormat().fontFamilies().toStringList().value(0), chosen.family());
    }
    EXPECT_EQ(at.charFormat().fontWeight(), chosen.weight());
    at.setPosition(2);
    EXPECT_NE(at.charFormat().fontPointSize(), 16.0); // only the selection

    // Saved (a name is asked for: the view holds no file yet) and read back with its font.
    const std::string saved = G_strWorkPath + "bar.rtf";
    responder_.AnswerPath(saved);
    action[kvid::ID_SAVE_REPORT]->trigger();
    std::string rtf;
    ASSERT_TRUE(KvReadBinaryFile(saved, rtf));
    EXPECT_NE(rtf.find("\\fs32"), std::string::npos);
    view->ClearText();
    responder_.AnswerPath(saved);
    action[kvid::ID_OPEN_REPORT]->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("乙甲丙"));
    at = QTextCursor(view->document());
    at.setPosition(1);
    EXPECT_DOUBLE_EQ(at.charFormat().fontPointSize(), 16.0);
}

// 打印设置 opens the page set-up; what OK chose is the page of every later print and preview
// job, of the report and the drawing view, in any window; a cancelled set-up changes nothing.
TEST_F(ItemWindows, PrintSetupIsKeptForLaterPrintAndPreviewJobs) {
    KvResetPrintSetup();
    OpenTypes({0});
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    const QPageLayout a3(QPageSize(QPageSize::A3), QPageLayout::Landscape,
                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                         QPageLayout::Millimeter);
    int setupAnswer = IDOK, setups = 0;
    std::vector<QPageLayout> jobs; // the page each print or preview job got
    KvModalScript script([&](QDialog *d) {
        if (auto *s = qobject_cast<QPageSetupDialog *>(d)) {
            ++setups;
            s->printer()->setPageLayout(setupAnswer == IDOK ? a3 : a5);
            return setupAnswer;
        }
        if (auto *p = qobject_cast<QPrintDialog *>(d))
            jobs.push_back(p->printer()->pageLayout());
        else if (auto *v = qobject_cast<QPrintPreviewDialog *>(d))
            jobs.push_back(v->printer()->pageLayout());
        return IDCANCEL; // nothing is printed
    });
    auto isA3 = [](const QPageLayout &l) {
        return l.pageSize().id() == QPageSize::A3 && l.orientation() == QPageLayout::Landscape;
    };

    ASSERT_TRUE(frame_->OnCommand(kvid::ID_FILE_PRINT));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(isA3(jobs[0])); // before a set-up: the printer's own page

    ASSERT_TRUE(frame_->OnCommand(kvid::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(setups, 1);
    setupAnswer = IDCANCEL; // changed and cancelled: the kept choice stays
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(setups, 2);

    jobs.clear();
    frame_->OnCommand(kvid::ID_FILE_PRINT);
    frame_->OnCommand(kvid::ID_FILE_PRINT_PREVIEW);
    auto *cx = qobject_cast<CCxView_KV *>(Child(0)->DrawingView());
    ASSERT_NE(cx, nullptr);
    cx->OnFilePrint();
    cx->OnFilePrintPreview();
    frame_->OnReportMode(); // another window: the choice is the program's
    frame_->MdiArea()->setActiveSubWindow(Child(0));
    frame_->OnCommand(kvid::ID_FILE_PRINT);
    ASSERT_EQ(jobs.size(), 5u);
    for (const QPageLayout &l : jobs)
        EXPECT_TRUE(isA3(l)) << l.pageSize().name().toStdString();
    KvResetPrintSetup();
}
