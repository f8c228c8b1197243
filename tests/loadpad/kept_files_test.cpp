// A layout file the editor cannot read (or cannot find beside a frame file)
// never costs the files on disk: without an edit nothing is written, a changed
// model asks first and keeps each replaced file as a .bad copy. A good read
// saves as before, rebuilds a missing frame file, and returns without writing
// an unchanged model.
#include "tests/loadpad/editor_host.h"

#include "framefem.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"

#include <sys/stat.h>

#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr int kReturn = kCmdReturnToKv, kSave = kCmdSaveModel;
constexpr int kZoomIn = 57608, kNodeNumbers = 33203;

const char *const kFive[] = {"P_KV_StrLdA-1.DAT", "P_KV_StrLdB-1.DAT", "P_KV_JGVIEWDH.DAT",
                             "P_KV_JGVIEWJH.DAT", "P_KV_SYS_INF.PRO"};

// A file as a write leaves it: a save replaces it by a rename (a new inode),
// so equal stamps mean it was not written, whatever the bytes.
struct Stamp {
    ino_t ino = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp &) const = default;
};
Stamp StampOf(const fs::path &p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The five files and the work directory refuse writes (CI runs as root).
void DenyWritesToTheProject(const fs::path &dir) {
    kv_seam::DenyWrite(dir.string());
    for (const char *f : kFive)
        kv_seam::DenyWrite((dir / f).string());
}

class Host : public EditorHost {
  protected:
    Host() : EditorHost("lp_kept_") {}
};

// The layout file spoilt in the ways tried: nullopt removes it.
struct Spoil {
    const char *name;
    std::optional<std::string> layout;
    const char *told; // in the message at opening
};

void PrintTo(const Spoil &s, std::ostream *os) {
    *os << s.name;
}

const std::string kBadNumber = [] {
    std::string t = kPortal;
    t.replace(t.find("NODE,3,6,4"), 10, "NODE,3,6,4m");
    return t;
}();

class Spoilt : public Host, public ::testing::WithParamInterface<Spoil> {
  protected:
    void SetUp() override {
        Host::SetUp();
        WritePortal();
        const fs::path layout = dir / "P_KV_StrLdB-1.DAT";
        if (GetParam().layout)
            WriteRaw(layout, *GetParam().layout);
        else
            fs::remove(layout);
        before = Files();
        Start();
    }
    std::map<std::string, std::string> before;
};

TEST_P(Spoilt, OpeningSaysTheFrameFileStaysInUse) {
    ASSERT_EQ(answers.questions.size(), 1u);
    const std::string &text = answers.questions[0].text;
    EXPECT_NE(text.find(GetParam().told), std::string::npos) << text;
    EXPECT_NE(text.find("刚架计算仍使用原有的 P_KV_StrLdA-1.DAT, 直到存入新的模型为止"),
              std::string::npos)
        << text;
    EXPECT_TRUE(view->model.nodes.empty());
}

TEST_P(Spoilt, WithoutAnEditSaveAndReturnWriteNothing) {
    ASSERT_TRUE(view->RunCommand(kSave));
    ASSERT_TRUE(view->RunCommand(kReturn));
    EXPECT_TRUE(Closes());
    EXPECT_EQ(answers.questions.size(), 1u) << "only the message at opening";
    EXPECT_EQ(Files(), before);
}

TEST_P(Spoilt, DeclinedOverwriteWritesNothing) {
    Edit();
    answers.Answer(IDNO);
    ASSERT_TRUE(view->RunCommand(kSave));
    answers.Answer(IDCANCEL);
    ASSERT_TRUE(view->RunCommand(kReturn));
    QTest::qWait(50);
    EXPECT_TRUE(TheApp().Frame()->isVisible()) << "取消 stays in the editor";
    EXPECT_EQ(Files(), before);
    answers.Answer(IDNO);
    ASSERT_TRUE(view->RunCommand(kReturn));
    EXPECT_TRUE(Closes());
    ASSERT_EQ(answers.questions.size(), 4u) << "closing asks no more";
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(answers.questions[i].text.find("P_KV_StrLdA-1.DAT"), std::string::npos);
    EXPECT_EQ(answers.questions[1].flags & 0xF, unsigned(MB_YESNO));
    EXPECT_EQ(answers.questions[2].flags & 0xF, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(Files(), before);
}

TEST_P(Spoilt, AgreedOverwriteKeepsEachReplacedFileAsABadCopy) {
    WriteRaw(dir / "P_KV_StrLdA-1.DAT.bad", "an earlier copy");
    before = Files();
    Edit();
    answers.Answer(IDYES);
    ASSERT_TRUE(view->RunCommand(kSave));
    ASSERT_EQ(answers.questions.size(), 2u);
    const std::map<std::string, std::string> after = Files();
    for (const auto &[name, bytes] : before) {
        if (name.find(".bad") != std::string::npos) {
            EXPECT_EQ(after.at(name), bytes) << name;
            continue;
        }
        const std::string copy = name + (name == "P_KV_StrLdA-1.DAT" ? ".bad2" : ".bad");
        ASSERT_TRUE(after.count(copy)) << copy;
        EXPECT_EQ(after.at(copy), bytes) << copy;
        if (name.find("StrLd") != std::string::npos) {
            EXPECT_NE(after.at(name), bytes) << name;
        }
    }
    EXPECT_EQ(after.count("P_KV_StrLdB-1.DAT.bad"), GetParam().layout ? 1u : 0u);
    {
        KvMessageRecorder messages;
        CJsBzData_Frm frame("P_KV_StrLdA-1.DAT");
        ASSERT_EQ(frame.Read_All(), 1);
        EXPECT_EQ(frame.nodes.size(), 6u);
        EXPECT_EQ(frame.members.size(), 5u);
    }
    // the files are the editor's own now: 返回 saves a further edit without asking
    ASSERT_TRUE(view->RunCommand(57643)); // undo
    ASSERT_TRUE(view->RunCommand(kReturn));
    EXPECT_TRUE(Closes());
    EXPECT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(Files().size(), after.size()) << "no further copies";
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), WriteLayoutText(LayoutModel{}));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Spoilt,
    ::testing::Values(Spoil{"BadNumber", kBadNumber, "P_KV_StrLdB-1.DAT 第4行"},
                      Spoil{"Empty", std::string(), "不是结构布置模型文件"},
                      Spoil{"WrongTag", "LAYOUT_V2,1\n" + kPortal.substr(9),
                            "P_KV_StrLdB-1.DAT 第1行: 不是结构布置模型文件"},
                      Spoil{"Missing", std::nullopt, "没有布置模型文件 P_KV_StrLdB-1.DAT"}),
    [](const auto &i) { return std::string(i.param.name); });

