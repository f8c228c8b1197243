// The rigid-frame dialog offscreen: the editor's command line and start, the
// controls reaching the record (also on "返回"), the compute road and command 33121.
#include "beams/gj_calc.h"
#include "beams/ui/dlg_gj.h"
#include "beams/ui/dlg_lxl.h"

#include "../../support/code_year.h"
#include "../../support/messages.h"
#include "../../support/tool_dirs.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "framefem.h"
#include "gj_portal.h"
#include "matcodes.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct GjDialog : ::testing::Test {
    KvToolDirs dirs;
    GJ_JS_STRUCT rec;
    std::unique_ptr<CDlgGangJia> dlg;
    void SetUp() override {
        dirs.SetUp();
        rec.civilDefence = 1;
        rec.SetFileName("F");
        dlg = std::make_unique<CDlgGangJia>();
        dlg->m_pRecord = &rec;
        dlg->BeginRun();
    }
    void TearDown() override { dirs.TearDown(); }
    // A stand-in editor that writes its arguments, one a line, beside itself.
    void FakeLoadpad(const std::string &name) {
        const std::string p = G_strExePath + name;
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    }
};
} // namespace

TEST(GjLoadpad, CommandLineWritesBlanksAsBars) {
    struct Case {
        const char *path, *base, *dirId, *expected;
    } cases[] = {
        {"/home/u/my work/项目 1/", "&KV_0003", "", "/home/u/my|work/项目|1/"},
        {"/w/", "GJ frame", "", "/w/"},    // the item name is passed as it is
        {"/w/", "GJ1", "2049:131", "/w/"}, // the folder held, last
    };
    for (const Case &c : cases) {
        const auto args = LoadpadArguments(c.path, c.base, c.dirId);
        ASSERT_EQ(args.size(), *c.dirId ? 4u : 3u);
        EXPECT_EQ(args[0], "8311");
        EXPECT_EQ(args[1], c.expected);
        EXPECT_EQ(args[2], c.base);
        if (*c.dirId)
            EXPECT_EQ(args[3], std::string("--workdir-id=") + c.dirId);
    }
}

TEST_F(GjDialog, ModelStartsTheEditorWithItsCommandLine) {
    KvScriptedResponder responder;
    G_strWorkPath = dirs.Root() + "my work/";
    MakeDirectory(G_strWorkPath.c_str());
    for (const char *name : {"Loadpad", "Loadpad.exe"}) { // as built here, and without the ending
        SCOPED_TRACE(name);
        FakeLoadpad(name);
        dlg->OnModel();
        std::ifstream in(G_strExePath + name + ".args");
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), "8311\n" + dirs.Root() + "my|work/\nF\n");
    }
    // With the project's folder held, the editor is told which folder that is.
    KvNoteOpenedWorkDir(G_strWorkPath);
    struct stat held {};
    ASSERT_EQ(::stat(G_strWorkPath.c_str(), &held), 0);
    dlg->OnModel();
    KvForgetOpenedWorkDir();
    std::ifstream in(G_strExePath + "Loadpad.exe.args"); // the one run where both are
    std::stringstream got;
    got << in.rdbuf();
    const std::string id =
        "--workdir-id=" + std::to_string(held.st_dev) + ":" + std::to_string(held.st_ino) + "\n";
    EXPECT_EQ(got.str(), "8311\n" + dirs.Root() + "my|work/\nF\n" + id);
    // A project only looked at (opened without its lock): the editor is told so, last.
    KvNoteOpenedWorkDir(G_strWorkPath);
    KvMarkOpenedWorkDirLookOnly();
    dlg->OnModel();
    KvForgetOpenedWorkDir();
    std::ifstream again(G_strExePath + "Loadpad.exe.args");
    std::stringstream lookOnly;
    lookOnly << again.rdbuf();
    EXPECT_EQ(lookOnly.str(), "8311\n" + dirs.Root() + "my|work/\nF\n" + id + "--look-only\n");
    // With the project's lock held there, the editor is told which file that is, after the folder,
    // and this KV, for which alone it writes.
    const std::string lockPath = G_strWorkPath + kKvWorkDirLockName;
    std::ofstream(lockPath) << "lock\n";
    struct stat lock {};
    ASSERT_EQ(::stat(lockPath.c_str(), &lock), 0);
    const int lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    KvNoteOpenedWorkDir(G_strWorkPath);
    KvNoteWorkDirLock(KvHoldDir(G_strWorkPath), kKvWorkDirLockName, lock.st_dev, lock.st_ino,
                      lockFd);
    ::close(lockFd);
    dlg->OnModel();
    KvForgetWorkDirLock();
    KvForgetOpenedWorkDir();
    std::ifstream locked(G_strExePath + "Loadpad.exe.args");
    std::stringstream withLock;
    withLock << locked.rdbuf();
    EXPECT_EQ(withLock.str(), "8311\n" + dirs.Root() + "my|work/\nF\n" + id + "--workdir-lock=" +
                                  std::to_string(lock.st_dev) + ":" + std::to_string(lock.st_ino) +
                                  "\n--kv-process=" + std::to_string(::getpid()) + "\n");
    EXPECT_TRUE(responder.questions.empty());
}

