// The shell: start-up without an INI file, opening a project, the three modes, program variants,
// command dispatch, closing.
#include "app/childframes.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvapp.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/kvmodules.h"
#include "app/mainframe.h"
#include "app/msgwnd.h"
#include "app/projectdlgs.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/run_note.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_kind.h"
#include "services/itemdata.h"
#include "tests/folderkit/lock_holder.h"
#include "tests/support/file_seam.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

#include <linux/magic.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What the scripted person does in the two project dialogs.
struct Person {
    bool confirmPath = true;
    int tablesToConfirm = 50;     // then the project dialog is cancelled (a dialog shown again)
    std::string path;             // typed into the path cell ("" keeps the offered one)
    std::string name;             // typed as the project name after leaving the path cell
    std::set<int> types = {0, 2}; // item types chosen
    bool confirmTypes = true;
    std::vector<std::string> offeredPaths; // path cell as each table opened
    std::vector<QString> tableTitles;
    std::vector<QStringList> offeredTypes;
    std::vector<std::string> offeredNames; // name cell as each table opened
};

class Shell : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        winDir_ = root_.path().toStdString() + "/win/";
        setenv("KV_WINDIR", winDir_.c_str(), 1);
        MakeDirectory(winDir_.c_str());
        G_strWorkPath.clear();
        G_strExePath = root_.path().toStdString() + "/exe/";
        G_nVariant = G_nPrevVariant = 0;
        G_bSwitchVariant = 0;
        G_bFirstOpen = 1;
        SetXiangMuTypes(0);
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();
        G_GongChengXinXi.Assign(nullptr);
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) { return Answer(d); });
    }
    void TearDown() override {
        frame_.reset();
        KvReleaseWorkDirLock(); // before the directories go
        KvSetLockWatchRefused(0);
        G_GongCheng.m_bAutoWrite = 0;
        SetXiangMuTypes(0);
        G_nVariant = 0;
        unsetenv("KV_WINDIR");
    }

    int Answer(QDialog *d) {
        if (auto *t = dynamic_cast<CTabKvAppCfg *>(d)) {
            person_.offeredPaths.push_back(t->Value(1)->text().toStdString());
            person_.tableTitles.push_back(t->windowTitle());
            person_.offeredNames.push_back(t->Value(2)->text().toStdString());
            if (!person_.confirmPath || person_.tablesToConfirm-- <= 0)
                return IDCANCEL;
            if (!person_.path.empty()) {
                const QString p = QString::fromStdString(person_.path);
                t->Value(1)->setText(p);
                emit t->Value(1)->textEdited(p);
            }
            if (!person_.name.empty()) { // the path cell left first, then the name typed
                t->Value(1)->setModified(true);
                emit t->Value(1)->editingFinished();
                const QString n = QString::fromStdString(person_.name);
                t->Value(2)->setText(n);
                emit t->Value(2)->textEdited(n);
            }
            return IDOK;
        }
        if (auto *n = dynamic_cast<CDlgNeiRong *>(d)) {
            QStringList names;
            for (int i = 0; i < n->List()->count(); ++i) {
                names << n->List()->item(i)->text();
                n->List()->item(i)->setSelected(person_.types.count(i) > 0);
            }
            person_.offeredTypes.push_back(names);
            if (!person_.confirmTypes)
                return IDCANCEL;
            n->OkButton()->click();
            return IDOK;
        }
        return IDCANCEL;
    }

    std::string Dir(const char *name) const {
        return root_.path().toStdString() + "/" + name + "/";
    }
    std::vector<CKvChildFrame *> Children() const {
        std::vector<CKvChildFrame *> v;
        for (QMdiSubWindow *w : frame_->MdiArea()->subWindowList())
            v.push_back(qobject_cast<CKvChildFrame *>(w));
        return v;
    }
    void OpenFrame() {
        frame_ = std::make_unique<CMainFrame>();
        frame_->show();
    }
    bool Shown(QToolBar *bar) const { return !bar->isHidden(); }

    QTemporaryDir root_;
    std::string winDir_;
    Person person_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
};
} // namespace

TEST_F(Shell, FirstStartWithoutIniOffersEmptyPathAndWritesIniAtClose) {
    person_.path = Dir("工程 一");
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;

    ASSERT_EQ(person_.offeredPaths.size(), 1u);
    EXPECT_EQ(person_.offeredPaths[0], "");
    EXPECT_EQ(person_.tableTitles[0], QStringLiteral("指定工作路径"));
    EXPECT_EQ(G_strWorkPath, Dir("工程 一"));
    EXPECT_EQ(frame_->m_bProjectOpen, 1);
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "GCXX.BOX").c_str()));
    EXPECT_TRUE(
        if_file_exist((G_strWorkPath + "Kavrell.PRJ").c_str())); // written with the chosen types

    // Two item windows: 顶板 and 底板, in table order.
    const auto kids = Children();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->Kind(), kvid::IDR_ITEMWND);
    EXPECT_EQ(kids[0]->windowTitle(), QStringLiteral("顶板"));
    EXPECT_EQ(kids[1]->windowTitle(), QStringLiteral("底板"));
    EXPECT_EQ(G_GongCheng.m_nSelected[2], 1);

    // Written as soon as the project opened, and again at close.
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", "KV.INI"), Dir("工程 一"));
    frame_->close();
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", "KV.INI"), Dir("工程 一"));

    // The next start reads it back and titles the frame with it.
    G_strWorkPath.clear();
    person_.path.clear();
    frame_.reset();
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    EXPECT_EQ(person_.offeredPaths.back(), Dir("工程 一"));
}

TEST_F(Shell, OpenedProjectTitlesTheFrameWithItsDirectory) {
    person_.path = Dir("t");
    person_.confirmTypes = false; // no window takes the title over
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    EXPECT_EQ(frame_->windowTitle().toStdString(), "Vorn人防(" + Dir("t") + ")");
    EXPECT_TRUE(Children().empty());
}

TEST_F(Shell, ActiveDocumentWindowReplacesTheProjectTitle) {
    person_.path = Dir("t");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(Children().size(), 2u);
    frame_->MdiArea()->setActiveSubWindow(Children()[1]);
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Vorn人防 - 底板"));
}

