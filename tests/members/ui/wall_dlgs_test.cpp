// The wall and inner-wall dialogs offscreen: the compute road in project mode
// (item data, RTF report with its drawing, DXF), span mode and method switches,
// a failed run, the look-up button and a single calculation.
#include "members/ui/wall_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "folderkit/worklock.h"
#include "services/itemdata.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/closed_dialog.h"
#include "tests/support/code_year.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/unchanged_file.h"
#include "tests/support/work_dir.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace kvui;

namespace {

class WallUi : public MemberUiTest {
  protected:
    WallUi() : MemberUiTest("kv_walls_ui_") {}
    static QIANG_JS_STRUCT Outer() { return OuterWall(); }
};

} // namespace

TEST_F(WallUi, OuterWallComputeRoadInProjectMode) {
    ProjectItem item("&KV_0005", "外墙 1");
    G_QiangJs_WQ = Outer();
    int computed = -1;
    KvScriptedResponder person;
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXQJMJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("外墙"));
            EXPECT_TRUE(std::filesystem::exists(dir / "&KV_0005.dat")); // a new item's data
            E(dlg, 3087)->setText("外墙 W-1");                          // read before it is copied
            E(dlg, 1209)->setText("90");
            computed = dlg->OnCompute();
            EXPECT_GT(dlg->MessageList()->count(), 10);
            dlg->OnOK();
            return dlg->result();
        });
        EXPECT_EQ(RunWallCommand(33112, nullptr, 1), IDCANCEL);
    }
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(person.questions.empty());
    const std::string dat = G_strWorkPath + "&KV_0005.dat";
    const std::string rtf = G_strWorkPath + "&KV_0005_QIANG.RTF";
    const std::string dxf = G_strWorkPath + "&KV_0005_QIANG.DXF";
    EXPECT_EQ(ReadItemName(dat.c_str()), "外墙 W-1");
    std::string rtfText;
    ASSERT_TRUE(KvReadBinaryFile(rtf, rtfText));
    EXPECT_EQ(rtfText.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(KvDocImages(item.bb.document()), 1); // the drawing item expanded
    const std::string shown = item.bb.toPlainText().toStdString();
    EXPECT_NE(shown.find("计算项目: 外墙 W-1"), std::string::npos);
    EXPECT_NE(shown.find("墙面三角形荷载"), std::string::npos);
    EXPECT_NE(shown.find("中截面"), std::string::npos);
    ASSERT_NE(item.cx.GetDxf(), nullptr);
    EXPECT_GT(item.cx.GetDxf()->EntityCount(), 40);
    EXPECT_FLOAT_EQ(G_QiangJs_WQ.m_fQ, 90.0f);
    EXPECT_EQ(G_QiangJs_WQ.m_bResults, 1);
    const std::string py = PythonWithEzdxf();
    if (!py.empty()) {
        EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp) > 40"));
    }
}

TEST_F(WallUi, SpanModeMethodAndBeta) {
    QIANG_JS_STRUCT r = Outer();
    r.m_nEdge[1] = 2; // right elastic
    r.m_nKind = 1;
    CBOXQJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("临空墙"));
    EXPECT_FALSE(W(&dlg, 3220)->isHidden());
    Click(&dlg, 3223); // 竖向单向板
    EXPECT_TRUE(W(&dlg, 1041)->isHidden());
    EXPECT_TRUE(W(&dlg, 1068)->isHidden());
    EXPECT_EQ(r.m_nOneWay, 1);
    EXPECT_EQ(r.m_nEdge[1], 0);
    Click(&dlg, 3077); // 双向板: the sides chosen before come back
    EXPECT_EQ(Cb(&dlg, 1041)->currentIndex(), 2);
    EXPECT_EQ(Cb(&dlg, 1064)->currentIndex(), 1);
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    EXPECT_EQ(r.m_nEdge[1], 2);
    Click(&dlg, 1110); // 塑性内力: elastic becomes fixed, β enabled
    EXPECT_EQ(Cb(&dlg, 1041)->count(), 2);
    EXPECT_EQ(Cb(&dlg, 1041)->currentIndex(), 1);
    EXPECT_TRUE(W(&dlg, 1193)->isEnabled());
    for (auto [typed, kept] : {std::pair{"0.5", 1.0f}, std::pair{"3", 2.0f}}) {
        E(&dlg, 1193)->setText(typed);
        dlg.OnBetaKillFocus();
        EXPECT_FLOAT_EQ(r.m_fBeta, kept);
    }
    // A one-way wall computed with a = 6.5 keeps 6.5.
    r.SetFileName("&KV_0009");
    Click(&dlg, 3223);
    E(&dlg, 1068)->setText("6.5");
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    EXPECT_EQ(dlg.OnCompute(), 1);
    EXPECT_FLOAT_EQ(r.m_fA, 6.5f);
    QIANG_JS_STRUCT saved;
    ASSERT_EQ(saved.LoadData((dir / "&KV_0009.dat").string().c_str()), 1);
    EXPECT_FLOAT_EQ(saved.m_fA, 6.5f);
    Click(&dlg, 1162); // 规范 of an exposed wall: its look-up
    EXPECT_EQ(sent_, std::vector<int>{33105});
}

