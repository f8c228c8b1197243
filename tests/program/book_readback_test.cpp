// A run's book is made in the process and written once: another member's file, link or in-place
// rewrite at the book's name, "<book>_tmp" or "~kv40~.tmp" between the module's write and the
// book's making changes nothing of the book, and the member's files keep their bytes; nor does
// their drawing put in place of one the run wrote change the book's pictures or the drawing view.
// The runs as the dialogs make them; the project book of bench_books.h, which wants the shipped
// cover, is not used here.
#define KV_SHIPPED_DIR ""
#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "bench/bench_books.h"
#include "corekit_qt/rtf_picture.h"
#include "tests/support/file_seam.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kMember = kv_seam::kForeignId;
const std::string kTheirs = "another member's own bytes\n";

// A slab whose book has its shear part, as the member dialogs write it.
void SlabWithPart(const std::string &base) {
    BAN_JS_STRUCT r;
    r.SetFileName(base);
    CalcSlab(r);
    KvRunFiles files(r);
    WriteMemberResults(r, files, [&r](FILE *fp, CBase_SGT *pen) {
        WriteSlabResults(r, fp, pen);
        WriteSlabShearCheck(r);
    });
}

struct Family {
    const char *name;
    std::function<void(const std::string &base)> run;
    const char *book; // the book's name for base "T"
};
const Family kFamilies[] = {
    {"slab with its shear part", SlabWithPart, "T_BAN.RTF"},
    {"continuous beam", kvbench::ContinuousBeam, "T_LXL.RTF"},
    {"rigid frame", kvbench::RigidFrame, "T_GJ.RTF"},
    {"rectangular shell", kvbench::RectShell, "T_BQ1.RTF"},
};

// What the member does at a name: leaves a file of theirs, a link of theirs to their own file, or
// rewrites whatever is there in place.
enum class Act { kFile, kLink, kRewrite };
struct Interference {
    const char *name;
    const char *at; // "" the book's own name, else a suffix or a name of its own
    Act act;
};
const Interference kActs[] = {
    {"their rewrite in place of the book", "", Act::kRewrite},
    {"their file at <book>_tmp", "_tmp", Act::kFile},
    {"their link at <book>_tmp", "_tmp", Act::kLink},
    {"their file at ~kv40~.tmp", "~kv40~.tmp", Act::kFile},
    {"their link at ~kv40~.tmp", "~kv40~.tmp", Act::kLink},
};

void RewriteInPlace(const std::string &path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return;
    EXPECT_EQ(::write(fd, kTheirs.data(), kTheirs.size()), static_cast<ssize_t>(kTheirs.size()));
    ::close(fd);
}

class BookReadBack : public KvWorkDirTest {
  protected:
    BookReadBack() : KvWorkDirTest("kv_book_readback_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        InstallRtfPictureRenderer();
        oldYear_ = G_guifan;
        G_guifan = 2010;
        oldSink_ = SetMessageSink([](int, const std::string &) {});
        oldHooks_ = BbViewHooks(); // a test may install the drawing view's
    }
    void TearDown() override {
        BbViewHooks() = oldHooks_;
        SetMessageSink(oldSink_);
        G_guifan = oldYear_;
        KvWorkDirTest::TearDown();
    }
    // Runs the family in its own folder of `mode` and gives back its book's bytes.
    std::string Run(const Family &f, const fs::path &folder, mode_t mode) {
        fs::create_directories(folder);
        EXPECT_EQ(::chown(folder.c_str(), 0, kMember), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        G_strWorkPath = folder.string() + "/";
        f.run("T");
        return ReadRaw(folder / f.book);
    }

  private:
    int oldYear_ = 0;
    KvMessageSink oldSink_;
    KvBbViewHooks oldHooks_;
};

TEST_F(BookReadBack, AnotherMembersFilesBetweenWriteAndReadChangeNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another member's files are made as root";
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        const std::string plain = Run(f, dir / "plain", 02775);
        ASSERT_EQ(plain.rfind("{\\rtf", 0), 0u);
        // The run leaves nothing of its making in the project.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "plain" / "~kv40~.tmp")));
        EXPECT_FALSE(
            fs::exists(fs::symlink_status(dir / "plain" / (f.book + std::string("_tmp")))));
        for (const mode_t mode : {02775, 03775})
            for (const Interference &i : kActs) {
                SCOPED_TRACE(i.name + std::string(mode == 03775 ? ", sticky" : ""));
                const fs::path folder = dir / (std::to_string(mode) + "_" + i.name);
                // An earlier run's book stands at the name, as in a project computed before.
                fs::create_directories(folder);
                WriteRaw(folder / f.book, "an earlier run's book\n");
                const fs::path at = i.at[0] == '~' ? folder / i.at
                                    : *i.at        ? folder / (f.book + std::string(i.at))
                                                   : folder / f.book;
                const fs::path theirs = folder / "theirs.txt";
                const auto plant = [&] {
                    const fs::path file = i.act == Act::kLink ? theirs : at;
                    if (i.act == Act::kRewrite) {
                        // Until the run has made its book: what the member does afterwards is
                        // theirs.
                        if (ReadRaw(at).rfind("{\\rtf", 0) != 0)
                            RewriteInPlace(at.string());
                        return;
                    }
                    if (!fs::exists(fs::symlink_status(at))) {
                        WriteRaw(file, kTheirs);
                        ASSERT_EQ(::chown(file.c_str(), kMember, kMember), 0);
                        ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
                        if (i.act == Act::kLink) {
                            fs::create_symlink(theirs, at);
                            ASSERT_EQ(::lchown(at.c_str(), kMember, kMember), 0);
                        }
                    }
                    RewriteInPlace(file.string()); // on every event the member sees
                };
                plant();
                // At every rename of the run, the member acts again: between each write and
                // whatever might read it back.
                kv_seam::Scope seam;
                kv_seam::BeforeRename(plant);
                const std::string book = Run(f, folder, mode);
                kv_seam::Reset();
                EXPECT_EQ(book, plain);
                if (i.act != Act::kRewrite) {
                    EXPECT_EQ(ReadRaw(i.act == Act::kLink ? theirs : at), kTheirs);
                    EXPECT_EQ(fs::is_symlink(at), i.act == Act::kLink);
                    struct stat st {};
                    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
                    EXPECT_EQ(st.st_uid, kMember);
                }
            }
    }
}

