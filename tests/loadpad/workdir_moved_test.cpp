// Loadpad writes its model files only into the work directory it was started on: when that folder
// was renamed, or replaced by another at its path, before a save, neither folder is written, the
// user is told both places, and the edit is kept to be saved.
#include "tests/loadpad/editor_host.h"

#include "corekit/workdir_id.h"
#include "tests/support/dir_bytes.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;

class WorkDirMoved : public EditorHost {
  protected:
    WorkDirMoved() : EditorHost("lp_moved_") {}
    void TearDown() override {
        EditorHost::TearDown();
        fs::remove_all(Old());
    }
    fs::path Old() const { return dir.string() + "-old"; }
};
} // namespace

TEST_F(WorkDirMoved, NeitherFolderIsWrittenAndBothAreNamed) {
    struct Row {
        const char *name;
        bool newFolder; // a folder with the same model files made at the old path
        int command;
    };
    for (const Row &r :
         {Row{"renamed, 存盘", false, kCmdSaveModel}, Row{"replaced, 存盘", true, kCmdSaveModel},
          Row{"replaced, 返回", true, kCmdReturnToKv}}) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir);
        fs::remove_all(Old());
        fs::create_directories(dir);
        WritePortal();
        Start();
        Edit();
        fs::rename(dir, Old());
        if (r.newFolder)
            fs::copy(Old(), dir);
        const auto oldBefore = DirBytes(Old());
        const auto newBefore = r.newFolder ? DirBytes(dir) : std::map<std::string, std::string>{};

        ASSERT_TRUE(view->RunCommand(r.command));
        EXPECT_EQ(DirBytes(Old()), oldBefore);
        if (r.newFolder)
            EXPECT_EQ(DirBytes(dir), newBefore);
        else
            EXPECT_FALSE(fs::exists(dir));
        ASSERT_EQ(answers.questions.size(), 1u);
        const std::string &box = answers.questions[0].text;
        EXPECT_NE(box.find("“" + G_strWorkPath + "”"), std::string::npos) << box;
        EXPECT_NE(box.find("“" + Old().string() + "/”"), std::string::npos) << box;
        EXPECT_NE(box.find("模型没有存盘"), std::string::npos) << box;
        EXPECT_TRUE(view->modified) << "the edit is still to be saved";
        EXPECT_TRUE(TheApp().Frame()->isVisible());

        view->modified = false; // leaves without a question
        TheApp().ExitInstance();
        EXPECT_TRUE(KvWorkPathNamesOpenedDir()) << "forgotten at the end";
        answers.questions.clear();
    }
}
