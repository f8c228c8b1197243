// Who may do what with a file: this user, or the uid a copy's or a link's name
// or owner carries. One answer from the file's owner, its mode and the
// system's group list, asked by the file layer (links it follows, the check
// before a run, the text of a refusal) and by the restore of in-place copies.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

enum class KvWant { Read, Write };

// A user's name, or "用户号 <uid>" where the system knows none.
std::string KvUserName(uid_t uid);

// A uid's groups as the system lists them: its primary group and every group
// that names it (getpwuid_r, then getgrouplist); this user's from getgroups.
// Each uid is looked up once for the life of the object, so one object serves
// one opening or one check. An unknown uid or a lookup that fails has no group.
class KvGroupLists {
  public:
    bool InGroup(uid_t uid, gid_t gid);

  private:
    std::map<uid_t, std::optional<std::vector<gid_t>>> lists_;
};

// For tests, whose uids the system does not know: where set, a uid's group
// list comes from source (false: unknown), this user's included. nullptr: the
// system's.
void KvSetGroupListSource(bool (*source)(uid_t uid, std::vector<gid_t> &groups));

// What the mode bits of a file of status st give uid: the owner's bits to its
// owner, the group's to a member of its group, the others' to the rest; root
// may read and write anything. A file with an access-control list is not
// judged by its bits (its group bits are then a mask): hasAcl gives no.
bool KvUidMay(uid_t uid, const struct stat &st, KvWant want, KvGroupLists &groups,
              bool hasAcl = false);

// Whether the file open in fd carries an access-control list beyond its mode
// (false where the file system has none, or it cannot be told).
bool KvHasAccessAcl(int fd);

// A symbolic link found in a folder of folderOwner, owned by linkOwner: one
// this user may follow without looking further (this user's own, the folder
// owner's, or root's). The folder owner vouches only in the walk's first
// folder (the project's own); past it the walk passes this user's uid as
// folderOwner. A link of anyone else is followed only where its owner owns
// every link it leads through and the file it ends at.
inline bool KvLinkOwnerTrusted(uid_t linkOwner, uid_t folderOwner, uid_t self) {
    return linkOwner == self || linkOwner == folderOwner || linkOwner == 0;
}
