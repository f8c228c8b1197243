// File layer: case-insensitive name resolution, streams held in memory (a text
// stream's characters kept on disk as its codec says), and writes by kind: replace through a
// temporary file beside the target (synced for records), or in place for scratch files and for a
// file of one name this user may write but not replace (a record with its old
// bytes kept beside it until the new ones are synced). A file of several names
// that cannot be replaced is refused, whatever its kind.
#include "folderkit.h"
#include "folderkit/decimal.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/read_kind.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "folderkit/file_ops.h"
#include "folderkit/inplace_copy.h"
#include "folderkit/item_removal.h"
#include "folderkit/safe_open.h"

using namespace kv_file;
using namespace kv_inplace;

namespace kv_file {

struct OpenMode {
    bool ok = false;
    bool read = false, write = false;
    bool mustExist = false, truncate = false, append = false;
    bool binary = false;
};

OpenMode ParseMode(const char *mode) {
    OpenMode m;
    if (!mode || !*mode)
        return m;
    const bool plus = std::strchr(mode, '+') != nullptr;
    m.binary = std::strchr(mode, 'b') != nullptr;
    switch (mode[0]) {
    case 'r':
        m.read = true;
        m.write = plus;
        m.mustExist = true;
        break;
    case 'w':
        m.write = true;
        m.read = plus;
        m.truncate = true;
        break;
    case 'a':
        m.write = true;
        m.read = plus;
        m.append = true;
        break;
    default:
        return m;
    }
    m.ok = true;
    return m;
}

} // namespace kv_file

namespace {

// The stream behind a FILE* of KvFopen.
struct MemFile {
    std::string data;
    size_t pos = 0;
    OpenMode mode;
    const KvTextCodec *text = nullptr; // a text stream's; null: its bytes as they are
    KvWriteKind kind = KvWriteKind::Record;
    FILE *stream = nullptr; // set for writing streams
    bool dirty = false;
    std::string target;  // its path, for the texts that name it
    KvPlace place;       // where the walk found it: every step goes by its folder
    std::string tmpName; // in place's folder; empty for a file written in place
    int fd = -1;         // the temporary file, or the file itself written in place
    bool targetExisted = false;
    std::size_t readLimit = 0; // of the stream's read and a record's old bytes

    // The bytes the file holds for the stream's content, and the content of the file's bytes.
    std::string ToDisk() const { return text ? text->toDisk(data) : data; }
    std::string FromDisk(const std::string &disk) const {
        return text ? text->fromDisk(disk) : disk;
    }

    // A file written in place, judged again on its descriptor just before its
    // first byte: a name made since the open keeps it whole (EACCES, closed).
    bool OneNameStill() {
        if (OneNameOn(fd)) {
            SaveStep(KvSaveStep::OneNameKept);
            return true;
        }
        const int err = errno;
        ::close(fd);
        fd = -1;
        errno = err;
        return false;
    }

    void DiscardTemp() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            if (!tmpName.empty())
                ::unlinkat(place.dirFd, tmpName.c_str(), 0);
        }
    }

    // The content over the old one, in place: a scratch file, or a book that
    // cannot be replaced.
    int CommitInPlace(const std::string &out) {
        if (!OneNameStill())
            return -1;
        bool ok = LastLook(place) && RewriteFd(fd, out, false);
        int err = errno;
        ok = CloseKeepingError(fd, ok, err);
        errno = err;
        return ok ? 0 : -1;
    }

    // Writes the content to the temporary file and renames it over the
    // target (a scratch file another user left that could not be opened in
    // place too), in the folder the walk found, only onto the file it found
    // there; a record is synced first, so the rename never exposes a file
    // whose bytes are not yet on the disk. A record that cannot be replaced
    // is written in place behind a synced copy of its old bytes. Every road
    // asks the project's lock the last time right before the rename or the
    // target's own bytes: the writes and syncs before take a while.
    int Commit() {
        const std::string out = ToDisk();
        if (tmpName.empty() && kind == KvWriteKind::Record)
            return OneNameStill() ? CommitRecord(fd, place, out, readLimit) : -1;
        if (tmpName.empty())
            return CommitInPlace(out);
        bool ok = WriteAll(fd, out);
        if (ok) // the temporary is this user's alone until now
            ok = targetExisted ? TakeGroupAndMode(fd, place.st) : ::fchmod(fd, NewFileMode()) == 0;
        if (ok && kind == KvWriteKind::Record)
            ok = ::fsync(fd) == 0;
        int err = errno;
        ok = CloseKeepingError(fd, ok, err);
        if (ok) {
            SaveStep(KvSaveStep::TempClosed);
            if (!LastLook(place)) { // a failure: the temporary is removed
                ok = false;
                err = errno;
            }
        }
        if (!PlaceTempIn(place.dirFd, tmpName, place.name, targetExisted ? &place.st : nullptr, ok,
                         err))
            return -1;
        if (kind == KvWriteKind::Record) // a copy of the bytes replaced would put back older ones
            DropCopiesOf(place.dirFd, place.name);
        return 0;
    }
};

ssize_t MemRead(void *cookie, char *buf, size_t size) {
    auto *f = static_cast<MemFile *>(cookie);
    if (!f->mode.read) {
        errno = EBADF;
        return -1;
    }
    if (f->pos >= f->data.size())
        return 0;
    const size_t n = std::min(size, f->data.size() - f->pos);
    std::memcpy(buf, f->data.data() + f->pos, n);
    f->pos += n;
    return static_cast<ssize_t>(n);
}

