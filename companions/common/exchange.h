// The companions' side of the exchange file (corekit's KvExchangeFilePath):
// numbers in the C locale and whole sections written at once. No Qt.
#pragma once

#include <string>
#include <utility>
#include <vector>

using KvKeyValues = std::vector<std::pair<std::string, std::string>>;

// A number in the C locale: "%f" and friends, whatever the user's locale.
std::string KvFormatNumber(const char *format, double v);

// Writes `keys` as the whole of `section` of the exchange file: the section is
// removed first, so no key of an earlier answer survives. False when the file
// cannot be written.
bool KvWriteExchangeSection(const std::string &section, const KvKeyValues &keys);

// A number of the exchange file: true and *value when the key holds one
// (C locale, whole text); false when the file, section or key is missing or
// the text is no number.
bool KvReadExchangeNumber(const std::string &section, const std::string &key, double &value);