// The record saves the sizes with "%f": a size the dialog takes must come back
// from the saved item. Below 0.000001 m it would be saved as 0 and refused.
TEST_F(WallUi, SizesTakenAreSizesTheSavedItemKeeps) {
    struct Case {
        bool inner;
        int id;
        float QIANG_JS_STRUCT::*field;
    } const cases[] = {{false, 1068, &QIANG_JS_STRUCT::m_fA},
                       {false, 1077, &QIANG_JS_STRUCT::m_fB},
                       {true, 1077, &QIANG_JS_STRUCT::m_fB}};
    for (const Case &c : cases) {
        QIANG_JS_STRUCT r = Outer();
        std::unique_ptr<CWallDlgBase> dlg;
        if (c.inner)
            dlg = std::make_unique<CBOXNQJS>();
        else
            dlg = std::make_unique<CBOXQJMJS>();
        dlg->m_pRecord = &r;
        dlg->BeginRun();
        KvScriptedResponder person;
        E(dlg.get(), c.id)->setText("0.0000001");
        EXPECT_EQ(dlg->ControlsToRecord(), 0) << c.id;
        EXPECT_EQ(person.questions.size(), 1u) << c.id; // the range is named
        EXPECT_FLOAT_EQ(r.*c.field, Outer().*c.field) << c.id;
        E(dlg.get(), c.id)->setText("0.000001");
        ASSERT_EQ(dlg->ControlsToRecord(), 1) << c.id;
        const std::string path = (dir / "tiny.QMJ").string();
        ASSERT_EQ(r.SaveData(path.c_str()), 1);
        QIANG_JS_STRUCT back;
        ASSERT_EQ(back.LoadData(path.c_str()), 1) << c.id;
        EXPECT_FLOAT_EQ(back.*c.field, 0.000001f) << c.id;
    }
}

TEST_F(WallUi, OuterWallRulesOfferFormulaAndTable) {
    QIANG_JS_STRUCT r = Outer();
    CBOXQJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    ASSERT_EQ(dlg.RulesMenu()->actions().size(), 2);
    dlg.RulesMenu()->actions()[1]->trigger();
    EXPECT_EQ(sent_, std::vector<int>{33101});
}

TEST_F(WallUi, FailedComputeSaysSoInReportAndDrawing) {
    CCxView_KV cx;
    CBbView_KV bb;
    QIANG_JS_STRUCT r = Outer();
    r.SetFileName("&KV_0003");
    CBOXQJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    ASSERT_EQ(dlg.OnCompute(), 1);
    ASSERT_GT(r.m_fAsV[1][1], 0.0f);
    E(&dlg, 924)->setText("60"); // thinner than both covers: no design
    KvScriptedResponder person;
    EXPECT_EQ(dlg.OnCompute(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].text.find("计算出错"), std::string::npos);
    EXPECT_EQ(r.m_bResults, 0);
    EXPECT_EQ(r.m_fAsV[1][1], 0.0f);
    EXPECT_NE(bb.toPlainText().toStdString().find("计算出错, 没有计算结果"), std::string::npos);
    std::string dxfText;
    ASSERT_TRUE(KvReadBinaryFile((dir / "&KV_0003_QIANG.DXF").string(), dxfText));
    EXPECT_NE(dxfText.find(Utf8ToGbk("计算未通过")), std::string::npos);
}