ssize_t MemWrite(void *cookie, const char *buf, size_t size) {
    auto *f = static_cast<MemFile *>(cookie);
    if (!f->mode.write) {
        errno = EBADF;
        return -1;
    }
    if (f->mode.append)
        f->pos = f->data.size();
    if (f->pos > f->data.size())
        f->data.resize(f->pos, '\0');
    const size_t overlap = std::min(size, f->data.size() - f->pos);
    f->data.replace(f->pos, overlap, buf, size);
    f->pos += size;
    f->dirty = true;
    return static_cast<ssize_t>(size);
}

int MemSeek(void *cookie, off64_t *offset, int whence) {
    auto *f = static_cast<MemFile *>(cookie);
    off64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<off64_t>(f->pos);
        break;
    case SEEK_END:
        base = static_cast<off64_t>(f->data.size());
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    const off64_t p = base + *offset;
    if (p < 0) {
        errno = EINVAL;
        return -1;
    }
    f->pos = static_cast<size_t>(p);
    *offset = p;
    return 0;
}

// Streams that write and are still open. At exit they are closed (and so
// saved), as the C library would flush an ordinary file that was not closed.
struct OpenWriters {
    std::mutex lock;
    std::set<FILE *> streams;
};

OpenWriters &Writers() {
    static OpenWriters *w = new OpenWriters; // never destroyed: used from atexit
    return *w;
}

void CloseWritersAtExit() {
    std::set<FILE *> open;
    {
        std::lock_guard<std::mutex> g(Writers().lock);
        open = Writers().streams;
    }
    for (FILE *fp : open)
        std::fclose(fp);
}

void RegisterWriter(FILE *fp) {
    static const bool registered = std::atexit(CloseWritersAtExit) == 0;
    (void)registered;
    std::lock_guard<std::mutex> g(Writers().lock);
    Writers().streams.insert(fp);
}

void UnregisterWriter(FILE *fp) {
    std::lock_guard<std::mutex> g(Writers().lock);
    Writers().streams.erase(fp);
}

KvNameSplitTeller &SplitTeller() {
    static KvNameSplitTeller teller;
    return teller;
}

// The words of a record whose name was replaced while its other names kept its old bytes.
std::string SplitText(const std::string &name, nlink_t names) {
    const nlink_t others = names - 1;
    return "“" + name + "”另有 " + std::to_string(others) + " 个名字（硬链接），" +
           (others > 1 ? "那些" : "那个") + "名字下仍是原来的内容；本工程的这个名字已换成新内容。";
}

int MemClose(void *cookie) {
    auto *f = static_cast<MemFile *>(cookie);
    if (f->stream)
        UnregisterWriter(f->stream);
    int rc = 0;
    std::string split; // a record of several names replaced by name: told once it is in place
    if (f->mode.write && (f->mode.truncate || f->dirty)) {
        if (f->kind == KvWriteKind::Record && f->targetExisted && !f->tmpName.empty() &&
            HasOtherNames(f->place.st))
            split = SplitText(f->place.name, f->place.st.st_nlink);
        // Asked again before the bytes go out: the stream may have been open a long while.
        if (KvMayChange(f->place)) {
            rc = f->Commit();
        } else {
            const int err = errno;
            f->DiscardTemp();
            errno = err;
            rc = -1;
        }
        KvNoteWriteOutcome(f->target, rc == 0 ? 0 : errno); // the cause, for the box that tells it
    } else
        f->DiscardTemp();
    delete f;
    if (rc == 0 && !split.empty()) {
        const int err = errno;
        if (SplitTeller())
            SplitTeller()(split);
        else
            std::fprintf(stderr, "KV: %s\n", split.c_str());
        errno = err;
    }
    return rc;
}

} // namespace

