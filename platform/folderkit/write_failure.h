// Why a write failed, kept from the close that failed to the box that tells it: errno does not
// live that long (the caller closes its streams, formats and logs between). Each cause is told
// as itself; the text of a file this user may not write (KvNotWritableText) only where that is
// the cause. The record of failures (write_failure.cpp) lies beneath the streams, which note
// each outcome in it; the words (write_failure_text.cpp) above them, whose checks they ask.
#pragma once

#include "folderkit/read_kind.h"

#include <string>

// The file layer's commit of a file written to target: err 0 when it went through, else its
// errno. errno is left as it was. A failure is kept under the path as given and the file's real
// path, resolved then; a write that goes through resolves nothing unless a failure is kept.
void KvNoteWriteOutcome(const std::string &target, int err);

// A write of target that its writer did not make for a reason of its own, told in `why` (one
// line without its end): a book whose text could not be read back, for the link that was
// refused or its size. Kept as a failure with errno err (EIO where 0), and told by
// KvWriteFailedText in those words, also once the file is gone. errno is left as it was.
void KvNoteWriteRefused(const std::string &target, int err, const std::string &why);

// The errno of the last write of path that failed, 0 when its last write went through or none
// is known. Any spelling of the path the file layer resolves to the same file finds it.
int KvLastWriteError(const std::string &path);

// The last failed write of path as kept: its errno (0 for none) and the writer's own words ("" for
// the cause's).
struct KvWriteFailure {
    int err = 0;
    std::string why;
};
KvWriteFailure KvLastWriteFailure(const std::string &path);

// The file and why its write failed, for a box: a lock another process held past the wait, a
// full disk or used-up quota, an I/O error (a device that took no more bytes among them), a
// read-only file system, a file too large, a writer's own reason (KvNoteWriteRefused); where the
// file may not be written by this user (or the cause is not known and it may not be), what
// KvNotWritableText says. A file that fails the check of a writable file (KvCanWriteFile) for
// one of those causes (errno EROFS, EIO...) is told with that cause's words.
std::string KvWriteFailedText(const std::string &path);

// Why a file that is there could not be read (err: the read's errno), one line for a box without
// its end: a link the file layer does not follow or a file that is no regular one, as
// KvUnreadableReason says them; beyond its kind's size (KvTooLargeText); a folder in its place,
// an I/O error; else the read's own error.
std::string KvReadFailedWhy(const std::string &path, KvReadKind kind, int err);
