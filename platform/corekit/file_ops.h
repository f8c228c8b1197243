// The file layer's own steps, shared by its two halves (files.cpp: the streams
// and their writes by kind; inplace_copy.cpp: the old bytes of a record written
// in place). Not for callers outside corekit.
#pragma once

#include "corekit/read_kind.h"

#include <cstddef>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace kv_file {

// Bytes of the target's name kept in its temporary file's name (names are at
// most 255 bytes; the temporary name adds a dot and about 30 bytes of suffix).
constexpr size_t kTempNameKeep = 200;

// The whole of a file by path; false with errno (EISDIR for a directory;
// EFBIG, nothing read, for a file of more than limit bytes). Without a limit:
// as much as a record's write may read back.
bool ReadWholeFile(const std::string &path, std::string &out,
                   std::size_t limit = KvReadLimit(KvWriteKind::Record));
bool WriteAll(int fd, const std::string &data);
// Whether rest, the part of a temporary file's name after ".kvtmp", names a
// save whose process is gone.
bool IsStaleTempSuffix(const char *rest);
// A temporary file in the directory of target, created exclusively.
int CreateTempBeside(const std::string &target, std::string &tmpPath);
// The directory part of path, with its '/'; "" for a bare name.
std::string DirOf(const std::string &path);
// A file can be made (and renamed) beside path.
bool CanMakeFileBeside(const std::string &path);
// A file that replaces another takes its group and its mode.
bool TakeGroupAndMode(int fd, const struct stat &old);
// A directory's fsync: false only for a sync that failed.
bool SyncDir(const std::string &dir);
// The bytes over the whole file from its start, then synced when asked.
bool RewriteFd(int fd, const std::string &bytes, bool sync);
// The whole file of an open descriptor, from its start; EFBIG past limit.
bool ReadFd(int fd, std::string &out, std::size_t limit = KvReadLimit(KvWriteKind::Record));
// Closes fd (then -1); a failing close makes ok false with its errno in err,
// unless an earlier step failed already.
bool CloseKeepingError(int &fd, bool ok, int &err);
// Renames tmp over target when ok; otherwise, or when the rename fails,
// removes tmp and leaves the first failure in errno.
bool PlaceTemp(const std::string &tmp, const std::string &target, bool ok, int err);
// A user's name, or "用户号 <uid>" where the system knows none.
std::string UserName(uid_t uid);

} // namespace kv_file
