#include "corekit.h"
#include "gbk_pua_table.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iconv.h>

namespace {
bool IsAscii(const std::string &s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Copies the run of ASCII bytes starting at i, the same in both encodings;
// returns the index after it.
std::size_t AppendAsciiRun(const std::string &in, std::size_t i, std::string &out) {
    std::size_t j = i + 1;
    while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80)
        ++j;
    out.append(in, i, j - i);
    return j;
}

// ---- code page 936's Private Use Area, which glibc's GBK lacks
// Three user-defined areas by formula, then the 255 codes of the table in code order.
constexpr std::uint32_t kPuaFirst = 0xE000, kPuaLast = 0xE864;
constexpr std::uint32_t kAreaAA = 0xE000, kAreaF8 = 0xE234, kAreaA1 = 0xE4C6, kExtra = 0xE766;
static_assert(kAreaF8 - kAreaAA == 6 * 94 && kAreaA1 - kAreaF8 == 7 * 94 &&
              kExtra - kAreaA1 == 7 * 96 && kPuaLast + 1 - kExtra == std::size(kGbkExtraPuaCodes));

constexpr bool IsGbkLead(unsigned c) {
    return c >= 0x81 && c <= 0xFE;
}
constexpr bool IsGbkTrail(unsigned c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Private Use Area code point of the double-byte code lead-trail; 0 when it is none.
std::uint32_t PuaOfCode(unsigned lead, unsigned trail) {
    if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) // AAA1-AFFE
        return kAreaAA + (lead - 0xAA) * 94 + (trail - 0xA1);
    if (lead >= 0xF8 && trail >= 0xA1) // F8A1-FEFE
        return kAreaF8 + (lead - 0xF8) * 94 + (trail - 0xA1);
    if (lead >= 0xA1 && lead <= 0xA7 && trail <= 0xA0) // A140-A7A0, trail 7F not counted
        return kAreaA1 + (lead - 0xA1) * 96 + (trail - 0x40 - (trail > 0x7F ? 1 : 0));
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    const auto *end = std::end(kGbkExtraPuaCodes);
    const auto *at = std::lower_bound(std::begin(kGbkExtraPuaCodes), end, code);
    return at != end && *at == code
               ? kExtra + static_cast<std::uint32_t>(at - std::begin(kGbkExtraPuaCodes))
               : 0;
}

// Double-byte code (lead << 8 | trail) of a code point in [kPuaFirst, kPuaLast].
unsigned CodeOfPua(std::uint32_t cp) {
    if (cp >= kExtra)
        return kGbkExtraPuaCodes[cp - kExtra];
    if (cp >= kAreaA1) {
        const unsigned k = cp - kAreaA1, trail = 0x40 + k % 96;
        return (0xA1 + k / 96) << 8 | (trail >= 0x7F ? trail + 1 : trail);
    }
    const unsigned k = cp >= kAreaF8 ? cp - kAreaF8 : cp - kAreaAA;
    return ((cp >= kAreaF8 ? 0xF8 : 0xAA) + k / 94) << 8 | (0xA1 + k % 94);
}

std::size_t Utf8CharAt(const unsigned char *s, std::size_t n, std::uint32_t &cp);

// Code point of every GBK code, read once: the single bytes 80-FF and the
// 126 x 190 double-byte codes; 0 where there is none.
struct GbkCodes {
    bool ok = false; // a converter could be had
    std::uint32_t single[0x80] = {};
    std::uint32_t pair[126 * 190] = {};

    static std::size_t PairIndex(unsigned lead, unsigned trail) {
        return (lead - 0x81) * 190 + (trail - 0x40 - (trail > 0x7F ? 1 : 0));
    }
    GbkCodes() {
        iconv_t cd = iconv_open("UTF-8", "GBK");
        if (cd == (iconv_t)-1)
            return;
        ok = true;
        for (unsigned c = 0x80; c <= 0xFF; ++c)
            single[c - 0x80] = Decode(cd, c, 0, 1);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (!IsGbkTrail(trail))
                    continue;
                const std::uint32_t pua = PuaOfCode(lead, trail);
                pair[PairIndex(lead, trail)] = pua ? pua : Decode(cd, lead, trail, 2);
            }
        iconv_close(cd);
    }
    // One character of n bytes as glibc reads it; 0 when they are not exactly one.
    static std::uint32_t Decode(iconv_t cd, unsigned b0, unsigned b1, std::size_t n) {
        char in[2] = {static_cast<char>(b0), static_cast<char>(b1)}, out[8];
        char *src = in, *dst = out;
        std::size_t srcLeft = n, dstLeft = sizeof out;
        const bool done = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 && srcLeft == 0;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const auto len = static_cast<std::size_t>(dst - out);
        std::uint32_t cp = 0;
        return done && len > 0 &&
                       Utf8CharAt(reinterpret_cast<const unsigned char *>(out), len, cp) == len
                   ? cp
                   : 0;
    }
    static const GbkCodes &Get() {
        static const GbkCodes codes;
        return codes;
    }
};
} // namespace

