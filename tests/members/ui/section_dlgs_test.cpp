// Beam and column section dialogs offscreen: commands 33122 and 33123 from an
// item window in project mode (data, RTF report with its drawing, DXF), a
// single calculation, the section-type controls, refused data and sections,
// and the *.BEM / *.ZHU files.
#include "members/section_sketch.h"
#include "members/ui/section_dlgs.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "services/itemdata.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/app_env.h"
#include "tests/support/code_year.h"
#include "tests/support/doc_images.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/item_road.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using kvui::Cb;
using kvui::E;
using kvui::W;

// ------------------------------------------------------------ through the main frame
class SectionRoad : public KvItemRoadTest<CSectionDlgBase> {
  protected:
    void SetUp() override {
        // Both records are globals that outlive a test, so they start from defaults here;
        // otherwise values typed by one test would show up in the dialog of the next.
        G_BeamJs = BEAM_JS_STRUCT();
        G_ZhuPj = ZHU_PJ_STRUCT();
        RegisterSectionCommands();
        StartFrame();
    }
    void TearDown() override {
        // The handlers sit in a registry outside the fixture, so registering nullptr under the
        // same ids undoes RegisterSectionCommands before the frame goes down.
        RegisterCalcCommand(ID_CALC_BEAM_SECTION_CMD, nullptr);
        RegisterCalcCommand(ID_CALC_COLUMN_SECTION_CMD, nullptr);
        KvItemRoadTest::TearDown();
    }
    // Adds an item of the type (index into the type table) and computes it in its dialog.
    void AddAndCompute(int typeIndex, const std::function<void(CSectionDlgBase &)> &fill) {
        G_GongCheng.m_nSelected[typeIndex] = 1;
        frame_->OnProjectMode();
        CItemBar *bar = Bar();
        ASSERT_NE(bar, nullptr);
        // -1 means that the dialog never opened, which the check below can tell from 0, a refused
        // compute.
        int computed = -1;
        // Has to be set before ID_ADD is sent: the callback runs while that command has the dialog
        // open, which is also why it may capture locals and fill by reference.
        onDialog_ = [&](CSectionDlgBase &dlg) {
            // The name is caught while the dialog is open, because CheckResults later builds the
            // paths from it.
            base_ = dlg.Record()->m_strFileName;
            EXPECT_TRUE(ItemDataExists(base_)); // written before the dialog opened
            fill(dlg);
            computed = dlg.OnCompute();
            EXPECT_GT(dlg.MessageList()->count(), 2);
            dlg.close();
            return IDCANCEL;
        };
        bar->OnCommand(CItemBar::ID_ADD);
        // A fatal assertion leaves only this helper, not the test that called it; CheckResults
        // still runs afterwards.
        ASSERT_EQ(computed, 1);
        // Each test adds a single item, so the beam and the column both get number 0001; the type
        // shows only in the suffix of the result files.
        EXPECT_EQ(base_, "&KV_0001");
        // The streamed text is evaluated only when the check fails, that is when the list has a
        // front element.
        EXPECT_TRUE(responder_.questions.empty()) << responder_.questions.front().text;
    }
    // Needs base_ from AddAndCompute. With suffix BEM the paths end in &KV_0001_BEM.RTF and
    // &KV_0001_BEM.DXF. The files are checked on disk and the views on screen, since a compute has
    // to deliver both.
    void CheckResults(const char *suffix, const char *name, const char *resultLine) {
        const std::string rtf = G_strWorkPath + base_ + "_" + suffix + ".RTF";
        const std::string dxf = G_strWorkPath + base_ + "_" + suffix + ".DXF";
        ASSERT_TRUE(if_file_exist(rtf.c_str()));
        ASSERT_TRUE(if_file_exist(dxf.c_str()));
        // The name was typed into control 3087, so finding it here shows that the compute also
        // rewrote the item's data file.
        EXPECT_EQ(ReadItemName(ItemDataPath(base_).c_str()), name);
        ASSERT_NE(G_pBbView, nullptr);
        ASSERT_NE(G_pCxView, nullptr);
        ASSERT_NE(G_pCxView->GetDxf(), nullptr);
        EXPECT_GT(G_pCxView->GetDxf()->EntityCount(), 10);
        EXPECT_EQ(KvDocImages(G_pBbView->document()), 1);
        const std::string shown = G_pBbView->toPlainText().toStdString();
        EXPECT_NE(shown.find(std::string("计算项目: ") + name), std::string::npos) << shown;
        EXPECT_NE(shown.find(resultLine), std::string::npos) << shown;
        std::string raw;
        // The raw bytes are searched because the plain text of the view cannot show whether the
        // picture was written into the file; \pict is the RTF keyword that opens one.
        ASSERT_TRUE(KvReadBinaryFile(rtf, raw));
        EXPECT_NE(raw.find("\\pict"), std::string::npos);
        EXPECT_EQ(raw.find("VornkaiScript"), std::string::npos);
        const std::string py = PythonWithEzdxf();
        // An empty interpreter path skips the audit, so the test still passes where the external
        // checker is not available.
        if (!py.empty()) {
            EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp.query('TEXT')) >= 4"));
        }
    }

    // File name of the added item without folder or suffix; empty until the dialog callback has
    // run.
    std::string base_;
};