TEST_F(Shell, CancelledStartLeavesNoProjectAndWritesNothing) {
    person_.confirmPath = false;
    G_nVariant = 3; // whatever was in force before, the program starts in the default variant
    SetXiangMuTypes(3);
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(G_nVariant, 0);
    EXPECT_EQ(G_nXiangMuType, 16);
    EXPECT_EQ(G_ShapeFont.HzFont(), G_strExePath + "HZTXT.SHX");
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    EXPECT_EQ(frame_->m_bProjectOpen, 0);
    EXPECT_EQ(G_strWorkPath, "");
    for (int id : {kvid::ID_REPORT_MODE, kvid::ID_SINGLE_MODE, kvid::ID_SELECT_ITEMS}) {
        EXPECT_FALSE(frame_->Action(id)->isEnabled()) << id;
        EXPECT_FALSE(frame_->OnCommand(id)) << id;
    }
    EXPECT_TRUE(frame_->Action(kvid::ID_PROJECT_MODE)->isEnabled());
    EXPECT_EQ(frame_->MenuKind(), kvid::IDR_MAINFRAME);
    frame_->close();
    EXPECT_FALSE(if_file_exist((winDir_ + "KV.INI").c_str()));
    EXPECT_TRUE(Children().empty());
}

// The main window opens maximized, on the screen's available area as the window manager gives
// it; the program itself never places it at (0, 0) with the screen's full size (which would push
// the window's title or status bar off the screen under a window manager).
TEST_F(Shell, MainWindowOpensMaximizedWithoutAPlaceOfTheProgram) {
    person_.confirmPath = false;
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(frame_->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(frame_->testAttribute(Qt::WA_Moved));
}

TEST_F(Shell, ModesOpenTheirWindowKindsAndBars) {
    person_.path = Dir("p");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    struct Case {
        int command;
        int mode, projectMode;
        std::vector<int> kinds;
        bool mainBar, reportBar, neiliBar, loadBar;
    } cases[] = {
        {kvid::ID_REPORT_MODE, 1, 0, {kvid::IDR_REPORTWND}, false, true, false, false},
        {kvid::ID_SINGLE_MODE, 2, 0, {kvid::IDR_SINGLEWND}, false, false, true, true},
        {kvid::ID_PROJECT_MODE,
         0,
         1,
         {kvid::IDR_ITEMWND, kvid::IDR_ITEMWND},
         true,
         false,
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame_->OnCommand(c.command));
        EXPECT_EQ(frame_->m_nMode, c.mode);
        EXPECT_EQ(frame_->m_bProjectMode, c.projectMode);
        EXPECT_EQ(G_ShellState.projectMode, c.projectMode); // what AskSaveChanges looks at
        std::vector<int> kinds;
        for (CKvChildFrame *k : Children())
            kinds.push_back(k ? k->Kind() : 0);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(Shown(frame_->MainBar()), c.mainBar);
        EXPECT_EQ(Shown(frame_->ReportBar()), c.reportBar);
        EXPECT_EQ(Shown(frame_->NeiLiBar()), c.neiliBar);
        EXPECT_EQ(Shown(frame_->HeZaiBar()), c.loadBar);
        EXPECT_EQ(frame_->MenuKind(), c.kinds[0]);
    }
    EXPECT_EQ(frame_->NeiLiBar()->windowTitle(), QStringLiteral("人防内力配筋计算"));
    EXPECT_EQ(frame_->HeZaiBar()->windowTitle(), QStringLiteral("人防荷载计算[GB50038-2005]"));
    // The load bar is docked as the others are, movable and floatable, not a window of its own.
    EXPECT_FALSE(frame_->HeZaiBar()->isWindow());
    EXPECT_EQ(frame_->toolBarArea(frame_->HeZaiBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(frame_->HeZaiBar()->isMovable());
    EXPECT_TRUE(frame_->HeZaiBar()->isFloatable());
}

// "窗口" lists the open windows and activates the one chosen; Ctrl+F6 and Ctrl+Tab go to the
// next one, also from inside a report; the frame names a maximized window once.
TEST_F(Shell, WindowMenuListsAndCyclesTheWindowsAndTitleNamesTheDocumentOnce) {
    person_.path = Dir("w");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(Children().size(), 2u);
    QMdiArea *mdi = frame_->MdiArea();
    mdi->setActiveSubWindow(Children()[0]);
    QMenu *win = nullptr;
    for (QAction *a : frame_->menuBar()->actions())
        if (a->menu() && a->text().startsWith(QStringLiteral("窗口")))
            win = a->menu();
    ASSERT_NE(win, nullptr);
    emit win->aboutToShow();
    QStringList texts;
    QList<QAction *> entries;
    for (QAction *a : win->actions())
        if (a->isCheckable() && a->text().startsWith(QLatin1Char('&'))) {
            texts << a->text();
            entries << a;
        }
    ASSERT_EQ(texts, (QStringList{QStringLiteral("&1 顶板"), QStringLiteral("&2 底板")}));
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());
    entries[1]->trigger();
    EXPECT_EQ(mdi->activeSubWindow(), Children()[1]);
    emit win->aboutToShow(); // rebuilt, not appended to
    int listed = 0;
    for (QAction *a : win->actions())
        listed += a->isCheckable() && a->text().startsWith(QLatin1Char('&'));
    EXPECT_EQ(listed, 2);

    frame_->activateWindow();
    QApplication::setActiveWindow(frame_.get());
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Key &k :
         {Key{Qt::Key_F6, Qt::ControlModifier}, Key{Qt::Key_Tab, Qt::ControlModifier}}) {
        CKvChildFrame *before = qobject_cast<CKvChildFrame *>(mdi->activeSubWindow());
        ASSERT_NE(before, nullptr);
        before->ReportView()->setFocus();
        QTest::keyClick(before->ReportView(), k.key, k.mods);
        EXPECT_NE(mdi->activeSubWindow(), before) << k.key;
    }

    CKvChildFrame *bottom = Children()[1];
    mdi->setActiveSubWindow(bottom);
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Vorn人防 - 底板"));
    bottom->showMaximized();
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Vorn人防 - [底板]"));
    bottom->showNormal();
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Vorn人防 - 底板"));
}

// "平铺窗口" with more windows than fit at their natural size: every window inside the client
// area, the frame as large as before.
TEST_F(Shell, TiledWindowsStayInsideTheClientArea) {
    person_.path = Dir("tile");
    person_.types = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OpenFrame();
    frame_->resize(800, 600);
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(Children().size(), 10u);
    Children()[3]->showMaximized();
    const QSize before = frame_->size();
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_WINDOW_TILE_VERT));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->size(), before);
    const QRect area = frame_->MdiArea()->viewport()->rect();
    for (CKvChildFrame *c : Children()) {
        EXPECT_FALSE(c->isMaximized());
        EXPECT_TRUE(area.contains(c->geometry())) << c->windowTitle().toStdString();
    }
}

