// The file layer's steps on a place the walk found (safe_open.h): each is made
// relative to the folder descriptor the walk ended in, never by the path's
// text again, so that a folder swapped after the walk is written in the folder
// the walk judged, or not at all. Beneath the in-place copy (inplace_copy.cpp)
// and the streams and writes by kind (files.cpp). Not for callers outside
// corekit.
#pragma once

#include "folderkit/read_kind.h"

#include <cstddef>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

struct KvPlace;

namespace kv_file {

// Bytes of the target's name kept in its temporary file's name (names are at
// most 255 bytes; the temporary name adds a dot and about 30 bytes of suffix).
constexpr size_t kTempNameKeep = 200;

// ".<name>.kvtmp<pid>_<random hex>" (name cut to kTempNameKeep bytes).
std::string TempNameFor(const std::string &name);
// Whether rest, the part of a temporary file's name after ".kvtmp", names a
// save whose process is gone.
bool IsStaleTempSuffix(const char *rest);

// The whole of a file by path, walked; false with errno (EISDIR for a
// directory; EFBIG, nothing read, for a file of more than limit bytes).
// Without a limit: as much as a record's write may read back.
bool ReadWholeFile(const std::string &path, std::string &out,
                   std::size_t limit = KvReadLimit(KvWriteKind::Record));
bool WriteAll(int fd, const std::string &data);
// The directory part of path, with its '/'; "" for a bare name.
std::string DirOf(const std::string &path);

// This user may write the entry name of folder dirFd (faccessat: errno EACCES,
// EROFS… where not).
bool MayWriteAt(int dirFd, const std::string &name);
// A file can be made (and renamed) in folder dirFd.
bool CanMakeFileIn(int dirFd);
// The entry name of folder dirFd is still the file st was taken of.
bool StillThere(int dirFd, const std::string &name, const struct stat &st);
// A regular file with a name besides its entry: a removal takes this name
// only, and nothing empties it or writes a result into it in place, for that
// would change the file under its other names.
bool HasOtherNames(const struct stat &st);
// The file open in fd judged again by its descriptor: false where it has
// other names now (errno EACCES), or where it cannot be looked at (fstat's
// errno).
bool OneNameOn(int fd);
// Whether what the walk found may be renamed over or removed by a write, of
// any kind: never through another user's link (written in place, so that it
// keeps its owner); else as the folder decides (KvMayReplaceAt, two system
// calls: a caller asks once and passes the answer on).
bool MayReplacePlace(const KvPlace &place);
// A file of any kind, records too, that could only be written in place here
// (replaceable: MayReplacePlace's answer) and has other names: its write is
// refused (errno EACCES), for in place it would change the file under those
// names (a backup's record beside its old book), and a killed write would
// leave them a mix of two.
bool KeptForOtherNames(const KvPlace &place, bool replaceable);

// A temporary file in folder dirFd beside the entry name, made new there and
// readable by this user alone (0600) until it takes its file's mode
// (TakeGroupAndMode, or NewFileMode for a file made new); its name in tmpName.
// Opened for writing only, or with `access` (O_RDWR).
int CreateTempIn(int dirFd, const std::string &name, std::string &tmpName, int access = O_WRONLY);
// The mode a file made new gets: 0666 less the process's umask, read without
// changing it; 0644 where it cannot be read.
mode_t NewFileMode();
// Renames tmpName over name in folder dirFd when ok, only where name is still
// the file walked; where it was missing (walked null), only where it is still
// missing: an exclusive rename, else a link and an unlink, else (a file system
// with neither) a plain rename. ESTALE where the name is another file now;
// otherwise, or when the rename fails, removes tmpName and leaves the first
// failure in errno.
bool PlaceTempIn(int dirFd, const std::string &tmpName, const std::string &name,
                 const struct stat *walked, bool ok, int err);
// Whether two statuses are of one file: its device and inode.
inline bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
// The same, the second file known by its device and inode alone.
inline bool SameFile(const struct stat &a, unsigned long long dev, unsigned long long ino) {
    return static_cast<unsigned long long>(a.st_dev) == dev &&
           static_cast<unsigned long long>(a.st_ino) == ino;
}

// Removes the entry name of folder dirFd, only where it is still the file st
// was taken of (ESTALE else).
bool UnlinkIfStill(int dirFd, const std::string &name, const struct stat &st);
// A folder's fsync through its descriptor: false only for a sync that failed.
bool SyncDirFd(int dirFd);

// A file that replaces another takes its group and its mode.
bool TakeGroupAndMode(int fd, const struct stat &old);
// The bytes over the whole file from its start, then synced when asked.
bool RewriteFd(int fd, const std::string &bytes, bool sync);
// The whole file of an open descriptor, from its start; EFBIG past limit.
bool ReadFd(int fd, std::string &out, std::size_t limit = KvReadLimit(KvWriteKind::Record));
// Closes fd (then -1); a failing close makes ok false with its errno in err,
// unless an earlier step failed already.
bool CloseKeepingError(int &fd, bool ok, int &err);

// The end of a temporary name KV makes after its mark: "<pid>_<hex>" (older
// KVs wrote "<pid>_<decimal>"), by its text alone.
inline bool IsTempTail(std::string_view rest) {
    const size_t digits = rest.find_first_not_of("0123456789");
    return digits != std::string_view::npos && digits > 0 && rest[digits] == '_' &&
           digits + 1 < rest.size() &&
           rest.find_first_not_of("0123456789abcdef", digits + 1) == std::string_view::npos;
}

} // namespace kv_file