TEST_F(WallUi, InnerWallRoadInProjectMode) {
    ProjectItem item("&KV_0011", "内墙 1");
    G_QiangJs_NQ = QIANG_JS_STRUCT();
    G_QiangJs_NQ.m_fS = 600;
    int computed = -1;
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXNQJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0011.dat")); // none before
            auto *rein = Cb(dlg, 1182);
            EXPECT_NE(rein->itemText(0).toStdString().find("HPB300"), std::string::npos);
            for (int i = 0; i < rein->count(); ++i)
                if (rein->itemText(i).endsWith(QStringLiteral("HRB400")))
                    rein->setCurrentIndex(i);
            E(dlg, 3087)->setText("内墙 N-2");
            computed = dlg->OnCompute();
            dlg->OnOK();
            return IDCANCEL;
        });
        RunWallCommand(33127, nullptr, 1);
    }
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(G_QiangJs_NQ.m_nRein, 3);
    EXPECT_EQ(G_QiangJs_NQ.m_nKind, 3);
    const std::string dat = G_strWorkPath + "&KV_0011.dat";
    EXPECT_EQ(ReadItemName(dat.c_str()), "内墙 N-2"); // saved after the dialog
    std::string rtfText;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0011_QIANG.RTF", rtfText));
    EXPECT_EQ(rtfText.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(KvDocImages(item.bb.document()), 1);
    EXPECT_NE(item.bb.toPlainText().toStdString().find("每侧配筋"), std::string::npos);
}

// The inner wall's item is saved after its dialog only where the dialog changed its values: closed
// with nothing done, its file as KV writes it or with the CRLF line ends of the older platform, it
// is not rewritten, and in a project that may only be read it writes nothing and shows no box; a
// change there is told as a save that names the file, not a calculation, and saved where the
// project can be written.
TEST_F(WallUi, InnerWallSavesAfterItsDialogOnlyAChange) {
    G_ShellState.projectMode = true;
    G_ShellState.itemBase = "&KV_0012";
    G_ShellState.itemName = "内墙 1";
    const std::string dat = G_strWorkPath + "&KV_0012.dat";
    // Opens the item, types the name when one is given, and closes the dialog.
    auto run = [](const char *name) {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXNQJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            if (name) {
                E(dlg, 3087)->setText(QString::fromUtf8(name));
                dlg->OnOK();
            }
            return IDCANCEL;
        });
        RunWallCommand(33127, nullptr, 0);
    };
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        G_QiangJs_NQ = QIANG_JS_STRUCT();
        G_QiangJs_NQ.m_nKind = 3;
        ASSERT_EQ(SaveItemData(&G_QiangJs_NQ), 1);
        if (crlf)
            WriteRaw(dat, KvWithCrlf(ReadRaw(dat)));
        const KvFileStamp before = KvStampOf(dat);
        {
            KvScriptedResponder person;
            run(nullptr);
            EXPECT_TRUE(person.questions.empty());
            EXPECT_EQ(KvStampOf(dat), before);
        }
        {
            KvScriptedResponder person;
            kv_seam::Scope seam;
            kv_seam::DenyWrite(dat);
            kv_seam::DenyWrite(G_strWorkPath);
            run(nullptr);
            EXPECT_TRUE(person.questions.empty());
            EXPECT_EQ(kv_seam::WritesSeen() + kv_seam::RenamesSeen(), 0);
            EXPECT_EQ(KvStampOf(dat), before);
            run("内墙 N-3");
            ASSERT_EQ(person.questions.size(), 1u);
            const std::string &box = person.questions[0].text;
            EXPECT_EQ(box.find(std::string(kKvRunFileWriteFailed) + "\n" + dat + "\n"), 0u) << box;
            EXPECT_NE(box.find(kKvChangesNotSaved), std::string::npos) << box;
            EXPECT_EQ(box.find("计算"), std::string::npos) << box;
            EXPECT_EQ(KvStampOf(dat), before);
        }
        KvScriptedResponder person;
        run("内墙 N-3");
        EXPECT_TRUE(person.questions.empty());
        EXPECT_EQ(ReadItemName(dat.c_str()), "内墙 N-3");
    }
}

