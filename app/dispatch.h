// How the calculation commands of the main frame run their modules.
//
// Record dialogs (one dialog per run, the record given before it runs):
//   pattern A — hide the result selector, build the dialog, bind the record to
//               the current item (project mode), run the dialog;
//   pattern B — as A, and outside project mode a dialog not cancelled offers
//               the record's results (ShowResults).
// Binding in project mode: the record's item name := the frame's display name,
// SetFileName(item base), then SaveData to the item data file for a new item
// (so it keeps a data file even when its dialog is closed at once), else
// LoadData from it. Outside project mode a record whose file base is a project
// item's (or empty) is given a base of its own, so that a single calculation
// never writes over an item's data, report or drawings.
// An existing item whose data file is there but cannot be read (empty, not
// openable, refused by the reader) is not opened: the record stays as it was,
// the user is told which file and why, and the command runs no dialog and
// writes nothing (saving would replace that file whole).
//
// External programs beside the program ("toolhub.ini" may name others):
// ResolveToolPath, RunLoadProgramAndWait, the rebar-selection command and
// the wave-elimination command.
#pragma once

#include "app/mainframe.h"
#include "corekit.h"
#include "services/toolpath.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A record without results: the commands pass it to ShowResults to hide the
// result selector before their dialog opens.
extern CJsBaseData G_EmptyJsData;

// File base of the single calculations of a command: "KV_Single_<id>".
std::string KvSingleFileBase(int cmd);
// True for a project item base ("&KV_" followed by the number).
bool KvIsItemBase(const std::string &base);

// What the binding found.
enum class KvItemBinding {
    Single,  // outside project mode (or no current item): a base of its own
    New,     // a new item: starts from the record as it stands
    Bound,   // the item's data file was read
    Missing, // an existing item without a data file: the record keeps its values
    Refused, // the data file is there but was not read: the record is as it was
             // before the binding, the user has been told; run nothing, write nothing
};

// What a new item gets before its dialog: its data file written from the
// record, or only the binding (the command saves after its dialog).
enum class KvNewItemFile { Save, Later };
// When the record is bound to the current item: in project mode only, or
// whenever there is one (a command reached only through an item).
enum class KvItemScope { ProjectMode, CurrentItem };

struct KvBindOptions {
    KvNewItemFile newFile = KvNewItemFile::Save;
    KvItemScope scope = KvItemScope::ProjectMode;
    bool tellRefusal = true; // false: the caller tells it (KvTellItemFileRefused)
};

// Binds `record` to the current item of G_ShellState as described above
// (cmd: the command, for the single-calculation base; newItem: 1 for a new
// item). The one binding of every record command, with or without a frame.
KvItemBinding KvBindRecordToCurrentItem(CJsBaseData &record, int cmd, int newItem,
                                        const KvBindOptions &options = {});
// The same for the frame's current item and new-item flag.
KvItemBinding KvBindRecordToItem(CMainFrame &frame, CJsBaseData &record, int cmd,
                                 const KvBindOptions &options = {});

// Why a file that exists is not given to its reader: corekit's KvUnreadableReason.
// The box that tells an item file was not read: the file in full, `reason`
// when the reader gave none, then `outcome` (by default: the item was not
// opened, nothing of it changed; mend or remove the file).
void KvTellItemFileRefused(const std::string &path, const std::string &reason,
                           const std::string &outcome = std::string());
extern const char *const kKvItemNotOpened;

enum class KvPattern { A, B };

// Builds the module dialog (parent: the frame) and gives it the record.
using KvDialogFactory =
    std::function<std::unique_ptr<QDialog>(CMainFrame &frame, CJsBaseData &record)>;

// Runs a record dialog by pattern A or B; returns the dialog's answer (IDOK,
// IDCANCEL...), IDCANCEL when no dialog could be built or the item's file was
// refused (no dialog then).
int KvRunRecordCommand(CMainFrame &frame, int cmd, CJsBaseData &record, const KvDialogFactory &make,
                       KvPattern pattern = KvPattern::A);

