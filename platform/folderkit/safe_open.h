// The one walk from a name in a folder to the file it leads to. A name
// another user made in a shared folder is outside input: this user's own
// symbolic links and root's are followed; a link of anyone else carries only
// its maker's rights, followed only for what its maker could do itself to
// what it leads to (KvWalkOp): search every folder the road enters after it,
// read the file for a read, write it for any write, write and search the
// folder for a file made new where the link leads to nothing. Where several
// such links lie on one road, each maker must pass. Nothing but a regular
// file is opened, and nothing is opened in a way that waits.
// Each entry and each hop is looked at relative to its folder's descriptor
// without following links, and the file opened is the very one looked at: a
// file a maker is judged for is judged by its own descriptor (owner, mode and
// access-control list all of that one inode). A path under the work path, at
// any depth, is walked from the folder KV opened, its held descriptor, never
// from the path's text; any other path from the folder its text names. That
// first folder is taken as given; only the names in it and the hops from it
// are judged. Every later step on what the walk found goes through the folder
// descriptor it ends in. In a project opened for looking only, the walk
// itself refuses every Write and Make that reaches its folder or a folder
// under it, at any depth and by any road (a link back to it, another spelling
// of the path): folders are known by device and inode, the first folder by
// those of the folders above it too.
#pragma once

#include <string>

#include "folderkit/file_access.h"

#include <dirent.h>

#include <sys/stat.h>
#include <sys/types.h>

// What is done with the file a walk finds, so that a link of another user's
// is followed only where its maker could do that itself.
enum class KvWalkOp {
    Read,  // the file is read
    Write, // an existing file is written (in place, or emptied); nothing is made
    Make,  // written, or made new where nothing is there
};

// Why a walk gave no file to use.
enum class KvRefusal {
    None,
    Link,       // a link whose maker could not do it: link, linkOwner, leadsTo, cannot say
    NotRegular, // a FIFO, a device or a socket: opening one may wait or have effects
};

// Where a name leads: the folder it ends in (open, for opens and a new file
// there) and the entry in it.
struct KvPlace {
    KvPlace() = default;
    KvPlace(KvPlace &&other) noexcept;
    KvPlace &operator=(KvPlace &&other) noexcept;
    KvPlace(const KvPlace &) = delete;
    KvPlace &operator=(const KvPlace &) = delete;
    ~KvPlace();

    int dirFd = -1;      // the final folder (O_PATH), -1 where the walk found none
    std::string dir;     // its path with its '/' ("" for the current folder)
    std::string name;    // the entry there
    bool exists = false; // an entry that is no link lies there: st is its status
    struct stat st {};   // of the file's own descriptor where a maker was judged for it
    bool linked = false; // reached through at least one link
    // Reached through a link of another user's (root's aside): the file it names is written
    // in place and never removed or replaced, so that the link keeps leading
    // to its owner's file for every member.
    bool othersLink = false;
    int err = 0; // errno of a walk that broke off (ENOENT, ELOOP, EISDIR…)
    KvRefusal refused = KvRefusal::None;
    std::string link; // the refused link's path, its owner and what it holds
    uid_t linkOwner = 0;
    std::string leadsTo;
    KvWant cannot = KvWant::Read; // what its maker may not do (Write on a folder: make there)
    bool atFolder = false;        // ...to the folder barrier (else the file it leads to)
    std::string barrier;          // that folder's path, or the file's
    uid_t barrierOwner = 0;
    bool makerUnknown = false;     // the system does not know the link's maker
    uid_t linkFolderOwner = 0;     // the folder the link lies in: its owner, whether sticky
    bool linkFolderSticky = false; // and its path
    std::string linkFolder;
    // The road reached the folder of a project opened for looking only, or a folder under it:
    // nothing is written, removed or emptied through it (KvMayChange); a Write or Make walk is
    // refused (err kKvErrLookOnly).
    bool lookOnly = false;
    // The walk ended in the folder it started from (for a name in the project: its held folder).
    bool inStartFolder = false;
    // The road started in the project's folder (the one noted as opened) or under it, or entered
    // it: a change through it asks whether the project's lock still holds (KvMayChange).
    bool inProject = false;

