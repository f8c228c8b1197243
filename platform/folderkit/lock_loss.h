// The open item dialog's part in the one box that tells the project's lost lock: what became of
// the values it shows, and its closed state once that box was shown.
#pragma once

#include <functional>
#include <string>

struct KvLockLossListener {
    // The words of the box about the open dialog's values (their fate, and how to keep them),
    // asked right before it is shown; "" where no dialog is open.
    std::function<std::string()> valuesWords;
    // The box was shown (the loss is told): the open dialog goes to its closed state.
    std::function<void()> told;
};
// Installs the listener; returns the previous one.
KvLockLossListener KvSetLockLossListener(KvLockLossListener listener);

// A failed write of path is the lost lock's: the lock let go and the path lies in the project (or
// its write was refused for the loss, errno kKvErrLockLost). A file elsewhere (a 存数据 outside the
// project, the private folder) fails for its own cause and is told so.
bool KvFailedForLostLock(const std::string &path);

// path lies in the project's folder or below it (the folder noted as opened, by its device and
// inode, or G_strWorkPath's text where its identity is not known).
bool KvPathInProject(const std::string &path);