// Another member's own drawing (one line, a layer of theirs), as a file of theirs holds it.
std::string TheirDrawing() {
    DXF d;
    d.New_MemDxf();
    d.Add_Layer("THEIRS", 1, "CONTINUOUS");
    d.Write_Line(0, 0, 0, 5000, 3000, 0, 0, "THEIRS", nullptr, nullptr);
    return Utf8ToGbk(d.ToDxfText());
}

// After each rename of the run, the member puts their drawing at the name of every drawing the
// run has written: in a group folder a file of their own in its place, in a sticky one (where the
// run's file is not theirs to remove) its bytes rewritten in place.
void ReplaceDrawings(const fs::path &folder, mode_t mode, const std::string &theirs) {
    for (const auto &e : fs::directory_iterator(folder)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
        if (ext != ".DXF" || ReadRaw(e.path()) == theirs)
            continue;
        if (mode == 03775) {
            const int fd = ::open(e.path().c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::write(fd, theirs.data(), theirs.size()),
                      static_cast<ssize_t>(theirs.size()));
            ::close(fd);
        } else {
            ASSERT_EQ(::unlink(e.path().c_str()), 0);
            WriteRaw(e.path(), theirs);
            ASSERT_EQ(::chown(e.path().c_str(), kMember, kMember), 0);
        }
    }
}

// The drawing view's model as its file would hold it; empty without one.
std::string ShownDrawing() {
    const DXF *shown = G_pCxView ? G_pCxView->GetDxf() : nullptr;
    return shown ? shown->ToDxfText() : std::string();
}

TEST_F(BookReadBack, AnotherMembersDrawingAtTheRunsDrawingChangesNeitherBookNorView) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another member's files are made as root";
    CCxView_KV pane;
    CCxView_KV::InstallReportHooks();
    const std::string theirs = TheirDrawing();
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        pane.ClearDrawing();
        const std::string plain = Run(f, dir / "plain_drawing", 02775);
        const std::string plainShown = ShownDrawing();
        ASSERT_NE(plain.find("\\pngblip"), std::string::npos);
        ASSERT_NE(plainShown.find("ENTITIES"), std::string::npos);
        for (const mode_t mode : {02775, 03775}) {
            SCOPED_TRACE(mode == 03775 ? "sticky" : "group");
            const fs::path folder = dir / (std::to_string(mode) + "_drawing");
            fs::create_directories(folder);
            pane.ClearDrawing();
            kv_seam::Scope seam;
            int replaced = 0;
            kv_seam::AfterRename([&] {
                ReplaceDrawings(folder, mode, theirs);
                ++replaced;
            });
            const std::string book = Run(f, folder, mode);
            kv_seam::Reset();
            EXPECT_GT(replaced, 0);
            EXPECT_TRUE(book == plain) << "the book's pictures differ from a plain run's";
            EXPECT_TRUE(ShownDrawing() == plainShown) << "the view shows another drawing";
            EXPECT_EQ(ShownDrawing().find("THEIRS"), std::string::npos);
        }
    }
}

// A member who rewrites the slab's drawing in place as soon as the run has written it: the book's
// picture is the run's own drawing, as in a plain run.
TEST_F(BookReadBack, ASlabsBookPicturesTheDrawingTheRunWrote) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another member's files are made as root";
    BAN_JS_STRUCT named;
    named.SetFileName("T");
    const std::string plain = Run(kFamilies[0], dir / "plain", 02775);
    const fs::path folder = dir / "replaced", drawing = folder / named.GetDxfFileName(0);
    kv_seam::Scope seam;
    int rewrites = 0;
    kv_seam::AfterRename([&] {
        std::error_code ec;
        if (fs::file_size(drawing, ec) != kTheirs.size() && !ec) {
            RewriteInPlace(drawing.string());
            ++rewrites;
        }
    });
    const std::string book = Run(kFamilies[0], folder, 02775);
    kv_seam::Reset();
    EXPECT_GT(rewrites, 0);
    EXPECT_EQ(book, plain);
}

} // namespace
