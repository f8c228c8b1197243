// Names in a folder matched without regard to case: the existing entry a path
// names whatever its case, from one listing of its folder. Beneath the write
// failures' record (write_failure.cpp) and the streams (files.cpp); above the
// walk, whose start folder and listing it uses.
#include "folderkit.h"
#include "folderkit/fd_io.h"
#include "folderkit/file_ops.h"
#include "folderkit/process_seen.h"
#include "folderkit/safe_open.h"
#include "folderkit/write_kind.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace kv_file;

std::string KvFoldedName(const std::string &name) {
    std::string f = name;
    for (char &c : f)
        c = KvFoldedChar(c);
    return f;
}

namespace {

// The listings kept while a scope is alive: one per folder (by device and
// inode), each with a watch that reports every name made or removed there.
// Flat, for a folder of many thousand names: the names side by side in one
// buffer, each ended by a NUL, in no order; a name removed gives its place in
// the list to the last one.
struct FolderNames {
    struct Entry {
        uint32_t at;        // in text
        unsigned char size; // without its NUL (a name has at most NAME_MAX bytes)
        unsigned char type; // the listing's d_type; DT_UNKNOWN for one reported since
    };
    std::string text;
    std::vector<Entry> entries;
    size_t live = 0; // bytes of text the entries use
    // Where each name lies in entries, made once a folder of many names has
    // had many looked for (reports of names made and removed), so that a mass
    // removal costs no pass over the list for each name.
    std::unordered_map<std::string, size_t> at;
    size_t looked = 0;

    std::string_view Name(const Entry &e) const { return {text.data() + e.at, e.size}; }
    // False where the name cannot be kept (longer than a name may be, or past
    // what the list can hold): the listing is then not kept.
    bool Add(std::string_view name, unsigned char type) {
        if (name.size() > NAME_MAX || text.size() + name.size() + 1 > UINT32_MAX)
            return false;
        if (!at.empty())
            at.emplace(name, entries.size());
        entries.push_back(
            {static_cast<uint32_t>(text.size()), static_cast<unsigned char>(name.size()), type});
        text.append(name);
        text.push_back('\0');
        live += name.size() + 1;
        return true;
    }
    size_t Find(std::string_view name) {
        if (at.empty() && ++looked > 64 && entries.size() > 256)
            for (size_t i = 0; i < entries.size(); ++i)
                at.emplace(Name(entries[i]), i);
        if (!at.empty()) {
            const auto it = at.find(std::string(name));
            return it == at.end() ? entries.size() : it->second;
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].size == name.size() && Name(entries[i]) == name)
                return i;
        return entries.size();
    }
    void Remove(size_t i) {
        live -= entries[i].size + 1;
        if (!at.empty()) {
            at.erase(std::string(Name(entries[i])));
            if (i + 1 < entries.size())
                at[std::string(Name(entries.back()))] = i;
        }
        entries[i] = entries.back();
        entries.pop_back();
        if (text.size() > 4096 && text.size() > 2 * live)
            Compact();
    }
    void Compact() {
        std::string kept;
        kept.reserve(live);
        for (Entry &e : entries) {
            const size_t at = kept.size();
            kept.append(text, e.at, e.size + 1);
            e.at = at;
        }
        text = std::move(kept);
    }
};

struct Kept {
    std::mutex lock;
    int scopes = 0;
    int watchFd = -1; // inotify, non-blocking; -1 outside a scope or where it failed
    std::map<int, FolderNames> byWatch;             // watch descriptor -> its folder's names
    std::map<std::pair<dev_t, ino_t>, int> watchOf; // folder -> its watch descriptor
};

Kept &Listings() {
    static Kept *k = new Kept; // never destroyed: a scope may end at exit
    return *k;
}

void Forget(Kept &k, int wd) {
    k.byWatch.erase(wd);
    for (auto it = k.watchOf.begin(); it != k.watchOf.end();)
        it = it->second == wd ? k.watchOf.erase(it) : std::next(it);
}

// Every change reported since the last call, applied in order; a lost report
// (the queue overflowed) forgets every listing.
void TakeReports(Kept &k) {
    KvDrainInotify(k.watchFd, [&k](const inotify_event &e) {
        if (e.mask & IN_Q_OVERFLOW) {
            for (auto &[wd, names] : k.byWatch)
                ::inotify_rm_watch(k.watchFd, wd);
            k.byWatch.clear();
            k.watchOf.clear();
            return;
        }
        const auto it = k.byWatch.find(e.wd);
        if (it == k.byWatch.end())
            return;
        if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            Forget(k, e.wd);
            return;
        }
        if (e.len == 0)
            return;
        const std::string_view name(e.name);
        FolderNames &names = it->second;
        const size_t i = names.Find(name);
        if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
            if (i == names.entries.size() && !names.Add(name, DT_UNKNOWN)) {
                ::inotify_rm_watch(k.watchFd, e.wd);
                Forget(k, e.wd); // listed anew at its next use
            }
        } else if ((e.mask & (IN_DELETE | IN_MOVED_FROM)) && i < names.entries.size()) {
            names.Remove(i);
        }
    });
}

