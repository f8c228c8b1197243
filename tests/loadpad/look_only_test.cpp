// Started by KV on a project only looked at ("--look-only": KV opened it without its lock), the
// editor says so in its title, writes none of its five files, nor the library file one of them
// links to, and says why: 存盘 keeps the edit to be saved and the editor open; 返回 and ✕, which
// cannot save it anywhere, say so once and close.
#include "tests/loadpad/editor_host.h"

#include "folderkit/workdir_id.h"
#include "tests/support/dir_bytes.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;

class LookOnly : public EditorHost {
  protected:
    LookOnly() : EditorHost("lp_look_only_") {}
};

enum class Road { kSave, kReturn, kClose };
} // namespace

TEST_F(LookOnly, WritesNoneOfItsFilesAndSaysWhy) {
    const fs::path lib = KvTestTempDir("lp_look_only_lib");
    const std::string linked = "P_KV_StrLdB-1.DAT";
    for (const Road road : {Road::kSave, Road::kReturn, Road::kClose}) {
        SCOPED_TRACE(static_cast<int>(road));
        for (const fs::path &d : {dir, lib}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        WritePortal();
        fs::rename(dir / linked, lib / linked);
        fs::create_symlink(lib / linked, dir / linked);
        const auto before = Files();
        const auto libBefore = DirBytes(lib);

        ASSERT_TRUE(
            TheApp().InitInstance("8311 " + G_strWorkPath + " P --look-only", dir.string()));
        QApplication::processEvents();
        view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->model.nodes.size(), 4u) << "the portal, opened to be looked at";
        const QString title = TheApp().Frame()->windowTitle();
        EXPECT_TRUE(title.startsWith(QStringLiteral("结构荷载布置") +
                                     QString::fromUtf8(kKvLookOnlyTitleMark)))
            << title.toStdString();
        Edit();
        if (road == Road::kSave) {
            ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
        } else if (road == Road::kReturn) {
            ASSERT_TRUE(view->RunCommand(kCmdReturnToKv));
        } else {
            answers.Answer(IDYES);
            TheApp().Frame()->close();
        }
        QApplication::processEvents();

        EXPECT_EQ(Files(), before);
        EXPECT_EQ(DirBytes(lib), libBefore);
        ASSERT_EQ(answers.questions.size(), 1u) << "one box, no question";
        const std::string &box = answers.questions[0].text;
        EXPECT_NE(box.find(kKvLookOnlyText), std::string::npos) << box;
        EXPECT_NE(box.find("模型没有存盘"), std::string::npos) << box;
        if (road == Road::kSave) {
            EXPECT_TRUE(view->modified) << "the edit is still to be saved";
            EXPECT_TRUE(TheApp().Frame()->isVisible());
            view->modified = false; // leaves without a question
        } else {
            EXPECT_TRUE(Closes());
        }
        TheApp().ExitInstance();
        EXPECT_FALSE(KvOpenedWorkDirLookOnly()) << "forgotten at the end";
        answers.questions.clear();
        view = nullptr;
    }
}
