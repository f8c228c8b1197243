// A run's files: the files a run of an item writes that the user's work depends on, checked
// before the run's first write, each write marked, the books and drawings it did not write
// removed at its end, and what failed told in one box; and the boxes of a file that cannot be
// read or written.
#pragma once

#include "folderkit/write_kind.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The files a run of an item writes that the user's work depends on: the
// item's data file, every book and drawing its result list names, a module's
// input and result files. Scratch and exchange files (Message.Box, ExOut.ini,
// a book's "_tmp" part) are never listed; the solvers' files are the run's
// own, in its private folder (KvRunScratchPath), never checked.
//
// A run checks the whole list before it removes or writes anything
// (CheckWritable: a file that cannot be written stops the run, nothing of the
// item changed: a book or drawing that could only be written in place and has
// other names among them), marks
// every write it makes (Written), and at its end tells a
// write that failed anyway (TellFailures: disk full, file removed underneath),
// each with its cause, naming the files that hold the new run. A pane that would show a file that
// failed is cleared by the caller, never left on the old file.
//
// A run fails as a whole when its calculation did not finish (Fail) or a
// listed file that is not a result (the item's data file) could not be
// written: the item's data, books and drawings are never left from two runs,
// so every book and drawing then goes at the run's end, written or not.
//
// A check that passes notes the item in the project's folder (KvStartRunNote,
// folderkit/run_note.h) before the run's first write; the note goes when the
// last copy of the run's files does, at the run's end.
//
// Every write asks the project's lock again (KvMayChange): where it let go while the run
// computed, the run writes nothing more, says so in one box at its end, and marks its note as a
// stopped run's for the next holder of the lock to clear what it wrote (LockLost).
class KvRunNote;
class KvRunFiles {
  public:
    KvRunFiles() = default;
    // The record's result files and, when given, its data file; the record's
    // file base is the item the run notes. A record is any item record of
    // corekit's (CJsBaseData): its file base and its results' books and drawings.
    template <class Record>
    explicit KvRunFiles(const Record &record, const std::string &dataPath = std::string())
        : item_(record.m_strFileName) {
        Add(dataPath);
        AddResults(record);
    }
    // The item (its file base) a run of these files notes before its first write.
    void SetItem(const std::string &base) { item_ = base; }

    // A bare name lies in G_strWorkPath; an empty name is ignored, a file is listed once.
    void Add(const std::string &path);
    // A book or drawing: listed, and removed at the run's end unless the run wrote it.
    void AddResult(const std::string &path);
    template <class Record> void AddResults(const Record &record) {
        AddResultList(ResultsOf(record));
    }
    const std::vector<std::string> &Files() const { return files_; }
    const std::vector<std::string> &Results() const { return results_; }

    // The first listed file that cannot be written; "" when every one can (and
    // then no file is remembered as there at an earlier refusal).
    std::string FirstUnwritable() const;
    // No private folder for the run's own files (KvCheckPrivateFolder), or
    // FirstUnwritable, told in a box (kKvRunFileNotWritable) with every listed
    // file kept for its other names and the steps that keep each here, then
    // that nothing of the item changed (kKvRunNotStarted) or what of it went
    // since an earlier refusal (a record whose name was removed: 保存 writes it
    // anew from the open dialog); false then.
    // True: the run's item is noted, or a live note of another KV for it
    // refused the run (told), false then.
    bool CheckWritable() const;