// Pictures of our own for the program and its windows; "版本信息" names the version and codes.
TEST_F(Shell, IconsAndAboutBox) {
    person_.path = Dir("a");
    OpenFrame();
    EXPECT_FALSE(frame_->windowIcon().isNull());
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_FALSE(Children().empty());
    EXPECT_FALSE(Children()[0]->windowIcon().isNull());
    EXPECT_NE(Children()[0]->windowIcon().cacheKey(), frame_->windowIcon().cacheKey());
    responder_.questions.clear();
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_APP_ABOUT));
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &about = responder_.questions[0].text;
    EXPECT_EQ(responder_.questions[0].caption, "版本信息");
    for (const char *part : {"版本 1.0", "GB50038-2005", "GB50010-2010"})
        EXPECT_NE(about.find(part), std::string::npos) << part;
}

TEST_F(Shell, ReportWindowMenuCarriesPrintingReturnAndTheReportCommands) {
    person_.path = Dir("p");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_REPORT_MODE));
    ASSERT_EQ(frame_->MenuKind(), kvid::IDR_REPORTWND);
    std::vector<std::pair<QString, std::vector<int>>> menus;
    for (QAction *m : frame_->menuBar()->actions()) {
        std::vector<int> ids;
        if (m->menu())
            for (QAction *a : m->menu()->actions())
                if (!a->isSeparator())
                    ids.push_back(a->data().toInt());
        menus.emplace_back(m->text(), ids);
    }
    ASSERT_GE(menus.size(), 4u);
    EXPECT_EQ(menus[0].first, QStringLiteral("控制"));
    EXPECT_EQ(menus[0].second, (std::vector<int>{57607, 57609, 57606, 33110}));
    EXPECT_EQ(menus[1].first, QStringLiteral("计算书"));
    EXPECT_EQ(menus[1].second, (std::vector<int>{32839, 32840}));
    EXPECT_EQ(menus[2].first, QStringLiteral("文字编辑"));
    EXPECT_EQ(menus[3].first, QStringLiteral("帮助"));
}

TEST_F(Shell, SingleCalculationWindowStaysWhileItIsTheOnlyOne) {
    person_.path = Dir("p");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    frame_->OnCommand(kvid::ID_SINGLE_MODE);
    ASSERT_EQ(Children().size(), 1u);
    Children()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(Shell, VariantSwitchSavesOldProjectAndCancelGivesBackTheVariant) {
    // Variant 1 remembers another directory; its project holds an inner wall (内墙, type 3 there).
    const std::string dirB = Dir("dj");
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", dirB, "KV_DJ.INI"));
    person_.path = Dir("a");
    person_.types = {0};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(G_strWorkPath, Dir("a"));
    ASSERT_NE(G_GongCheng.AddItem(0), 0); // written at once
    std::string prjA;
    ASSERT_TRUE(KvReadBinaryFile(Dir("a") + "Kavrell.PRJ", prjA));
    EXPECT_EQ(prjA.size(), 20934u);

    // Switch to 单建式 and confirm its directory, which is not there yet: made at the user's word.
    person_.path.clear();
    person_.types = {3};
    responder_.Answer(IDYES);
    frame_->OnCommand(kvid::ID_VARIANT_DJ);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find(dirB + "”不存在"), std::string::npos);
    EXPECT_EQ(person_.offeredPaths.back(), dirB);
    EXPECT_EQ(person_.tableTitles.back(), QStringLiteral("指定工作路径 [单建式]"));
    EXPECT_EQ(person_.offeredTypes.back().size(), 9);
    EXPECT_EQ(G_nVariant, 1);
    EXPECT_EQ(G_nXiangMuType, 9);
    EXPECT_EQ(G_strWorkPath, dirB);
    EXPECT_TRUE(frame_->Action(kvid::ID_VARIANT_DJ)->isChecked());
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->windowTitle(), QStringLiteral("内墙 [单建式]"));
    EXPECT_EQ(G_bSwitchVariant, 0);

    // The same variant again: nothing but the checked button.
    const std::size_t asked = person_.offeredPaths.size();
    frame_->OnCommand(kvid::ID_VARIANT_DJ);
    EXPECT_EQ(person_.offeredPaths.size(), asked);
    EXPECT_TRUE(frame_->Action(kvid::ID_VARIANT_DJ)->isChecked());

    // Switch to 坑地道 and cancel: 单建式, its table and directory come back.
    person_.confirmPath = false;
    frame_->OnCommand(kvid::ID_VARIANT_KD);
    EXPECT_EQ(G_nVariant, 1);
    EXPECT_EQ(G_nXiangMuType, 9);
    EXPECT_EQ(G_strWorkPath, dirB);
    EXPECT_TRUE(frame_->Action(kvid::ID_VARIANT_DJ)->isChecked());
    EXPECT_FALSE(frame_->Action(kvid::ID_VARIANT_KD)->isChecked());
    EXPECT_EQ(Children().size(), 1u); // the open project keeps its windows

    // A plain open-project cancelled later keeps the variant in force.
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    EXPECT_EQ(G_nVariant, 1);
    EXPECT_EQ(G_nXiangMuType, 9);

    // Closing writes the variant's own INI file.
    frame_->close();
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", "KV_DJ.INI"), dirB);
    EXPECT_EQ(KvGetProfileString("CurWorkSeting", "CurWorkPath", "", "KV.INI"),
              Dir("a")); // from its opening
}

