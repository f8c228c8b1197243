// The module host runs a small module (a simply supported beam under a unit
// load) through creation, compute, results, bar modification and prompt, and
// a failed run leaves no earlier results behind.
#include "dlgkit.h"

#include "corekit/run_book.h"
#include "corekit_qt/tablewnd.h"
#include "folderkit/run_files.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "matcodes.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/planted_entry.h"
#include "tests/support/shared_file.h"
#include "tests/support/tmpdir.h"
#include "tests/support/unchanged_file.h"
#include "tests/support/work_dir.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

// ---- the module: data, result, calculation
struct BeamData : CJsDataBase {
    float span = 6;    // m
    float scale = 100; // scale of the result drawings
    BeamData() {
        moduleName = "BEAM";
        moduleTitle = "简支梁计算";
        SetDrawingTitles({"计算简图", "弯矩图"});
    }
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        char buf[290];
        int ok = CheckBiaoShi(fp, "Beam_V10", 1) && fgets_skip_comment(buf, sizeof buf, fp) &&
                 JSVsscanf::vsscanf(buf, "%f,%f", &span, &scale) == 2;
        std::fclose(fp);
        return ok;
    }
    std::unique_ptr<CJsDataBase> NewForReading() const override {
        return std::make_unique<BeamData>();
    }
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "Beam_V10", 1);
        std::fprintf(fp, "%f,%f\n", span, scale);
        return std::fclose(fp) == 0;
    }
};

struct BeamResult : CJsResultBase {
    float moment = 0; // kN·m
    char bars[100] = "D10@100";
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        char buf[290];
        int ok = CheckBiaoShi(fp, "Beam_V10") && fgets_skip_comment(buf, sizeof buf, fp) &&
                 JSVsscanf::vsscanf(buf, "%f,%s", &moment, bars) == 2;
        std::fclose(fp);
        return ok;
    }
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "Beam_V10");
        std::fprintf(fp, "%f,%s\n", moment, bars);
        return std::fclose(fp) == 0;
    }
};

struct BeamCalc : CJiSuanBase {
    int calcs = 0;
    // How a calculation that passed its check stops, as modules stop.
    enum Stop {
        kFinishes,
        kErrorCodeLeft,       // returns 1 with a fatal message's code set
        kStopsAfterADrawing,  // writes its second drawing, then returns 0
        kToldItsReasonInABox, // its own box, the run failed with Fail("")
    } stop = kFinishes;
    std::function<void(int)> onDraw;   // called as drawing n is made, before it is written
    std::function<void()> onCalculate; // called as it computes: after the check and data's write
    BeamData *d() { return static_cast<BeamData *>(data); }
    BeamResult *r() { return static_cast<BeamResult *>(result); }
    int CheckData() override {
        if (!(d()->span > 0)) {
            tell_error(301, "跨度必须大于0！");
            return 0;
        }
        return 1;
    }
    int Calculate() override {
        ++calcs;
        if (onCalculate)
            onCalculate();
        if (CheckData() != 1)
            return 0;
        r()->moment = d()->span * d()->span / 8; // M = qL²/8 with q = 1 kN/m
        switch (stop) {
        case kFinishes:
            return 1;
        case kErrorCodeLeft:
            tell_error(301, "支座反力计算失败！");
            return 1;
        case kStopsAfterADrawing: {
            const std::string path = KvWorkFilePath(d()->GetJtFileName(1).c_str());
            data->run->Written(path, KvWriteBinaryFile(path, "0\nSECTION\n0\nEOF\n"));
            return 0;
        }
        case kToldItsReasonInABox:
            KvMessageBox("梁的临时文件不能写入。");
            data->run->Fail("");
            return 0;
        }
        return 0;
    }
    int DrawResults(int n, CBase_SGT *target, int) override {
        if (onDraw)
            onDraw(n);
        target->SetBiLiChi(d()->scale);
        char t[64];
        std::snprintf(t, sizeof t, "%s M=%.3f", d()->drawingTitles[size_t(n)].c_str(), r()->moment);
        target->Draw_Text(0, 0, 350, 0, t);
        return 1;
    }
    int WriteCalcBook(int, CRTF *book) override {
        book->InsertText("%s 简支梁计算\n", d()->itemName.c_str());
        SetTextStyleJss(book, 0);
        WriteGCXX(book);
        WriteDivLine(book);
        book->InsertText("M=%.3f kN.m, 钢筋 %s\n", r()->moment, r()->bars);
        book->InsertDXF(KvWorkFilePath(d()->GetJtFileName(0).c_str()).c_str(), 100, 100);
        return 1;
    }
    int WriteResultTable() override {
        CRTF prompt;
        prompt.Open(KvPromptFilePath().c_str());
        prompt.InsertText("\x01"
                          "06M=%.3f\x01"
                          "01 %s\n",
                          r()->moment, r()->bars);
        return prompt.Close();
    }
};

// ---- the dialogs
class SpanTable : public CEasyTableWnd {
  public:
    BeamData *d = nullptr;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(1, LieWid2LiePos({120, 80}));
        AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
        AddText(1, 1, "跨度(m)");
        AddFloat(1, 2, &d->span, "%.2f")->SetLimit(0.1, 100);
        return 1;
    }
};

