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
#include "folderkit/hooks.h"
#include "folderkit/run_files.h"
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
// Message-box styles (MB_*) and answers (ID*): folderkit/hooks.h.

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
// Once the project's lock let go and was told (KvLockLossTold), a save dialog opens outside the
// project (the folder of the last save outside it, else the home folder) and a file in the
// project is refused in a box, "" returned.

// The file the last save dialog gave ("" none).
std::string KvLastSaveChosen();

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

// ---------------------------------------------------------------- folder's keeping
// Gives the folder's keeping (folderkit/hooks.h) this layer's boxes, a record's result list and
// the program's name, and shows a save that split a file of several names in a box. Each
// program calls it once at its start, before its first file; so does each test program.
void KvInstallFolderHooks();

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