TEST_F(SectionRoad, BeamSectionItem) {
    // Index 14 is the beam section in the type table, 15 the column section. The 12 typed into
    // 1103 is followed to the end of the test, where it must come back as m_fT.
    AddAndCompute(14, [](CSectionDlgBase &dlg) {
        E(&dlg, 3087)->setText("KL-2");
        E(&dlg, 1276)->setText("180");
        E(&dlg, 1280)->setText("150");
        E(&dlg, 1103)->setText("12");
    });
    CheckResults("BEM", "KL-2", "抗扭纵筋");
    EXPECT_EQ(G_BeamJs.m_bResults, 1);
    EXPECT_GT(G_BeamJs.m_fAsRes, 0.0f);
    // Loaded into a fresh record, so the value can only come from the file and not from G_BeamJs,
    // which the dialog has just filled.
    BEAM_JS_STRUCT saved;
    ASSERT_EQ(saved.LoadData(ItemDataPath(base_).c_str()), 1);
    EXPECT_FLOAT_EQ(saved.m_fT, 12.0f);
}

TEST_F(SectionRoad, ColumnSectionItem) {
    AddAndCompute(15, [](CSectionDlgBase &dlg) {
        E(&dlg, 3087)->setText("KZ-3");
        E(&dlg, 1263)->setText("220");
        E(&dlg, 1270)->setText("1800");
        E(&dlg, 1268)->setText("300");
    });
    CheckResults("ZHU", "KZ-3", "X向单侧纵筋");
    EXPECT_EQ(G_ZhuPj.m_bResults, 1);
    // 1800 was typed into 1270; finding it in the global shows that the item's dialog works on
    // G_ZhuPj itself.
    EXPECT_FLOAT_EQ(G_ZhuPj.m_fN, 1800.0f);
    EXPECT_GT(G_ZhuPj.m_fAsxRes, 0.0f);
}

// ------------------------------------------------------------ dialogs on their own
class SectionUi : public MemberUiTest {
  protected:
    SectionUi() : MemberUiTest("kv_section_ui_") {}
    void SetUp() override {
        MemberUiTest::SetUp();
        // Set after the base SetUp, which has saved the shell state by then, so TearDown puts the
        // old mode back.
        G_ShellState.projectMode = false;
    }
};

