/*
 * Moves numbers and whole sections between the companion programs and the exchange file. Reading
 * takes a key's text, has it parsed whole in the C locale and sorts the result into a KvField,
 * which KvExchangeFieldLine can turn into a line for the user. Writing loads the current file,
 * edits its sections in memory and replaces it in one go.
 */
#include "companions/common/exchange.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::string KvFormatNumber(const char *format, double v) {
    CNumericLocale c;
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool KvWriteExchangeSections(const std::vector<KvProfileSection> &sections,
                             const std::vector<std::string> &drop) {
    const std::string path = KvExchangeFilePath();
    std::string bytes;
    std::error_code ec;
    // A file that exists but cannot be read is never replaced by the answer alone.
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Exchange) && std::filesystem::exists(path, ec))
        return false;
    // If no file exists yet, bytes is still empty and the sections start a new one.
    if (!KvSetProfileSections(bytes, sections, drop))
        return false;
    // The one write of an answer: the whole file replaced through a temporary
    // file, without a sync (a run asks again).
    return KvWriteBinaryFile(path, bytes, KvWriteKind::Exchange);
}

KvField KvReadExchangeField(const std::string &section, const std::string &key, double &value,
                            std::string *text) {
    static const std::string missing("\n"); // no trimmed value equals it
    const std::string t = KvGetProfileString(section, key, missing, KvExchangeFilePath());
    // Filled before any check, so a caller can quote text that is then rejected.
    if (text)
        *text = t == missing ? std::string() : t;
    // Empty text must stop here: strtod would consume nothing, leave end on the terminator and
    // pass as the number 0.
    if (t == missing || t.empty())
        return KvField::Missing;
    CNumericLocale c;
    char *end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // "12 mm" stops at the space and fails the first test; "inf" and "nan" parse whole and fail
    // the second.
    if (*end != '\0' || !std::isfinite(v))
        return KvField::NotNumber;
    value = v;
    return KvField::Number;
}

bool KvReadExchangeNumber(const std::string &section, const std::string &key, double &value) {
    return KvReadExchangeField(section, key, value) == KvField::Number;
}

std::string KvExchangeFieldLine(const std::string &label, const std::string &key, KvField got,
                                const std::string &text, const std::string &wrong) {
    const std::string head = "  " + label + " (" + key + ") ";
    switch (got) {
    case KvField::Missing:
        return head + "缺少\n";
    case KvField::NotNumber:
        return head + "= \"" + text + "\" 不是数值\n";
    case KvField::Number:
        break;
    }
    return head + "= " + text + " " + wrong + "\n";
}