    // This run wrote path (ok) or failed to; returns ok.
    bool Written(const std::string &path, bool ok);
    bool Failed(const std::string &path) const;
    bool AnyFailed() const { return !failed_.empty(); }
    // The calculation did not finish: the run ends as a failed run, and its
    // end box opens with `why` ("" when the reason was told already). The
    // first reason holds.
    void Fail(const std::string &why);
    // Fail was called, or a listed file that is not a result failed.
    bool RunFailed() const;
    // When a write failed or the run failed: one box naming the files that
    // failed and those that hold the new run, or, after a failed run, the
    // books and drawings it wrote and removed, those it wrote and could only
    // empty, and that nothing of it was saved; and
    // any book or drawing that could be neither removed nor emptied, or was
    // left whole for its other names, as not this run's. Returns
    // !AnyFailed() && !RunFailed().
    bool TellFailures() const;
    // Removes every listed book and drawing, and those of `record` when given,
    // that this run did not write: a write that failed, a file the run no
    // longer makes, all of them after a failed run (RunFailed). An older
    // run's file never stands beside this run's; data files are kept. A
    // linked file goes, its link stays. One that cannot be removed (another
    // user's in a sticky folder) is emptied in place, so that it shows
    // nothing, unless it has other names (then left whole); one that is not
    // emptied is told by TellFailures.
    // Called before a book that embeds the drawings is finished, and again at
    // the run's end.
    void RemoveUnwrittenResults() const { RemoveResults(nullptr, true); }
    template <class Record> void RemoveUnwrittenResults(const Record *record) const {
        const std::vector<std::string> list = ResultsOf(record);
        RemoveResults(record ? &list : nullptr, true);
    }
    // Only those whose write failed: for a book written after its drawings
    // while other results are still to come.
    void RemoveFailedResults() const { RemoveResults(nullptr, false); }
    template <class Record> void RemoveFailedResults(const Record *record) const {
        const std::vector<std::string> list = ResultsOf(record);
        RemoveResults(record ? &list : nullptr, false);
    }
    // This run wrote path, its last write of it went through, and the run
    // has not failed.
    bool WrittenOk(const std::string &path) const;
    // path is one of the run's books or drawings and not WrittenOk: what a
    // book finished in this run must not show as a picture.
    bool NotWrittenResult(const std::string &path) const;
    // The run's files are whole (its last write done, before its last box):
    // its note goes now, for every copy; where the lock let go (LockLost), StopNote instead.
    void EndNote() const;
    // The project's lock let go during this run: a write of it was refused for that, or the lock
    // is gone by now (KvWorkDirLockHolds). Nothing more of the run is written or removed then;
    // its end (TellFailures) tells that alone, once (KvTellLockLost), and stops its note.
    bool LockLost() const;
    // This run's note is kept as long as `run`'s is: for a module whose item
    // record is saved after the run, when its window closes.
    void KeepNoteOf(const KvRunFiles &run) { note_ = run.note_; }

  private:
    // A record's books and drawings, each result's book before its drawing.
    template <class Record> static std::vector<std::string> ResultsOf(const Record &record) {
        std::vector<std::string> list;
        for (int i = 0; i < record.GetResultCount(); ++i) {
            list.push_back(record.GetRtfFileName(i));
            list.push_back(record.GetDxfFileName(i));
        }
        return list;
    }
    template <class Record> static std::vector<std::string> ResultsOf(const Record *record) {
        return record ? ResultsOf(*record) : std::vector<std::string>();
    }
    void AddResultList(const std::vector<std::string> &list);
    std::string Key(const std::string &path) const;
    KvDirNames &Listing() const;
    bool IsResult(const std::string &key) const;
    void RemoveResults(const std::vector<std::string> *recordResults, bool unwritten) const;
    // The refusal of CheckWritable for `first`, and its parts: every listed file kept from this
    // user for its other names (bounded), and what the run did not change or what is missing.
    void TellRefused(const std::string &first) const;
    std::string KeptNamesText() const;
    std::string NotStartedText() const;
    // The run stopped by the lock's loss: its note is marked as a stopped run's and left for the
    // next holder (KvRunNote::Stop) where some write of it landed, else removed.
    void StopNote() const;
    std::vector<std::string> files_, keys_; // keys_[i]: files_[i] resolved once
    // The directories as read at the first name added: every name added and
    // the check go through this one listing. The check, a write, a failure or
    // a removal ends it, so that a file the run makes in another case is
    // found by the names looked up afterwards.
    mutable std::optional<KvDirNames> listing_;
    // Every other name looked up during the run: one listing of each folder.
    KvFolderNamesScope folderNames_;
    std::vector<std::string> results_;
    std::vector<std::string> written_, failed_;
    bool runFailed_ = false;
    mutable bool lockLost_ = false;
    std::string why_;
    // Results found at the run's end that could be neither removed nor
    // emptied: ones this run did not write, and ones it wrote before it failed.
    mutable std::vector<std::string> stuckOld_, stuckNew_;
    // Results left whole at the run's end for their other names: never emptied.
    mutable std::vector<std::string> otherNames_;
    // Written by this run and gone as it failed: removed, or emptied where it
    // could not be removed.
    mutable std::vector<std::string> removed_, emptied_;
    std::string item_;
    mutable std::shared_ptr<KvRunNote> note_; // shared by copies: the run's end is the last
};
extern const char *const kKvRunNotStarted; // nothing of the item changed

