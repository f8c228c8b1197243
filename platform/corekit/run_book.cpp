/*
 * Captures writes to the book's path in memory until TakeText or Write ends that, then saves the
 * finished bytes.
 */
#include "corekit/run_book.h"

#include "corekit.h"

KvRunBook::KvRunBook(const std::string &path) : path_(path) {
    if (!path_.empty())
        text_.emplace(path_);
}

// Without a file name the path stays empty, not the bare work folder, so no capture starts.
KvRunBook::KvRunBook(const CJsBaseData &record)
    : KvRunBook(record.GetRtfFileName(0).empty() ? std::string()
                                                 : G_strWorkPath + record.GetRtfFileName(0)) {}

bool KvRunBook::TextWritten() const {
    return text_ && text_->Written();
}

std::string KvRunBook::TakeText() {
    std::string text = TextWritten() ? text_->Bytes() : std::string();
    text_.reset(); // the book's one write goes to the project
    return text;
}

bool KvRunBook::Write(std::string bytes) {
    // Needed when TakeText was not called first; otherwise it does nothing.
    text_.reset();
    bytes_.clear();
    if (!KvWriteBinaryFile(path_, bytes, KvWriteKind::Book))
        return false;
    bytes_ = std::move(bytes);
    return true;
}
