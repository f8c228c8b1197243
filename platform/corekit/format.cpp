// printf for result texts (reports, messages, drawing labels): the one place
// where numbers become text, so that every report rounds the same way.
#include "corekit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- decimal rounding

// A non-negative number as decimal digits: value = 0.d1d2d3... x 10^exp10.
// No leading or trailing zeros in `digits`; "" is zero.
struct Decimal {
    std::string digits;
    int exp10 = 0;
};

void StripTrailingZeros(Decimal &d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exp10 = 0;
}

// The text an engineer reads for a finite value: the shortest decimal that
// reads back as the same number, taken as a float when the value is exactly
// one (the calculations mostly work in float; 0.15f is "0.15", not
// "0.150000006"), else as a double.
Decimal ShortestDecimal(double v) {
    Decimal d;
    v = std::fabs(v);
    if (v == 0)
        return d;
    char buf[64];
    std::to_chars_result r;
    const float f = static_cast<float>(v);
    if (std::isfinite(f) && static_cast<double>(f) == v)
        r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    d.exp10 = std::atoi(s.c_str() + e + 1) + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding the rest half away from zero: the
// digits are the exact decimal text, so a dropped part that starts with 5 is
// at least one half.
void RoundDigits(Decimal &d, int keep) {
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) { // below half a unit of the last place kept
        d = Decimal();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else { // 9.99 -> 10.0: one more place in front
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp10;
        }
    }
    StripTrailingZeros(d);
}

// Digit k (0-based from the first significant one), '0' past the end.
char DigitAt(const Decimal &d, int k) {
    return k >= 0 && k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
}

std::string FixedText(Decimal d, int prec, bool alt) {
    RoundDigits(d, d.exp10 + prec);
    std::string s;
    if (d.digits.empty() || d.exp10 <= 0)
        s = "0";
    else
        for (int k = 0; k < d.exp10; ++k)
            s += DigitAt(d, k);
    if (prec > 0 || alt)
        s += '.';
    for (int k = 0; k < prec; ++k)
        s += d.digits.empty() ? '0' : DigitAt(d, d.exp10 + k);
    return s;
}

std::string ExpText(Decimal d, int prec, bool alt, bool upper) {
    RoundDigits(d, prec + 1);
    std::string s(1, DigitAt(d, 0));
    if (prec > 0 || alt)
        s += '.';
    for (int k = 1; k <= prec; ++k)
        s += DigitAt(d, k);
    const int x = d.digits.empty() ? 0 : d.exp10 - 1;
    char e[16];
    std::snprintf(e, sizeof e, "%c%c%02d", upper ? 'E' : 'e', x < 0 ? '-' : '+', std::abs(x));
    return s + e;
}

std::string GeneralText(Decimal d, int prec, bool alt, bool upper) {
    const int p = prec < 0 ? 6 : std::max(prec, 1);
    Decimal r = d;
    RoundDigits(r, p);
    const int x = r.digits.empty() ? 0 : r.exp10 - 1;
    std::string s =
        (x < p && x >= -4) ? FixedText(d, p - 1 - x, alt) : ExpText(d, p - 1, alt, upper);
    if (!alt) { // trailing zeros of the fraction go, and a point left alone
        const size_t e = s.find_first_of("eE");
        std::string mant = s.substr(0, e), tail = e == std::string::npos ? "" : s.substr(e);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0')
                mant.pop_back();
            if (mant.back() == '.')
                mant.pop_back();
        }
        s = mant + tail;
    }
    return s;
}

