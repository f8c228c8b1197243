// "Message.Box": the scratch text file through which a calculation hands its
// result text to the window that shows it. The run's own: in this process's
// private folder (KvPrivateScratchPath), never the project's, so that no other
// user or process changes it between the write and the read; a file of that
// name in the project is never read, written, removed or emptied. GBK on disk;
// every write replaces the whole file (it holds only the last computation).
#pragma once

#include <string>

class CJsBaseData;

constexpr const char *kMessageBoxName = "Message.Box";

// Where "Message.Box" lies: kMessageBoxName in this process's private folder;
// "" when that folder cannot be made (every write then fails, told).
std::string MessageBoxPath();

// Text a window shows when "Message.Box" could not be written, so that an
// older result is never taken for the current one; where the private folder
// could not be made, the folders tried and why (KvNoPrivateFolderText).
std::string MessageBoxWriteFailedText();

// Where a run writes its book's part (an RTF document joined to the book's end
// when the book is made): the book's name + "_tmp" in this process's private
// folder, which no other user or process reaches; "" where that folder cannot
// be made or the record has no book.
std::string BookPartPath(const CJsBaseData &record);
