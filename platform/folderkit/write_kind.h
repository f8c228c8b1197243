// Writing files by kind: the policy a file gets, named at the call that
// writes it. The forms of corekit.h without a kind write records;
// DXF::Write_MemDxf_To_File writes drawings; the RTF writer (CRTF) writes books
// and the profile functions of winapi records, unless their caller names
// another kind (the exchange file "ExOut.ini" is named an exchange file there).
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// How a file is written depends on what its loss would cost; every call that
// writes names the kind, so that a reader sees the policy a file gets.
enum class KvWriteKind {
    // The project file, item records, user data files and settings: a
    // temporary file beside the target, fsync, rename. A save killed at any
    // point, or a crash of the machine, leaves the old file or the new one.
    Record,
    // Books (reports) and drawings: a temporary file and rename, no fsync. A
    // killed save leaves the old file or the new one, never half; a run
    // recreates them, so a crash of the machine may cost the last one. One
    // of several names is replaced by name (the others keep their bytes), or
    // refused before a byte is written where the folder keeps that name.
    Book,
    // Exchange files with the companion programs ("ExOut.ini"): as Book, so a
    // killed program never leaves half an answer.
    Exchange,
    // Files a run writes for itself: those it reads back ("Message.Box",
    // "Prompt.txt", in its private folder) and trace files: written in place,
    // no temporary file and no fsync. One that cannot be opened in place
    // (another user's) or has several names is replaced through a temporary
    // file beside it, where the directory allows.
    Scratch,
};

// How a text stream's characters lie on disk, given by the text layer above (corekit's GBK
// text): `toDisk` of the stream's content as it is written, `fromDisk` of the file's bytes as they
// are read. A stream opened with 'b', or without a codec, keeps its bytes.
struct KvTextCodec {
    std::string (*toDisk)(const std::string &text);
    std::string (*fromDisk)(const std::string &disk);
};

// The streams of the file layer (corekit.h's KvFopen is one with its GBK codec): modes of fopen,
// held in memory, written by kind at fclose; without a kind a record is written or read.
FILE *KvOpenStream(const std::string &path, const char *mode, KvWriteKind kind,
                   const KvTextCodec *text);
FILE *KvOpenStream(const std::string &path, const char *mode, const KvTextCodec *text);
// A whole file written through one such stream: true once fclose went through.
bool KvWriteWholeFile(const std::string &path, const std::string &content, const char *mode,
                      KvWriteKind kind, const KvTextCodec *text);
bool KvWriteBinaryFile(const std::string &path, const std::string &bytes, KvWriteKind kind);

// A file this user may write but not replace (another user's group-writable
// file in a sticky folder, mode 3775) is written in place and keeps its owner,
// group and mode, only where it has one name (one of several, of any kind, is
// refused: in place it would change the file under its other names too): a
// book, drawing, exchange or scratch file directly; a record only once its old
// bytes are synced beside it in a hidden file of this user's
// (KvInPlaceBackupHead); every copy beside a record is removed once a save
// of it is whole, in place or by replacing it.

// Whether this user may rename over or remove the entry name of the folder
// open in dirFd, an existing file, as the system decides it: not in a sticky
// directory when the file is neither this user's nor the directory's, unless
// the user is the administrator.
bool KvMayReplaceAt(int dirFd, const std::string &name);
// The system's rule, from the directory's and the file's status.
inline bool KvStickyLetsReplace(const struct stat &dir, const struct stat &file, uid_t euid) {
    return !(dir.st_mode & S_ISVTX) || euid == 0 || euid == file.st_uid || euid == dir.st_uid;
}

// The old bytes of a record being written in place lie in
// "." + name + ".kvold" + this user's id beside it (the name cut to 200 bytes
// as a temporary file's is), made while the writer holds the record's OS lock
// (flock) and its own: kKvInPlaceBackupHead, the record's name on a line, then
// "<inode> <copy inode> <length> <check>" on a line (the record's inode when
// the copy was made, the copy's own, the old bytes' length, their FNV-1a 64 in
// 16 lowercase hex digits), then the bytes. The inodes, not the device: a
// remount changes device numbers, and the copy lies on the record's file
// system. A copy whose own inode changed as well as its record's was copied
// with its folder. The second format lacks the copy's inode; it is read, never
// written by a save.
extern const char *const kKvInPlaceBackupHead;  // "KV in-place backup 3\n"
extern const char *const kKvInPlaceBackupHead2; // "KV in-place backup 2\n"
extern const char *const kKvInPlaceBackupHead1; // the first format, never put back
struct KvInPlaceBackup {
    std::string name;
    unsigned long long ino = 0;
    unsigned long long copyIno = 0; // the third format's
    int format = 3;                 // 2 or 3
    std::string bytes;
};
// A copy's content in its format.
std::string KvInPlaceBackupContent(const KvInPlaceBackup &copy);
// A whole copy of the second or third format: its name a bare file name, its
// bytes of the length and check it carries. False (copy untouched) for
// anything else: a cut, emptied or first-format copy among them.
bool KvParseInPlaceBackup(const std::string &content, KvInPlaceBackup &copy);