class InputDlg : public CDlgBase {
  public:
    BeamData *data = nullptr;
    BeamCalc *calc = nullptr;
    SpanTable table;
    CTableCtrl *ctrl = nullptr;
    QTextEdit *prompt = nullptr;
    int creates = 0, inits = 0, afters = 0;
    InputDlg() : CDlgBase(2225) {}
    int CreateDlg() override {
        ++creates;
        auto *lay = new QVBoxLayout(this);
        auto *holder = new QWidget(this);
        holder->setObjectName("2004");
        lay->addWidget(holder);
        prompt = new QTextEdit(this);
        prompt->setReadOnly(true);
        lay->addWidget(prompt);
        return 1;
    }
    int InitDlg() override {
        ++inits;
        table.d = data;
        ctrl = CreateEasyTable(this, table, 2004, 1);
        table.UpdateTable();
        return 1;
    }
    void RefreshDlg() override { table.UpdateTable(); }
    CJsDataBase *GetDataObj() override { return data; }
    CJsResultBase *GetResultObj() override { return calc ? calc->result : nullptr; }
    CJiSuanBase *GetCalcObj() override { return calc; }
    int LoadPrompt(int clear) override {
        prompt->setReadOnly(false);
        if (clear)
            prompt->clear();
        else
            LoadTextToRichEdit(prompt, KvPromptFilePath().c_str());
        prompt->setReadOnly(true);
        return 1;
    }
    std::function<void()> onAfter; // called in AfterJisuan, while the run's book lives
    int AfterJisuan() override {
        if (onAfter)
            onAfter();
        return ++afters;
    }
};

class ScaleTable : public CEasyTableWnd {
  public:
    BeamData *d = nullptr;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(10, {10, 100, 200});
        AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
        AddText(1, 1, "简图比例");
        AddFloat(1, 2, &d->scale, "%.0f")->SetLimit(10, 1000000);
        return 1;
    }
};

// The options dialog passes its table's redraw message on to the host.
class OptionDlg : public CDlgBase {
  public:
    BeamData *data = nullptr;
    ScaleTable table;
    CTableCtrl *ctrl = nullptr;
    int InitDlg() override {
        table.d = data;
        ctrl = new CTableCtrl(&table, this);
        table.UpdateTable();
        return 1;
    }
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t) override {
        if (msg == WM_KV_DATA_CHANGED)
            SendToParent(msg);
        return 0;
    }
};

class BarTable : public CGuiFanEasyTableWnd {
  public:
    BeamResult *r = nullptr;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(10, LieWid2LiePos({70, 80}));
        AddText(1, 1, "纵筋");
        Add_GangJin_String(1, 2, r->bars, sizeof r->bars, 1, 2, 1);
        return 1;
    }
};

class ModifyDlg : public CDlgBase {
  public:
    BeamResult *result = nullptr;
    BarTable table;
    CTableCtrl *ctrl = nullptr;
    int updates = 0;
    int InitDlg() override {
        table.r = result;
        ctrl = new CTableCtrl(&table, this);
        table.UpdateTable();
        return 1;
    }
    void RefreshDlg() override {
        ++updates;
        table.UpdateTable();
    }
};

class HostTest : public KvWorkDirTest {
  protected:
    HostTest() : KvWorkDirTest("dlgkit_host") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        old = SetProjectInfoSource([] {
            return KvProjectInfo{"人防工程甲", "RF-01", "2026年12月14日"};
        });
        data.fileBase = "&KV_0003_BEAM";
        data.itemName = "L1";
        calc.data = &data;
        calc.result = &result;
        input.data = &data;
        input.calc = &calc;
        option.data = &data;
        modify.result = &result;
        host.m_pDlgInput = &input;
        host.m_pDlgOption = &option;
        host.m_pDlgModify = &modify;
    }
    void TearDown() override {
        SetProjectInfoSource(old);
        KvWorkDirTest::TearDown();
    }
    static bool Exists(const std::string &name) {
        return if_file_exist(KvWorkFilePath(name.c_str()).c_str());
    }
    static std::string Book(const std::string &name) {
        std::string rtf;
        KvReadBinaryFile(KvWorkFilePath(name.c_str()), rtf);
        return RtfParse(rtf).PlainText();
    }

    KvProjectInfoSource old;
    BeamData data;
    BeamResult result;
    BeamCalc calc;
    InputDlg input;
    OptionDlg option;
    ModifyDlg modify;
    KvScriptedResponder responder;
    KvMessageRecorder msgs;
    CDlgJiSuan host; // declared last: goes first and gives the dialogs back
};

TEST_F(HostTest, CreateComputeResultsAndPrompt) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.SetupModule(), 1); // once only
    EXPECT_EQ(input.creates, 1);
    EXPECT_EQ(input.inits, 1);
    EXPECT_EQ(host.windowTitle(), QStringLiteral("简支梁计算"));
    EXPECT_FALSE(host.IsComputed());
    EXPECT_EQ(host.ShowResult(0), 0); // nothing to show before a run

    // The user enters the span in the page's table and computes.
    ASSERT_TRUE(input.ctrl->EnterText(1, 2, "9"));
    ASSERT_EQ(host.OnJisuan(), 1);
    EXPECT_FLOAT_EQ(result.moment, 10.125f); // 1 × 9² / 8
    EXPECT_TRUE(host.IsComputed());
    EXPECT_EQ(input.afters, 1);
    for (const std::string &f :
         {data.GetDataFileName(), data.GetResFileName(), data.GetJtFileName(0),
          data.GetJtFileName(1), data.GetJssFileName(0)})
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_EQ(data.GetJtFileName(1), "&KV_0003_BEAM_jt_02.dxf");

    // The prompt pane shows the result table the calculation wrote.
    EXPECT_NE(input.prompt->toPlainText().indexOf("M=10.125 D10@100"), -1)
        << input.prompt->toPlainText().toStdString();
    EXPECT_TRUE(input.prompt->isReadOnly());

    // The book starts with the project block.
    const std::string book = Book(data.GetJssFileName(0));
    EXPECT_NE(book.find("工程名称：人防工程甲"), std::string::npos) << book;
    EXPECT_NE(book.find("M=10.125"), std::string::npos);

    // Results: the drawing of the menu entry, redrawn when its options change.
    ASSERT_EQ(host.ResultMenu()->actions().size(), 2);
    host.ResultMenu()->actions()[1]->trigger();
    EXPECT_EQ(host.ShownView(), 1);
    EXPECT_EQ(data.currentDrawing, 1);
    ASSERT_NE(host.ShownDrawing(), nullptr);
    EXPECT_FLOAT_EQ(host.ShownDrawing()->m_fBiLiChi, 100.0f);
    ASSERT_TRUE(option.ctrl->EnterText(1, 2, "50"));
    EXPECT_FLOAT_EQ(host.ShownDrawing()->m_fBiLiChi, 50.0f);
}

