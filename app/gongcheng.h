// The project (工程): one work directory with its project information
// "GCXX.BOX" and its project file "Kavrell.PRJ" (item types chosen and the
// numbered items of each type). No Qt here.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Project information: name, number, design date and work path.
class CGongChengXinXi {
  public:
    CGongChengXinXi(); // the defaults
    std::string m_strName;
    std::string m_strNumber;
    std::string m_strDate;
    std::string m_strPath;

    // Copies another record; with null sets the defaults.
    void Assign(const CGongChengXinXi *other);
    // Writes the four lines (GBK on disk); 0 for a null path or a failed write.
    int WriteFile(const char *path) const;
    // Reads the four lines, each whole (blanks included). 1: read; the lines
    // a short file lacks take the defaults. 0: null path or no file, the
    // record unchanged. -1: refused, the record unchanged and `why` names the
    // file and the line: the file cannot be read, or it is no GBK text (an
    // invalid byte pair, a lead byte alone, a NUL). Any file that decodes is
    // taken as GBK; its lines written back give its bytes again. A '\' in the
    // path line becomes '/'.
    int ReadFile(const char *path, std::string *why = nullptr);

    // "%d年%d月%d日 %s" with the time hh:mm:ss, for the given moment (seconds
    // since the epoch, local time).
    static std::string FormatDate(long long t);
};

class CGongCheng {
  public:
    static constexpr int kTypes = 50;
    static constexpr int kItemsPerType = 100;
    static constexpr int kMaxNumber = 5000;
    static constexpr const char *kFileName = "Kavrell.PRJ";
    static constexpr const char *kHeader = "Vornkai Kavrell Project v4.0";
    static constexpr const char *kHeaderV2 = "Vornkai Kavrell Project v2.0";
    static constexpr int kHeaderSize = 50;
    static constexpr int kArraysEnd = 20450; // header + selected + count + number
    static constexpr int kNameBytes = 30;

    CGongCheng();

    std::string m_strName, m_strNumber, m_strDate;
    int m_nSelected[kTypes];
    int m_nCount[kTypes];
    int m_nNumber[kTypes][kItemsPerType];

    // Smallest number 1..5000 that no entry of the list holds; 0 when all are used.
    int NextFreeNumber() const;
    // With m_bAutoWrite set (an open project), every change of the item list
    // is written to "Kavrell.PRJ" at once.
    int m_bAutoWrite = 0;

    // Adds an item to a type under the smallest number that neither the list
    // nor a file of the work directory uses (ItemFilesInWorkDir), so that a
    // new item never takes over files that another item left. Returns the
    // number, or 0: type full or bad type (why stays empty), the work
    // directory cannot be listed or all 5000 numbers are used (why says so).
    int AddItem(int type, std::string *why = nullptr);
    // Removes item `index` of a type, closing the gap; 0 when nothing was removed.
    // With m_bAutoWrite, both change the list only where the project file is
    // written: where it is not (WritePrj said why), the list stays as it was;
    // in a project only looked at, nothing is tried and why says so.
    int DeleteItem(int type, int index, std::string *why = nullptr);
    // Why the item list may not change at all ("" where it may): the project
    // is only looked at.
    std::string ListFixedText() const;

