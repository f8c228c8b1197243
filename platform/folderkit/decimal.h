// A whole field of decimal digits read as a number, for the hidden files
// whose fields are counts, ids and inodes.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

// True, with out set, when s is nothing but decimal digits (no sign, no blank)
// whose value lies within [min, max]; false, out unchanged, otherwise.
template <class T> bool KvDecimal(std::string_view s, T min, T max, T &out) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || s[0] == '-' || s[0] == '+' || ec != std::errc() ||
        end != s.data() + s.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}

// The same for a number written without leading zeros ("0" itself aside), as KV writes the
// numbers of its hidden files: one value has one text.
template <class T> bool KvPlainDecimal(std::string_view s, T min, T max, T &out) {
    return !s.empty() && (s[0] != '0' || s.size() == 1) && KvDecimal<T>(s, min, max, out);
}