TEST_F(SectionUi, BeamSectionTypeEnablesItsFlanges) {
    BEAM_JS_STRUCT r;
    CBOXLJMJS dlg;
    // The record has to be attached before BeginRun, which initialises the dialog without a modal
    // loop; the test then drives it by direct calls.
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    EXPECT_TRUE(W(&dlg, 1148)->isHidden());
    EXPECT_TRUE(W(&dlg, 1354)->isHidden());
    // Expected state for each entry of the type list. The record counts types from 1, so index 2,
    // the I-section, is stored as 3. The column dialog numbers differently: there 2 is the
    // I-section and 3 the circle.
    const struct {
        int index;
        bool bottom, top;
        int shape;
    } cases[] = {{0, false, false, SectionSketch::kRect},
                 {1, false, true, SectionSketch::kT},
                 {2, true, true, SectionSketch::kI}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Cb(&dlg, 1327)->setCurrentIndex(c.index);
        EXPECT_EQ(W(&dlg, 1363)->isEnabled(), c.bottom);
        EXPECT_EQ(W(&dlg, 1367)->isEnabled(), c.bottom);
        EXPECT_EQ(W(&dlg, 1364)->isEnabled(), c.top);
        EXPECT_EQ(W(&dlg, 1368)->isEnabled(), c.top);
        EXPECT_EQ(dlg.PictureButton()->Shape(), c.shape);
        ASSERT_EQ(dlg.ControlsToRecord(), 1);
        EXPECT_EQ(r.m_nType, c.index + 1);
    }
    // the rebar tip names the code of 2010
    EXPECT_TRUE(Cb(&dlg, 1182)->toolTip().contains(QStringLiteral("4.2.1")));
}

