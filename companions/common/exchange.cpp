#include "companions/common/exchange.h"

#include "corekit.h"
#include "winapi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string KvFormatNumber(const char *format, double v) {
    CNumericLocale c;
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool KvWriteExchangeSection(const std::string &section, const KvKeyValues &keys) {
    const std::string path = KvExchangeFilePath();
    if (!KvDeleteProfileSection(section, path))
        return false;
    for (const auto &[k, v] : keys)
        if (!KvWriteProfileString(section, k, v, path))
            return false;
    return true;
}

bool KvReadExchangeNumber(const std::string &section, const std::string &key, double &value) {
    static const std::string missing("\n"); // no trimmed value equals it
    const std::string text = KvGetProfileString(section, key, missing, KvExchangeFilePath());
    if (text == missing || text.empty())
        return false;
    CNumericLocale c;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
