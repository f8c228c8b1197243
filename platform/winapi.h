// winapi: the desktop facilities the program needs beyond Qt's widgets —
// profile (INI) files, message boxes, file and folder dialogs, starting an
// external program and waiting for it, opening a file with the desktop's
// default application, and the per-user setting. No Qt Widgets here.
//
// Every question to the user goes through one responder hook. The program
// installs the Qt dialogs at start-up (InstallQtResponders, library winapi_qt);
// tests install a KvScriptedResponder, so no test ever waits for a person.
// With no responder installed a question gets its cancel-like answer and a
// line on stderr.
//
// All strings are UTF-8; profile files are GBK on disk.
#pragma once

#include "folderkit/file_set.h"
#include "folderkit/write_kind.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTranslator;
class CJsBaseData;

// ---------------------------------------------------------------- profile files
// `path` with a '/' is used as given; a bare name lies in the settings
// directory KvWindowsDir(). The file name is matched without regard to case
// when no file of exactly that name exists.
//
// Reading: sections and keys are matched without regard to ASCII case; the
// first matching section and key win. The value is the text after the first
// '=', trimmed, with one pair of enclosing quotes removed. A missing file,
// section or key gives `def`. With bufSize > 0 the value is cut to at most
// bufSize - 1 bytes in its GBK form (never inside a character).
std::string KvGetProfileString(const std::string &section, const std::string &key,
                               const std::string &def, const std::string &path,
                               std::size_t bufSize = 0);
// The leading decimal integer of the value (0 when it has none); `def` when
// the key is missing.
int KvGetProfileInt(const std::string &section, const std::string &key, int def,
                    const std::string &path);
// Sets one key. Only the key's line changes (or one line is added at the end
// of its section, or the section is appended); every other byte of the file
// stays as it was. The file is replaced through a temporary file, so a failed
// write leaves the old file. Returns false when the file cannot be written or
// when section/key/value hold a line break (or the key an '=', the section a
// ']'), which would corrupt the file. `kind`: settings are records (synced
// before the rename); the companions' exchange file is an exchange write.
bool KvWriteProfileString(const std::string &section, const std::string &key,
                          const std::string &value, const std::string &path,
                          KvWriteKind kind = KvWriteKind::Record);
// Sets the `set` keys of one section and takes the `remove` keys out of it,
// all in one replace of the file; the section's other keys and every other
// byte stay, as with KvWriteProfileString. When there is nothing to set and
// none of the `remove` keys is there, the file is not touched. False as
// KvWriteProfileString (the file is then unchanged).
bool KvWriteProfileKeys(const std::string &section,
                        const std::vector<std::pair<std::string, std::string>> &set,
                        const std::vector<std::string> &remove, const std::string &path,
                        KvWriteKind kind = KvWriteKind::Record);

// Keys of a section in file order (comment lines ";" skipped); empty when the
// file or the section is missing.
std::vector<std::string> KvGetProfileSectionKeys(const std::string &section,
                                                 const std::string &path);
// Removes a section with all its keys (the first one of that name); every
// other byte stays. True when the section is gone afterwards (also when it
// never was there).
bool KvDeleteProfileSection(const std::string &section, const std::string &path,
                            KvWriteKind kind = KvWriteKind::Record);

// Sections to set in a profile file at once: each one named here replaces the
// first section of that name (its old keys go; the new section is appended at
// the end), and the `drop` sections are removed. Names and keys are UTF-8.
struct KvProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};
// Applies them to the bytes of a profile file (GBK, as on disk); every byte
// outside these sections stays. False, with `gbkBytes` unchanged, when a name,
// key or value would corrupt the file (as KvWriteProfileString refuses). The
// caller writes the result as one replace of the file.
bool KvSetProfileSections(std::string &gbkBytes, const std::vector<KvProfileSection> &sections,
                          const std::vector<std::string> &drop = {});

// Directory of the bare-named profile files: corekit's KvSettingsDir().
std::string KvWindowsDir();

// ---------------------------------------------------------------- questions
// Message-box styles (combine one button set, one icon, one default button).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers of message boxes and modal dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// File-dialog flags (the Qt dialogs always ask before overwriting on save).
constexpr unsigned OFN_READONLY = 0x1;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_SHOWHELP = 0x10;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