// The run's book, of a run and of a bar change: the item is handed the very bytes written into
// the project, its drawing's place among them, and the book is the run's no longer once the run
// ends (a later write at its name reaches the project).
TEST_F(HostTest, TheRunsBookIsWrittenOnceAndHandedToTheItem) {
    ASSERT_EQ(host.SetupModule(), 1);
    std::string handed;
    input.onAfter = [&] { handed = data.runBook ? data.runBook->Bytes() : "?"; };
    const std::string book = data.GetJssFileName(0);
    data.span = 9;
    ASSERT_EQ(host.OnJisuan(), 1);
    EXPECT_EQ(data.runBook, nullptr);
    EXPECT_EQ(handed, ReadRaw(dir / book));
    EXPECT_NE(RtfParse(handed).PlainText().find("M=10.125"), std::string::npos);
    EXPECT_NE(RtfParse(handed).PlainText().find("[图形: " + data.GetJtFileName(0) + "]"),
              std::string::npos);

    ASSERT_EQ(host.ShowModify(), 1);
    ASSERT_TRUE(modify.ctrl->EnterText(1, 2, "D20@150"));
    host.ShowInput();
    EXPECT_EQ(data.runBook, nullptr);
    EXPECT_EQ(handed, ReadRaw(dir / book));
    EXPECT_NE(RtfParse(handed).PlainText().find("D20@150"), std::string::npos);

    ASSERT_TRUE(
        KvWriteBinaryFile(KvWorkFilePath(book.c_str()), "{\\rtf1 later}", KvWriteKind::Book));
    EXPECT_EQ(ReadRaw(dir / book), "{\\rtf1 later}");
}

TEST_F(HostTest, ModifiedBarsRewriteTheBookAndMarkTheData) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    ASSERT_EQ(host.ShowModify(), 1);
    EXPECT_EQ(host.ShownView(), 2);
    EXPECT_EQ(data.barsModified, 0);
    ASSERT_TRUE(modify.ctrl->EnterText(1, 2, "D20@150"));
    host.ShowInput();
    EXPECT_EQ(data.barsModified, 1);
    EXPECT_NE(Book(data.GetJssFileName(0)).find("D20@150"), std::string::npos);
    EXPECT_NE(input.prompt->toPlainText().indexOf("D20@150"), -1);
    // Looking again without a change rewrites nothing new and keeps the mark.
    ASSERT_EQ(host.ShowModify(), 1);
    host.ShowInput();
    EXPECT_EQ(data.barsModified, 1);
}

TEST_F(HostTest, AFailedRunLeavesNoEarlierResults) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    ASSERT_TRUE(Exists(data.GetJtFileName(0)));
    data.span = 0; // as an old data file might hold it
    EXPECT_EQ(host.OnJisuan(), 0);
    EXPECT_FALSE(host.IsComputed());
    EXPECT_FALSE(Exists(data.GetJtFileName(0)));
    EXPECT_FALSE(Exists(data.GetJssFileName(0)));
    EXPECT_FALSE(Exists(data.GetResFileName()));
    EXPECT_TRUE(input.prompt->toPlainText().isEmpty());
    EXPECT_EQ(host.ShowResult(0), 0);
    ASSERT_FALSE(msgs.lines.empty());
    EXPECT_EQ(msgs.lines.back(), std::make_pair(301, std::string("跨度必须大于0！")));
}

