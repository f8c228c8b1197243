// corekit module frame: the data, result and calculation objects of a
// calculation module (lining, door-frame wall) and the names of the module's
// files. The module host dialog (dlgkit CDlgJiSuan) drives them. No Qt here.
//
// Files of a module lie in the work directory and are named by the data
// object's file base (the item base followed by "_" and the module name, e.g.
// "&KV_0003_CHENQI"):
//     <base>.JSD            data file          GetDataFileName
//     <base>.JSR            result file        GetResFileName
//     <base>_jt_NN.dxf      result drawing n   GetJtFileName(n), NN = n + 1
//     <base>_yt_NN.dxf      contour drawing n  GetYunTuFileName(n)
//     <base>.rtf            calculation book   GetJssFileName(0); GetJssFileName(1): <base>.txt
// The names are bare (no directory); callers put G_strWorkPath before them.
//
// The virtual operations are declared in the order the modules rely on.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CBase_SGT;
class CRTF;
class KvRunBook;
class KvRunFiles;

// What LoadData_Ex found. Missing: no entry of that name, whatever its kind
// (and, for a results file, an empty one: a failed run's, no results yet).
// Refused: an entry that is there but is empty, a directory, cannot be read,
// or that the reader did not take (its message has gone out); the object
// keeps what it held. A caller works on a refused file never.
enum KvModuleFile { kKvModuleFileRefused = -1, kKvModuleFileMissing = 0, kKvModuleFileRead = 1 };

// Empty drawing model ready for a module drawing: in-memory DXF with the text
// style "HZ" (fonts "txt" and "hztxt", height 0, width factor 0.75) current.
void KvNewModuleDrawing(CBase_SGT &model);

class CJsDataBase {
  public:
    CJsDataBase() = default;
    CJsDataBase(const CJsDataBase &) = delete;
    CJsDataBase &operator=(const CJsDataBase &) = delete;

    virtual int IsModuleData() { return 1; } // 0
    // Tag line of the data file (the flag is kept for the callers' form).
    virtual int SetBiaoShi(FILE *fp, const char *tag, int flag = 1); // 1
    virtual int CheckBiaoShi(FILE *fp, const char *tag,
                             int flag = 1); // 2: 1 when the next line holds the tag
    // Deletes the result file, the drawings, contour drawings and the books
    // (a new run never shows an old run's files); returns the number deleted.
    virtual int Remove_Result_Files(); // 3
    // Copies the module's existing files to the names of another file base. 1
    // when every existing file was copied.
    virtual int CopyModelFiles(const std::string &newBase);      // 4
    virtual std::string GetDataFileName();                       // 5
    virtual std::string GetResFileName();                        // 6
    virtual std::string GetJtFileName(int n);                    // 7
    virtual std::string GetYunTuFileName(int n);                 // 8
    virtual std::string GetJssFileName(int kind);                // 9
    virtual ~CJsDataBase() = default;                            // 10
    virtual int LoadData(const char * /*path*/) { return 0; }    // 11: 1 read
    virtual int SaveData(const char * /*path*/) { return 0; }    // 12: 1 written
    virtual int DrawSketch(CBase_SGT * /*target*/) { return 0; } // 13: the size-and-load sketch
    // LoadData of the data file: a KvModuleFile.
    virtual int LoadData_Ex(); // 14
    int SaveData_Ex();         // SaveData of the data file
    // A data object of this one's class for reading a file into, so that the
    // file's values can be compared with this one's by what the two save. Null
    // here: the file's bytes are compared.
    virtual std::unique_ptr<CJsDataBase> NewForReading() const { return nullptr; }

    // Drawing titles; drawingCount follows the list.
    void SetDrawingTitles(const std::vector<std::string> &titles);

