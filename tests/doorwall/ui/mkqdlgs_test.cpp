// The door-frame wall's dialogs offscreen in the module host: tables to data,
// side selection to pictures, the compute road, result options, bar changes,
// and the load program's road with a fixture program.
#include "doorwall/ui/mkqdlgs.h"

#include "corekit_qt/dtview.h"
#include "corekit_qt/tablewnd.h"
#include "tests/support/code_year.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MkqDialogs : public KvWorkDirTest {
  protected:
    MkqDialogs() : KvWorkDirTest("kv_mkqdlg_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        winDir = dir.string() + "/win/";
        exeDir = dir.string() + "/exe/";
        MakeDirectory(winDir.c_str());
        MakeDirectory(exeDir.c_str());
        setenv("KV_WINDIR", winDir.c_str(), 1);
        oldExe = G_strExePath;
        G_strExePath = exeDir;
        data.fileBase = "&KV_0002_MKQ";
        data.itemName = "MKQ-1";
        calc.data = &data;
        calc.result = &result;
        input.data = option.data = modify.data = &data;
        input.calc = option.calc = modify.calc = &calc;
        host.m_pDlgInput = &input;
        host.m_pDlgOption = &option;
        host.m_pDlgModify = &modify;
    }
    void TearDown() override {
        G_strExePath = oldExe;
        unsetenv("KV_WINDIR");
        KvWorkDirTest::TearDown();
    }
    // A load program that leaves `answer` in the exchange file and exits 0.
    void InstallLoadProgram(const std::string &answer) {
        const std::string path = exeDir + "fixture_load.sh";
        WriteRaw(path, "#!/bin/sh\nprintf '" + answer + "' >> \"${KV_WINDIR}ExOut.ini\"\nexit 0\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        WriteRaw(exeDir + "toolhub.ini", "[toolhub]\nHeZaiMKQ=fixture_load.sh\n");
    }
    static std::string Plain(const std::string &name) {
        std::string rtf;
        KvReadBinaryFile(KvWorkFilePath(name.c_str()), rtf);
        return RtfParse(rtf).PlainText();
    }

    std::string winDir, exeDir, oldExe;
    KvCodeYear year{2010};
    CMkqData data;
    CMkqResult result;
    CMkqJiSuan calc;
    CDlgMkq input;
    CDlgMkqCS option;
    CDlgMkqModify modify;
    KvScriptedResponder responder;
    KvMessageRecorder msgs;
    CDlgJiSuan host; // last: destroyed first
};

} // namespace

TEST_F(MkqDialogs, PagesEditTheDataAndFollowTheSide) {
    ASSERT_EQ(host.SetupModule(), 1);
    EXPECT_EQ(host.windowTitle(), QStringLiteral("门框墙计算及绘图"));
    ASSERT_EQ(input.tabs->GetItemCount(), 2);
    EXPECT_EQ(input.tabs->TabBar()->tabText(0), QStringLiteral("基本信息"));
    EXPECT_EQ(input.tabs->TabBar()->tabText(1), QStringLiteral("材料参数"));
    EXPECT_EQ(input.pictureName, "IDR_WMF_PING_LEFT");

    // a length typed into the size table (the column chosen first makes 右 current)
    input.page1.tabSize.SelectCell(2, 3);
    EXPECT_EQ(data.currentSide, 1);
    ASSERT_TRUE(input.page1.ctrlSize->EnterText(2, 3, "950"));
    EXPECT_FLOAT_EQ(data.sides[1].length, 950);
    // the arch door sets the bevels of left and right
    ASSERT_TRUE(input.page1.ctrlDoor->EnterText(1, 2, "拱形门"));
    EXPECT_EQ(data.doorType, 1);
    EXPECT_FLOAT_EQ(data.sides[0].bevelDx, 100);
    // choosing the 下 column of the load table makes side 3 current
    input.page1.tabLoads.SelectCell(2, 5);
    EXPECT_EQ(data.currentSide, 3);
    EXPECT_EQ(input.pictureName, "IDR_WMF_GONG_DOWN");
    EXPECT_EQ(input.page1.tabSize.GetCell(2, 5)->bkColor, KvRGB(180, 255, 180));
    ASSERT_NE(input.model, nullptr);
    bool title = false;
    for (const DxfEntity &e : input.model->Entities())
        title = title || e.text.find("尺寸荷载简图(下)") != std::string::npos;
    EXPECT_TRUE(title);
    // materials page
    input.tabs->SetCurSel(1);
    ASSERT_TRUE(input.page2.ctrlMaterials->EnterText(1, 2, "C35"));
    EXPECT_EQ(data.concreteGrade, 35);
}

