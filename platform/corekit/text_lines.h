// Lines of a text file read whole (one GBK conversion, no per-character stream
// calls), for the solver files: Next() gives the next line that is not blank
// (nor, with skipComments, a "//" comment), trimmed at both ends and cut at
// 1024 bytes; lineNo counts every line of the file, for messages.
#pragma once

#include "folderkit/read_kind.h"

#include <string>

struct KvTextLines {
    std::string text, name, line;
    size_t pos = 0;
    int lineNo = 0;
    bool skipComments = false;
    bool Open(const std::string &path, const char *shownName, KvReadKind kind); // KvReadTextFile
    bool Next();
};
