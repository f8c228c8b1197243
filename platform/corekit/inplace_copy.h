// What the file layer asks of the in-place copy of a record (inplace_copy.cpp);
// its public side is in write_kind.h. Not for callers outside corekit.
#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace kv_inplace {

// Where the old bytes of target lie while this user writes it in place.
std::string InPlaceBackupPath(const std::string &target);
// The owner of another user's file at this user's copy name of target, which
// a sticky folder keeps from being replaced. False where there is none.
bool ForeignCopyAt(const std::string &target, uid_t &owner);
// A record saved whole: every copy of its old bytes beside it is void.
void DropCopiesOf(const std::string &target);
// The record open in fd (target, as stat'ed at its open) written in place
// with out, behind a synced copy of its old bytes; fd is closed. 0, or -1
// with errno.
int CommitRecord(int &fd, const std::string &target, const struct stat &targetStat,
                 const std::string &out);

} // namespace kv_inplace
