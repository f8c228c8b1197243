// The report road of every calculation module: a plain-text report with
// script items becomes an RTF report with its drawings embedded as pictures,
// made in this process and saved once at the book's name, so that every later
// look at it (the item window, the whole-project report, the word-processor
// copy) has the drawings.
#pragma once

#include "corekit/run_book.h"
#include "folderkit/write_kind.h"

#include <string>

class CJsBaseData;
class KvRunFiles;

// The RTF form of a run's GBK text report (every character and line kept,
// script items untouched), made in memory.
std::string KvTextBookToRtf(const std::string &gbkText);

// The GBK text report at `path` becomes its RTF form in place (KvTextBookToRtf).
// False, with errno, only when the report could not be read (missing, a link the file layer does
// not follow, beyond a book's size, a read error); an RTF that could not be written leaves the
// text, told by the write's note.
bool ConvertTextReportToRtf(const char *path);

// The road a module takes after writing its text report into `book`: the text
// becomes RTF, its script items are expanded (drawings as pictures, styled
// text), its part is joined, all in this process, and the finished book is
// written once to the book's path as a book (KvWriteKind::Book: replaced by
// name, one of several names refused). The report view G_pBbView shows it;
// without one the work is done in a view out of sight. Returns 1 when the
// book was written, 0 when the module wrote no text or the write failed (its
// cause noted for the run's end, KvWriteFailedText, naming the file).
// With `run`, a drawing among its books and drawings that it did not write (an
// earlier run's it could neither remove nor empty) is no picture of the book:
// it is told as missing.
int KvFinishReport(KvRunBook &book, const KvRunFiles *run = nullptr);

// The RTF part's body (behind "{\rtf" and its version) joined to the end of the RTF
// report: the report up to its last closing brace (within its last 10000 bytes),
// "\n\n", then the part's body, whose own closing brace closes the report. False,
// the report unchanged, where either is not RTF as expected.
bool KvJoinRtfPart(std::string &report, const std::string &part);

// Shows the saved report at `path` in G_pBbView (out of sight without one). A
// report that still holds script items (written before reports kept their
// drawings) is expanded and saved back, only where that write replaces the
// book by name (KvMayRewriteBook); else the expanded text stays in the view
// alone. Returns 1 when the report was read.
int KvShowReport(const char *path);

// Whether a shown book may be written back: never in a project only looked
// at, and only where the write replaces the file by name: the folder lets
// this user make a file and replace the name, the book has no other names,
// and it is not reached through another user's link. Nothing is written.
bool KvMayRewriteBook(const std::string &path);

// The bytes of the book at `path` as it is shown (KvShowReport): the file's,
// or, for a book still holding script items, the expanded document's, which
// the file may not hold. False, with errno, where the book cannot be read.
bool KvShownReportBytes(const char *path, std::string &bytes);

// The end of every run of an item, failed or not: the record's books and
// drawings this run did not write are removed (KvRunFiles::RemoveUnwrittenResults),
// all of them when the run failed (its calculation did not finish, or its data
// file was not saved), the report and drawing views are cleared when they
// would show one of them, and a failed write or run is told
// (KvRunFiles::TellFailures). True when the run finished and every write of
// it succeeded.
bool KvEndRun(const KvRunFiles &files, const CJsBaseData &record);