// The names of folder dirFd kept for the scope, listed at its first missing
// name; nullptr where it cannot be kept. The watch is set before the listing,
// so that a change made while it is read is applied after it.
const FolderNames *KeptNamesOf(Kept &k, int dirFd) {
    struct stat st {};
    if (k.watchFd < 0 || ::fstat(dirFd, &st) != 0)
        return nullptr;
    TakeReports(k);
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (const auto it = k.watchOf.find(key); it != k.watchOf.end())
        if (const auto kept = k.byWatch.find(it->second); kept != k.byWatch.end())
            return &kept->second;
    if (!KvReportsEveryChange(dirFd))
        return nullptr;
    const std::string self = "/proc/self/fd/" + std::to_string(dirFd);
    const int wd = ::inotify_add_watch(k.watchFd, self.c_str(),
                                       IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0)
        return nullptr;
    DIR *d = KvListFolder(dirFd);
    if (!d) {
        ::inotify_rm_watch(k.watchFd, wd);
        return nullptr;
    }
    // The folder's size is room enough for its names on most file systems:
    // what is reserved and never used costs nothing.
    FolderNames names;
    if (st.st_size > 0 && st.st_size < (off_t{1} << 26)) {
        names.text.reserve(static_cast<size_t>(st.st_size));
        names.entries.reserve(static_cast<size_t>(st.st_size) / 16);
    }
    bool whole = true;
    while (const dirent *e = ::readdir(d))
        whole = whole && names.Add(e->d_name, e->d_type);
    ::closedir(d);
    if (!whole) {
        ::inotify_rm_watch(k.watchFd, wd);
        Forget(k, wd);
        return nullptr;
    }
    Forget(k, wd); // a watch of the same folder under an old key
    k.byWatch[wd] = std::move(names);
    k.watchOf[key] = wd;
    TakeReports(k);
    const auto kept = k.byWatch.find(wd);
    return kept == k.byWatch.end() ? nullptr : &kept->second;
}

// A missing name resolved from the scope's listing of its folder: true with
// found set (name itself where no entry matches); false where the scope keeps
// no listing of it.
bool ResolveKept(int dirFd, const std::string &name, std::string &found) {
    Kept &k = Listings();
    std::lock_guard<std::mutex> g(k.lock);
    const FolderNames *names = KeptNamesOf(k, dirFd);
    if (!names)
        return false;
    // The lowest in byte order of the entries matching, as a listing gives it.
    const std::string folded = KvFoldedName(name);
    bool any = false;
    std::string_view lowest;
    for (const FolderNames::Entry &e : names->entries) {
        if (e.size != folded.size())
            continue;
        const std::string_view n = names->Name(e);
        if (KvStartsFolded(n, folded) && (!any || n < lowest)) {
            lowest = n;
            any = true;
        }
    }
    if (!any) {
        found = name;
        return true;
    }
    // The entry offered is looked at: one gone unreported is never given.
    struct stat st {};
    found = std::string(lowest);
    if (::fstatat(dirFd, found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (::fstat(dirFd, &st) == 0)
        if (const auto w = k.watchOf.find(std::make_pair(st.st_dev, st.st_ino));
            w != k.watchOf.end())
            Forget(k, w->second); // listed anew by the caller
    return false;
}
// The folder p's last name lies in (in the project, reached from the folder KV opened), open, where
// that name is missing there and so is matched without regard to case, name set to it; -1 where p
// serves as it is.
int FolderToMatchIn(const std::string &p, std::string &name) {
    int dfd = KvOpenWalkStart(p, O_PATH, name);
    if (dfd < 0)
        return -1;
    // From the project's held folder the name is the path under it: its last name is matched in
    // the sub-folder that path leads to, the folder p's text names.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        const int sub =
            ::openat(dfd, name.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(dfd);
        if (sub < 0)
            return -1;
        dfd = sub;
        name.erase(0, slash + 1);
    }
    struct stat st {};
    if (name.empty() || name == "." || name == ".." ||
        ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        ::close(dfd);
        return -1;
    }
    return dfd;
}
} // namespace

namespace {
// Tests only: the file system type every fd is taken to be of (0: its own).
unsigned long g_typeSeen = 0;
std::string g_mountTypeSeen;

} // namespace

void KvSetFileSystemTypeSeen(unsigned long type, const std::string &mountType) {
    g_typeSeen = type;
    g_mountTypeSeen = mountType;
}

std::string KvFuseTypeOf(int fd) {
    struct statfs fs {};
    if (g_typeSeen != 0)
        fs.f_type = static_cast<decltype(fs.f_type)>(g_typeSeen);
    else if (::fstatfs(fd, &fs) != 0)
        return {};
    if ((static_cast<unsigned long>(fs.f_type) & 0xffffffffUL) != FUSE_SUPER_MAGIC)
        return {};
    const std::string type = g_typeSeen != 0 ? g_mountTypeSeen : KvMountOf(fd).type;
    return type.compare(0, 4, "fuse") == 0 ? type : std::string("fuse");
}

namespace {
// Who changes the files of a file system: this machine's kernel alone, and so every change is
// reported to a watch here (inotify); also other machines, unseen here; or a layer stacked on
// another file system (an overlay, an encrypting or id-shifting layer), which reports only what is
// done through it, not what is done to the files below directly.
enum class ChangedBy { ThisKernel, OtherMachines, LayerBelow, Unknown };

ChangedBy WhoChanges(int fd) {
    struct statfs fs {};
    if (g_typeSeen != 0)
        fs.f_type = static_cast<decltype(fs.f_type)>(g_typeSeen);
    else if (::fstatfs(fd, &fs) != 0)
        return ChangedBy::Unknown;
    switch (static_cast<unsigned long>(fs.f_type) & 0xffffffffUL) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case V9FS_MAGIC:
    case FUSE_SUPER_MAGIC: // sshfs, virtiofs, GlusterFS…
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case 0x01161970UL: // GFS2
    case OCFS2_SUPER_MAGIC:
    case 0x73757245UL: // Coda
    case 0x564cUL:     // NCP
    case 0x0bd00bd0UL: // Lustre
    case 0x47504653UL: // GPFS
    case 0xaad7aaeaUL: // PanFS
    case 0x20030528UL: // OrangeFS
    case 0x19830326UL: // BeeGFS
    case 0x786f4256UL: // a virtual machine's shared folder (vboxsf)
    case 0x7c7c6673UL: // the same, of another hypervisor (prl_fs)
        return ChangedBy::OtherMachines;
    case OVERLAYFS_SUPER_MAGIC:
    case ECRYPTFS_SUPER_MAGIC:
    case 0x6a656a62UL: // shiftfs
        return ChangedBy::LayerBelow;
    default:
        return ChangedBy::ThisKernel;
    }
}
} // namespace

