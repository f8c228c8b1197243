// The lining dialogs offscreen: pages and sketch following the section kind,
// the tangent-rise buttons, the load program with a fixture program and a
// hand-made "ExOut.ini", and command 33125 through the module host in project
// mode and as a single calculation.
#include "lining/ui/chenqi_dlgs.h"

#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "corekit_qt/tablewnd.h"
#include "dlgkit/book.h"
#include "lining/chenqidata.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "services/itemdata.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include "../../support/dir_bytes.h"
#include "../../support/file_seam.h"
#include "../../support/messages.h"
#include "../../support/planted_entry.h"
#include "../../support/shared_file.h"
#include "../../support/tool_dirs.h"
#include "../../support/unchanged_file.h"
#include "../../support/work_dir.h"
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "tests/support/closed_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <filesystem>
#include <sys/stat.h>

namespace {
struct LiningDialogs : ::testing::Test {
    KvToolDirs dirs;
    CChenQiData0 in;
    CChenQiResult res;
    CChenQiJiSuan calc;
    void SetUp() override {
        dirs.SetUp();
        in.fileBase = "&KV_0002_CHENQI";
        in.itemName = "衬砌 1";
        calc.data = &in;
        calc.result = &res;
        res.input = &in;
    }
    void TearDown() override {
        dirs.TearDown();
        JS_ERROR_CODE = 0;
    }
    static bool Has(const CTableWnd &t, const std::string &label) {
        for (int r = 1; r <= t.GetRowNum(); ++r)
            if (t.GetText(r, 1) == label)
                return true;
        return false;
    }
    // A load program of the test: writes the two answer sections and exits 0.
    void InstallLoadProgram(const std::string &answer) {
        const std::string path = G_strExePath + "loadtool.exe";
        ASSERT_TRUE(KvWriteBinaryFile(path, "#!/bin/sh\ncat >> '" + KvExchangeFilePath() +
                                                "' <<'EOF'\n" + answer + "EOF\nexit 0\n"));
        ::chmod(path.c_str(), 0755);
    }
};

const char kAnswer[] = "[CQCWHZ]\nq1=55\nq2=30\nq3=45.5\nk=1.2\n"
                       "[CQHWHZ]\nq1=120\nq2=80\nq3=100\nk=1.5\n";
} // namespace

TEST_F(LiningDialogs, PagesAndSketchFollowTheSectionKind) {
    CDlgChenQi dlg;
    dlg.data = &in;
    dlg.calc = &calc;
    ASSERT_EQ(1, dlg.CreateDlg());
    ASSERT_EQ(1, dlg.InitDlg());
    EXPECT_EQ(4, dlg.m_pTab->GetItemCount());
    ASSERT_TRUE(dlg.m_pModel);
    EXPECT_GT(dlg.m_pModel->Entities().size(), 0u);
    EXPECT_FALSE(Has(dlg.m_page1.m_tabSect, "侧墙拱内矢高(mm)"));

    // the kind chosen on page 1 rebuilds page 1 at once and redraws the sketch
    const int draws = dlg.sketchDraws;
    ASSERT_TRUE(dlg.m_page1.m_pSect->EnterText(1, 2, QStringLiteral("曲墙拱")));
    EXPECT_EQ(3, in.sectionKind);
    EXPECT_TRUE(Has(dlg.m_page1.m_tabSect, "侧墙拱内矢高(mm)"));
    EXPECT_FALSE(Has(dlg.m_page1.m_tabSect, "侧墙底支座类型"));
    EXPECT_GT(dlg.sketchDraws, draws);

    // another tab: that page is refreshed and the sketch redrawn
    const int before = dlg.sketchDraws;
    dlg.m_pTab->SetCurSel(2);
    EXPECT_GT(dlg.sketchDraws, before);

    // deselecting the nuclear situation on page 3 locks its combination column
    dlg.m_page3.m_pSit[1]->click();
    EXPECT_EQ(0, in.situationOn[1]);
    EXPECT_EQ(0, dlg.m_page3.m_tabZuHe.GetCell(1, 5)->state);

    // the prompt pane: cleared, read-only
    EXPECT_EQ(1, dlg.LoadPrompt(1));
    EXPECT_TRUE(dlg.m_pPrompt->toPlainText().isEmpty());
    EXPECT_TRUE(dlg.m_pPrompt->isReadOnly());
}

// Curved walls, L 6000, H 5000, fs 500: the crown rise tangent to the side arch
// comes from the input's own geometry; the edit box moves to the next row.
TEST_F(LiningDialogs, TangentRiseButton) {
    in.sectionKind = 3;
    CDlgChenQi dlg;
    dlg.data = &in;
    dlg.calc = &calc;
    dlg.CreateDlg();
    dlg.InitDlg();
    float expect = 0;
    ASSERT_EQ(1, in.CalcTangentRise(0, &expect));
    CTabChenQiSect &t = dlg.m_page1.m_tabSect;
    t.SelectCell(4, 2);
    EXPECT_EQ(1, t.PressButton(4, 2));
    EXPECT_FLOAT_EQ(expect, in.f);
    EXPECT_EQ(5, t.GetCurRow());
}