// Whether a record at path may be written in place behind a copy of its old
// bytes: false with errno EILSEQ for a name a copy's head cannot hold (a
// control character, anything not a bare file name).
bool KvCopyCanNameRecord(const std::string &path);

// A copy the restore left, named in the box of the opening that found it.
struct KvLeftCopy {
    enum class Why {
        FirstFormat,      // no length, check or inode: anyone could have made it
        NotItsOwners,     // the uid its name carries is not its owner's
        OwnerMayNotWrite, // the record's mode and that uid's groups never let it write it
        NamesAnother,     // its head names a record its name does not (or a lock file)
        NoRecord,         // the record is gone
        Busy,             // a live KV writes the record: left for the next opening
        Unreadable,       // this user cannot read it
        RecordUnwritable, // this user cannot write the record
        Failed,           // the put-back failed part-way: the record may be partial
        Stuck,            // it could be neither removed nor emptied once put back
        AclUnread,        // the record has an access-control list that could not be read
        LockHeld,         // a process that is no KV writer holds the record's OS lock
        DirNotSynced,     // put back, but its folder's sync failed
        VoidStuck,        // void, but this user can neither remove nor empty it
    };
    std::string copy, record; // paths
    uid_t owner = 0;
    Why why = Why::Unreadable;
    // Its folder was copied after a write ended part-way (both inodes new):
    // the record may hold parts of two saves.
    bool copiedFolder = false;
};
struct KvRestoreOutcome {
    std::vector<KvLeftCopy> left;
    // One line a copy, each ending with '\n'; "" when none was left.
    std::string Text() const;
};
// Puts back every record of dir whose old bytes are still beside it (a KV
// ended part-way through writing it in place), and of every file a link of
// dir leads to in another folder (each such folder listed once, a link
// followed only where its owner is trusted as the file layer trusts one);
// then removes those copies, or empties one that cannot be removed (another
// user's in a sticky folder). A copy is put back only into the very file it
// was made of (its name's record, a regular file opened without following a
// link, of the inode noted or, in a copied folder, of its present one, never a
// ".Kavrell.*" file), only if its owner is the uid its name carries and the
// record's mode lets that uid write it (the system's group list deciding
// membership), only whole, and only under the record's OS lock taken without
// waiting. A copy is read by its head first: one whose length is not its
// file's or beyond the largest record is void unread. A void copy (empty, cut,
// failing its check, its record saved whole or replaced since) is removed;
// any other not put back is left and comes back in the outcome. The temporary
// files of killed saves in dir are removed. Called by the KV that has just
// taken the project's lock.
KvRestoreOutcome KvRestoreInPlaceBackups(const std::string &dir);

// For tests: the steps of a save, each reported to the hook once it is done (nullptr: none).
// Every road asks the project's lock the last time (LockAsked) right before its first change
// of the target: the rename of its temporary, or the target's own bytes in place.
enum class KvSaveStep {
    // a record written in place behind a copy of its old bytes
    BackupSynced,
    BackupInPlace,
    NewBytesSynced,
    BackupRemoved,
    TempClosed,   // the temporary written (synced, for a record) and closed
    RecordLocked, // a record written in place under its OS lock
    OneNameKept,  // a file written in place judged of one name again on its descriptor
    LockAsked,    // the lock asked the last time, and held
};
void KvSetSaveStepHook(void (*hook)(KvSaveStep));

// Names of directories read once and matched without regard to case, for a
// check of many files: Resolve answers as KvResolvePath does, each directory
// listed at its first missing name and never again.
class KvDirNames {
  public:
    std::string Resolve(const std::string &path);

  private:
    std::map<std::string, std::map<std::string, std::string>> dirs_; // dir -> folded -> entry
};

// While one is alive (a run holds one), KvResolvePath answers a missing name
// from one listing of its folder, kept for every later name there: the
// listing follows each name made, renamed or removed in that folder, by KV or
// any other process of this machine, as the kernel reports it (inotify), and
// a name it offers is looked at before it is given. A folder whose changes are
// not all reported here (a network file system, an overlay), or that cannot be watched, is
// listed at every missing name, as without one.
class KvFolderNamesScope {
  public:
    KvFolderNamesScope();
    KvFolderNamesScope(const KvFolderNamesScope &);
    KvFolderNamesScope &operator=(const KvFolderNamesScope &) { return *this; }
    ~KvFolderNamesScope();
};

// The file system of fd (a folder or a file) is one of which every change is made by this
// machine's kernel, and so reported to a watch here (inotify): any but those of a list of
// network and cluster file systems (NFS, SMB, 9p, FUSE, Ceph, AFS, GFS2, OCFS2…), whose other
// clients change them unseen, and a stacked layer (an overlay, ecryptfs, shiftfs), whose files
// below may be changed beside it. False where it cannot be told. The kept listing asks it.
bool KvReportsEveryChange(int fd);
// The files of fd's file system may be changed by other machines, unseen by this kernel: the
// network, cluster, FUSE and shared-folder types of KvReportsEveryChange's list (a stacked layer
// is not: what is done through its mount is seen here, and changing the folder below it is the
// administrator's own setup). True where it cannot be told. The project lock's look asks it.
bool KvChangedByOtherMachines(int fd);
// Where fd's file system is a FUSE one: its type as /proc/self/mountinfo names it ("fuseblk" for an
// exFAT or NTFS stick, "fuse.sshfs", "fuse.bindfs"…; "fuse" where the mount cannot be read); ""
// for any other.
std::string KvFuseTypeOf(int fd);
// Tests only: both questions take every file system to be of `type` (statfs's f_type, as
// linux/magic.h names them), and a FUSE one's mount type is `mountType`; 0, the default, reads each
// one's own.
void KvSetFileSystemTypeSeen(unsigned long type, const std::string &mountType = std::string());

