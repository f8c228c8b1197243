// Report script items: drawing insertions and styled text inside plain-text reports.
#include "corekit.h"

#include <cstdarg>
#include <cstring>

namespace {

// The style field: "%d,%f" padded with blanks to its width; fewer digits of the
// factor when a large value would not fit.
std::string StyleField(int color, float factor) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%f", color, static_cast<double>(factor));
    if (std::strlen(buf) > static_cast<size_t>(kScriptStyleFieldWidth))
        std::snprintf(buf, sizeof buf, "%d,%g", color, static_cast<double>(factor));
    std::string field(buf);
    field.resize(kScriptStyleFieldWidth, ' ');
    return field;
}

} // namespace

void VornkaiScript(FILE *fp, const char *format, ...) {
    if (!fp || !format)
        return;
    va_list ap;
    va_start(ap, format);
    const std::string command = KvCutGbkBytes(KvVFormat(format, ap), kScriptCommandMaxBytes);
    va_end(ap);
    std::fprintf(fp, "\n%s%s%s\n", kScriptBegin, command.c_str(), kScriptEnd);
}

void VornkaiScript_Text(FILE *fp, const char *text, int color, float factor) {
    if (!fp || !text)
        return;
    static const char kKey[] = "TextStyle=";
    const std::string field = StyleField(color, factor);
    const int room =
        kScriptCommandMaxBytes - static_cast<int>(std::strlen(kKey)) - kScriptStyleFieldWidth;
    std::string rest = text;
    do {
        const std::string piece = KvCutGbkBytes(rest, room);
        if (piece.empty() && !rest.empty())
            break; // cannot happen with room > 4; guards the loop
        std::fprintf(fp, "%s%s%s%s%s", kScriptBegin, kKey, field.c_str(), piece.c_str(),
                     kScriptEnd);
        rest.erase(0, piece.size());
    } while (!rest.empty());
}
