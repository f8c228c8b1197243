// A run's book in a test: its text written through the file layer as a module writes it, into
// the book's memory (KvRunBook), and finished as a run finishes it.
#pragma once

#include "app/report_convert.h"
#include "corekit.h"
#include "folderkit/write_kind.h"

#include <string>

inline int FinishTextBook(const std::string &path, const std::string &utf8,
                          const KvRunFiles *run = nullptr) {
    KvRunBook book(path);
    KvWriteTextFile(path, utf8, KvWriteKind::Book);
    return KvFinishReport(book, run);
}
