// Line reading and number fields shared by the frame model and solver files.
#pragma once

#include "corekit.h"
#include "corekit/text_lines.h"

#include <cmath>
#include <string>

namespace frm {

constexpr double kMaxAbs = 1e9; // any coordinate, size or load beyond is no model

inline bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxAbs;
}

// Lines of a model file; Fail names the file, the line number and the raw line.
struct Lines : KvTextLines {
    Lines() { skipComments = true; }
    bool Fail(const char *what) const; // tell_error(301, file, line number, raw line); false
};

// Exactly n comma-separated numbers, each within ±limit; false when a field is
// missing, extra, not a number or beyond the limit.
bool Fields(const std::string &line, double *out, int n, double limit = kMaxAbs);
// "[TAG],count" with 0 ≤ count ≤ limit.
bool Tagged(const std::string &line, const char *tag, int limit, int *count);
// An integer-valued number within [lo, hi].
inline bool IntIn(double v, int lo, int hi) {
    return v == std::floor(v) && v >= lo && v <= hi;
}

std::string Num(double v); // shortest form that reads back to the same float

} // namespace frm
