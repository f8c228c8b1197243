// "Message.Box": the scratch text file in the work directory through which a
// calculation hands its result text to the window that shows it. GBK on disk;
// every write replaces the whole file (it holds only the last computation).
#pragma once

#include <string>

constexpr const char *kMessageBoxName = "Message.Box";

// Text a window shows when "Message.Box" could not be written, so that an
// older result is never taken for the current one.
std::string MessageBoxWriteFailedText();
