// The book of one run, made where only this process reaches, and the run's
// drawings kept as written: every module's run makes its book through one.
#pragma once

#include "corekit/dxf.h"
#include "folderkit/write_kind.h"

#include <optional>
#include <string>

class CJsBaseData;
class KvRunFiles;

// While one lives, the module's writes of its book at the book's path (every
// module writes it through the file layer's streams: a text report, or the RTF
// document of CRTF::Close) go into memory and never reach the project, so no
// other member's file, link or rewrite at that name between the module's write
// and the book's one write becomes part of the book. Write puts the finished
// book into the project once, by name, and keeps the bytes it wrote.
// Books are made one at a time: the text goes to the innermost one.
// So too the run's drawings: each one the run writes (DXF::Write_MemDxf_To_File) while the book
// lives is kept as written, and the book's pictures and the drawing view take that, never the
// file read again.
class KvRunBook {
  public:
    explicit KvRunBook(const std::string &path);   // the book's path in the project
    explicit KvRunBook(const CJsBaseData &record); // the record's first book in the work path
    KvRunBook(const KvRunBook &) = delete;
    KvRunBook &operator=(const KvRunBook &) = delete;

    const std::string &Path() const { return path_; }
    // The module's text has been written (a stream of the book's path was closed).
    bool TextWritten() const;
    // The text as written (a text report's in GBK); the book's path is no longer kept in memory
    // after this.
    std::string TakeText();
    // An RTF document of the run's own joined to the book's end when it is finished; empty for
    // none.
    void SetPart(std::string rtf) { part_ = std::move(rtf); }
    // Writes the finished book once to the book's path as a book (KvWriteKind::Book: replaced by
    // name, one of several names refused) and keeps its bytes. False when the write failed (its
    // cause noted for the run's end, naming the file).
    bool Write(std::string bytes);
    // The book as this run wrote it into the project: empty before Write, and after a failed
    // one. A book made of the run's book (an item's own) takes these bytes, never the file read
    // back from the project.
    const std::string &Bytes() const { return bytes_; }

  private:
    friend int KvFinishReport(KvRunBook &book, const KvRunFiles *run);
    std::string path_;
    std::optional<KvMemorySaveScope> text_;
    std::string part_;
    std::string bytes_;
    KvDrawingRecord record_;
};
