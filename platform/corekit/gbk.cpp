#include "corekit.h"

#include <cerrno>
#include <iconv.h>

namespace {
// Converts with iconv; an unconvertible or invalid sequence is replaced and
// skipped one byte (or one UTF-8 character) at a time, so bad input never fails.
std::string Convert(const char *to, const char *from, const std::string &in,
                    const std::string &replacement, bool fromUtf8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return in;
    std::string out;
    out.reserve(in.size() * 2);
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r == (size_t)-1) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace and skip the bad unit.
            out += replacement;
            size_t skip = 1;
            if (fromUtf8) {
                unsigned char c = static_cast<unsigned char>(*src);
                if (c >= 0xF0)
                    skip = 4;
                else if (c >= 0xE0)
                    skip = 3;
                else if (c >= 0xC0)
                    skip = 2;
                if (skip > srcLeft)
                    skip = srcLeft;
            }
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

bool IsAscii(const std::string &s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}
} // namespace

std::string GbkToUtf8(const std::string &gbk) {
    if (IsAscii(gbk))
        return gbk;
    return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD", false);
}

std::string Utf8ToGbk(const std::string &utf8) {
    if (IsAscii(utf8))
        return utf8;
    return Convert("GBK", "UTF-8", utf8, "?", true);
}

std::string KvUtf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::string KvLatin1ToUtf8(const std::string &latin1) {
    std::string u;
    u.reserve(latin1.size() + latin1.size() / 8);
    for (unsigned char c : latin1)
        u += KvUtf8Of(c);
    return u;
}