// The same for a dialog class `Dlg(QWidget *parent)` with a record member
// `Rec *Dlg::*member`:
//     RegisterCalcCommand(33118, [](CMainFrame &f) {
//         KvRunRecordDialog<CBOXLXLJS>(f, 33118, G_BoxLxl, &CBOXLXLJS::m_pBox);
//     });
template <class Dlg, class Rec>
int KvRunRecordDialog(CMainFrame &frame, int cmd, Rec &record, Rec *Dlg::*member,
                      KvPattern pattern = KvPattern::A) {
    return KvRunRecordCommand(
        frame, cmd, record,
        [member](CMainFrame &f, CJsBaseData &r) -> std::unique_ptr<QDialog> {
            auto dlg = std::make_unique<Dlg>(&f);
            dlg.get()->*member = static_cast<Rec *>(&r);
            return dlg;
        },
        pattern);
}

// A record dialog kept for the whole run of the program (the inner wall):
// project mode binds the record but writes no data file for a new item before
// the dialog; after every run the record is saved as the item's data, whatever
// the dialog did, where its bytes differ from the file's. Outside project mode only the dialog
// runs. The caller has given the dialog the record. A refused item file: no dialog, no save.
int KvRunSaveAfterCommand(CMainFrame &frame, int cmd, CJsBaseData &record, QDialog *dlg);

// A record dialog that works with the layout editor's model files (the rigid
// frame): outside project mode as pattern B; in project mode bound as pattern
// A, and after the dialog, when the user saved the record under a name of his
// own (its file base is no longer the item base), `copyEditorFiles` gets the
// item data file to copy the editor's model files to the item's names; then
// the record is named after the item again and saved as the item's data.
// A copy that fails (false; it has told why) saves nothing: the item's data
// stays with its model files. A refused item file: no dialog, nothing copied
// or saved.
int KvRunEditorRecordCommand(
    CMainFrame &frame, int cmd, CJsBaseData &record, const KvDialogFactory &make,
    const std::function<bool(const std::string &itemDataPath)> &copyEditorFiles);

// ---------------------------------------------------------------- external programs
// Command 33124: starts "barpick.exe" beside the program and waits until it
// has started (at most 20 s); a failed start is not reported.
void OnRebarSelection(CMainFrame &frame);

// The wave-elimination module as the command sees it.
struct KvWaveEliminationModule {
    CJsBaseData *record = nullptr;
    // The calculation book (the record's "<base>.rtf") and the plan sketch (the
    // record's first drawing); false when the file was not written (the book
    // has said why).
    std::function<bool()> writeCalcBook;
    std::function<bool()> drawSketch;
    // Takes the sizes the program left into the record; false when they are
    // refused (the module has said why) and the record is unchanged.
    std::function<bool()> takeSizes;
    // The record's sizes as the keys and values of [XBXTCC].
    std::function<std::vector<std::pair<std::string, std::string>>()> sizes;
};

// Command 33126 (always reached through an item): binds the record (a refused
// item file stops the command there), asks a new item's title, hands the sizing program the item's
// sizes (an existing item's into [XBXTCC]; a new item's program finds none there and starts from
// its own), removes the sizing book ("KSJSS") and runs the program ("KuoSan", "dampsizer.exe")
// through RunExchangeProgram, keeping [XBXTCC]: its exit status tells an answer. After an answer
// the record takes the sizes, is saved as the item's data and writes the book and the sketch; then
// the item's report and drawing are shown. A run without an answer, or sizes the record refuses,
// changes nothing of the item (a new item gets no data file, so the item window drops it); the
// first is told with kKvWaveNothingSized. When the sizes cannot be handed over (the exchange file
// cannot be written) the program is not started and the user is told; when the program cannot be
// started: tell_error 301 "消波系统程序运行错误！". Nothing is saved then.
void KvCalcWaveElimination(CMainFrame &frame, const KvWaveEliminationModule &module);
extern const char *const kKvWaveNothingSized;

// Installs the commands the shell itself carries out (rebar selection).
void RegisterShellCommands();