TEST_F(MkqDialogs, ComputeShowResultsAndModifyBars) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    EXPECT_NEAR(result.sideResults[0].moment, 915, 1e-3);
    for (int n = 0; n < 9; ++n)
        EXPECT_TRUE(if_file_exist(KvWorkFilePath(data.GetJtFileName(n).c_str()).c_str())) << n;
    EXPECT_NE(input.prompt->toPlainText().indexOf("单位"), -1);
    EXPECT_NE(Plain(data.GetJssFileName(0)).find("MKQ-1 门框墙计算"), std::string::npos);

    ASSERT_EQ(host.ResultMenu()->actions().size(), 9);
    ASSERT_EQ(host.ShowResult(8), 1);
    EXPECT_EQ(option.table.GetText(1, 1), "简图比例");
    ASSERT_TRUE(option.ctrl->EnterText(1, 2, "100"));
    EXPECT_FLOAT_EQ(data.drawingScales[9], 100);

    ASSERT_EQ(host.ShowModify(), 1);
    ASSERT_TRUE(modify.ctrl->EnterText(2, 2, "D28@100"));
    host.ShowInput();
    EXPECT_EQ(data.barsModified, 1);
    EXPECT_NE(Plain(data.GetJssFileName(0)).find("D28@100"), std::string::npos);
}

// A computed item of a project that may only be read, with another item's
// table left in Prompt.txt: opening shows this item's own table, asks nothing
// and writes nothing into the project.
TEST_F(MkqDialogs, AReadOnlyProjectShowsTheItemsOwnTable) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    const QString own = input.prompt->toPlainText();
    ASSERT_NE(own.indexOf("单位"), -1);
    WriteRaw(dir / "Prompt.txt", "{\\rtf1 M=99.000 another item\\par}");
    const auto before = DirBytes(dir);
    kv_seam::Scope seam;
    kv_seam::DenyWrite(dir.string());
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
        kv_seam::DenyWrite(e.path().string());

    CDlgMkq shown;
    shown.data = &data;
    shown.calc = &calc;
    CDlgJiSuan again;
    again.m_pDlgInput = &shown;
    ASSERT_EQ(again.SetupModule(), 1);
    EXPECT_EQ(shown.prompt->toPlainText(), own);
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_EQ(DirBytes(dir), before);
}

TEST_F(MkqDialogs, RefusedLoadsAreNotComputed) {
    ASSERT_EQ(host.SetupModule(), 1);
    input.page1.tabLoads.SelectCell(5, 4);
    ASSERT_TRUE(input.page1.ctrlLoads->EnterText(5, 4, "900"));
    data.sides[2].uniformLoadWidth = 950; // as an old data file might hold it
    EXPECT_EQ(host.OnJisuan(), 0);
    ASSERT_FALSE(msgs.lines.empty());
    EXPECT_NE(msgs.lines.back().second.find("上 均布荷载作用范围超出悬挑长度"), std::string::npos);
}

