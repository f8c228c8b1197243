// The files of a run: checked before it, told when a write fails.
#include "corekit.h"
#include "winapi.h"

#include <algorithm>
#include <cstdio>

// Tracks the files of one run by path, so they can be checked before the run and accounted for
// after it. The constructor gathers the data file and the record's results, and CheckWritable
// tests that set before anything is written. Written then files each outcome under a resolved key
// in one of two lists, written or failed. The removal methods and TellFailures read those lists,
// so they see only outcomes reported before they are called.
const char *const kKvRunNotStarted = "本次计算未进行，本项目的数据和计算结果均未改动。";

KvRunFiles::KvRunFiles(const CJsBaseData &record, const std::string &dataPath) {
    Add(dataPath);
    AddResults(record);
}

void KvRunFiles::AddResults(const CJsBaseData &record) {
    for (int i = 0; i < record.GetResultCount(); ++i) {
        AddResult(record.GetRtfFileName(i));
        AddResult(record.GetDxfFileName(i));
    }
}

std::string KvRunFiles::Key(const std::string &path) const {
    return KvResolvePath(KvWorkFilePath(path.c_str()));
}

// Keeps files_ and keys_ in step: the key decides whether a path is a duplicate, while the
// unresolved full path is what gets checked. Two names resolving to one file are listed once,
// under the first name.
void KvRunFiles::Add(const std::string &path) {
    if (path.empty())
        return;
    const std::string full = KvWorkFilePath(path.c_str());
    std::string key = KvResolvePath(full);
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
        return;
    files_.push_back(full);
    keys_.push_back(std::move(key));
}

// A result is recorded in results_ even when Add drops it as a duplicate, since removal works from
// results_ alone.
void KvRunFiles::AddResult(const std::string &path) {
    if (path.empty())
        return;
    Add(path);
    const std::string full = KvWorkFilePath(path.c_str());
    if (std::find(results_.begin(), results_.end(), full) == results_.end())
        results_.push_back(full);
}

std::string KvRunFiles::FirstUnwritable() const {
    return KvFirstUnwritableFile(files_);
}

bool KvRunFiles::CheckWritable() const {
    const std::string bad = FirstUnwritable();
    if (bad.empty())
        return true;
    KvTellFileNotWritable(bad, kKvRunNotStarted);
    return false;
}

bool KvRunFiles::Written(const std::string &path, bool ok) {
    const std::string key = Key(path);
    std::vector<std::string> &to = ok ? written_ : failed_;
    std::vector<std::string> &other = ok ? failed_ : written_;
    // The latest outcome wins: a file that failed and is then written leaves failed_, so no key is
    // ever in both lists.
    other.erase(std::remove(other.begin(), other.end(), key), other.end());
    if (std::find(to.begin(), to.end(), key) == to.end())
        to.push_back(key);
    return ok;
}

bool KvRunFiles::Failed(const std::string &path) const {
    return std::find(failed_.begin(), failed_.end(), Key(path)) != failed_.end();
}

bool KvRunFiles::WrittenOk(const std::string &path) const {
    return std::find(written_.begin(), written_.end(), Key(path)) != written_.end();
}

// Candidates are the results listed earlier plus those the record names now, which may differ
// after the run. A null record adds none.
void KvRunFiles::RemoveResults(const CJsBaseData *record, bool unwritten) const {
    std::vector<std::string> names = results_;
    if (record)
        for (int i = 0; i < record->GetResultCount(); ++i)
            for (const std::string &name : {record->GetRtfFileName(i), record->GetDxfFileName(i)})
                if (!name.empty())
                    names.push_back(name);
    // Resolved now, not when listed: a name matches the file this run wrote in another case.
    std::vector<std::string> done;
    for (const std::string &name : names) {
        std::string key = Key(name);
        if (std::find(done.begin(), done.end(), key) != done.end())
            continue;
        const bool ok = std::find(written_.begin(), written_.end(), key) != written_.end();
        const bool failed = std::find(failed_.begin(), failed_.end(), key) != failed_.end();
        // With a written, b failed and c never reported, unwritten removes b and c; otherwise only
        // b goes.
        if (unwritten ? !ok : failed)
            KvRemoveFileThroughLink(key);
        done.push_back(std::move(key));
    }
}

void KvRunFiles::RemoveUnwrittenResults(const CJsBaseData *record) const {
    RemoveResults(record, true);
}

void KvRunFiles::RemoveFailedResults(const CJsBaseData *record) const {
    RemoveResults(record, false);
}

bool KvRunFiles::Tell(const std::string &path, bool ok) {
    KvRunFiles one;
    one.Written(path, ok);
    return one.TellFailures();
}

// Returns true without a box when nothing failed, even if nothing was written either.
bool KvRunFiles::TellFailures() const {
    if (failed_.empty())
        return true;
    std::string text = std::string(kKvRunFileWriteFailed) + "\n";
    for (const std::string &f : failed_)
        text += f + "\n";
    if (written_.empty()) {
        text += "本次计算的结果没有保存。";
    } else {
        text += "本次计算的结果在以下文件中:\n";
        for (const std::string &f : written_)
            text += f + "\n";
    }
    KvMessageBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}
