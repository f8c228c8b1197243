// Item data files and the record services around them.
#include "services/itemdata.h"

#include "folderkit/write_failure.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <cstdio>
#include <cstring>

KvShellState G_ShellState;

const char *const kAskSaveChangesText =
    "    您当前的数据已经做了改动\n但未保存，您是否需要保存？\n";

namespace {

// A record-file line is read into a 290-byte buffer: at most 288 bytes of text
// (GBK) besides its line end and the terminating zero.
constexpr int kLineBytes = 288;
static_assert(kLineBytes * 4 == 1152, "field widths in ReadResultList");

// Reads one line (UTF-8, without its line end) cut to kLineBytes in GBK form;
// false at the end of the file.
bool ReadLine(FILE *fp, std::string &line) {
    const bool any = KvReadRawLine(fp, line, 4 * kLineBytes); // enough UTF-8 for the cut
    line = KvCutGbkBytes(line, kLineBytes);
    return any;
}

// Opens a record file for reading the way the shell does; count it back on close.
FILE *OpenForReading(const char *name) {
    return name ? open_file_no_comment(name, "rt") : nullptr;
}

void Close(FILE *fp) {
    std::fclose(fp);
    --JS_OpenFileNum;
}

} // namespace

std::string ItemDataPath(const std::string &base) {
    return G_strWorkPath + base + ".dat";
}

int SaveItemData(CJsBaseData *record) {
    // Outside project mode the item base is the last project item's: a single
    // calculation must not write over that item's data.
    if (!record || !G_ShellState.projectMode || G_ShellState.itemBase.empty())
        return 0;
    record->SetFileName(G_ShellState.itemBase);
    return record->SaveData(ItemDataPath(G_ShellState.itemBase).c_str());
}

int SaveDataIfChanged(CJsBaseData &record, const std::string &dat) {
    // The comparison leaves the record as the save to dat would.
    if (!KvRecordDiffersFromFile(record, dat))
        return 1;
    if (!KvCheckWorkDirHolds("数据没有保存，没有写入任何文件。"))
        return 0;
    return record.SaveData(dat.c_str()) != 0 ? 1 : 0;
}

void TellDataSaveFailed(const std::string &path) {
    std::string text = "数据文件保存失败:\n" + KvWriteFailedText(path);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    KvMessageBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

int AskSaveChanges(CJsBaseData *record) {
    if (!G_ShellState.projectMode || !record)
        return 1;
    const std::string base = record->m_strFileName;
    const std::string dat = ItemDataPath(base);
    const bool changed = KvRecordDiffersFromFile(*record, dat);
    if (record->m_strFileName != base)
        record->SetFileName(base);

    int result = 1;
    if (changed) {
        switch (KvMessageBox(kAskSaveChangesText, "", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            if (!KvCheckWorkDirHolds("改动没有保存，没有写入任何文件。"))
                break; // the project closes: there is nowhere to keep them
            if (!record->SaveData(dat.c_str())) {
                // Closing now would lose the changes the user asked to keep.
                TellDataSaveFailed(dat);
                result = 0;
            }
            break;
        case IDNO:
            break;
        default:
            result = 0;
            break;
        }
    }
    if (record->m_strFileName != base)
        record->SetFileName(base);
    return result;
}

void NoteHpb300Upgrade(int savedYear, int grade) {
    if (savedYear != G_guifan && G_guifan == 2010 && grade == 1) {
        tell_error(-1111, "");
        tell_error(0, "钢筋HPB235自动调整为HPB300");
    }
}

int ItemDataExists(const std::string &base) {
    return if_file_exist(ItemDataPath(base).c_str());
}

std::string ReadItemName(const char *name) {
    FILE *fp = OpenForReading(name);
    if (!fp)
        return std::string();
    std::string line, result;
    while (ReadLine(fp, line)) {
        const size_t at = line.find("##Name");
        if (at != std::string::npos) {
            // The name follows "##Name" and one separator character.
            result = line.size() > at + 7 ? line.substr(at + 7) : std::string();
            break;
        }
    }
    Close(fp);
    return result;
}

int ReadResultList(const char *name, std::vector<CJsResultItem> &results) {
    results.clear();
    FILE *fp = OpenForReading(name);
    if (!fp)
        return 0;
    std::string line;
    while (ReadLine(fp, line)) {
        if (line.find("##ChaXun") == std::string::npos)
            continue;
        if (static_cast<int>(results.size()) >= CJsBaseData::kMaxResults) {
            tell_error1(6, "数据文件 %s 的查询内容多于%d项, 只列出前%d项 !", name,
                        CJsBaseData::kMaxResults, CJsBaseData::kMaxResults);
            break;
        }
        char label[kLineBytes * 4 + 1] = "", dxf[kLineBytes * 4 + 1] = "",
                                    rtf[kLineBytes * 4 + 1] = "";
        JSVsscanf::vsscanf(line.c_str(), "%*,%1152s,%1152s,%1152s", label, dxf, rtf);
        CJsResultItem r;
        r.label = KvCutGbkBytes(label, CJsBaseData::kMaxLabelBytes);
        r.dxf = KvNormalizePath(KvCutGbkBytes(dxf, CJsBaseData::kMaxFileNameBytes));
        r.rtf = KvNormalizePath(KvCutGbkBytes(rtf, CJsBaseData::kMaxFileNameBytes));
        results.push_back(r);
    }
    Close(fp);
    return static_cast<int>(results.size());
}