namespace {
std::string Resolved(const std::string &path, KvDirNames *names) {
    return names ? names->Resolve(path) : KvResolvePath(path);
}

// Where a stream of path works: the existing entry whatever its case, walked
// under the link rule; through a link that may be followed, the file it names,
// so that the link stays and that file is replaced (or made, where the link
// leads to nothing); op says what is done there.
KvPlace PlaceOf(const std::string &path, KvWalkOp op, KvDirNames *names = nullptr) {
    return KvWalkTo(Resolved(KvNormalizePath(path), names), op);
}

// Whether the target is there or, with errno, why it cannot be used.
enum class TargetState { Missing, Exists, Unusable };
TargetState StateOf(const KvPlace &p, const OpenMode &mode) {
    if (mode.write && !KvMayChange(p))
        return TargetState::Unusable;
    if (!p.Usable()) {
        errno = p.Why();
        return TargetState::Unusable;
    }
    if (!p.exists) {
        if (mode.mustExist) {
            errno = ENOENT;
            return TargetState::Unusable;
        }
        return TargetState::Missing;
    }
    if (mode.write && !MayWriteAt(p.dirFd, p.name))
        return TargetState::Unusable; // EACCES, EROFS…
    return TargetState::Exists;
}

// A record written in place keeps its old bytes in a copy beside it: one this
// user can make there, under a name no other user's file holds.
bool CopyCanBeMade(const KvPlace &p) {
    uid_t owner = 0;
    if (!KvCopyCanNameRecord(p.name))
        return false;
    if (ForeignCopyAt(p.dirFd, p.name, owner)) {
        errno = EACCES;
        return false;
    }
    return CanMakeFileIn(p.dirFd);
}

bool CanWrite(const std::string &path, KvWriteKind kind, KvDirNames *names) {
    if (path.empty())
        return false;
    const KvPlace p = PlaceOf(path, KvWalkOp::Make, names);
    if (!KvMayChange(p))
        return false;
    if (!p.Usable()) {
        errno = p.Why();
        return false;
    }
    if (!p.exists)
        return CanMakeFileIn(p.dirFd); // made new
    const bool writable = MayWriteAt(p.dirFd, p.name);
    const int err = errno;
    const bool inPlace = !MayReplacePlace(p);
    if (KeptForOtherNames(p, !inPlace))
        return false;
    if (kind == KvWriteKind::Scratch) { // in place, or replaced where it cannot be written
        if ((writable && !HasOtherNames(p.st)) || (!inPlace && CanMakeFileIn(p.dirFd)))
            return true;
        errno = writable ? EACCES : err;
        return false;
    }
    if (!writable) {
        errno = err;
        return false;
    }
    // Written in place where it cannot be replaced, a record with its old
    // bytes beside it; else replaced through a file beside it.
    if (inPlace)
        return kind != KvWriteKind::Record || CopyCanBeMade(p);
    return CanMakeFileIn(p.dirFd);
}

// A scratch file at the place walked: in place, made new, or replaced through
// a temporary file beside it where it cannot be written.
int ScratchAt(const KvPlace &p, int flags, std::string &tmpName) {
    tmpName.clear();
    if (!KvMayChange(p))
        return -1;
    if (!p.Usable()) {
        errno = p.Why();
        return -1;
    }
    if (!p.exists)
        return KvOpenPlace(p, flags | O_WRONLY | O_CREAT);
    if (!HasOtherNames(p.st) && MayWriteAt(p.dirFd, p.name)) {
        // In place, without O_CREAT: a file another user keeps in a sticky
        // folder may refuse an open that could create it.
        const int fd = KvOpenPlace(p, (flags & ~O_CREAT) | O_WRONLY);
        if (fd >= 0 || (errno != EACCES && errno != EPERM))
            return fd;
    }
    // The folder is asked only past the write in place, which a file of
    // several names never takes.
    const bool replaceable = MayReplacePlace(p);
    if (KeptForOtherNames(p, replaceable))
        return -1;
    // Another user's file, or one of several names: a new one beside it takes
    // its place at the close, where the directory lets this user replace it.
    if (!CanMakeFileIn(p.dirFd) || !replaceable) {
        errno = EACCES;
        return -1;
    }
    const int fd = CreateTempIn(p.dirFd, p.name, tmpName);
    if (fd >= 0)
        TakeGroupAndMode(fd, p.st); // as any replaced file; the file is ours whatever comes of it
    return fd;
}
} // namespace

bool KvCanWriteFile(const std::string &path, KvWriteKind kind) {
    return CanWrite(path, kind, nullptr);
}

bool KvCanWriteFile(const std::string &path, KvWriteKind kind, KvDirNames &names) {
    return CanWrite(path, kind, &names);
}

bool KvCanWriteFile(const std::string &path) {
    return KvCanWriteFile(path, KvWriteKindOfName(path));
}

namespace {
// Cuts the file walked to nothing: only a regular file of one name, the very
// file walked, that this user may write.
bool EmptyPlace(const KvPlace &p) {
    if (!KvMayChange(p) || !p.Usable() || !p.exists || HasOtherNames(p.st) ||
        !MayWriteAt(p.dirFd, p.name))
        return false;
    const int fd = KvOpenPlace(p, O_WRONLY);
    if (fd < 0)
        return false;
    // Judged again on the file opened: a name made since the walk keeps it whole.
    bool ok = OneNameOn(fd) && ::ftruncate(fd, 0) == 0;
    struct stat st {};
    ok = ::fstat(fd, &st) == 0 && ok && st.st_size == 0;
    return ::close(fd) == 0 && ok;
}

// Whether this user may remove the entry walked: the folder lets it (its
// write and search rights, and the sticky rule).
bool MayRemovePlace(const KvPlace &p) {
    return CanMakeFileIn(p.dirFd) && KvMayReplaceAt(p.dirFd, p.name);
}

// Removes the entry walked, or says whether it may (act false).
KvRemoval RemovePlace(const KvPlace &p, bool act) {
    if (!act)
        return MayRemovePlace(p) ? KvRemoval::Removed : KvRemoval::Kept;
    return UnlinkIfStill(p.dirFd, p.name, p.st) ? KvRemoval::Removed : KvRemoval::Kept;
}

// The entry at entry, walked as itself (a link not followed), for a removal or an emptying.
KvPlace EntryPlace(const std::string &entry) {
    return KvWalkTo(entry, KvWalkOp::Write, false);
}

// Whether the file walked is, under its own name in the folder the walk started from (the
// project's held folder), a book or drawing among results: one of the item's own results,
// never a record or another item's file.
bool IsOneOfResults(const KvPlace &p, const std::vector<std::string> &results) {
    if (!p.inStartFolder || KvWriteKindOfName(p.name) != KvWriteKind::Book)
        return false;
    for (const std::string &r : results) {
        const KvPlace own = EntryPlace(KvResolvePath(KvWorkFilePath(r.c_str())));
        if (own.Usable() && own.exists && own.inStartFolder && S_ISREG(own.st.st_mode) &&
            SameFile(own.st, p.st))
            return true;
    }
    return false;
}

// Where a name cannot go, what it holds is emptied, or what that would do (act false): the
// file of the entry e itself; behind a link only a file that is one of the item's results
// under its own name in the project's folder (IsOneOfResults), where every maker on the road
// could write it; elsewhere the link is left (Kept), what it leads to whole. A file of several
// names is left whole.
KvRemoval EmptyingAt(const std::string &entry, const KvPlace &e, bool act,
                     const std::vector<std::string> &itemResults) {
    const KvPlace p = KvWalkTo(entry, KvWalkOp::Write); // each maker judged for the file
    if (!p.Usable() || !p.exists || (S_ISLNK(e.st.st_mode) && !IsOneOfResults(p, itemResults)))
        return KvRemoval::Kept;
    if (HasOtherNames(p.st))
        return KvRemoval::OtherNames;
    if (!act)
        return MayWriteAt(p.dirFd, p.name) ? KvRemoval::Emptied : KvRemoval::Kept;
    return EmptyPlace(p) ? KvRemoval::Emptied : KvRemoval::Kept;
}

// The removal of the name at path, or what it would do (act false), as rm takes a name: the
// entry goes where the folder's sticky rule lets this user remove it, a symbolic link as a
// link whoever made it (what it leads to keeps its bytes), a file whatever other names it has.
// Where the folder keeps the name, EmptyingAt. An entry whose road is refused, or that is no
// regular file or link, is kept.
KvRemoval Removal(const std::string &path, bool act, const std::vector<std::string> &itemResults) {
    if (path.empty())
        return KvRemoval::Missing;
    const std::string entry = KvResolvePath(KvWorkFilePath(path.c_str()));
    const KvPlace e = EntryPlace(entry);
    if (!KvMayChange(e) || e.refused != KvRefusal::None)
        return KvRemoval::Kept;
    if (!e.Usable() || !e.exists)
        return KvRemoval::Missing;
    if (KvMayReplaceAt(e.dirFd, e.name))
        return RemovePlace(e, act);
    return EmptyingAt(entry, e, act, itemResults);
}
} // namespace

