// Text files: GBK on disk, UTF-8 in the stream, CR LF read as LF, over the folder's streams and
// writers by kind; and the files of the work directory that a calculation opens by a bare name.
#include "corekit.h"
#include "folderkit/scratch_file.h"
#include "folderkit/write_failure.h"

namespace {
// GBK text as stored on disk -> the UTF-8 text of the stream (CR LF -> LF).
std::string DiskToText(const std::string &disk) {
    std::string s = GbkToUtf8(disk);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a CR directly before an LF is dropped, and a lone CR stays in the text: "a\r\r\nb"
        // becomes "a\r\nb".
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i];
    }
    return out;
}

// Encoder first, decoder second. Streams receive its address, so it lives at namespace scope
// rather than inside the functions that open them.
const KvTextCodec kGbkText{Utf8ToGbk, DiskToText};

// Shared body of the open_file family. `report` only decides whether a failure is told; the result
// is null either way, and JS_OpenFileNum counts successful opens alone.
FILE *OpenInWork(const char *name, const char *mode, KvWriteKind kind, bool report) {
    // Tested before KvWorkFilePath sees the name. The message below swaps a null name for "",
    // since %s must not get a null pointer.
    if (!name || !*name || !mode) {
        if (report)
            tell_error1(301, "Can't open file %s", name ? name : "");
        return nullptr;
    }
    FILE *fp = KvFopen(KvWorkFilePath(name), mode, kind);
    if (fp)
        ++JS_OpenFileNum;
    else if (report)
        tell_error1(301, "Can't open file %s", KvWorkFilePath(name).c_str());
    return fp;
}
} // namespace

FILE *KvFopen(const std::string &path, const char *mode, KvWriteKind kind) {
    return KvOpenStream(path, mode, kind, &kGbkText);
}

FILE *KvFopen(const std::string &path, const char *mode, KvReadKind kind) {
    return KvOpenStream(path, mode, kind, &kGbkText);
}

FILE *KvFopen(const std::string &path, const char *mode) {
    return KvOpenStream(path, mode, &kGbkText);
}

// The bytes go into a local first, so `utf8` keeps its old content when the read fails. DiskToText
// is also the decoder in kGbkText, which keeps whole-file reads and streams on one conversion.
bool KvReadTextFile(const std::string &path, std::string &utf8, KvReadKind kind) {
    std::string disk;
    if (!KvReadBinaryFile(path, disk, kind))
        return false;
    utf8 = DiskToText(disk);
    return true;
}

bool KvReadTextFile(const std::string &path, std::string &utf8) {
    return KvReadTextFile(path, utf8, KvReadKind::Record);
}

bool KvWriteTextFile(const std::string &path, const std::string &utf8, KvWriteKind kind) {
    return KvWriteWholeFile(path, utf8, "w", kind, &kGbkText);
}
bool KvWriteTextFile(const std::string &path, const std::string &utf8) {
    return KvWriteTextFile(path, utf8, KvWriteKind::Record);
}

FILE *open_file(const char *name, const char *mode, KvWriteKind kind) {
    return OpenInWork(name, mode, kind, true);
}
FILE *open_file_no_comment(const char *name, const char *mode, KvWriteKind kind) {
    return OpenInWork(name, mode, kind, false);
}
// Without a kind the file is treated as a record, the costliest policy (fsync and rename); a
// caller writing run files names Scratch itself.
FILE *open_file(const char *name, const char *mode) {
    return open_file(name, mode, KvWriteKind::Record);
}
FILE *open_file_no_comment(const char *name, const char *mode) {
    return open_file_no_comment(name, mode, KvWriteKind::Record);
}

// An empty scratch path is told as the lack of a private folder; otherwise the cause comes from
// the failure noted for that path.
void KvTellScratchNotWritten(const char *what, const char *name) {
    const std::string path = KvRunScratchPath(name);
    std::string text = std::string(what) + " " + name + " 不能写入 !\n";
    if (path.empty())
        text += KvNoPrivateFolderText();
    else
        text += KvWriteFailedText(path);
    tell_error(301, text.c_str());
}
