// What this user can see of another process by what any user may read of it:
// whether it runs, when it started, and whether it runs this program. Another
// user's /proc/<pid>/exe cannot be read, and where /proc is mounted with
// hidepid another user's process cannot be seen at all; each answer says what
// was seen, never guesses past it.
#pragma once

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