TEST_F(SectionUi, BeamRefusesDataOutOfRange) {
    BEAM_JS_STRUCT r;
    r.SetFileName("b1");
    CBOXLJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    KvScriptedResponder person;
    // One number out of range, one text that is no number, and three bad spacings. 1361 is an
    // editable combo box, so it can hold typed text that is not in its list.
    const struct {
        int id;
        const char *text;
    } cases[] = {{1145, "1.8"}, {1276, "abc"}, {1361, "x"}, {1361, "0"}, {1361, "-50"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied for each case, so that the message found below belongs to this compute and not
        // to an earlier one.
        person.questions.clear();
        if (c.id == 1361)
            Cb(&dlg, 1361)->setEditText(c.text);
        else
            E(&dlg, c.id)->setText(c.text);
        EXPECT_EQ(dlg.OnCompute(), 0);
        ASSERT_FALSE(person.questions.empty());
        EXPECT_EQ(person.questions.back().text, "数据不对");
        // The only accepted compute comes after the loop, so a report found here would have been
        // written by a refused one.
        EXPECT_FALSE(std::filesystem::exists(dir / "b1_BEM.RTF"));
        EXPECT_GT(r.m_nStirrupS, 0); // a spacing of 0 never reaches the record
        if (c.id == 1361)
            Cb(&dlg, 1361)->setEditText("150");
        else
            E(&dlg, c.id)->setText(c.id == 1145 ? "1.2" : "100");
    }
    // Each case put a valid value back, so this compute also shows that a refusal leaves nothing
    // behind; 150 is the spacing typed last.
    EXPECT_EQ(dlg.OnCompute(), 1);
    EXPECT_EQ(r.m_nStirrupS, 150);
}

TEST_F(SectionUi, ColumnTypeScrollAndEndMoments) {
    ZHU_PJ_STRUCT r;
    CBOXZJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    // scrolling up from the rectangle keeps the rectangle
    dlg.OnTypeScroll(-1);
    // The types run from 1 to 3 and the step stops at both ends: 1 - 1 stays 1 here, and 3 + 1
    // stays 3 further down.
    EXPECT_EQ(r.m_nType, 1);
    EXPECT_TRUE(W(&dlg, 1077)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1118)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1365)->isEnabled());
    EXPECT_EQ(dlg.PictureButton()->Shape(), SectionSketch::kRect);
    dlg.OnTypeScroll(1); // I-section: flanges, no My and Vy
    EXPECT_EQ(r.m_nType, 2);
    EXPECT_TRUE(W(&dlg, 1365)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1124)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1137)->isEnabled());
    EXPECT_EQ(dlg.PictureButton()->Shape(), SectionSketch::kI);
    EXPECT_TRUE(W(&dlg, 1258)->isEnabled());
    dlg.OnTypeScroll(1);
    dlg.OnTypeScroll(1); // scrolling down from the circle keeps the circle
    EXPECT_EQ(r.m_nType, 3);
    EXPECT_TRUE(W(&dlg, 1118)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1077)->isEnabled());
    EXPECT_EQ(dlg.PictureButton()->Shape(), SectionSketch::kCircle);
    // the reinforcement mode means nothing for a circle: disabled, still read as set
    EXPECT_FALSE(W(&dlg, 1258)->isEnabled());
    EXPECT_FALSE(W(&dlg, 1260)->isEnabled());
    r.m_nMode = 2;
    dlg.RecordToControls();
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    EXPECT_EQ(r.m_nMode, 2);
    // The scroll bar steps one type per step, whichever way it is moved, and
    // shows where the type stands; each type has its own picture.
    auto *bar = static_cast<QScrollBar *>(W(&dlg, 1338));
    // The bar counts from 0 and the record from 1, so the circle, type 3, stands at 2.
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->pageStep(), 1);
    // triggerAction moves the bar as a user would, so the link from the bar to the type is tested
    // too, which the direct OnTypeScroll calls above pass by.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(r.m_nType, 2);
    EXPECT_EQ(bar->value(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(r.m_nType, 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(W(&dlg, 1258)->isEnabled());
    // Jumps from 0 to 2 in one action. The type must follow the position of the bar: counting one
    // step per action would end at 2, not 3.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(r.m_nType, 3);
    const QImage rect = CSectionPicture::Picture(SectionSketch::kRect, 140).toImage();
    const QImage ish = CSectionPicture::Picture(SectionSketch::kI, 140).toImage();
    const QImage circ = CSectionPicture::Picture(SectionSketch::kCircle, 140).toImage();
    EXPECT_NE(rect, ish);
    EXPECT_NE(ish, circ);
    EXPECT_NE(rect, circ);
    // a refused value keeps the type and selects b
    E(&dlg, 1270)->setText("-5");
    KvScriptedResponder person;
    // Scrolling takes in the typed data before it changes the type, so the -5 stops it and the
    // circle stays.
    dlg.OnTypeScroll(-1);
    EXPECT_EQ(r.m_nType, 3);
    E(&dlg, 1270)->setText("1000");
    // the end moments follow the p-δ box
    EXPECT_FALSE(W(&dlg, 1264)->isEnabled());
    // No ControlsToRecord follows, so the click alone has to bring the box into the record and
    // enable the four moment fields.
    static_cast<QCheckBox *>(W(&dlg, 1353))->click();
    EXPECT_EQ(r.m_nPDelta, 1);
    for (int id : {1264, 1265, 1125, 1126})
        EXPECT_TRUE(W(&dlg, id)->isEnabled()) << id;
    EXPECT_FALSE(W(&dlg, 1353)->toolTip().isEmpty());
}

TEST_F(SectionUi, SingleColumnCalculationOfACircleAndARefusedOne) {
    G_ZhuPj = ZHU_PJ_STRUCT();
    // Set in the global record before the command runs, because RunSectionCommand is given no
    // record and the dialog works on this one.
    G_ZhuPj.m_fVx = G_ZhuPj.m_fVy = 400;
    // Constructing the views makes them the current G_pCxView and G_pBbView, so they must exist
    // before the compute that shows its results in them.
    CCxView_KV cx;
    CBbView_KV bb;
    KvScriptedResponder person;
    int first = -1, circle = -1, refused = -1;
    // Copies taken inside the script: the dialog is gone when the checks run, and the refused
    // compute replaces the report of the circle.
    QStringList circleList, refusedList;
    std::string circleShown;
    int circleBars = 0;
    auto listOf = [](CBOXZJMJS *dlg) {
        QStringList l;
        for (int i = 0; i < dlg->MessageList()->count(); ++i)
            l << dlg->MessageList()->item(i)->text();
        return l;
    };
    {
        // The callback stands in for the modal loop, so it calls BeginRun itself and its return
        // value becomes the result of the dialog. The block limits the script to this one command.
        KvModalScript script([&](QDialog *d) {
            auto *dlg = dynamic_cast<CBOXZJMJS *>(d);
            if (!dlg)
                return IDCANCEL;
            dlg->BeginRun();
            first = dlg->OnCompute();
            dlg->OnTypeScroll(1);
            dlg->OnTypeScroll(1); // circle
            circle = dlg->OnCompute();
            circleList = listOf(dlg);
            circleShown = bb.toPlainText().toStdString();
            // e.layer is an index into Layers(), and the bars lie on the layer named "1". The same
            // test must find none after the refused compute.
            for (const DxfEntity &e : cx.GetDxf()->Entities())
                circleBars += cx.GetDxf()->Layers()[e.layer].name == "1";
            E(dlg, 1118)->setText("0"); // D = 0
            refused = dlg->OnCompute();
            refusedList = listOf(dlg);
            dlg->OnCancel();
            return dlg->result();
        });
        EXPECT_EQ(RunSectionCommand(ID_CALC_COLUMN_SECTION_CMD, nullptr), IDCANCEL);
    }
    EXPECT_EQ(first, 1);
    // Outside project mode the work name is built from the command number, here 33123, and no
    // project item is touched.
    EXPECT_EQ(G_ZhuPj.m_strFileName, "KV_Single_33123");
    // The circle is designed: all bars round the perimeter, drawn as the ring.
    EXPECT_EQ(circle, 1);
    EXPECT_TRUE(circleList.join('\n').contains(QStringLiteral("全截面纵筋")))
        << circleList.join('\n').toStdString();
    EXPECT_NE(circleShown.find("圆形截面"), std::string::npos) << circleShown;
    EXPECT_NE(circleShown.find("箍   筋"), std::string::npos) << circleShown;
    EXPECT_GT(circleBars, 0);
    // D = 0 is refused by name; the report says so and the drawing holds no bars.
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(refusedList.join('\n').contains(QStringLiteral("截面直径D = 0(mm)")));
    ASSERT_FALSE(person.questions.empty());
    EXPECT_EQ(person.questions.back().text, "计算出错, 没有计算结果, 请检查数据 !");
    const std::string shown = bb.toPlainText().toStdString();
    EXPECT_NE(shown.find("计算出错, 没有计算结果 !"), std::string::npos) << shown;
    // The circle computed just before did have this line, so its absence shows that the old report
    // was replaced.
    EXPECT_EQ(shown.find("全截面纵筋"), std::string::npos) << shown;
    ASSERT_NE(cx.GetDxf(), nullptr);
    for (const DxfEntity &e : cx.GetDxf()->Entities())
        EXPECT_NE(cx.GetDxf()->Layers()[e.layer].name, "1");
    // The earlier computes succeeded with the same record, so the failed one has to clear the
    // flag.
    EXPECT_EQ(G_ZhuPj.m_bResults, 0);
}

TEST_F(SectionUi, ColumnDataFilesAndResultButtons) {
    ZHU_PJ_STRUCT r;
    r.SetFileName("c0");
    r.m_strName = "KZ-9";
    r.m_fN = 777;
    CBOXZJMJS dlg;
    dlg.m_pRecord = &r;
    dlg.BeginRun();
    KvScriptedResponder person;
    const std::string path = (dir / "kz9.ZHU").string();
    // The answer is queued for the next file question, so it must come before OnSaveFile, and
    // again before OnLoadFile.
    person.AnswerPath(path);
    dlg.OnSaveFile();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(person.questions.back().filter, "柱截面数据文件(*.ZHU)|*.ZHU||");
    EXPECT_EQ(person.questions.back().initialName, "*.ZHU");
    // Overwrites 777 in the control and, through ControlsToRecord, in the record; the 777 seen
    // after loading can then only come from the file.
    E(&dlg, 1270)->setText("1");
    ASSERT_EQ(dlg.ControlsToRecord(), 1);
    person.AnswerPath(path);
    dlg.OnLoadFile();
    EXPECT_EQ(E(&dlg, 1270)->text(), QStringLiteral("777"));
    EXPECT_FLOAT_EQ(r.m_fN, 777.0f);
    EXPECT_EQ(dlg.windowTitle().toStdString(), path);
    dlg.OnShowDrawing(); // ends the dialog and offers the results
    // The showResults hook of the fixture counts only calls that pass a record, so 1 means that
    // the dialog offered its results once and with its data.
    EXPECT_EQ(shown_, 1);
}

} // namespace