TEST_F(LiningDialogs, LoadProgramImportAndCancel) {
    KvMessageRecorder msgs;
    CDlg_CS_ChenQi2 page;
    page.data = &in;
    page.Create();
    const float topNuclear = in.topNuclear;

    // no program: the message, no import dialog, the loads as they were
    int asked = 0;
    {
        KvModalScript script([&](QDialog *) {
            ++asked;
            return IDOK;
        });
        page.OnLoadProgram();
    }
    EXPECT_EQ(0, asked);
    ASSERT_EQ(1u, msgs.lines.size());
    EXPECT_EQ(std::make_pair(301, std::string("荷载程序运行错误！")), msgs.lines[0]);
    EXPECT_EQ(topNuclear, in.topNuclear);
    // the section went to the program all the same
    EXPECT_EQ("6000", KvGetProfileString("CQCC", "L", "", KvExchangeFilePath()));

    // the program answers; Cancel keeps the loads
    InstallLoadProgram(kAnswer);
    {
        KvModalScript script([&](QDialog *) { return IDCANCEL; });
        page.OnLoadProgram();
    }
    EXPECT_EQ(topNuclear, in.topNuclear);
    // OK takes the eight values
    {
        KvModalScript script([&](QDialog *d) {
            d->accept();
            return IDOK;
        });
        page.OnLoadProgram();
    }
    EXPECT_FLOAT_EQ(120, in.topNuclear);
    EXPECT_FLOAT_EQ(80, in.lateralNuclear);
    EXPECT_FLOAT_EQ(100, in.bottomNuclear);
    EXPECT_FLOAT_EQ(1.5f, in.dynNuclear);
    EXPECT_FLOAT_EQ(55, in.topConventional);
    EXPECT_FLOAT_EQ(30, in.lateralConventional);
    EXPECT_FLOAT_EQ(45.5f, in.bottomConventional);
    EXPECT_FLOAT_EQ(1.2f, in.dynConventional);

    // a refused answer: OK in the import dialog keeps the item's loads
    InstallLoadProgram("[CQCWHZ]\nq1=1\nq2=1e30\nq3=1\nk=1\n[CQHWHZ]\nq1=1\nq2=1\nq3=1\nk=1\n");
    {
        KvModalScript script([&](QDialog *d) {
            d->accept();
            return IDOK;
        });
        page.OnLoadProgram();
    }
    EXPECT_FLOAT_EQ(120, in.topNuclear);
    EXPECT_FLOAT_EQ(30, in.lateralConventional);
    EXPECT_FLOAT_EQ(1.2f, in.dynConventional);
}

// The import dialog starts from the item's own loads: an answer that is
// absent, lacks a key or is refused (no number, out of its table's range)
// shows and imports the item's values, so that "保持原值" holds; a good answer
// brings all eight values.
TEST_F(LiningDialogs, ImportDialogKeepsTheItemsLoadsWithoutAGoodAnswer) {
    // top, lateral, bottom nuclear and its coefficient, then the conventional ones
    const float page[8] = {11, 12, 13, 1.4f, 21, 22, 23, 2.4f};
    const float good[8] = {120, 80, 100, 1.5f, 55, 30, 45.5f, 1.2f};
    float partial[8];
    std::copy(page, page + 8, partial);
    partial[0] = 150.5f, partial[3] = 2, partial[6] = 60;
    struct Case {
        const char *name;
        const char *file; // null: no exchange file at all
        const float *expect;
        size_t messages;
    } cases[] = {
        {"good answer", kAnswer, good, 0},
        {"no exchange file", nullptr, page, 0},
        {"program left no answer", "[CQCC]\nL=6000\n", page, 0},
        {"keys missing", "[CQHWHZ]\nq1=150.5\nk=2\n[CQCWHZ]\nq3=60\n", partial, 0},
        {"not a number", "[CQHWHZ]\nq1=150.5\nq2=abc\nq3=1\nk=2\n[CQCWHZ]\nq1=1\nq2=1\nq3=1\nk=1\n",
         page, 1},
        {"out of range", "[CQCWHZ]\nq1=1\nq2=1e30\nq3=1\nk=1\n[CQHWHZ]\nq1=1\nq2=1\nq3=1\nk=1\n",
         page, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            ASSERT_TRUE(KvWriteTextFile(KvExchangeFilePath(), c.file));
        else
            std::filesystem::remove(KvExchangeFilePath());
        float *fields[8] = {&in.topNuclear,         &in.lateralNuclear,  &in.bottomNuclear,
                            &in.dynNuclear,         &in.topConventional, &in.lateralConventional,
                            &in.bottomConventional, &in.dynConventional};
        for (int i = 0; i < 8; ++i)
            *fields[i] = page[i];
        CDlgGetHeZai dlg;
        dlg.target = &in;
        KvMessageRecorder msgs;
        {
            KvModalScript script([&](QDialog *d) {
                char shown[32];
                snprintf(shown, sizeof shown, "%.3f", c.expect[0]);
                EXPECT_EQ(shown, static_cast<CDlgGetHeZai *>(d)->m_tab.GetText(1, 2));
                d->accept();
                return IDOK;
            });
            EXPECT_EQ(IDOK, KvDoModal(&dlg));
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(c.expect[i], *fields[i]) << "value " << i;
        ASSERT_EQ(c.messages, msgs.lines.size());
        if (c.messages) {
            EXPECT_NE(std::string::npos, msgs.lines[0].second.find("保持原值"));
        }
    }
}

// ---------------------------------------------------------------- command 33125
namespace {
struct LiningCommand : LiningDialogs {
    void SetUp() override {
        LiningDialogs::SetUp();
        setenv("KV_USER_SETTINGS", (dirs.Root() + "user.ini").c_str(), 1);
        RegisterLiningCommands();
        G_ChenQiData0.sectionKind = 1;
        G_ChenQiData0.situationOn[0] = G_ChenQiData0.situationOn[2] = 0;
        G_ChenQiData0.situationOn[1] = 1; // a test before may have left none
    }
    void TearDown() override {
        unsetenv("KV_USER_SETTINGS");
        LiningDialogs::TearDown();
    }
    static bool Exists(const std::string &name) {
        return if_file_exist((G_strWorkPath + name).c_str()) != 0;
    }
    static std::string Work(const std::string &name) { return G_strWorkPath + name; }
    // Runs the command; in the host the user picks the section kind, computes
    // once and closes it with OK; a new item's title dialog gets `title`.
    int Run(CMainFrame &frame, int *computed, int kind = 1, const char *title = nullptr) {
        KvModalScript script([&](QDialog *d) {
            if (auto *t = qobject_cast<CDlgBBT *>(d); t && title) {
                t->Edit()->setText(QString::fromUtf8(title));
                t->OkButton()->click();
                return IDOK;
            }
            if (auto *host = qobject_cast<CDlgJiSuan *>(d)) {
                G_ChenQiData0.sectionKind = kind;
                if (edit)
                    edit(G_ChenQiData0);
                *computed = host->OnJisuan();
                host->accept();
                return IDOK;
            }
            return IDCANCEL; // the title dialog of a new item keeps its name
        });
        return frame.OnCommand(33125) ? 1 : 0;
    }
    // Item `base` in project mode, computed once by Run; what OnJisuan gave.
    int ComputeItem(CMainFrame &frame, const char *name, const char *base) {
        frame.m_bProjectMode = 1;
        frame.SetCurrentItem(name, base, 0);
        int computed = -1;
        return Run(frame, &computed) == 1 ? computed : -1;
    }
    std::function<void(CChenQiData0 &)> edit; // of the input in the dialog, before computing
};
} // namespace

TEST_F(LiningCommand, ProjectItemComputesAndSaves) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 1", "&KV_0005", 0);
    int computed = -1;
    ASSERT_EQ(1, Run(frame, &computed));
    EXPECT_EQ(1, computed);
    EXPECT_EQ("&KV_0005_CHENQI", G_ChenQiData0.fileBase);
    EXPECT_EQ("衬砌 1", G_ChenQiData0.itemName);
    for (const char *f : {"&KV_0005_CHENQI.JSD", "&KV_0005_CHENQI.JSR", "&KV_0005_CHENQI.rtf",
                          "&KV_0005_CHENQI_jt_01.dxf", "&KV_0005_CHENQI_jt_10.dxf", "&KV_0005.rtf",
                          "&KV_0005_CHENQI_jt_11.dxf", "&KV_0005.dat"})
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_FALSE(Exists("Prompt.txt")); // the table is the run's own, outside the project
    std::string rtf;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0005.rtf", rtf));
    EXPECT_NE(std::string::npos, RtfParse(rtf).PlainText().find("衬砌 1 衬砌计算"));
    // the item data file holds the section record
    CChenQiData back;
    EXPECT_EQ(1, back.LoadData((G_strWorkPath + "&KV_0005.dat").c_str()));
}

// Bars the user changes after the run are the item's: the project's book of
// the item is the module's rewritten book, not the run's first one.
TEST_F(LiningCommand, ModifiedBarsReachTheItemsBook) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 1", "&KV_0005", 0);
    std::string chosen;
    KvModalScript script([&](QDialog *d) {
        auto *host = qobject_cast<CDlgJiSuan *>(d);
        if (!host)
            return IDCANCEL;
        if (host->OnJisuan() != 1 || host->ShowModify() != 1 || G_ChenQiResult.lines.empty())
            return IDCANCEL;
        std::string &bars = G_ChenQiResult.lines[0].bars[0];
        const size_t at = bars.find('@');
        if (at == std::string::npos)
            return IDCANCEL;
        chosen = bars.substr(0, at) + "@123";
        bars = chosen;
        host->ShowInput(); // leaving the modification view rewrites the results
        host->accept();
        return IDOK;
    });
    ASSERT_TRUE(frame.OnCommand(33125));
    ASSERT_FALSE(chosen.empty());
    std::string module, item;
    ASSERT_TRUE(KvReadBinaryFile(Work("&KV_0005_CHENQI.rtf"), module));
    ASSERT_TRUE(KvReadBinaryFile(Work("&KV_0005.rtf"), item));
    EXPECT_NE(std::string::npos, RtfParse(module).PlainText().find(chosen));
    EXPECT_TRUE(item == module);
}