TEST_F(GjDialog, MissingEditorIsTold) {
    KvScriptedResponder responder;
    dlg->OnModel();
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find("刚架建模程序不能运行"), std::string::npos);
    EXPECT_NE(responder.questions[0].text.find(G_strExePath + "Loadpad"), std::string::npos);
}

// "返回" right after editing keeps what was edited, grades included.
TEST_F(GjDialog, BackKeepsEditedValues) {
    KvCodeYear year(2010);
    dlg->FillControls();
    dlg->Edit(3081)->setText("1.25");
    dlg->Edit(3235)->setText("40");
    dlg->Check(1353)->setChecked(true);
    QComboBox *rein = dlg->Combo(1032);
    rein->setCurrentIndex(rein->findText(QString::fromUtf8(GF_GetGangJinSign(2010, 5))));
    dlg->Combo(1172)->setEditText("150");
    dlg->OnOK();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(rec.midFactor, 1.25f);
    EXPECT_FLOAT_EQ(rec.as, 40.0f);
    EXPECT_EQ(rec.pDelta, 1);
    EXPECT_EQ(rec.rebarGrade, 5);
    EXPECT_EQ(rec.stirrupSpacing, 150);
}

TEST_F(GjDialog, RefusedValueKeepsTheDialogOpenAndTheRecord) {
    KvScriptedResponder responder;
    dlg->Edit(3096)->setText("0"); // the diagram factor must lie in 0.01 … 100
    dlg->Edit(3081)->setText("1.5");
    dlg->OnOK();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(rec.diagramScale, 1.0f);
    EXPECT_FLOAT_EQ(rec.midFactor, 1.0f);
    EXPECT_FALSE(responder.questions.empty());
}

// A grade change reads every control into the record, then shows the record.
TEST_F(GjDialog, GradeChangeReadsAllControls) {
    KvCodeYear year(2010);
    dlg->FillControls();
    dlg->Edit(3083)->setText("0.85");
    dlg->Edit(3087)->setText("框架 A");
    QComboBox *con = dlg->Combo(1176);
    con->setCurrentIndex(con->findText("C40"));
    emit con->activated(con->currentIndex());
    EXPECT_EQ(rec.concreteGrade, 40);
    EXPECT_FLOAT_EQ(rec.endFactor, 0.85f);
    EXPECT_EQ(rec.m_strName, "框架 A");
}

TEST(GjDialogTips, TipsOnlyUnder2010) {
    for (int code : {2010, 2002}) {
        KvCodeYear year(code);
        GJ_JS_STRUCT r;
        CDlgGangJia d;
        d.m_pRecord = &r;
        d.BeginRun();
        EXPECT_EQ(d.Combo(1032)->toolTip().contains(QStringLiteral("第4.2.1条第2款")), code == 2010)
            << code;
        EXPECT_EQ(d.Check(1353)->toolTip().isEmpty(), code != 2010) << code;
    }
}

TEST_F(GjDialog, ComputeWritesResultsSavesTheRecordAndCloses) {
    KvCodeYear year(2010);
    KvMessageRecorder msgs;
    KvScriptedResponder responder;
    WriteGjPortal(rec.ModelName());
    dlg->Edit(3083)->setText("0.9");
    dlg->OnCompute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(rec.endFactor, 0.9f);
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(if_file_exist((G_strWorkPath + rec.GetDxfFileName(k)).c_str())) << k;
    std::string rtf;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + rec.GetRtfFileName(0), rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u); // converted and expanded
    GJ_JS_STRUCT back;
    ASSERT_EQ(back.LoadData((G_strWorkPath + "F.dat").c_str()), 1);
    EXPECT_FLOAT_EQ(back.endFactor, 0.9f);
    bool ok = false;
    for (auto &[code, text] : msgs.lines)
        ok |= text == "计算成功 !";
    EXPECT_TRUE(ok);
}