// Each variant keeps the directory of the project last opened in it, even when the program
// ends without closing its window: a new start offers each variant its own path.
TEST_F(Shell, EachVariantsWorkPathSurvivesAnEndWithoutClosing) {
    person_.path = Dir("default");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    person_.path = Dir("dj");
    frame_->OnCommand(kvid::ID_VARIANT_DJ);
    person_.path = Dir("kd first");
    frame_->OnCommand(kvid::ID_VARIANT_KD);
    person_.path = Dir("kd second");
    frame_->OnCommand(kvid::ID_OPEN_PROJECT); // another project in the same variant
    ASSERT_EQ(G_nVariant, 3);
    ASSERT_EQ(G_strWorkPath, Dir("kd second"));
    frame_.reset(); // no close: the program ended without it

    // "Restart": a new frame on the same settings directory.
    G_strWorkPath.clear();
    person_.path.clear(); // the person confirms what is offered
    person_.offeredPaths.clear();
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    frame_->OnCommand(kvid::ID_VARIANT_DJ);
    frame_->OnCommand(kvid::ID_VARIANT_KD);
    EXPECT_EQ(person_.offeredPaths,
              (std::vector<std::string>{Dir("default"), Dir("dj"), Dir("kd second")}));
}

// The menus' 工具栏 and 状态栏 entries carry a check mark exactly while their bar is shown.
TEST_F(Shell, BarEntriesAreCheckedWhileTheirBarIsShown) {
    person_.path = Dir("bars");
    OpenFrame();
    // The entries, with their menu opened where the window's menus have them (the report
    // window's have not).
    auto entries = [this] {
        QMenu *menu = nullptr;
        for (QAction *a : frame_->menuBar()->actions())
            if (a->menu() &&
                a->menu()->actions().contains(frame_->Action(kvid::ID_VIEW_STATUS_BAR)))
                menu = a->menu();
        EXPECT_EQ(menu != nullptr, frame_->MenuKind() != kvid::IDR_REPORTWND);
        if (menu)
            emit menu->aboutToShow();
        return std::vector<QAction *>{
            frame_->MainBar()->toggleViewAction(), frame_->ReportBar()->toggleViewAction(),
            frame_->NeiLiBar()->toggleViewAction(), frame_->HeZaiBar()->toggleViewAction(),
            frame_->Action(kvid::ID_VIEW_STATUS_BAR)};
    };
    auto checks = [&entries] {
        std::vector<bool> v;
        for (QAction *a : entries()) {
            EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
            v.push_back(a->isChecked());
        }
        return v;
    };
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, true, true}));
    entries()[4]->trigger(); // 状态栏 off
    EXPECT_TRUE(frame_->statusBar()->isHidden());
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, true, false}));
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_VIEW_STATUS_BAR)); // and on again by number
    EXPECT_FALSE(frame_->statusBar()->isHidden());
    entries()[2]->trigger(); // 人防内力配筋计算 shown by hand
    EXPECT_FALSE(frame_->NeiLiBar()->isHidden());
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true, true, true}));

    // A mode switch shows its own bars and the marks follow.
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_REPORT_MODE));
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, false, true}));
    ASSERT_TRUE(frame_->OnCommand(kvid::ID_SINGLE_MODE));
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(Shell, CancelledVariantSwitchFromDefaultKeepsDefaultTable) {
    person_.path = Dir("a");
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    person_.confirmPath = false;
    frame_->OnCommand(kvid::ID_VARIANT_KD);
    EXPECT_EQ(G_nVariant, 0);
    EXPECT_EQ(G_nXiangMuType, 16);
    EXPECT_EQ(G_strWorkPath, Dir("a"));
    for (int id : {kvid::ID_VARIANT_DJ, kvid::ID_VARIANT_CC, kvid::ID_VARIANT_KD})
        EXPECT_FALSE(frame_->Action(id)->isChecked());
}

TEST_F(Shell, CalculationCommandsDispatchByNumber) {
    OpenFrame();
    int called = 0;
    RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, [&](CMainFrame &f) {
        ++called;
        EXPECT_EQ(&f, frame_.get());
    });
    EXPECT_TRUE(frame_->OnCommand(kvid::ID_CALC_ROOF_SLAB));
    EXPECT_EQ(called, 1);
    RegisterCalcCommand(kvid::ID_CALC_ROOF_SLAB, nullptr);

    // A command whose module is not there says so and goes on.
    EXPECT_TRUE(frame_->OnCommand(kvid::ID_CALC_CONT_BEAM));
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("连续梁"), std::string::npos);
    EXPECT_FALSE(frame_->OnCommand(4711)); // unknown number: nothing
}

// A dialog run without the frame reads G_ShellState; it must see what the
// frame set, and what a dialog sets must reach the frame.
TEST_F(Shell, FrameAndShellStateHoldOneCurrentItem) {
    OpenFrame();
    EXPECT_EQ(G_ShellState.projectMode, 1);
    EXPECT_EQ(G_ShellState.itemBase, "");
    frame_->SetCurrentItem("顶板 2", "&KV_0002", 1);
    EXPECT_EQ(G_ShellState.itemName, "顶板 2");
    EXPECT_EQ(G_ShellState.itemBase, "&KV_0002");
    EXPECT_EQ(G_ShellState.newItem, 1);
    G_ShellState.itemName = "顶板 二";
    EXPECT_EQ(frame_->m_strItemName, "顶板 二");
}

