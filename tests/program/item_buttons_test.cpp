// While an item's dialog is open, the words a box gives for its next step name that dialog's own
// buttons, each family's as it has them; once it closes, the words are the default again.
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "tests/support/app_env.h"
#include "tests/support/item_buttons.h"
#include "winapi.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using kv_item_buttons::Named;
using kv_item_buttons::Own;

TEST(ItemButtons, TheOpenDialogsWordsNameItsOwnButtons) {
    KvCommandFrame program;
    ASSERT_NO_FATAL_FAILURE(program.SetUp());
    const auto &frame = program.frame;
    const std::set<std::string> common = {"计算", "返回"};
    const struct {
        const char *name;
        int command;
        std::set<std::string> named; // the buttons the words name, blanks left out
    } rows[] = {
        {"roof slab", kvid::ID_CALC_ROOF_SLAB, common},
        {"outer wall", kvid::ID_CALC_OUTER_WALL, common},
        {"beam section", kvid::ID_CALC_BEAM_SECTION, common},
        {"door-frame wall", kvid::ID_CALC_DOORFRAME_WALL, common},
        {"continuous beam", kvid::ID_CALC_CONT_BEAM, common},
        {"rectangular shell", kvid::ID_CALC_RECT_SHELL, common},
        {"inner wall: closing writes the record",
         kvid::ID_CALC_INNER_WALL,
         {"计算", "返回", "取消"}},
        {"flat slab: 计算 on its first page, or 确认",
         kvid::ID_CALC_FLAT_SLAB,
         {"计算", "确认", "返回"}},
        {"rigid frame", kvid::ID_CALC_RIGID_FRAME, {"刚架计算", "返回"}},
        {"lining", kvid::ID_CALC_LINING, {"计算", "确定", "取消"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        bool seen = false;
        KvModalScript script([&](QDialog *dlg) {
            if (seen)
                return IDCANCEL; // a dialog of its own opened from the item's
            seen = true;
            dlg->show();
            QApplication::processEvents();
            const KvItemButtons words = KvOpenItemButtons();
            const std::set<std::string> named = Named(words), own = Own(dlg);
            EXPECT_EQ(named, row.named)
                << words.compute << "|" << words.write << "|" << words.leave;
            for (const std::string &b : named)
                EXPECT_EQ(own.count(b), 1u) << b;
            dlg->hide();
            return IDCANCEL;
        });
        EXPECT_TRUE(frame->OnCommand(row.command));
        EXPECT_TRUE(seen);
        EXPECT_EQ(Named(KvOpenItemButtons()), common) << "the dialog's words outlived it";
    }
}

} // namespace