    std::string Path() const { return dir + name; }
    // A regular file, or a name free to be made, that this user may use.
    bool Usable() const { return err == 0 && refused == KvRefusal::None; }
    // The errno of a place that cannot be used (EACCES for a refused link,
    // ENXIO for a file that is not regular); 0 where it can.
    int Why() const;
};

// Walks path (its last name matched as given: resolve its case first) for op.
// With followLast false, a link at the last name is not followed: the place is
// the entry itself (st its own status), as a removal of the entry wants it;
// the makers of links before it must then write and search its folder.
KvPlace KvWalkTo(const std::string &path, KvWalkOp op, bool followLast = true);
// KvWalkTo in which user uid, too, must be able to go the whole road as a
// link's maker is judged: search every folder from the walk's start on, and do
// op on the file it ends at (judged by the file's own descriptor). groups
// keeps the group lists looked up, across walks.
KvPlace KvWalkAs(const std::string &path, KvWalkOp op, uid_t uid, KvGroupLists &groups);

// The folder a walk of path starts from, opened with flags (O_PATH, or
// O_RDONLY to list it): the project's held folder for a name in the project,
// -1 with errno ENOENT where the project has no held folder; else the folder
// the path's text names. name is set to the rest of the path.
int KvOpenWalkStart(const std::string &path, int flags, std::string &name);

// A listing of the folder open in dirFd (any descriptor of it, O_PATH too),
// read through a descriptor of its own; nullptr where it cannot be read.
// closedir ends it.
DIR *KvListFolder(int dirFd);

// The entry of the folder dirFd matching name without regard to case (the
// lowest in byte order where several do); name itself where none does.
std::string KvMatchCaseIn(int dirFd, const std::string &name);

// For tests: hook runs after every walk, before its place is used, so that a
// test can swap a folder between the two. nullptr: none.
void KvSetAfterWalkHook(void (*hook)());
// For tests: hook runs inside the walk where a maker is judged for a file,
// after the file's status is taken and before its access-control list is read,
// so that a test can exchange the file there. nullptr: none.
void KvSetBeforeListHook(void (*hook)());

// Opens what the walk found with flags (O_RDONLY, O_WRONLY, O_RDWR, with
// O_TRUNC, O_APPEND where wanted): an existing file without following a link
// and without waiting, only where it is still the very file the walk saw
// (O_TRUNC applied once that is known); a missing one only with O_CREAT, and
// then made new (O_EXCL) in the walk's folder. -1 with errno: EACCES for a
// refused link, ENXIO for a file that is not regular, EISDIR for a folder,
// ESTALE where another file (another inode, owner or mode) is at the name than
// the walk judged; kKvErrLookOnly for an open that could change a file of a
// project opened for looking only. An existing file's
// descriptor keeps O_NONBLOCK, which a regular file's reads and writes ignore.
int KvOpenPlace(const KvPlace &place, int flags, mode_t mode = 0666);

// The one gate of every write, removal and emptying: false, errno kKvErrLookOnly, for a place
// of a project opened for looking only (KvMarkOpenedWorkDirLookOnly), wherever it leads; false,
// errno kKvErrLockLost, for a place of the project (inProject) once its lock let go
// (KvWorkDirLockHolds): another KV may have opened it since. Asked once before each file's write
// begins (before its temporary or its in-place copy is made) and again before its bytes go out,
// never between a copy and its write.
constexpr int kKvErrLockLost = 0x4b57;
bool KvMayChange(const KvPlace &place);

// KvWalkTo then KvOpenPlace; the place walked in *found where given. The walk's
// operation follows flags: a read for O_RDONLY, a file made for O_CREAT, else
// a write.
int KvOpenNoFollow(const std::string &path, int flags, KvPlace *found = nullptr);

// The reason a box gives for a refused place, one line ending with '\n'; ""
// where it was not refused.
std::string KvRefusalText(const KvPlace &place);