TEST_F(Shell, MessageWindowAndHelp) {
    OpenFrame();
    CKvMessageWnd *w = frame_->MessageWindow();
    EXPECT_TRUE(w->isHidden());
    frame_->OnCommand(kvid::ID_SHOW_MSGWND);
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(w->Text(), QString());
    tell_error(201, "混凝土等级错误");
    tell_error(0, "计算结束!\n");
    EXPECT_EQ(w->Text(), QStringLiteral("混凝土等级错误\n计算结束!"));
    tell_error(-1111, "");
    EXPECT_EQ(w->Text(), QString());
    JS_ERROR_CODE = 0;

    // Help: a clear message without the file, the default application with it.
    frame_->OnCommand(kvid::ID_HELP_FINDER);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("kavrell.chm"), std::string::npos);
    MakeDirectory(G_strExePath.c_str());
    ASSERT_TRUE(KvWriteBinaryFile(G_strExePath + "kavrell.chm", "x"));
    frame_->OnCommand(kvid::ID_HELP_FINDER);
    ASSERT_EQ(responder_.opened.size(), 1u);
    EXPECT_EQ(responder_.opened[0], G_strExePath + "kavrell.chm");
}

TEST_F(Shell, BrowseShowsThatDirectorysProject) {
    CGongChengXinXi other;
    other.m_strName = "另一 工程";
    other.m_strNumber = "7";
    other.m_strDate = "2025年1月2日 03:04:05";
    other.m_strPath = "/somewhere/else/";
    MakeDirectory(Dir("b").c_str());
    ASSERT_EQ(other.WriteFile((Dir("b") + "GCXX.BOX").c_str()), 1);

    CGongChengXinXi rec;
    CTabKvAppCfg table;
    table.m_pXinXi = &rec;
    table.FillTable();
    responder_.AnswerPath(Dir("b"));
    table.BrowseButton()->click();
    EXPECT_EQ(rec.m_strName, "另一 工程");
    EXPECT_EQ(rec.m_strDate, "2025年1月2日 03:04:05");
    EXPECT_EQ(rec.m_strPath, Dir("b")); // the chosen path, not the file's
    EXPECT_EQ(table.Value(2)->text(), QStringLiteral("另一 工程"));
    EXPECT_EQ(table.Value(1)->text().toStdString(), Dir("b"));
    EXPECT_EQ(responder_.questions.back().text, "设置工作目录");
}

// "GCXX.BOX" is written at 确认 only when it is missing, lacks lines (completed once) or was
// changed. A file that is not GBK text is named, the dialog shows the defaults, and the file stays
// as it is unless a value is changed (then it is kept as GCXX.BOX.bad first). Each directory is
// opened twice, after a project with other values.
TEST_F(Shell, ProjectInformationFileIsWrittenOnlyWhenNeeded) {
    const std::string crlf =
        Utf8ToGbk("乙工程\r\n2026-02\r\n2026年2月3日 04:05:06\r\nd:\\old\\\r\n");
    const std::string utf8 = "乙工程\n2026-02\n2026年2月3日 04:05:06\n/x/\n";
    const std::string oneLine = Utf8ToGbk("乙工程\r\n");
    const std::string defaultName = CGongChengXinXi().m_strName;
    struct Case {
        const char *name;
        const std::string *bytes; // nullptr: no file
        std::string typedName;
        bool refused;
        std::string infoName, infoNumber; // the project's information afterwards
    } const cases[] = {
        {"GBK with CR LF", &crlf, "", false, "乙工程", "2026-02"},
        {"saved as UTF-8", &utf8, "", true, defaultName, "980001"},
        {"one line", &oneLine, "", false, "乙工程", "980001"},
        {"missing", nullptr, "", false, defaultName, "980001"},
        {"saved as UTF-8, name changed", &utf8, "丙工程", true, "丙工程", "980001"},
    };
    OpenFrame();
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        const std::string a = Dir(("a" + std::to_string(k)).c_str());
        const std::string b = Dir(("b" + std::to_string(k)).c_str());
        MakeDirectory(a.c_str());
        MakeDirectory(b.c_str());
        ASSERT_TRUE(KvWriteBinaryFile(a + "GCXX.BOX",
                                      Utf8ToGbk("甲工程\nA-1\n2025年1月1日 00:00:00\n/a/\n")));
        person_.path = a;
        person_.name.clear();
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        ASSERT_EQ(G_GongChengXinXi.m_strNumber, "A-1");

        if (c.bytes) {
            ASSERT_TRUE(KvWriteBinaryFile(b + "GCXX.BOX", *c.bytes));
        }
        responder_.questions.clear();
        person_.path = b;
        person_.name = c.typedName;
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        ASSERT_EQ(G_strWorkPath, b);
        EXPECT_EQ(G_GongChengXinXi.m_strName, c.infoName);
        EXPECT_EQ(G_GongChengXinXi.m_strNumber, c.infoNumber);
        EXPECT_EQ(responder_.questions.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(responder_.questions[0].text.find(b + "GCXX.BOX"), std::string::npos);
        }
        const std::string first = ReadRaw(b + "GCXX.BOX");
        if (c.refused && c.typedName.empty()) {
            EXPECT_EQ(first, *c.bytes);
        } else if (c.refused) {
            EXPECT_EQ(ReadRaw(b + "GCXX.BOX.bad"), *c.bytes);
            EXPECT_EQ(first.substr(0, 7), Utf8ToGbk("丙工程\n"));
        } else if (c.bytes == &oneLine) { // completed: its line kept, three after it
            EXPECT_EQ(first.substr(0, oneLine.size()), oneLine);
            EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 4);
            EXPECT_EQ(first.substr(oneLine.size(), 8), "980001\r\n");
        } else if (c.bytes) {
            EXPECT_EQ(first, *c.bytes);
        } else {
            const std::string head = Utf8ToGbk(defaultName) + "\n980001\n";
            EXPECT_EQ(first.substr(0, head.size()), head);
        }

        // Opened again: the dialog offers what the file gives, and nothing is written.
        person_.name.clear();
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        EXPECT_EQ(person_.offeredNames.back(), c.infoName);
        EXPECT_EQ(ReadRaw(b + "GCXX.BOX"), first);
    }
}

TEST_F(Shell, UncreatableWorkDirectoryIsReportedAndNothingOpens) {
    ASSERT_TRUE(KvWriteBinaryFile(root_.path().toStdString() + "/file", "x"));
    person_.path = root_.path().toStdString() + "/file/sub/";
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    EXPECT_EQ(frame_->m_bProjectOpen, 0);
    EXPECT_EQ(G_strWorkPath, "");
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("不能建立"), std::string::npos);
}

