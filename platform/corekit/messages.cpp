/*
 * Takes a coded message, plain or printf-style, to the one installed sink, or to stderr when no
 * sink is set and the text is not empty. The newest code among 101, 201, 210 and 301 stays in
 * JS_ERROR_CODE.
 */
#include "corekit.h"

#include <cstdarg>
#include <vector>

std::string G_strExePath;
std::string G_strHuxPath;
int G_guifan = 2010;
float G_HightText = 3.5f;
int JS_ERROR_CODE = 0;
int JS_OpenFileNum = 0;

namespace {
KvMessageSink &Sink() {
    static KvMessageSink sink;
    return sink;
}
} // namespace

KvMessageSink SetMessageSink(KvMessageSink sink) {
    KvMessageSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void tell_error(int code, const char *text) {
    if (code == 101 || code == 201 || code == 210 || code == 301)
        JS_ERROR_CODE = code;
    const std::string s = text ? text : "";
    if (Sink())
        Sink()(code, s);
    else if (!s.empty())
        std::fprintf(stderr, "[%d] %s\n", code, s.c_str());
}

void tell_error1(int code, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    // Measuring the length uses up ap, so the pass that fills the buffer needs its own copy.
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::vector<char> buf(n > 0 ? n + 1 : 1, '\0');
    if (n > 0)
        std::vsnprintf(buf.data(), buf.size(), format, ap2);
    va_end(ap2);
    tell_error(code, buf.data());
}
