// "Message.Box": the scratch text file in the work directory through which a
// calculation hands its result text to the window that shows it. GBK on disk;
// every write replaces the whole file (it holds only the last computation).
#pragma once

#include <string>

namespace kvloads {

constexpr const char *kMessageBoxName = "Message.Box";

// Writes the text (UTF-8) as the new content of "Message.Box". False when the
// file cannot be written; the old content then stays but is not current.
bool WriteMessageBox(const std::string &utf8);
// Reads the whole file (UTF-8); false when it is missing or unreadable.
bool ReadMessageBox(std::string &utf8);

// Text a window shows when "Message.Box" could not be written, so that an
// older result is never taken for the current one.
std::string MessageBoxWriteFailedText();

} // namespace kvloads
