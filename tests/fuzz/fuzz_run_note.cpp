// A run's note, read by the next opening (three lines of an older KV's, or
// five naming its item and folder): one whose fields are out of range, cut
// short or followed by more is refused with the info unchanged; what is read
// writes back to the same text.
#include "fuzz_support.h"

#include "folderkit/run_note.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    KvRunNoteInfo first;
    first.host = "unchanged";
    if (!KvParseRunNote(text, first)) {
        KV_FUZZ_CHECK(first.pid == 0 && first.host == "unchanged" && first.time == 0 &&
                      first.item.empty() && first.dirIno == 0 && first.dirDev == 0);
        return 0;
    }
    KV_FUZZ_CHECK(first.pid > 0 && first.time >= 0 && !first.host.empty());
    KV_FUZZ_CHECK(first.host.find('\n') == std::string::npos);
    KV_FUZZ_CHECK(first.item.empty() || KvIsBareFileName(first.item));
    KV_FUZZ_CHECK(KvRunNoteText(first) == text);
    // The name of a note: what it gives back names the same note.
    std::string item;
    uid_t uid = 0;
    if (KvParseRunNoteName(text, item, uid))
        KV_FUZZ_CHECK(KvRunNoteName(item, uid).empty() || KvRunNoteName(item, uid) == text);
    return 0;
}
