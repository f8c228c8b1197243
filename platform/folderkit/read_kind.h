// Reading files by kind: no file is read whole beyond the largest of its kind
// KV writes. Each kind's limit comes from its format's own count limits (items,
// lines, fields) times the longest line or item KV writes for it, so a file a
// run or a save of KV made is always read, and one another user left at a
// name KV opens (a sparse file of gigabytes) is refused by its size, taken by
// fstat of the opened file, before a byte of it is read.
//
// The forms without a kind (folderkit.h's KvReadBinaryFile, corekit.h's
// KvReadTextFile and KvFopen for reading) read a record. Files read line by line (femcore's grid
// files, lawfully hundreds of megabytes) are bounded by their line length and
// counts in their reader instead.
#pragma once

#include "folderkit/write_kind.h"

#include <cstddef>
#include <cstdio>
#include <string>

enum class KvReadKind {
    Project,     // "Kavrell.PRJ"
    Record,      // item records, user data files, the project's information file
    Settings,    // profile (INI) files of the settings directory
    Exchange,    // the exchange file with the companion programs, their values files
    Book,        // a book (RTF) or text report (*.OUT) read back
    Drawing,     // a drawing (DXF) read back
    Layout,      // the layout editor's model files
    FrameModel,  // a plane-frame model, "…_StrLdA-1.DAT"
    FrameSolve,  // the plane-frame solver's input and its STRUC_LD.FB, written by a run
    FrameForces, // the plane-frame solver's FORCE.FB
    GridForces,  // the grid solver's FORCE.FB
    Scratch,     // a run's own text files ("Message.Box")
    Lock,        // the project lock's record
};

namespace kv_read_limit {

// A line KV writes ends with CR LF at most.
constexpr std::size_t kEol = 2;
// A path, the longest value a settings or exchange line holds (PATH_MAX).
constexpr std::size_t kPathBytes = 4096;

// "Kavrell.PRJ", a fixed binary layout: a 50-byte head; for each of 50 item
// types its selection and count (int32 each) and 100 item numbers (int32);
// the count of type names (int32) and 50 names of 30 bytes.
constexpr std::size_t kProjectTypes = 50, kProjectItemsPerType = 100, kProjectHead = 50,
                      kProjectNameBytes = 30;
constexpr std::size_t kProject = kProjectHead + kProjectTypes * (4 + 4) +
                                 kProjectTypes * kProjectItemsPerType * 4 + 4 +
                                 kProjectTypes * kProjectNameBytes; // 21,954

// A record line is read into a 290-byte buffer. The longest record, the
// lining results, holds 3 result lines of a name, a point count, 3 situations
// of 101 points and 2 lines of bars and control points (3 × 307 lines), after
// its tag and count and the item's head (its name, 50 results, its end: 52
// lines): 975 lines. A record of 2,048 lines leaves as many again for the
// blank and "//" comment lines a hand-edited record may carry.
constexpr std::size_t kRecordLineBytes = 290;
constexpr std::size_t kLongestRecordLines = 3 * (2 + 3 * 101 + 2) + 2 + 52;
constexpr std::size_t kRecordLines = 2048;
static_assert(kRecordLines >= 2 * kLongestRecordLines);
constexpr std::size_t kRecord = kRecordLines * (kRecordLineBytes + kEol); // 598,016

// Profile files: a line a key, at most a key (64 bytes), '=' and a path. The
// exchange file gathers the sections of every caller and companion program
// and the settings files those of every module: at most 4,096 keys.
constexpr std::size_t kProfileKeys = 4096, kProfileKeyBytes = 64;
constexpr std::size_t kSettings = kProfileKeys * (kProfileKeyBytes + 1 + kPathBytes + kEol);
constexpr std::size_t kExchange = kSettings; // the same profile format

// A book: its text, at most 100,000 lines of 290 bytes, and the pictures of
// its drawings, at most 10 (the longest drawing list of a module), each a PNG
// of at most 2,400 × 2,400 pixels (at worst stored: 4 bytes a pixel and a
// filter byte a row, 64 KiB blocks of 5 bytes' head), written in hex (2
// characters a byte, a line end every 128).
constexpr std::size_t kBookLines = 100000, kBookPictures = 10, kPicturePixels = 2400;
constexpr std::size_t kPngBytes = kPicturePixels * (1 + 4 * kPicturePixels) * (65536 + 5) / 65536 +
                                  1024; // signature, header and end chunks
constexpr std::size_t kPictureHex = 2 * kPngBytes + 2 * kPngBytes / 128 * kEol;
constexpr std::size_t kBook =
    kBookLines * (kRecordLineBytes + kEol) + kBookPictures * kPictureHex; // 497,140,280

// A drawing: at most 1,000,000 entities (as many as the reader takes in one
// polyline), each at most 12 groups of a 3-place code and a 32-byte value,
// CR LF after each; the head and tables KV writes take less than 64 KiB.
constexpr std::size_t kDrawingEntities = 1000000, kEntityGroups = 12, kGroupValueBytes = 32;
constexpr std::size_t kDrawing =
    kDrawingEntities * kEntityGroups * (3 + kEol + kGroupValueBytes + kEol) + 65536;

// The layout editor's model text: 2,000 nodes, a support at each, 4,000
// members and 20,000 loads, a line each of at most 512 bytes, with at most 64
// lines of head, grid and view.
constexpr std::size_t kLayoutNodes = 2000, kLayoutMembers = 4000, kLayoutLoads = 20000,
                      kLayoutLineBytes = 512, kLayoutHeadLines = 64;
constexpr std::size_t kLayout =
    (2 * kLayoutNodes + kLayoutMembers + kLayoutLoads + kLayoutHeadLines) *
    (kLayoutLineBytes + kEol);

// A number of the frame files as KV writes it ("%.10g"): at most 16 bytes
// ("-1.234567891e-05"), and its comma.
constexpr std::size_t kFrameField = 16 + 1;
// A plane-frame model: five sections (nodes, lines, supports, members, node
// loads) and the members' loads, each at most 200,000 items of a line; the
// longest line, a member's, has 14 fields; 8 lines of tags.
constexpr std::size_t kFrameItems = 200000, kFrameSections = 6, kFrameLongestFields = 14;
constexpr std::size_t kFrameModel =
    (kFrameSections * kFrameItems + 8) * (kFrameLongestFields * kFrameField + kEol);

// The solver's input: 1,000,000 nodes of 3 fields, 200,000 members of 16,
// 1,000,000 supports of 4, 2,000,000 member loads of 8 and 2,000,000 node
// loads of 5; 16 lines of tags and factors.
constexpr std::size_t kFrameSolve =
    1000000 * (3 * kFrameField + kEol) + 200000 * (16 * kFrameField + kEol) +
    1000000 * (4 * kFrameField + kEol) + 2000000 * (8 * kFrameField + kEol) +
    2000000 * (5 * kFrameField + kEol) + 16 * 256;

// FORCE.FB of the frame solver: an 8-byte magic and two int32 counts, then
// for each of 11 cases (10 and their sum) and 200,000 members 59 floats.
constexpr std::size_t kFrameForces = 8 + 8 + std::size_t{11} * 200000 * 59 * 4;
// FORCE.FB of the grid solver: the same head, then for each of 100 cases and
// 4,000,000 beams 18 floats.
constexpr std::size_t kGridForces = 8 + 8 + std::size_t{100} * 4000000 * 18 * 4;

// "Message.Box": the steps of one calculation, at most as long as a book's text.
constexpr std::size_t kScratch = kBookLines * (kRecordLineBytes + kEol);

// The lock's record: a few lines of decimal fields and a host name.
constexpr std::size_t kLock = 8192;

} // namespace kv_read_limit

