// Every benchmark program and the book dump keep the project folder as the programs do: the folder
// hooks installed before main(), so the folder's boxes reach the responders and an opening lists
// its records' results.
#include "winapi.h"

namespace {
[[maybe_unused]] const bool g_folderHooks = (KvInstallFolderHooks(), true);
} // namespace