// A file name with its ASCII letters in lower case: names compared without
// regard to case compare folded.
std::string KvFoldedName(const std::string &name);
inline char KvFoldedChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// name begins with folded (a folded text), without regard to case.
inline bool KvStartsFolded(std::string_view name, std::string_view folded) {
    if (name.size() < folded.size())
        return false;
    for (size_t i = 0; i < folded.size(); ++i)
        if (KvFoldedChar(name[i]) != folded[i])
            return false;
    return true;
}

// Each entry of folder dirFd whose name begins with prefix, without regard to
// case, given to fn with its type (a dirent's d_type; DT_UNKNOWN where the
// listing kept does not know it), in no set order: from the listing a scope
// keeps of it (no new listing while it is kept), else from one listing made
// now. The name's bytes are followed by a NUL, and live only for the call. fn
// must neither resolve names nor list folders: it runs under the listings'
// lock.
void KvForEachFolderEntry(int dirFd, std::string_view prefix,
                          const std::function<void(std::string_view, unsigned char)> &fn);

// True when a writing KvFopen of path would open and its write go through:
// target not a directory; writable and replaceable or written in place (for
// a record with room beside it for its old bytes); for a scratch file also
// one that cannot be written but can be replaced; never a result that has to
// be written in place and has several names. Nothing is created or changed.
// Without a kind: the kind of its name (KvWriteKindOfName). With names: every
// name resolved through them.
bool KvCanWriteFile(const std::string &path);
bool KvCanWriteFile(const std::string &path, KvWriteKind kind);
bool KvCanWriteFile(const std::string &path, KvWriteKind kind, KvDirNames &names);

// What a box says of a file a writing open refuses, one line each, every line
// ending with '\n': the file (for a symbolic link the file it leads to, and
// then the link); links that loop, said as such; for another user's file that
// this user may not write (or replace), its owner, and that the owner or the
// folder's owner can remove it; for a file of several names that could only be
// written in place, the count of its names, who can remove this one, what its
// other names most likely are and what to do next.
std::string KvNotWritableText(const std::string &path);

// A box names this many lines of a list, then how many more there are ("……另有N<more>").
constexpr size_t kKvBoxNames = 20;
template <class T, class Line>
std::string KvBoundedLines(const std::vector<T> &list, Line line, const char *more) {
    std::string t;
    for (size_t i = 0; i < list.size() && i < kKvBoxNames; ++i)
        t += line(list[i]);
    if (list.size() > kKvBoxNames)
        t += "……另有" + std::to_string(list.size() - kKvBoxNames) + more + "\n";
    return t;
}

// A file of several names this user may neither write in place nor replace, the folder keeping
// its name (not one reached through another user's link, which KvNotWritableText tells as such):
// the file (link: the project's own link to it, "" for none), its count of names, its owner and
// its folder's, who may remove the name.
struct KvKeptName {
    std::string path, link;
    nlink_t names = 0;
    uid_t owner = 0, folderOwner = 0;
};
// False for any other file (one that may be written, missing, of one name…).
bool KvKeptForOtherNames(const std::string &path, KvKeptName &kept);
// The steps that keep such files here, for a box: each file's owner breaks its link in place
// (a copy renamed over the name: the other names keep their bytes, this one gets a file of its
// own), or removes the name only with the item's dialog open and saves or runs at once, which
// writes the file anew (the project file: with the project open, and what writes it anew from the
// main window, KvItemButtons::projectFile); never a copy over the name (that writes in place). For
// several files the folder (KvKeptNamesFolder) is entered once, and each owner has one line for all
// of the owner's files, named in it (KvKeptNameIn).
std::string KvKeptNamesSteps(const std::vector<KvKeptName> &kept);
// The folder several such files are named in: the first one's (a run's, the project folder).
std::string KvKeptNamesFolder(const std::vector<KvKeptName> &kept);
// A file's name in `folder` where it lies there, else its path.
std::string KvKeptNameIn(const std::string &path, const std::string &folder);

// A record of several names replaced by name: its other names keep the old
// bytes, which the save tells once, as soon as the new bytes are in place (the
// file then has one name, so a later save of it says nothing). The teller gets
// the words; without one they go to tell_error. Returns the previous teller;
// an empty one uninstalls.
using KvNameSplitTeller = std::function<void(const std::string &text)>;
KvNameSplitTeller KvSetNameSplitTeller(KvNameSplitTeller teller);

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