bool KvEmptyFileInPlace(const std::string &path, const std::vector<std::string> &itemResults) {
    const std::string entry = KvResolvePath(KvWorkFilePath(path.c_str()));
    const KvPlace e = EntryPlace(entry);
    return KvMayChange(e) && e.Usable() && e.exists &&
           EmptyingAt(entry, e, true, itemResults) == KvRemoval::Emptied;
}

KvRemoval KvRemoveFile(const std::string &path, const std::vector<std::string> &itemResults) {
    return Removal(path, true, itemResults);
}

KvRemoval KvRemovalOf(const std::string &path, const std::vector<std::string> &itemResults) {
    return Removal(path, false, itemResults);
}

bool KvEmptyFileInPlace(const std::string &path) {
    return KvEmptyFileInPlace(path, {});
}

KvRemoval KvRemoveFile(const std::string &path) {
    return KvRemoveFile(path, {});
}

KvRemoval KvRemovalOf(const std::string &path) {
    return KvRemovalOf(path, {});
}

bool KvRemoveName(const std::string &path) {
    return KvRemoveFile(path) == KvRemoval::Removed;
}

std::string KvOtherNamesText(const std::string &pathIn) {
    const std::string path = KvResolvePath(KvWorkFilePath(pathIn.c_str()));
    const KvPlace e = EntryPlace(path);
    const KvPlace p = KvWalkTo(path, KvWalkOp::Write);
    std::string text = (p.Usable() ? p.Path() : path) + "\n";
    if (p.linked)
        text += "（由符号链接 " + path + " 指向）\n";
    struct stat dst {};
    if (!p.Usable() || !p.exists || !e.Usable() || !e.exists || ::fstat(e.dirFd, &dst) != 0)
        return text;
    text += "这个文件共有 " + std::to_string(p.st.st_nlink) +
            " 个名字（硬链接），清空它就会清空其他名字下的同一个文件，所以它原样留下。";
    return text + "本用户不能删除这个" + (p.linked ? "链接" : "名字") + "；只有 " +
           KvUserName(e.st.st_uid) + " 或文件夹的所有者 " + KvUserName(dst.st_uid) +
           " 能删除它。\n";
}

namespace {
// The file walked, kept from this user for its other names; dst: its folder's status.
KvKeptName KeptName(const KvPlace &p, const std::string &path, const struct stat &dst) {
    return {p.Path(), p.linked ? path : std::string(), p.st.st_nlink, p.st.st_uid, dst.st_uid};
}
} // namespace

std::string KvShellWord(const std::string &s) {
    std::string w = "'";
    for (const char c : s)
        w += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return w + "'";
}

bool KvKeptForOtherNames(const std::string &pathIn, KvKeptName &kept) {
    const std::string path = KvResolvePath(pathIn);
    const KvPlace p = KvWalkTo(path, KvWalkOp::Make);
    struct stat dst {};
    if (!p.Usable() || !p.exists || p.lookOnly || p.othersLink ||
        !KeptForOtherNames(p, MayReplacePlace(p)) || ::fstat(p.dirFd, &dst) != 0)
        return false;
    kept = KeptName(p, path, dst);
    return true;
}

std::string KvKeptNamesFolder(const std::vector<KvKeptName> &kept) {
    if (kept.empty())
        return std::string();
    const size_t slash = kept[0].path.rfind('/');
    return slash == 0 ? "/" : kept[0].path.substr(0, slash);
}

std::string KvKeptNameIn(const std::string &path, const std::string &folder) {
    const std::string inside = folder == "/" ? folder : folder + "/";
    if (folder.empty() || path.compare(0, inside.size(), inside) != 0 ||
        path.find('/', inside.size()) != std::string::npos)
        return path;
    const std::string name = path.substr(inside.size());
    return !name.empty() && name[0] == '-' ? "./" + name : name; // never an option
}