// A run's refusal of several files of several names (KvKeptForOtherNames): the folder named once,
// each file in it with who may remove it (bounded), then the steps (KvKeptNamesSteps).
std::string KvKeptNamesText(std::vector<KvKeptName> kept);
extern const char *const kKvRunNotFinished; // the calculation stopped: no results

// A file of the user's that was not read, told in a box: "<what>不能读入:",
// the file in full, `reason` when given (the reader's own message has gone to
// the message pane), then `outcome`.
void KvTellFileRefused(const std::string &what, const std::string &path, const std::string &reason,
                       const std::string &outcome);

// A file of a run that cannot be written (one of the run's files at its
// check, or a scratch file that could neither be written nor replaced), told
// in a box: "文件不能写入:", the file in full with its cause (KvWriteFailedText:
// a full disk, an I/O error, a lock held; or, where this user may not write
// it, the link it was reached by, links that loop, another user's file with
// its owner and who can remove it), then `outcome`, what the run did without
// it.
void KvTellFileNotWritable(const std::string &path, const std::string &outcome);

// False, told in one box, when this process's private folder (KvPrivateScratchPath) cannot be
// made: the folders tried, each with its cause, then `outcome`. Every run's own files lie
// there, so a run asks this before its first write (KvRunFiles::CheckWritable), and a file of
// that folder without a path ("") is told through it, never as a file without a name.
bool KvCheckPrivateFolder(const std::string &outcome);

// False, told in a box naming where the work directory went, when it was
// renamed, moved or replaced since the project opened (KvWorkPathNamesOpenedDir):
// nothing may be written into the project by its old path then; or that the project's lock
// let go (KvWorkDirLockHolds), once for that loss (KvLockLossTold: silent after its first box).
// `outcome` says what was not done. The main frame closes the project at its next step.
bool KvCheckWorkDirHolds(const std::string &outcome);
// KvWorkDirMovedText, why nothing was written ("为免写错地方" where the folder moved, "为免两个
// 窗口互相覆盖" where the lock let go), then `outcome`; for the boxes of programs of their own.
std::string KvWorkDirRefusalText(const std::string &outcome);

// The project's lock let go (KvWorkDirLockHolds false) while `what` ("本次计算", "本次保存")
// wrote, and nothing more of it was written: told in one box, once for that loss — the lock's
// file let go meanwhile, another KV window may have opened the project, `outcome` (what was not
// written or saved), and that the project is closed. True where the lock let go (told now or
// before); false, nothing told, where it holds.
bool KvTellLockLost(const std::string &what, const std::string &outcome);
// The loss of the lock noted now was told in a box (KvTellLockLost, KvCheckWorkDirHolds): no
// other box tells it again, the frame's close of the project among them. False once a lock is
// noted anew, or none.
bool KvLockLossTold();
// A lock is held anew, or none: a loss told before is forgotten.
void KvForgetLockLossTold();
