// A second KV in the tests: another process that holds a work directory's lock.
#pragma once

#include "app/worklock.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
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
                bool recordsDir = true) {
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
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
            (void)!::write(ready[1], &ok, 1);
            char c;
            if (stay)
                (void)!::read(hold[0], &c, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release_ = hold[1];
        char ok = '0';
        locked_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        if (!stay)
            Release();
    }
    ~OtherHolder() { Release(); }
    void Release() {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// A child process that runs `body` and reports the character it returns; as root, under another
// user's ids where `uid` is given (in group `gid`). With startFd it waits for a byte there first,
// so that several start at once. It stays until Release(), which gives its exit status (-1 when it
// did not exit).
class ChildRun {
  public:
    explicit ChildRun(std::function<char()> body, uid_t uid = 0, gid_t gid = 0, int startFd = -1) {
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char c = 0;
            if (startFd >= 0)
                (void)!::read(startFd, &c, 1);
            char ok = 's';
            if (uid == 0 || ::geteuid() != 0 ||
                (::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0))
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
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;
    ~ChildRun() { Release(); }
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