std::string KvKeptNamesSteps(const std::vector<KvKeptName> &kept) {
    const bool one = kept.size() == 1;
    const std::string it = one ? "它" : "它们", these = one ? "这个" : "这些";
    const KvItemButtons b = KvOpenItemButtons(); // the open dialog's own buttons
    const bool project = !b.projectFile.empty(); // or the main window's, for the project file
    // That a copy over the name (cp writes in place) would rewrite the file under its other
    // names, before any step that copies.
    std::string text =
        "不要用 cp 把别的文件复制到" + these +
        "名字上：cp 在原处写入，会改写其他名字下的同一个文件（多半是一个硬链接备份，"
        "例如 cp -al 做的），KV 也仍然不能保存。\n"
        "要把" +
        these + "文件留在这里，请" +
        (one ? " " + KvUserName(kept[0].owner) + " " : "每个文件的所有者") +
        "在原处断开它的硬链接：先复制成一个新文件，再用它换下这个名字（其他名字下的"
        "内容原样留着，这个名字得到一个只属于它自己的文件），之后再" +
        (project ? b.projectFile
                 : "在 KV 中这个项目的对话框里" + b.compute +
                       (one ? "（只是数据文件时，也可以" + b.write + "）" : std::string())) +
        "：\n";
    // The copy's name is one another member may have taken already (a link planted there would
    // lead the owner's copy into a file of the owner's elsewhere): cp removes what is there
    // first, and stops, with the mv, where it may not. Several files: one line an owner, for all
    // of the owner's files, named in the folder the box names (and entered) once.
    const std::string folder = one ? std::string() : KvKeptNamesFolder(kept);
    if (!one)
        text += "每个所有者在终端中先进入这个文件夹，再运行自己的那一行：\n    cd " +
                KvShellWord(folder) + "\n";
    std::vector<uid_t> owners;
    for (const KvKeptName &k : kept)
        if (std::find(owners.begin(), owners.end(), k.owner) == owners.end())
            owners.push_back(k.owner);
    for (const uid_t owner : owners) {
        std::string steps;
        for (const KvKeptName &k : kept) {
            if (k.owner != owner)
                continue;
            const std::string at = KvKeptNameIn(k.path, folder);
            const std::string w = KvShellWord(at), staged = KvShellWord(at + ".new");
            steps += (steps.empty() ? "" : " && ") + std::string("cp -p --remove-destination ") +
                     w + " " + staged + " && mv " + staged + " " + w;
        }
        text += "    " + (one ? std::string() : KvUserName(owner) + "：") + steps + "\n";
    }
    // A name removed with no window open to write it anew leaves the project without the file.
    if (project)
        return text + "如果改为删除这个名字，请在本工程在 KV 中打开着的时候删除，并随即" +
               b.projectFile +
               "，KV 会按窗口中的项目表重新写入它；本工程关闭以后才删除，它的项目表就没有了。"
               "要与别人共享文件，请改用符号链接。\n";
    return text + "如果改为删除" + these +
           "名字，请在 KV 中这个项目的对话框打开着的时候删除，并随即" + b.compute +
           "（只是数据文件时，也可以" + b.write + "），KV 会按打开的对话框重新写入" + it +
           "；对话框关闭以后才删除，本工程就没有" + it + "了。要与别人共享文件，请改用符号链接。\n";
}

KvNameSplitTeller KvSetNameSplitTeller(KvNameSplitTeller teller) {
    KvNameSplitTeller old = std::move(SplitTeller());
    SplitTeller() = std::move(teller);
    return old;
}

