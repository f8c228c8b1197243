// The report road of every calculation module: a plain-text report with
// script items becomes an RTF report with its drawings embedded as pictures,
// saved where it was written, so that every later look at it (the item
// window, the whole-project report, the word-processor copy) has the drawings.
#pragma once

#include <string>

class CJsBaseData;
class KvRunFiles;

// The GBK text report at `path` becomes its RTF form (every character and line
// kept, script items untouched). The text is first copied to "~kv40~.tmp" in
// the work directory, or where that cannot be written (another member's file)
// to a scratch file of this process's own (KvPrivateScratchPath); the report
// is left unconverted, told, only where neither can be written. Nothing
// changes when the report cannot be read or the RTF cannot be written. False, with errno, only when
// the report could not be read (missing, a link the file layer does not follow, beyond a book's
// size, a read error); a copy that could not be made is told here.
bool ConvertTextReportToRtf(const char *path);

// The road a module takes after writing its text report at `path`: convert to
// RTF, expand the script items (drawings as pictures, styled text) and save
// the expanded report back to `path`. The report view G_pBbView shows it;
// without one the work is done in a view out of sight. Returns 1 when the
// expanded report was saved, 0 when the report could not be read or written.
// A report that is there but cannot be read back is a failed write of the book
// with its reason (KvNoteWriteRefused), which the run's end tells
// (KvWriteFailedText) naming the file.
// With `run`, a drawing among its books and drawings that it did not write (an
// earlier run's it could neither remove nor empty) is no picture of the book:
// it is told as missing.
int KvFinishReport(const char *path, const KvRunFiles *run = nullptr);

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
