// A record compared with its file by the values both save, and the box of a
// record saved outside a run.
#include "winapi/saved_values.h"

#include "corekit.h"
#include "folderkit/file_set.h"
#include "folderkit/lock_loss.h"
#include "folderkit/read_kind.h"
#include "folderkit/run_files.h"
#include "folderkit/write_failure.h"
#include "folderkit/write_kind.h"
#include "winapi.h"

const char *const kKvChangesNotSaved = "修改没有保存。";
const char *const kKvReportNotSaved = "报表没有保存。";

namespace {

// While it lives, nothing reaches the user: boxes get their cancel answer,
// message-window lines go nowhere, and the error code and code year a reader
// may set are put back.
class Silence {
  public:
    Silence()
        : m_responder(SetKvResponder([](const KvQuestion &q) {
              KvAnswer a;
              a.button = KvCancelAnswer(q.flags);
              return a;
          })),
          m_sink(SetMessageSink([](int, const std::string &) {})) {}
    ~Silence() {
        SetMessageSink(m_sink);
        SetKvResponder(m_responder);
        JS_ERROR_CODE = m_errorCode;
        G_guifan = m_guifan;
    }
    Silence(const Silence &) = delete;
    Silence &operator=(const Silence &) = delete;

  private:
    KvResponder m_responder;
    KvMessageSink m_sink;
    int m_errorCode = JS_ERROR_CODE;
    int m_guifan = G_guifan;
};

// The bytes `save` writes to path, kept in memory: the disk is not touched, so
// no writable directory is needed. False when the save failed.
bool SavedBytes(const std::string &path, const KvRecordFileOp &save, std::string &bytes) {
    const KvMemorySaveScope memory(path);
    if (!save(path.c_str()) || !memory.Written())
        return false;
    bytes = memory.Bytes();
    return true;
}

} // namespace

bool KvSaveDiffersFromFile(const std::string &path, const KvRecordFileOp &save,
                           const KvRecordFileOp &load, const KvRecordFileOp &saveLoaded) {
    std::string mine, theirs;
    if (!SavedBytes(path, save, mine) || !if_file_exist(path.c_str()))
        return true;
    if (!load || !saveLoaded)
        return !KvReadBinaryFile(path, theirs, KvReadKind::Record) || theirs != mine;
    const Silence silence;
    return !load(path.c_str()) || !SavedBytes(path, saveLoaded, theirs) || theirs != mine;
}

bool KvTellRecordSave(const std::string &path, bool ok, const char *notSaved) {
    if (!ok && KvFailedForLostLock(KvWorkFilePath(path.c_str())) &&
        KvTellLockLost("本次保存", notSaved))
        return ok; // a file of the project whose lock let go: told once, as such
    if (!ok)
        KvMessageBox(std::string(kKvRunFileWriteFailed) + "\n" +
                         KvWriteFailedText(KvWorkFilePath(path.c_str())) + notSaved,
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
    return ok;
}