// A calculation that does not finish, however it stops: the run ends as a
// failed run. No book, drawing or result file of the item is left (the one
// it wrote before it stopped included), one box says the run did not finish
// (naming what it removed), or none more where the module told its reason;
// the dialog stays open on the input, not computed.
TEST_F(HostTest, ACalculationThatDoesNotFinishEndsAsAFailedRun) {
    ASSERT_EQ(host.SetupModule(), 1);
    host.show();
    const std::vector<std::string> results{data.GetResFileName(), data.GetJtFileName(0),
                                           data.GetJtFileName(1), data.GetJssFileName(0)};
    const std::string notFinished = kKvRunNotFinished;
    const struct {
        const char *name;
        float span;
        BeamCalc::Stop stop;
        std::string box; // the only box; "" for the module's own
    } cases[] = {
        {"refused by the check", 0, BeamCalc::kFinishes, notFinished},
        {"a fatal message's code left", 9, BeamCalc::kErrorCodeLeft, notFinished},
        {"stopped after a drawing", 9, BeamCalc::kStopsAfterADrawing,
         notFinished + "\n本次计算写出的以下计算书和图形已删除:\n" + G_strWorkPath +
             data.GetJtFileName(1)},
        {"its reason told", 9, BeamCalc::kToldItsReasonInABox, "梁的临时文件不能写入。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        data.span = 6;
        calc.stop = BeamCalc::kFinishes;
        ASSERT_EQ(host.OnJisuan(), 1);
        for (const std::string &f : results)
            ASSERT_TRUE(Exists(f)) << f;
        responder.questions.clear();
        data.span = c.span;
        calc.stop = c.stop;
        EXPECT_EQ(host.OnJisuan(), 0);
        for (const std::string &f : results)
            EXPECT_FALSE(Exists(f)) << f;
        EXPECT_TRUE(Exists(data.GetDataFileName())); // the input the run was given
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text, c.box);
        EXPECT_TRUE(host.isVisible());
        EXPECT_EQ(host.ShownView(), 0);
        EXPECT_FALSE(host.IsComputed());
        EXPECT_TRUE(input.prompt->toPlainText().isEmpty());
        EXPECT_TRUE(host.LastRun().Results().empty());
    }
    calc.stop = BeamCalc::kFinishes;
}

// The item's data file saved after the host closed fails (a disk that fills
// after the run's book and drawings went through): the run ends as a failed
// run, none of its books and drawings is left beside the older data, and one
// box names the data file and says the run's results were not saved. Without
// a run of this host the failure is told as a save that names the file and
// not a calculation, and nothing is removed.
TEST_F(HostTest, ADataFileFailingAfterTheHostEndsItsRunAsAFailedRun) {
    const std::string dat = G_strWorkPath + "&KV_0003.dat";
    WriteRaw(dat, "older data\n");
    data.itemFiles = {dat};
    const std::vector<std::string> results{data.GetResFileName(), data.GetJtFileName(0),
                                           data.GetJtFileName(1), data.GetJssFileName(0)};
    ASSERT_EQ(host.SetupModule(), 1);
    EXPECT_TRUE(host.LastRun().Results().empty());
    ASSERT_EQ(host.OnJisuan(), 1);
    ASSERT_FALSE(host.LastRun().Results().empty());
    EXPECT_TRUE(responder.questions.empty());

    EXPECT_FALSE(KvEndRunWithDataSave(host.LastRun(), dat, false));
    for (const std::string &f : results)
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_EQ(ReadRaw(dat), "older data\n");
    ASSERT_EQ(responder.questions.size(), 1u);
    const std::string &box = responder.questions[0].text;
    EXPECT_EQ(box.find(std::string(kKvRunFileWriteFailed) + "\n" + dat + "\n"), 0u) << box;
    for (const std::string &f : results)
        EXPECT_NE(box.find(G_strWorkPath + f + "\n"), std::string::npos) << f;
    EXPECT_NE(box.find("本次计算的结果没有保存"), std::string::npos) << box;

    // A data file saved, or one that fails with no run of the host behind it.
    ASSERT_EQ(host.OnJisuan(), 1);
    responder.questions.clear();
    EXPECT_TRUE(KvEndRunWithDataSave(host.LastRun(), dat, true));
    EXPECT_FALSE(KvEndRunWithDataSave(KvRunFiles(), dat, false));
    for (const std::string &f : results)
        EXPECT_TRUE(Exists(f)) << f;
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text,
              std::string(kKvRunFileWriteFailed) + "\n" + dat + "\n" + kKvChangesNotSaved);
    data.itemFiles.clear();
}

TEST_F(HostTest, OkSavesTheDataAndANewHostReadsItBack) {
    data.span = 7.5f;
    QTimer::singleShot(0, &host, [this] { host.accept(); });
    EXPECT_EQ(host.DoModal(), IDOK);
    ASSERT_TRUE(Exists(data.GetDataFileName()));

    BeamData again;
    again.fileBase = data.fileBase;
    EXPECT_EQ(again.LoadData_Ex(), 1);
    EXPECT_FLOAT_EQ(again.span, 7.5f);
}

// 确定 writes the input only where its values differ from the file's: a file
// as the older platform wrote it (CRLF, other digits) is not rewritten, and in
// a project that may only be read the host closes with no box. A change there
// is told as a save naming the file, not a calculation, and keeps the host open.
TEST_F(HostTest, OkWritesTheInputOnlyWhenItsValuesChange) {
    const std::string jsd = G_strWorkPath + data.GetDataFileName();
    WriteRaw(jsd, "Beam_V10\r\n6.0,100\r\n");
    const KvFileStamp before = KvStampOf(jsd);
    ASSERT_EQ(host.SetupModule(), 1);
    host.accept();
    EXPECT_EQ(host.result(), QDialog::Accepted);
    EXPECT_EQ(KvStampOf(jsd), before);
    {
        kv_seam::Scope seam;
        kv_seam::DenyWrite(jsd);
        kv_seam::DenyWrite(G_strWorkPath);
        host.setResult(QDialog::Rejected);
        host.accept();
        EXPECT_EQ(host.result(), QDialog::Accepted);
        EXPECT_EQ(kv_seam::WritesSeen() + kv_seam::RenamesSeen(), 0);
        EXPECT_TRUE(responder.questions.empty());

        data.span = 7.5f;
        host.setResult(QDialog::Rejected);
        host.accept();
        EXPECT_EQ(host.result(), QDialog::Rejected);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text,
                  std::string(kKvRunFileWriteFailed) + "\n" + jsd + "\n" + kKvChangesNotSaved);
        EXPECT_EQ(KvStampOf(jsd), before);
    }
    host.accept();
    EXPECT_EQ(host.result(), QDialog::Accepted);
    BeamData back;
    ASSERT_EQ(back.LoadData(jsd.c_str()), 1);
    EXPECT_FLOAT_EQ(back.span, 7.5f);
}

