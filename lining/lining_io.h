// Line helpers shared by the lining records (internal to the lining library).
#pragma once

#include "corekit.h"

#include <cstdio>
#include <string>

namespace lining_io {

// A record line is at most 290 bytes in its GBK form; in UTF-8 a Chinese
// character takes 3 bytes instead of 2, so the buffer is half as long again.
constexpr int kLineBytes = 290 * 3 / 2 + 2;

// Next non-comment line into buf (line end kept); "" at the end of the file.
inline const char *ReadLine(FILE *fp, char *buf) {
    if (!fgets_skip_comment(buf, kLineBytes, fp))
        buf[0] = '\0';
    return buf;
}

// A line without its line end.
inline std::string Text(const char *line) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The next line without its line end.
inline std::string ReadText(FILE *fp) {
    char buf[kLineBytes];
    return Text(ReadLine(fp, buf));
}

// Text padded on the left to `width` bytes of its GBK form (as printf's "%Ns"
// pads on the original code page).
inline std::string PadGbk(const std::string &utf8, int width) {
    const int len = static_cast<int>(Utf8ToGbk(utf8).size());
    return len >= width ? utf8 : std::string(width - len, ' ') + utf8;
}

} // namespace lining_io
