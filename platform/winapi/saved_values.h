// Whether a record would write anything new to its file, and the box of a
// record saved outside a run. An unchanged record writes nothing: a read-only
// project is never told of a failure, and a file from the older platform (CRLF
// line ends, other digits) is not rewritten only for its form.
#pragma once

#include <functional>
#include <string>

// A record's save to a path (its SaveData, or its LoadData for a reader):
// nonzero on success.
using KvRecordFileOp = std::function<int(const char *path)>;

// Whether the values of a record differ from those of its file at `path`.
// `save` saves the record; `load` reads the file into a fresh record of the
// record's class and `saveLoaded` saves that one. Both are saved as the file
// would hold them, in memory (nothing is written, no directory is needed), and
// those bytes compared: line ends, the digits of a number and an older tag that
// reads as the same values make no difference. Without `load` the file's own
// bytes are compared. True when the file is missing or refused, or a save
// fails. The record is left as a save to `path` leaves it. Nothing reaches the
// user while the file is read (boxes, the message window); the error code and
// the code year are put back.
bool KvSaveDiffersFromFile(const std::string &path, const KvRecordFileOp &save,
                           const KvRecordFileOp &load = nullptr,
                           const KvRecordFileOp &saveLoaded = nullptr);

// KvSaveDiffersFromFile of a record class with SaveData(path), LoadData(path)
// and NewForReading() (a fresh record of its class to read the file into, or
// null: the file's bytes are compared).
template <class Record> bool KvRecordDiffersFromFile(Record &record, const std::string &path) {
    const auto read = record.NewForReading();
    KvRecordFileOp load, saveRead;
    if (read) {
        load = [&read](const char *p) { return read->LoadData(p); };
        saveRead = [&read](const char *p) { return read->SaveData(p); };
    }
    return KvSaveDiffersFromFile(
        path, [&record](const char *p) { return record.SaveData(p); }, load, saveRead);
}

// A file saved outside a run (a record after its dialog closed or on 确定, a
// report saved from a file dialog): a failed save is told in a box naming the
// file and the cause of the failure (KvWriteFailedText) and what was not saved, the
// changes by default. Nothing is shown when ok. Returns ok. A save inside a
// run is told by the run's files (KvRunFiles).
extern const char *const kKvChangesNotSaved; // "修改没有保存。"
extern const char *const kKvReportNotSaved;  // "报表没有保存。"
bool KvTellRecordSave(const std::string &path, bool ok, const char *notSaved = kKvChangesNotSaved);
