// printf-style formatting into a UTF-8 std::string in the C locale, whatever
// the user's locale (the result texts always use a decimal point).
#pragma once

#include <string>

namespace kvloads {

std::string FormatC(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kvloads
