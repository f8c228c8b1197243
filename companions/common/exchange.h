// The companions' side of the exchange file (corekit's KvExchangeFilePath):
// numbers in the C locale and whole sections written at once. No Qt.
#pragma once

#include "winapi.h"

#include <string>
#include <utility>
#include <vector>

using KvKeyValues = std::vector<std::pair<std::string, std::string>>;

// A number in the C locale: "%f" and friends, whatever the user's locale.
std::string KvFormatNumber(const char *format, double v);

// Writes a program's answer: each of `sections` becomes the whole of its
// section of the exchange file (no key of an earlier answer survives) and the
// `drop` sections are removed, all in one replace of the file, so a program
// stopped half-way leaves the old file or the whole answer. False when the
// file cannot be written (it is then unchanged).
bool KvWriteExchangeSections(const std::vector<KvProfileSection> &sections,
                             const std::vector<std::string> &drop = {});

// A value the caller left in the exchange file.
enum class KvField { Number, Missing, NotNumber };
// Reads section/key: Number and *value when it holds a finite number (C
// locale, whole text); Missing when the file, section or key is missing (or
// the value is empty); NotNumber otherwise. *text gets the value as written.
KvField KvReadExchangeField(const std::string &section, const std::string &key, double &value,
                            std::string *text = nullptr);

// A number of the exchange file: true and *value when the key holds one
// (C locale, whole text); false when the file, section or key is missing or
// the text is no number.
bool KvReadExchangeNumber(const std::string &section, const std::string &key, double &value);

// A line of a notice on a value the caller left that is not taken:
// "  label (key) " and what is wrong, the value missing, no number, or (a
// number) `wrong` after its text.
std::string KvExchangeFieldLine(const std::string &label, const std::string &key, KvField got,
                                const std::string &text, const std::string &wrong);