struct KvQuestion {
    enum Kind { MessageBox, FileOpen, FileSave, Folder };
    Kind kind = MessageBox;
    std::string text;    // message text; for dialogs the title
    std::string caption; // message-box caption (empty: the program's name)
    // Message box: a long part shown on request in a scrolling field below the
    // text ("" none), so that the box fits the screen whatever its length.
    std::string detail;
    unsigned flags = 0; // MB_* or OFN_* flags
    // File dialogs: filter "描述(*.A)|*.A|所有文件(*.*)|*.*||" (pairs of
    // description and ';'-separated patterns), default extension without the
    // dot, initial file name (may be a pattern such as "*.LXL"), start folder.
    std::string filter, defExt, initialName, initialDir;
};

struct KvAnswer {
    int button = IDCANCEL; // message boxes: IDOK, IDYES, ...
    std::string path;      // dialogs: the chosen path, empty when cancelled
};

using KvResponder = std::function<KvAnswer(const KvQuestion &)>;
// Installs the responder; returns the previous one. An empty one uninstalls.
KvResponder SetKvResponder(KvResponder responder);

// The answer a box gets when nobody can answer it: Cancel where there is a
// Cancel button, else No, else Abort, else OK.
int KvCancelAnswer(unsigned flags);

// Shows a message box; returns the button pressed (ID*).
int KvMessageBox(const std::string &text, const std::string &caption = std::string(),
                 unsigned flags = MB_OK);
// The same with a long part (a list of any length) in the box's scrolling
// detail field; `text` stays a few lines and says what the detail holds.
int KvMessageBoxWithDetail(const std::string &text, const std::string &detail,
                           const std::string &caption = std::string(), unsigned flags = MB_OK);

// Open (open = true) or save dialog; returns the chosen path or "" on cancel.
// A save without an extension gets `defExt` appended (when given).
std::string KvFileDialog(bool open, const std::string &filter,
                         const std::string &defExt = std::string(),
                         const std::string &initialName = std::string(),
                         const std::string &initialDir = std::string(),
                         unsigned flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                         const std::string &title = std::string());

// Choose a directory; returns it ending in '/', or "" on cancel.
std::string SelectPath(const std::string &title, const std::string &initialDir = std::string());

// Splits an MFC-style filter into (description, patterns) pairs; patterns
// are ';'-separated ("*.RTF" or "*.TXT;*.OUT").
std::vector<std::pair<std::string, std::string>> KvParseFilter(const std::string &filter);

// Test responder: answers questions from a queue and records every question.
// Installs itself on construction and puts the previous responder (and shell
// hook) back on destruction. An empty queue gives the cancel-like answer.
class KvScriptedResponder {
  public:
    KvScriptedResponder();
    ~KvScriptedResponder();
    KvScriptedResponder(const KvScriptedResponder &) = delete;
    KvScriptedResponder &operator=(const KvScriptedResponder &) = delete;

    void Answer(int button);                  // next message box gets `button`
    void AnswerPath(const std::string &path); // next dialog gets `path` ("" = cancel)
    std::size_t Pending() const { return answers_.size(); }

    std::vector<KvQuestion> questions; // every question asked, in order
    std::vector<std::string> opened;   // every KvShellOpen path, in order

  private:
    KvAnswer Respond(const KvQuestion &q);
    std::deque<KvAnswer> answers_;
    KvResponder previous_;
    std::function<bool(const std::string &)> previousShell_;
};

// ---------------------------------------------------------------- files of a run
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
class KvRunNote;
class KvRunFiles {
  public:
    KvRunFiles() = default;
    // The record's result files and, when given, its data file; the record's
    // file base is the item the run notes.
    explicit KvRunFiles(const CJsBaseData &record, const std::string &dataPath = std::string());
    // The item (its file base) a run of these files notes before its first write.
    void SetItem(const std::string &base) { item_ = base; }

    // A bare name lies in G_strWorkPath; an empty name is ignored, a file is listed once.
    void Add(const std::string &path);
    // A book or drawing: listed, and removed at the run's end unless the run wrote it.
    void AddResult(const std::string &path);
    void AddResults(const CJsBaseData &record);
    const std::vector<std::string> &Files() const { return files_; }
    const std::vector<std::string> &Results() const { return results_; }