// An item whose section file has a spoiled tag line: the command says which
// file is wrong and computes the module's input, but writes nothing over it.
TEST_F(LiningCommand, RefusedItemFileIsLeftAsItWas) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 3", "&KV_0007", 0);
    KvMessageRecorder msgs;
    const std::string dat = ItemDataPath("&KV_0007");
    const std::string spoiled = "HYDRAULIC_TUNNEL_LINNG_V10\n3,1\n10,3\n";
    ASSERT_TRUE(KvWriteTextFile(dat, spoiled));
    KvScriptedResponder person;
    // Without a lining input of its own the item is not opened: the input in the module is
    // the item's before.
    int computed = -1;
    ASSERT_EQ(1, Run(frame, &computed));
    EXPECT_EQ(-1, computed);
    EXPECT_FALSE(Exists("&KV_0007.rtf"));
    std::string after;
    ASSERT_TRUE(KvReadTextFile(dat, after));
    EXPECT_EQ(spoiled, after);
    ASSERT_FALSE(msgs.lines.empty());
    const std::string &m = msgs.lines.front().second;
    EXPECT_NE(std::string::npos, m.find("&KV_0007.dat")) << m;
    EXPECT_NE(std::string::npos, m.find("不是衬砌截面文件")) << m;
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(std::string::npos, person.questions[0].text.find(dat));
    EXPECT_NE(std::string::npos, person.questions[0].text.find(kKvItemNotOpened));

    // With its own lining input the module works on that; the item's file stays as it was.
    G_ChenQiData0.fileBase = "&KV_0007_CHENQI";
    ASSERT_TRUE(G_ChenQiData0.SaveData_Ex());
    ASSERT_EQ(1, Run(frame, &computed));
    EXPECT_EQ(1, computed);
    EXPECT_EQ("&KV_0007_CHENQI", G_ChenQiData0.fileBase);
    ASSERT_TRUE(KvReadTextFile(dat, after));
    EXPECT_EQ(spoiled, after);
    ASSERT_EQ(person.questions.size(), 2u);
    EXPECT_NE(std::string::npos, person.questions[1].text.find("&KV_0007_CHENQI.JSD"));
}

