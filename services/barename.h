// File names that come from files (item data files, result lists, report
// script items) name files inside the work directory only: a bare name with
// no directory part. Anything else is refused, so a data file can never make
// the program read, copy or show a file elsewhere.
#pragma once

#include "corekit.h" // KvIsBareFileName, the rule itself

#include <string>

// G_strWorkPath + name for a bare name; "" otherwise.
std::string KvBareWorkPath(const std::string &name);

// KvDirPath, a directory path in the program's form: folderkit.h.