// The most bytes a file of the kind may hold.
constexpr std::size_t KvReadLimit(KvReadKind kind) {
    namespace l = kv_read_limit;
    switch (kind) {
    case KvReadKind::Project:
        return l::kProject;
    case KvReadKind::Record:
        return l::kRecord;
    case KvReadKind::Settings:
        return l::kSettings;
    case KvReadKind::Exchange:
        return l::kExchange;
    case KvReadKind::Book:
        return l::kBook;
    case KvReadKind::Drawing:
        return l::kDrawing;
    case KvReadKind::Layout:
        return l::kLayout;
    case KvReadKind::FrameModel:
        return l::kFrameModel;
    case KvReadKind::FrameSolve:
        return l::kFrameSolve;
    case KvReadKind::FrameForces:
        return l::kFrameForces;
    case KvReadKind::GridForces:
        return l::kGridForces;
    case KvReadKind::Scratch:
        return l::kScratch;
    case KvReadKind::Lock:
        return l::kLock;
    }
    return l::kRecord;
}

// The most bytes of a file written with the kind that the file layer may read
// back (an append or an update reads the file first; a record written in place
// keeps its old bytes): the largest kind written that way.
std::size_t KvReadLimit(KvWriteKind kind);

// The kind of an item's file by its name: a book ("*.rtf", "*.out"), a
// drawing ("*.dxf"), a layout editor's model file or its frame model, else a
// record.
KvReadKind KvReadKindOfName(const std::string &name);
// The write kind of a file by its name where its caller names none: a book or
// drawing (KvReadKindOfName) a book, else a record.
KvWriteKind KvWriteKindOfName(const std::string &name);

// The file layer with the kind named: false (null) with errno EFBIG, nothing
// read, for a file beyond the kind's limit.
bool KvReadBinaryFile(const std::string &path, std::string &bytes, KvReadKind kind);
FILE *KvOpenStream(const std::string &path, const char *mode, KvReadKind kind,
                   const KvTextCodec *text);
// Why an entry is not given to its reader, as KvUnreadableReason, a file
// beyond the kind's limit said as KvTooLargeText.
std::string KvUnreadableReason(const std::string &path, KvReadKind kind);

// What a message says of a file refused for its size: "文件太大，这类文件至多
// N 字节".
std::string KvTooLargeText(KvReadKind kind);
// KvTooLargeText after lead where errno is EFBIG (a read just refused the
// file for its size), else fallback.
std::string KvReadFailText(KvReadKind kind, const std::string &fallback,
                           const std::string &lead = std::string());
