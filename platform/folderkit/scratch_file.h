// A run's own scratch files, those it writes and reads back itself (the
// solvers' input "YXY_JS.DAT", supports "YS.FB", members "STRUC_LD.FB" and
// forces "FORCE.FB"): in this process's private folder (KvPrivateScratchPath),
// readable by this user alone, so that no other user or process changes them
// between the write and the read, and the project's files of those names are
// never written, read, emptied or checked. Large ones are written straight to
// disk through a small buffer: no copy of the whole content in memory and no
// sync, as they are rewritten on every run.
#pragma once

#include <string>
#include <vector>

// Where the run's scratch file name lies: a bare name in the private folder,
// its letters in upper case so that every spelling of it finds the one file;
// any other path as given (a test's or a benchmark's own). "" where the
// private folder cannot be made.
std::string KvRunScratchPath(const char *name);
// Removes the run's scratch file name (a bare name, from the private folder),
// so that no earlier run's is read as this run's.
void KvRemoveRunScratch(const char *name);

class KvScratchWriter {
  public:
    explicit KvScratchWriter(const char *name); // at KvRunScratchPath(name), emptied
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
    // Writes the rest and closes; true when every byte reached the file. A
    // file of the private folder not written whole is removed (also one never
    // closed).
    bool Close();

  private:
    static constexpr size_t kChunk = 1 << 20;
    void Flush();
    void Failed();
    std::string m_path;
    bool m_own = false; // in the private folder
    int m_fd = -1;
    bool m_ok = false;
    long long m_written = 0;
    std::string m_buf;
};

// A path for a scratch file of this process alone: `name` in a directory made
// for the process (mode 0700) in the first of KvScratchRoots where no other
// user may rename it away (a folder of this user's or root's, with the sticky
// bit or that only its owner may write; never another user's, whose owner may
// rename in it, sticky or not), mkdtemp succeeds and a small file can be written, so that a
// read-only or shared project never stops it and no other user reaches it. The
// directory goes when the process ends; that of a process ended by a signal
// goes when the next KV of the user makes its own in the same folder (each
// holds an OS lock on a file in it for its life; one killed before that file
// was in place, or while removing it, leaves none, and its directory goes once
// unchanged for some minutes). A forked child makes its own. "" when it cannot
// be made in any of them.
std::string KvPrivateScratchPath(const std::string &name);

// The folders the private directory is made in, in this order: those named by
// TMPDIR, TMP, TEMP and TEMPDIR (where set and not empty), then /tmp, then
// /var/tmp; each once, in full.
std::vector<std::string> KvScratchRoots();

// "" when the private directory is there (made now where it was not); else the
// words for a box: it could not be made, each folder tried with the cause, and
// what to do.
std::string KvNoPrivateFolderText();