    // The first listed file that cannot be written; "" when every one can.
    std::string FirstUnwritable() const;
    // No private folder for the run's own files (KvCheckPrivateFolder), or
    // FirstUnwritable, told in a box (kKvRunFileNotWritable); false then.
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
    // left whole for its other names, as not this run's; and the files left
    // alone (LeftAlone), in the same box or in one of their own. Returns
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
    void RemoveUnwrittenResults(const CJsBaseData *record = nullptr) const;
    // Only those whose write failed: for a book written after its drawings
    // while other results are still to come.
    void RemoveFailedResults(const CJsBaseData *record = nullptr) const;
    // This run wrote path, its last write of it went through, and the run
    // has not failed.
    bool WrittenOk(const std::string &path) const;
    // path is one of the run's books or drawings and not WrittenOk: what a
    // book finished in this run must not show as a picture.
    bool NotWrittenResult(const std::string &path) const;
    // A file beside the item's that this run did not write and leaves as it
    // is (a book's "_tmp" part another run or member left there): never read,
    // joined, removed or emptied; TellFailures names it once.
    void LeftAlone(const std::string &path);
    // The run's files are whole (its last write done, before its last box):
    // its note goes now, for every copy.
    void EndNote() const;
    // This run's note is kept as long as `run`'s is: for a module whose item
    // record is saved after the run, when its window closes.
    void KeepNoteOf(const KvRunFiles &run) { note_ = run.note_; }

  private:
    std::string Key(const std::string &path) const;
    KvDirNames &Listing() const;
    bool IsResult(const std::string &key) const;
    void RemoveResults(const CJsBaseData *record, bool unwritten) const;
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
    std::string why_;
    // Results found at the run's end that could be neither removed nor
    // emptied: ones this run did not write, and ones it wrote before it failed.
    mutable std::vector<std::string> stuckOld_, stuckNew_;
    // Results left whole at the run's end for their other names: never emptied.
    mutable std::vector<std::string> otherNames_;
    // Written by this run and gone as it failed: removed, or emptied where it
    // could not be removed.
    mutable std::vector<std::string> removed_, emptied_;
    std::vector<std::string> leftAlone_;
    std::string item_;
    mutable std::shared_ptr<KvRunNote> note_; // shared by copies: the run's end is the last
};
extern const char *const kKvRunNotStarted;  // nothing of the item changed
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
// nothing may be written into the project by its old path then. `outcome`
// says what was not done. The main frame closes the project at its next step.
bool KvCheckWorkDirHolds(const std::string &outcome);

// ---------------------------------------------------------------- programs
struct KvRunResult {
    bool started = false;   // false: the program could not be started
    bool crashed = false;   // ended by a signal
    int exitCode = -1;      // valid when started && !crashed && !cancelled
    bool cancelled = false; // the user ended the wait: the program was stopped
    std::string error;      // why it failed to start
};

// Starts `program` with `args` (each one argument, never through a shell) in
// `workdir` (empty: the current directory) and waits until it exits. With the
// Qt responders installed a modal wait window keeps the program painting
// meanwhile; its "取消" button (or Esc) stops the program after the user
// confirms, and the result is `cancelled`. `maximised` is a wish the window
// manager decides on.
KvRunResult KvRunAndWait(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workdir = std::string(), bool maximised = false);

// Starts `program` and waits at most 20 s for it to start; it then runs on by
// itself. Returns true when it started.
bool KvRunAndWaitForReady(const std::string &program, const std::vector<std::string> &args,
                          const std::string &workdir = std::string());

// ---------------------------------------------------------------- shell
// Opens `path` with the desktop's default application (a report in the word
// processor, a drawing in the CAD program). Returns false on failure.
bool KvShellOpen(const std::string &path);
// Installs the handler of KvShellOpen; returns the previous one.
std::function<bool(const std::string &)>
SetShellOpenHook(std::function<bool(const std::string &)> hook);

// ---------------------------------------------------------------- user setting
// Read-only per-user value, from the settings file KvUserSettingsFile() (a
// UTF-8 profile file the user edits). `key` is a registry-style path whose
// last part names the value, e.g. "SOFTWARE\\Vornkai\\Struvo\\Hux\\Location"
// ('\\' or '/'); the file holds it as
//     [SOFTWARE\Vornkai\Struvo\Hux]
//     Location=/opt/cad
// A missing file or value gives "".
std::string KvGetUserSetting(const std::string &key);
// $KV_USER_SETTINGS if set, else the user's config directory + "KV/user.ini".
std::string KvUserSettingsFile();

// ---------------------------------------------------------------- Qt side
// Defined in library winapi_qt: installs the responder that shows real
// QMessageBox / QFileDialog, the shell hook (QDesktopServices) and the modal
// wait window of KvRunAndWait. Call once after the QApplication exists.
void InstallQtResponders();

// Start-up shared by KV and its companion programs, once the QApplication
// exists: corekit's program directory G_strExePath := the directory of the
// executable (with '/'), and Qt's own texts in Chinese (KvInstallQtTranslations).
void KvStartProgram();
// Qt's standard buttons, file dialogs and print preview in Chinese: Qt's zh_CN
// translations installed in the application. Returns the translator, null
// when the translations are not on the machine.
QTranslator *KvInstallQtTranslations();
