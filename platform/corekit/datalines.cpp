// Data-file lines: the comment-skipping line reader and the comma-field scanner.
#include "corekit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Length of s cut to at most max bytes without splitting a UTF-8 character.
size_t Utf8Cut(const char *s, size_t len, size_t max) {
    if (len <= max)
        return len;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

bool IsCommentLine(const std::string &line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.compare(i, 2, "//") == 0;
}

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsUnitGap(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

// Converts the whole field (blanks around allowed) or fails.
template <class T, class F> bool ParseNumber(const std::string &field, T &out, F convert) {
    const char *s = field.c_str();
    while (IsBlank(*s))
        ++s;
    if (!*s)
        return false;
    char *end = nullptr;
    errno = 0;
    const T v = convert(s, &end);
    if (end == s || errno == ERANGE)
        return false;
    while (IsBlank(*end))
        ++end;
    if (*end)
        return false;
    out = v;
    return true;
}

bool ParseLong(const std::string &f, long &v) {
    return ParseNumber(f, v, [](const char *s, char **e) { return std::strtol(s, e, 10); });
}

bool ParseDouble(const std::string &f, double &v) {
    return ParseNumber(f, v, [](const char *s, char **e) { return strtod_l(s, e, CLocale()); }) &&
           std::isfinite(v);
}

} // namespace

char *fgets_skip_comment(char *buf, int size, FILE *fp) {
    return fgets_skip_comment(buf, size, fp, nullptr);
}

char *fgets_skip_comment(char *buf, int size, FILE *fp, int *lineNo) {
    if (!buf || size <= 0 || !fp)
        return nullptr;
    const size_t keep = size >= 2 ? static_cast<size_t>(size - 2) : 0;
    for (;;) {
        std::string line;
        bool any = false;
        int c;
        while ((c = std::getc(fp)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            if (line.size() <= keep) // one byte more than kept, to cut at a character boundary
                line += static_cast<char>(c);
        }
        if (!any)
            return nullptr;
        if (lineNo)
            ++*lineNo;
        if (!line.empty() && line.back() == '\r' && (c == '\n' || c == EOF))
            line.pop_back();
        if (IsCommentLine(line))
            continue;
        if (size == 1) {
            buf[0] = '\0';
            return buf;
        }
        const size_t n = Utf8Cut(line.data(), line.size(), keep);
        std::memcpy(buf, line.data(), n);
        buf[n] = '\n';
        buf[n + 1] = '\0';
        return buf;
    }
}

int JSVsscanf::vsscanf(const char *line, const char *format, ...) {
    if (!line || !format)
        return 0;
    // Fields of the line: split at commas, the line end removed.
    const char *lineEnd = line + std::strcspn(line, "\r\n");
    const char *cursor = line;
    bool fieldsLeft = true;
    auto nextField = [&](std::string &field) {
        if (!fieldsLeft)
            return false;
        const char *comma = static_cast<const char *>(std::memchr(cursor, ',', lineEnd - cursor));
        const char *stop = comma ? comma : lineEnd;
        field.assign(cursor, stop);
        if (comma)
            cursor = comma + 1;
        else
            fieldsLeft = false;
        return true;
    };

    va_list ap;
    va_start(ap, format);
    int stored = 0;
    std::string field;
    for (const char *f = format; *f;) {
        if (*f != '%') {
            ++f;
            continue;
        }
        ++f;
        if (*f == '%') {
            ++f;
            continue;
        }
        bool skip = false;
        if (*f == '*') {
            skip = true;
            ++f;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        bool isLong = false;
        if (*f == 'l') {
            isLong = true;
            ++f;
        }
        const char conv = *f;
        if (conv == 'd' || conv == 'f' || conv == 's' || conv == 'i' || conv == 'g' || conv == 'e')
            ++f;
        else if (!skip)
            break; // unknown conversion: stop like a field that does not convert
        if (!nextField(field))
            break;
        if (skip)
            continue;
        if (conv == 'd' || conv == 'i') {
            long v = 0;
            if (!ParseLong(field, v))
                break;
            if (isLong) {
                *va_arg(ap, long *) = v;
            } else {
                if (v < INT32_MIN || v > INT32_MAX)
                    break;
                *va_arg(ap, int *) = static_cast<int>(v);
            }
        } else if (conv == 's') {
            char *dst = va_arg(ap, char *);
            const size_t max =
                width > 0 ? static_cast<size_t>(width) : static_cast<size_t>(kVsscanfStringMax);
            const size_t n = Utf8Cut(field.data(), field.size(), max);
            std::memcpy(dst, field.data(), n);
            dst[n] = '\0';
        } else {
            double v = 0;
            if (!ParseDouble(field, v))
                break;
            if (isLong) {
                *va_arg(ap, double *) = v;
            } else {
                if (std::fabs(v) > 3.4028234663852886e38)
                    break;
                *va_arg(ap, float *) = static_cast<float>(v);
            }
        }
        ++stored;
    }
    va_end(ap);
    return stored;
}

int read_one_unit_from_string(const char *text, int *pos, char *unit, int unitSize) {
    if (unit && unitSize > 0)
        unit[0] = '\0';
    if (!text || !pos || *pos < 0)
        return 0;
    const int len = static_cast<int>(std::strlen(text));
    int i = std::min(*pos, len);
    while (i < len && IsUnitGap(text[i]))
        ++i;
    if (i >= len) {
        *pos = len;
        return 0;
    }
    const int start = i;
    while (i < len && !IsUnitGap(text[i]))
        ++i;
    if (unit && unitSize > 0) {
        const size_t n = Utf8Cut(text + start, static_cast<size_t>(i - start),
                                 static_cast<size_t>(unitSize - 1));
        std::memcpy(unit, text + start, n);
        unit[n] = '\0';
    }
    *pos = i;
    return i > start ? 1 : 0;
}

bool KvReadRawLine(FILE *fp, std::string &line, size_t maxBytes) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(fp)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < maxBytes)
            line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}