TEST_F(WallUi, SingleCalculationWorksUnderItsOwnName) {
    CCxView_KV cx;
    CBbView_KV bb;
    G_ShellState.projectMode = false;
    G_QiangJs_GQ = Outer();
    G_QiangJs_GQ.SetFileName("&KV_0002"); // left from a project item
    {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXQJMJS *>(d);
            dlg->BeginRun();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("单元隔墙"));
            EXPECT_EQ(dlg->OnCompute(), 1);
            return IDCANCEL;
        });
        RunWallCommand(33115, nullptr, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33115_QIANG.RTF"));
    EXPECT_TRUE(std::filesystem::exists(dir / "KV_Single_33115_QIANG.DXF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "&KV_0002_QIANG.RTF"));
    EXPECT_EQ(RunWallCommand(33111, nullptr, 0), -1);
}

// Without a main frame (the binding from the shell state): an item whose data file is refused
// opens no dialog and keeps its file, the inner wall (saved after every run) included.
TEST_F(WallUi, RefusedItemFileOpensNoDialogWithoutAFrame) {
    G_ShellState.projectMode = true;
    G_ShellState.itemBase = "&KV_0004";
    G_ShellState.itemName = "外墙 4";
    const std::string dat = G_strWorkPath + "&KV_0004.dat";
    for (int command : {33112, 33127}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(KvWriteTextFile(dat, "KV_LKQ_V40\nabc\n"));
        QIANG_JS_STRUCT &rec = *WallRecordOf(command);
        rec = Outer();
        rec.SetFileName("&KV_0001");
        int dialogs = 0;
        KvScriptedResponder person;
        {
            KvModalScript script([&](QDialog *) {
                ++dialogs;
                return IDCANCEL;
            });
            EXPECT_EQ(RunWallCommand(command, nullptr, 0), IDCANCEL);
        }
        EXPECT_EQ(dialogs, 0);
        ASSERT_FALSE(person.questions.empty());
        EXPECT_NE(person.questions.back().text.find(dat), std::string::npos);
        std::string now;
        ASSERT_TRUE(KvReadTextFile(dat, now));
        EXPECT_EQ(now, "KV_LKQ_V40\nabc\n");
        EXPECT_EQ(rec.m_strFileName, "&KV_0001");
        EXPECT_FLOAT_EQ(rec.m_fA, Outer().m_fA);
    }
}

namespace {

// A wall's and the inner wall's dialog after the project's lock let go, by each road: one box
// with true words about the typed values, the dialog kept open closed, 存数据 outside the project,
// 返回 closing without the save question and nothing more told after it (the inner wall's save on
// closing among it); 读数据 of the file kept gives the typed values back.
struct WallRow {
    int command;
    kvclosed::Road road;
};

class WallLostLock : public WallUi, public ::testing::WithParamInterface<WallRow> {};

template <class Dlg>
void WallRowRun(const WallRow &row, KvScriptedResponder &person, QIANG_JS_STRUCT &rec) {
    ProjectItem item("&KV_0007", "墙 1");
    rec = OuterWall();
    std::function<int(Dlg &)> onDialog;
    const auto open = [&] {
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<Dlg *>(d);
            if (!dlg || !onDialog)
                return IDCANCEL;
            dlg->BeginRun();
            return onDialog(*dlg);
        });
        RunWallCommand(row.command, nullptr, 1);
    };
    const auto type = [](Dlg &dlg) {
        E(&dlg, 3087)->setText("墙 W-7");
        kvclosed::Family f = kvclosed::ItemFamily(dlg, &Dlg::OnCompute, &Dlg::OnSaveFile,
                                                  &Dlg::OnOK, "QJ", {"存数据", "返回", "取消"});
        f.results = [&dlg] { return dlg.MessageList()->count(); };
        return f;
    };
    const auto readBack = [&](const std::string &kept) {
        kvclosed::ReadBack<Dlg>(rec, person, kept, &Dlg::OnLoadFile, [&rec](Dlg &again) {
            EXPECT_EQ(E(&again, 3087)->text(), QStringLiteral("墙 W-7"));
            EXPECT_EQ(rec.m_strName, "墙 W-7");
        });
    };
    kvclosed::RunRow<Dlg>(row.road, person, onDialog, open, type, readBack);
}

} // namespace

TEST_P(WallLostLock, KeepsTheTypedValues) {
    KvScriptedResponder person;
    const std::string work = G_strWorkPath;
    if (GetParam().command == 33127)
        WallRowRun<CBOXNQJS>(GetParam(), person, G_QiangJs_NQ);
    else
        WallRowRun<CBOXQJMJS>(GetParam(), person, G_QiangJs_WQ);
    // One loss, one message: no line of the message window repeats it for a file of the project.
    for (const auto &[code, line] : msgs_.lines)
        EXPECT_TRUE(line.find("不能写入") == std::string::npos ||
                    line.find(work) == std::string::npos)
            << line;
}

INSTANTIATE_TEST_SUITE_P(Roads, WallLostLock, ::testing::ValuesIn([] {
                             std::vector<WallRow> rows;
                             for (int command : {33112, 33127})
                                 for (kvclosed::Road road :
                                      {kvclosed::Road::BeforeTheRun, kvclosed::Road::DuringTheRun,
                                       kvclosed::Road::AfterLanding, kvclosed::Road::AwayAndBack})
                                     rows.push_back({command, road});
                             return rows;
                         }()),
                         [](const auto &info) {
                             return std::string(info.param.command == 33127 ? "InnerWall"
                                                                            : "Wall") +
                                    kvclosed::Name(info.param.road);
                         });
