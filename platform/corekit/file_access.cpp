/*
 * Decides from a file's status whether a uid may read or write it, and turns uids into names.
 * KvUidMay settles root, the owner and files with an access-control list first, and only then asks
 * KvGroupLists, so the group database is read just when it matters. The lists come from g_source
 * where set, else from SystemGroups. Set the source before a KvGroupLists object is first asked,
 * since its stored answers do not change.
 */
#include "corekit/file_access.h"

#include <algorithm>
#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
bool (*g_source)(uid_t, std::vector<gid_t> &) = nullptr;

// The system's list of uid's groups; false where the system does not know uid.
bool SystemGroups(uid_t uid, std::vector<gid_t> &groups) {
    groups.clear();
    if (uid == ::geteuid()) {
        const int n = ::getgroups(0, nullptr);
        if (n < 0)
            return false;
        groups.resize(static_cast<size_t>(n));
        if (::getgroups(n, groups.data()) != n)
            return false;
        // The system may leave the effective group out of getgroups, so it is added; a duplicate
        // does no harm to the search.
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
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &got) >= 0) {
            groups.resize(static_cast<size_t>(got));
            return true;
        }
        // A short buffer makes got the number needed, and the next round uses it. No growth means
        // another failure.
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

bool KvGroupLists::InGroup(uid_t uid, gid_t gid) {
    auto it = lists_.find(uid);
    if (it == lists_.end()) {
        std::vector<gid_t> groups;
        const bool known = g_source ? g_source(uid, groups) : SystemGroups(uid, groups);
        // A failed lookup is stored too, as an empty optional, so it is not repeated.
        it = lists_.emplace(uid, known ? std::optional(std::move(groups)) : std::nullopt).first;
    }
    return it->second &&
           std::find(it->second->begin(), it->second->end(), gid) != it->second->end();
}

bool KvUidMay(uid_t uid, const struct stat &st, KvWant want, KvGroupLists &groups, bool hasAcl) {
    if (uid == 0)
        return true;
    const mode_t bit = want == KvWant::Read ? 4 : 2;
    // The first class that matches decides: an owner with mode 0044 may not read, although others
    // may.
    if (uid == st.st_uid)
        return (st.st_mode & (bit << 6)) != 0;
    if (hasAcl)
        return false; // named users and groups of the list are not read here
    if (groups.InGroup(uid, st.st_gid))
        return (st.st_mode & (bit << 3)) != 0;
    return (st.st_mode & bit) != 0;
}

bool KvHasAccessAcl(int fd) {
    const ssize_t n = ::fgetxattr(fd, "system.posix_acl_access", nullptr, 0);
    return n > 0 || (n < 0 && errno == ERANGE);
}

std::string KvUserName(uid_t uid) {
    struct passwd pw {
    }, *found = nullptr;
    char buf[4096];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && pw.pw_name && *pw.pw_name)
        return pw.pw_name;
    return "用户号 " + std::to_string(uid);
}
