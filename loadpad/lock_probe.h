// Whether a process holds the project's lock, as the editor sees it: its own probe of the lock's OS
// lock (flock). Whose it is, the holder's own descriptors prove (KvFlockLook::Proves); /proc/locks
// only names a holder. The editor holds no OS lock of its own; its probe lets go at once of one it
// gets.
#pragma once

enum class LoadpadLockState {
    Held,    // a process holds its OS lock
    Free,    // no process holds it
    Unknown, // the file system keeps no OS locks, or the file may not be opened to ask
    Absent,  // no regular file at the lock's name, or not the file asked about
};

struct LoadpadLockSeen {
    LoadpadLockState state = LoadpadLockState::Absent;
    unsigned long long dev = 0, ino = 0; // of the file at the lock's name, where one is there
    unsigned long long locksDev = 0;     // Held: the device /proc/locks names it by
};

// Probes the file at the lock's name in the folder dirFd (held): any regular file there, or,
// with `given`, only the file of device dev and inode ino.
LoadpadLockSeen ProbeProjectLock(int dirFd, bool given, unsigned long long dev,
                                 unsigned long long ino);