    std::string moduleName;     // type key, e.g. "CHENQI"
    std::string itemName;       // display name of the item (the book's title)
    std::string fileBase;       // base of the module's file names
    std::string moduleTitle;    // title of the module host
    std::string modifyTitle;    // title of the reinforcement-modification view
    std::string drawingCaption; // put before the section titles of construction drawings
    int drawingCount = 0;
    std::vector<std::string> drawingTitles;
    int currentDrawing = 0;           // the result drawing the host shows
    int barsModified = 0;             // nonzero after the user changed the chosen bars
    int frameFlags[4] = {0, 0, 0, 0}; // the module's own flags; the frame only keeps them
    // The names the host gives the data and result files when it tells about them.
    std::string dataFileTitle = "数据文件";
    std::string resultFileTitle = "结果文件";
    // Further files of the item that a run writes besides the module's own
    // (the item's data file, report and drawings): the host checks them with
    // its own before a run removes or writes anything.
    std::vector<std::string> itemFiles;
    // The item's books and drawings among them: a run that did not write one
    // (marked in `run`) removes it at its end, as it does the module's own.
    std::vector<std::string> itemResults;
    // The files of the run in progress while the host computes (null
    // otherwise); a module marks its own writes of the item's files in it.
    KvRunFiles *run = nullptr;
    // The book of the run in progress while the host computes (null otherwise): its Bytes()
    // are the module's book as the run wrote it (empty where it wrote none), of which the item's
    // own book is made, never of the file read back from the project.
    KvRunBook *runBook = nullptr;

  private:
    std::string Base() const;
};

class CJsResultBase {
  public:
    CJsResultBase() = default;
    CJsResultBase(const CJsResultBase &) = delete;
    CJsResultBase &operator=(const CJsResultBase &) = delete;

    virtual int SetBiaoShi(FILE *fp, const char *tag);        // 0
    virtual int CheckBiaoShi(FILE *fp, const char *tag);      // 1
    virtual int IsModuleResult() { return 0; }                // 2
    virtual int LoadData(const char * /*path*/) { return 0; } // 3
    virtual int SaveData(const char * /*path*/) { return 0; } // 4
    // SaveData of the data object's result file.
    virtual int SaveData_Ex(CJsDataBase *data); // 5
    virtual ~CJsResultBase() = default;         // 6
    int LoadData_Ex(CJsDataBase *data);         // LoadData of the result file: a KvModuleFile
};

// What a module says when its "Prompt.txt" could not be written: the host
// then clears the pane that shows the prompt.
inline constexpr const char *kKvPromptNotWritten =
    "计算结果提示没有写出, 提示栏中没有本次计算的提示。";

class CJiSuanBase {
  public:
    CJiSuanBase() = default;
    CJiSuanBase(const CJiSuanBase &) = delete;
    CJiSuanBase &operator=(const CJiSuanBase &) = delete;

    virtual int CheckData() { return 1; }      // 0: 1 good
    virtual int Calculate() { return 0; }      // 1: 1 complete
    virtual int AfterCalculate() { return 1; } // 2
    // Result drawing n (0 .. drawingCount - 1) into the target model.
    virtual int DrawResults(int /*n*/, CBase_SGT * /*target*/, int /*reserved*/) { return 0; } // 3
    virtual int WriteCalcBook(int /*reserved*/, CRTF * /*book*/) { return 0; }                 // 4
    // Called before the reinforcement drawing when the bars were modified.
    virtual int ApplyModifiedBars() { return 1; } // 5
    virtual int DrawRebar(CBase_SGT * /*target*/, int /*reserved1*/, int /*reserved2*/) {
        return 0;
    }                                     // 6
    virtual int Reserved7() { return 1; } // 7
    virtual int Reserved8() { return 1; } // 8
    // The result table and the prompt text "Prompt.txt"; a "Prompt.txt" that
    // cannot be written is told (KvTellFileNotWritable, kKvPromptNotWritten)
    // and gives 0.
    virtual int WriteResultTable() { return 1; }     // 9
    virtual int ExtFunc(int /*n*/) { return 0; }     // 10
    virtual int ExtMenuItem(int /*n*/) { return 0; } // 11
    virtual int IsReFormJss() { return 0; }          // 12: 1 when the book must be rewritten
    virtual int ReFormJss_ForRes() { return 0; }     // 13
    virtual int EndACADConect() { return 1; }        // 14
    virtual ~CJiSuanBase() = default;                // 15

    CJsDataBase *data = nullptr; // set by whoever opens the module; not owned
    CJsResultBase *result = nullptr;
};