// One floating conversion (f F e E g G) with its flags and width.
void AppendNumber(std::string &out, double v, char conv, const std::string &flags, int width,
                  int prec) {
    const bool left = flags.find('-') != std::string::npos;
    const bool plus = flags.find('+') != std::string::npos;
    const bool space = flags.find(' ') != std::string::npos;
    const bool alt = flags.find('#') != std::string::npos;
    const bool zero = flags.find('0') != std::string::npos && !left;
    const bool upper = conv == 'F' || conv == 'E' || conv == 'G';
    std::string body;
    const bool finite = std::isfinite(v);
    if (!finite) {
        body = std::isnan(v) ? "nan" : "inf";
        if (upper)
            std::transform(body.begin(), body.end(), body.begin(),
                           [](char c) { return char(c - 32); });
    } else {
        const Decimal d = ShortestDecimal(v);
        const char c = static_cast<char>(upper ? conv + 32 : conv);
        body = c == 'f'   ? FixedText(d, prec < 0 ? 6 : prec, alt)
               : c == 'e' ? ExpText(d, prec < 0 ? 6 : prec, alt, upper)
                          : GeneralText(d, prec, alt, upper);
    }
    // A value that rounds to zero is written without a minus: "0.00", never "-0.00".
    const bool negative =
        std::signbit(v) && (!finite || body.find_first_of("123456789") < body.find_first_of("eE"));
    std::string sign = negative ? "-" : plus ? "+" : space ? " " : "";
    const int pad = std::max(0, width - static_cast<int>(sign.size() + body.size()));
    if (left)
        out += sign + body + std::string(static_cast<size_t>(pad), ' ');
    else if (zero && finite)
        out += sign + std::string(static_cast<size_t>(pad), '0') + body;
    else
        out += std::string(static_cast<size_t>(pad), ' ') + sign + body;
}

// ---------------------------------------------------------------- text columns

// Bytes of the UTF-8 character at s[i] (1 for a stray byte).
size_t CharLength(const std::string &s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

// Columns of one character as its GBK form counts them: a Chinese character
// two, like its two bytes in a GBK text; one for what GBK has not.
int CharColumns(const std::string &ch) {
    if (ch.size() == 1)
        return 1;
    static std::unordered_map<std::string, int> cache;
    auto it = cache.find(ch);
    if (it != cache.end())
        return it->second;
    const std::string gbk = Utf8ToGbk(ch);
    const int w = (gbk.empty() || gbk == "?" || static_cast<unsigned char>(gbk[0]) < 0x80)
                      ? 1
                      : static_cast<int>(gbk.size());
    return cache.emplace(ch, w).first->second;
}

// vsnprintf of one conversion of a format into `out`.
void AppendFormatted(std::string &out, const char *spec, ...) {
    va_list ap;
    va_start(ap, spec);
    va_list ap2;
    va_copy(ap2, ap);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, spec, ap);
    va_end(ap);
    if (n >= static_cast<int>(sizeof small)) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), spec, ap2);
        out.append(big.data(), static_cast<size_t>(n));
    } else if (n > 0) {
        out.append(small, static_cast<size_t>(n));
    }
    va_end(ap2);
}

} // namespace

int KvTextColumns(const std::string &utf8) {
    int w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = CharLength(utf8, i);
        w += CharColumns(utf8.substr(i, n));
        i += n;
    }
    return w;
}