// A project folder renamed, with a new one made at its path, while the host
// was open: 确定 on a changed input writes at neither path, says where the
// folder went, and closes as cancelled rather than asking again.
TEST_F(HostTest, OkAfterTheFolderMovedWritesNothingAndCloses) {
    const std::string jsd = G_strWorkPath + data.GetDataFileName();
    WriteRaw(jsd, "Beam_V10\n6.0,100\n");
    ASSERT_EQ(host.SetupModule(), 1);
    const std::string opened = G_strWorkPath;
    const std::string moved = opened.substr(0, opened.size() - 1) + "-old/";
    KvNoteOpenedWorkDir(opened);
    ASSERT_EQ(std::rename(opened.c_str(), moved.c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(opened));
    const auto oldBytes = DirBytes(moved);
    data.span = 7.5f;
    host.setResult(QDialog::Accepted);
    host.accept();
    KvForgetOpenedWorkDir();
    EXPECT_EQ(host.result(), QDialog::Rejected);
    EXPECT_TRUE(DirBytes(opened).empty());
    EXPECT_EQ(DirBytes(moved), oldBytes);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find(moved), std::string::npos)
        << responder.questions[0].text;
    std::filesystem::remove_all(moved);
}

// The project's lock let go before a run or while it computed (moved away): the run writes none
// of its results (the earlier run's stay), says so in one box naming the lock and what became of
// the dialog's values: before the run they are not stored in the project and, the host having no
// 存数据, are to be noted before closing; during it they were, the data file being written before
// the calculation, and the dialog may close. The dialog stays open, closed: its title marked,
// every action that would write or show the stopped run disabled, the results cleared. A check
// after it shows no second box of the loss; 确定 closes as 取消, asking once only where the values
// lie in no file. Nothing done meanwhile, the run lands silently.
TEST_F(HostTest, ARunWhoseLockLetGoWritesNoResultsAndTellsItOnce) {
    enum class Road { None, BeforeTheRun, DuringTheRun };
    for (const Road road : {Road::None, Road::BeforeTheRun, Road::DuringTheRun}) {
        SCOPED_TRACE(road == Road::None           ? "nothing done"
                     : road == Road::BeforeTheRun ? "the lock moved away before the run"
                                                  : "the lock moved away during the run");
        // Dialogs of this row's own: a dialog's controls are made once.
        InputDlg in;
        in.data = &data;
        in.calc = &calc;
        OptionDlg opt;
        opt.data = &data;
        ModifyDlg mod;
        mod.result = &result;
        CDlgJiSuan dlg; // declared last: goes first and gives the dialogs back
        dlg.m_pDlgInput = &in;
        dlg.m_pDlgOption = &opt;
        dlg.m_pDlgModify = &mod;
        ASSERT_TRUE(KvLockWorkDir(G_strWorkPath));
        ASSERT_EQ(dlg.SetupModule(), 1);
        ASSERT_EQ(dlg.OnJisuan(), 1);
        const auto before = DirBytes(G_strWorkPath);
        const std::string lock = G_strWorkPath + kWorkDirLockName;
        const auto moveLock = [&] {
            ASSERT_EQ(std::rename(lock.c_str(), (lock + ".away").c_str()), 0);
        };
        calc.onCalculate = [&] {
            if (road == Road::DuringTheRun)
                moveLock();
        };
        data.span += 1.5f;
        responder.questions.clear();
        if (road == Road::BeforeTheRun)
            moveLock();
        dlg.setResult(QDialog::Accepted);
        EXPECT_EQ(dlg.OnJisuan(), road == Road::None ? 1 : 0);
        if (road == Road::None) {
            EXPECT_TRUE(responder.questions.empty());
            EXPECT_NE(DirBytes(G_strWorkPath), before);
            EXPECT_FALSE(dlg.Loss().Closed());
        } else {
            const bool landed = road == Road::DuringTheRun;
            ASSERT_EQ(responder.questions.size(), 1u);
            const std::string &said = responder.questions[0].text;
            std::vector<const char *> words = {kWorkDirLockName, "另一个KV窗口"};
            std::vector<const char *> never = {"为免写错地方", "存数据"};
            if (landed) {
                words.insert(words.end(), {"在本次计算期间", "本次计算的结果没有写入任何文件",
                                           "对话框中的数值已在本项目的数据文件中，对话框可以关闭"});
                never.push_back("没有存入工程");
            } else {
                words.insert(words.end(), {"本次计算未进行", "对话框中的数值没有存入工程",
                                           "请在关闭它之前记下这些数值"});
                never.push_back("已在本项目的数据文件中");
            }
            for (const char *w : words)
                EXPECT_NE(said.find(w), std::string::npos) << w << "\n" << said;
            for (const char *w : never)
                EXPECT_EQ(said.find(w), std::string::npos) << w << "\n" << said;
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << "the dialog stays open";
            EXPECT_TRUE(dlg.windowTitle().endsWith(QString::fromUtf8(kKvClosedTitleMark)))
                << dlg.windowTitle().toStdString();
            // No action that writes into the project or shows the stopped run is left enabled.
            for (QAction *a : dlg.findChildren<QAction *>()) {
                const QString text = a->text().remove(QLatin1Char(' '));
                if (text.isEmpty() || a->parent() == dlg.ResultMenu())
                    continue; // the drawings' entries lie behind 计算结果
                const bool kept =
                    text == QStringLiteral("输入数据") || text == QStringLiteral("取消");
                EXPECT_EQ(a->isEnabled(), kept) << text.toStdString();
            }
            EXPECT_FALSE(dlg.IsComputed());
            EXPECT_EQ(dlg.ShownView(), 0);
            EXPECT_TRUE(in.prompt->toPlainText().isEmpty()) << "the earlier run's table cleared";
            EXPECT_EQ(dlg.OnJisuan(), 0);
            auto after = DirBytes(G_strWorkPath);
            after.erase(std::string(kWorkDirLockName) + ".away");
            for (const auto &[name, bytes] : before)
                if (name != kWorkDirLockName && name.find(".kvrun") == std::string::npos &&
                    name != data.GetDataFileName())
                    EXPECT_EQ(after[name], bytes) << name << ": none of the run's results";
            EXPECT_FALSE(KvCheckWorkDirHolds("改动没有保存，没有写入任何文件。"));
            EXPECT_EQ(responder.questions.size(), 1u) << "one box for one loss";
            // 确定 closes as 取消 does; where the values lie in no file, once asked.
            dlg.accept();
            if (!landed) {
                ASSERT_EQ(responder.questions.size(), 2u);
                EXPECT_EQ(responder.questions[1].text, "数值没有存到任何文件，仍然关闭？");
                EXPECT_EQ(dlg.result(), QDialog::Accepted) << "否 keeps it open";
                responder.Answer(IDYES);
                dlg.reject();
            }
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_EQ(responder.questions.size(), landed ? 1u : 3u);
            std::rename((lock + ".away").c_str(), lock.c_str());
        }
        calc.onCalculate = nullptr;
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
    }
}