// The books print the project information of the open project: an open-project command that ends
// without opening a directory leaves project X's name, number and date, whatever the dialog showed
// of the directory it was refused or cancelled on.
TEST_F(Shell, ProjectInformationStaysTheOpenProjectsWhenNothingOpens) {
    KvSetLockWatchRefused(ENOSPC); // no watch thread runs beside the second KV forked here
    const std::string x = Dir("x"), y = Dir("y");
    const std::string file = root_.path().toStdString() + "/file";
    for (const std::string *d : {&x, &y})
        MakeDirectory(d->c_str());
    ASSERT_TRUE(
        KvWriteBinaryFile(x + "GCXX.BOX", Utf8ToGbk("甲工程\nX-1\n2025年1月1日 00:00:00\n/x/\n")));
    ASSERT_TRUE(
        KvWriteBinaryFile(y + "GCXX.BOX", Utf8ToGbk("乙工程\nY-2\n2026年6月6日 06:06:06\n/y/\n")));
    ASSERT_TRUE(KvWriteBinaryFile(file, "x")); // a regular file in the way of a path
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", y, "KV_DJ.INI"));
    person_.path = x;
    person_.types = {0};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    ASSERT_EQ(G_GongChengXinXi.m_strNumber, "X-1");
    const QString title = frame_->windowTitle();

    struct Case {
        const char *name;
        std::string path; // typed in the dialog ("" keeps the offered one)
        int confirmed;    // tables confirmed before the dialog is cancelled
        int command;
        const char *shownLast; // the name the last dialog showed
    } const cases[] = {
        {"refused by a lock, then 取消", y, 1, kvid::ID_OPEN_PROJECT, "乙工程"},
        {"variant switch, then 取消", "", 0, kvid::ID_VARIANT_DJ, "乙工程"},
        // The dialog showed X, then took a new directory's defaults for the typed path.
        {"a path that cannot be made", file + "/sub/", 1, kvid::ID_OPEN_PROJECT, "甲工程"},
    };
    OtherHolder other(y + kWorkDirLockName, true);
    ASSERT_TRUE(other.Locked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        person_.path = c.path;
        person_.tablesToConfirm = c.confirmed;
        frame_->OnCommand(c.command);
        EXPECT_EQ(person_.offeredNames.back(), c.shownLast);
        EXPECT_EQ(G_GongChengXinXi.m_strName, "甲工程");
        EXPECT_EQ(G_GongChengXinXi.m_strNumber, "X-1");
        EXPECT_EQ(G_GongChengXinXi.m_strDate, "2025年1月1日 00:00:00");
        EXPECT_EQ(G_strWorkPath, x);
        EXPECT_EQ(G_nVariant, 0);
        EXPECT_EQ(KvLockedWorkDir(), x);
        EXPECT_EQ(frame_->windowTitle(), title);
    }
}

TEST_F(Shell, ItemListChangesAreWrittenAtOnceAndFailuresReported) {
    person_.path = Dir("w");
    person_.types = {5};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    ASSERT_EQ(G_GongCheng.AddItem(5), 1);
    ASSERT_EQ(G_GongCheng.AddItem(5), 2);
    ASSERT_EQ(G_GongCheng.DeleteItem(5, 0), 1);
    CGongCheng onDisk;
    ASSERT_EQ(onDisk.ReadPrj(), 1);
    EXPECT_EQ(onDisk.m_nCount[5], 1);
    EXPECT_EQ(onDisk.m_nNumber[5][0], 2);
    EXPECT_EQ(onDisk.m_nSelected[5], 1);
    EXPECT_TRUE(responder_.questions.empty());

    // The work directory disappears: no number can be given any more, and the next change says
    // the file was not written.
    QDir(QString::fromStdString(Dir("w"))).removeRecursively();
    EXPECT_EQ(G_GongCheng.AddItem(5), 0);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(G_GongCheng.DeleteItem(5, 0), 0);
    EXPECT_EQ(G_GongCheng.m_nCount[5], 1) << "the list as last written";
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("Kavrell.PRJ"), std::string::npos);
}

// The project file's name removed while the project is open (as the several-names box advises),
// its words followed: 选择计算项目, then 确认, writes it anew with the window's list, untold.
TEST_F(Shell, TheProjectFileRemovedWhileOpenIsWrittenAnewByTheItemTypesConfirmed) {
    const std::string dir = Dir("anew");
    const std::string prj = dir + "Kavrell.PRJ";
    person_.path = dir;
    person_.types = {0};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    ASSERT_GT(G_GongCheng.AddItem(0), 0);
    const std::string bytes = ReadRaw(prj);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(::unlink(prj.c_str()), 0);
    responder_.questions.clear();
    frame_->OnCommand(kvid::ID_SELECT_ITEMS);
    EXPECT_EQ(ReadRaw(prj), bytes);
    EXPECT_TRUE(responder_.questions.empty());
}

// A project whose project file may only be read (its write denied) is opened again, its item
// types confirmed, left for another variant, closed and opened again without "工程文件不能写入" and
// without a write while its list is unchanged; a change of the list is still told.
TEST_F(Shell, ReadOnlyProjectFileIsWrittenOnlyForAChangedList) {
    const std::string dir = Dir("ro");
    const std::string prj = dir + "Kavrell.PRJ";
    person_.path = dir;
    person_.types = {0};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    const std::string bytes = ReadRaw(prj);
    ASSERT_FALSE(bytes.empty());
    kv_seam::Scope seam;
    kv_seam::DenyWrite(prj);
    responder_.questions.clear();

    frame_->OnCommand(kvid::ID_SELECT_ITEMS); // 确认 with the same types
    frame_->OnCommand(kvid::ID_OPEN_PROJECT); // the same project again
    person_.confirmPath = false;
    frame_->OnCommand(kvid::ID_VARIANT_DJ); // saved before the switch, then cancelled
    frame_->close();
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(ReadRaw(prj), bytes);

    person_.confirmPath = true;
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(G_GongCheng.AddItem(0), 0); // not written, so not in the list either
    EXPECT_EQ(G_GongCheng.m_nCount[0], 0);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("工程文件不能写入"), std::string::npos);
    EXPECT_EQ(ReadRaw(prj), bytes);
}

