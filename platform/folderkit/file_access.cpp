/*
 * Works out from a file's stat, its access list and a user's groups whether that user may use the
 * file, without acting as the user. KvReadAccessAcl fetches the list and has KvParseAccessAcl
 * decode it; KvUidMay then weighs it, asking a KvGroupLists for memberships. That object keeps
 * each uid's first answer, so later group changes go unseen by it. What cannot be read or decoded
 * becomes Unread, which refuses everyone but root and the owner.
 */
#include "folderkit/file_access.h"

#include <algorithm>
#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
// Stands in for SystemGroups while set; null restores it. It is read without a lock, and answers
// already kept by a KvGroupLists do not change with it.
bool (*g_source)(uid_t, std::vector<gid_t> &) = nullptr;

// The system's list of uid's groups; false where the system does not know uid.
bool SystemGroups(uid_t uid, std::vector<gid_t> &groups) {
    groups.clear();
    // For the process's own user the groups it really runs with are taken, not the user
    // database's. getgroups may leave out the effective group, so it is added; a duplicate does no
    // harm to a search.
    if (uid == ::geteuid()) {
        const int n = ::getgroups(0, nullptr);
        if (n < 0)
            return false;
        groups.resize(static_cast<size_t>(n));
        if (::getgroups(n, groups.data()) != n)
            return false;
        groups.push_back(::getegid());
        return true;
    }
    struct passwd pw {
    }, *found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found || !pw.pw_name)
        return false;
    int n = 64;
    for (int round = 0; round < 8; ++round) {
        groups.resize(static_cast<size_t>(n));
        int got = n;
        // When the room is too small, got comes back as the count needed: for 100 groups the first
        // round fails with 64 and the second fits. A failure that asks for no more room ends the
        // search.
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &got) >= 0) {
            groups.resize(static_cast<size_t>(got));
            return true;
        }
        if (got <= n)
            return false;
        n = got;
    }
    return false;
}
} // namespace

void KvSetGroupListSource(bool (*source)(uid_t uid, std::vector<gid_t> &groups)) {
    g_source = source;
}

const std::optional<std::vector<gid_t>> &KvGroupLists::Of(uid_t uid) {
    auto it = lists_.find(uid);
    if (it == lists_.end()) {
        std::vector<gid_t> groups;
        const bool known = g_source ? g_source(uid, groups) : SystemGroups(uid, groups);
        // A failed lookup is kept as well, as nullopt, so an unknown uid is not looked up again.
        it = lists_.emplace(uid, known ? std::optional(std::move(groups)) : std::nullopt).first;
    }
    return it->second;
}

bool KvGroupLists::InGroup(uid_t uid, gid_t gid) {
    const auto &list = Of(uid);
    return list && std::find(list->begin(), list->end(), gid) != list->end();
}

bool KvGroupLists::Known(uid_t uid) {
    return Of(uid).has_value();
}