std::string KvVFormat(const char *format, va_list ap) {
    std::string out;
    if (!format)
        return out;
    const char *p = format;
    while (*p) {
        if (*p != '%') {
            const char *q = std::strchr(p, '%');
            if (!q)
                q = p + std::strlen(p);
            out.append(p, q);
            p = q;
            continue;
        }
        const char *start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char *flagsAt = p;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        std::string flags(flagsAt, p);
        int width = -1, prec = -1;
        if (*p == '*') {
            width = va_arg(ap, int);
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            width = 0;
            while (*p >= '0' && *p <= '9')
                width = std::min(width * 10 + (*p++ - '0'), 100000);
        }
        if (*p == '.') {
            ++p;
            prec = 0;
            if (*p == '*') {
                prec = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    prec = std::min(prec * 10 + (*p++ - '0'), 100000);
            }
        }
        std::string len;
        while (*p && std::strchr("hlLqjzt", *p))
            len += *p++;
        const char conv = *p;
        if (!conv)
            break; // a format cut inside a conversion
        ++p;
        // the conversion with its width and precision as numbers
        const std::string spec =
            "%" + flags + (width >= 0 ? std::to_string(width) : std::string()) +
            (prec >= 0 ? "." + std::to_string(prec) : std::string()) + len + conv;
        const bool left = flags.find('-') != std::string::npos;
        if (conv == 's' && len == "l") { // wide string: as printf writes it
            AppendFormatted(out, spec.c_str(), va_arg(ap, const wchar_t *));
            continue;
        }
        switch (conv) {
        case 's': {
            const char *a = va_arg(ap, const char *);
            const std::string t = a ? a : "(null)";
            size_t end = t.size();
            int w = 0;
            if (prec >= 0) { // at most prec columns, never half a character
                size_t i = 0;
                while (i < t.size()) {
                    const size_t n = CharLength(t, i);
                    const int cw = CharColumns(t.substr(i, n));
                    if (w + cw > prec)
                        break;
                    w += cw;
                    i += n;
                }
                end = i;
            } else {
                w = KvTextColumns(t);
            }
            const int pad = std::max(0, width - w);
            if (!left)
                out.append(static_cast<size_t>(pad), ' ');
            out.append(t, 0, end);
            if (left)
                out.append(static_cast<size_t>(pad), ' ');
            break;
        }
        case 'c': // char and wint_t both arrive as int
            AppendFormatted(out, spec.c_str(), va_arg(ap, int));
            break;
        case 'd':
        case 'i':
            if (len == "ll" || len == "q")
                AppendFormatted(out, spec.c_str(), va_arg(ap, long long));
            else if (len == "l")
                AppendFormatted(out, spec.c_str(), va_arg(ap, long));
            else if (len == "j")
                AppendFormatted(out, spec.c_str(), va_arg(ap, intmax_t));
            else if (len == "z")
                AppendFormatted(out, spec.c_str(), va_arg(ap, size_t));
            else if (len == "t")
                AppendFormatted(out, spec.c_str(), va_arg(ap, ptrdiff_t));
            else
                AppendFormatted(out, spec.c_str(), va_arg(ap, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (len == "ll" || len == "q")
                AppendFormatted(out, spec.c_str(), va_arg(ap, unsigned long long));
            else if (len == "l")
                AppendFormatted(out, spec.c_str(), va_arg(ap, unsigned long));
            else if (len == "j")
                AppendFormatted(out, spec.c_str(), va_arg(ap, uintmax_t));
            else if (len == "z")
                AppendFormatted(out, spec.c_str(), va_arg(ap, size_t));
            else if (len == "t")
                AppendFormatted(out, spec.c_str(), va_arg(ap, ptrdiff_t));
            else
                AppendFormatted(out, spec.c_str(), va_arg(ap, unsigned));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            if (len == "L")
                AppendNumber(out, static_cast<double>(va_arg(ap, long double)), conv, flags, width,
                             prec);
            else
                AppendNumber(out, va_arg(ap, double), conv, flags, width, prec);
            break;
        case 'a':
        case 'A':
            if (len == "L")
                AppendFormatted(out, spec.c_str(), va_arg(ap, long double));
            else
                AppendFormatted(out, spec.c_str(), va_arg(ap, double));
            break;
        case 'p':
            AppendFormatted(out, spec.c_str(), va_arg(ap, void *));
            break;
        case 'n': // takes its pointer, stores nothing
            (void)va_arg(ap, void *);
            break;
        default: // unknown conversions: written as they stand, no argument taken
            out.append(start, p);
            break;
        }
    }
    return out;
}

std::string KvPlainNumber(double v) {
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
    const Decimal d = ShortestDecimal(v); // every digit the value needs, none rounded away
    if (d.digits.empty())
        return "0";
    // every digit kept, none after them: as many places as the digits reach
    const int places = std::max(0, static_cast<int>(d.digits.size()) - d.exp10);
    std::string text = std::signbit(v) ? "-" : "";
    return text.append(FixedText(d, places, false));
}

std::string KvFormat(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = KvVFormat(format, ap);
    va_end(ap);
    return s;
}

int KvFprintf(FILE *fp, const char *format, ...) {
    if (!fp)
        return -1;
    va_list ap;
    va_start(ap, format);
    const std::string s = KvVFormat(format, ap);
    va_end(ap);
    return std::fputs(s.c_str(), fp) < 0 ? -1 : static_cast<int>(s.size());
}