TEST_F(LiningCommand, NewItemTakesItsTitleFirst) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 2", "&KV_0006", 1);
    int computed = -1;
    ASSERT_EQ(1, Run(frame, &computed, 1, "二号洞口衬砌"));
    EXPECT_EQ("二号洞口衬砌", G_ChenQiData0.itemName);
    EXPECT_EQ("二号洞口衬砌", G_ChenQiData.m_strName);
    EXPECT_TRUE(Exists("&KV_0006.dat"));
    std::string rtf;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0006.rtf", rtf));
    EXPECT_NE(std::string::npos, RtfParse(rtf).PlainText().find("二号洞口衬砌 衬砌计算"));
}

TEST_F(LiningCommand, SingleCalculationCurvedWallsAndAFailedRun) {
    CMainFrame frame;
    frame.m_bProjectMode = 0;
    KvMessageRecorder msgs; // after the frame, whose message window takes the messages
    G_ChenQiData.SetFileName("");
    int computed = -1;
    ASSERT_EQ(1, Run(frame, &computed));
    EXPECT_EQ(1, computed);
    EXPECT_EQ("KV_Single_33125_CHENQI", G_ChenQiData0.fileBase);
    EXPECT_TRUE(Exists("KV_Single_33125_CHENQI.rtf"));
    EXPECT_TRUE(Exists("KV_Single_33125.rtf"));
    EXPECT_TRUE(Exists("KV_Single_33125_CHENQI_jt_11.dxf"));

    // curved walls compute as well
    ASSERT_EQ(1, Run(frame, &computed, 3));
    EXPECT_EQ(1, computed);
    EXPECT_TRUE(Exists("KV_Single_33125_CHENQI.rtf"));
    EXPECT_TRUE(Exists("KV_Single_33125_CHENQI_jt_11.dxf"));

    // a run the input check refuses
    edit = [](CChenQiData0 &in) { in.situationOn[0] = in.situationOn[1] = in.situationOn[2] = 0; };
    KvScriptedResponder person;
    ASSERT_EQ(1, Run(frame, &computed, 3));
    edit = nullptr;
    EXPECT_EQ(0, computed);
    ASSERT_EQ(1u, person.questions.size());
    EXPECT_EQ(kKvRunNotFinished, person.questions[0].text);
    bool said = false;
    for (const auto &[code, text] : msgs.lines)
        said |= code == 301 && text.find("至少选择一种荷载组合") != std::string::npos;
    EXPECT_TRUE(said) << (msgs.lines.empty() ? std::string() : msgs.lines.back().second);
    // the old run's book, item report and reinforcement drawing went with the new run
    for (const char *f : {"KV_Single_33125_CHENQI.rtf", "KV_Single_33125.rtf",
                          "KV_Single_33125_CHENQI_jt_11.dxf", "KV_Single_33125_CHENQI_jt_01.dxf"})
        EXPECT_FALSE(Exists(f)) << f;
}

namespace {
// Runs the command once with `step` in place of the user in the host
// (the title dialog of a new item keeps its name); returns the hosts shown.
int RunWith(CMainFrame &frame, const std::function<void(CDlgJiSuan &)> &step) {
    int hosts = 0;
    KvModalScript script([&](QDialog *d) {
        if (auto *host = qobject_cast<CDlgJiSuan *>(d)) {
            ++hosts;
            if (step)
                step(*host);
        }
        return IDCANCEL;
    });
    frame.OnCommand(33125);
    return hosts;
}

// The lines of a text, the first `keep` of them.
std::string FirstLines(const std::string &text, int keep) {
    size_t at = 0;
    for (int i = 0; i < keep && at != std::string::npos; ++i)
        at = text.find('\n', at + 1);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}
std::string ReplaceLine(const std::string &text, int line, const std::string &with) {
    std::string out;
    std::istringstream in(text);
    std::string l;
    for (int i = 1; std::getline(in, l); ++i)
        out += (i == line ? with : l) + "\n";
    return out;
}
} // namespace