// A project open in another KV is refused at opening, with its directory named, and the dialog
// comes again; nothing is written there, and the project open before keeps its lock and windows.
// This KV's own directory opens again, also through a variant whose INI names it.
TEST_F(Shell, ProjectOpenInAnotherKvIsRefusedAndOwnOneOpensAgain) {
    const std::string busy = Dir("busy");
    MakeDirectory(busy.c_str());
    OtherHolder other(busy + kWorkDirLockName, true);
    ASSERT_TRUE(other.Locked());

    person_.path = busy;
    person_.tablesToConfirm = 1; // then cancels
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    EXPECT_EQ(frame_->m_bProjectOpen, 0);
    EXPECT_EQ(G_strWorkPath, "");
    ASSERT_EQ(person_.offeredPaths.size(), 2u);
    EXPECT_EQ(person_.offeredPaths[1], busy); // to choose another or cancel
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find("工程“" + busy + "”已在另一个KV窗口中打开"),
              std::string::npos);
    EXPECT_FALSE(if_file_exist((busy + "GCXX.BOX").c_str()));
    EXPECT_FALSE(if_file_exist((busy + "Kavrell.PRJ").c_str()));

    // Project a open here; a variant whose directory is held elsewhere is refused and cancelled.
    person_.path = Dir("a");
    person_.tablesToConfirm = 50;
    person_.types = {0};
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    EXPECT_EQ(KvLockedWorkDir(), Dir("a"));
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", busy, "KV_DJ.INI"));
    person_.path.clear();
    person_.tablesToConfirm = 1;
    responder_.questions.clear();
    frame_->OnCommand(kvid::ID_VARIANT_DJ);
    EXPECT_EQ(responder_.questions.size(), 1u);
    EXPECT_EQ(G_nVariant, 0);
    EXPECT_EQ(G_strWorkPath, Dir("a"));
    EXPECT_EQ(KvLockedWorkDir(), Dir("a"));
    EXPECT_EQ(Children().size(), 1u);

    // The same directory again, and a variant whose INI names it: no refusal.
    person_.tablesToConfirm = 50;
    responder_.questions.clear();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", Dir("a"), "KV_CC.INI"));
    frame_->OnCommand(kvid::ID_VARIANT_CC);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(G_nVariant, 2);
    EXPECT_EQ(G_strWorkPath, Dir("a"));
    EXPECT_EQ(KvLockedWorkDir(), Dir("a"));
    frame_->close();
    EXPECT_EQ(KvLockedWorkDir(), "");
    EXPECT_FALSE(if_file_exist((Dir("a") + kWorkDirLockName).c_str()));
}

