// Hooks between winapi and its Qt side (winapi_qt); not for other callers.
#pragma once

#include <functional>
#include <string>

class QProcess;

// Waits for a started process to finish. The default blocks in
// QProcess::waitForFinished; winapi_qt installs a modal wait window. Returns
// true when the user cancelled the wait (the process is then stopped).
using KvProcessWaiter = std::function<bool(QProcess &process, const std::string &program)>;
KvProcessWaiter SetProcessWaiter(KvProcessWaiter waiter);

// Resolves a profile-file name: bare names go to KvWindowsDir(); an existing
// file whose name differs only in case is found.
std::string KvResolveProfilePath(const std::string &path);
