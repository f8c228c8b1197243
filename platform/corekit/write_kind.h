// Writing files by kind: the policy a file gets, named at the call that
// writes it. The forms of corekit.h without a kind write records;
// DXF::Write_MemDxf_To_File writes drawings; the RTF writer (CRTF) writes books
// and the profile functions of winapi records, unless their caller names
// another kind (the exchange file "ExOut.ini" is named an exchange file there).
#pragma once

#include <cstdio>
#include <string>

// How a file is written depends on what its loss would cost; every call that
// writes names the kind, so that a reader sees the policy a file gets.
enum class KvWriteKind {
    // The project file, item records, user data files and settings: a
    // temporary file beside the target, fsync, rename. A save killed at any
    // point, or a crash of the machine, leaves the old file or the new one.
    Record,
    // Books (reports) and drawings: a temporary file and rename, no fsync. A
    // killed save leaves the old file or the new one, never half; a run
    // recreates them, so a crash of the machine may cost the last one.
    Book,
    // Exchange files with the companion programs ("ExOut.ini"): as Book, so a
    // killed program never leaves half an answer.
    Exchange,
    // Files a run writes and reads itself ("Message.Box", "Prompt.txt", solver
    // input and output, trace files): written in place, no temporary file and
    // no fsync. One that cannot be opened in place (another user's) is
    // replaced through a temporary file beside it, where the directory allows.
    Scratch,
};

// The file layer of corekit.h with the kind named; the same streams and rules.
FILE *KvFopen(const std::string &path, const char *mode, KvWriteKind kind);
bool KvWriteTextFile(const std::string &path, const std::string &utf8, KvWriteKind kind);
bool KvWriteBinaryFile(const std::string &path, const std::string &bytes, KvWriteKind kind);
FILE *open_file(const char *name, const char *mode, KvWriteKind kind);
FILE *open_file_no_comment(const char *name, const char *mode, KvWriteKind kind);

// True when a writing KvFopen of path would open: the checks it makes at the
// open (target not a directory, writable, or for a scratch file replaceable;
// its directory writable), without creating or changing anything. Without a
// kind: as a record.
bool KvCanWriteFile(const std::string &path);
bool KvCanWriteFile(const std::string &path, KvWriteKind kind);

// A scratch file opened by descriptor for writing (open's flags beside
// O_WRONLY | O_CREAT, such as O_TRUNC): the file itself; or, where it exists
// and cannot be written (another user's) in a directory that can, a new
// temporary file beside it with the old file's group and mode, tmpPath set:
// the caller renames it over target once written (and removes it when not).
// target comes back as the file written, the one a symbolic link names.
// -1 with errno when neither can be had.
int KvOpenScratchFd(std::string &target, int flags, std::string &tmpPath);

// While one lives, a record written to `path` is written as Scratch: a file
// its caller writes only to read back at once (the copy through which a
// record is compared with its file). Scopes nest; the inner one holds.
class KvScratchSaveScope {
  public:
    explicit KvScratchSaveScope(const std::string &path);
    ~KvScratchSaveScope();
    KvScratchSaveScope(const KvScratchSaveScope &) = delete;
    KvScratchSaveScope &operator=(const KvScratchSaveScope &) = delete;

  private:
    std::string previous_;
};

// While one lives, a writing open of `path` (through KvFopen, as every record
// save is) writes into memory and touches no disk: Bytes() are then the bytes
// the file would hold, a text file's in GBK, so that a save can be compared
// with a file without a writable directory. Scopes nest; the inner one holds.
class KvMemorySaveScope {
  public:
    explicit KvMemorySaveScope(const std::string &path);
    ~KvMemorySaveScope();
    KvMemorySaveScope(const KvMemorySaveScope &) = delete;
    KvMemorySaveScope &operator=(const KvMemorySaveScope &) = delete;

    const std::string &Path() const { return path_; }
    bool Written() const { return written_; } // a stream of path was closed
    const std::string &Bytes() const { return bytes_; }
    void Take(std::string bytes); // the file layer's, at a stream's close

  private:
    std::string path_;
    KvMemorySaveScope *previous_;
    std::string bytes_;
    bool written_ = false;
};
