// What the file layer asks of the in-place copy of a record (inplace_copy.cpp);
// its public side is in write_kind.h. Not for callers outside corekit.
#pragma once

#include <cstddef>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

struct KvPlace;
enum class KvSaveStep;

namespace kv_inplace {

// A step of a save done: told to the tests' hook (KvSetSaveStepHook).
void SaveStep(KvSaveStep step);
// The project's lock asked the last time before a save changes the target found at place
// (KvMayChange): false, with errno, where it let go.
bool LastLook(const KvPlace &place);

// Where the old bytes of target lie while this user writes it in place.
std::string InPlaceBackupPath(const std::string &target);
// The owner of another user's file at this user's copy name of the record
// name in folder dirFd, which a sticky folder keeps from being replaced. False
// where there is none.
bool ForeignCopyAt(int dirFd, const std::string &name, uid_t &owner);
// The record name of folder dirFd saved whole: every copy of its old bytes
// beside it is void.
void DropCopiesOf(int dirFd, const std::string &name);
// The most bytes the record name may hold, as a read of it by its kind allows
// (KvReadKindOfName; a profile file, "*.ini", the settings' limit).
std::size_t RecordLimit(const std::string &name);
// The record the walk found at place, open for reading and writing in fd,
// written in place with out behind a synced copy of its old bytes (read from
// fd, within limit and its own RecordLimit: EFBIG, nothing written, past
// them), every step in the place's folder; fd is closed. A book, a drawing or
// a run's scratch file keeps no copy. The lock is asked the last time right
// before the record's own bytes. 0, or -1 with errno.
int CommitRecord(int &fd, const KvPlace &place, const std::string &out, std::size_t limit);

} // namespace kv_inplace