TEST_F(HostTest, CancelGivesIdCancelAndSavesNothing) {
    QTimer::singleShot(0, &host, [this] { host.reject(); });
    EXPECT_EQ(host.DoModal(), IDCANCEL);
    EXPECT_FALSE(Exists(data.GetDataFileName()));
}

// A result file that is there but refused opens nothing and writes nothing:
// the host would show the data with no results and save over the file that
// may hold the user's bar changes. It is told once.
TEST_F(HostTest, RefusedResultFileOpensNothingAndWritesNothing) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    WriteRaw(dir / data.GetResFileName(), "Beam_V10\n");
    const auto before = DirBytes(dir);

    CDlgJiSuan again;
    again.m_pDlgInput = &input;
    EXPECT_EQ(again.SetupModule(), -1);
    EXPECT_EQ(again.SetupModule(), -1);
    EXPECT_EQ(again.OnJisuan(), 0);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    ASSERT_EQ(responder.questions.size(), 1u);
    const std::string &box = responder.questions[0].text;
    EXPECT_EQ(box.find("结果文件不能读入:\n" + G_strWorkPath + data.GetResFileName()), 0u) << box;
    EXPECT_NE(box.find("删除它, 本项目就按未计算打开"), std::string::npos) << box;
    EXPECT_EQ(DirBytes(dir), before);
    EXPECT_EQ(calc.calcs, 1);
}

// A file of the item that cannot be written stops the run before it removes,
// writes or computes anything; the box names the file. Made read-only through
// the file seam (the suite runs as root).
TEST_F(HostTest, UnwritableFileStopsTheRunBeforeAnythingChanges) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_TRUE(input.ctrl->EnterText(1, 2, "9"));
    ASSERT_EQ(host.OnJisuan(), 1);
    for (const std::string &name : {data.GetDataFileName(), data.GetResFileName(),
                                    data.GetJssFileName(0), data.GetJtFileName(1)}) {
        SCOPED_TRACE(name);
        const auto before = DirBytes(dir);
        const int calcs = calc.calcs;
        responder.questions.clear();
        kv_seam::Scope seam;
        kv_seam::DenyWrite(G_strWorkPath + name);
        ASSERT_TRUE(input.ctrl->EnterText(1, 2, "12"));
        EXPECT_EQ(host.OnJisuan(), 0);
        EXPECT_EQ(calc.calcs, calcs);
        EXPECT_EQ(DirBytes(dir), before);
        ASSERT_EQ(responder.questions.size(), 1u);
        const std::string &box = responder.questions[0].text;
        EXPECT_EQ(box, std::string(kKvRunFileNotWritable) + "\n" + G_strWorkPath + name + "\n" +
                           kKvRunNotStarted);
    }
}

