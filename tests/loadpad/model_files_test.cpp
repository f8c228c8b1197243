// The five model files change together: a save that cannot write one of them
// writes none, a write that fails part-way leaves all five as they were, and
// a frame file left from another model than the layout file is found when the
// editor opens and is written again with it.
#include "tests/loadpad/editor_host.h"

#include "tests/support/file_seam.h"

#include <cctype>
#include <functional>

namespace {

namespace fs = std::filesystem;

const char *const kFiles[] = {"P_KV_StrLdA-1.DAT", "P_KV_StrLdB-1.DAT", "P_KV_JGVIEWDH.DAT",
                              "P_KV_JGVIEWJH.DAT", "P_KV_SYS_INF.PRO"};

class FiveFiles : public EditorHost, public ::testing::WithParamInterface<int> {
  protected:
    FiveFiles() : EditorHost("lp_five_") {}
    void SetUp() override {
        EditorHost::SetUp();
        WritePortal();
        Start();
        Edit();
        before = Files();
    }
    std::string File() const { return kFiles[GetParam()]; }
    kv_seam::Scope seam;
    std::map<std::string, std::string> before;
};

TEST_P(FiveFiles, ReadOnlyFileStopsTheSaveBeforeAnyWrite) {
    kv_seam::DenyWrite((dir / File()).string());
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    EXPECT_EQ(Files(), before);
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_NE(answers.questions[0].text.find((dir / File()).string()), std::string::npos)
        << answers.questions[0].text;
    EXPECT_TRUE(view->modified) << "the edit is still to be saved";
}

// Each file is replaced by one rename: the n-th fails after n-1 files are new.
TEST_P(FiveFiles, FailedWritePutsBackTheFilesWrittenBeforeIt) {
    kv_seam::FailRename(GetParam() + 1);
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    EXPECT_EQ(Files(), before);
    ASSERT_EQ(answers.questions.size(), 1u);
    const std::string &text = answers.questions[0].text;
    EXPECT_NE(text.find((dir / File()).string()), std::string::npos) << text;
    EXPECT_NE(text.find("五个模型文件均未改动"), std::string::npos) << text;
    // the same save goes through once the disk takes it
    kv_seam::Reset();
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    EXPECT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), WriteLayoutText(view->model));
}

// A full disk fails the write that puts a file back as well: the box names
// the files that hold the new model and says when the frame file and the
// layout file now differ. Each file here is written in one write().
TEST_P(FiveFiles, FullDiskNamesTheFilesLeftNew) {
    kv_seam::FailWriteFrom(GetParam() + 1);
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    ASSERT_EQ(answers.questions.size(), 1u);
    const std::string &text = answers.questions[0].text;
    const std::map<std::string, std::string> after = Files();
    for (int k = 0; k < 5; ++k) {
        // a file written before the failure may hold the same bytes as before
        const bool changed = after.at(kFiles[k]) != before.at(kFiles[k]);
        if (k >= GetParam()) {
            EXPECT_FALSE(changed) << kFiles[k];
        }
        EXPECT_EQ(text.find((dir / kFiles[k]).string()) != std::string::npos,
                  changed || k == GetParam())
            << kFiles[k] << "\n"
            << text;
    }
    EXPECT_EQ(text.find("不是同一模型") != std::string::npos, GetParam() == 1) << text;
}

INSTANTIATE_TEST_SUITE_P(EachFile, FiveFiles, ::testing::Range(0, 5), [](const auto &i) {
    std::string n = kFiles[i.param];
    for (char &c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

// A layout file that was refused makes the save keep .bad copies: none is made
// when one of the five cannot be written.
class Refused : public EditorHost {
  protected:
    Refused() : EditorHost("lp_five_bad_") {}
    kv_seam::Scope seam;
};

TEST_F(Refused, NoBadCopyWhenAFileCannotBeWritten) {
    WritePortal();
    WriteRaw(dir / "P_KV_StrLdB-1.DAT", "LAYOUT,1\nNODE,1,0,x\nEND\n");
    kv_seam::DenyWrite((dir / "P_KV_SYS_INF.PRO").string());
    const std::map<std::string, std::string> before = Files();
    Start();
    Edit();
    answers.Answer(IDYES); // write over the refused files
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    EXPECT_EQ(Files(), before);
    ASSERT_EQ(answers.questions.size(), 3u); // at opening, before writing over, the refusal
    EXPECT_NE(answers.questions[2].text.find((dir / "P_KV_SYS_INF.PRO").string()),
              std::string::npos)
        << answers.questions[2].text;
}

// The frame file as a save killed between the two files may leave it, made
// from the portal's own frame file and that of the portal under another load.
struct Apart {
    const char *name;
    std::function<std::string(const std::string &portal, const std::string &other)> frame;
    bool told; // the two are not one model
};

void PrintTo(const Apart &a, std::ostream *os) {
    *os << a.name;
}

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class TwoModels : public EditorHost, public ::testing::WithParamInterface<Apart> {
  protected:
    TwoModels() : EditorHost("lp_apart_") {}
};

TEST_P(TwoModels, OpeningSaysSoAndSavingWritesBoth) {
    WriteModel(Replaced(kPortal, "UNIFORM,20", "UNIFORM,35"), "Q_KV");
    WritePortal();
    const std::string portalFrame = ReadRaw(dir / "P_KV_StrLdA-1.DAT");
    WriteRaw(dir / "P_KV_StrLdA-1.DAT",
             GetParam().frame(portalFrame, ReadRaw(dir / "Q_KV_StrLdA-1.DAT")));
    Start();
    EXPECT_EQ(WriteLayoutText(view->model), kPortal) << "the layout file's model is opened";
    if (!GetParam().told) {
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_FALSE(view->modified);
        return;
    }
    ASSERT_EQ(answers.questions.size(), 1u);
    const std::string &text = answers.questions[0].text;
    EXPECT_NE(text.find("P_KV_StrLdA-1.DAT"), std::string::npos) << text;
    EXPECT_NE(text.find("不是同一模型"), std::string::npos) << text;
    EXPECT_TRUE(view->modified);
    ASSERT_TRUE(view->RunCommand(kCmdSaveModel));
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdA-1.DAT"), portalFrame);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), kPortal);
    EXPECT_EQ(answers.questions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TwoModels,
    ::testing::Values(Apart{"AnotherLoad",
                            [](const std::string &, const std::string &q) { return q; }, true},
                      Apart{"NodeMoved",
                            [](const std::string &p, const std::string &) {
                                return Replaced(p, "\n3,3,6,4\n", "\n3,3,6.5,4\n");
                            },
                            true},
                      Apart{"NotAFrameFile",
                            [](const std::string &, const std::string &) {
                                return std::string("KV_FRAME_MODEL,1\n[NODES],x\n");
                            },
                            true},
                      // the same numbers spelt as another writer may spell them
                      Apart{"SameFrameOtherSpelling",
                            [](const std::string &p, const std::string &) {
                                return Replaced(p, "\n3,3,6,4\n", "\n3,3,6.000,4.0\n");
                            },
                            false}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
