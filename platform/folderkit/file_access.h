// Who may do what with a file: this user, or the uid a copy's or a link's name
// or owner carries. One answer from the file's owner, its mode and the
// system's group list, asked by the file layer (links it follows, the check
// before a run, the text of a refusal) and by the restore of in-place copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

enum class KvWant { Read, Write, Search };

// A user's name, or "用户号 <uid>" where the system knows none: the one way
// every text names a user.
std::string KvUserName(uid_t uid);
// A word a shell takes as it is (single-quoted), for a command a box gives to copy.
std::string KvShellWord(const std::string &s);

// A uid's groups as the system lists them: its primary group and every group
// that names it (getpwuid_r, then getgrouplist); this user's from getgroups.
// Each uid is looked up once for the life of the object, so one object serves
// one opening or one check. An unknown uid or a lookup that fails has no group.
class KvGroupLists {
  public:
    bool InGroup(uid_t uid, gid_t gid);
    // Whether the system knows uid (false where its lookup failed).
    bool Known(uid_t uid);

  private:
    const std::optional<std::vector<gid_t>> &Of(uid_t uid);
    std::map<uid_t, std::optional<std::vector<gid_t>>> lists_;
};

// For tests, whose uids the system does not know: where set, a uid's group
// list comes from source (false: unknown), this user's included. nullptr: the
// system's.
void KvSetGroupListSource(bool (*source)(uid_t uid, std::vector<gid_t> &groups));

// A file's or folder's access-control list (its system.posix_acl_access).
struct KvAccessAcl {
    enum class State {
        None,   // no list: the mode alone decides
        Listed, // entries hold the list
        Unread, // a list that could not be read or understood
    };
    struct Entry {
        std::uint16_t tag = 0, perm = 0;
        std::uint32_t id = 0;
    };
    State state = State::None;
    std::vector<Entry> entries;
};

// The list in the kernel's binary form (a version 2 header, then entries of
// tag, perm and id, little-endian); Unread where bytes are not such a list.
KvAccessAcl KvParseAccessAcl(const void *bytes, std::size_t size);

// The list of the entry name in the folder open in dirFd (any descriptor of
// it, O_PATH too), read through the entry's name there without following a
// link; name "" for the file or folder of the descriptor itself, the very
// inode it holds (as a judgement of a file opened by its descriptor wants).
KvAccessAcl KvReadAccessAcl(int dirFd, const std::string &name);

// What a file or folder of status st (and access-control list acl) gives uid:
// read, write, or search (a folder's x). The owner's bits to its owner; then,
// under a list, a named user's entry, else the owning group's and named
// groups' entries where uid is a member of one, all under the list's mask;
// the group's bits without a list; the others' to the rest. Root may do
// anything. A uid the system does not know is judged by the owner's bits, the
// list's entry naming it (under the mask), then the others' bits: it has no
// groups to match; a list that could not be read gives no one but the owner.
bool KvUidMay(uid_t uid, const struct stat &st, KvWant want, KvGroupLists &groups,
              const KvAccessAcl &acl = KvAccessAcl());
