// What the folder's keeping needs of the layers above it, given once by each program at its start
// (KvSetFolderHooks, from its main): a box shown to the user and answered, the books and drawings
// an item's record lists, and the program's name a lock names. Without a hook a box gets its
// cancel-like answer and a line on stderr, a record lists nothing, and the name is the
// executable's.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// The answer a box gets when nobody can answer it: Cancel where there is a
// Cancel button, else No, else Abort, else OK.
int KvCancelAnswer(unsigned flags);

struct KvFolderHooks {
    // Shows a box (`detail`: a long part in its scrolling field, "" none) and gives the button.
    std::function<int(const std::string &text, const std::string &detail,
                      const std::string &caption, unsigned flags)>
        box;
    // The item's name and the books and drawings (names as the record holds them) its record at
    // `path` lists, read as the record's own reader reads them; false where it cannot be read.
    std::function<bool(const std::string &path, std::string &title,
                       std::vector<std::string> &results)>
        itemResults;
    // The program's name, as a lock file names it.
    std::function<std::string()> programName;
};
// Installs the hooks; returns the previous ones.
KvFolderHooks KvSetFolderHooks(KvFolderHooks hooks);

// A box through the hook; returns the button pressed (ID*).
int KvFolderBox(const std::string &text, const std::string &caption = std::string(),
                unsigned flags = MB_OK);
int KvFolderBoxWithDetail(const std::string &text, const std::string &detail,
                          const std::string &caption = std::string(), unsigned flags = MB_OK);
// The record's list through the hook.
bool KvItemResults(const std::string &path, std::string &title, std::vector<std::string> &results);
// The program's name through the hook.
std::string KvProgramName();

// How the item dialog open now lets the user compute, write the item's record without a run, and
// close leaving the item without it, each as a verb phrase of its own buttons ("按 计算"), for a
// box's next step. The default is what most item dialogs have (a slab's, a beam's, a shell's).
struct KvItemButtons {
    std::string compute = "按 计算";
    std::string write = "按 返回，在问是否保存时答 是";
    std::string leave = "在问是否保存时答 否"; // "" where closing always writes the record
    // Set where the file written is the project file, which no item dialog writes: what writes it
    // anew from the main window, as a verb phrase; the three above are then not said.
    std::string projectFile;
};
// The words of the item dialog open now (the default where none said its own).
KvItemButtons KvOpenItemButtons();
// An item dialog's own words while it is open (this object's life); the previous ones after.
class KvItemButtonsScope {
  public:
    explicit KvItemButtonsScope(KvItemButtons words);
    ~KvItemButtonsScope();
    KvItemButtonsScope(const KvItemButtonsScope &) = delete;
    KvItemButtonsScope &operator=(const KvItemButtonsScope &) = delete;

  private:
    KvItemButtons previous_;
};
