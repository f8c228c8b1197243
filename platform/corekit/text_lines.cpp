// Whole-file line reader of the solver files.
#include "corekit/text_lines.h"

#include "corekit.h"

#include <algorithm>

bool KvTextLines::Open(const std::string &path, const char *shownName, KvReadKind kind) {
    name = shownName;
    pos = 0, lineNo = 0;
    return KvReadTextFile(path, text, kind);
}

bool KvTextLines::Next() {
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        ++lineNo;
        // This search stops at the LF at the latest, so a blank line gives a == end, or npos at
        // the end of the text; both are caught below.
        const size_t a = text.find_first_not_of(" \t\r", pos);
        size_t e = end;
        while (e > pos && (text[e - 1] == '\r' || text[e - 1] == ' ' || text[e - 1] == '\t'))
            --e;
        // Advanced before the skips below, so that `continue` moves on. After a last line without
        // LF, pos is size + 1 and the loop ends.
        pos = end + 1;
        if (a == std::string::npos || a >= e)
            continue; // blank lines carry nothing
        if (skipComments && text.compare(a, 2, "//") == 0)
            continue;
        line.assign(text, a, std::min<size_t>(e - a, 1024));
        return true;
    }
    line.clear();
    return false;
}
