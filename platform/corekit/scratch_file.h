// Large scratch files of the solvers, written straight to disk through a
// small buffer: no copy of the whole content in memory and no sync, as they
// are rewritten on every run. The path is resolved as open_file does (a bare
// name in the work directory, an existing file matched without regard to case);
// another user's file is replaced as KvOpenScratch says, in the folder its walk
// found.
#pragma once

#include "corekit/write_kind.h"

#include <string>

class KvScratchWriter {
  public:
    explicit KvScratchWriter(const char *name);
    ~KvScratchWriter();
    KvScratchWriter(const KvScratchWriter &) = delete;
    KvScratchWriter &operator=(const KvScratchWriter &) = delete;

    bool ok() const { return m_ok; }
    // Append to text(), then call Spill() now and then: the buffer goes to
    // the file once it holds a chunk.
    std::string &text() { return m_buf; }
    void Spill() {
        if (m_buf.size() >= kChunk)
            Flush();
    }
    long long Tell() const { return m_written + static_cast<long long>(m_buf.size()); }
    // Overwrites bytes already appended at offset at (the same length).
    void Patch(long long at, const std::string &bytes);
    // Writes the rest and closes; true when every byte reached the file.
    bool Close();

  private:
    static constexpr size_t kChunk = 1 << 20;
    void Flush();
    KvScratchOpen m_file; // the file, or a temporary to take another user's file's place
    int m_fd = -1;
    bool m_ok = false;
    long long m_written = 0;
    std::string m_buf;
};

// A scratch file of a run that could not be written or closed, told by name
// (tell_error 301, which stops the run): "<what> <name> 不能写入 !", then the
// file in full with what KvNotWritableText adds (the link it was reached by,
// another user's file with its owner).
void KvTellScratchNotWritten(const char *what, const char *name);

// Removes a scratch file a run writes anew (a bare name in the work
// directory), so that no earlier run's is read as this run's (KvRemoveFile:
// emptied where it may not be removed). False, told (tell_error 301, which
// stops the run: kKvScratchLeftWhole, then KvOtherNamesText), where it was left
// whole because it has other names.
bool KvStartScratchClean(const char *name);
extern const char *const kKvScratchLeftWhole;

// A path for a scratch file of this process alone: `name` in a directory made
// for the process under the system's temporary directory (mode 0700), so that
// a read-only or shared project never stops it and no other user reaches it.
// The directory goes when the process ends; that of a process ended by a signal
// goes when the next KV of the user makes its own (each holds an OS lock on a
// file in it for its life). A forked child makes its own. "" when it cannot be
// made.
std::string KvPrivateScratchPath(const std::string &name);
