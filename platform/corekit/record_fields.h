// Value lines read field by field through a record reader: a field that is
// there but does not convert (not a number, NaN, inf, beyond the type) is a
// failure that names its place and text; so is a missing line (the end of the
// file, or the common block where a value line belongs).
#pragma once

#include "corekit.h"

#include <string>

// The box text of a file without an accepted tag: "文件类型不匹配 !" with the
// file on a second line.
std::string KvTagMismatchText(const std::string &path);

// Checks a line of which `stored` of `fields` fields were scanned: a line that
// ends early fails only when `whole`. Returns true when the line is good. With
// `names` (one per field of the format) a field that does not convert, or the
// first field a whole line lacks, is refused by its name as well as its place.
bool KvCheckRecordFields(CJsRecordReader &rd, const char *line, int fields, int stored, bool whole,
                         const char *const *names = nullptr);

// The next value line holds `fields` fields of the format, all converted;
// `names` (or null) names them.
template <typename... T>
bool KvScanWhole(CJsRecordReader &rd, const char *const *names, int fields, const char *format,
                 T *...targets) {
    const char *line = rd.Next();
    if (!rd.Ok())
        return false;
    return KvCheckRecordFields(rd, line, fields, JSVsscanf::vsscanf(line, format, targets...), true,
                               names);
}
template <typename... T>
bool KvScanWhole(CJsRecordReader &rd, int fields, const char *format, T *...targets) {
    return KvScanWhole(rd, nullptr, fields, format, targets...);
}

// As KvScanWhole, but a line that ends early (an older layout) keeps the
// targets it does not reach. Returns the fields stored.
template <typename... T>
int KvScanLeading(CJsRecordReader &rd, const char *const *names, int fields, const char *format,
                  T *...targets) {
    const char *line = rd.Next();
    if (!rd.Ok())
        return 0;
    const int stored = JSVsscanf::vsscanf(line, format, targets...);
    KvCheckRecordFields(rd, line, fields, stored, false, names);
    return stored;
}
template <typename... T>
int KvScanLeading(CJsRecordReader &rd, int fields, const char *format, T *...targets) {
    return KvScanLeading(rd, nullptr, fields, format, targets...);
}
