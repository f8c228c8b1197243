// Every calculation command opens dialogs that fit a 1366 x 768 laptop screen
// with its task bar (1366 x 720 for the dialog); the property sheets, every
// page of them, a 1024 x 768 one.
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/mypropsheet.h"
#include "beams/ui/dlg_lxl.h"
#include "corekit.h"
#include "lining/ui/chenqi_dlgs.h"
#include "loads/ui/kuosan_cmd.h"
#include "loads/ui/loads_ui.h"
#include "members/ui/doorframe_dlg.h"
#include "members/ui/section_dlgs.h"
#include "members/ui/slab_dlgs.h"
#include "members/ui/wall_dlgs.h"
#include "shells/ui/shell_dlgs.h"
#include "tests/support/app_env.h"
#include "winapi.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Both limits are inclusive: the checks use EXPECT_LE, so a dialog exactly 1366 wide passes.
constexpr int kScreenWidth = 1366;
// 48 pixels are taken off for the task bar. Both tests use this height, since the 1024 wide screen
// is 768 tall as well.
constexpr int kScreenHeight = 720; // 768 less the task bar

// The 27 calculation commands of the main frame.
constexpr int kCalcCommands[] = {
    kvid::ID_CALC_FORMULA_LOADS,  kvid::ID_CALC_TABLE_LOADS,
    kvid::ID_CALC_DOORFRAME_LOAD, kvid::ID_CALC_ANTICOLLAPSE_LOAD,
    kvid::ID_CALC_PARTITION_LOAD, kvid::ID_CALC_EXPOSED_LOAD,
    kvid::ID_CALC_DAYLIGHT_LOAD,  kvid::ID_CALC_ROOF_SLAB,
    kvid::ID_CALC_OUTER_WALL,     kvid::ID_CALC_FLOOR_SLAB,
    kvid::ID_CALC_EXPOSED_WALL,   kvid::ID_CALC_PARTITION_WALL,
    kvid::ID_CALC_DOORFRAME_WALL, kvid::ID_CALC_WINDOWWELL_WALL,
    kvid::ID_CALC_CONT_BEAM,      kvid::ID_CALC_CROSS_BEAMS,
    kvid::ID_CALC_FLAT_SLAB,      kvid::ID_CALC_RIGID_FRAME,
    kvid::ID_CALC_BEAM_SECTION,   kvid::ID_CALC_COLUMN_SECTION,
    kvid::ID_REBAR_SELECTION,     kvid::ID_CALC_LINING,
    kvid::ID_CALC_WAVE_ELIM,      kvid::ID_CALC_INNER_WALL,
    kvid::ID_CALC_RECT_SHELL,     kvid::ID_CALC_HEX_SHELL,
    kvid::ID_CALC_CIRC_SHELL,
};

// The size a dialog opens with: the size its maker gave it, else its size
// hint, and never below its minimum size (a fixed-size dialog has no hint).
QSize OpeningSize(const QDialog *dlg) {
    // Qt sets WA_Resized when a widget is given a size explicitly, so without it size() says
    // nothing about the maker's choice and the hint is used.
    const QSize natural = dlg->testAttribute(Qt::WA_Resized) ? dlg->size() : dlg->sizeHint();
    // expandedTo takes the larger width and the larger height separately: 900 x 500 with a minimum
    // of 1000 x 400 gives 1000 x 500.
    return natural.expandedTo(dlg->minimumSize()).expandedTo(dlg->minimumSizeHint());
}

struct Opened {
    int command;
    QString title;
    QSize hint;
};

TEST(DialogSizes, EveryCalculationDialogFitsALaptopScreen) {
    // A fatal failure inside SetUp only returns from SetUp; the wrapper ends the test here, before
    // the frame is used.
    KvCommandFrame program;
    ASSERT_NO_FATAL_FAILURE(program.SetUp());
    const auto &frame = program.frame;

    std::vector<Opened> opened;
    // Captured by reference below, so each dialog is filed under the command running when it
    // opens.
    int command = 0;
    KvModalScript script([&](QDialog *dlg) {
        dlg->show(); // pages lay themselves out when shown
        QApplication::processEvents();
        // A dialog without a layout is measured as it stands; otherwise activate() redoes a
        // pending layout, so that the hints read next are current.
        if (dlg->layout())
            dlg->layout()->activate();
        // Title and size are kept by value, so the checks after the loop don't need the dialog
        // itself.
        opened.push_back({command, dlg->windowTitle(), OpeningSize(dlg)});
        dlg->hide();
        return IDCANCEL;
    });
    for (int id : kCalcCommands) {
        ASSERT_TRUE(IsCalcCommand(id)) << id;
        command = id;
        // One command may open several dialogs, so the test asks only that the list has grown, not
        // by how many.
        const std::size_t before = opened.size();
        EXPECT_TRUE(frame->OnCommand(id)) << id;
        // Only the two external programs open no dialog of ours.
        if (id != kvid::ID_REBAR_SELECTION && id != kvid::ID_CALC_WAVE_ELIM) {
            EXPECT_GT(opened.size(), before) << "command " << id << " opened no dialog";
        }
    }
    // Checked after all commands have run and without stopping, so one run names every dialog that
    // is too large.
    for (const Opened &o : opened) {
        EXPECT_LE(o.hint.width(), kScreenWidth)
            << "command " << o.command << " " << o.title.toStdString();
        EXPECT_LE(o.hint.height(), kScreenHeight)
            << "command " << o.command << " " << o.title.toStdString();
    }
}

TEST(DialogSizes, EveryPropertySheetFitsA1024By768Screen) {
    constexpr int kSmallWidth = 1024;
    KvCommandFrame program;
    ASSERT_NO_FATAL_FAILURE(program.SetUp());
    const auto &frame = program.frame;
    const struct {
        int command;
        // The exact number of pages to be measured, so a page added to or dropped from a sheet
        // must be entered here too.
        int tabs;
    } sheets[] = {{kvid::ID_CALC_FORMULA_LOADS, 7},
                  {kvid::ID_CALC_TABLE_LOADS, 3},
                  {kvid::ID_CALC_FLAT_SLAB, 4}};
    for (const auto &sheet : sheets) {
        // Summed over every sheet the command opens; if none opens it stays 0 and the comparison
        // at the end fails.
        int tabs = 0;
        KvModalScript script([&](QDialog *dlg) {
            auto *s = qobject_cast<CMyPropSheet *>(dlg);
            // A dialog of another kind is cancelled unmeasured and adds nothing to the count.
            if (!s)
                return IDCANCEL;
            dlg->show();
            for (int i = 0; i < s->TabBar()->count(); ++i, ++tabs) {
                // Each page is made current and its events handled before measuring, because pages
                // lay themselves out only when shown.
                s->TabBar()->setCurrentIndex(i);
                QApplication::processEvents();
                if (dlg->layout())
                    dlg->layout()->activate();
                const QSize size = OpeningSize(dlg);
                EXPECT_LE(size.width(), kSmallWidth) << "command " << sheet.command << " tab " << i;
                EXPECT_LE(size.height(), kScreenHeight)
                    << "command " << sheet.command << " tab " << i;
            }
            dlg->hide();
            return IDCANCEL;
        });
        EXPECT_TRUE(frame->OnCommand(sheet.command)) << sheet.command;
        EXPECT_EQ(tabs, sheet.tabs) << "command " << sheet.command;
    }
}

} // namespace
