// A project opened without its lock is only looked at: the file layer writes, removes and empties
// no name walked from its folder, at any depth (a subfolder, a link to a subfolder, `..`), also
// where another user's link leads the name into a library this user may write, nor any name that
// reaches a folder of the project from outside it (a link to the project's folder or to a
// subfolder, another spelling of the path), and every such step is told in the look-only words. The
// same steps in the same folder, noted without the mark, reach the library: the mark alone stops
// them.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kMaker = kv_seam::kForeignId;      // owns the project, its links and the library
constexpr uid_t kLooker = kv_seam::kForeignId + 1; // opens the project it may not write
constexpr unsigned kPatienceSeconds = 10;

// Every file under dir, at any depth, with its bytes (names that are links: where they lead;
// folders: their mode).
std::map<std::string, std::string> FilesUnder(const fs::path &dir) {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_symlink())
            out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            out[name] = "folder";
        else
            out[name] = ReadRaw(e.path());
    }
    return out;
}

class LookOnly : public KvMembersWorkDirTest {
  protected:
    LookOnly() : KvMembersWorkDirTest("kv_look_only_") {}
    // The maker's 0755 project P, whose records are the maker's links into its 0777 library, one
    // of them to a name not there yet, with a 0777 subfolder d and a link sub to the library; the
    // library lies in the maker's 0777 shelf; their files 0666.
    void MakeProject() {
        fs::remove_all(Project());
        fs::remove_all(Shelf());
        for (const fs::path &d : {Project(), Shelf(), Library(), Project() / "d"}) {
            fs::create_directory(d);
            ASSERT_EQ(::chown(d.c_str(), kMaker, kMaker), 0);
            ASSERT_EQ(::chmod(d.c_str(), d == Project() ? 0755 : 0777), 0);
        }
        for (const fs::path &f :
             {Library() / "R1.JSD", Library() / "FORCE.FB", Project() / "d" / "R2.JSD"}) {
            WriteRaw(f, "the maker's " + f.filename().string() + "\n");
            ASSERT_EQ(::chown(f.c_str(), kMaker, kMaker), 0);
            ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
        }
        for (const char *name : {"R1.JSD", "FORCE.FB", "NEW.JSD"})
            MakersLink(Library() / name, Project() / name);
        MakersLink(Library(), Project() / "sub");
        // the looker's own roads into the project from outside it: a link to its folder, a
        // relative link to its subfolder d, and a link to the folder the project lies in
        LookersLink(Project(), dir / "Plink");
        LookersLink("P/d", dir / "Dlink");
        LookersLink(".", dir / "alias");
    }
    static void LookersLink(const fs::path &to, const fs::path &at) {
        fs::remove(at);
        fs::create_symlink(to, at);
        ASSERT_EQ(::lchown(at.c_str(), kLooker, kLooker), 0);
    }
    static void MakersLink(const fs::path &to, const fs::path &at) {
        fs::create_symlink(to, at);
        ASSERT_EQ(::lchown(at.c_str(), kMaker, kMaker), 0);
    }
    fs::path Project() const { return dir / "P"; }
    fs::path Shelf() const { return dir / "shelf"; }
    fs::path Library() const { return Shelf() / "lib"; }
    std::string Name(const char *name) const { return (Project() / name).string(); }
    std::string FromOutside(const char *name) const { return (dir / name).string(); }
    kv_seam::Scope seam;
};

} // namespace

