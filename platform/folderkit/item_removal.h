// The removal of an item's books and drawings where a link the folder keeps
// stands at one of their names (another member's link in a sticky folder).
#pragma once

#include "folderkit.h"

#include <string>
#include <vector>

// As KvRemoveFile, KvRemovalOf and KvEmptyFileInPlace (corekit.h), but behind a
// link the folder keeps, what the link leads to is emptied where, under its own
// name in the project's folder, it is a book or drawing among itemResults (the
// item's own results: bare names or paths), has one name and every maker on
// the road could write it; never a record or another item's file: there the
// link is left (Kept), for the caller to name.
KvRemoval KvRemoveFile(const std::string &path, const std::vector<std::string> &itemResults);
KvRemoval KvRemovalOf(const std::string &path, const std::vector<std::string> &itemResults);
bool KvEmptyFileInPlace(const std::string &path, const std::vector<std::string> &itemResults);
