// What this user can see of another process, from /proc.
#include "folderkit/process_seen.h"

#include "folderkit/fd_io.h"
#include "folderkit/file_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// A /proc or system text of a few lines: its stat line, its command name, the boot time's table,
// the machine's and the boot's ids.
constexpr size_t kProcTextMax = 64 * 1024;

std::string ReadProc(const std::string &path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    if (!KvReadWholeFd(fd, text, kProcTextMax))
        text.clear();
    ::close(fd);
    return text;
}

std::string BaseName(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of the program's file, "" where its link cannot be read.
std::string ExeOf(const std::string &proc) {
    char buf[4096];
    const ssize_t n = ::readlink((proc + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)"; // a program replaced while it runs
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return BaseName(path);
}

std::string CommOf(const std::string &proc) {
    std::string comm = ReadProc(proc + "/comm");
    if (comm.empty() || comm.back() != '\n')
        return std::string();
    comm.pop_back();
    return comm;
}

// The boot time, seconds since 1970 ("btime" of /proc/stat); -1 where unread.
long long BootTime() {
    const std::string text = ReadProc("/proc/stat");
    const size_t at = text.find("\nbtime ");
    if (at == std::string::npos)
        return -1;
    char *end = nullptr;
    const long long t = std::strtoll(text.c_str() + at + 7, &end, 10);
    return end && *end == '\n' && t > 0 ? t : -1;
}

// Its start in seconds since 1970, from field 22 of its stat line (clock ticks after boot),
// counted after the command name's closing parenthesis (the name may hold blanks and ')').
long long StartTimeOf(const std::string &proc) {
    const std::string stat = ReadProc(proc + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    size_t at = close + 1;
    for (int field = 3; field < 22; ++field) { // at the blank before field 3: on to 22's
        at = stat.find(' ', at + 1);
        if (at == std::string::npos)
            return -1;
    }
    char *end = nullptr;
    const unsigned long long ticks = std::strtoull(stat.c_str() + at + 1, &end, 10);
    const long hz = ::sysconf(_SC_CLK_TCK);
    const long long boot = BootTime();
    if (!end || (*end != ' ' && *end != '\n') || hz <= 0 || boot < 0 ||
        ticks / static_cast<unsigned long long>(hz) >
            static_cast<unsigned long long>(LLONG_MAX / 2))
        return -1;
    return boot + static_cast<long long>(ticks / static_cast<unsigned long long>(hz));
}
} // namespace

KvProcessSeen KvSeeProcess(long long pid) {
    KvProcessSeen seen;
    if (pid <= 0 || pid > INT_MAX)
        return seen;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return seen;
    struct stat st {};
    if (::stat(proc.c_str(), &st) != 0) {
        const bool signalled = ::kill(static_cast<pid_t>(pid), 0) == 0;
        const int err = signalled ? 0 : errno;
        if (err == ESRCH)
            return seen; // it ended meanwhile
        // It runs (kill found it) but /proc shows no folder of it to this user. Whose it is, the
        // kernel says by whether this user may signal it: EPERM, another user's. Any other refusal
        // (a security module's EACCES) says nothing of whose it is: counted as this user's own.
        struct stat self {};
        seen.state =
            ::stat("/proc/self", &self) == 0 ? KvProcessState::Hidden : KvProcessState::Runs;
        seen.signalled = err != EPERM;
        return seen;
    }
    seen.state = KvProcessState::Runs;
    seen.owner = st.st_uid;
    seen.startTime = StartTimeOf(proc);
    const std::string theirExe = ExeOf(proc), ourExe = ExeOf("/proc/self");
    if (!theirExe.empty() && !ourExe.empty()) {
        seen.program = theirExe == ourExe ? KvProgramSeen::Ours : KvProgramSeen::Other;
    } else {
        const std::string theirs = CommOf(proc), ours = CommOf("/proc/self");
        if (!theirs.empty() && !ours.empty())
            seen.program = theirs == ours ? KvProgramSeen::Ours : KvProgramSeen::Other;
    }
    return seen;
}

namespace {
// Tests only: a file whose lines the next reads miss.
unsigned long long g_missedDev = 0, g_missedIno = 0;
int g_missedReads = 0;
// Tests only: a file the next reads show held by another process than its holder's.
unsigned long long g_staleDev = 0, g_staleIno = 0;
long long g_stalePid = 0;
int g_staleReads = 0;

// The key of a file's lines: its device as /proc/locks writes it (major and minor), its inode.
std::pair<unsigned long long, unsigned long long> FileKey(unsigned long long dev,
                                                          unsigned long long ino) {
    return {makedev(major(dev), minor(dev)), ino};
}

// A file held but named by no line is read for again this many times a pass, and not once the
// pass has spent this long reading again.
constexpr int kRereads = 3;
constexpr std::chrono::milliseconds kRereadTime(500);
constexpr std::chrono::milliseconds kRereadPause(5);

// Tests and benchmarks only: how many times /proc/locks was opened.
std::atomic<long long> g_locksOpened{0};

// /proc/locks is read this much at a time; a line longer than kLockLineMax is no lock's.
constexpr size_t kLocksBlock = 1024 * 1024;
constexpr size_t kLockLineMax = 255;
} // namespace

// A line "1: FLOCK  ADVISORY  WRITE 4242 08:02:131 0 EOF" (device numbers in hex); a waiter's
// line ("1: -> FLOCK …") does not scan. Read in blocks of kLocksBlock: the kernel gives each
// read as many whole lines as fit, so a table of tens of thousands of locks takes a few reads
// (small reads let a line slip by while locks change between them, and cost a system call each).
KvFlockTable KvFlockTable::Read() {
    ++g_locksOpened;
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return KvFlockTable();
    KvFlockTable table = ReadFrom(fd, kLocksBlock);
    ::close(fd);
    return table;
}

KvFlockTable KvFlockTable::ReadFrom(int fd, size_t blockSize) {
    KvFlockTable table;
    blockSize = std::max<size_t>(blockSize, 1);
    const bool miss = g_missedReads > 0, stale = g_staleReads > 0;
    if (miss)
        --g_missedReads;
    if (stale)
        --g_staleReads;
    const auto parse = [&](const char *line) {
        char type[16], rw[16];
        long long pid = 0;
        unsigned maj = 0, min = 0;
        unsigned long long ino = 0;
        if (std::sscanf(line, "%*d: %15s %*15s %15s %lld %x:%x:%llu", type, rw, &pid, &maj, &min,
                        &ino) != 6 ||
            std::strcmp(type, "FLOCK") != 0 || pid <= 0 || pid > INT_MAX)
            return;
        const auto key = FileKey(makedev(maj, min), ino);
        if ((miss && key == FileKey(g_missedDev, g_missedIno)) ||
            (stale && key == FileKey(g_staleDev, g_staleIno)))
            return;
        table.files_[key].push_back({pid, std::strcmp(rw, "WRITE") == 0});
    };
    const std::unique_ptr<char[]> block(new char[blockSize + kLockLineMax + 1]);
    size_t kept = 0;       // the start of a line the last block cut, moved to the front
    bool skipping = false; // within a line longer than any lock's: skipped to its end
    for (;;) {
        const ssize_t n = ::read(fd, block.get() + kept, blockSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const size_t end = kept + static_cast<size_t>(n);
        size_t at = 0;
        for (;;) {
            char *const nl = static_cast<char *>(std::memchr(block.get() + at, '\n', end - at));
            if (!nl)
                break;
            *nl = '\0';
            if (!skipping && static_cast<size_t>(nl - block.get()) - at < kLockLineMax)
                parse(block.get() + at);
            skipping = false;
            at = static_cast<size_t>(nl - block.get()) + 1;
        }
        kept = end - at;
        if (kept >= kLockLineMax) // no lock's line is this long: the rest of it is skipped
            skipping = true, kept = 0;
        else
            std::memmove(block.get(), block.get() + at, kept);
    }
    if (stale)
        table.files_[FileKey(g_staleDev, g_staleIno)] = {{g_stalePid, true}};
    return table;
}

const std::vector<KvLockHolder> *KvFlockTable::Find(unsigned long long dev,
                                                    unsigned long long ino) const {
    const auto it = files_.find(FileKey(dev, ino));
    return it == files_.end() ? nullptr : &it->second;
}

void KvFlockTable::Merge(KvFlockTable &&later) {
    for (auto &[key, holders] : later.files_)
        files_[key] = std::move(holders);
}

namespace {
// Tests only: files of a stat device named by another in /proc/locks.
unsigned long long g_seamStatDev = 0, g_seamLocksDev = 0;
// Tests only: a line every read of a pass shows.
unsigned long long g_addedDev = 0, g_addedIno = 0;
long long g_addedPid = 0;
} // namespace

KvFlockTable KvFlockLook::Read(bool &stale) {
    stale = g_staleReads > 0;
    KvFlockTable table = KvFlockTable::Read();
    ++reads_;
    if (g_seamStatDev != 0) {
        KvFlockTable named;
        for (auto &[key, holders] : table.files_)
            named.files_[key.first == FileKey(g_seamStatDev, 0).first
                             ? FileKey(g_seamLocksDev, key.second)
                             : key] = std::move(holders);
        table = std::move(named);
    }
    if (g_addedPid > 0)
        table.files_[FileKey(g_addedDev, g_addedIno)].push_back({g_addedPid, true});
    return table;
}

std::vector<KvLockHolder> KvFlockLook::HoldersOfHeld(unsigned long long dev, unsigned long long ino,
                                                     unsigned long long statDev) {
    if (!read_) {
        read_ = true;
        // A lock of this process's own for the first read: an unnamed file's, held while it lasts.
        const int own = ::memfd_create("kv-lock-look", MFD_CLOEXEC);
        struct stat st {};
        const bool mine =
            own >= 0 && ::flock(own, LOCK_EX | LOCK_NB) == 0 && ::fstat(own, &st) == 0;
        const auto showsOwn = [&] {
            const std::vector<KvLockHolder> *h = table_.Find(st.st_dev, st.st_ino);
            return h && std::any_of(h->begin(), h->end(),
                                    [](const KvLockHolder &l) { return l.pid == ::getpid(); });
        };
        ReadAgain();
        // A read made while other locks change may miss this one: looked for again, once.
        bool stale = false;
        if (mine && !showsOwn())
            table_.Merge(Read(stale));
        blind_ = mine && !showsOwn();
        if (own >= 0)
            ::close(own);
        if (blind_)
            table_ = KvFlockTable();
    }
    return Look(dev, ino, statDev);
}

std::vector<KvLockHolder> KvFlockLook::HoldersSince(unsigned long long dev, unsigned long long ino,
                                                    unsigned long long opened,
                                                    unsigned long long statDev) {
    if (!read_ || blind_)
        return HoldersOfHeld(dev, ino, statDev);
    if (!ReadSince(opened))
        ReadAgain();
    return Look(dev, ino, statDev);
}

void KvFlockLook::ReadAgain() {
    if (blind_)
        return;
    bool stale = false;
    table_ = Read(stale);
    tableRead_ = stale ? 0 : reads_; // a stale one counts as older than every file
}

unsigned long long KvFlockLook::DeviceOf(int fd, unsigned long long statDev) {
    const auto it = devices_.find(statDev);
    if (it != devices_.end())
        return it->second;
    return devices_[statDev] = KvFlockDevice(fd);
}

std::vector<KvLockHolder> KvFlockLook::Look(unsigned long long dev, unsigned long long ino,
                                            unsigned long long statDev) {
    if (blind_)
        return {};
    const std::vector<KvLockHolder> *found = table_.Find(dev, ino);
    while (!found && rereads_ < kRereads && rereading_ < kRereadTime) {
        ++rereads_;
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kRereadPause);
        bool stale = false;
        table_.Merge(Read(stale));
        rereading_ += std::chrono::steady_clock::now() - start;
        found = table_.Find(dev, ino);
    }
    std::vector<KvLockHolder> holders = found ? *found : std::vector<KvLockHolder>();
    if (statDev == 0 || statDev == dev)
        return holders;
    // Lines of this inode may be another subvolume's or a snapshot's file.
    std::vector<KvLockHolder> its;
    for (KvLockHolder h : holders) {
        if (!h.write)
            continue;
        switch (Proves(h.pid, statDev, ino)) {
        case KvHoldProof::Holds:
            its.push_back(h);
            break;
        case KvHoldProof::Unreadable:
            h.confirmed = false;
            its.push_back(h);
            break;
        case KvHoldProof::Not:
            break;
        }
    }
    return its;
}

KvFlockHolderSeen KvFlockLook::HolderOf(unsigned long long dev, unsigned long long ino,
                                        unsigned long long locksDev) {
    KvFlockHolderSeen found;
    int rank = 0; // exclusive before shared, confirmed before not
    for (const KvLockHolder &h : HoldersOfHeld(locksDev, ino, dev)) {
        const int r = (h.write ? 2 : 0) + (h.confirmed ? 1 : 0);
        if (h.pid != ::getpid() && r > rank)
            rank = r, found = {h.pid, h.confirmed};
    }
    return found;
}

namespace {
// The decimal number at `at` of line l, at most max, and `at` past it; false where there is none
// or it is out of range.
bool ScanNumber(std::string_view l, size_t &at, unsigned long long max, unsigned long long &v) {
    const size_t from = at;
    v = 0;
    for (; at < l.size() && l[at] >= '0' && l[at] <= '9'; ++at) {
        const unsigned digit = static_cast<unsigned>(l[at] - '0');
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    return at > from;
}

bool Skip(std::string_view l, size_t &at, char c) {
    return at < l.size() && l[at++] == c;
}
} // namespace

KvMountSeen KvMountInText(std::string_view mounts, long long mnt) {
    KvMountSeen seen;
    for (size_t line = 0; mnt >= 0 && line < mounts.size();) {
        size_t next = mounts.find('\n', line);
        if (next == std::string_view::npos)
            next = mounts.size();
        const std::string_view l = mounts.substr(line, next - line);
        line = next + 1;
        size_t at = 0;
        unsigned long long id = 0, parent = 0, maj = 0, min = 0;
        if (!ScanNumber(l, at, LLONG_MAX, id) || !Skip(l, at, ' ') ||
            !ScanNumber(l, at, LLONG_MAX, parent) || !Skip(l, at, ' ') ||
            !ScanNumber(l, at, UINT_MAX, maj) || !Skip(l, at, ':') ||
            !ScanNumber(l, at, UINT_MAX, min) || id != static_cast<unsigned long long>(mnt))
            continue;
        seen.found = true;
        seen.dev = makedev(static_cast<unsigned>(maj), static_cast<unsigned>(min));
        // Blanks in the paths are written as \040: " - " is the separator alone.
        const size_t dash = l.find(" - ", at);
        if (dash != std::string_view::npos) {
            const std::string_view rest = l.substr(dash + 3);
            seen.type = std::string(rest.substr(0, rest.find(' ')));
        }
        return seen;
    }
    return seen;
}

KvMountSeen KvMountOf(int fd) {
    const std::string info = ReadProc("/proc/self/fdinfo/" + std::to_string(fd));
    const size_t at = info.find("\nmnt_id:");
    if (at == std::string::npos)
        return {};
    char *end = nullptr;
    const long long mnt = std::strtoll(info.c_str() + at + 8, &end, 10);
    if (!end || *end != '\n' || mnt < 0)
        return {};
    std::string mounts;
    const int mfd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mfd < 0)
        return {};
    const bool read = KvReadWholeFd(mfd, mounts, 64 * 1024 * 1024);
    ::close(mfd);
    return read ? KvMountInText(mounts, mnt) : KvMountSeen{};
}

unsigned long long KvFlockDevice(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    if (g_seamStatDev != 0 && st.st_dev == g_seamStatDev)
        return g_seamLocksDev;
    const KvMountSeen mount = KvMountOf(fd);
    return mount.found ? mount.dev : st.st_dev;
}

namespace {
// Tests only: a process whose fdinfo files cannot be read.
long long g_fdinfoHiddenOf = 0;
} // namespace

long long KvParentAsProcNamesIt() {
    // "pid (comm) state ppid …": the name may hold blanks and ')'.
    const std::string stat = ReadProc("/proc/self/stat");
    const size_t close = stat.rfind(')');
    long long ppid = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %*c %lld", &ppid) != 1 || ppid < 0)
        return 0;
    return ppid;
}

KvHoldProof KvFlockLook::Proves(long long pid, unsigned long long dev, unsigned long long ino) {
    if (pid <= 0 || pid > INT_MAX)
        return KvHoldProof::Unreadable;
    const std::string proc = "/proc/" + std::to_string(pid);
    const auto key = std::make_pair(dev, ino);
    auto it = descriptors_.find(pid);
    // Read once a pass; again where they lack the file and /proc/locks was read after them (a line
    // of a file opened since).
    if (it == descriptors_.end() ||
        (it->second.readable && !it->second.files.count(key) && it->second.read < reads_)) {
        ++descriptorReads_;
        Descriptors d;
        d.read = reads_;
        if (DIR *fds = ::opendir((proc + "/fd").c_str())) {
            d.readable = true;
            while (const struct dirent *e = ::readdir(fds)) {
                struct stat st {};
                if (e->d_name[0] != '.' && ::stat((proc + "/fd/" + e->d_name).c_str(), &st) == 0)
                    d.files[{st.st_dev, st.st_ino}].push_back(e->d_name);
            }
            ::closedir(fds);
        }
        it = descriptors_.insert_or_assign(pid, std::move(d)).first;
    }
    if (!it->second.readable)
        return KvHoldProof::Unreadable;
    const auto file = it->second.files.find(key);
    if (file == it->second.files.end())
        return KvHoldProof::Not;
    KvHoldProof proof = KvHoldProof::Not;
    for (const std::string &n : file->second) {
        // "lock:\t1: FLOCK  ADVISORY  WRITE 4242 00:29:257 0 EOF"; never empty where it is read
        const std::string info =
            pid == g_fdinfoHiddenOf ? std::string() : ReadProc(proc + "/fdinfo/" + n);
        if (info.empty()) { // this very file's description, whose locks cannot be seen
            proof = KvHoldProof::Unreadable;
            continue;
        }
        for (size_t at = info.find("lock:"); at != std::string::npos;
             at = info.find("lock:", at + 5)) {
            char type[16], rw[16];
            if (std::sscanf(info.c_str() + at, "lock: %*d: %15s %*15s %15s", type, rw) == 2 &&
                std::strcmp(type, "FLOCK") == 0 && std::strcmp(rw, "WRITE") == 0)
                return KvHoldProof::Holds;
        }
    }
    return proof;
}

void KvHideFdinfoOf(long long pid) {
    g_fdinfoHiddenOf = pid;
}

std::string KvUnconfirmedHolderWords(const std::string &lock, long long pid,
                                     const KvProcessSeen &seen) {
    const std::string who = seen.program == KvProgramSeen::Ours && seen.owner >= 0
                                ? KvUserWords(static_cast<unsigned>(seen.owner)) + "的KV（进程号" +
                                      std::to_string(pid) + "）"
                                : KvProcessWords(pid, seen.owner);
    return who + "锁住了这个文件系统上一个与" + lock + "编号（inode）相同的文件，那可能就是" +
           lock + "，也可能是另一个子卷或快照中的文件（本用户看不到那个进程打开的文件，无法确认）";
}

std::string KvUserWords(unsigned uid) {
    return uid == ::geteuid() ? "本用户（“" + KvUserName(uid) + "”）自己"
                              : "用户“" + KvUserName(uid) + "”";
}

std::string KvProcessWords(long long pid, long long owner) {
    const std::string number = "进程号" + std::to_string(pid);
    return owner >= 0 ? KvUserWords(static_cast<unsigned>(owner)) + "的进程（" + number + "）"
                      : "一个看不出属于哪个用户的进程（" + number + "）";
}

std::string KvLockHolderWords(const std::string &lock, long long pid, const KvProcessSeen &seen) {
    const std::string number = "进程号" + std::to_string(pid);
    if (seen.state == KvProcessState::Gone)
        return lock + "的锁被一个已经结束的进程（" + number + "）留给了别的进程";
    if (seen.state == KvProcessState::Hidden)
        return lock + "正被" + number + "占用，系统不让本用户查看这个进程（hidepid）" +
               (seen.signalled ? "：它是本用户自己的进程，可能是本用户的另一个KV"
                               : "：它是另一个用户的进程，可能是那个用户的KV");
    return lock + "正被" + KvProcessWords(pid, seen.owner) + "占用";
}

long long KvFlockTableOpens() {
    return g_locksOpened;
}

void KvHideFlockLines(unsigned long long dev, unsigned long long ino, int reads) {
    g_missedDev = dev;
    g_missedIno = ino;
    g_missedReads = reads;
}

void KvSeeFlockDeviceAs(unsigned long long statDev, unsigned long long locksDev) {
    g_seamStatDev = statDev;
    g_seamLocksDev = locksDev;
}

void KvAddFlockLine(unsigned long long dev, unsigned long long ino, long long pid) {
    g_addedDev = dev;
    g_addedIno = ino;
    g_addedPid = pid;
}

void KvShowStaleFlockHolder(unsigned long long dev, unsigned long long ino, long long pid,
                            int reads) {
    g_staleDev = dev;
    g_staleIno = ino;
    g_stalePid = pid;
    g_staleReads = reads;
}

namespace {
// The first line of a small system file, blanks around it cut; "" where it cannot be read.
std::string FirstLineOf(const char *path) {
    std::string text = ReadProc(path);
    text = text.substr(0, text.find('\n'));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}
} // namespace

std::string KvHostName() {
    struct utsname u {};
    return ::uname(&u) == 0 ? std::string(u.nodename) : std::string();
}

namespace {
// Tests only: the files the machine's ids are read from.
std::string g_etcMachineId = "/etc/machine-id", g_dbusMachineId = "/var/lib/dbus/machine-id";
} // namespace

std::string KvMachineId() {
    std::string id = FirstLineOf(g_etcMachineId.c_str());
    if (id.empty())
        id = FirstLineOf(g_dbusMachineId.c_str());
    return id;
}

std::string KvDbusMachineId() {
    return FirstLineOf(g_dbusMachineId.c_str());
}

bool KvIsThisMachineId(const std::string &machineId, const std::string &bootId) {
    if (machineId.empty())
        return false;
    const std::string etc = FirstLineOf(g_etcMachineId.c_str());
    if (!etc.empty() && machineId == etc)
        return true;
    return machineId == KvDbusMachineId() && !bootId.empty() && bootId == KvBootId();
}

void KvSetMachineIdFiles(const std::string &etc, const std::string &dbus) {
    g_etcMachineId = etc.empty() ? "/etc/machine-id" : etc;
    g_dbusMachineId = dbus.empty() ? "/var/lib/dbus/machine-id" : dbus;
}

std::string KvBootId() {
    return FirstLineOf("/proc/sys/kernel/random/boot_id");
}
