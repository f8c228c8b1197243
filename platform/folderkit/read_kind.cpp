// Reads by kind: the limit a write kind reads back, the kind of an item's file
// by its name, and what a message says of a file refused for its size.
#include "folderkit/read_kind.h"

#include "folderkit.h"

#include <algorithm>
#include <cerrno>
#include <strings.h>

std::size_t KvReadLimit(KvWriteKind kind) {
    switch (kind) {
    case KvWriteKind::Record: // project, records, settings and the layout editor's models
        return std::max({KvReadLimit(KvReadKind::Project), KvReadLimit(KvReadKind::Record),
                         KvReadLimit(KvReadKind::Settings), KvReadLimit(KvReadKind::Layout),
                         KvReadLimit(KvReadKind::FrameModel)});
    case KvWriteKind::Book:
        return std::max(KvReadLimit(KvReadKind::Book), KvReadLimit(KvReadKind::Drawing));
    case KvWriteKind::Exchange:
        return KvReadLimit(KvReadKind::Exchange);
    case KvWriteKind::Scratch: // text a run writes and reads itself
        return std::max({KvReadLimit(KvReadKind::Scratch), KvReadLimit(KvReadKind::FrameModel),
                         KvReadLimit(KvReadKind::FrameSolve)});
    }
    return KvReadLimit(KvReadKind::Record);
}

namespace {
bool EndsWith(const std::string &name, const char *tail) {
    const std::size_t n = std::char_traits<char>::length(tail);
    return name.size() >= n && ::strcasecmp(name.c_str() + name.size() - n, tail) == 0;
}
} // namespace

KvReadKind KvReadKindOfName(const std::string &name) {
    if (EndsWith(name, ".rtf") || EndsWith(name, ".out"))
        return KvReadKind::Book;
    if (EndsWith(name, ".dxf"))
        return KvReadKind::Drawing;
    if (EndsWith(name, "_StrLdA-1.DAT"))
        return KvReadKind::FrameModel;
    for (const char *tail : {"_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_StrLdB-1.DAT", "_SYS_INF.PRO"})
        if (EndsWith(name, tail))
            return KvReadKind::Layout;
    return KvReadKind::Record;
}

KvWriteKind KvWriteKindOfName(const std::string &name) {
    const KvReadKind kind = KvReadKindOfName(name);
    return kind == KvReadKind::Book || kind == KvReadKind::Drawing ? KvWriteKind::Book
                                                                   : KvWriteKind::Record;
}

std::string KvTooLargeText(KvReadKind kind) {
    return "文件太大，这类文件至多 " + std::to_string(KvReadLimit(kind)) + " 字节";
}

std::string KvReadFailText(KvReadKind kind, const std::string &fallback, const std::string &lead) {
    return errno == EFBIG ? lead + KvTooLargeText(kind) : fallback;
}
