// Why a write failed, kept from the close that failed to the box that tells it: errno does not
// live that long (the caller closes its streams, formats and logs between). Each cause is told
// as itself; the text of a file this user may not write (KvNotWritableText) only where that is
// the cause.
#pragma once

#include <string>

// The file layer's commit of a file written to target: err 0 when it went through, else its
// errno. errno is left as it was.
void KvNoteWriteOutcome(const std::string &target, int err);

// The errno of the last write of path that failed, 0 when its last write went through or none
// is known. Any spelling of the path the file layer resolves to the same file finds it.
int KvLastWriteError(const std::string &path);

// The file and why its write failed, for a box: a lock another process held past the wait, a
// full disk or used-up quota, an I/O error (a device that took no more bytes among them), a
// read-only file system; where the file may not be written by this user (or the cause is not
// known and it may not be), what KvNotWritableText says.
std::string KvWriteFailedText(const std::string &path);