// Item B's lining input or result file is there but refused, after item A
// (净宽 5555) was computed: the host does not open, one box names B's file,
// and no file of the work directory changes (B's .dat included): neither A's
// input nor a book with A's section is written under B's name. Without the
// file, or with an empty result file, the module opens.
TEST_F(LiningCommand, RefusedLiningFileOpensNothingAndChangesNoFile) {
    CMainFrame frame;
    edit = [](CChenQiData0 &in) { in.L = 5555; };
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
    edit = nullptr;
    std::string resultA;
    ASSERT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0005_CHENQI.JSR", resultA));

    // B: a section record, an input of 净宽 7777 (its count out of range when asked)
    CChenQiData sectionB;
    sectionB.SetFileName("&KV_0006");
    ASSERT_EQ(1, sectionB.SaveData(ItemDataPath("&KV_0006").c_str()));
    auto inputB = [](int segments) {
        CChenQiData0 b;
        b.fileBase = "&KV_0006_CHENQI";
        b.L = 7777;
        b.segments = segments;
        std::string bytes;
        EXPECT_EQ(1, b.SaveData_Ex());
        EXPECT_TRUE(KvReadBinaryFile(G_strWorkPath + "&KV_0006_CHENQI.JSD", bytes));
        return bytes;
    };
    const std::string goodInput = inputB(10);
    const std::string tooMany = inputB(1000); // 计算分段数 2..100
    std::string abcInput = goodInput;
    abcInput.replace(abcInput.find("7777.000000"), 11, "abc");

    const std::string jsd = "&KV_0006_CHENQI.JSD", jsr = "&KV_0006_CHENQI.JSR";
    struct Case {
        const char *name;
        const std::string *file; // &jsd or &jsr: the file spoiled
        std::string bytes;       // its content; "<dir>": a directory with a file in it
    } cases[] = {
        {"input cut short", &jsd, FirstLines(goodInput, 3)},
        {"input abc", &jsd, abcInput},
        {"input count out of range", &jsd, tooMany},
        {"input empty", &jsd, ""},
        {"input a directory", &jsd, "<dir>"},
        {"result cut short", &jsr, FirstLines(resultA, 6)},
        {"result abc", &jsr, ReplaceLine(resultA, 2, "abc")},
        {"result count out of range", &jsr, ReplaceLine(resultA, 2, "99")},
        {"result a directory", &jsr, "<dir>"},
    };
    frame.SetCurrentItem("衬砌 B", "&KV_0006", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A's input is in the module again.
        ASSERT_EQ(1, G_ChenQiData0.LoadData((G_strWorkPath + "&KV_0005_CHENQI.JSD").c_str()));
        for (const std::string &f : {jsd, jsr})
            std::filesystem::remove_all(Work(f));
        ASSERT_TRUE(KvWriteBinaryFile(Work(jsd), goodInput));
        ASSERT_TRUE(KvWriteBinaryFile(Work(jsr), resultA));
        std::filesystem::remove(Work(*c.file));
        if (c.bytes == "<dir>") {
            std::filesystem::create_directory(Work(*c.file));
            ASSERT_TRUE(KvWriteBinaryFile(Work(*c.file) + "/x", "x"));
        } else {
            ASSERT_TRUE(KvWriteBinaryFile(Work(*c.file), c.bytes));
        }
        const auto before = DirBytes(G_strWorkPath);
        KvScriptedResponder person;
        EXPECT_EQ(0, RunWith(frame, [](CDlgJiSuan &host) { host.OnJisuan(); }));
        ASSERT_EQ(1u, person.questions.size());
        const std::string &box = person.questions[0].text;
        const std::string what = c.file == &jsd ? "衬砌数据文件" : "衬砌结果文件";
        EXPECT_EQ(0u, box.find(what + "不能读入:\n" + Work(*c.file) + "\n")) << box;
        EXPECT_EQ(before, DirBytes(G_strWorkPath));
    }

    // A result file emptied (what a failed run leaves where it may not remove
    // it): no results yet, as a missing one; the module opens on B's input.
    {
        for (const std::string &f : {jsd, jsr})
            std::filesystem::remove_all(Work(f));
        ASSERT_TRUE(KvWriteBinaryFile(Work(jsd), goodInput));
        WriteRaw(Work(jsr), "");
        const auto before = DirBytes(G_strWorkPath);
        KvScriptedResponder person;
        EXPECT_EQ(1, RunWith(frame, [](CDlgJiSuan &host) {
                      EXPECT_FALSE(host.IsComputed());
                      EXPECT_FLOAT_EQ(G_ChenQiData0.L, 7777.0f);
                  }));
        EXPECT_TRUE(person.questions.empty());
        EXPECT_EQ(before, DirBytes(G_strWorkPath));
    }

    // Missing files: the module opens on what it holds, as it always has.
    for (const std::string &f : {jsd, jsr})
        std::filesystem::remove_all(Work(f));
    KvScriptedResponder person;
    EXPECT_EQ(1, RunWith(frame, nullptr));
    EXPECT_TRUE(person.questions.empty());
    // B's 净宽 does not fit the default crown: the tests after this one get A's input.
    EXPECT_EQ(1, G_ChenQiData0.LoadData((G_strWorkPath + "&KV_0005_CHENQI.JSD").c_str()));
}

// A lining item whose report, a drawing or data file cannot be written: 计算
// stops before anything is removed or computed, one box names the file, and
// no file changes.
TEST_F(LiningCommand, UnwritableItemFileStopsTheRunBeforeAnythingChanges) {
    CMainFrame frame;
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
    for (const char *name : {"&KV_0005.rtf", "&KV_0005_CHENQI_jt_11.dxf",
                             "&KV_0005_CHENQI_jt_01.dxf", "&KV_0005_CHENQI.rtf", "&KV_0005.dat"}) {
        SCOPED_TRACE(name);
        const auto before = DirBytes(G_strWorkPath);
        KvScriptedResponder person;
        kv_seam::Scope seam;
        kv_seam::DenyWrite(Work(name));
        int run = -1;
        EXPECT_EQ(1, RunWith(frame, [&](CDlgJiSuan &host) {
                      G_ChenQiData0.L = 6500;
                      run = host.OnJisuan();
                  }));
        EXPECT_EQ(0, run);
        ASSERT_FALSE(person.questions.empty());
        EXPECT_EQ(std::string(kKvRunFileNotWritable) + "\n" + Work(name) + "\n" + kKvRunNotStarted,
                  person.questions[0].text);
        EXPECT_EQ(before, DirBytes(G_strWorkPath));
    }
}

// A computed lining item of a project that may only be read, with another
// item's table left in Prompt.txt: opening shows this item's own table, and
// closing it with nothing done asks nothing, tells nothing and writes nothing.
TEST_F(LiningCommand, AReadOnlyProjectShowsTheItemsTableAndClosesWithoutABox) {
    CMainFrame frame;
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
    std::string rtf;
    ASSERT_TRUE(KvReadBinaryFile(KvPromptFilePath(), rtf));
    ASSERT_NE(std::string::npos, RtfParse(rtf).PlainText().find("单位：As(mm2)"));
    WriteRaw(Work("Prompt.txt"), "{\\rtf1 M=99.000 another item\\par}");
    const auto before = DirBytes(G_strWorkPath);
    KvScriptedResponder person;
    kv_seam::Scope seam;
    kv_seam::DenyWrite(G_strWorkPath);
    for (const auto &e : std::filesystem::recursive_directory_iterator(G_strWorkPath))
        kv_seam::DenyWrite(e.path().string());
    QString pane;
    EXPECT_EQ(1, RunWith(frame, [&](CDlgJiSuan &host) {
                  pane = static_cast<CDlgChenQi *>(host.m_pDlgInput)->m_pPrompt->toPlainText();
              }));
    EXPECT_NE(-1, pane.indexOf(QStringLiteral("单位：As(mm2)"))) << pane.toStdString();
    EXPECT_EQ(-1, pane.indexOf(QStringLiteral("another item"))) << pane.toStdString();
    EXPECT_TRUE(person.questions.empty());
    EXPECT_EQ(before, DirBytes(G_strWorkPath));
}