// A run the check refuses after a good one ends as a failed run: one box
// says it did not finish, no book, drawing or result file of the good run is
// left, and the dialog stays open on the input, not computed.
TEST_F(MkqDialogs, ARefusedRunAfterAGoodOneLeavesNoResultsAndSaysSo) {
    ASSERT_EQ(host.SetupModule(), 1);
    host.show();
    ASSERT_EQ(host.OnJisuan(), 1);
    std::vector<std::string> results{data.GetResFileName(), data.GetJssFileName(0)};
    for (int n = 0; n < 9; ++n)
        results.push_back(data.GetJtFileName(n));
    for (const std::string &f : results)
        ASSERT_TRUE(if_file_exist(KvWorkFilePath(f.c_str()).c_str())) << f;
    data.sides[2].uniformLoadWidth = data.sides[2].length + 50;
    EXPECT_EQ(host.OnJisuan(), 0);
    for (const std::string &f : results)
        EXPECT_FALSE(if_file_exist(KvWorkFilePath(f.c_str()).c_str())) << f;
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, kKvRunNotFinished);
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.ShownView(), 0);
    EXPECT_FALSE(host.IsComputed());
    EXPECT_TRUE(input.prompt->toPlainText().isEmpty());
}

TEST_F(MkqDialogs, LoadProgramAnswerIsCheckedAndImported) {
    ASSERT_EQ(host.SetupModule(), 1);
    InstallLoadProgram("[MKQQE]\\nQE=0.2\\n[PBMKQHZ]\\nMSWidth=2000\\nVerq2=1200\\n");
    {
        KvModalScript script([](QDialog *d) {
            d->accept();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        input.page1.OnLoadProgram();
        ASSERT_EQ(script.titles.size(), 1u);
        EXPECT_EQ(script.titles[0], QStringLiteral("导入荷载"));
    }
    EXPECT_EQ(KvGetProfileString("MKQCC", "Width", "", KvExchangeFilePath()), "1800");
    for (const MkqSide &s : data.sides)
        EXPECT_FLOAT_EQ(s.uniformLoad, 200);
    EXPECT_FLOAT_EQ(data.sides[0].pointLoad, 1200);
    EXPECT_NEAR(data.sides[1].pointLoadPos, 866.667, 1e-3);
    EXPECT_FLOAT_EQ(data.doorWidth, 1800); // the door is never copied back

    // an answer that puts the reaction at the tip is refused and changes nothing
    InstallLoadProgram("[PBMKQHZ]\\nMSWidth=1800\\nVerq2=900\\n");
    responder.Answer(IDOK);
    {
        KvModalScript script([](QDialog *d) {
            d->accept();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        input.page1.OnLoadProgram();
    }
    ASSERT_FALSE(responder.questions.empty());
    EXPECT_EQ(responder.questions.back().text, "注意：\n    输入数据有误！");
    EXPECT_FLOAT_EQ(data.sides[0].pointLoad, 1200);
}

TEST_F(MkqDialogs, MissingLoadProgramIsReportedAndChangesNothing) {
    ASSERT_EQ(host.SetupModule(), 1);
    WriteRaw(exeDir + "toolhub.ini", "[toolhub]\nHeZaiMKQ=no_such_program\n");
    KvModalScript script([](QDialog *) { return IDOK; });
    input.page1.OnLoadProgram();
    EXPECT_TRUE(script.titles.empty()); // no import dialog
    bool reported = false;
    for (const auto &l : msgs.lines)
        reported = reported || (l.first == 301 && l.second == "门框墙计算及绘图程序运行错误！");
    EXPECT_TRUE(reported);
    EXPECT_FLOAT_EQ(data.sides[0].uniformLoad, 150);
}

TEST_F(MkqDialogs, LoadSketchShowsTheDoorsPicture) {
    for (int type : {0, 1}) {
        data.doorType = type;
        CDlg_HeZaiShiYi dlg(&data);
        KvModalScript script([](QDialog *) { return IDCANCEL; });
        KvDoModal(&dlg);
        EXPECT_EQ(dlg.arch->isVisibleTo(&dlg), type == 1);
        EXPECT_EQ(dlg.flat->isVisibleTo(&dlg), type == 0);
    }
}
