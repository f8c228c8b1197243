// A seam under the file layer for the tests: the test programs run as root in
// CI, which ignores file modes, so a read-only file, a full disk or a write
// killed part-way are made here. The program's own access(), write(), pwrite(), linkat(),
// openat(), rename(), unlink(), stat(), statx(), futimens(), mkdtemp() and flock()
// (tests/support/file_seam.cpp, linked into every test program) pass through to the system until a
// test arms them.
#pragma once

#include <cerrno>
#include <functional>
#include <string>

namespace kv_seam {
// access(path, W_OK) fails with EACCES for this path (the file or a directory);
// matched after making the path absolute and normal.
void DenyWrite(const std::string &path);
// The n-th write() to a regular file from now (1-based) fails with err, and so
// does every later one until Reset(); 0 disarms. With err 0 they return 0,
// writing nothing.
void FailWriteFrom(int n, int err = ENOSPC);
// The same for pwrite(), counted apart (a run's note is written with it).
void FailPwriteFrom(int n, int err = ENOSPC);
// Every openat() that makes a file new (with O_CREAT, of a name
// in the folder dir, or unnamed there with O_TMPFILE) fails with err until Reset(): a disk with no
// inode or quota left; dir matched as DenyWrite matches.
void FailCreateIn(const std::string &dir, int err = ENOSPC);
// mkdtemp() of a directory in the folder dir fails with err until Reset(), as in a folder out of
// inodes or one this user may not write; dir matched as DenyWrite matches.
void FailMakeTempIn(const std::string &dir, int err = ENOSPC);
// Every mkdtemp() fails with err until FailEveryMakeTemp(0): a process with no folder for its
// private one (kv_tmpdir::Unusable). Reset() leaves it, as that state outlives a test's scopes.
void FailEveryMakeTemp(int err);
// Every linkat() fails with err until Reset() (a file system without hard links: EPERM); 0
// disarms.
void FailLink(int err);
// The n-th rename() from now fails with err (that one only); 0 disarms.
void FailRename(int n, int err = ENOSPC);
// Kills the process (SIGKILL) in the write that would pass `bytes` bytes to
// files other than the standard streams, after the part up to it went out;
// -1 disarms. For a child process made to die mid-write.
void KillAfterBytes(long long bytes);
// Makes the file at path another user's, as a colleague in the same group
// leaves it: owned by uid and gid kForeignId, mode 0644, and denied to our
// writes (DenyWrite), which root would otherwise be allowed.
constexpr unsigned kForeignId = 4711;
void MakeForeign(const std::string &path);
// unlink(path) fails with err (EPERM: as another user's file in a sticky
// folder), every time until Reset(); matched as DenyWrite matches.
void FailUnlink(const std::string &path, int err = EPERM);
// stat(path) fails with err (EIO: a network share's passing error), every time
// until Reset(); matched as DenyWrite matches.
void FailStat(const std::string &path, int err = EIO);
// The file at path may not be replaced or removed by this user, as a sticky
// folder keeps another user's file (KvMayReplaceAt says no); whether it may
// be written is still the file's mode (and DenyWrite).
void KeepFromReplacing(const std::string &path);
// Counts the bytes read (read(), pread()) from the file now at path (its
// device and inode, whatever name it is opened by) until Reset().
void CountReadsOf(const std::string &path);
long long BytesReadOf();
// fn runs at each rename (rename(), renameat(), renameat2()) before it is
// made, until Reset(): another process's step between a save's look and its
// rename.
void BeforeRename(std::function<void()> fn);
// fn runs after each rename made, until Reset(): another process's step between a save's
// rename and whatever reads the file back.
void AfterRename(std::function<void()> fn);
// Every flock() fails with err until Reset(): a file system that keeps no OS locks (ENOLCK,
// EOPNOTSUPP); 0 disarms.
void FailFlock(int err = ENOLCK);
// statx() gives no birth time (as ramfs and FUSE file systems give none) until Reset().
void NoBirthTimes();
// fn runs before each futimens() until Reset(); where it returns an errno, the call fails with it.
void BeforeFutimens(std::function<int()> fn);
// Regular-file writes and renames seen since the last Reset().
int WritesSeen();
int RenamesSeen();
// Everything disarmed, the counts zeroed.
void Reset();

// Disarms the seam when a test's scope ends.
struct Scope {
    Scope() { Reset(); }
    ~Scope() { Reset(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
} // namespace kv_seam
