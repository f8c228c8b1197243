// A mount's line read from /proc/self/mountinfo's text: whatever the text, a mount found has its
// line in the text, starting with its id, and a type without blanks or line ends.
#include "fuzz_support.h"

#include "folderkit/process_seen.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const long long mnt = data[0]; // an id of 0..255
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const KvMountSeen seen = KvMountInText(text, mnt);
    if (seen.found) {
        const std::string id = std::to_string(mnt) + " ";
        KV_FUZZ_CHECK(text.substr(0, id.size()) == id ||
                      text.find("\n" + id) != std::string_view::npos);
        KV_FUZZ_CHECK(seen.type.find_first_of(" \n") == std::string::npos);
    } else {
        KV_FUZZ_CHECK(seen.dev == 0 && seen.type.empty());
    }
    return 0;
}
