// The boxes that tell a file of the user's was not read, or a run's own file
// not written.
#include "folderkit.h"
#include "folderkit/file_set.h"
#include "folderkit/run_files.h"
#include "folderkit/scratch_file.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"

void KvTellFileRefused(const std::string &what, const std::string &path, const std::string &reason,
                       const std::string &outcome) {
    std::string text = what + "不能读入:\n" + path + "\n";
    if (!reason.empty())
        text += reason + "\n";
    text += outcome;
    KvFolderBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void KvTellFileNotWritable(const std::string &path, const std::string &outcome) {
    if (path.empty() && !KvCheckPrivateFolder(outcome))
        return; // a file of the private folder, which could not be made: told so
    KvFolderBox(std::string(kKvRunFileNotWritable) + "\n" + KvWriteFailedText(path) + outcome,
                std::string(), MB_OK | MB_ICONEXCLAMATION);
}

bool KvCheckPrivateFolder(const std::string &outcome) {
    const std::string text = KvNoPrivateFolderText();
    if (text.empty())
        return true;
    KvFolderBox(text + outcome, std::string(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool KvCheckWorkDirHolds(const std::string &outcome) {
    if (KvWorkPathNamesOpenedDir())
        return true;
    KvFolderBox(KvWorkDirMovedText() + "为免写错地方，" + outcome, std::string(),
                MB_OK | MB_ICONWARNING);
    return false;
}