// One row a step a run or a save takes on a name of the project, as the looker: with the mark,
// nothing of the project or the library changes and the step is told in the look-only words;
// noted without it, the very step reaches the library.
TEST_F(LookOnly, NoNameOfTheProjectIsWrittenRemovedOrEmptied) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs users of other uids";
    struct Row {
        const char *what;
        const char *name; // the project's name the step goes through ("../x": x beside the project)
        std::function<bool(const std::string &path)> step;
    };
    const auto save = [](const std::string &p) { return KvWriteTextFile(p, "the looker's\n"); };
    const auto removal = [](const std::string &p) { return KvRemoveFile(p) == KvRemoval::Removed; };
    const Row rows[] = {
        {"a record's save", "R1.JSD", save},
        {"a book's save", "R1.JSD",
         [](const std::string &p) {
             return KvWriteTextFile(p, "the looker's book\n", KvWriteKind::Book);
         }},
        {"a stream that keeps the bytes", "R1.JSD",
         [](const std::string &p) {
             FILE *fp = KvFopen(p, "r+");
             if (!fp)
                 return false;
             std::fputs("the looker's", fp);
             return std::fclose(fp) == 0;
         }},
        {"a file made new through a link to nothing", "NEW.JSD", save},
        {"a record's save in a subfolder", "d/R2.JSD", save},
        {"a record's save through a linked subfolder", "sub/R1.JSD", save},
        {"a file made new through a linked subfolder and ..", "sub/../L.JSD", save},
        {"a removal through a linked subfolder", "sub/FORCE.FB", removal},
        {"a removal in a subfolder", "d/R2.JSD", removal},
        {"an emptying in a subfolder", "d/R2.JSD",
         [](const std::string &p) { return KvEmptyFileInPlace(p); }},
        {"a kept .bad copy", "R1.JSD",
         [](const std::string &p) { return !KvKeepBadCopy(p).empty(); }},
        {"a save through a link to the project, then a subfolder", "../Plink/d/R2.JSD", save},
        {"a file made new through a link to the project, then a subfolder", "../Plink/d/N.JSD",
         save},
        {"a removal through a link to the project, then a subfolder", "../Plink/d/R2.JSD", removal},
        {"a save through a relative link to a subfolder", "../Dlink/R2.JSD", save},
        {"a save at a subfolder spelt through a link above the project", "../alias/P/d/R2.JSD",
         save},
    };
    for (const Row &r : rows) {
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (marked ? ", look-only" : ", not marked"));
            MakeProject();
            const auto before = FilesUnder(dir);
            // a name "../x" is walked from the folder the project lies in, never from its own
            const std::string path =
                std::string(r.name).rfind("../", 0) == 0 ? FromOutside(r.name + 3) : Name(r.name);
            const std::string said = kv_user::Run({kLooker, kLooker, {}}, [&] {
                ::alarm(kPatienceSeconds);
                G_strWorkPath = Project().string() + "/";
                KvNoteOpenedWorkDir(G_strWorkPath);
                if (marked)
                    KvMarkOpenedWorkDirLookOnly();
                errno = 0;
                const bool done = r.step(path);
                const int err = errno;
                return std::string(done ? "+" : "-") + (err == kKvErrLookOnly ? "L" : "_") +
                       KvWriteFailedText(path) + KvNotWritableText(path);
            });
            ASSERT_GE(said.size(), 2u) << "the looker's KV waited or died";
            if (marked) {
                EXPECT_EQ(said.substr(0, 2), "-L") << said;
                EXPECT_NE(said.find(kKvLookOnlyText), std::string::npos) << said;
                EXPECT_EQ(FilesUnder(dir), before);
            } else {
                EXPECT_EQ(said.find(kKvLookOnlyText), std::string::npos) << said;
                EXPECT_EQ(said.substr(0, 1), "+") << said;
                EXPECT_NE(FilesUnder(dir), before) << "the step reaches the library";
            }
        }
    }
}

// The check before a run answers the same, and names the cause in the look-only words both where
// a save failed and where none was tried; a file outside the project is written as ever.
TEST_F(LookOnly, TheCheckSaysWhyAndOtherFoldersAreWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs users of other uids";
    MakeProject();
    const auto libraryBefore = FilesUnder(Library());
    const std::string outside = (Library() / "OUT.TXT").string();
    const std::string said = kv_user::Run({kLooker, kLooker, {}}, [&] {
        ::alarm(kPatienceSeconds);
        G_strWorkPath = Project().string() + "/";
        KvNoteOpenedWorkDir(G_strWorkPath);
        KvMarkOpenedWorkDirLookOnly();
        errno = 0;
        const bool may = KvCanWriteFile(Name("R1.JSD"));
        const int err = errno;
        return std::string(may ? "+" : "-") + (err == kKvErrLookOnly ? "L" : "_") +
               (KvWriteTextFile(outside, "out\n") ? "+" : "-") + "|" +
               KvNotWritableText(Name("FORCE.FB")) + "|" + KvWriteFailedText(Name("NEW.JSD"));
    });
    ASSERT_GE(said.size(), 3u) << "the looker's KV waited or died";
    EXPECT_EQ(said.substr(0, 3), "-L+") << said;
    const std::string words = kKvLookOnlyText;
    const size_t first = said.find(words);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find(words, first + words.size()), std::string::npos) << said;
    auto expected = libraryBefore;
    expected["OUT.TXT"] = "out\n";
    EXPECT_EQ(FilesUnder(Library()), expected);
}
