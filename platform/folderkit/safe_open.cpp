#include "folderkit/safe_open.h"
#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"
#include "folderkit/file_ops.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kMaxLinkHops = 40;        // as the kernel's limit on links in one lookup
constexpr int kMaxDepth = PATH_MAX / 2; // folders above one another, as one path can name them

// The folder above dir, as text: the walk splices in every link it meets, so
// the text holds no link and ".." undoes the last name.
std::string Parent(const std::string &dir) {
    if (dir == "/")
        return dir;
    const bool up = dir.size() >= 3 && dir.compare(dir.size() - 3, 3, "../") == 0 &&
                    (dir.size() == 3 || dir[dir.size() - 4] == '/');
    if (dir.empty() || up)
        return dir + "../";
    const size_t slash = dir.rfind('/', dir.size() - 2);
    return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

std::deque<std::string> Names(const std::string &path) {
    std::deque<std::string> names;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        names.push_back(path.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

std::string DirPart(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A folder's path as a text names it: without its closing '/'.
std::string FolderText(const std::string &dir) {
    if (dir.empty())
        return ".";
    return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

bool SameFolded(const char *a, const std::string &b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (KvFoldedChar(a[i]) != KvFoldedChar(b[i]))
            return false;
    return !a[i] && i == b.size();
}

// A link of another user's on the road, and the folders entered after it
// (seen[from] on): its maker must be able to do what is done through it.
struct Maker {
    uid_t uid;
    std::string link, to;
    size_t from;
    struct stat folder; // the folder the link lies in
    std::string folderPath;
};

// A folder the road entered while a maker's link lay behind it.
struct Seen {
    struct stat st;
    KvAccessAcl acl;
    std::string path;
};

void (*g_afterWalk)() = nullptr;
void (*g_beforeList)() = nullptr;

using kv_file::SameFile;

// The folder open in fd is one `is` knows by its status, or, with above, lies anywhere under one:
// the folders above it are looked at up to the root, each by device and inode.
template <class Is> bool InFolderOf(int fd, bool above, const Is &is) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    int up = -1;
    bool in = is(st);
    for (int depth = 0; !in && above && depth < kMaxDepth; ++depth) {
        const int next = ::openat(up >= 0 ? up : fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        KvCloseFd(up);
        up = next;
        struct stat at {};
        if (up < 0 || ::fstat(up, &at) != 0 || SameFile(at, st))
            break; // the root, or a folder above that cannot be looked at
        st = at;
        in = is(st);
    }
    KvCloseFd(up);
    return in;
}

// The folder open in fd is the folder of the project opened for looking only, or, with above, lies
// anywhere under it.
bool InLookOnlyProject(int fd, bool above) {
    return KvOpenedWorkDirLookOnly() && InFolderOf(fd, above, [](const struct stat &st) {
               return KvIsLookOnlyDir(st.st_dev, st.st_ino);
           });
}

// The project's folder, noted as opened: its device and inode, where known.
struct ProjectFolder {
    bool known = false;
    unsigned long long dev = 0, ino = 0;
    ProjectFolder() { known = KvOpenedWorkDirId(G_strWorkPath, dev, ino); }
    bool Holds(int fd, bool above) const {
        return known && InFolderOf(fd, above, [this](const struct stat &st) {
                   return static_cast<unsigned long long>(st.st_dev) == dev &&
                          static_cast<unsigned long long>(st.st_ino) == ino;
               });
    }
};
} // namespace

DIR *KvListFolder(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d && listFd >= 0)
        ::close(listFd);
    return d;
}

std::string KvMatchCaseIn(int dirFd, const std::string &name) {
    DIR *d = KvListFolder(dirFd);
    if (!d)
        return name;
    std::string best;
    while (const dirent *e = ::readdir(d))
        if (SameFolded(e->d_name, name) && (best.empty() || best > e->d_name))
            best = e->d_name;
    ::closedir(d);
    return best.empty() ? name : best;
}

int KvOpenWalkStart(const std::string &path, int flags, std::string &name) {
    const std::string dir = DirPart(path);
    name = path.substr(dir.size());
    // A path under the work path, at any depth, walks from the held folder.
    for (size_t slash = path.find('/'); slash != std::string::npos && slash < dir.size();
         slash = path.find('/', slash + 1)) {
        const std::string head = path.substr(0, slash + 1);
        const int held = KvOpenedWorkDirFd(head);
        if (held == -2)
            continue;
        if (held == -1) {
            errno = ENOENT; // the project's folder is not held: nothing is done in it
            return -1;
        }
        name = path.substr(head.size());
        return ::openat(held, ".", flags | O_DIRECTORY | O_CLOEXEC);
    }
    return ::open(dir.empty() ? "." : dir.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
}

void KvSetAfterWalkHook(void (*hook)()) {
    g_afterWalk = hook;
}

void KvSetBeforeListHook(void (*hook)()) {
    g_beforeList = hook;
}

KvPlace::KvPlace(KvPlace &&o) noexcept {
    *this = std::move(o);
}

KvPlace &KvPlace::operator=(KvPlace &&o) noexcept {
    if (this != &o) {
        KvCloseFd(dirFd);
        dirFd = o.dirFd;
        o.dirFd = -1;
        dir = std::move(o.dir);
        name = std::move(o.name);
        exists = o.exists;
        st = o.st;
        linked = o.linked;
        othersLink = o.othersLink;
        lookOnly = o.lookOnly;
        inStartFolder = o.inStartFolder;
        inProject = o.inProject;
        cannot = o.cannot;
        atFolder = o.atFolder;
        barrier = std::move(o.barrier);
        barrierOwner = o.barrierOwner;
        makerUnknown = o.makerUnknown;
        linkFolderOwner = o.linkFolderOwner;
        linkFolderSticky = o.linkFolderSticky;
        linkFolder = std::move(o.linkFolder);
        err = o.err;
        refused = o.refused;
        link = std::move(o.link);
        linkOwner = o.linkOwner;
        leadsTo = std::move(o.leadsTo);
    }
    return *this;
}

KvPlace::~KvPlace() {
    KvCloseFd(dirFd);
}

namespace {
// One walk under way: the place reached so far, the names still to go, and the makers of the
// other users' links behind it with the folders entered since each.
struct Road {
    KvWalkOp op;
    bool followLast;
    KvGroupLists &groups;
    KvPlace p;
    std::deque<std::string> todo;
    std::vector<Maker> makers;
    std::vector<Seen> seen;
    const ProjectFolder project;
    const uid_t self = ::geteuid();
    int hops = 0;

    Road(KvWalkOp walkOp, bool followsLast, KvGroupLists &groupLists)
        : op(walkOp), followLast(followsLast), groups(groupLists) {}
    bool Fail(int err) {
        p.err = err;
        return false;
    }
    bool Begin(const std::string &path, struct stat &start, const uid_t *walker);
    bool NoteEntered();
    bool Enter(int fd, const std::string &dir);
    bool Step(std::string n);
    bool FollowLink(const std::string &n, const struct stat &st);
    void Refuse(const Maker &m, KvWant cannot, bool atFolder, const std::string &what, uid_t owner);
    bool JudgeMakers(const struct stat *file, const KvAccessAcl &acl, KvWant want);
    void JudgeLast(const std::string &n, const struct stat &st);
    bool JudgeFileItself(const std::string &n, const struct stat &st);
};

// Opens the folder the walk starts from (start: its status) and takes the names after it; where
// walker is given, that user is judged as a maker from here on.
bool Road::Begin(const std::string &path, struct stat &start, const uid_t *walker) {
    std::string rest;
    p.dirFd = KvOpenWalkStart(path, O_PATH, rest);
    if (p.dirFd < 0 || ::fstat(p.dirFd, &start) != 0) {
        start = {};
        return Fail(errno);
    }
    p.dir = path.substr(0, path.size() - rest.size());
    p.lookOnly = InLookOnlyProject(p.dirFd, true);
    // A read is never refused for the lock: only the folder itself is looked at for it.
    p.inProject = project.Holds(p.dirFd, op != KvWalkOp::Read);
    todo = Names(rest);
    if (walker) {
        makers.push_back(Maker{*walker, path, std::string(), 0, start, FolderText(p.dir)});
        if (!NoteEntered())
            return Fail(errno);
    }
    return true;
}

// Notes the folder now in p.dirFd where a maker's link lies behind it.
bool Road::NoteEntered() {
    if (makers.empty())
        return true;
    Seen s{};
    if (::fstat(p.dirFd, &s.st) != 0)
        return false;
    s.acl = KvReadAccessAcl(p.dirFd, "");
    s.path = FolderText(p.dir);
    seen.push_back(std::move(s));
    return true;
}

// Enters the folder open in fd, whose path is dir: the road goes on from there. A road that once
// reached the folder of a project opened for looking only is that project's, wherever it goes on.
// A folder that could not be opened (fd below 0) ends the walk with the open's errno.
bool Road::Enter(int fd, const std::string &dir) {
    if (fd < 0)
        return Fail(errno);
    KvCloseFd(p.dirFd);
    p.dirFd = fd;
    p.dir = dir;
    p.lookOnly = p.lookOnly || InLookOnlyProject(fd, false);
    p.inProject = p.inProject || project.Holds(fd, false);
    return NoteEntered() || Fail(errno);
}

// Goes one name further; false where the walk ends (p then says where, or why not).
bool Road::Step(std::string n) {
    const bool last = todo.empty();
    if (n.empty() || n == "." || n == "..") {
        if (last)
            return Fail(EISDIR);
        if (n != "..")
            return true;
        return Enter(::openat(p.dirFd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC), Parent(p.dir));
    }
    struct stat st {};
    int rc = ::fstatat(p.dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    int err = rc == 0 ? 0 : errno;
    if (err == ENOENT && last && hops > 0) {
        // where a link leads, the name is matched without regard to case as any name is
        const std::string matched = KvMatchCaseIn(p.dirFd, n);
        if (matched != n) {
            n = matched;
            rc = ::fstatat(p.dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW);
            err = rc == 0 ? 0 : errno;
        }
    }
    if (err != 0) {
        if (err != ENOENT || !last)
            return Fail(err);
        // A name to make: each maker must be able to make it there itself.
        p.name = n;
        JudgeMakers(nullptr, KvAccessAcl(), op == KvWalkOp::Make ? KvWant::Write : KvWant::Search);
        return false;
    }
    if (S_ISLNK(st.st_mode) && !(last && !followLast))
        return FollowLink(n, st);
    if (last) {
        JudgeLast(n, st);
        return false;
    }
    return Enter(::openat(p.dirFd, n.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                 p.dir + n + "/");
}

// Splices in the names the link n (status st) holds; another user's link notes its maker, who
// must then be able to do what is done through it.
bool Road::FollowLink(const std::string &n, const struct stat &st) {
    if (++hops > kMaxLinkHops)
        return Fail(ELOOP);
    std::string to(PATH_MAX, '\0');
    const ssize_t got = ::readlinkat(p.dirFd, n.c_str(), to.data(), to.size());
    if (got <= 0 || static_cast<size_t>(got) >= to.size())
        return Fail(got < 0 ? errno : ENAMETOOLONG);
    to.resize(static_cast<size_t>(got));
    p.linked = true;
    if (st.st_uid != self && st.st_uid != 0) {
        // Another user's link: it carries its maker's rights only.
        p.othersLink = true;
        Maker m{st.st_uid, p.dir + n, to, seen.size(), {}, FolderText(p.dir)};
        if (::fstat(p.dirFd, &m.folder) != 0)
            return Fail(errno);
        makers.push_back(std::move(m));
        // a relative link is resolved from its own folder
        if (to[0] != '/' && !NoteEntered())
            return Fail(errno);
    }
    std::deque<std::string> along = Names(to);
    if (to[0] == '/') {
        along.pop_front();
        if (!Enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "/"))
            return false;
    }
    todo.insert(todo.begin(), along.begin(), along.end());
    return true;
}

void Road::Refuse(const Maker &m, KvWant cannot, bool atFolder, const std::string &what,
                  uid_t owner) {
    p.refused = KvRefusal::Link;
    p.link = m.link;
    p.linkOwner = m.uid;
    p.leadsTo = m.to;
    p.cannot = cannot;
    p.atFolder = atFolder;
    p.barrier = what;
    p.barrierOwner = owner;
    p.makerUnknown = !groups.Known(m.uid);
    p.linkFolderOwner = m.folder.st_uid;
    p.linkFolderSticky = (m.folder.st_mode & S_ISVTX) != 0;
    p.linkFolder = m.folderPath;
}

// Each maker must search every folder entered after its link and, where the road ends, do what
// is done: read or write the file (st, acl), or write in the final folder (file null). False,
// the place refused, where one may not.
bool Road::JudgeMakers(const struct stat *file, const KvAccessAcl &acl, KvWant want) {
    for (const Maker &m : makers) {
        for (size_t i = m.from; i < seen.size(); ++i)
            if (!KvUidMay(m.uid, seen[i].st, KvWant::Search, groups, seen[i].acl)) {
                Refuse(m, KvWant::Search, true, seen[i].path, seen[i].st.st_uid);
                return false;
            }
        if (file && !KvUidMay(m.uid, *file, want, groups, acl)) {
            Refuse(m, want, false, p.Path(), file->st_uid);
            return false;
        }
        if (!file && want == KvWant::Write && !seen.empty() &&
            !KvUidMay(m.uid, seen.back().st, KvWant::Write, groups, seen.back().acl)) {
            Refuse(m, KvWant::Write, true, seen.back().path, seen.back().st.st_uid);
            return false;
        }
    }
    return true;
}

// The last name, an entry that is there (st its own status): the makers are judged for what is
// done with it, and only a regular file is given to use.
void Road::JudgeLast(const std::string &n, const struct stat &st) {
    p.name = n;
    p.exists = true;
    p.st = st;
    if (!followLast) {
        // the entry itself, to remove: its folder must take that from each maker
        if (!JudgeMakers(nullptr, KvAccessAcl(), KvWant::Write))
            return;
    } else if (S_ISREG(st.st_mode)) {
        if (!makers.empty() && !JudgeFileItself(n, st))
            return;
    } else if (!JudgeMakers(nullptr, KvAccessAcl(), KvWant::Search)) {
        return;
    }
    if (S_ISDIR(st.st_mode))
        p.err = EISDIR;
    else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        p.refused = KvRefusal::NotRegular;
}

// Judges the makers for the regular file n by its own descriptor: owner, mode and list of one
// inode, the one KvOpenPlace then finds at the name or refuses.
bool Road::JudgeFileItself(const std::string &n, const struct stat &st) {
    const int fileFd = ::openat(p.dirFd, n.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat own {};
    const bool same = fileFd >= 0 && ::fstat(fileFd, &own) == 0 && SameFile(own, st);
    KvAccessAcl acl;
    if (same) {
        p.st = own;
        if (g_beforeList)
            g_beforeList();
        acl = KvReadAccessAcl(fileFd, "");
    }
    const int err = errno;
    if (fileFd >= 0)
        ::close(fileFd);
    if (!same)
        return Fail(fileFd < 0 ? err : ESTALE); // another file took the name meanwhile
    return JudgeMakers(&p.st, acl, op == KvWalkOp::Read ? KvWant::Read : KvWant::Write);
}

// The walk; start is the status of the folder it started from (all zero where none was opened).
// Where walker is given, that user is judged as a maker from the walk's start: every folder
// entered, and what is done at the end.
KvPlace Walk(const std::string &path, KvWalkOp op, bool followLast, struct stat &start,
             const uid_t *walker, KvGroupLists &groups) {
    Road road(op, followLast, groups);
    if (road.Begin(path, start, walker))
        while (!road.todo.empty()) {
            std::string n = std::move(road.todo.front());
            road.todo.pop_front();
            if (!road.Step(std::move(n)))
                break;
        }
    return std::move(road.p);
}
} // namespace

namespace {
KvPlace WalkFrom(const std::string &pathIn, KvWalkOp op, bool followLast, const uid_t *walker,
                 KvGroupLists &groups) {
    struct stat start {
    }, end{};
    KvPlace p = Walk(KvNormalizePath(pathIn), op, followLast, start, walker, groups);
    const bool started = S_ISDIR(start.st_mode);
    const bool ended = p.dirFd >= 0 && ::fstat(p.dirFd, &end) == 0;
    p.inStartFolder = started && ended && SameFile(start, end);
    if (p.lookOnly && op != KvWalkOp::Read)
        p.err = kKvErrLookOnly; // nothing of a project opened for looking only is changed
    if (g_afterWalk)
        g_afterWalk();
    return p;
}
} // namespace

KvPlace KvWalkTo(const std::string &pathIn, KvWalkOp op, bool followLast) {
    KvGroupLists groups; // looked up only where a maker is judged
    return WalkFrom(pathIn, op, followLast, nullptr, groups);
}

KvPlace KvWalkAs(const std::string &path, KvWalkOp op, uid_t uid, KvGroupLists &groups) {
    return WalkFrom(path, op, true, &uid, groups);
}

int KvPlace::Why() const {
    if (err)
        return err;
    return refused == KvRefusal::Link ? EACCES : refused == KvRefusal::NotRegular ? ENXIO : 0;
}

bool KvMayChange(const KvPlace &p) {
    if (p.lookOnly) {
        errno = kKvErrLookOnly;
        return false;
    }
    if (p.inProject && !KvWorkDirLockHolds()) {
        errno = kKvErrLockLost;
        return false;
    }
    return true;
}

int KvOpenPlace(const KvPlace &p, int flags, mode_t mode) {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) && !KvMayChange(p))
        return -1;
    if (!p.Usable()) {
        errno = p.Why();
        return -1;
    }
    if (!p.exists) {
        if (!(flags & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
        return ::openat(p.dirFd, p.name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    const int fd = ::openat(p.dirFd, p.name.c_str(),
                            (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW | O_NONBLOCK |
                                O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat now {};
    bool ok = ::fstat(fd, &now) == 0;
    int err = errno;
    if (ok && (!S_ISREG(now.st_mode) || !SameFile(now, p.st) || now.st_uid != p.st.st_uid ||
               (now.st_mode & 07777) != (p.st.st_mode & 07777))) {
        ok = false;
        err = ESTALE;
    }
    if (ok && (flags & O_TRUNC))
        ok = ::ftruncate(fd, 0) == 0;
    if (!ok) {
        err = err ? err : errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int KvOpenNoFollow(const std::string &path, int flags, KvPlace *found) {
    const KvWalkOp op = (flags & O_ACCMODE) == O_RDONLY ? KvWalkOp::Read
                        : (flags & O_CREAT)             ? KvWalkOp::Make
                                                        : KvWalkOp::Write;
    KvPlace p = KvWalkTo(path, op);
    const int fd = KvOpenPlace(p, flags);
    const int err = errno;
    if (found)
        *found = std::move(p);
    errno = err;
    return fd;
}

std::string KvRefusalText(const KvPlace &p) {
    switch (p.refused) {
    case KvRefusal::Link: {
        const std::string maker = KvUserName(p.linkOwner);
        std::string text = "符号链接 " + p.link + "（指向 " + p.leadsTo + "）属于 " + maker +
                           (p.makerUnknown ? "（本机不认识这个用户）" : "") + "，";
        if (p.cannot == KvWant::Search)
            text += "它的所有者不能进入它所经过的文件夹 " + p.barrier;
        else if (p.atFolder)
            text += "它的所有者不能在它所指的文件夹 " + p.barrier + " 中新建文件";
        else if (p.cannot == KvWant::Read)
            text += "它的所有者不能读取它所指的文件";
        else
            text += "它的所有者不能写入它所指的文件";
        text += "；本用户通过别人的链接只做链接的所有者自己也能做的事。";
        // Who may change that: whoever may give the maker the right, or remove the link. Where
        // the barrier is this user's, the link reaches for this user's own files: no right of
        // this user's is offered to its maker.
        if (p.barrierOwner == ::geteuid())
            text += "这个链接指向它的所有者不能去的地方，KV 没有跟随它；";
        else if (p.barrierOwner != p.linkOwner)
            text += KvUserName(p.barrierOwner) + " 可以给 " + maker + " 这个权限，";
        if (p.linkFolderSticky && p.linkFolderOwner == p.linkOwner)
            text += "只有 " + maker + " 能删除这个链接。\n";
        else if (p.linkFolderSticky)
            text += "只有 " + maker + " 或文件夹 " + p.linkFolder + " 的所有者 " +
                    KvUserName(p.linkFolderOwner) + " 能删除这个链接。\n";
        else
            text += "能写入文件夹 " + p.linkFolder + " 的用户都能删除这个链接。\n";
        return text;
    }
    case KvRefusal::NotRegular:
        return "这不是普通文件（可能是管道、设备或套接字），本用户不读写它。\n";
    case KvRefusal::None:
        break;
    }
    return std::string();
}