bool KvReportsEveryChange(int fd) {
    return WhoChanges(fd) == ChangedBy::ThisKernel;
}

bool KvChangedByOtherMachines(int fd) {
    const ChangedBy by = WhoChanges(fd);
    return by == ChangedBy::OtherMachines || by == ChangedBy::Unknown;
}

KvFolderNamesScope::KvFolderNamesScope() {
    Kept &k = Listings();
    std::lock_guard<std::mutex> g(k.lock);
    if (k.scopes++ == 0)
        k.watchFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

KvFolderNamesScope::KvFolderNamesScope(const KvFolderNamesScope &) : KvFolderNamesScope() {}

KvFolderNamesScope::~KvFolderNamesScope() {
    Kept &k = Listings();
    std::lock_guard<std::mutex> g(k.lock);
    if (--k.scopes > 0)
        return;
    if (k.watchFd >= 0)
        ::close(k.watchFd); // its watches go with it
    k.watchFd = -1;
    k.byWatch.clear();
    k.watchOf.clear();
}

std::string KvResolvePath(const std::string &path) {
    KvDirNames names; // one lookup: a listing made here lives as long as the call
    return names.Resolve(path);
}

std::string KvDirNames::Resolve(const std::string &path) {
    const std::string p = KvNormalizePath(path);
    if (p.empty())
        return p;
    const std::string dir = DirOf(p);
    std::string name;
    const int dfd = FolderToMatchIn(p, name);
    if (dfd < 0)
        return p;
    // A scope's listing of the folder, where one is kept, serves this one's
    // too: a run's check and its note list the folder once.
    std::string kept;
    if (dirs_.find(dir) == dirs_.end() && ResolveKept(dfd, name, kept)) {
        ::close(dfd);
        return dir + kept;
    }
    auto it = dirs_.find(dir);
    if (it == dirs_.end()) {
        it = dirs_.emplace(dir, std::map<std::string, std::string>()).first;
        if (DIR *d = KvListFolder(dfd)) {
            while (const dirent *e = ::readdir(d)) {
                std::string &best = it->second[KvFoldedName(e->d_name)];
                if (best.empty() || best > e->d_name)
                    best = e->d_name;
            }
            ::closedir(d);
        }
    }
    ::close(dfd);
    const auto found = it->second.find(KvFoldedName(name));
    return found == it->second.end() ? p : dir + found->second;
}

void KvForEachFolderEntry(int dirFd, std::string_view prefix,
                          const std::function<void(std::string_view, unsigned char)> &fn) {
    const std::string folded = KvFoldedName(std::string(prefix));
    {
        Kept &k = Listings();
        std::lock_guard<std::mutex> g(k.lock);
        if (const FolderNames *names = KeptNamesOf(k, dirFd)) {
            for (const FolderNames::Entry &e : names->entries)
                if (const std::string_view n = names->Name(e); KvStartsFolded(n, folded))
                    fn(n, e.type);
            return;
        }
    }
    if (DIR *d = KvListFolder(dirFd)) {
        while (const dirent *e = ::readdir(d))
            if (const std::string_view n = e->d_name; KvStartsFolded(n, folded))
                fn(n, e->d_type);
        ::closedir(d);
    }
}