// Each byte that starts no GBK character becomes U+FFFD, and reading goes on
// at the next byte.
std::string GbkToUtf8(const std::string &gbk) {
    if (IsAscii(gbk))
        return gbk;
    const GbkCodes &codes = GbkCodes::Get();
    if (!codes.ok)
        return gbk;
    const auto *s = reinterpret_cast<const unsigned char *>(gbk.data());
    const std::size_t n = gbk.size();
    std::string out;
    out.reserve(n + n / 2);
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            i = AppendAsciiRun(gbk, i, out);
            continue;
        }
        std::uint32_t cp = 0;
        if (IsGbkLead(s[i]) && i + 1 < n && IsGbkTrail(s[i + 1]))
            cp = codes.pair[GbkCodes::PairIndex(s[i], s[i + 1])];
        if (cp) {
            i += 2;
        } else {
            cp = codes.single[s[i] - 0x80];
            ++i;
        }
        out += cp ? KvUtf8Of(cp) : std::string("\xEF\xBF\xBD");
    }
    return out;
}

namespace {
// The GBK form of every code point met so far, as iconv gives it: 0 not looked
// up yet, 1 none, 2 converts to nothing, 0x100 | b one byte, else the two bytes
// (their lead byte is 0x81 or more). Filled once per code point for the whole
// process, so that text with many characters without a GBK form costs a table
// look-up per character instead of a converter call.
constexpr std::uint16_t kGbkUnknown = 0, kGbkNone = 1, kGbkEmpty = 2, kGbkOneByte = 0x100;
std::atomic<std::uint16_t> g_gbkForm[0x110000];

// Length of the well-formed UTF-8 character at s (n bytes left), and its code
// point; 0 when the bytes there are not one.
std::size_t Utf8CharAt(const unsigned char *s, std::size_t n, std::uint32_t &cp) {
    const unsigned c = s[0];
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        lo = c == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        hi = c == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (n < len || s[1] < lo || s[1] > hi)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return len;
}

} // namespace

bool KvIsUtf8(const std::string &text) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    std::uint32_t cp = 0;
    for (std::size_t i = 0, n = text.size(); i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = Utf8CharAt(s + i, n - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

namespace {
// Bytes skipped with one "?" where the input is not UTF-8: as many as the
// first byte announces.
std::size_t DamagedLength(unsigned char c, std::size_t n) {
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return len < n ? len : n;
}

class GbkForms {
  public:
    GbkForms() = default;
    GbkForms(const GbkForms &) = delete;
    GbkForms &operator=(const GbkForms &) = delete;
    ~GbkForms() {
        if (cd_ != (iconv_t)-1)
            iconv_close(cd_);
    }
    // Appends the GBK form of the character utf8[0, len) (code point cp), "?"
    // when it has none; false when no converter can be had.
    bool Append(std::uint32_t cp, const char *utf8, std::size_t len, std::string &out) {
        if (cp >= kPuaFirst && cp <= kPuaLast) { // the same bytes it was read from
            const unsigned code = CodeOfPua(cp);
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            return true;
        }
        std::uint16_t f = g_gbkForm[cp].load(std::memory_order_relaxed);
        if (f == kGbkUnknown) {
            if (cd_ == (iconv_t)-1 && (cd_ = iconv_open("GBK", "UTF-8")) == (iconv_t)-1)
                return false;
            char buf[8];
            char *src = const_cast<char *>(utf8), *dst = buf;
            std::size_t srcLeft = len, dstLeft = sizeof buf;
            const bool ok = iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            const std::size_t n = static_cast<std::size_t>(dst - buf);
            if (!ok)
                f = kGbkNone;
            else if (n == 0)
                f = kGbkEmpty;
            else if (n == 1)
                f = static_cast<std::uint16_t>(kGbkOneByte | static_cast<unsigned char>(buf[0]));
            else if (n == 2 && static_cast<unsigned char>(buf[0]) >= 0x81)
                f = static_cast<std::uint16_t>(static_cast<unsigned char>(buf[0]) << 8 |
                                               static_cast<unsigned char>(buf[1]));
            else { // not a form the table holds
                out.append(buf, n);
                return true;
            }
            g_gbkForm[cp].store(f, std::memory_order_relaxed);
        }
        if (f == kGbkNone) {
            out += '?';
        } else if (f >= 0x8100) {
            out += static_cast<char>(f >> 8);
            out += static_cast<char>(f & 0xFF);
        } else if (f != kGbkEmpty) {
            out += static_cast<char>(f & 0xFF);
        }
        return true;
    }

  private:
    iconv_t cd_ = (iconv_t)-1;
};
} // namespace

// Each character without a GBK form, and each damaged UTF-8 sequence, becomes one "?".
std::string Utf8ToGbk(const std::string &utf8) {
    if (IsAscii(utf8))
        return utf8;
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    std::string out;
    out.reserve(n);
    GbkForms forms;
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            i = AppendAsciiRun(utf8, i, out);
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t len = Utf8CharAt(s + i, n - i, cp);
        if (len == 0) {
            out += '?';
            i += DamagedLength(s[i], n - i);
            continue;
        }
        if (!forms.Append(cp, utf8.data() + i, len, out))
            return utf8;
        i += len;
    }
    return out;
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
