// A file made under a temporary name and given its own name (the lock, its turn, a run's note):
// its OS lock made one that every process opening it by that name sees. Where a file system gives
// each name of a file an inode of its own for OS locks (FUSE drives), a lock taken through the
// temporary's descriptor is not seen through the name: there the name's own lock is taken.
#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

namespace kv_file {

// The steps of HoldThroughName, for the callers' step hooks (a test's child ends at one).
enum class NameStep {
    Opened,     // the name opened and found to be the file made
    Locked,     // its OS lock seen held by this process, or taken through the name
    TempClosed, // the temporary's descriptor closed (the name an inode of its own)
};

// fd: the file made under the temporary name tmp in folder dirFd (`mine` its status), its OS lock
// taken through fd, just given `name` there (linked, or renamed). The name is opened (read and
// write, never following a link, never waiting) and must be this file; a shared lock asked of
// it without waiting tells the road: refused, this process's own lock shows through (the name's
// descriptor closed, fd kept); had, the name is an inode of its own: its exclusive lock taken
// (asked again for a moment: an opener's probe holds a shared one while it asks), the name
// confirmed still this file, then fd closed. Only then is the temporary name removed: the
// temporary's lock never goes before the name's is held. A file system that keeps no OS locks
// is left as today (fd kept). The descriptor that holds the lock, or -1 with errno EEXIST where
// the name is not this file or another process holds its lock (the attempt given up: fd closed,
// the temporary removed, the name left as it is).
// Asks `take` (an exclusive OS lock asked without waiting) again for a moment while another
// process holds the lock: an opener's probe holds a shared one only while it asks. Stops at once
// on any other failure; errno is the last attempt's.
bool TakenSoon(const std::function<bool()> &take);

int HoldThroughName(int dirFd, const std::string &name, const std::string &tmp, int fd,
                    const struct stat &mine, const std::function<void(NameStep)> &step);

} // namespace kv_file

// Tests only: the OS lock taken through a temporary's descriptor is let go right after the file
// is given its name, as where each name is an inode of its own (FUSE): no opener of the name sees
// it. Off by default.
void KvSetNameLocksApart(bool apart);