// A write that fails during a run (disk full from the n-th write on, for every
// n until a run goes through): told in a box naming each file that failed;
// every file of the item on disk is the new run's (M = 12² / 8 = 18), never
// the old run's (M = 9² / 8 = 10.125); a book that failed is not opened.
TEST_F(HostTest, AWriteThatFailsIsToldAndLeavesNoFileOfTheRunBefore) {
    ASSERT_EQ(host.SetupModule(), 1);
    const std::vector<std::string> results{data.GetResFileName(), data.GetJtFileName(0),
                                           data.GetJtFileName(1), data.GetJssFileName(0)};
    auto text = [this](const std::string &name) {
        return name == data.GetJssFileName(0) ? Book(name) : ReadRaw(dir / name);
    };
    bool through = false;
    for (int n = 1; n < 30 && !through; ++n) {
        SCOPED_TRACE(n);
        data.span = 9;
        ASSERT_EQ(host.OnJisuan(), 1);
        responder.questions.clear();
        responder.opened.clear();
        {
            kv_seam::Scope seam;
            kv_seam::FailWriteFrom(n);
            data.span = 12;
            host.OnJisuan();
        }
        through = responder.questions.empty();
        const std::string box = through ? std::string() : responder.questions[0].text;
        if (!through) {
            EXPECT_EQ(box.find(kKvRunFileWriteFailed), 0u) << box;
        }
        // The input not saved: the run stopped with every file as it was.
        const bool inputSaved =
            ReadRaw(dir / data.GetDataFileName()).find("12.000000") != std::string::npos;
        for (const std::string &name : results) {
            const bool there = Exists(name);
            if (!inputSaved) {
                EXPECT_TRUE(there) << name;
                continue;
            }
            EXPECT_EQ(there, box.find(G_strWorkPath + name + "\n") == std::string::npos ||
                                 box.find("本次计算的结果在以下文件中") <
                                     box.find(G_strWorkPath + name + "\n"))
                << name << "\n"
                << box;
            if (there) {
                EXPECT_NE(text(name).find("18.000"), std::string::npos) << name;
                EXPECT_EQ(text(name).find("10.125"), std::string::npos) << name;
            }
        }
        if (inputSaved) {
            EXPECT_EQ(host.OpenBook(), Exists(data.GetJssFileName(0)) ? 1 : 0);
        }
    }
    EXPECT_TRUE(through);
}

// The n-th replacement of a run fails, for each n until a run goes through: a
// drawing that is not this run's is gone, and the book, written after the
// drawings, shows the place of a missing one rather than the older picture.
TEST_F(HostTest, ABookNeverShowsTheOlderRunsDrawing) {
    ASSERT_EQ(host.SetupModule(), 1);
    const std::string drawing = data.GetJtFileName(0);
    int hits = 0;
    for (int n = 1; n < 12; ++n) {
        SCOPED_TRACE(n);
        data.span = 9;
        ASSERT_EQ(host.OnJisuan(), 1);
        // No picture renderer here: a drawing the book holds is noted by its name.
        ASSERT_NE(Book(data.GetJssFileName(0)).find("[图形: " + drawing + "]"), std::string::npos);
        const std::string older = ReadRaw(dir / drawing);
        {
            kv_seam::Scope seam;
            kv_seam::FailRename(n);
            data.span = 12;
            host.OnJisuan();
        }
        if (ReadRaw(dir / data.GetDataFileName()).find("12.000000") == std::string::npos)
            continue; // the input not saved: the run stopped with every file as it was
        if (!Exists(drawing) || ReadRaw(dir / drawing) == older) {
            EXPECT_FALSE(Exists(drawing));
            if (Exists(data.GetJssFileName(0))) {
                ++hits;
                EXPECT_NE(Book(data.GetJssFileName(0)).find("[图形文件不存在: " + drawing + "]"),
                          std::string::npos);
                EXPECT_EQ(Book(data.GetJssFileName(0)).find("[图形: " + drawing + "]"),
                          std::string::npos);
            }
        }
    }
    EXPECT_EQ(hits, 1);
}

// A drawing whose write fails during the run and that can be neither removed nor emptied (another
// member's, kept by the folder and denied): the book written after it notes it as missing instead
// of taking the earlier run's picture, and the box names it as an earlier run's.
TEST_F(HostTest, ABookNeverTakesAnEarlierDrawingThatCouldNotBeRemoved) {
    ASSERT_EQ(host.SetupModule(), 1);
    const std::string drawing = data.GetJtFileName(0);
    data.span = 9;
    ASSERT_EQ(host.OnJisuan(), 1);
    ASSERT_NE(Book(data.GetJssFileName(0)).find("[图形: " + drawing + "]"), std::string::npos);
    const std::string older = ReadRaw(dir / drawing);
    kv_seam::Scope seam;
    calc.onDraw = [&](int n) {
        if (n == 0) { // after the run's check, which would have refused it
            kv_seam::DenyWrite(G_strWorkPath + drawing);
            kv_seam::FailUnlink(G_strWorkPath + drawing);
        }
    };
    responder.questions.clear();
    data.span = 12;
    host.OnJisuan();
    calc.onDraw = nullptr;
    EXPECT_EQ(ReadRaw(dir / drawing), older);
    const std::string book = Book(data.GetJssFileName(0));
    EXPECT_NE(book.find("M=18.000"), std::string::npos) << book;
    EXPECT_NE(book.find("[图形文件不存在: " + drawing + "]"), std::string::npos) << book;
    EXPECT_EQ(book.find("[图形: " + drawing + "]"), std::string::npos) << book;
    ASSERT_FALSE(responder.questions.empty());
    EXPECT_NE(responder.questions.back().text.find(drawing), std::string::npos);
}