namespace {
// The tags of a list's entries, as the kernel stores them.
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08,
                        kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHead = 4, kAclEntry = 8;
constexpr std::size_t kAclMaxBytes = 65536; // far beyond what any file system keeps

// Least significant byte first, whatever the machine's own order: 02 00 00 00 gives 2.
std::uint32_t Le(const unsigned char *p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
} // namespace

KvAccessAcl KvParseAccessAcl(const void *bytes, std::size_t size) {
    KvAccessAcl acl;
    acl.state = KvAccessAcl::State::Unread;
    const auto *b = static_cast<const unsigned char *>(bytes);
    // A version word and then whole entries: 28 bytes are 4 + 3 * 8, three entries. A size that
    // leaves a remainder is refused before any entry is read.
    if (!b || size < kAclHead || (size - kAclHead) % kAclEntry != 0 || Le(b, 4) != kAclVersion)
        return acl;
    for (std::size_t at = kAclHead; at < size; at += kAclEntry) {
        KvAccessAcl::Entry e;
        e.tag = static_cast<std::uint16_t>(Le(b + at, 2));
        e.perm = static_cast<std::uint16_t>(Le(b + at + 2, 2));
        e.id = Le(b + at + 4, 4);
        // One bad entry discards the whole list, since a partial one could miss the entry that
        // decides.
        if (e.perm > 7 || (e.tag != kUserObj && e.tag != kUser && e.tag != kGroupObj &&
                           e.tag != kGroup && e.tag != kMask && e.tag != kOther)) {
            acl.entries.clear();
            return acl;
        }
        acl.entries.push_back(e);
    }
    acl.state = KvAccessAcl::State::Listed;
    return acl;
}

KvAccessAcl KvReadAccessAcl(int dirFd, const std::string &name) {
    // fgetxattr fails on an O_PATH descriptor; its name under /proc does not, and with no name
    // after it getxattr follows that name to the very inode the descriptor holds.
    const std::string path =
        "/proc/self/fd/" + std::to_string(dirFd) + (name.empty() ? "" : "/" + name);
    const char *key = "system.posix_acl_access";
    const auto get = [&](void *buf, std::size_t size) {
        return name.empty() ? ::getxattr(path.c_str(), key, buf, size)
                            : ::lgetxattr(path.c_str(), key, buf, size);
    };
    KvAccessAcl acl;
    for (int round = 0; round < 3; ++round) {
        // The size is asked first and the value may grow before it is fetched, which gives ERANGE;
        // three rounds bound the retries.
        const ssize_t want = get(nullptr, 0);
        if (want < 0) {
            if (errno == ENODATA || errno == ENOTSUP)
                return acl; // none: the mode decides
            break;
        }
        if (static_cast<std::size_t>(want) > kAclMaxBytes)
            break;
        std::vector<unsigned char> buf(static_cast<std::size_t>(want));
        const ssize_t got = get(buf.data(), buf.size());
        if (got >= 0)
            return KvParseAccessAcl(buf.data(), static_cast<std::size_t>(got));
        if (errno == ENODATA || errno == ENOTSUP)
            return acl;
        if (errno != ERANGE) // grown since: ask again
            break;
    }
    acl.state = KvAccessAcl::State::Unread;
    return acl;
}

bool KvUidMay(uid_t uid, const struct stat &st, KvWant want, KvGroupLists &groups,
              const KvAccessAcl &acl) {
    if (uid == 0)
        return true;
    const unsigned bit = want == KvWant::Read ? 4 : want == KvWant::Write ? 2 : 1;
    // The owner's bits alone decide, even where group or others have more: mode 0077 refuses the
    // owner. This comes before the Unread test because the owner's answer needs no list.
    if (uid == st.st_uid)
        return (st.st_mode & (bit << 6)) != 0;
    if (acl.state == KvAccessAcl::State::Unread)
        return false;
    // Without a mask entry nothing is held back. The mask is found first, as the entries below
    // depend on it.
    unsigned mask = 7;
    for (const KvAccessAcl::Entry &e : acl.entries)
        if (e.tag == kMask)
            mask = e.perm;
    // An entry naming the user is final, whatever the groups would give: perm 6 under mask 4
    // allows reading and refuses writing (6 & 4 & 2 is 0).
    for (const KvAccessAcl::Entry &e : acl.entries)
        if (e.tag == kUser && e.id == uid)
            return (e.perm & mask & bit) != 0;
    if (!groups.Known(uid))
        return (st.st_mode & bit) != 0; // no groups to match: others' bits
    // One matching group that grants the bit is enough, but a member whom no group grants it is
    // refused and never falls through to others. The owning group's own entry is used because,
    // with a list, the mode's group bits show the mask.
    if (acl.state == KvAccessAcl::State::Listed) {
        bool member = false;
        for (const KvAccessAcl::Entry &e : acl.entries) {
            const bool owning = e.tag == kGroupObj;
            if ((owning || e.tag == kGroup) && groups.InGroup(uid, owning ? st.st_gid : e.id)) {
                member = true;
                if (e.perm & mask & bit)
                    return true;
            }
        }
        if (member)
            return false;
        return (st.st_mode & bit) != 0;
    }
    // Again a member gets only the group's answer: mode 0604 refuses reading to the group while
    // others may read.
    if (groups.InGroup(uid, st.st_gid))
        return (st.st_mode & (bit << 3)) != 0;
    return (st.st_mode & bit) != 0;
}

std::string KvUserName(uid_t uid) {
    struct passwd pw {
    }, *found = nullptr;
    char buf[4096];
    // An unknown user, an empty name or an entry too long for buf gives the numbered text, so the
    // result is never empty.
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && pw.pw_name && *pw.pw_name)
        return pw.pw_name;
    return "用户号 " + std::to_string(uid);
}
