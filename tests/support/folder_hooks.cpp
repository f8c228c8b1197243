// The folder's keeping gets the window layer's hooks before any test runs, as a program's main
// gives them at its start.
#include "winapi.h"

namespace {
[[maybe_unused]] const bool g_folderHooks = (KvInstallFolderHooks(), true);
} // namespace
