// The files of a run: checked before it, told when a write fails.
#include "folderkit/run_files.h"
#include "folderkit.h"
#include "folderkit/file_access.h"
#include "folderkit/file_set.h"
#include "folderkit/item_removal.h"
#include "folderkit/lock_loss.h"
#include "folderkit/run_note.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const kKvRunNotStarted = "本次计算未进行，本项目的数据和计算结果均未改动。";
const char *const kKvRunNotFinished = "计算没有完成, 没有计算结果, 原因见计算信息窗口 !";

namespace {
bool Contains(const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

void AddOnce(std::vector<std::string> &v, const std::string &s) {
    if (!Contains(v, s))
        v.push_back(s);
}

// A file there to remove: a regular one (through a link that may be
// followed), or a refused link or a file that is not regular, whose entry goes
// where it may and is told where it may not.
bool IsFileThere(const std::string &path) {
    const KvPlace p = KvWalkTo(path, KvWalkOp::Write);
    return p.refused != KvRefusal::None || (p.Usable() && p.exists);
}

std::string Lines(const std::vector<std::string> &files, const char *indent = "") {
    std::string t;
    for (const std::string &f : files)
        t += indent + f + "\n";
    return t;
}

// The listed files there at a refused check, until a check passes: one gone at the next refusal
// was removed since (as the box may have told its owner), not never written.
std::mutex &SeenMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string> &SeenAtRefusal() {
    static std::set<std::string> seen;
    return seen;
}

// A name free where a file is listed: removed, or never written.
bool IsMissing(const std::string &key) {
    const KvPlace p = KvWalkTo(key, KvWalkOp::Make);
    return p.refused == KvRefusal::None && p.Usable() && !p.exists;
}
} // namespace

void KvRunFiles::AddResultList(const std::vector<std::string> &list) {
    for (const std::string &name : list)
        AddResult(name);
}

std::string KvRunFiles::Key(const std::string &path) const {
    return KvResolvePath(KvWorkFilePath(path.c_str()));
}

KvDirNames &KvRunFiles::Listing() const {
    if (!listing_)
        listing_.emplace();
    return *listing_;
}

void KvRunFiles::Add(const std::string &path) {
    if (path.empty())
        return;
    const std::string full = KvWorkFilePath(path.c_str());
    std::string key = Listing().Resolve(full);
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
        return;
    files_.push_back(full);
    keys_.push_back(std::move(key));
}

void KvRunFiles::AddResult(const std::string &path) {
    if (path.empty())
        return;
    Add(path);
    const std::string full = KvWorkFilePath(path.c_str());
    if (std::find(results_.begin(), results_.end(), full) == results_.end())
        results_.push_back(full);
}

std::string KvRunFiles::FirstUnwritable() const {
    std::string bad = KvFirstUnwritableFile(files_, Listing());
    listing_.reset();
    if (bad.empty()) {
        const std::lock_guard<std::mutex> lock(SeenMutex());
        for (const std::string &key : keys_)
            SeenAtRefusal().erase(key);
    }
    return bad;
}

std::string KvKeptNamesText(std::vector<KvKeptName> kept) {
    const std::string folder = KvKeptNamesFolder(kept);
    const std::string text =
        "以下文件在文件夹 " + folder +
        " 中，各有几个名字（硬链接），在原处写入会改变其他名字下的同一个文件，"
        "本用户又不能删除或替换这些名字:\n" +
        KvBoundedLines(
            kept,
            [&folder](const KvKeptName &f) {
                return "    " + KvKeptNameIn(f.path, folder) + "（" +
                       (f.link.empty() ? ""
                                       : "由符号链接 " + KvKeptNameIn(f.link, folder) + " 指向；") +
                       "共 " + std::to_string(f.names) + " 个名字；只有 " + KvUserName(f.owner) +
                       " 或文件夹的所有者 " + KvUserName(f.folderOwner) + " 能删除它）\n";
            },
            "个文件");
    kept.resize(std::min(kept.size(), kKvBoxNames));
    return text + KvKeptNamesSteps(kept);
}

std::string KvRunFiles::KeptNamesText() const {
    std::vector<KvKeptName> kept;
    std::string one; // the listed name of a lone one
    KvKeptName k;
    for (const std::string &key : keys_)
        if (KvKeptForOtherNames(key, k)) {
            kept.push_back(k);
            one = key;
        }
    if (kept.size() < 2)
        return kept.empty() ? std::string() : KvWriteFailedText(one);
    return KvKeptNamesText(std::move(kept));
}

std::string KvRunFiles::NotStartedText() const {
    std::vector<std::string> records, results;
    {
        const std::lock_guard<std::mutex> lock(SeenMutex());
        for (const std::string &key : keys_) {
            if (!IsMissing(key))
                SeenAtRefusal().insert(key);
            else if (SeenAtRefusal().count(key))
                (IsResult(key) ? results : records).push_back(key);
        }
    }
    if (records.empty() && results.empty())
        return kKvRunNotStarted;
    std::string text = "本次计算未进行，没有写入或删除任何文件。\n";
    if (!records.empty()) {
        // The open dialog's own buttons: no item dialog has one called 保存.
        const KvItemButtons b = KvOpenItemButtons();
        text += "以下数据文件在上一次拒绝计算之后已被删除，现在不在本工程中:\n" +
                Lines(records, "    ") + "对话框中的数据仍在，KV 会按打开的对话框重新写入它：请" +
                b.compute + "；不计算时，请" + b.write + "。" +
                (b.leave.empty() ? std::string()
                                 : "如果" + b.leave + "，关闭对话框后本工程就没有这些数据了。") +
                "\n";
    }
    if (!results.empty())
        text += "以下计算书和图形在上一次拒绝计算之后已被删除，能计算时计算会重新写出它们:\n" +
                Lines(results, "    ");
    return text;
}

void KvRunFiles::TellRefused(const std::string &first) const {
    KvKeptName k;
    const std::string kept = KeptNamesText();
    // The first file refused for a cause of its own, then every file kept for its other names.
    const std::string own =
        KvKeptForOtherNames(first, k) ? std::string() : KvWriteFailedText(first);
    std::string text = std::string(kKvRunFileNotWritable) + "\n" + own + kept + NotStartedText();
    while (text.back() == '\n')
        text.pop_back();
    KvFolderBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

bool KvRunFiles::CheckWritable() const {
    if (!KvCheckWorkDirHolds("本次计算未进行，没有写入任何文件。"))
        return false;
    // The run's own files (Message.Box, the solvers' files, its book's parts) have nowhere to go.
    if (!KvCheckPrivateFolder(kKvRunNotStarted))
        return false;
    const std::string bad = FirstUnwritable();
    if (!bad.empty() && KvFailedForLostLock(bad) &&
        KvTellLockLost("本次计算", "本次计算未进行，没有写入任何文件。"))
        return false; // the lock let go since the look above (its watch read meanwhile): told once
    if (bad.empty()) {
        // Noted before the first write: a kill from here on is found at the next opening.
        bool refused = false;
        if (!note_)
            note_ = KvStartRunNote(item_, refused);
        return !refused;
    }
    TellRefused(bad);
    return false;
}

bool KvRunFiles::Written(const std::string &path, bool ok) {
    listing_.reset();
    if (!ok && !KvWorkDirLockHolds())
        lockLost_ = true;
    const std::string key = Key(path);
    std::vector<std::string> &to = ok ? written_ : failed_;
    std::vector<std::string> &other = ok ? failed_ : written_;
    other.erase(std::remove(other.begin(), other.end(), key), other.end());
    if (std::find(to.begin(), to.end(), key) == to.end())
        to.push_back(key);
    return ok;
}

bool KvRunFiles::Failed(const std::string &path) const {
    return Contains(failed_, Key(path));
}

void KvRunFiles::Fail(const std::string &why) {
    listing_.reset();
    if (!runFailed_)
        why_ = why;
    runFailed_ = true;
}

bool KvRunFiles::IsResult(const std::string &key) const {
    for (const std::string &r : results_)
        if (Key(r) == key)
            return true;
    return false;
}

bool KvRunFiles::RunFailed() const {
    if (runFailed_)
        return true;
    // A listed file that is no book or drawing (the item's data file) not written.
    for (const std::string &key : failed_)
        if (Contains(keys_, key) && !IsResult(key))
            return true;
    return false;
}

bool KvRunFiles::WrittenOk(const std::string &path) const {
    return !RunFailed() && Contains(written_, Key(path));
}

bool KvRunFiles::NotWrittenResult(const std::string &path) const {
    return IsResult(Key(path)) && !WrittenOk(path);
}

void KvRunFiles::RemoveResults(const std::vector<std::string> *recordResults,
                               bool unwritten) const {
    std::vector<std::string> names = results_;
    if (recordResults)
        for (const std::string &name : *recordResults)
            if (!name.empty())
                names.push_back(name);
    listing_.reset();
    if (LockLost())
        return; // nothing more of the run changes the project: the next holder clears it
    const bool all = unwritten && RunFailed();
    // Resolved now, not when listed: a name matches the file this run wrote in another case.
    std::vector<std::string> done;
    for (const std::string &name : names) {
        std::string key = Key(name);
        if (Contains(done, key))
            continue;
        const bool ok = Contains(written_, key);
        const bool failed = Contains(failed_, key);
        if ((all || (unwritten ? !ok : failed)) && IsFileThere(key)) {
            // One that cannot go is emptied to show nothing (named as such when this run
            // wrote it); one that cannot even be emptied is told, and so is one left
            // whole for its other names.
            // Behind a link kept, only one of the item's own books and drawings is emptied.
            KvRemoval r = KvRemoveFile(key, names);
            if (r == KvRemoval::Kept && KvEmptyFileInPlace(key, names)) // a folder it may not write
                r = KvRemoval::Emptied;
            if (r == KvRemoval::Removed || r == KvRemoval::Missing) {
                if (ok)
                    AddOnce(removed_, key);
                emptied_.erase(std::remove(emptied_.begin(), emptied_.end(), key), emptied_.end());
            } else if (r == KvRemoval::Emptied) {
                if (ok)
                    AddOnce(emptied_, key);
            } else if (r == KvRemoval::OtherNames) {
                AddOnce(otherNames_, key);
            } else {
                AddOnce(ok ? stuckNew_ : stuckOld_, key);
            }
        }
        done.push_back(std::move(key));
    }
}

bool KvRunFiles::LockLost() const {
    if (!lockLost_ && !KvWorkDirLockHolds())
        lockLost_ = true;
    return lockLost_;
}

void KvRunFiles::EndNote() const {
    if (LockLost())
        StopNote();
    else if (note_)
        note_->End();
}

void KvRunFiles::StopNote() const {
    // Once for a note, whichever copy of the run's files comes first (a weak hold keeps its
    // control block, so no later note is taken for it).
    static auto *done = new std::vector<std::weak_ptr<KvRunNote>>;
    if (!note_ || std::any_of(done->begin(), done->end(), [this](const auto &w) {
            return !w.owner_before(note_) && !note_.owner_before(w);
        }))
        return;
    done->push_back(note_);
    if (written_.empty() && removed_.empty() && emptied_.empty())
        note_->End(); // nothing of the run landed
    else if (!note_->Stop())
        new std::shared_ptr<KvRunNote>(note_); // unmarked: held while this process lives, and
                                               // judged by its process after
}

bool KvRunFiles::TellFailures() const {
    if (LockLost()) {
        StopNote();
        bool resultLanded = false;
        for (const std::string &key : written_)
            resultLanded = resultLanded || IsResult(key);
        KvTellLockLost("本次计算",
                       resultLanded
                           ? "本次计算的结果没有全部写入：已写出的计算书和图形不算数，下一个打开"
                             "本工程的KV窗口会删除它们。"
                           : "本次计算的结果没有写入任何文件。");
        return false;
    }
    const bool runFailed = RunFailed();
    const bool told = runFailed_ && why_.empty(); // its reason was told already
    if (failed_.empty() && (!runFailed || told) && stuckOld_.empty() && stuckNew_.empty() &&
        otherNames_.empty())
        return !runFailed;
    std::string text;
    if (runFailed_ && !why_.empty())
        text += why_ + "\n";
    if (!failed_.empty()) {
        text += std::string(kKvRunFileWriteFailed) + "\n";
        for (const std::string &f : failed_) // each with its cause
            text += KvWriteFailedText(f);
    }
    if (runFailed) {
        if (!removed_.empty())
            text += "本次计算写出的以下计算书和图形已删除:\n" + Lines(removed_);
        if (!emptied_.empty())
            text += "本次计算写出的以下计算书和图形不能删除, 已清空:\n" + Lines(emptied_);
        if (!failed_.empty())
            text += "本次计算的结果没有保存。\n";
    } else if (!failed_.empty()) {
        if (written_.empty())
            text += "本次计算的结果没有保存。\n";
        else
            text += "本次计算的结果在以下文件中:\n" + Lines(written_);
    }
    if (!stuckOld_.empty())
        text +=
            "以下文件是以前计算的结果, 不是本次的; 它们不能删除, 也不能清空:\n" + Lines(stuckOld_);
    if (!stuckNew_.empty())
        text +=
            "以下文件不能删除, 也不能清空; 它们不是本项目现有数据的计算结果:\n" + Lines(stuckNew_);
    if (!otherNames_.empty())
        text += "以下文件还有别的名字（硬链接）, 不能删除, "
                "也没有清空（那会清空别的名字下的同一个文件）; "
                "它们不是本次计算的结果:\n" +
                Lines(otherNames_);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    KvFolderBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
    return !AnyFailed() && !runFailed;
}