// A lining run with another member's table at the project's "Prompt.txt", or one this user cannot
// write there (a directory stands in, as the tests run as root): the pane shows this run's own
// table and the project's entry is as it was.
TEST_F(LiningCommand, ARunShowsItsOwnTableWhateverTheProjectsPrompt) {
    for (const bool directory : {false, true}) {
        const KvPlantedEntry theirs(Work("Prompt.txt"), directory,
                                    "{\\rtf1 M=99.000 another item\\par}");
        SCOPED_TRACE(theirs.What());
        CMainFrame frame;
        KvScriptedResponder person;
        int computed = -1;
        QString pane;
        EXPECT_EQ(1, RunWith(frame, [&](CDlgJiSuan &host) {
                      computed = host.OnJisuan();
                      pane = static_cast<CDlgChenQi *>(host.m_pDlgInput)->m_pPrompt->toPlainText();
                  }));
        EXPECT_EQ(1, computed);
        EXPECT_NE(-1, pane.indexOf(QStringLiteral("单位：As(mm2)"))) << pane.toStdString();
        EXPECT_EQ(-1, pane.indexOf(QStringLiteral("another item"))) << pane.toStdString();
        EXPECT_TRUE(person.questions.empty());
        EXPECT_TRUE(theirs.Kept());
    }
}

// A computed lining item whose section file and module input file the older platform wrote (CRLF
// line ends): 确定 on it unchanged rewrites neither, and in a project that may only be read it
// closes with no box and no write. A changed input there is told as a save that names the module
// file, not a calculation, and keeps the host open; where the project can be written it is saved.
TEST_F(LiningCommand, UnchangedCrlfFilesAreNotRewrittenOnOk) {
    CMainFrame frame;
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
    const std::string dat = Work("&KV_0005.dat"), jsd = Work("&KV_0005_CHENQI.JSD");
    for (const std::string &f : {dat, jsd})
        WriteRaw(f, KvWithCrlf(ReadRaw(f)));
    const KvFileStamp datBefore = KvStampOf(dat), jsdBefore = KvStampOf(jsd);
    const auto before = DirBytes(G_strWorkPath);
    // 确定 in the host after `change`; whether the host closed.
    auto ok = [&](const std::function<void()> &change) {
        bool closed = false;
        EXPECT_EQ(1, RunWith(frame, [&](CDlgJiSuan &host) {
                      if (change)
                          change();
                      host.accept();
                      closed = host.result() == QDialog::Accepted;
                  }));
        return closed;
    };
    {
        KvScriptedResponder person;
        EXPECT_TRUE(ok(nullptr));
        EXPECT_TRUE(person.questions.empty());
        EXPECT_EQ(KvStampOf(dat), datBefore);
        EXPECT_EQ(KvStampOf(jsd), jsdBefore);
    }
    {
        KvScriptedResponder person;
        kv_seam::Scope seam;
        kv_seam::DenyWrite(G_strWorkPath);
        for (const auto &e : std::filesystem::recursive_directory_iterator(G_strWorkPath))
            kv_seam::DenyWrite(e.path().string());
        EXPECT_TRUE(ok(nullptr));
        EXPECT_TRUE(person.questions.empty());
        EXPECT_EQ(before, DirBytes(G_strWorkPath));
        EXPECT_EQ(KvStampOf(dat), datBefore);
        EXPECT_EQ(KvStampOf(jsd), jsdBefore);

        EXPECT_FALSE(ok([] { G_ChenQiData0.L = 6100; }));
        ASSERT_EQ(1u, person.questions.size());
        const std::string &box = person.questions[0].text;
        EXPECT_EQ(box, std::string(kKvRunFileWriteFailed) + "\n" + jsd + "\n" + kKvChangesNotSaved);
        EXPECT_EQ(before, DirBytes(G_strWorkPath));
    }
    KvScriptedResponder person;
    EXPECT_TRUE(ok([] { G_ChenQiData0.L = 6100; }));
    EXPECT_TRUE(person.questions.empty());
    CChenQiData0 back;
    ASSERT_EQ(1, back.LoadData(jsd.c_str()));
    EXPECT_FLOAT_EQ(6100, back.L);
    EXPECT_EQ(KvStampOf(dat), datBefore);
}

// The item's report and its sketch as another member of the group left them
// (0664, the group's), or reached through a link to another directory: the
// next run replaces each in place, keeping its mode and group, or writing
// through the link, which stays.
TEST_F(LiningCommand, ReplacedItemFilesKeepTheirModeGroupAndLink) {
    CMainFrame frame;
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
    float width = 6500;
    for (const char *name : {"&KV_0005.rtf", "&KV_0005_CHENQI_jt_01.dxf"})
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(name) + (linked ? " linked" : " of the group"));
            const std::string path = Work(name);
            std::string file = path;
            if (linked)
                file = kv_shared::LinkFromElsewhere(path, Work("shared"));
            else
                kv_shared::MakeGroupFile(path);
            const std::string before = ReadRaw(file);
            KvScriptedResponder person;
            int run = -1;
            width += 100; // a run of other values
            RunWith(frame, [&](CDlgJiSuan &host) {
                G_ChenQiData0.L = width;
                run = host.OnJisuan();
            });
            EXPECT_EQ(1, run);
            EXPECT_TRUE(person.questions.empty());
            EXPECT_NE(ReadRaw(file), before); // this run's
            if (linked) {
                EXPECT_TRUE(std::filesystem::is_symlink(path));
                std::filesystem::remove(path);
                std::filesystem::rename(file, path);
            } else {
                EXPECT_TRUE(kv_shared::KeptGroupFile(path));
            }
        }
}