// Closing the window instead of 返回 asks the same question.
TEST_F(Host, ClosingTheWindowAsksBeforeWritingOverARefusedLayout) {
    WritePortal();
    WriteRaw(dir / "P_KV_StrLdB-1.DAT", kBadNumber);
    const std::string frame = ReadRaw(dir / "P_KV_StrLdA-1.DAT");
    Start();
    Edit();
    const std::string edited = WriteLayoutText(view->model);
    answers.Answer(IDCANCEL);
    TheApp().Frame()->close();
    QApplication::processEvents();
    EXPECT_TRUE(TheApp().Frame()->isVisible());
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdA-1.DAT"), frame);
    answers.Answer(IDYES);
    TheApp().Frame()->close();
    EXPECT_TRUE(Closes());
    ASSERT_EQ(answers.questions.size(), 3u);
    EXPECT_NE(answers.questions[2].text.find("P_KV_StrLdB-1.DAT"), std::string::npos);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdA-1.DAT.bad"), frame);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT.bad"), kBadNumber);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), edited);
}

// A good layout file: the frame file is rebuilt from it when missing, and a
// changed model is saved without a question, as always.
TEST_F(Host, GoodLayoutRebuildsAMissingFrameFile) {
    WritePortal();
    const std::string frame = ReadRaw(dir / "P_KV_StrLdA-1.DAT");
    fs::remove(dir / "P_KV_StrLdA-1.DAT");
    Start();
    ASSERT_TRUE(view->RunCommand(kReturn));
    EXPECT_TRUE(Closes());
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdA-1.DAT"), frame);
}

