// Item data files of a project and the services modules call around their
// records: save as the current item's data, ask before closing with unsaved
// changes, the HPB235 -> HPB300 note, and the readers of an item's name and
// result list.
//
// An item's data file is "<work dir><item base>.dat", item base "&KV_%04d".
#pragma once

#include "corekit.h"

#include <string>
#include <utility>
#include <vector>

// The mode and the current project item. This is the only copy: the main
// frame's m_bProjectMode, m_strItemBase, m_strItemName and m_bNewItem are
// names for these fields, so a dialog run without a frame sees what the frame set.
struct KvShellState {
    int projectMode = 0;  // 1 in project mode
    std::string itemBase; // base of the current item, "&KV_%04d" ("" before any)
    std::string itemName; // display name of the current item
    // Every file of the new item's number when the binding first wrote its
    // data file, before its dialog ran: (name as on disk, bytes). A new item that leaves exactly
    // these and no result is dropped, and only these files are removed.
    std::vector<std::pair<std::string, std::string>> newItemFiles;
    int newItem = 0; // 1 while the current item has just been added
};
extern KvShellState G_ShellState;

// The text of the question AskSaveChanges shows.
extern const char *const kAskSaveChangesText;

// Path of the item data file of `base`: G_strWorkPath + base + ".dat".
std::string ItemDataPath(const std::string &base);

// Saves the record as the current item's data: SetFileName(item base), then
// SaveData on the item data file. Nonzero on success; 0 outside project mode,
// when there is no current item or the file cannot be written (the old file stays).
int SaveItemData(CJsBaseData *record);

// Saves the record to its data file dat only when its values differ from the
// file's, found as AskSaveChanges finds them (in memory, without writing
// anything): an unchanged item writes nothing, however its file is written
// (CRLF line ends, other digits), so a read-only project is never told of a
// failure. 1 when the file holds the record's values; 0 when the save failed
// (not told here: the caller tells it, KvTellRecordSave outside a run). The
// record is left as a save to dat leaves it.
int SaveDataIfChanged(CJsBaseData &record, const std::string &dat);

// A record save of a dialog that failed (its 返回 or 存数据), told in a box:
// "数据文件保存失败:", the file and the cause (KvWriteFailedText: a full disk, a
// read-only file system, a link that is not followed, another user's file...).
void TellDataSaveFailed(const std::string &path);

// Before a module dialog closes: 1 lets it close, 0 keeps it open. Outside
// project mode 1 at once. Else the record, and "<base>.dat" read into a record
// of its class, are saved in memory as the file would hold them and compared
// (no file is written, no box shown); when they differ (or .dat is missing)
// the user is asked Yes/No/Cancel: Yes saves .dat (a failed save is told, TellDataSaveFailed,
// and keeps the dialog open), No closes, Cancel keeps it open. The record
// keeps its file base.
int AskSaveChanges(CJsBaseData *record);

// After a member record was read: when the data were saved under another code
// year, the code in force is 2010 and the grade index is 1, tells the message
// window that HPB235 now reads as HPB300. Changes no data.
void NoteHpb300Upgrade(int savedYear, int grade);

// Nonzero when the item data file of `base` exists in the work directory.
int ItemDataExists(const std::string &base);

// The display name ("##Name" line) of a record file; a bare name lies in the
// work directory. "" when the file cannot be opened or has no such line.
std::string ReadItemName(const char *name);

// The "##ChaXun" results of a record file, at most CJsBaseData::kMaxResults,
// label cut to 99 and file names to 59 bytes (GBK); results beyond those are
// told (tell_error 6, naming the file). Returns the count (0 when the file
// cannot be opened).
int ReadResultList(const char *name, std::vector<CJsResultItem> &results);
