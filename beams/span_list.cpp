/*
 * Turns a typed list of span lengths into a float array in two passes over the same text. The
 * first pass checks the units and adds up their repeats, the second allocates exactly that total
 * and fills it. Both read units through ReadUnit, so "6.0 5.2*2 3.0" counts 1+2+1 = 4 and then
 * stores four floats. A refusal is told through tell_error 301 and returns null.
 */
#include "beams/span_list.h"

#include "corekit.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
constexpr const char *kBadList = "跨长输入有误 !";

// A whole number text (after optional blanks): true with its value.
bool WholeDouble(const std::string &s, double *v) {
    if (s.empty())
        return false;
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    // "5.2m" stops at the m and is refused; the isfinite test is for "inf" and "nan", which strtod
    // accepts as numbers.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

bool WholeInt(const std::string &s, long *v) {
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    *v = n;
    return true;
}

enum class Unit { kOk, kBad, kTooLong };

// One unit: its length and repeat count. The length is checked as the double
// the text gives, before it becomes a float.
Unit ReadUnit(const std::string &unit, float *length, long *repeat) {
    const size_t star = unit.find('*');
    if (star == 0 || (star != std::string::npos && star + 1 == unit.size()))
        return Unit::kBad;
    double d = 0;
    // Without a star, substr(0, npos) is the whole unit.
    if (!WholeDouble(unit.substr(0, star), &d) || d < kSpanListMinLength)
        return Unit::kBad;
    if (d > kSpanListMaxLength)
        return Unit::kTooLong;
    *length = static_cast<float>(d);
    *repeat = 1;
    if (star == std::string::npos)
        return Unit::kOk;
    // A second star is refused here: "5*2*3" leaves "2*3", where strtol stops at the star.
    return WholeInt(unit.substr(star + 1), repeat) && *repeat >= 0 ? Unit::kOk : Unit::kBad;
}
} // namespace

float *ParseSpanList(const char *text, int *count) {
    if (count)
        *count = 0;
    if (!text) {
        tell_error(301, kBadList);
        return nullptr;
    }
    char unit[128];
    long total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        float *spans = nullptr;
        if (pass == 1) {
            spans = new (std::nothrow) float[total];
            if (!spans) {
                tell_error(301, "内存不够 !");
                return nullptr;
            }
        }
        int pos = 0, stored = 0;
        while (read_one_unit_from_string(text, &pos, unit, sizeof unit)) {
            float length = 0;
            long repeat = 0;
            const Unit read = ReadUnit(unit, &length, &repeat);
            if (read != Unit::kOk) {
                const std::string why =
                    read == Unit::kTooLong
                        ? KvFormat("%s 每跨不能超过 %g m", kBadList, kSpanListMaxLength)
                        : std::string(kBadList);
                tell_error(301, why.c_str());
                return nullptr;
            }
            if (pass == 0) {
                total += repeat;
                if (total > kSpanListMaxSpans) {
                    tell_error(301, "跨数不能超过 30 !");
                    return nullptr;
                }
            } else {
                for (long k = 0; k < repeat && stored < total; ++k)
                    spans[stored++] = length;
            }
        }
        // A list such as "6*0" is well formed but adds up to no span, and is refused before the
        // allocation.
        if (pass == 0 && total <= 0) {
            tell_error(301, kBadList);
            return nullptr;
        }
        if (pass == 1) {
            if (count)
                *count = stored;
            return spans;
        }
    }
    return nullptr;
}