// A remembered work directory that is gone is not made without a question naming it; No gives
// the dialog again and makes nothing. A path typed in the dialog is made as it always was.
TEST_F(Shell, RememberedWorkDirectoryThatIsGoneIsMadeOnlyAtTheUsersWord) {
    const std::string gone = Dir("moved away");
    ASSERT_TRUE(KvWriteProfileString("CurWorkSeting", "CurWorkPath", gone, "KV.INI"));
    person_.tablesToConfirm = 1;
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_EQ(responder_.questions[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_NE(responder_.questions[0].text.find("“" + gone + "”不存在"), std::string::npos);
    EXPECT_EQ(person_.offeredPaths, (std::vector<std::string>{gone, gone}));
    EXPECT_FALSE(QDir(QString::fromStdString(gone)).exists());
    EXPECT_EQ(frame_->m_bProjectOpen, 0);

    responder_.questions.clear();
    person_.tablesToConfirm = 50;
    person_.path = Dir("typed new");
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_EQ(frame_->m_bProjectOpen, 1);
    EXPECT_TRUE(QDir(QString::fromStdString(Dir("typed new"))).exists());
}

// A work directory whose name GBK cannot write comes back at the next start exactly as it was.
TEST_F(Shell, WorkPathOutsideGbkIsOfferedExactlyAtTheNextStart) {
    const std::string dir = Dir("Señor-한");
    person_.path = dir;
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    ASSERT_EQ(G_strWorkPath, dir);
    frame_->close();
    frame_.reset();

    G_strWorkPath.clear();
    person_.path.clear();
    ASSERT_TRUE(theApp.InitInstance());
    frame_.reset(theApp.m_pMainWnd);
    theApp.m_pMainWnd = nullptr;
    EXPECT_EQ(person_.offeredPaths.back(), dir);
    EXPECT_EQ(G_strWorkPath, dir);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_FALSE(QDir(QString::fromStdString(Dir("Se?or-?"))).exists());
}

// A list another writer put into the project file is shown by the item windows as soon as this
// window takes it, so that an item picked by its place in a window is the one shown there.
TEST_F(Shell, ItemWindowsShowTheListTakenFromAnotherWriter) {
    struct Restore {
        KvViewFactories saved = ViewFactories();
        ~Restore() { ViewFactories() = saved; }
    } restore;
    InstallItemWindows();
    person_.path = Dir("shared");
    person_.types = {0, 1};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(Children().size(), 2u);
    auto *roof = qobject_cast<CItemBar *>(qobject_cast<CSplitterFrame *>(Children()[0])->ItemBar());
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(G_GongCheng.AddItem(0), 1);
    ASSERT_EQ(G_GongCheng.AddItem(0), 2);
    roof->FillItemCombos(0, 1);
    ASSERT_EQ(roof->Items()->count(), 2);

    // Another program leaves 顶板 with item 2 only.
    CGongCheng other;
    ASSERT_EQ(other.ReadPrj(), 1);
    ASSERT_EQ(other.DeleteItem(0, 0), 1);
    ASSERT_EQ(other.WritePrj(), 1);
    responder_.questions.clear();
    EXPECT_NE(G_GongCheng.AddItem(1), 0); // in the other window
    ASSERT_EQ(responder_.questions.size(), 1u);
    ASSERT_EQ(roof->Items()->count(), 1);
    EXPECT_NE(roof->Items()->itemText(0).indexOf(QStringLiteral("&KV_0002.DAT")), -1);
}

// Qt's standard buttons speak Chinese once the translations are installed at start.
TEST(QtTranslations, StandardButtonsInChinese) {
    QTranslator *t = KvInstallQtTranslations();
    ASSERT_NE(t, nullptr) << "Qt's zh_CN translations (qt6-translations-l10n) are missing";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    auto text = [&box](QDialogButtonBox::StandardButton b) {
        return box.button(b)->text().remove(QLatin1Char('&'));
    };
    EXPECT_TRUE(text(QDialogButtonBox::Ok).startsWith(QStringLiteral("确定")));
    EXPECT_TRUE(text(QDialogButtonBox::Cancel).startsWith(QStringLiteral("取消")));
    EXPECT_TRUE(text(QDialogButtonBox::Yes).startsWith(QStringLiteral("是")));
    EXPECT_TRUE(text(QDialogButtonBox::No).startsWith(QStringLiteral("否")));
    QCoreApplication::removeTranslator(t);
    delete t;
}

TEST(ProcessObjects, BuiltInOrderDestroyedInReverse) {
    static std::vector<int> log; // outlives the registrations
    log.clear();
    KvRegisterProcessObject(
        29, [&] { log.push_back(29); }, [&] { log.push_back(-29); });
    KvRegisterProcessObject(
        13, [&] { log.push_back(13); }, [&] { log.push_back(-13); });
    KvRegisterProcessObject(
        16, [&] { log.push_back(16); }, [&] { log.push_back(-16); });
    KvBuildProcessObjects();
    KvBuildProcessObjects(); // once only
    KvDestroyProcessObjects();
    KvDestroyProcessObjects();
    EXPECT_EQ(log, (std::vector<int>{13, 16, 29, -29, -16, -13}));
}

// A run killed half-way in a folder: the opening that takes its lock removes the item's book
// beside the record the run did not save, keeps the record, and says once which item to run again.
TEST_F(Shell, OpeningClearsTheBookOfARunKilledHalfWay) {
    const std::string dir = Dir("killed");
    MakeDirectory(dir.c_str());
    WriteRaw(dir + "&KV_0001.dat",
             Utf8ToGbk("##Name,顶板甲\n##ChaXun,图,&KV_0001.DXF,&KV_0001.RTF\n##End\n"));
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    KvRunNoteInfo note;
    note.pid = gone;
    note.host = QSysInfo::machineHostName().toStdString();
    WriteRaw(dir + KvRunNoteName("&KV_0001", ::geteuid()), KvRunNoteText(note));
    ::usleep(30000); // the book is written after the note
    WriteRaw(dir + "&KV_0001.RTF", "{\\rtf1 half of a new book}");

    person_.path = dir;
    person_.tablesToConfirm = 50;
    person_.types = {0};
    OpenFrame();
    frame_->OnCommand(kvid::ID_OPEN_PROJECT);
    ASSERT_EQ(frame_->m_bProjectOpen, 1);
    EXPECT_FALSE(if_file_exist((dir + "&KV_0001.RTF").c_str()));
    EXPECT_TRUE(if_file_exist((dir + "&KV_0001.dat").c_str()));
    EXPECT_FALSE(if_file_exist((dir + KvRunNoteName("&KV_0001", ::geteuid())).c_str()));
    const auto told = std::count_if(
        responder_.questions.begin(), responder_.questions.end(), [](const KvQuestion &q) {
            return q.text.find("项目“顶板甲”（&KV_0001）") != std::string::npos &&
                   q.text.find("请重新计算") != std::string::npos;
        });
    EXPECT_EQ(told, 1);
}

// The opening says once what the lock's watch cannot see: where the watch cannot be set (by the
// seam) and on a file system that other machines change (by the seam of its type), each in a box
// of its own; the commands after it say neither again, and a local folder with its watch hears
// nothing of either. A FUSE disk is named by its mount's type, never called a network share.
TEST_F(Shell, TheOpeningTellsOnceWhatTheLocksWatchCannotSee) {
    const char *const share = "位于网络或共享的文件系统上，其他计算机对它的改动本机看不到";
    const struct {
        const char *name;
        int watchErr;
        unsigned long fsType;
        const char *mountType;
        int unwatched, looked; // boxes of each
        std::string lookedWords;
    } rows[] = {
        {"local", 0, 0, "", 0, 0, share},
        {"unwatched", ENOSPC, 0, "", 1, 0, share},
        {"nfs", 0, NFS_SUPER_MAGIC, "", 0, 1, share},
        {"an exFAT stick, unwatched", EMFILE, FUSE_SUPER_MAGIC, "fuseblk", 1, 1,
         "位于FUSE文件系统（fuseblk）上：绕过它的挂载点在下面直接做的改动，或另一台计算机对它的"
         "改动，本机可能看不到"},
        {"sshfs", 0, FUSE_SUPER_MAGIC, "fuse.sshfs", 0, 1, "位于FUSE文件系统（fuse.sshfs）上"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        person_.path = Dir(r.name);
        person_.confirmTypes = false;
        KvSetLockWatchRefused(r.watchErr);
        KvSetFileSystemTypeSeen(r.fsType, r.mountType);
        OpenFrame();
        responder_.questions.clear();
        frame_->OnCommand(kvid::ID_OPEN_PROJECT);
        ASSERT_EQ(frame_->m_bProjectOpen, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(frame_->CheckWorkDir());
        frame_->OnCommand(kvid::ID_REPORT_MODE);
        const auto count = [&](const std::string &words) {
            return std::count_if(
                responder_.questions.begin(), responder_.questions.end(),
                [&](const KvQuestion &q) { return q.text.find(words) != std::string::npos; });
        };
        EXPECT_EQ(count("没有受到监视"), r.unwatched);
        EXPECT_EQ(count(r.lookedWords), r.looked);
        if (r.fsType == FUSE_SUPER_MAGIC)
            EXPECT_EQ(count(share), 0);
        EXPECT_EQ(count("暂时移走又放回"), r.unwatched + r.looked);
        KvSetLockWatchRefused(0);
        KvSetFileSystemTypeSeen(0);
        frame_.reset();
        KvReleaseWorkDirLock();
    }
}