// Command 33121 outside project mode: the dialog runs on G_GjJs as a
// civil-defence frame with both report insertions, under a base of its own;
// computing there writes the item's report.
TEST(GjCommand, TheCommandRunsTheDialogOnTheRecord) {
    KvToolDirs dirs;
    dirs.SetUp();
    setenv("KV_USER_SETTINGS", (dirs.Root() + "user.ini").c_str(), 1);
    G_GjJs.civilDefence = 0, G_GjJs.insertDiagrams = 0, G_GjJs.insertSketch = 0;
    G_GjJs.SetFileName("&KV_0003");
    int runs = 0;
    std::string base;
    {
        KvScriptedResponder responder;
        KvMessageRecorder msgs;
        KvModalScript script([&](QDialog *dlg) -> int {
            auto *g = dynamic_cast<CDlgGangJia *>(dlg);
            if (!g || g->m_pRecord != &G_GjJs)
                return IDCANCEL;
            ++runs, base = G_GjJs.m_strFileName;
            EXPECT_EQ(G_GjJs.civilDefence, 1);
            EXPECT_EQ(G_GjJs.insertDiagrams, 1);
            EXPECT_EQ(G_GjJs.insertSketch, 1);
            WriteGjPortal(G_GjJs.ModelName());
            g->OnCompute();
            return IDCANCEL;
        });
        RegisterBeamCommands();
        CMainFrame frame;
        frame.m_bProjectMode = 0;
        EXPECT_TRUE(frame.OnCommand(33121));
    }
    unsetenv("KV_USER_SETTINGS");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(base, "KV_Single_33121");
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "KV_Single_33121_GJ.RTF").c_str()));
    dirs.TearDown();
}

#ifdef KV_PROGRAM_DIR
// The whole road: "刚架建模" runs the built editor unattended on a model text
// (a fixed-foot portal, 6 m × 4 m, equal 400 × 400 sections, 50 kN across at
// the beam), the editor leaves its model files, the computation reports the portal
// formula of the lateral load: foot Ph/2·(3k+1)/(6k+1), corner Ph/2·3k/(6k+1),
// k = (I/L)/(I/h) = h/L.
TEST_F(GjDialog, PortalModelledInTheEditorAndComputed) {
    KvMessageRecorder msgs;
    KvScriptedResponder responder;
    G_strExePath = std::string(KV_PROGRAM_DIR) + "/";
    G_strWorkPath = dirs.Root() + "my work/";
    MakeDirectory(G_strWorkPath.c_str());
    const std::string text = dirs.Root() + "portal.txt";
    ASSERT_TRUE(KvWriteTextFile(text, "LAYOUT,1\n"
                                      "NODE,1,0,0\nNODE,2,6,0\nNODE,3,0,4\nNODE,4,6,4\n"
                                      "MEMBER,1,1,3,1,30,400,400,0,0,0\n"
                                      "MEMBER,2,2,4,1,30,400,400,0,0,0\n"
                                      "MEMBER,3,3,4,1,30,400,400,0,0,0\n"
                                      "SUPPORT,1,FIXED\nSUPPORT,2,FIXED\n"
                                      "NODELOAD,3,1,50,0,0\n"
                                      "END\n"));
    setenv("KV_LAYOUT_MODEL", text.c_str(), 1);
    dlg->OnModel();
    unsetenv("KV_LAYOUT_MODEL");
    ASSERT_TRUE(responder.questions.empty()) << responder.questions[0].text;
    ASSERT_TRUE(if_file_exist((G_strWorkPath + rec.ModelName() + "_StrLdA-1.DAT").c_str()));
    ASSERT_TRUE(CalcRigidFrame(&rec));
    std::string rpt;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + rec.GetRtfFileName(0), rpt));
    const double P = 50, h = 4, k = h / 6.0;
    const double foot = P * h / 2 * (3 * k + 1) / (6 * k + 1),
                 corner = P * h / 2 * 3 * k / (6 * k + 1);
    // the column's moment row follows its heading
    const size_t at = rpt.find("构件号:   1 ");
    ASSERT_NE(at, std::string::npos);
    const size_t row = rpt.find("弯矩   (kN.m):", at);
    ASSERT_NE(row, std::string::npos);
    double m0 = 0, m4 = 0, m8 = 0;
    ASSERT_EQ(std::sscanf(rpt.c_str() + row + std::string("弯矩   (kN.m):").size(), "%lf %lf %lf",
                          &m0, &m4, &m8),
              3);
    // 1 %: the formula neglects the axial shortening the solver includes.
    EXPECT_NEAR(std::fabs(m0), foot, 0.01 * foot);
    EXPECT_NEAR(std::fabs(m8), corner, 0.01 * corner);
}
#endif