// Disk full from the n-th write of a run on, for the last writes of a run back
// to the item's first drawing: the box names the files that failed, and the
// report and drawing panes are cleared when the item's report or sketch
// failed, never left on the run before.
TEST_F(LiningCommand, AFailedWriteIsToldAndItsPaneCleared) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 A", "&KV_0005", 0);
    CBbView_KV report;
    CCxView_KV drawing;
    int writes = 0;
    RunWith(frame, [&](CDlgJiSuan &host) {
        kv_seam::Scope seam;
        ASSERT_EQ(1, host.OnJisuan());
        writes = kv_seam::WritesSeen();
    });
    ASSERT_GT(writes, 12);
    const std::string rtf = Work("&KV_0005.rtf"), sketch = Work("&KV_0005_CHENQI_jt_01.dxf");
    bool sketchFailed = false, rtfFailed = false;
    for (int n = writes; n > 0 && !sketchFailed; --n) {
        SCOPED_TRACE(n);
        RunWith(frame, [](CDlgJiSuan &host) { host.OnJisuan(); }); // panes on a good run
        ASSERT_FALSE(report.toPlainText().isEmpty());
        ASSERT_NE(nullptr, drawing.GetDxf());
        KvScriptedResponder person;
        RunWith(frame, [&](CDlgJiSuan &host) {
            kv_seam::Scope seam;
            kv_seam::FailWriteFrom(n);
            host.OnJisuan();
        });
        // The run's box; a result table not written has a box of its own.
        std::string box;
        for (const KvQuestion &q : person.questions)
            if (q.text.rfind(kKvRunFileWriteFailed, 0) == 0)
                box = q.text;
        const size_t held = box.find("本次计算的结果在以下文件中");
        auto failed = [&](const std::string &f) { return box.find(f + "\n") < held; };
        if (failed(rtf)) {
            rtfFailed = true;
            EXPECT_EQ(0u, box.find(kKvRunFileWriteFailed)) << box;
            EXPECT_TRUE(report.toPlainText().isEmpty());
        } else {
            EXPECT_FALSE(report.toPlainText().isEmpty());
        }
        sketchFailed = failed(sketch);
        EXPECT_EQ(sketchFailed, drawing.GetDxf() == nullptr) << box;
    }
    EXPECT_TRUE(rtfFailed);
    EXPECT_TRUE(sketchFailed);
}