    // Writes "Kavrell.PRJ" in the work directory; 0 on failure (reported),
    // while m_bKeepPrj holds, and when the work path no longer names the
    // directory opened (nothing is read or written there; m_onDirMoved). A file that changed since
    // this object last read or wrote it is never written over: its list is taken with this object's
    // own changes applied (TakeDiskChanges), and that is written. A file that already holds the
    // bytes to be written is not written again.
    int WritePrj();
    // When the project file of the work directory is no longer what this
    // object last read or wrote there (another KV window, another program, a
    // copy put back), takes its list and applies this object's own changes
    // since then: items added, items deleted, the types selected. An item the
    // other writer deleted stays deleted, its additions stay, except an item
    // this object noted as written since (NoteItemWritten): that one is kept
    // in its place. Tells the user.
    // False when the file must not be written over (said): it cannot be read
    // (told as unread, with why, never as changed), or a refused one cannot
    // be kept aside.
    bool TakeDiskChanges();
    // After a change of the list: true where it is written (or nothing is
    // written, m_bAutoWrite clear); else the list as before.
    bool KeepWrittenChange(const CGongCheng &before);
    // Notes that item `number`'s data were written (computed again) in this
    // window; forgotten when the project file is next read or written here.
    void NoteItemWritten(int number);
    std::vector<int> m_nWrittenItems;
    // Called after TakeDiskChanges replaced the list in memory, so that what
    // shows the list (the item windows) shows it anew before anything picks an
    // item by its place in it.
    std::function<void()> m_onListTaken;
    // Called when the project file is not written because the work path no
    // longer names the directory the project was opened in (it was renamed,
    // moved or replaced): the caller tells the user and closes the project.
    std::function<void()> m_onDirMoved;
    // The project file as this object last read or wrote it: where ("" not
    // known), whether it was there, and its bytes.
    std::string m_strPrjPath;
    bool m_bPrjOnDisk = false;
    std::string m_strPrjBytes;
    // Set by ReadPrj when the project file is there but could neither be read
    // nor copied aside: it is then never written over.
    bool m_bKeepPrj = false;
    // Reads "Kavrell.PRJ" from the work directory. 0 when it is missing or is
    // refused (reported; a refused file is kept under a backup name before
    // anything can overwrite it, and one that cannot be read or kept sets
    // m_bKeepPrj). The arrays are zero on a 0 result.
    int ReadPrj();

    // The file's bytes for the item-type table in force (the byte layout of
    // "Kavrell.PRJ"), and the reverse. Parse returns "" on success, else why
    // the bytes were refused (the object is then cleared).
    std::string ToBytes() const;
    std::string FromBytes(const std::string &bytes);

    // Names of the types kept in positions past the table in force: types that
    // a project file holds but the table does not know (another variant's).
    std::string m_strForeign[kTypes];

    void Clear();

  private:
    bool DirStillOpened() const;
};

// The project information file of a work directory.
constexpr const char *kInfoFileName = "GCXX.BOX";

// The project information of a directory as the project dialog shows it:
// name, number and date from its "GCXX.BOX" (the defaults for lines it
// lacks); the defaults for a directory without one, and for a refused one,
// which a message names: never the values of the project shown before. The
// path is left to the caller. 1 read, 0 no file, -1 refused.
int LoadProjectInfo(const std::string &dir, CGongChengXinXi &info);

// At 确认 of the project dialog: writes the directory's "GCXX.BOX" from info
// only when it is missing, or when the name, number or date differ from what
// it gives (read again now; the path line is not compared). A file that
// lacks lines is completed once, its lines kept byte for byte. A refused
// file stays untouched unless the name, number or date differ from `shown`
// (the defaults the dialog showed for it); then it is first copied to
// "GCXX.BOX.bad". Returns "" or why the file was not written.
std::string SaveProjectInfo(const std::string &dir, const CGongChengXinXi &info,
                            const CGongChengXinXi &shown);

// A file of the work directory that belongs to an item number.
struct KvItemFile {
    int number;       // 1..9999 ("&KV_%04d")
    std::string name; // as it is on disk
};

// The item number a file name belongs to: "&KV_%04d" followed by '.' or '_',
// compared without regard to case (the item's data file, books, drawings and
// the model files of the layout editor and the solvers); 0 for any other name.
int ItemNumberOfFile(const std::string &name);
// The work directory's files that belong to item numbers; false when the
// directory cannot be listed (the list is then incomplete).
bool ItemFilesInWorkDir(std::vector<KvItemFile> &files);

extern CGongCheng G_GongCheng;
extern CGongChengXinXi G_GongChengXinXi;