TEST_F(Host, GoodLayoutSavesAnEditWithoutAQuestion) {
    WritePortal();
    Start();
    ASSERT_EQ(view->model.nodes.size(), 4u);
    Edit();
    ASSERT_TRUE(view->RunCommand(kSave));
    EXPECT_TRUE(answers.questions.empty());
    LayoutModel kept;
    std::string error;
    ASSERT_TRUE(ReadLayoutItem("P_KV", kept, &error)) << error;
    EXPECT_EQ(kept.nodes.size(), 6u);
    for (const auto &[name, bytes] : Files())
        EXPECT_EQ(name.find(".bad"), std::string::npos) << name;
}

// 返回 on a model that was not changed writes none of the five files, in a
// project that can be written and in one that cannot; moving the view is no change.
TEST_F(Host, ReturnWithoutAChangeWritesNothing) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        kv_seam::Scope seam;
        WritePortal();
        std::map<std::string, Stamp> stamps;
        for (const char *f : kFive)
            stamps[f] = StampOf(dir / f);
        const std::map<std::string, std::string> before = Files();
        if (readOnly)
            DenyWritesToTheProject(dir);
        Start();
        ASSERT_TRUE(view->RunCommand(kZoomIn));
        ASSERT_TRUE(view->RunCommand(kNodeNumbers));
        ASSERT_TRUE(view->RunCommand(kReturn));
        EXPECT_TRUE(Closes());
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_EQ(Files(), before);
        for (const char *f : kFive)
            EXPECT_EQ(StampOf(dir / f), stamps[f]) << f;
        TheApp().ExitInstance();
        answers.questions.clear();
    }
}

// A frame file left from another model than the layout file counts as a
// change: 返回 writes the two again, the frame from the layout's model.
TEST_F(Host, ReturnAfterTwoModelsAtOpeningWritesBoth) {
    WriteModel(kPortal.substr(0, kPortal.find("LOAD,")) + "END\n", "Q_KV");
    WritePortal();
    const std::string frame = ReadRaw(dir / "P_KV_StrLdA-1.DAT");
    WriteRaw(dir / "P_KV_StrLdA-1.DAT", ReadRaw(dir / "Q_KV_StrLdA-1.DAT"));
    const Stamp layout = StampOf(dir / "P_KV_StrLdB-1.DAT");
    Start();
    ASSERT_EQ(answers.questions.size(), 1u); // the two are not one model
    ASSERT_TRUE(view->RunCommand(kReturn));
    EXPECT_TRUE(Closes());
    EXPECT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdA-1.DAT"), frame);
    EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), kPortal);
    EXPECT_NE(StampOf(dir / "P_KV_StrLdB-1.DAT"), layout) << "written again";
}

// A changed model is saved by 返回; where the project cannot be written, the
// box names the file and Loadpad stays open with the change.
TEST_F(Host, ReturnAfterAnEditSavesOrTellsWhyNot) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        kv_seam::Scope seam;
        WritePortal();
        const std::map<std::string, std::string> before = Files();
        if (readOnly)
            DenyWritesToTheProject(dir);
        Start();
        Edit();
        const std::string edited = WriteLayoutText(view->model);
        ASSERT_TRUE(view->RunCommand(kReturn));
        if (readOnly) {
            QApplication::processEvents();
            EXPECT_TRUE(TheApp().Frame()->isVisible());
            ASSERT_EQ(answers.questions.size(), 1u);
            EXPECT_NE(answers.questions[0].text.find((dir / kFive[0]).string()), std::string::npos)
                << answers.questions[0].text;
            EXPECT_TRUE(view->modified);
            EXPECT_EQ(Files(), before);
            view->modified = false; // nothing more to ask at the end
        } else {
            EXPECT_TRUE(Closes()); // the view is gone with its window
            EXPECT_TRUE(answers.questions.empty());
            EXPECT_EQ(ReadRaw(dir / "P_KV_StrLdB-1.DAT"), edited);
        }
        TheApp().ExitInstance();
        answers.questions.clear();
    }
}

} // namespace