// A lining run that does not finish ends as a failed run: none of the item's
// books and drawings (the module's and the item's) is left from the run
// before, and one box says so: the host's that the run did not finish, or,
// where the calculation told its reason (its scratch file cannot be
// written), that one alone.
TEST_F(LiningCommand, ARunThatDoesNotFinishEndsAsAFailedRun) {
    CMainFrame frame;
    const char *const results[] = {"&KV_0005_CHENQI.JSR",       "&KV_0005_CHENQI.rtf",
                                   "&KV_0005_CHENQI_jt_01.dxf", "&KV_0005_CHENQI_jt_10.dxf",
                                   "&KV_0005_CHENQI_jt_11.dxf", "&KV_0005.rtf"};
    const struct {
        const char *name;
        bool noSituation;    // refused by the input check
        bool scratchIsADir;  // ChenQiTemp.txt cannot be written
        std::string boxHead; // the start of the only box
    } cases[] = {
        {"no load situation chosen", true, false, kKvRunNotFinished},
        {"its scratch file a directory", false, true, kKvRunFileNotWritable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit = [](CChenQiData0 &in) { in.situationOn[1] = 1; };
        ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", "&KV_0005"));
        edit = nullptr;
        for (const char *f : results)
            ASSERT_TRUE(Exists(f)) << f;
        if (c.scratchIsADir) {
            std::filesystem::remove(Work("ChenQiTemp.txt"));
            std::filesystem::create_directory(Work("ChenQiTemp.txt"));
        }
        KvScriptedResponder person;
        int run = -1;
        RunWith(frame, [&](CDlgJiSuan &host) {
            if (c.noSituation)
                std::fill(std::begin(G_ChenQiData0.situationOn),
                          std::end(G_ChenQiData0.situationOn), 0);
            run = host.OnJisuan();
        });
        std::filesystem::remove_all(Work("ChenQiTemp.txt"));
        EXPECT_EQ(0, run);
        for (const char *f : results)
            EXPECT_FALSE(Exists(f)) << f;
        ASSERT_EQ(1u, person.questions.size());
        EXPECT_EQ(0u, person.questions[0].text.find(c.boxHead)) << person.questions[0].text;
    }
}

// The item's data file fails after its run wrote the books and drawings (a
// disk that fills, a rename refused, a directory in its place): no book or
// drawing of the run stands beside the older data (or, for a new item, without
// any), no pane shows one, and the box names the data file and says the run's
// results were not saved.
TEST_F(LiningCommand, ADataFileFailingAtTheRunsEndLeavesNoNewBookBesideTheOlderData) {
    CMainFrame frame;
    CBbView_KV report;
    CCxView_KV drawing;
    enum Fault { kDiskFull, kRenameRefused, kDirectory };
    const struct {
        const char *name;
        const char *base;
        bool newItem;
        Fault fault;
    } cases[] = {
        {"disk full", "&KV_0005", false, kDiskFull},
        {"rename refused", "&KV_0005", false, kRenameRefused},
        {"a new item's, a directory in its place", "&KV_0009", true, kDirectory},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = c.base;
        const std::string dat = ItemDataPath(base);
        std::string older = "<none>";
        if (!c.newItem) {
            ASSERT_EQ(1, ComputeItem(frame, "衬砌 A", c.base));
            older = ReadRaw(dat);
        }
        frame.m_bProjectMode = 1;
        frame.SetCurrentItem("衬砌 A", base, c.newItem ? 1 : 0);
        KvScriptedResponder person;
        kv_seam::Scope seam;
        int run = -1;
        RunWith(frame, [&](CDlgJiSuan &host) {
            run = host.OnJisuan();
            // the item's record as the dialog leaves it: changed
            G_ChenQiData.segmentsPerMember = 12;
            switch (c.fault) {
            case kDiskFull:
                kv_seam::FailWriteFrom(1);
                break;
            case kRenameRefused:
                kv_seam::FailRename(1);
                break;
            case kDirectory:
                std::filesystem::create_directory(dat);
                WriteRaw(dat + "/x", "x");
                break;
            }
        });
        kv_seam::Reset();
        EXPECT_EQ(1, run);
        if (c.newItem) {
            EXPECT_TRUE(std::filesystem::is_directory(dat));
            std::filesystem::remove_all(dat);
        } else {
            EXPECT_EQ(older, ReadRaw(dat));
        }
        for (const std::string f : {"_CHENQI.JSR", "_CHENQI.rtf", "_CHENQI_jt_01.dxf",
                                    "_CHENQI_jt_10.dxf", "_CHENQI_jt_11.dxf", ".rtf"})
            EXPECT_FALSE(Exists(base + f)) << f;
        EXPECT_TRUE(report.toPlainText().isEmpty());
        EXPECT_EQ(nullptr, drawing.GetDxf());
        ASSERT_EQ(1u, person.questions.size());
        const std::string &box = person.questions[0].text;
        EXPECT_EQ(0u, box.find(std::string(kKvRunFileWriteFailed) + "\n" + dat + "\n")) << box;
        EXPECT_NE(std::string::npos, box.find("本次计算的结果没有保存")) << box;
    }
}

// Another member rewrites the module's book and empties its drawings at their names after each of
// the run's renames: the item's book is made of the run's own bytes and pictures, the same as a
// plain run's, never of what lies at those names when it is made.
TEST_F(LiningCommand, TheItemsBookIsTheRunsOwnWhateverLiesAtItsFilesNames) {
    CMainFrame frame;
    ASSERT_EQ(1, ComputeItem(frame, "衬砌 1", "&KV_0005"));
    std::string plain;
    ASSERT_TRUE(KvReadBinaryFile(Work("&KV_0005.rtf"), plain));

    const std::string theirs = "{\\rtf1 THEIR BOOK\\par}";
    int acts = 0;
    kv_seam::AfterRename([&] {
        ++acts;
        std::ofstream(Work("&KV_0005_CHENQI.rtf"), std::ios::binary | std::ios::trunc) << theirs;
        for (int n = 1; n <= 11; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "&KV_0005_CHENQI_jt_%02d.dxf", n);
            if (Exists(name))
                std::ofstream(Work(name), std::ios::binary | std::ios::trunc);
        }
    });
    const int computed = ComputeItem(frame, "衬砌 1", "&KV_0005");
    kv_seam::Reset();
    EXPECT_EQ(1, computed);
    EXPECT_GT(acts, 0);
    std::string book;
    ASSERT_TRUE(KvReadBinaryFile(Work("&KV_0005.rtf"), book));
    EXPECT_EQ(RtfParse(book).PlainText().find("THEIR BOOK"), std::string::npos);
    EXPECT_TRUE(book == plain) << "the item's book differs from a plain run's";
}

// The lining's host after its project's lock let go, by each road: the family's row of the
// lost-lock table. The host has no 存数据: one box says where the values are — in the lining's data
// file where the run wrote it before the loss (read back here), else not stored and to be noted
// before closing —
// the host stays open closed (its 确定 too), the run's results cleared, and 取消 closes, asking
// once only where the values lie in no file; nothing more is told after it.
class LiningLostLock : public LiningCommand,
                       public ::testing::WithParamInterface<kvclosed::Road> {};

TEST_P(LiningLostLock, TellsWhereTheValuesAre) {
    CMainFrame frame;
    frame.m_bProjectMode = 1;
    frame.SetCurrentItem("衬砌 L", "&KV_0006", 0);
    ASSERT_TRUE(KvLockWorkDir(G_strWorkPath));
    KvScriptedResponder person;
    kv_seam::Scope seam;
    size_t boxes = 0;
    EXPECT_EQ(1, RunWith(frame, [&](CDlgJiSuan &host) {
                  G_ChenQiData0.sectionKind = 1;
                  G_ChenQiData0.L = 6500;
                  kvclosed::Family f;
                  f.compute = [&host] { return host.OnJisuan(); };
                  f.back = [&host] { host.reject(); };
                  f.results = [&host] { return host.IsComputed() ? 1 : 0; };
                  f.kept = {"取消", "输入数据"};
                  f.keepable = false;
                  f.landed = [] { // the lining's data file, written before the calculation
                      CChenQiData0 back;
                      const std::string jsd = Work(G_ChenQiData0.GetDataFileName());
                      return back.LoadData(jsd.c_str()) == 1 && back.L == 6500;
                  };
                  kvclosed::RunRoad(GetParam(), host, person, f, std::string());
                  boxes = person.questions.size();
              }));
    EXPECT_EQ(person.questions.size(), boxes) << "nothing more told after 取消";
    kvclosed::PutLockAside();
}

INSTANTIATE_TEST_SUITE_P(Roads, LiningLostLock,
                         ::testing::Values(kvclosed::Road::BeforeTheRun,
                                           kvclosed::Road::DuringTheRun,
                                           kvclosed::Road::AfterLanding,
                                           kvclosed::Road::AwayAndBack),
                         kvclosed::RoadName);
