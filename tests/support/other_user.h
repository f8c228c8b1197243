// Test helper: code run by a child process of another user. The tests run as root in CI, which
// ignores file modes and the sticky bit; a child that drops to another uid meets them as a
// member of a shared folder does.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv_user {

// A process number no process has, for a lock's or temporary's text naming a KV that is gone:
// above the kernel's largest (PID_MAX_LIMIT, 2^22), so a busy machine never reuses it as a fixed
// small number may be.
constexpr long kGonePid = 4194999;
inline const std::string kGonePidText = std::to_string(kGonePid);

// Who a child becomes: its uid, its primary group and its supplementary groups (none by
// default).
struct Ids {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// A uid no account has (the system knows no name for it), for a test that expects the words for
// such a user: looked for upward from a number far above any account's, never a fixed one, so that
// the test holds on a machine whose users are a group's real members.
inline uid_t FreeUid() {
    for (uid_t uid = 3000000000u; uid < 3000100000u; ++uid)
        if (::getpwuid(uid) == nullptr)
            return uid;
    return 3000000000u;
}

// Takes ids in this process (a forked child): false when they could not be taken. Groups go
// first, while this process may still change them.
inline bool Become(const Ids &ids) {
    return ::setgroups(ids.groups.size(), ids.groups.empty() ? nullptr : ids.groups.data()) == 0 &&
           ::setgid(ids.gid) == 0 && ::setuid(ids.uid) == 0;
}

// Whether this process runs no thread but the caller's.
inline bool OnlyThread() {
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return true; // nothing to tell by
    int n = 0;
    while (const dirent *e = ::readdir(tasks))
        n += e->d_name[0] != '.';
    ::closedir(tasks);
    return n == 1;
}
// Waits a moment at most until OnlyThread(): a thread joined may still be ending. No test forks
// beside a thread of its process (a child that runs this program's code may find a lock taken
// for ever), unless the child execs at once.
inline bool AwaitOnlyThread(int ms = 2000) {
    for (int i = 0; i < ms && !OnlyThread(); ++i)
        ::usleep(1000);
    return OnlyThread();
}
// Before a fork of the helpers below: a thread still ending is waited for; one that runs on is
// said on stderr, the test to be mended.
inline void ForkAlone() {
    if (!AwaitOnlyThread(200))
        std::fputs("kv_user: a child forked beside another thread of this process\n", stderr);
}

// Writes all of `text` to fd, as far as it takes it.
inline void WriteAll(int fd, const std::string &text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

// Everything fd gives until its end.
inline std::string ReadAll(int fd) {
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    return said;
}

// Runs body in a child process of `ids` and gives back what it returned; "s" when the ids could
// not be taken (the tests do not run as root), "" when the child ended before it said anything.
inline std::string Run(const Ids &ids, const std::function<std::string()> &body) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::string();
    ForkAlone();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = Become(ids) ? body() : std::string("s");
        WriteAll(out[1], said);
        ::_exit(0);
    }
    ::close(out[1]);
    const std::string said = child > 0 ? ReadAll(out[0]) : std::string();
    ::close(out[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return said;
}

// The same for a body that answers with one character ('x' when the child said nothing).
inline char RunChar(const Ids &ids, const std::function<char()> &body) {
    const std::string said = Run(ids, [&body] { return std::string(1, body()); });
    return said.empty() ? 'x' : said[0];
}

// A child that runs `body` and then stays until Release(), as another user's program that keeps
// what it took (an OS lock, an open file); as root under `ids` where a uid is given. With startFd
// it waits for a byte there first, so that several start at once. Release() gives its exit
// status (-1 when it did not exit).
class Child {
  public:
    explicit Child(std::function<char()> body, const Ids &ids = Ids(), int startFd = -1) {
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
            return;
        ForkAlone();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char c = 0;
            if (startFd >= 0)
                (void)!::read(startFd, &c, 1);
            char ok = 's';
            if (ids.uid == 0 || ::geteuid() != 0 || Become(ids))
                ok = body();
            (void)!::write(ready[1], &ok, 1);
            (void)!::read(hold[0], &c, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        ready_ = ready[0];
        release_ = hold[1];
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { Release(); }
    pid_t Pid() const { return pid_; }
    // What the body returned ('s': no other user could be taken; 'x': it ended before saying).
    char Result() {
        if (ready_ >= 0) {
            if (::read(ready_, &result_, 1) != 1)
                result_ = 'x';
            ::close(ready_);
            ready_ = -1;
        }
        return result_;
    }
    int Release() {
        Result();
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0) {
            int status = 0;
            status_ =
                ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        pid_ = -1;
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int ready_ = -1, release_ = -1, status_ = -1;
    char result_ = 'x';
};

} // namespace kv_user