// Opening a computed item shows its own result table, not the one another item
// of the directory left in Prompt.txt, also where the project may only be read
// or the file is another user's; opening writes nothing into the project and
// asks nothing. Only where no table can be written anywhere (no temporary
// directory either) the pane stays empty.
TEST_F(HostTest, OpeningShowsThisItemsTableNotAnothers) {
    ASSERT_EQ(host.SetupModule(), 1);
    data.span = 9;
    ASSERT_EQ(host.OnJisuan(), 1);
    const std::string prompt = G_strWorkPath + "Prompt.txt";
    enum class Project { Writable, ReadOnly, ForeignPrompt, NoTempDirEither };
    for (const Project project :
         {Project::Writable, Project::ReadOnly, Project::ForeignPrompt, Project::NoTempDirEither}) {
        SCOPED_TRACE(static_cast<int>(project));
        WriteRaw(prompt, "{\\rtf1 M=99.000 another item\\par}");
        kv_seam::Scope seam;
        std::optional<kv_tmpdir::Unusable> noTemp;
        if (project == Project::ReadOnly || project == Project::NoTempDirEither) {
            kv_seam::DenyWrite(prompt);
            kv_seam::DenyWrite(G_strWorkPath);
        }
        if (project == Project::ForeignPrompt)
            kv_seam::MakeForeign(prompt);
        if (project == Project::NoTempDirEither)
            noTemp.emplace();
        const auto before = DirBytes(dir);
        InputDlg shown;
        shown.data = &data;
        shown.calc = &calc;
        CDlgJiSuan again;
        again.m_pDlgInput = &shown;
        ASSERT_EQ(again.SetupModule(), 1);
        const QString pane = shown.prompt->toPlainText();
        EXPECT_EQ(pane.indexOf("M=99"), -1) << pane.toStdString();
        EXPECT_EQ(pane.indexOf("M=10.125") != -1, project != Project::NoTempDirEither)
            << pane.toStdString();
        EXPECT_TRUE(responder.questions.empty());
        noTemp.reset();
        EXPECT_EQ(DirBytes(dir), before);
    }
}

// A result table this run could not write leaves the prompt pane empty: the
// earlier run's table, still on disk, is never shown beside the new results.
TEST_F(HostTest, APromptNotWrittenShowsNoEarlierTable) {
    ASSERT_EQ(host.SetupModule(), 1);
    data.span = 9;
    ASSERT_EQ(host.OnJisuan(), 1);
    ASSERT_NE(input.prompt->toPlainText().indexOf("M=10.125"), -1);
    {
        // The run's own table cannot be written: a directory in its place.
        const KvPlantedEntry blocked(KvPromptFilePath(), true, "");
        data.span = 10;
        host.OnJisuan();
    }
    EXPECT_FLOAT_EQ(result.moment, 12.5f); // 1 × 10² / 8
    EXPECT_EQ(input.prompt->toPlainText().indexOf("M=10.125"), -1)
        << input.prompt->toPlainText().toStdString();
}

// A result file, book or drawing of the first run as another member of the
// group left it (0664, the group's), or reached through a link to another
// directory: the next run replaces it in place, keeping its mode and group, or
// writing through the link, which stays.
TEST_F(HostTest, AReplacedResultKeepsItsModeGroupAndLink) {
    namespace fs = std::filesystem;
    ASSERT_EQ(host.SetupModule(), 1);
    for (const std::string &name :
         {data.GetJssFileName(0), data.GetJtFileName(1), data.GetResFileName()})
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(name + (linked ? " linked" : " of the group"));
            data.span = 9;
            ASSERT_EQ(host.OnJisuan(), 1);
            const std::string path = KvWorkFilePath(name.c_str());
            std::string file = path;
            if (linked)
                file = kv_shared::LinkFromElsewhere(path, dir / "shared");
            else
                kv_shared::MakeGroupFile(path);
            const std::string before = ReadRaw(file);
            data.span = 12;
            responder.questions.clear();
            EXPECT_EQ(host.OnJisuan(), 1);
            EXPECT_TRUE(responder.questions.empty());
            EXPECT_NE(ReadRaw(file), before); // this run's
            if (linked) {
                EXPECT_TRUE(fs::is_symlink(path));
                fs::remove(path);
                fs::rename(file, path);
            } else {
                EXPECT_TRUE(kv_shared::KeptGroupFile(path));
            }
        }
}

// Bars changed in the modification view while the book cannot be written:
// the box names it, the bars go back to the run's and no file changes; "确定"
// on changed input whose file cannot be written says so and keeps the host open.
TEST_F(HostTest, ChangesThatCannotBeWrittenAreNotTaken) {
    ASSERT_EQ(host.SetupModule(), 1);
    ASSERT_EQ(host.OnJisuan(), 1);
    const auto before = DirBytes(dir);
    kv_seam::Scope seam;
    kv_seam::DenyWrite(G_strWorkPath + data.GetJssFileName(0));
    ASSERT_EQ(host.ShowModify(), 1);
    ASSERT_TRUE(modify.ctrl->EnterText(1, 2, "D20@150"));
    host.ShowInput();
    EXPECT_STREQ(result.bars, "D10@100");
    EXPECT_EQ(data.barsModified, 0);
    EXPECT_EQ(DirBytes(dir), before);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find(G_strWorkPath + data.GetJssFileName(0)),
              std::string::npos);

    kv_seam::DenyWrite(G_strWorkPath + data.GetDataFileName());
    data.span = 7.5f;
    host.accept();
    EXPECT_NE(host.result(), QDialog::Accepted);
    ASSERT_EQ(responder.questions.size(), 2u);
    EXPECT_EQ(responder.questions[1].text.find(kKvRunFileWriteFailed), 0u);
    EXPECT_EQ(DirBytes(dir), before);
}

TEST(HostWithoutModule, RefusesToRun) {
    CDlgJiSuan host;
    EXPECT_EQ(host.SetupModule(), 0);
    EXPECT_EQ(host.DoModal(), IDCANCEL);
    EXPECT_EQ(host.OnJisuan(), 0);
}

} // namespace
