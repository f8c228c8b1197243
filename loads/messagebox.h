// The load look-ups' result text through "Message.Box", the run's own in this
// process's private folder (services/messagebox.h).
#pragma once

#include "services/messagebox.h"

#include <string>

namespace kvloads {

using ::kMessageBoxName;
using ::MessageBoxPath;
using ::MessageBoxWriteFailedText;

// Writes the text (UTF-8) as the new content of "Message.Box". False when the
// file cannot be written; the old content then stays but is not current.
bool WriteMessageBox(const std::string &utf8);
// Reads the whole file (UTF-8); false when it is missing or unreadable.
bool ReadMessageBox(std::string &utf8);

} // namespace kvloads
