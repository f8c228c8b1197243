/*
 * Formats in two passes under a C numeric locale: the first measures the length, the second, on a
 * copied argument list because the first consumed its own, fills a buffer with room for the
 * terminator.
 */
#include "loads/textfmt.h"

#include "corekit.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kvloads {

std::string FormatC(const char *format, ...) {
    CNumericLocale cLocale;
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    va_copy(ap2, ap);
    const int len = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string out;
    if (len > 0) {
        std::vector<char> buf(size_t(len) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, ap2);
        out.assign(buf.data(), size_t(len));
    }
    va_end(ap2);
    return out;
}

} // namespace kvloads
