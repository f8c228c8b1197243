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
bool WholeFloat(const std::string &s, float *v) {
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
        return false;
    *v = static_cast<float>(d);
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

// One unit: its length and repeat count; false for a malformed unit.
bool ReadUnit(const std::string &unit, float *length, long *repeat) {
    const size_t star = unit.find('*');
    if (star == std::string::npos) {
        *repeat = 1;
        return WholeFloat(unit, length) && *length >= kSpanListMinLength;
    }
    if (star == 0 || star + 1 == unit.size())
        return false;
    if (!WholeFloat(unit.substr(0, star), length) || *length < kSpanListMinLength)
        return false;
    return WholeInt(unit.substr(star + 1), repeat) && *repeat >= 0;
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
            if (!ReadUnit(unit, &length, &repeat)) {
                tell_error(301, kBadList);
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