std::string KvNotWritableText(const std::string &pathIn) {
    const std::string path = KvResolvePath(pathIn);
    const KvPlace p = KvWalkTo(path, KvWalkOp::Make);
    if (p.lookOnly)
        return path + "\n" + kKvLookOnlyText + "。\n";
    if (p.err == ELOOP)
        return path + "\n这个符号链接与其他链接连成了一个圈，指不到任何文件。\n";
    if (p.refused != KvRefusal::None)
        return path + "\n" + KvRefusalText(p);
    const std::string target = p.err ? path : p.Path();
    std::string text = target + "\n";
    if (p.linked)
        text += "（由符号链接 " + path + " 指向）\n";
    struct stat dst {};
    const struct stat &st = p.st;
    if (!p.Usable() || !p.exists || ::fstat(p.dirFd, &dst) != 0)
        return text;
    // Who can remove a file this user may not: said only where the folder
    // keeps it (sticky); elsewhere any member who may write the folder can.
    const bool folderKeeps = !KvMayReplaceAt(p.dirFd, p.name);
    const auto removers = [&](uid_t owner) {
        return "只有 " + KvUserName(owner) + " 或文件夹的所有者 " + KvUserName(dst.st_uid) +
               " 能删除它";
    };
    const bool replaceable = MayReplacePlace(p);
    if (KeptForOtherNames(p, replaceable)) {
        text += "这个文件共有 " + std::to_string(st.st_nlink) +
                " 个名字（硬链接），在原处写入会改变其他名字下的同一个文件";
        if (p.othersLink) {
            // The link at the project's name is its maker's; its other names most likely a
            // snapshot of the library it leads into.
            const KvPlace e = EntryPlace(path);
            struct stat link {};
            const uid_t maker =
                e.dirFd >= 0 &&
                        ::fstatat(e.dirFd, e.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(link.st_mode)
                    ? link.st_uid
                    : st.st_uid;
            return text + "；它由另一个用户的符号链接指向，本用户不通过别人的链接替换它。\n" +
                   "这个文件属于 " + KvUserName(st.st_uid) + "，符号链接 " + path + " 是 " +
                   KvUserName(maker) +
                   " 做的；它的其他名字多半是这个库的硬链接快照（例如 cp -al 做的）。"
                   "要通过这个链接保存或计算，请 " +
                   KvUserName(st.st_uid) +
                   " 删除快照中的那个名字（这个文件只剩一个名字后，就能通过链接写入），"
                   "或者把这个库复制一份共享，不再用链接。\n";
        }
        // Who may remove the name first; then the steps that keep the file here.
        return text + "，本用户又不能删除或替换这个名字；" + removers(st.st_uid) + "。\n" +
               KvKeptNamesSteps({KeptName(p, path, dst)});
    }
    const bool writable = MayWriteAt(p.dirFd, p.name);
    uid_t copyOwner = 0;
    if (writable && !replaceable && !KvCopyCanNameRecord(p.name))
        return text + "它要在原处写入，但它的名字含有控制字符或斜杠，旧内容的副本记不下这个名字，"
                      "本用户不能在原处写入它。\n";
    if (writable && !replaceable && ForeignCopyAt(p.dirFd, p.name, copyOwner))
        return text + "它要在原处写入，但它的旧内容副本 " + InPlaceBackupPath(target) + " 属于 " +
               KvUserName(copyOwner) + "，本用户不能替换它；" + removers(copyOwner) + "。\n";
    if (writable && !CanMakeFileIn(p.dirFd)) {
        // What the user can do next: only the folder's owner can let this user make files there.
        const std::string next =
            dst.st_uid == ::geteuid()
                ? "文件夹 " + p.dir + " 属于本用户：给它加上写入权限后才能保存。\n"
                : "只有文件夹 " + p.dir + " 的所有者 " + KvUserName(dst.st_uid) +
                      " 能给本用户（或本组）写入这个文件夹的权限，之后才能保存；"
                      "也可以把这个项目复制到本用户能写入的文件夹中再保存。\n";
        if (replaceable) // its new bytes go to a file made beside it first
            return text +
                   "它要整个替换，新内容先写进它旁边的新文件，但它所在的文件夹不接受"
                   "本用户的新文件，本用户不能保存它。\n" +
                   next;
        return text + "它属于 " + KvUserName(st.st_uid) +
               "，要在原处写入，但它所在的文件夹不接受本用户的新文件，旧内容的副本无处存放，"
               "本用户不能在原处写入它。\n" +
               next;
    }
    // Another user's file that this user may not write, or not replace where
    // it has to be replaced: its owner, and who can remove it.
    if (st.st_uid == ::geteuid() || (writable && replaceable))
        return text;
    text += "这个文件属于 " + KvUserName(st.st_uid) + "，本用户" +
            (writable ? "不能替换" : "不能写入") + "它";
    return text + (folderKeeps ? "；" + removers(st.st_uid) : std::string()) + "。\n";
}

namespace {
KvMemorySaveScope *&MemorySave() {
    static KvMemorySaveScope *scope = nullptr;
    return scope;
}

// The close of a stream of the memory scope: the bytes the file would hold go
// to the scope (a text stream's in GBK, as MemFile::Commit writes them).
int MemoryClose(void *cookie) {
    auto *f = static_cast<MemFile *>(cookie);
    KvMemorySaveScope *scope = MemorySave();
    if (scope && f->mode.write && (f->mode.truncate || f->dirty))
        scope->Take(f->ToDisk());
    delete f;
    return 0;
}

// A writing open of the memory scope's path: a stream into memory; else null.
FILE *OpenIntoMemory(const std::string &path, const char *modeText, const KvTextCodec *text) {
    KvMemorySaveScope *scope = MemorySave();
    const OpenMode mode = ParseMode(modeText);
    if (!scope || !mode.ok || !mode.write || KvNormalizePath(path) != scope->Path())
        return nullptr;
    auto *f = new MemFile;
    f->mode = mode;
    f->text = mode.binary ? nullptr : text;
    if (!mode.truncate && scope->Written())
        f->data = f->FromDisk(scope->Bytes());
    cookie_io_functions_t io{MemRead, MemWrite, MemSeek, MemoryClose};
    FILE *fp = ::fopencookie(f, mode.read ? "r+" : "w", io);
    if (!fp)
        delete f;
    return fp;
}
} // namespace

KvMemorySaveScope::KvMemorySaveScope(const std::string &path)
    : path_(KvNormalizePath(path)), previous_(MemorySave()) {
    MemorySave() = this;
}

KvMemorySaveScope::~KvMemorySaveScope() {
    MemorySave() = previous_;
}

void KvMemorySaveScope::Take(std::string bytes) {
    bytes_ = std::move(bytes);
    written_ = true;
}

namespace {
// A stream of KvFopen; a file that exists is read first (for a mode that reads
// or keeps its bytes) within readLimit.
FILE *OpenStream(const std::string &pathIn, const char *modeText, KvWriteKind kind,
                 std::size_t readLimit, const KvTextCodec *text) {
    if (FILE *memory = OpenIntoMemory(pathIn, modeText, text))
        return memory;
    const OpenMode mode = ParseMode(modeText);
    if (!mode.ok || pathIn.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    auto *f = new MemFile;
    f->mode = mode;
    f->text = mode.binary ? nullptr : text;
    f->kind = kind;
    f->place = PlaceOf(pathIn, !mode.write      ? KvWalkOp::Read
                               : mode.mustExist ? KvWalkOp::Write
                                                : KvWalkOp::Make);
    const KvPlace &place = f->place;
    f->target = place.Path();
    TargetState state = StateOf(place, mode);
    // A scratch file that cannot be written in place may still be replaced.
    if (state == TargetState::Unusable && errno == EACCES && place.Usable() &&
        kind == KvWriteKind::Scratch)
        state = TargetState::Exists;
    if (state == TargetState::Unusable) {
        const int err = errno;
        delete f;
        errno = err;
        return nullptr;
    }
    f->targetExisted = state == TargetState::Exists;
    f->readLimit = readLimit;
    if (f->targetExisted && (mode.read || (mode.write && !mode.truncate))) {
        std::string disk;
        const int rfd = KvOpenPlace(place, O_RDONLY);
        const bool read = rfd >= 0 && ReadFd(rfd, disk, readLimit);
        const int err = errno;
        if (rfd >= 0)
            ::close(rfd);
        if (!read) {
            delete f;
            errno = err;
            return nullptr;
        }
        f->data = f->FromDisk(disk);
    }
    if (mode.write) {
        if (kind == KvWriteKind::Scratch) {
            f->fd = ScratchAt(place, 0, f->tmpName);
        } else if (const bool replaceable = !f->targetExisted || MayReplacePlace(place);
                   KeptForOtherNames(place, replaceable)) {
            f->fd = -1; // refused before a byte is written (EACCES)
        } else if (!replaceable) {
            // Written in place; a record keeps its old bytes beside it meanwhile,
            // read from the very descriptor it writes.
            // A record over its limit is refused before a byte is written.
            const bool tooLarge =
                kind == KvWriteKind::Record && static_cast<std::uintmax_t>(place.st.st_size) >
                                                   std::min(readLimit, RecordLimit(place.name));
            if (tooLarge)
                errno = EFBIG;
            f->fd = kind != KvWriteKind::Record         ? KvOpenPlace(place, O_WRONLY)
                    : !tooLarge && CopyCanBeMade(place) ? KvOpenPlace(place, O_RDWR)
                                                        : -1;
        } else {
            f->fd = CreateTempIn(place.dirFd, place.name, f->tmpName);
        }
        if (f->fd < 0) {
            const int err = errno;
            delete f;
            errno = err;
            return nullptr;
        }
    }
    cookie_io_functions_t io{MemRead, MemWrite, MemSeek, MemClose};
    // The stream mode only tells glibc which directions are allowed.
    const char *streamMode = mode.read && mode.write ? "r+" : (mode.write ? "w" : "r");
    FILE *fp = ::fopencookie(f, streamMode, io);
    if (!fp) {
        const int err = errno;
        f->DiscardTemp();
        delete f;
        errno = err;
        return nullptr;
    }
    if (mode.write) {
        f->stream = fp;
        RegisterWriter(fp);
    }
    return fp;
}

} // namespace

FILE *KvOpenStream(const std::string &path, const char *mode, KvWriteKind kind,
                   const KvTextCodec *text) {
    FILE *fp = OpenStream(path, mode, kind, KvReadLimit(kind), text);
    // A writing open that fails is a failed write: its cause replaces an older one.
    if (!fp && ParseMode(mode).write)
        KvNoteWriteOutcome(path, errno);
    return fp;
}

FILE *KvOpenStream(const std::string &path, const char *mode, KvReadKind kind,
                   const KvTextCodec *text) {
    return OpenStream(path, mode, KvWriteKind::Record, KvReadLimit(kind), text);
}

FILE *KvOpenStream(const std::string &path, const char *mode, const KvTextCodec *text) {
    return ParseMode(mode).write ? KvOpenStream(path, mode, KvWriteKind::Record, text)
                                 : KvOpenStream(path, mode, KvReadKind::Record, text);
}

bool KvReadBinaryFile(const std::string &path, std::string &bytes, KvReadKind kind) {
    return ReadWholeFile(KvResolvePath(path), bytes, KvReadLimit(kind));
}

bool KvReadBinaryFile(const std::string &path, std::string &bytes) {
    return KvReadBinaryFile(path, bytes, KvReadKind::Record);
}

bool KvWriteWholeFile(const std::string &path, const std::string &content, const char *mode,
                      KvWriteKind kind, const KvTextCodec *text) {
    FILE *fp = KvOpenStream(path, mode, kind, text);
    if (!fp)
        return false;
    // The stream is in memory: fwrite cannot fail short; the commit happens in fclose.
    std::fwrite(content.data(), 1, content.size(), fp);
    return std::fclose(fp) == 0;
}

bool KvWriteBinaryFile(const std::string &path, const std::string &bytes, KvWriteKind kind) {
    return KvWriteWholeFile(path, bytes, "wb", kind, nullptr);
}
bool KvWriteBinaryFile(const std::string &path, const std::string &bytes) {
    return KvWriteBinaryFile(path, bytes, KvWriteKind::Record);
}

std::string KvWorkFilePath(const char *name) {
    if (!name)
        return std::string();
    if (!KvIsBareFileName(name))
        return KvNormalizePath(name);
    std::string dir = KvNormalizePath(G_strWorkPath);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + name;
}

int if_file_exist(const char *path) {
    if (!path || !*path)
        return 0;
    const KvPlace p = KvWalkTo(KvResolvePath(path), KvWalkOp::Read);
    // A refused link (one to nothing too) or a file that is not regular is
    // no free name: it is there, and is refused by name where it is opened.
    if (p.refused != KvRefusal::None)
        return 1;
    return p.Usable() && p.exists ? 1 : 0;
}

int FileCompare(const char *path1, const char *path2) {
    if (!path1 || !path2)
        return 0;
    std::string a, b;
    const KvReadKind kind = KvReadKindOfName(path1);
    if (!KvReadBinaryFile(path1, a, kind) || !KvReadBinaryFile(path2, b, kind))
        return 0;
    return a == b ? 1 : 0;
}

int MakeDirectory(const char *pathIn) {
    if (!pathIn || !*pathIn)
        return 0;
    std::string path = KvNormalizePath(pathIn);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st {};
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        if (::stat(part.c_str(), &st) == 0)
            continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return 0;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

namespace {
constexpr int kMaxBadCopies = 999; // .bad … .bad999: more means something is very wrong

// Number of the copy name (".bad" 1, ".bad2" 2 …) that entry gives the file
// name, in any case; 0 when entry is no copy of it.
int BadCopyNumber(const std::string &entry, const std::string &name) {
    const std::string stem = name + ".bad";
    if (entry.size() < stem.size() || ::strncasecmp(entry.c_str(), stem.c_str(), stem.size()) != 0)
        return 0;
    const std::string digits = entry.substr(stem.size());
    if (digits.empty())
        return 1;
    if (digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = std::stoi(digits);
    return n >= 2 ? n : 0;
}

// The existing copy of the file name in folder dfd that holds bytes, the
// lowest numbered; empty when there is none. Only regular files are read.
std::string SameBadCopy(int dfd, const std::string &name, const std::string &bytes) {
    std::map<int, std::string> copies; // number -> entry, as KvResolvePath picks among cases
    if (DIR *d = KvListFolder(dfd)) {
        while (const dirent *e = ::readdir(d)) {
            const int n = BadCopyNumber(e->d_name, name);
            if (n > 0 && (copies[n].empty() || copies[n] > e->d_name))
                copies[n] = e->d_name;
        }
        ::closedir(d);
    }
    for (const auto &[n, entry] : copies) {
        const int fd = ::openat(dfd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        std::string held;
        const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          ReadFd(fd, held, bytes.size()) && held == bytes;
        ::close(fd);
        if (same)
            return entry;
    }
    return std::string();
}
} // namespace

namespace {
// bytes made whole at name in the folder dfd, a name that must be new: written
// and synced under a temporary name made exclusively there, then linked to
// name, which fails where anything took it meanwhile (never through a link).
// Where the file system has no hard links, renamed there without replacing.
// 0, or the errno of the step that failed (EEXIST: the name is taken).
int PlaceNewWhole(int dfd, const std::string &name, const std::string &bytes, mode_t mode) {
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = TempNameFor(name);
        fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ok = CloseKeepingError(fd, ok, err);
    if (ok && ::linkat(dfd, tmp.c_str(), dfd, name.c_str(), 0) != 0) {
        err = errno;
        ok = (err == EPERM || err == EOPNOTSUPP || err == EMLINK) &&
             ::renameat2(dfd, tmp.c_str(), dfd, name.c_str(), RENAME_NOREPLACE) == 0;
        if (!ok && err != EEXIST && errno == EEXIST)
            err = EEXIST;
        if (ok)
            return 0; // the temporary's name went with it
    }
    ::unlinkat(dfd, tmp.c_str(), 0);
    return ok ? 0 : (err ? err : EIO);
}

// A new copy name beside the file name in folder dfd, made exclusively there
// (never through a link: any entry there, a link to nothing too, is taken),
// holding bytes with no more than mode; "" where none could be made whole.
std::string MakeBadCopy(int dfd, const std::string &name, const std::string &bytes, mode_t mode) {
    std::string made;
    for (int i = 1; made.empty() && i <= kMaxBadCopies; ++i) {
        const std::string copy = name + ".bad" + (i == 1 ? std::string() : std::to_string(i));
        if (KvMatchCaseIn(dfd, copy) != copy)
            continue; // taken in another case
        // Any entry is taken (a link to nothing too); a folder there stops the copy
        // as a copy that cannot be written does.
        struct stat there {};
        if (::fstatat(dfd, copy.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(there.st_mode))
                break;
            continue;
        }
        const int placed = PlaceNewWhole(dfd, copy, bytes, mode & 0666);
        if (placed == EEXIST)
            continue; // taken since the look
        if (placed == 0)
            made = copy;
        break;
    }
    if (!made.empty())
        SyncDirFd(dfd);
    return made;
}
} // namespace

std::string KvKeepBadCopy(const std::string &pathIn) {
    const std::string path = KvResolvePath(KvWorkFilePath(pathIn.c_str()));
    // Read only through a link that may be followed, and only a regular file;
    // kept as a record: within what a record's write may hold. The copy is
    // made in the folder the walk found the file in.
    const KvPlace place = KvWalkTo(path, KvWalkOp::Read);
    if (!KvMayChange(place))
        return std::string(); // nothing is written there: no copy is needed
    const int fd = KvOpenPlace(place, O_RDONLY);
    if (fd < 0)
        return std::string();
    std::string bytes;
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && ReadFd(fd, bytes, RecordLimit(place.name));
    ::close(fd);
    if (!read)
        return std::string();
    if (std::string same = SameBadCopy(place.dirFd, place.name, bytes); !same.empty())
        return place.dir + same; // kept already: one copy of one content
    // No wider than the file read (a hard link's mode is its file's).
    const std::string made = MakeBadCopy(place.dirFd, place.name, bytes, st.st_mode);
    return made.empty() ? made : place.dir + made;
}

int RemoveFile_InWorkPath(const char *name) {
    return name && *name && KvRemoveName(name) ? 1 : 0;
}
