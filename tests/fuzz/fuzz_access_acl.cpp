// An access-control list as the kernel keeps it in an extended attribute: a
// version 2 head, then entries of tag, perms and id. Anything else is unread
// with no entry; a list read gives the same bytes again, entry by entry.
#include "fuzz_support.h"

#include "folderkit/file_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const KvAccessAcl acl = KvParseAccessAcl(data, size);
    if (acl.state != KvAccessAcl::State::Listed) {
        KV_FUZZ_CHECK(acl.state == KvAccessAcl::State::Unread && acl.entries.empty());
        return 0;
    }
    KV_FUZZ_CHECK(size >= 4 && (size - 4) % 8 == 0 && acl.entries.size() == (size - 4) / 8);
    std::string again = {2, 0, 0, 0};
    for (const KvAccessAcl::Entry &e : acl.entries) {
        KV_FUZZ_CHECK(e.perm <= 7);
        for (const auto &[v, n] : {std::pair<std::uint32_t, int>{e.tag, 2}, {e.perm, 2}, {e.id, 4}})
            for (int i = 0; i < n; ++i)
                again.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    KV_FUZZ_CHECK(again == std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
