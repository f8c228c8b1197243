// What this user can see of another process by what any user may read of it:
// whether it runs, when it started, and whether it runs this program. Another
// user's /proc/<pid>/exe cannot be read, and where /proc is mounted with
// hidepid another user's process cannot be seen at all; each answer says what
// was seen, never guesses past it.
#pragma once

#include <vector>

enum class KvProcessState {
    Gone,   // no process of that number
    Runs,   // it runs and /proc shows it
    Hidden, // it runs, and /proc hides it from this user (hidepid)
};

// Whether the process's program is this program: by the name of its program's
// file where its link may be read (exe), else by its command name (comm, the
// name it was started by, cut to 15 bytes, readable by any user); Unseen where
// neither can be compared.
enum class KvProgramSeen { Ours, Other, Unseen };

struct KvProcessSeen {
    KvProcessState state = KvProcessState::Gone;
    // Seconds since 1970 at which it started (from its start in clock ticks
    // after boot and the boot time); -1 where unseen.
    long long startTime = -1;
    KvProgramSeen program = KvProgramSeen::Unseen;
    long long owner = -1; // the user it runs as, where /proc shows it; -1 where unseen
};

KvProcessSeen KvSeeProcess(long long pid);

// One holder of a file's OS lock (flock), as /proc/locks shows it.
struct KvLockHolder {
    long long pid = 0;  // its number in this process's PID namespace
    bool write = false; // an exclusive lock (a probe's shared one lasts a moment)
};

// Every process /proc/locks shows holding the flock of the file of device dev and inode ino, this
// process included; empty where none is seen (no such line, holders of a PID namespace this one
// cannot see, no /proc). A waiter's line holds nothing and is not listed.
std::vector<KvLockHolder> KvFlockHolders(unsigned long long dev, unsigned long long ino);
