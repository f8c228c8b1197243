// A second KV in the tests: another process that holds a work directory's lock.
#pragma once

#include "folderkit/worklock.h"
#include "tests/support/other_user.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process that takes the directory's lock. A current KV takes it as this one does, with
// its record of the directory beside it; an older KV only the lock file, which records no
// directory. With stay, it holds it until Release(); else it exits at once, leaving its files
// behind (a KV that died). Without a native lock its lock file is all there is, as on a file
// system that keeps no such locks (a shared drive): only what the files say protects it.
class OtherHolder {
  public:
    OtherHolder(const std::string &lockPath, bool stay, bool nativeLock = true,
                bool recordsDir = true)
        : child_([=] { return TakeLock(lockPath, nativeLock, recordsDir); }) {
        locked_ = child_.Result() == '1';
        if (!stay)
            Release();
    }
    // The same, a current KV that holds it, forked now (while no thread runs beside this one) and
    // taking the lock only at Start().
    struct Later {};
    OtherHolder(const std::string &lockPath, Later) : OtherHolder(lockPath, StartPipe()) {}
    ~OtherHolder() { Start(); }
    void Start() {
        if (start_ < 0)
            return;
        (void)!::write(start_, "g", 1);
        ::close(start_);
        start_ = -1;
        locked_ = child_.Result() == '1';
    }
    void Release() {
        Start();
        child_.Release();
    }
    bool Locked() const { return locked_; }

  private:
    struct Pipe {
        int read = -1, write = -1;
    };
    static Pipe StartPipe() {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        return {fds[0], fds[1]};
    }
    OtherHolder(const std::string &lockPath, Pipe start)
        : child_([=] { return TakeLock(lockPath, true, true); }, kv_user::Ids(), start.read),
          start_(start.write) {
        ::close(start.read);
    }
    // In the child: '1' when the lock was taken as asked.
    static char TakeLock(const std::string &lockPath, bool nativeLock, bool recordsDir) {
        char ok = '0';
        if (recordsDir) {
            const std::string dir =
                lockPath.substr(0, lockPath.size() - std::strlen(kWorkDirLockName));
            ok = KvLockWorkDir(dir) && KvLockedWorkDir() == dir ? '1' : '0';
        } else {
            auto *lock = new QLockFile(QString::fromStdString(lockPath)); // never unlocked
            lock->setStaleLockTime(0);
            ok = lock->tryLock(0) ? '1' : '0';
        }
        if (!nativeLock && ok == '1') {
            // The same content in a new file, which no native lock covers.
            QFile f(QString::fromStdString(lockPath));
            f.open(QIODevice::ReadOnly);
            const QByteArray content = f.readAll();
            f.close();
            f.remove();
            f.open(QIODevice::WriteOnly);
            ok = f.write(content) == content.size() ? '1' : '0';
            f.close();
        }
        return ok;
    }

    kv_user::Child child_;
    bool locked_ = false;
    int start_ = -1; // Start()'s end of the pipe its child waits at
};

// A child of user `uid` whose only group is `gid` (this process's own ids where uid is 0).
class ChildRun : public kv_user::Child {
  public:
    explicit ChildRun(std::function<char()> body, uid_t uid = 0, gid_t gid = 0, int startFd = -1)
        : Child(std::move(body), kv_user::Ids{uid, gid, {gid}}, startFd) {}
};

// A process of another kind that holds the OS lock of a file, whatever the file says, until
// Release().
class OsLockHolder {
  public:
    explicit OsLockHolder(const std::string &path)
        : child_([path] {
              const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
              return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
          }) {}
    bool Locked() { return child_.Result() == '1'; }
    void Release() { child_.Release(); }

  private:
    ChildRun child_;
};

// A child of `ids` that runs `first` and says what it returned (First()), then waits until Then()
// and runs `then`, whose answer Then() gives: a KV that keeps its project open while the test acts
// around it. Destroyed before Then(), it ends without `then` (a KV killed: nothing released).
class TwoStepChild {
  public:
    TwoStepChild(std::function<char()> first, std::function<char()> then, const kv_user::Ids &ids) {
        if (::pipe(said_) != 0 || ::pipe(go_) != 0)
            return;
        const int said[2] = {said_[0], said_[1]}, go[2] = {go_[0], go_[1]};
        child_.emplace(
            [=] {
                ::close(said[0]);
                ::close(go[1]);
                const char got = first();
                (void)!::write(said[1], &got, 1);
                char c = 0;
                return ::read(go[0], &c, 1) == 1 ? then() : 'x';
            },
            ids);
        ::close(said_[1]);
        ::close(go_[0]);
    }
    TwoStepChild(const TwoStepChild &) = delete;
    TwoStepChild &operator=(const TwoStepChild &) = delete;
    ~TwoStepChild() {
        ::close(go_[1]);
        ::close(said_[0]);
    }
    char First() {
        char got = 'x';
        return ::read(said_[0], &got, 1) == 1 ? got : 'x';
    }
    char Then() { return ::write(go_[1], "g", 1) == 1 ? child_->Result() : 'x'; }
    // Ends the child after Then() (a KV closed).
    void End() { child_.reset(); }

  private:
    int said_[2] = {-1, -1}, go_[2] = {-1, -1};
    std::optional<kv_user::Child> child_;
};
